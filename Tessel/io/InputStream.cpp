/*
 * Forwards stream calls to an optional wrapped stream, with fixed results when there is none, and
 * drains a stream into a string or a vector. Draining asks available() once and allocates that
 * many bytes. It then fills them through repeated read() calls and trims whatever did not arrive.
 */
#include "Tessel/io/InputStream.h"

#include <stdexcept>

namespace io
{
namespace
{

// Reads until `size` bytes have arrived or the stream ends; returns the count.
unsigned long readFully(InputStream& stream, void* buffer, unsigned long size)
{
    unsigned long total = 0;
    while (total < size)
    {
        unsigned long got = stream.read(static_cast<char*>(buffer) + total, size - total);
        // Zero is the end signal; without this exit a stream shorter than announced would loop
        // forever.
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

long remaining(InputStream& stream)
{
    // The sign is checked before the callers cast to size_t, where -1 would become a huge
    // allocation.
    long count = stream.available();
    if (count < 0)
        throw std::length_error("stream reports a negative length");
    return count;
}

} // namespace

unsigned long InputStream::read(void* buffer, unsigned long size)
{
    return m_wrapped ? m_wrapped->read(buffer, size) : 0;
}

unsigned long InputStream::skip(unsigned long count)
{
    return m_wrapped ? m_wrapped->skip(count) : 0;
}

bool InputStream::seek(long long offset, SeekMode mode)
{
    return m_wrapped ? m_wrapped->seek(offset, mode) : false;
}

long InputStream::tell() const
{
    // -1 tells a missing stream from the valid position 0.
    return m_wrapped ? m_wrapped->tell() : -1;
}

long InputStream::available() const
{
    return m_wrapped ? m_wrapped->available() : 0;
}

std::string InputStream::toString() const
{
    return m_wrapped ? m_wrapped->toString() : std::string();
}

void OutputStream::write(const void* data, unsigned long size)
{
    if (m_wrapped)
        m_wrapped->write(data, size);
}

std::string OutputStream::toString() const
{
    return m_wrapped ? m_wrapped->toString() : std::string();
}

// Both keep only what was actually read, should the stream end before its announced length.
std::string toString(InputStream& stream)
{
    long count = remaining(stream);
    if (count == 0)
        return {};
    std::string bytes(static_cast<size_t>(count), '\0');
    // The argument is evaluated before resize() runs, so data() stays valid during the read; 10
    // bytes announced and 4 delivered leave 4.
    bytes.resize(readFully(stream, bytes.data(), static_cast<unsigned long>(count)));
    return bytes;
}

std::vector<unsigned char> toVector(InputStream& stream)
{
    long count = remaining(stream);
    if (count == 0)
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    bytes.resize(readFully(stream, bytes.data(), static_cast<unsigned long>(count)));
    return bytes;
}

} // namespace io
