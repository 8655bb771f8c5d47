/*
 * Tests who may enter the lock and in what order. Where a test needs a thread to be blocked, it
 * waits for the semaphore's waiter count instead of sleeping, so the order of events is fixed. The
 * last test drops that control and lets four threads compete.
 */
#include "Runtime/Threads/ReadWriteLock.h"

#include "Platform/Core/threads/Semaphore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
// Opens the protected queues to the tests, so they can tell that a thread is really waiting.
class ObservedLock : public ReadWriteLock
{
public:
    plat::Semaphore* Readers() { return m_ReaderQueue.GetPlatformSemaphore().Handle(); }
    plat::Semaphore* Writers() { return m_WriterQueue.GetPlatformSemaphore().Handle(); }
};

TEST(ReadWriteLock, ReadersShareTheLock)
{
    ObservedLock lock;
    lock.ReadLock();
    bool entered = false;
    // The outer read lock is still held, so this join would never return if readers shut each
    // other out.
    std::thread([&] {
        ReadWriteLock::AutoReadLock read(lock);
        entered = true;
    }).join();
    EXPECT_TRUE(entered);
    lock.ReadUnlock();
}

TEST(ReadWriteLock, WriterWaitsForTheLastReaderAndHoldsBackNewReaders)
{
    ObservedLock lock;
    lock.ReadLock();
    lock.ReadLock();
    std::atomic<int> order {0};
    int writerAt = 0;
    int readerAt = 0;
    std::thread writer([&] {
        ReadWriteLock::AutoWriteLock write(lock);
        writerAt = ++order;
    });
    // The writer has to be queued before the reader starts; otherwise the reader would simply join
    // the two read locks already held.
    lock.Writers()->AwaitWaiters(1);
    std::thread reader([&] {
        ReadWriteLock::AutoReadLock read(lock);
        readerAt = ++order;
    });
    lock.Readers()->AwaitWaiters(1);
    lock.ReadUnlock();
    // The count went from 2 to 1, so this unlock must leave the writer asleep.
    EXPECT_EQ(1, lock.Writers()->WaiterCount());
    lock.ReadUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(1, writerAt);
    // The reader was let in by the writer's unlock, hence second.
    EXPECT_EQ(2, readerAt);
}

TEST(ReadWriteLock, WritersTakeTurnsAndReleaseAllWaitingReaders)
{
    ObservedLock lock;
    lock.WriteLock();
    std::atomic<int> inside {0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            lock.ReadLock();
            ++inside;
            lock.ReadUnlock();
        });
    // Once all three are counted as waiting, the single unlock below makes them active together
    // and signals three times.
    lock.Readers()->AwaitWaiters(3);
    EXPECT_EQ(0, inside.load());
    lock.WriteUnlock();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(3, inside.load());

    lock.WriteLock();
    bool second = false;
    std::thread writer([&] {
        lock.WriteLock();
        second = true;
        lock.WriteUnlock();
    });
    lock.Writers()->AwaitWaiters(1);
    // A plain bool is enough: the queued writer cannot set it while this thread holds the lock.
    EXPECT_FALSE(second);
    lock.WriteUnlock();
    writer.join();
    EXPECT_TRUE(second);
}

TEST(ReadWriteLock, CountersStayConsistentUnderContention)
{
    ReadWriteLock lock;
    long shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                // True in 500 of each thread's 2000 rounds, so the four threads add 2000 in all. A
                // lost update of the plain counter would give a smaller sum.
                if ((i + t) % 4 == 0)
                {
                    ReadWriteLock::AutoWriteLock write(lock);
                    ++shared;
                }
                else
                {
                    ReadWriteLock::AutoReadLock read(lock);
                    (void)shared;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(2000, shared);
}
}
