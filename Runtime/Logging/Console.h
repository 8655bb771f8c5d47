#pragma once

#include <cstdarg>
#include <cstdio>

// Console kinds: the log types 0 to 4 for log entries, 5 for plain console output.
constexpr int kConsoleKindPlain = 5;

// Offered every console line first; answering 0 keeps the line off the output stream.
using ConsoleHook = int (*)(int kind, const char* format, va_list args);
void SetConsoleHook(ConsoleHook hook);
inline void SetConsoleLogHook(ConsoleHook hook)
{
    SetConsoleHook(hook);
}

// The stream console lines go to: the standard output unless another was set (null restores
// it). Every write is flushed.
void SetConsoleOutputStream(FILE* stream);

void ConsoleVPrintf(int kind, const char* format, va_list args);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsolePrintfLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a long text line by line, each piece at most maxLineLength characters (-1: 1,023).
void ConsolePrintLines(const char* text, int maxLineLength = -1);
