#include "Platform/Net/BoundStreams.h"

#include <algorithm>
#include <deque>

namespace plat
{
struct BoundBuffer
{
    explicit BoundBuffer(size_t size)
        : capacity(size) {}

    mutable std::mutex mutex;
    std::condition_variable readable;
    std::deque<uint8_t> bytes;
    size_t capacity;
    bool opened = false;
    bool writerClosed = false;
    bool readerGone = false;
    bool interrupted = false;
};

InputStream::~InputStream()
{
    std::lock_guard<std::mutex> lock(m_Buffer->mutex);
    m_Buffer->readerGone = true;
}

size_t InputStream::Read(uint8_t* bytes, size_t length)
{
    std::lock_guard<std::mutex> lock(m_Buffer->mutex);
    const size_t count = std::min(length, m_Buffer->bytes.size());
    std::copy_n(m_Buffer->bytes.begin(), count, bytes);
    m_Buffer->bytes.erase(m_Buffer->bytes.begin(), m_Buffer->bytes.begin() + long(count));
    return count;
}

bool InputStream::AtEnd() const
{
    std::lock_guard<std::mutex> lock(m_Buffer->mutex);
    return m_Buffer->writerClosed && m_Buffer->bytes.empty();
}

bool InputStream::WaitReadable()
{
    std::unique_lock<std::mutex> lock(m_Buffer->mutex);
    m_Buffer->readable.wait(lock, [&] {
        return m_Buffer->interrupted || m_Buffer->writerClosed || !m_Buffer->bytes.empty();
    });
    return !m_Buffer->interrupted || !m_Buffer->bytes.empty();
}

void InputStream::Interrupt()
{
    {
        std::lock_guard<std::mutex> lock(m_Buffer->mutex);
        m_Buffer->interrupted = true;
    }
    m_Buffer->readable.notify_all();
}

OutputStream::~OutputStream()
{
    Close();
}

void OutputStream::Open()
{
    std::lock_guard<std::mutex> lock(m_Buffer->mutex);
    m_Buffer->opened = true;
}

long OutputStream::Write(const uint8_t* bytes, size_t length)
{
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(m_Buffer->mutex);
        if (!m_Buffer->opened || m_Buffer->writerClosed || m_Buffer->readerGone)
            return -1;
        count = std::min(length, m_Buffer->capacity - m_Buffer->bytes.size());
        m_Buffer->bytes.insert(m_Buffer->bytes.end(), bytes, bytes + count);
    }
    if (count > 0)
        m_Buffer->readable.notify_all();
    return long(count);
}

bool OutputStream::HasSpaceAvailable() const
{
    std::lock_guard<std::mutex> lock(m_Buffer->mutex);
    return m_Buffer->opened && !m_Buffer->writerClosed && m_Buffer->bytes.size() < m_Buffer->capacity;
}

void OutputStream::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_Buffer->mutex);
        m_Buffer->writerClosed = true;
    }
    m_Buffer->readable.notify_all();
}

BoundStreamPair CreateBoundStreamPair(size_t bufferSize)
{
    auto buffer = std::make_shared<BoundBuffer>(bufferSize);
    return {std::make_shared<InputStream>(buffer), std::make_shared<OutputStream>(buffer)};
}
}
