#pragma once

#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// A byte stream between exactly one writer thread and one reader thread. Ring mode blocks the
// writer while the ring is full and the reader while it is empty; growable mode reallocates
// on the writer's side; plain mode reads (or fills) a fixed buffer. Items are reserved,
// filled, then published; the reader reserves the same sizes in the same order, so an item is
// found where it was written and never straddles the end of the ring.
class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModePlain = 1,
        kModeGrowable = 2,
    };

    using StallCallback = void (*)(bool stallBegins);
    using WorkCallback = bool (*)();
    using PollCallback = void (*)(ThreadedStreamBuffer* buffer);

    static constexpr uint32_t kSpinCount = 10000;
    static constexpr uint32_t kBufferAlignment = 64;
    static constexpr uint32_t kMinGrowableCapacity = 4096;

    ThreadedStreamBuffer(Mode mode, uint32_t capacity, MemLabelId label);
    // A plain buffer reading memory it does not own.
    ThreadedStreamBuffer(const void* buffer, uint32_t size);
    explicit ThreadedStreamBuffer(MemLabelId label);
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // Wakes the reader.
    virtual void SendWriteSignal();
    // Plain mode with every position, pointer, semaphore and callback zero; frees no memory.
    virtual void Reset();

    // Writer side.
    void* GetWritePointer(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t pos = AlignUp(m_Writer.position, alignment);
        uint32_t end = pos + size;
        if (end > m_Writer.end)
            HandleWriteOverflow(pos, end);
        m_Writer.position = end;
        return m_Writer.base + pos;
    }
    template<class T>
    void WriteValueType(const T& value, uint32_t alignment = 4)
    {
        memcpy(GetWritePointer(AlignUp(sizeof(T), 4), alignment), &value, sizeof(T));
    }
    // Publishes what was written and wakes a waiting reader.
    void WriteSubmitData();
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 0);

    // Reader side.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment = 4)
    {
        uint32_t pos = AlignUp(m_Reader.position, alignment);
        uint32_t end = pos + size;
        if (end > m_Reader.end)
            HandleReadOverflow(pos, end);
        m_Reader.position = end;
        return m_Reader.base + pos;
    }
    template<class T>
    T ReadValueType(uint32_t alignment = 4)
    {
        T value;
        memcpy(&value, GetReadDataPointer(AlignUp(sizeof(T), 4), alignment), sizeof(T));
        return value;
    }
    // Publishes what was consumed and wakes a waiting writer.
    void ReadReleaseData();
    // Null destination skips the data.
    void ReadStreamingData(void* data, uint32_t size, uint32_t alignment = 4, uint32_t chunkSize = 0);

    void SetReaderStallCallback(StallCallback callback) { m_ReaderStall = callback; }
    void SetWriterStallCallback(StallCallback callback) { m_WriterStall = callback; }
    void SetReaderWorkCallback(WorkCallback callback) { m_ReaderWork = callback; }
    void SetReaderPollCallback(PollCallback callback) { m_ReaderPoll = callback; }

    Mode GetMode() const { return m_Mode; }
    uint32_t GetMaxStreamingChunk() const { return m_MaxStreamingChunk; }
    const char* GetReadDataBuffer() const { return m_Reader.base; }
    // The write position in growable mode, else the capacity.
    uint32_t GetCurrentSize() const;
    uint32_t GetCapacity() const { return m_Writer.capacity; }
    // Starts writing again from the beginning.
    void ResetWritePosition();

protected:
    virtual void HandleReadOverflow(uint32_t& pos, uint32_t& end);
    virtual void HandleWriteOverflow(uint32_t& pos, uint32_t& end);

    static uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

    struct alignas(64) ReaderBlock
    {
        char* base = nullptr;
        uint32_t position = 0;
        uint32_t end = 0;
        uint32_t capacity = 0;
        uint32_t bufferStart = 0; // stream offset of the buffer's start on this side
        std::atomic<int> writerWaiting {0};
    };
    struct alignas(64) WriterBlock
    {
        char* base = nullptr;
        uint32_t position = 0;
        uint32_t end = 0;
        uint32_t capacity = 0;
        uint32_t bufferStart = 0;
        std::atomic<int> readerWaiting {0};
    };

    void Allocate(Mode mode, uint32_t capacity, MemLabelId label);
    uint32_t WritableLimit() const;
    uint32_t ReadableLimit() const;
    void WakeReader();
    void WakeWriter();

    Mode m_Mode = kModePlain;
    uint32_t m_MaxStreamingChunk = 0x7FFFFFFF;
    char* m_Buffer = nullptr;
    MemLabelId m_Label {};
    PlatformSemaphore m_WriterSemaphore; // signalled by the reader
    PlatformSemaphore m_ReaderSemaphore; // signalled by the writer
    alignas(64) std::atomic<uint32_t> m_PublishedReadPosition {0};
    alignas(64) std::atomic<uint32_t> m_PublishedWritePosition {0};
    ReaderBlock m_Reader;
    WriterBlock m_Writer;
    StallCallback m_ReaderStall = nullptr;
    StallCallback m_WriterStall = nullptr;
    WorkCallback m_ReaderWork = nullptr;
    PollCallback m_ReaderPoll = nullptr;
};
