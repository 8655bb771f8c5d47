/*
 * Keeps all counts in one atomic word: each operation changes it in one step, then waits on or
 * signals a semaphore according to the counts it found. A woken thread is already counted as
 * active, so it enters without checking again.
 */
#include "Runtime/Threads/ReadWriteLock.h"

void ReadWriteLock::ReadLock()
{
    uint32_t old = m_State.load();
    uint32_t next;
    do
    {
        next = old;
        if ((old >> 22) != 0)
            next += kWaitingReaderOne;
        else
            next += 1;
    } while (!m_State.compare_exchange_weak(old, next));
    if ((old >> 22) != 0)
        m_ReaderQueue.WaitForSignal();
}

void ReadWriteLock::ReadUnlock()
{
    uint32_t old = m_State.fetch_sub(1);
    // Only the last active reader wakes a writer: of two readers, the first to leave finds 2 and
    // signals nothing.
    if ((old & kReaderMask) == 1 && (old >> 22) != 0)
        m_WriterQueue.Signal();
}

void ReadWriteLock::WriteLock()
{
    uint32_t old = m_State.fetch_add(kWriterOne);
    if ((old & kReaderMask) != 0 || (old >> 22) != 0)
        m_WriterQueue.WaitForSignal();
}

void ReadWriteLock::WriteUnlock()
{
    uint32_t old = m_State.load();
    uint32_t next;
    uint32_t waitingReaders;
    do
    {
        waitingReaders = (old >> kWaitingReaderShift) & kReaderMask;
        next = old - kWriterOne;
        // Waiting readers become active here, before a queued writer: with 3 waiting and a second
        // writer, the word becomes 3 active, 0 waiting, 1 writer.
        if (waitingReaders != 0)
            next = (next & ~(kReaderMask << kWaitingReaderShift) & ~kReaderMask) | waitingReaders;
    } while (!m_State.compare_exchange_weak(old, next));
    if (waitingReaders != 0)
    {
        for (uint32_t i = 0; i < waitingReaders; ++i)
            m_ReaderQueue.Signal();
    }
    else if ((next >> 22) != 0)
        m_WriterQueue.Signal();
}
