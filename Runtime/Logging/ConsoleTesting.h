#pragma once

// Test helper of the console: what is printed, captured.

#include "Runtime/Logging/Console.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// Records the console lines printed while it is alive and keeps them off stdout.
class ScopedConsoleCapture
{
public:
    ScopedConsoleCapture()
    {
        Lines().clear();
        SetConsoleHook(&ScopedConsoleCapture::Record);
    }
    ~ScopedConsoleCapture() { SetConsoleHook(nullptr); }
    ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
    ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

    const std::vector<std::string>& Printed() const { return Lines(); }

private:
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Record(int, const char* format, va_list args)
    {
        char text[2048];
        vsnprintf(text, sizeof(text), format, args);
        Lines().push_back(text);
        return 0;
    }
};
