#pragma once

// Test helper: records the log entries made while it is alive and keeps them off the console.

#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <string>
#include <vector>

struct CapturedLog
{
    std::string message;
    uint32_t mode;
    int32_t instanceID;
};

class ScopedLogCapture
{
public:
    ScopedLogCapture()
    {
        Entries().clear();
        RegisterLogCallback(&ScopedLogCapture::Record);
        SetConsoleHook(&ScopedLogCapture::Silence);
    }
    ~ScopedLogCapture()
    {
        SetConsoleHook(nullptr);
        UnregisterLogCallback(&ScopedLogCapture::Record);
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<CapturedLog>& Logs() const { return Entries(); }
    size_t Count() const { return Entries().size(); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const CapturedLog& entry : Entries())
            messages.push_back(entry.message);
        return messages;
    }
    // The messages of the error entries (mode 1).
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> messages;
        for (const CapturedLog& entry : Entries())
            if (entry.mode == kLogModeError)
                messages.push_back(entry.message);
        return messages;
    }
    void Clear() { Entries().clear(); }

private:
    static std::vector<CapturedLog>& Entries()
    {
        static std::vector<CapturedLog> entries;
        return entries;
    }
    static void Record(const LogEntryData& entry, LogType, bool)
    {
        Entries().push_back(CapturedLog {entry.message != nullptr ? entry.message : "", entry.mode, entry.instanceID});
    }
    static int Silence(int, const char*, va_list) { return 0; }
};
