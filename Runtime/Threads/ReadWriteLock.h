#pragma once

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

// Many readers or one writer. A writer that is waiting holds back new readers, so writers are
// not starved. Not recursive.
class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock)
            : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock)
            : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

protected:
    // Lock word: active readers in bits 0-10, waiting readers in 11-21, writers (active or
    // waiting) in 22-31.
    static constexpr uint32_t kReaderMask = 0x7FF;
    static constexpr uint32_t kWaitingReaderShift = 11;
    static constexpr uint32_t kWaitingReaderOne = 1u << kWaitingReaderShift;
    static constexpr uint32_t kWriterOne = 1u << 22;

    std::atomic<uint32_t> m_State {0};
    Semaphore m_ReaderQueue;
    Semaphore m_WriterQueue;
};
