/*
 * Ends the process by exit, abort or failed assertion after giving an installed hook its turn. The
 * three hooks are separate atomics shared by all threads, and the setters swap them in one step,
 * so two threads replacing a hook cannot both get the same old one back.
 */
#include "Platform/Core/Process.h"

#include "Platform/Core/SystemLog.h"

#include <atomic>
#include <cstdlib>

namespace plat
{
namespace
{
std::atomic<ExitHook> s_ExitHook {nullptr};
std::atomic<AbortHook> s_AbortHook {nullptr};
std::atomic<AssertHook> s_AssertHook {nullptr};
}

void Exit(int code)
{
    if (ExitHook hook = s_ExitHook.load())
        hook(code);
    // Unlike std::abort, this still runs atexit handlers and destroys static objects.
    std::exit(code);
}

void Abort(const char* reason)
{
    if (AbortHook hook = s_AbortHook.load())
        hook(reason);
    // Logged after the hook, so a hook that throws leaves no line in the log.
    SystemLog("Abort: %s", reason != nullptr ? reason : "");
    std::abort();
}

void AssertFailed(const char* file, int line, const char* text)
{
    if (AssertHook hook = s_AssertHook.load())
        hook(file, line, text);
    SystemLog("Assertion failed: %s (%s:%d)", text != nullptr ? text : "", file != nullptr ? file : "", line);
    std::abort();
}

void AssertFailed(const char* function, const char* file, int line, const char* text)
{
    if (AssertHook hook = s_AssertHook.load())
        hook(file, line, text);
    SystemLog("Assertion failed: %s, function %s, file %s, line %d.", text != nullptr ? text : "", function != nullptr ? function : "",
        file != nullptr ? file : "", line);
    std::abort();
}

ExitHook SetExitHook(ExitHook hook)
{
    return s_ExitHook.exchange(hook);
}

AbortHook SetAbortHook(AbortHook hook)
{
    return s_AbortHook.exchange(hook);
}

AssertHook SetAssertHook(AssertHook hook)
{
    return s_AssertHook.exchange(hook);
}
}
