/*
 * Sends low-level reports to the installed hooks, or to stderr while none is set. The two hooks
 * are independent, so either may be null.
 */
#include "Runtime/Allocator/LowLevelLog.h"

#include <atomic>
#include <cstdio>

namespace
{
// Constant-initialized, so that reports during static initialization find them set or null.
std::atomic<LowLevelLogHook> s_Log {nullptr};
std::atomic<LowLevelConsoleHook> s_Console {nullptr};
}

void SetLowLevelLogHooks(LowLevelLogHook log, LowLevelConsoleHook console)
{
    s_Log.store(log);
    s_Console.store(console);
}

void LowLevelLog(const char* message, int32_t line, uint32_t mode)
{
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // changes the hook meanwhile.
    if (LowLevelLogHook log = s_Log.load())
        log(message, line, mode);
    else
        std::fprintf(stderr, "%s\n", message);
}

void LowLevelConsole(const char* message)
{
    if (LowLevelConsoleHook console = s_Console.load())
        console(message);
    else
        std::fprintf(stderr, "%s\n", message);
}
