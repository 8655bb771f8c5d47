/*
 * Drains the source stream once, in the constructor, and serves reads from that private copy
 * without going back to it. The methods share one position; seek may put it past the end, and read
 * and skip clamp their counts through left(), which then gives zero.
 */
#include "Tessel/io/ByteArrayInputStream.h"

#include <cstring>

namespace io
{

ByteArrayInputStream::ByteArrayInputStream(InputStream& source)
    : m_bytes(toVector(source)), m_description(source.toString()) {}

unsigned long ByteArrayInputStream::left() const
{
    // The comparison guards an unsigned subtraction: position 12 in 10 bytes would otherwise wrap
    // to a huge count.
    return m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
}

unsigned long ByteArrayInputStream::read(void* buffer, unsigned long size)
{
    unsigned long count = size < left() ? size : left();
    if (count)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
}

unsigned long ByteArrayInputStream::skip(unsigned long count)
{
    unsigned long skipped = count < left() ? count : left();
    m_position += skipped;
    return skipped;
}

bool ByteArrayInputStream::seek(long long offset, SeekMode mode)
{
    switch (mode)
    {
    case SEEK_FROM_START:
        m_position = static_cast<unsigned long>(offset);
        break;
    case SEEK_FROM_CURRENT:
        m_position += static_cast<unsigned long>(offset);
        break;
    case SEEK_FROM_END:
        // A negative offset wraps in the cast and the unsigned sum wraps back, so 10 bytes with
        // offset -3 gives position 7.
        m_position = m_bytes.size() + static_cast<unsigned long>(offset);
        break;
    default:
        break;
    }
    return true;
}

long ByteArrayInputStream::tell() const
{
    return static_cast<long>(m_position);
}

long ByteArrayInputStream::available() const
{
    return static_cast<long>(m_bytes.size()) - static_cast<long>(m_position);
}

std::string ByteArrayInputStream::toString() const
{
    return m_description.empty() ? "ByteArrayInputStream" : m_description;
}

} // namespace io
