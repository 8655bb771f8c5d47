/*
 * Formats console output, offers it to an installed hook, and writes it to the chosen stream
 * unless the hook answers 0. The printf-style functions come from one macro and differ only in the
 * kind they pass on. Hook and stream are atomics read anew on every call, so a change applies from
 * the next call that loads them.
 */
#include "Runtime/Logging/Console.h"

#include "Runtime/Logging/LogAssert.h"

#include <atomic>

namespace
{
std::atomic<ConsoleHook> s_ConsoleHook {nullptr};
std::atomic<FILE*> s_OutputStream {nullptr};

void PrintWithKind(int kind, const char* format, va_list args)
{
    ConsoleVPrintf(kind, format, args);
}
}

void SetConsoleHook(ConsoleHook hook)
{
    s_ConsoleHook.store(hook);
}

void SetConsoleOutputStream(FILE* stream)
{
    s_OutputStream.store(stream);
}

void ConsoleVPrintf(int kind, const char* format, va_list args)
{
    if (ConsoleHook hook = s_ConsoleHook.load())
    {
        va_list hookArgs;
        // The hook gets its own copy, because reading a va_list uses it up and vfprintf still
        // needs args afterwards.
        va_copy(hookArgs, args);
        int answer = hook(kind, format, hookArgs);
        va_end(hookArgs);
        if (answer == 0)
            return;
    }
    FILE* stream = s_OutputStream.load();
    if (stream == nullptr)
        stream = stdout;
    // stdout can itself be null, in which case the text is dropped.
    if (stream == nullptr)
        return;
    vfprintf(stream, format, args);
    fflush(stream);
}

#define COBBLE_CONSOLE_PRINTF(name, kind)  \
    void name(const char* format, ...)     \
    {                                      \
        va_list args;                      \
        va_start(args, format);            \
        PrintWithKind(kind, format, args); \
        va_end(args);                      \
    }

COBBLE_CONSOLE_PRINTF(ConsolePrintf, kConsoleKindPlain)
COBBLE_CONSOLE_PRINTF(ConsolePrintfError, kLogTypeError)
COBBLE_CONSOLE_PRINTF(ConsolePrintfAssert, kLogTypeAssert)
COBBLE_CONSOLE_PRINTF(ConsolePrintfWarning, kLogTypeWarning)
COBBLE_CONSOLE_PRINTF(ConsolePrintfLog, kLogTypeLog)

#undef COBBLE_CONSOLE_PRINTF
