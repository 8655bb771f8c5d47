#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace plat
{
// The shared buffer of a bound stream pair.
struct BoundBuffer;

// The read end of a bound pair: what the write end wrote, in order.
class InputStream
{
public:
    explicit InputStream(std::shared_ptr<BoundBuffer> buffer)
        : m_Buffer(std::move(buffer)) {}
    ~InputStream();

    // Takes up to `length` buffered bytes without waiting: the count taken, 0 when the buffer
    // is empty (see AtEnd).
    size_t Read(uint8_t* bytes, size_t length);
    // The write end was closed and everything it wrote was read.
    bool AtEnd() const;
    // Blocks until bytes are buffered, the write end is closed, or Interrupt is called;
    // answers whether bytes (or the end) are there.
    bool WaitReadable();
    // Wakes WaitReadable for good (the reader gives up).
    void Interrupt();

private:
    std::shared_ptr<BoundBuffer> m_Buffer;
};

// The write end of a bound pair. Writes take as much as the buffer has room for.
class OutputStream
{
public:
    explicit OutputStream(std::shared_ptr<BoundBuffer> buffer)
        : m_Buffer(std::move(buffer)) {}
    ~OutputStream();

    void Open();
    // The bytes taken (0 when the buffer is full); -1 when the stream is not open, was closed,
    // or the read end is gone.
    long Write(const uint8_t* bytes, size_t length);
    bool HasSpaceAvailable() const;
    void Close();

private:
    std::shared_ptr<BoundBuffer> m_Buffer;
};

struct BoundStreamPair
{
    std::shared_ptr<InputStream> input;
    std::shared_ptr<OutputStream> output;
};

// A pair of streams joined by a buffer of `bufferSize` bytes.
BoundStreamPair CreateBoundStreamPair(size_t bufferSize);
}
