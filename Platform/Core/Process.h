#pragma once

namespace plat
{
// The process's fatal paths. Each calls its hook first when one is installed; a hook may
// throw to unwind back into a test. When there is no hook, or the hook returns, the process
// really ends: Exit with the code (std::exit), Abort and AssertFailed with a line in the
// system log and std::abort.
using ExitHook = void (*)(int code);
using AbortHook = void (*)(const char* reason);
using AssertHook = void (*)(const char* file, int line, const char* text);

[[noreturn]] void Exit(int code);
[[noreturn]] void Abort(const char* reason);
[[noreturn]] void AssertFailed(const char* file, int line, const char* text);
// The same for a failed check that names its function; the hook receives file, line and text.
[[noreturn]] void AssertFailed(const char* function, const char* file, int line, const char* text);

// Each returns the hook it replaces; null removes the hook.
ExitHook SetExitHook(ExitHook hook);
AbortHook SetAbortHook(AbortHook hook);
AssertHook SetAssertHook(AssertHook hook);
}
