/*
 * Converts one code point at a time between UTF-8 bytes and its number, without any state. The
 * decoder is strict and answers 0 for a refusal, so a caller that loops must choose its own step
 * forward; the encoder checks nothing.
 */
#include "Platform/Core/values/Utf.h"

namespace plat
{
size_t DecodeUTF8(const unsigned char* bytes, size_t available, char32_t& codePoint)
{
    if (available == 0)
        return 0;
    const unsigned char lead = bytes[0];
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2
                                        : (lead >> 4) == 0xE   ? 3
                                        : (lead >> 3) == 0x1E  ? 4
                                                               : 0;
    if (length == 0 || length > available)
        return 0;
    // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. Then C3
    // A9 gives 3 << 6 | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
    {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[k] & 0x3F);
    }
    // Smallest code point for each length, indexed by length. C0 AF decodes to 0x2F, below 0x80,
    // and is refused as overlong.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    codePoint = code;
    return length;
}

size_t EncodeUTF8(char32_t codePoint, char* out)
{
    if (codePoint < 0x80)
    {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}
}
