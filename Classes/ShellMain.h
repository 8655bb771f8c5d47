#pragma once

#include <cstdarg>

namespace plat::ui
{
struct MainLoopOptions;
}

// The process entry: prepares the shell (InitShellEnvironment), the engine's runtime with the
// command line, then runs the application main loop with the delegate class named by
// AppDelegateClassName. The main loop ends the process itself.
int ShellMain(int argc, char** argv, const plat::ui::MainLoopOptions& loop);

// Installs the uncaught-exception logger, computes the system version flags, adds the
// compatibility methods older systems lack and, without a debugger, sends the engine's console
// output to the system log as well.
void InitShellEnvironment();
// Whether a debugger traces the process; a failed query stops the process.
bool isDebuggerAttachedToConsole();
// The engine's console hook: writes the line to the system log and lets it print too (1).
int SystemLogHook(int kind, const char* format, va_list args);
void RegisterScriptModules();
void SetFeatureSwitches();
