#include "Runtime/GI/Enlighten/ZizavGeoStream.h"

#include "Runtime/Files/File.h"

#include <algorithm>
#include <cstring>

ZizavGeoStream::ZizavGeoStream(File& file)
    : m_File(file)
{
}

size_t ZizavGeoStream::Read(void* dst, size_t elementSize, size_t count)
{
    if (elementSize != 0 && count > SIZE_MAX / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const size_t total = elementSize * count;
    if (total == 0)
        return 0;
    const int64_t end = m_Position + int64_t(total);
    auto inWindow = [&] { return !m_WindowIsWriteBuffer && m_Position >= m_WindowStart && end <= m_WindowStart + m_WindowLength; };
    if (!inWindow())
    {
        const int64_t page = m_Position - m_Position % int64_t(kWindowSize);
        if (end <= page + int64_t(kWindowSize))
        {
            m_WindowIsWriteBuffer = false;
            const size_t got = m_File.Read(uint64_t(page), m_Window, kWindowSize);
            if (got == 0)
            {
                m_WindowStart = m_WindowLength = 0;
                m_Ok = false;
                return 0;
            }
            m_WindowStart = page;
            m_WindowLength = int64_t(got);
        }
    }
    if (inWindow())
    {
        std::memcpy(dst, m_Window + (m_Position - m_WindowStart), total);
        m_Position = end;
        return count;
    }
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < total)
    {
        const size_t piece = std::min(kMaxPiece, total - done);
        const size_t got = m_File.Read(uint64_t(m_Position), out + done, piece);
        m_Position += int64_t(got);
        done += got;
        if (got < piece)
        {
            // The end of the file, or a failed read.
            m_Ok = false;
            m_UnbufferedRead = true;
            return done / elementSize;
        }
    }
    m_UnbufferedRead = true;
    return total / elementSize;
}

bool ZizavGeoStream::SetPosition(int64_t position)
{
    m_Position = position;
    return true;
}

bool ZizavGeoStream::Flush()
{
    if (!m_WindowIsWriteBuffer || m_WindowLength == 0)
        return true;
    const bool ok = m_File.Write(m_Window, size_t(m_WindowLength));
    m_WindowLength = 0;
    m_WindowIsWriteBuffer = false;
    m_Ok = m_Ok && ok;
    return ok;
}

size_t ZizavGeoStream::Write(const void* src, size_t elementSize, size_t count)
{
    const size_t total = elementSize * count;
    if (total == 0)
        return count;
    const bool continues = m_WindowIsWriteBuffer && m_Position == m_WindowStart + m_WindowLength;
    if ((continues || m_WindowLength == 0 || !m_WindowIsWriteBuffer) && size_t(m_WindowLength) + total <= kWindowSize &&
        (continues || !m_WindowIsWriteBuffer))
    {
        if (!continues)
        {
            m_WindowIsWriteBuffer = true;
            m_WindowStart = m_Position;
            m_WindowLength = 0;
        }
        std::memcpy(m_Window + m_WindowLength, src, total);
        m_WindowLength += int64_t(total);
        m_Position += int64_t(total);
        return count;
    }
    if (!Flush())
        return 0;
    const auto* in = static_cast<const uint8_t*>(src);
    for (size_t done = 0; done < total;)
    {
        const size_t piece = std::min(kMaxPiece, total - done);
        if (!m_File.Write(in + done, piece))
        {
            m_Ok = false;
            return 0;
        }
        done += piece;
        m_Position += int64_t(piece);
    }
    return count;
}
