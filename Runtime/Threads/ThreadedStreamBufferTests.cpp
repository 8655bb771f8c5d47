/*
 * Checks the stream buffer's growth, wrapping, blocking, spinning, streaming and refusals, with
 * expected values that follow from its capacity rules. Tests in which neither side has to wait run
 * on one thread; those about blocking put one side on a second thread and watch its semaphore
 * until it sleeps. Callbacks are plain function pointers, so they report through file-level
 * counters, which each test using them resets first. A derived class gives access to the protected
 * semaphores and published offsets.
 */
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/threads/Semaphore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <numeric>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Opens the buffer's state to the tests: the two semaphores (to see a side blocked) and the
// published positions.
class ObservedStreamBuffer : public ThreadedStreamBuffer
{
public:
    using ThreadedStreamBuffer::ThreadedStreamBuffer;
    // Null in the modes that create no semaphores, which ConstructionByMode relies on for the
    // growable buffer.
    plat::Semaphore* WriterSemaphore() const { return m_WriterSemaphore.Handle(); }
    plat::Semaphore* ReaderSemaphore() const { return m_ReaderSemaphore.Handle(); }
    uint32_t PublishedWrite() const { return m_PublishedWritePosition.load(); }
    uint32_t PublishedRead() const { return m_PublishedReadPosition.load(); }
};

// Atomic because the callback counts on the blocked thread while the test's own thread reads the
// value.
std::atomic<int> s_WriterStalls {0};
std::atomic<int> s_ReaderStalls {0};

void CountWriterStall(bool begins)
{
    // The callback comes twice for each wait, with true before it and false after it; counting the
    // first alone gives one per wait.
    if (begins)
        ++s_WriterStalls;
}

void CountReaderStall(bool begins)
{
    if (begins)
        ++s_ReaderStalls;
}

TEST(ThreadedStreamBuffer, ConstructionByMode)
{
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 1024, kMemDefault);
    // Streaming pieces are limited to half the ring, here 1024 / 2.
    EXPECT_EQ(512u, ring.GetMaxStreamingChunk());
    EXPECT_NE(nullptr, ring.WriterSemaphore());
    EXPECT_NE(nullptr, ring.ReaderSemaphore());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(ring.GetReadDataBuffer()) % 64);
    EXPECT_EQ(1024u, ring.GetCurrentSize());

    ObservedStreamBuffer growable(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    EXPECT_EQ(0x7FFFFFFFu, growable.GetMaxStreamingChunk());
    EXPECT_EQ(nullptr, growable.ReaderSemaphore());
    EXPECT_EQ(0u, growable.GetCurrentSize());

    const uint32_t values[] = {7, 11};
    ObservedStreamBuffer plain(values, sizeof(values));
    EXPECT_EQ(ThreadedStreamBuffer::kModePlain, plain.GetMode());
    // The whole wrapped array, 8 bytes, counts as published from construction, so it can be read
    // without a submit.
    EXPECT_EQ(sizeof(values), plain.PublishedWrite());
    EXPECT_EQ(7u, plain.ReadValueType<uint32_t>());
    EXPECT_EQ(11u, plain.ReadValueType<uint32_t>());
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsToTheLargestOfNeedFloorAndDouble)
{
    struct Case
    {
        uint32_t capacity;
        uint32_t request;
        uint32_t grown;
    };
    // The new capacity is the largest of the requested end, 4096 and twice the old capacity:
    // max(10, 4096, 0), then max(10001, 4096, 20000), then max(20000, 4096, 8192).
    const Case cases[] = {{0, 10, 4096}, {10000, 10001, 20000}, {4096, 20000, 20000}};
    for (const Case& c : cases)
    {
        ObservedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, c.capacity, kMemDefault);
        memset(buffer.GetWritePointer(c.request), 0xAB, c.request);
        EXPECT_EQ(c.grown, buffer.GetCapacity()) << c.capacity << " " << c.request;
        EXPECT_EQ(c.request, buffer.GetCurrentSize());
        // The last requested byte must be reachable through the reader's base too, since growing
        // replaces both sides' pointers.
        EXPECT_EQ(0xAB, static_cast<unsigned char>(buffer.GetReadDataBuffer()[c.request - 1]));
    }
}

TEST(ThreadedStreamBuffer, GrowableKeepsWhatWasWritten)
{
    ObservedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    // These 12000 bytes pass through capacities of 4096, 8192 and 16384, so the contents must
    // survive two reallocations.
    for (uint32_t i = 0; i < 3000; ++i)
        buffer.WriteValueType<uint32_t>(i);
    // Without this submit the first read would be refused, because a growable buffer's reader sees
    // published bytes only.
    buffer.WriteSubmitData();
    for (uint32_t i = 0; i < 3000; ++i)
        ASSERT_EQ(i, buffer.ReadValueType<uint32_t>());
    buffer.ResetWritePosition();
    EXPECT_EQ(0u, buffer.GetCurrentSize());
    EXPECT_EQ(0u, buffer.PublishedWrite());
}

TEST(ThreadedStreamBuffer, RingItemPassingTheEndContinuesAtOffsetZeroOnBothSides)
{
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    const char* base = ring.GetReadDataBuffer();
    memset(ring.GetWritePointer(40), 1, 40);
    ring.WriteSubmitData();
    EXPECT_EQ(base, ring.GetReadDataPointer(40));
    ring.ReadReleaseData();

    // 40 + 40 passes the end at 64, so the item moves to offset 0 with a buffer start of 64. The
    // released offset of 40 gives a limit of 40 - 64 + 64 = 40, which it fills exactly, so a
    // single thread is enough here.
    char* wrapped = static_cast<char*>(ring.GetWritePointer(40));
    EXPECT_EQ(base, wrapped);
    memset(wrapped, 2, 40);
    ring.WriteSubmitData();
    // The skipped tail counts as consumed: the stream offset moved on by the whole ring.
    EXPECT_EQ(64u + 40u, ring.PublishedWrite());
    const char* read = static_cast<const char*>(ring.GetReadDataPointer(40));
    EXPECT_EQ(base, read);
    EXPECT_EQ(2, read[39]);
    ring.ReadReleaseData();
    EXPECT_EQ(64u + 40u, ring.PublishedRead());
}

TEST(ThreadedStreamBuffer, FastWriterBlocksUntilTheReaderReleasesRoom)
{
    s_WriterStalls = 0;
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    ring.SetWriterStallCallback(CountWriterStall);
    std::atomic<bool> secondWritten {false};
    std::thread writer([&] {
        memset(ring.GetWritePointer(48), 3, 48);
        ring.WriteSubmitData();
        // 48 + 32 passes the end at 64 and wraps. With nothing released the limit is 0 - 64 + 64 =
        // 0, so the writer must sleep.
        memset(ring.GetWritePointer(32), 4, 32);
        ring.WriteSubmitData();
        secondWritten = true;
    });
    // The checks that follow mean something only once the writer is asleep on its semaphore.
    ring.WriterSemaphore()->AwaitWaiters(1);
    EXPECT_FALSE(secondWritten);
    EXPECT_EQ(1, s_WriterStalls.load());

    const char* first = static_cast<const char*>(ring.GetReadDataPointer(48));
    EXPECT_EQ(3, first[0]);
    // A released offset of 48 raises the writer's limit to 48, which admits the 32 bytes waiting
    // at offset 0.
    ring.ReadReleaseData();
    writer.join();
    EXPECT_TRUE(secondWritten);
    const char* second = static_cast<const char*>(ring.GetReadDataPointer(32));
    // The reader skipped the 16-byte tail by itself and found the item at the start of the ring.
    EXPECT_EQ(ring.GetReadDataBuffer(), second);
    EXPECT_EQ(4, second[31]);
    ring.ReadReleaseData();
}

TEST(ThreadedStreamBuffer, ReaderOnAnEmptyRingBlocksUntilTheWriterPublishes)
{
    s_ReaderStalls = 0;
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    ring.SetReaderStallCallback(CountReaderStall);
    uint64_t received = 0;
    std::thread reader([&] {
        received = ring.ReadValueType<uint64_t>();
        ring.ReadReleaseData();
    });
    ring.ReaderSemaphore()->AwaitWaiters(1);
    // The stall callback runs before the wait, so its count is already visible when the reader
    // sleeps.
    EXPECT_EQ(1, s_ReaderStalls.load());
    ring.WriteValueType<uint64_t>(0x1122334455667788ull);
    ring.WriteSubmitData();
    reader.join();
    EXPECT_EQ(0x1122334455667788ull, received);
    EXPECT_EQ(0, ring.ReaderSemaphore()->WaiterCount());
}

int s_WorkLeft = 0;
int s_Polls = 0;

bool DoSomeWork()
{
    // Returning false tells the reader that there is nothing to do, which lets it go on to spin
    // and then sleep.
    if (s_WorkLeft == 0)
        return false;
    --s_WorkLeft;
    return true;
}

void CountPoll(ThreadedStreamBuffer*)
{
    ++s_Polls;
}

TEST(ThreadedStreamBuffer, WaitingReaderPollsAndDoesOfferedWorkFirst)
{
    s_WorkLeft = 50;
    s_Polls = 0;
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
    ring.SetReaderWorkCallback(DoSomeWork);
    ring.SetReaderPollCallback(CountPoll);
    uint32_t received = 0;
    std::thread reader([&] {
        received = ring.ReadValueType<uint32_t>();
        ring.ReadReleaseData();
    });
    ring.ReaderSemaphore()->AwaitWaiters(1);
    EXPECT_EQ(0, s_WorkLeft);
    int pollsWhileBlocked = s_Polls;
    // Each pass of the waiting loop polls once: 50 passes do work, and at least one more finds
    // none.
    EXPECT_GT(pollsWhileBlocked, 50);
    ring.WriteValueType<uint32_t>(99);
    ring.WriteSubmitData();
    reader.join();
    EXPECT_EQ(99u, received);
    // The reader polls again directly after its wait, so waking it must raise the count.
    EXPECT_GT(s_Polls, pollsWhileBlocked);
}

// A reader on an empty ring spins before it waits, polling once per spin; one that may run on
// a single processor only waits at once: the writer could not publish while it spun.
TEST(ThreadedStreamBuffer, AReaderConfinedToOneProcessorWaitsWithoutSpinning)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    // The processor is picked from the allowed set, since a thread cannot be bound to one outside
    // it.
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    for (const bool confined : {true, false})
    {
        // On a machine or in a container with a single allowed processor the spinning case cannot
        // occur, so it is left out.
        if (!confined && CPU_COUNT(&allowed) < 2)
            continue;
        s_Polls = 0;
        ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
        ring.SetReaderPollCallback(CountPoll);
        uint32_t received = 0;
        std::thread reader([&] {
            if (confined)
            {
                // The thread binds itself: a pid of 0 means the calling thread, so the test's own
                // thread keeps its full set.
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(first, &one);
                sched_setaffinity(0, sizeof(one), &one);
            }
            received = ring.ReadValueType<uint32_t>();
            ring.ReadReleaseData();
        });
        ring.ReaderSemaphore()->AwaitWaiters(1);
        const int pollsBeforeWaiting = s_Polls;
        ring.WriteValueType<uint32_t>(7);
        ring.WriteSubmitData();
        reader.join();
        EXPECT_EQ(7u, received);
        if (confined)
        {
            // A reader that does not spin polls twice before it sleeps, once at the top of the
            // loop and once just before the wait.
            EXPECT_LT(pollsBeforeWaiting, 10);
        }
        else
        {
            // With a poll callback set each spin is a pass of its own, so 10000 spins bring at
            // least as many polls.
            EXPECT_GE(pollsBeforeWaiting, static_cast<int>(ThreadedStreamBuffer::kSpinCount));
        }
    }
}

TEST(ThreadedStreamBuffer, StreamingDataCrossesThreadsInPieces)
{
    struct Case
    {
        uint32_t size;
        uint32_t alignment;
        uint32_t chunk;
    };
    // Three cases exceed the ring of 256 and need both threads to make progress. A chunk of 0
    // selects the maximum, 128. The last case sends pieces of 3, 3 and 1 bytes, each taking 8.
    const Case cases[] = {{1000, 4, 100}, {999, 16, 64}, {5000, 4, 0}, {7, 8, 3}};
    for (const Case& c : cases)
    {
        ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 256, kMemDefault);
        std::vector<unsigned char> source(c.size);
        std::iota(source.begin(), source.end(), 0);
        std::vector<unsigned char> destination(c.size, 0);
        std::thread reader([&] { ring.ReadStreamingData(destination.data(), c.size, c.alignment, c.chunk); });
        ring.WriteStreamingData(source.data(), c.size, c.alignment, c.chunk);
        reader.join();
        EXPECT_EQ(source, destination) << c.size << " " << c.alignment << " " << c.chunk;
    }
}

TEST(ThreadedStreamBuffer, StreamingPiecesAreAlignedAndRoundedUp)
{
    ObservedStreamBuffer buffer(ThreadedStreamBuffer::kModeGrowable, 0, kMemDefault);
    const char data[10] = "ninebytes";
    buffer.WriteStreamingData(data, 10, 16, 6);
    // Header at 0..4, pieces of 6 and 4 bytes each start on 16 and take 16.
    EXPECT_EQ(16u + 16u + 16u, buffer.GetCurrentSize());
    EXPECT_EQ(10u, *reinterpret_cast<const uint32_t*>(buffer.GetReadDataBuffer()));
    EXPECT_EQ(0, memcmp(buffer.GetReadDataBuffer() + 16, "nineby", 6));
    // The tenth byte of the array is the string's terminator, so the second piece holds three
    // letters and a zero.
    EXPECT_EQ(0, memcmp(buffer.GetReadDataBuffer() + 32, "tes", 4));
    char copy[10] = {};
    buffer.ReadStreamingData(copy, 10, 16, 6);
    EXPECT_STREQ("ninebytes", copy);
}

TEST(ThreadedStreamBuffer, EmptyStreamingDataStillWritesItsHeaderAndPublishes)
{
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    // A null source is fine here, as no piece is copied; the 4 published bytes are the header
    // alone.
    ring.WriteStreamingData(nullptr, 0);
    EXPECT_EQ(4u, ring.PublishedWrite());
    ring.ReadStreamingData(nullptr, 0);
}

TEST(ThreadedStreamBuffer, SkippingReadDiscardsTheData)
{
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 128, kMemDefault);
    const char first[20] = "skipped";
    ring.WriteStreamingData(first, 20);
    ring.WriteValueType<uint32_t>(5);
    ring.WriteSubmitData();
    // The null destination still consumes the header and all 20 bytes, 24 in total, which puts the
    // reader on the value written after them.
    ring.ReadStreamingData(nullptr, 20);
    EXPECT_EQ(5u, ring.ReadValueType<uint32_t>());
}

struct Refused
{
    std::string reason;
};

// Throwing out of the abort hook unwinds RefuseOverflow, so the test can read the reason and carry
// on in the same process.
void ThrowRefusal(const char* reason)
{
    throw Refused {reason};
}

TEST(ThreadedStreamBuffer, ReadingPastAPlainBufferStopsWithAClearReason)
{
    plat::SetAbortHook(ThrowRefusal);
    const uint32_t value = 1;
    ObservedStreamBuffer plain(&value, sizeof(value));
    plain.ReadValueType<uint32_t>();
    std::string reason;
    try
    {
        // The first read used up all 4 bytes, so this one ends at 8, the number given in the
        // message.
        plain.ReadValueType<uint32_t>();
    }
    catch (const Refused& refused)
    {
        reason = refused.reason;
    }
    ObservedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 64, kMemDefault);
    std::string ringReason;
    try
    {
        // One byte more than the whole ring is refused before any waiting begins; otherwise this
        // single thread would sleep with nobody to wake it.
        ring.GetWritePointer(65);
    }
    catch (const Refused& refused)
    {
        ringReason = refused.reason;
    }
    // The hook is global, so it is taken out again before the checks, and later tests do not
    // inherit it.
    plat::SetAbortHook(nullptr);
    EXPECT_EQ("ThreadedStreamBuffer: a read of 8 bytes past a buffer of 4 bytes", reason);
    EXPECT_EQ("ThreadedStreamBuffer: a write of 65 bytes past a buffer of 64 bytes", ringReason);
}
}
