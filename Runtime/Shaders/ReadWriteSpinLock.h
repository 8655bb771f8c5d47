/*
 * Compare-and-swap loops move one atomic word between its states, and the two scope classes tie an
 * acquire to its release for the length of a block. Acquire on locking pairs with release on
 * unlocking, so a new holder sees what the previous writer wrote.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A reader-writer lock in one word: 0 free, n > 0 held by n readers, -15 held by one writer.
// Neither side is re-entrant; a reader must not ask for the write side.
class ReadWriteSpinLock
{
public:
    static constexpr int32_t kWriter = -15;

    void ReadLock()
    {
        int32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire))
        {
            // A failed exchange loads the current word into expected. A reader count is thus
            // retried at once, 2 becoming 3, while a writer has to be waited out.
            if (expected == kWriter)
            {
                std::this_thread::yield();
                expected = 0;
            }
        }
    }
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }

    void WriteLock()
    {
        int32_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kWriter, std::memory_order_acquire))
        {
            std::this_thread::yield();
            // Without this reset the next exchange could match a reader count, say 2, and
            // overwrite it with kWriter.
            expected = 0;
        }
    }
    void WriteUnlock() { m_Word.store(0, std::memory_order_release); }

    int32_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_Word {0};
};

class ReadLockScope
{
public:
    explicit ReadLockScope(ReadWriteSpinLock& lock)
        : m_Lock(lock) { m_Lock.ReadLock(); }
    ~ReadLockScope() { m_Lock.ReadUnlock(); }
    ReadLockScope(const ReadLockScope&) = delete;
    ReadLockScope& operator=(const ReadLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};

class WriteLockScope
{
public:
    explicit WriteLockScope(ReadWriteSpinLock& lock)
        : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteLockScope() { m_Lock.WriteUnlock(); }
    WriteLockScope(const WriteLockScope&) = delete;
    WriteLockScope& operator=(const WriteLockScope&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
};
