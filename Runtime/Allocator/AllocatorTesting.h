#pragma once

// Helpers for the allocator and utility tests: a log capture that allocates nothing (the
// allocator reports through the log), and the blocks the test program makes in static
// initialisers, before the memory manager is ready.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Platform/Core/Sanitizers.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <sys/resource.h>

struct CapturedLogEntry
{
    char message[4096];
    char file[64];
    int32_t line;
    uint32_t mode;
};

// Records every log entry while alive, in fixed storage. One capture at a time.
class LogCapture
{
public:
    static constexpr int kMaxEntries = 16;

    LogCapture()
    {
        s_Count.store(0);
        RegisterLogCallback(&LogCapture::Record);
    }
    ~LogCapture() { UnregisterLogCallback(&LogCapture::Record); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count() const { return std::min(s_Count.load(), kMaxEntries); }
    const CapturedLogEntry& operator[](int index) const { return s_Entries[index]; }
    // How many entries carry exactly this message.
    int CountOf(const char* message) const
    {
        int found = 0;
        for (int i = 0; i < Count(); ++i)
            found += std::strcmp(s_Entries[i].message, message) == 0 ? 1 : 0;
        return found;
    }

private:
    static void Record(const LogEntryData& entry, LogType, bool)
    {
        const int index = s_Count.fetch_add(1);
        if (index >= kMaxEntries)
            return;
        CapturedLogEntry& slot = s_Entries[index];
        std::strncpy(slot.message, entry.message ? entry.message : "", sizeof(slot.message) - 1);
        slot.message[sizeof(slot.message) - 1] = '\0';
        std::strncpy(slot.file, entry.file ? entry.file : "", sizeof(slot.file) - 1);
        slot.file[sizeof(slot.file) - 1] = '\0';
        slot.line = entry.line;
        slot.mode = entry.mode;
    }

    static inline std::atomic<int> s_Count {0};
    static inline CapturedLogEntry s_Entries[kMaxEntries];
};

// Made by the test program before main, while every request goes to the bootstrap allocator.
struct StaticInitBlocks
{
    static constexpr int kLabelCount = 4;
    static constexpr MemLabelId kLabels[kLabelCount] = {kMemDefault, kMemNewDelete, kMemTexture, kMemBaseObject};
    void* fromNew;
    void* fromMemAlloc[kLabelCount];
    bool readyBeforeMain;
};
extern StaticInitBlocks g_StaticInitBlocks;

// While alive, the system refuses a block of 1 GiB: the data segment is capped at 512 MiB.
// Under AddressSanitizer the cap stays off (the sanitizer's allocator would end the process on
// the next region it cannot map); the test program's sanitizer options refuse such blocks.
class LargeBlockRefusal
{
public:
    LargeBlockRefusal()
    {
#if !COBBLE_ADDRESS_SANITIZER
        if (getrlimit(RLIMIT_DATA, &m_Saved) != 0)
            return;
        rlimit capped = m_Saved;
        capped.rlim_cur = std::min<rlim_t>(m_Saved.rlim_max, 512ull * 1024 * 1024);
        if (setrlimit(RLIMIT_DATA, &capped) != 0)
            return;
        m_Capped = true;
#endif
        m_InPlace = true;
    }
    ~LargeBlockRefusal() { End(); }
    LargeBlockRefusal(const LargeBlockRefusal&) = delete;
    LargeBlockRefusal& operator=(const LargeBlockRefusal&) = delete;

    bool IsInPlace() const { return m_InPlace; }
    void End()
    {
        if (m_Capped)
            setrlimit(RLIMIT_DATA, &m_Saved);
        m_Capped = false;
        m_InPlace = false;
    }

private:
    rlimit m_Saved {};
    bool m_Capped = false;
    bool m_InPlace = false;
};
