/*
 * Moves bytes from one writer to one reader through a ring, and serves fixed and growing buffers
 * that never block. Each side advances its own position against a cached limit, and
 * HandleWriteOverflow or HandleReadOverflow steps in when that limit is passed, to wrap, grow,
 * wait or refuse. Progress is exchanged through two published stream offsets, stored by
 * WriteSubmitData and ReadReleaseData. A side short of room or data may spin, then raises its
 * waiting flag, checks the other offset again and sleeps on its semaphore. Both sides must reserve
 * equal sizes and alignments in the same order, because a skipped tail leaves no mark in the data.
 */
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include "Platform/Core/Process.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/YieldProcessor.h"

#include <algorithm>
#include <cstdio>
#include <sched.h>

namespace
{
// Limit of a side's buffer: the other side's published stream offset (plus slack) relative
// to this side's buffer start, clamped to the buffer. Offsets wrap modulo 2^32.
uint32_t ClampedLimit(uint32_t published, uint32_t bufferStart, int64_t slack, uint32_t capacity)
{
    // The signed difference survives the wrap of the offsets: published 0x10 with a buffer start
    // of 0xFFFFFFF0 gives 32, not a huge negative distance.
    int64_t limit = static_cast<int64_t>(static_cast<int32_t>(published - bufferStart)) + slack;
    return static_cast<uint32_t>(std::clamp<int64_t>(limit, 0, capacity));
}

// A spinning reader waits for the writer to publish meanwhile: when the calling thread may run
// on one processor only, the writer cannot run while it spins, and each spin only delays it.
bool SpinningCanHelp()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed query counts as more than one processor, so the reader then keeps its normal spin.
    return sched_getaffinity(0, sizeof(set), &set) != 0 || CPU_COUNT(&set) > 1;
}

// The reported figure is the end offset of the refused item, not its size: a 4-byte read at offset
// 4 of a 4-byte buffer reports 8.
[[noreturn]] void RefuseOverflow(const char* side, uint32_t end, uint32_t capacity)
{
    char reason[160];
    snprintf(reason, sizeof(reason), "ThreadedStreamBuffer: %s of %u bytes past a buffer of %u bytes", side, end,
        capacity);
    plat::Abort(reason);
}
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t capacity, MemLabelId label)
{
    Allocate(mode, capacity, label);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* buffer, uint32_t size)
{
    // m_Buffer stays null, so the destructor does not free the caller's memory. The const_cast
    // only fits the pointer type: the writer block keeps a capacity of zero, and a write of one
    // byte or more is refused.
    m_Reader.base = static_cast<char*>(const_cast<void*>(buffer));
    m_Reader.end = size;
    m_Reader.capacity = size;
    m_PublishedWritePosition.store(size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabelId label)
{
    m_Label = label;
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    if (m_Buffer != nullptr)
        MemFree(m_Buffer, m_Label);
    m_WriterSemaphore.Destroy();
    m_ReaderSemaphore.Destroy();
}

void ThreadedStreamBuffer::Allocate(Mode mode, uint32_t capacity, MemLabelId label)
{
    m_Mode = mode;
    m_Label = label;
    // A growable buffer may start with no storage at all; its first write then allocates through
    // HandleWriteOverflow.
    if (capacity != 0)
        m_Buffer = static_cast<char*>(ZIZAV_MALLOC_ALIGNED(label, capacity, kBufferAlignment));
    m_Reader.base = m_Buffer;
    m_Writer.base = m_Buffer;
    m_Reader.capacity = capacity;
    m_Writer.capacity = capacity;
    // An empty buffer is writable to its end at once, while the reader's end stays zero, so the
    // first read has to look at the published position.
    m_Writer.end = capacity;
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore.Create();
        m_ReaderSemaphore.Create();
        // Half the ring is the largest piece sure to find room after a wrap. In a ring of 64, a
        // 48-byte item at position 20 would move to offset 0 and need the reader at 48, yet the
        // reader stops at 20 until that item is published.
        m_MaxStreamingChunk = capacity / 2;
    }
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    m_ReaderSemaphore.Signal();
}

void ThreadedStreamBuffer::Reset()
{
    m_Mode = kModePlain;
    m_MaxStreamingChunk = 0x7FFFFFFF;
    m_Buffer = nullptr;
    m_WriterSemaphore.Destroy();
    m_ReaderSemaphore.Destroy();
    m_PublishedReadPosition.store(0);
    m_PublishedWritePosition.store(0);
    m_Reader.base = nullptr;
    m_Reader.position = m_Reader.end = m_Reader.capacity = m_Reader.bufferStart = 0;
    m_Reader.writerWaiting.store(0);
    m_Writer.base = nullptr;
    m_Writer.position = m_Writer.end = m_Writer.capacity = m_Writer.bufferStart = 0;
    m_Writer.readerWaiting.store(0);
    m_ReaderStall = m_WriterStall = nullptr;
    m_ReaderWork = nullptr;
    m_ReaderPoll = nullptr;
}

uint32_t ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_Writer.capacity;
}

// The storage and the limit stay as they are, so a growable buffer is refilled without allocating
// until it outgrows its capacity.
void ThreadedStreamBuffer::ResetWritePosition()
{
    m_Writer.position = 0;
    m_PublishedWritePosition.store(0);
}

void ThreadedStreamBuffer::WakeReader()
{
    // The exchange takes the flag down and tests it in one step, so one raised flag yields one
    // signal, and the semaphore is left alone when nobody waits.
    if (m_Writer.readerWaiting.exchange(0) != 0)
        m_ReaderSemaphore.Signal();
}

void ThreadedStreamBuffer::WakeWriter()
{
    if (m_Reader.writerWaiting.exchange(0) != 0)
        m_WriterSemaphore.Signal();
}

// The sequentially consistent store orders the data before it (release) and the waiting-flag
// exchange after it, which is what the two barriers around publishing are for.
void ThreadedStreamBuffer::WriteSubmitData()
{
    m_PublishedWritePosition.store(m_Writer.position + m_Writer.bufferStart, std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeReader();
}

// Once the offset is stored, a ring's writer may overwrite the released bytes, so pointers
// obtained from GetReadDataPointer must no longer be used.
void ThreadedStreamBuffer::ReadReleaseData()
{
    m_PublishedReadPosition.store(m_Reader.position + m_Reader.bufferStart, std::memory_order_seq_cst);
    if (m_Mode == kModeThreaded)
        WakeWriter();
}

uint32_t ThreadedStreamBuffer::WritableLimit() const
{
    // One capacity of slack lets the writer reuse a byte as soon as the reader has passed it on
    // the previous lap. With a capacity of 64, a buffer start of 64 and a read offset of 48, the
    // writer may fill up to 48.
    return ClampedLimit(m_PublishedReadPosition.load(), m_Writer.bufferStart, m_Writer.capacity, m_Writer.capacity);
}

uint32_t ThreadedStreamBuffer::ReadableLimit() const
{
    // The clamp keeps the reader inside its present lap: with a buffer start of 0 and 104 bytes
    // published in a ring of 64, the limit is 64 until the reader wraps.
    return ClampedLimit(m_PublishedWritePosition.load(), m_Reader.bufferStart, 0, m_Reader.capacity);
}

// Both references are results as well: GetWritePointer takes its pointer and new position from
// them after the call.
void ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& pos, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        uint32_t capacity = std::max({end, kMinGrowableCapacity, m_Writer.capacity * 2});
        // The storage may move, which makes earlier pointers into it stale. Both blocks change
        // here without synchronisation, so the two sides of a growable buffer must not run at the
        // same time.
        m_Buffer = static_cast<char*>(ZIZAV_REALLOC_ALIGNED(m_Label, m_Buffer, capacity, kBufferAlignment));
        m_Reader.base = m_Writer.base = m_Buffer;
        m_Reader.capacity = m_Writer.capacity = capacity;
        m_Writer.end = capacity;
        return;
    }
    // A block larger than the ring could never fit; a plain buffer has nobody to make room.
    if (end - pos > m_Writer.capacity || m_Mode != kModeThreaded)
        RefuseOverflow("a write", end, m_Writer.capacity);

    // The item moves whole to offset 0. The reader meets the same condition with the same sizes
    // and skips the same tail.
    if (end > m_Writer.capacity)
    {
        end -= pos;
        pos = 0;
        m_Writer.position = 0;
        m_Writer.bufferStart += m_Writer.capacity;
    }
    // This is loaded before the limit, so a release between the two loads later shows up as a
    // difference and costs an extra pass instead of a lost wakeup.
    uint32_t seenRead = m_PublishedReadPosition.load();
    m_Writer.end = WritableLimit();
    for (uint32_t spin = 0; end > m_Writer.end && spin < kSpinCount; ++spin)
    {
        seenRead = m_PublishedReadPosition.load();
        m_Writer.end = ClampedLimit(seenRead, m_Writer.bufferStart, m_Writer.capacity, m_Writer.capacity);
    }
    while (end > m_Writer.end)
    {
        // The flag goes up before the offset is read again, while the reader stores its offset
        // before it takes the flag. At least one side therefore sees the other, and the writer
        // cannot sleep through a release.
        m_Reader.writerWaiting.fetch_add(1);
        if (m_PublishedReadPosition.load() != seenRead)
        {
            // The reader may have published before it could see the flag: take the flag back
            // and, if it was still set, let the wait below return at once.
            if (m_Reader.writerWaiting.exchange(0) != 0)
                m_WriterSemaphore.Signal();
        }
        // A reader that has raised its own flag gets another look at the published data before
        // this side sleeps.
        WakeReader();
        if (m_WriterStall)
            m_WriterStall(true);
        m_WriterSemaphore.WaitForSignal();
        if (m_WriterStall)
            m_WriterStall(false);
        seenRead = m_PublishedReadPosition.load();
        m_Writer.end = WritableLimit();
    }
}

void ThreadedStreamBuffer::HandleReadOverflow(uint32_t& pos, uint32_t& end)
{
    // Outside ring mode nobody can publish while the caller waits, so bytes that were written but
    // not yet submitted are refused too.
    if (end - pos > m_Reader.capacity || (m_Mode != kModeThreaded && end > ReadableLimit()))
        RefuseOverflow("a read", end, m_Reader.capacity);

    if (end > m_Reader.capacity)
    {
        end -= pos;
        pos = 0;
        m_Reader.position = 0;
        m_Reader.bufferStart += m_Reader.capacity;
    }
    uint32_t seenWrite = m_PublishedWritePosition.load();
    m_Reader.end = ReadableLimit();
    uint32_t spin = 0;
    // Asked once per wait, when the data is not there yet.
    const uint32_t spinLimit = end > m_Reader.end && !SpinningCanHelp() ? 0 : kSpinCount;
    while (end > m_Reader.end)
    {
        if (m_ReaderPoll)
            m_ReaderPoll(this);
        if (m_ReaderWork)
        {
            // Finished work restarts the spin count and the data is checked at once, so the reader
            // does not sleep while the callback still finds something to do.
            if (m_ReaderWork())
            {
                spin = 0;
                seenWrite = m_PublishedWritePosition.load();
                m_Reader.end = ReadableLimit();
                continue;
            }
            YieldProcessor();
        }
        if (spin < spinLimit)
        {
            // One load per spin: the limit comes from the position just seen. With no callback
            // to make between the checks, the spins run in registers.
            const uint32_t wanted = end, bufferStart = m_Reader.bufferStart, capacity = m_Reader.capacity;
            // With a callback set, the inner loop makes one check and returns to the outer loop,
            // so that the callback runs between checks.
            const uint32_t lastSpin = m_ReaderPoll != nullptr || m_ReaderWork != nullptr ? spin + 1 : spinLimit;
            uint32_t limit = 0;
            do
            {
                ++spin;
                seenWrite = m_PublishedWritePosition.load();
                limit = ClampedLimit(seenWrite, bufferStart, 0, capacity);
            } while (wanted > limit && spin < lastSpin);
            m_Reader.end = limit;
            continue;
        }
        m_Writer.readerWaiting.fetch_add(1);
        // This is the same handshake as on the writer's side: a publish that slipped in before the
        // flag was visible must not be slept through.
        if (m_PublishedWritePosition.load() != seenWrite)
        {
            if (m_Writer.readerWaiting.exchange(0) != 0)
                m_ReaderSemaphore.Signal();
        }
        WakeWriter();
        if (m_ReaderStall)
            m_ReaderStall(true);
        if (m_ReaderPoll)
            m_ReaderPoll(this);
        m_ReaderSemaphore.WaitForSignal();
        if (m_ReaderPoll)
            m_ReaderPoll(this);
        if (m_ReaderStall)
            m_ReaderStall(false);
        // The spin count is not reset here, so a woken reader that still lacks data sleeps again
        // without another round of spinning, unless the work callback reports progress.
        seenWrite = m_PublishedWritePosition.load();
        m_Reader.end = ReadableLimit();
    }
}

// The size goes first as a 4-byte header, then the data in pieces. The reader has to pass the same
// size, alignment and chunk size, since these fix where each piece lies.
void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    // A piece larger than half the ring could wait forever for room.
    if (chunkSize == 0 || chunkSize > m_MaxStreamingChunk)
        chunkSize = m_MaxStreamingChunk;
    uint32_t pieceAlignment = std::max<uint32_t>(alignment, 4);
    WriteValueType<uint32_t>(size);
    const char* source = static_cast<const char*>(data);
    for (uint32_t offset = 0; offset < size;)
    {
        uint32_t piece = std::min(chunkSize, size - offset);
        void* destination = GetWritePointer(AlignUp(piece, pieceAlignment), alignment > 4 ? alignment : 4);
        memcpy(destination, source + offset, piece);
        offset += piece;
        // Publishing piece by piece lets data larger than the ring pass through: 5000 bytes in a
        // ring of 256 go as 39 pieces of 128 and one of 8.
        WriteSubmitData();
    }
    // With a size of zero the loop does not run, and this call is what publishes the header.
    WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    if (chunkSize == 0 || chunkSize > m_MaxStreamingChunk)
        chunkSize = m_MaxStreamingChunk;
    uint32_t pieceAlignment = std::max<uint32_t>(alignment, 4);
    // The stored size is stepped over; the caller's size decides how much is read.
    GetReadDataPointer(sizeof(uint32_t));
    char* destination = static_cast<char*>(data);
    for (uint32_t offset = 0; offset < size;)
    {
        uint32_t piece = std::min(chunkSize, size - offset);
        const void* source = GetReadDataPointer(AlignUp(piece, pieceAlignment), alignment > 4 ? alignment : 4);
        if (destination != nullptr)
            memcpy(destination + offset, source, piece);
        offset += piece;
        // Each piece is given back at once, because the writer may be waiting for that room to
        // send the next one.
        ReadReleaseData();
    }
}
