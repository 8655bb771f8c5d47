/*
 * Converts between UTF-8 bytes and UTF-16 strings, and keeps a table from string to string.
 * Decoding is strict: one malformed sequence makes the whole result empty. Encoding has no failure
 * result, because an unpaired surrogate becomes U+FFFD. Decoded text therefore survives the way
 * back unchanged, while a string with lone surrogates does not.
 */
#include "Platform/Core/PlatformString.h"

#include <cstring>

namespace plat
{
std::optional<String> StringFromUTF8(const char* text, size_t length)
{
    if (text == nullptr)
        return std::nullopt;
    String out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length)
    {
        unsigned char lead = p[i];
        char32_t code;
        size_t extra;
        if (lead < 0x80)
        {
            code = lead;
            extra = 0;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            // Leads C0 and C1 are left out because they could only start overlong forms, so the
            // range check below needs no two-byte case.
            code = lead & 0x1F;
            extra = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            code = lead & 0x0F;
            extra = 2;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            code = lead & 0x07;
            extra = 3;
        }
        else
            return std::nullopt;
        // The last byte of the sequence must lie inside the input: E2 82 with length 2 gives 0 + 2
        // >= 2 and is refused.
        if (i + extra >= length)
            return std::nullopt;
        for (size_t k = 1; k <= extra; ++k)
        {
            unsigned char next = p[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        if (code >= 0x10000)
        {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
            // D83D and lower ten bits DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
        i += extra + 1;
    }
    return out;
}

std::optional<String> StringFromUTF8(const char* text)
{
    // Checked here because strlen cannot take null.
    if (text == nullptr)
        return std::nullopt;
    return StringFromUTF8(text, strlen(text));
}

std::string StringToUTF8(const String& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t code = text[i];
        // The size test comes before the reads of text[i + 1], so a high surrogate at the end
        // counts as unpaired.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low half, which would otherwise be read again as a lone surrogate and add
            // U+FFFD.
            ++i;
        }
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

void StringDictionary::Set(const String& key, const String& value)
{
    // A key that is already present gets the new value.
    m_Entries[key] = value;
}

const String* StringDictionary::Find(const String& key) const
{
    auto found = m_Entries.find(key);
    // Points at the stored value, not a copy, so the caller must not use it after the dictionary
    // is gone.
    return found != m_Entries.end() ? &found->second : nullptr;
}
}
