#pragma once

// Test helper: records the log entries made while it is alive, from any thread, and keeps them
// off the console.

#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdarg>
#include <mutex>
#include <string>
#include <utility>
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
        Clear();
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

    // The live list: read it once the threads that log have stopped (the other readers copy
    // under the lock and may be used while they run).
    const std::vector<CapturedLog>& Logs() const { return Shared().entries; }
    size_t Count() const
    {
        std::lock_guard<std::mutex> guard(Shared().lock);
        return Shared().entries.size();
    }
    std::vector<std::string> Messages() const
    {
        std::lock_guard<std::mutex> guard(Shared().lock);
        std::vector<std::string> messages;
        for (const CapturedLog& entry : Shared().entries)
            messages.push_back(entry.message);
        return messages;
    }
    // The messages of the error entries (mode 1).
    std::vector<std::string> Errors() const
    {
        std::lock_guard<std::mutex> guard(Shared().lock);
        std::vector<std::string> messages;
        for (const CapturedLog& entry : Shared().entries)
            if (entry.mode == kLogModeError)
                messages.push_back(entry.message);
        return messages;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(Shared().lock);
        Shared().entries.clear();
    }

private:
    // Entries arrive from whichever thread logs.
    struct Store
    {
        std::mutex lock;
        std::vector<CapturedLog> entries;
    };
    static Store& Shared()
    {
        static Store store;
        return store;
    }
    static void Record(const LogEntryData& entry, LogType, bool)
    {
        CapturedLog captured {entry.message != nullptr ? entry.message : "", entry.mode, entry.instanceID};
        std::lock_guard<std::mutex> guard(Shared().lock);
        Shared().entries.push_back(std::move(captured));
    }
    static int Silence(int, const char*, va_list) { return 0; }
};
