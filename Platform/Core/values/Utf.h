#pragma once

#include <cstddef>

// UTF-8 and UTF-16, as every layer converts them: one decoder, one encoder, and the lenient
// conversions built on them (the strict one is StringFromUTF8).
namespace plat
{
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point of the UTF-8 sequence that starts bytes[0, available) and its length in bytes;
// 0 when the bytes do not start a well-formed sequence (a stray or cut sequence, an overlong
// form, a surrogate, a value past U+10FFFF).
size_t DecodeUTF8(const unsigned char* bytes, size_t available, char32_t& codePoint);
// Writes the 1 to 4 bytes of a code point below U+200000 as it is (surrogates included) and
// answers how many.
size_t EncodeUTF8(char32_t codePoint, char* out);

// Writes the one or two units of a code point up to U+10FFFF and answers how many.
template<class Unit>
size_t EncodeUTF16(char32_t codePoint, Unit* out)
{
    if (codePoint < 0x10000)
    {
        out[0] = static_cast<Unit>(codePoint);
        return 1;
    }
    codePoint -= 0x10000;
    out[0] = static_cast<Unit>(0xD800 + (codePoint >> 10));
    out[1] = static_cast<Unit>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}

// Every byte that does not start a well-formed sequence becomes one U+FFFD. out needs room for
// length units; answers the units written.
template<class Unit>
size_t UTF8ToUTF16(const char* text, size_t length, Unit* out)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t written = 0;
    for (size_t i = 0; i < length;)
    {
        char32_t code;
        size_t used = DecodeUTF8(bytes + i, length - i, code);
        if (used == 0)
        {
            code = kReplacementCharacter;
            used = 1;
        }
        i += used;
        written += EncodeUTF16(code, out + written);
    }
    return written;
}

// Unpaired surrogates become U+FFFD. out needs room for 4 bytes a unit; answers the bytes
// written.
template<class Unit>
size_t UTF16ToUTF8(const Unit* units, size_t count, char* out)
{
    size_t written = 0;
    for (size_t i = 0; i < count; ++i)
    {
        char32_t code = units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = kReplacementCharacter;
        written += EncodeUTF8(code, out + written);
    }
    return written;
}
}
