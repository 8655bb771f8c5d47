#include "Tessel/lang/UTFConverter.h"

namespace lang
{
namespace
{

uint32_t read16(const unsigned char* at, bool big)
{
    return big ? (uint32_t(at[0]) << 8 | at[1]) : (uint32_t(at[1]) << 8 | at[0]);
}

void write16(unsigned char* at, uint32_t unit, bool big)
{
    at[big ? 0 : 1] = static_cast<unsigned char>(unit >> 8);
    at[big ? 1 : 0] = static_cast<unsigned char>(unit);
}

} // namespace

UTFConverter::UTFConverter(EncodingType type)
    : m_type(type == UTF16 ? UTF16LE : type == UTF32 ? UTF32LE
                                                     : type) {}

bool UTFConverter::decode(const unsigned char* start, const unsigned char* end, size_t& used,
    uint32_t& codePoint) const
{
    auto available = static_cast<size_t>(end - start);
    used = 0;
    switch (m_type)
    {
    case ASCII:
        if (available < 1)
            return false;
        codePoint = start[0];
        used = 1;
        return true;
    case UTF8:
    {
        if (available < 1)
            return false;
        unsigned char lead = start[0];
        used = 1;
        if (lead < 0x80)
        {
            codePoint = lead;
            return true;
        }
        if ((lead & 0xC0) == 0x80)
            return false;
        size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                               : (lead & 0xF8) == 0xF0   ? 3
                                                                         : 4;
        if (extra > 3 || available < 1 + extra)
            return false;
        uint32_t value = lead & (0x7F >> (extra + 1));
        for (size_t i = 1; i <= extra; ++i)
        {
            // A sequence cut short by a non-continuation byte is invalid; that byte starts anew.
            if ((start[i] & 0xC0) != 0x80)
                return false;
            value = value << 6 | (start[i] & 0x3F);
        }
        codePoint = value;
        used = 1 + extra;
        return true;
    }
    case UTF16BE:
    case UTF16LE:
    {
        bool big = m_type == UTF16BE;
        if (available < 2)
            return false;
        uint32_t unit = read16(start, big);
        used = 2;
        if (unit < 0xD800 || unit > 0xDBFF)
        {
            codePoint = unit;
            return true;
        }
        if (available < 4)
            return false;
        codePoint = unit * 1024 + read16(start + 2, big) - 0x35FDC00;
        used = 4;
        return true;
    }
    case UTF32BE:
    case UTF32LE:
        if (available < 4)
            return false;
        codePoint = m_type == UTF32BE
                        ? uint32_t(start[0]) << 24 | uint32_t(start[1]) << 16 | uint32_t(start[2]) << 8 | start[3]
                        : uint32_t(start[3]) << 24 | uint32_t(start[2]) << 16 | uint32_t(start[1]) << 8 | start[0];
        used = 4;
        return true;
    default:
        return false;
    }
}

bool UTFConverter::encode(unsigned char* start, unsigned char* end, size_t& written, uint32_t codePoint) const
{
    auto available = static_cast<size_t>(end - start);
    written = 0;
    switch (m_type)
    {
    case ASCII:
        if (codePoint > 127 || available < 1)
            return false;
        start[0] = static_cast<unsigned char>(codePoint);
        written = 1;
        return true;
    case UTF8:
    {
        size_t length = codePoint < 0x80 ? 1 : codePoint < 0x800  ? 2
                                           : codePoint < 0x10000  ? 3
                                           : codePoint < 0x200000 ? 4
                                                                  : 0;
        if (length == 0 || available < length)
            return false;
        if (length == 1)
        {
            start[0] = static_cast<unsigned char>(codePoint);
        }
        else
        {
            static constexpr unsigned char leads[] = {0, 0, 0xC0, 0xE0, 0xF0};
            for (size_t i = length - 1; i > 0; --i)
            {
                start[i] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
                codePoint >>= 6;
            }
            start[0] = static_cast<unsigned char>(leads[length] | codePoint);
        }
        written = length;
        return true;
    }
    case UTF16BE:
    case UTF16LE:
    {
        bool big = m_type == UTF16BE;
        if (codePoint < 0x10000)
        {
            if (available < 2)
                return false;
            write16(start, codePoint, big);
            written = 2;
            return true;
        }
        if (available < 4)
            return false;
        uint32_t offset = codePoint - 0x10000;
        write16(start, 0xD800 + (offset >> 10), big);
        write16(start + 2, 0xDC00 | (offset & 0x3FF), big);
        written = 4;
        return true;
    }
    case UTF32BE:
    case UTF32LE:
        if (available < 4)
            return false;
        for (int i = 0; i < 4; ++i)
            start[m_type == UTF32BE ? 3 - i : i] = static_cast<unsigned char>(codePoint >> (8 * i));
        written = 4;
        return true;
    default:
        return false;
    }
}

} // namespace lang
