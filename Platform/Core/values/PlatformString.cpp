/*
 * Converts text between UTF-8 and the platform's UTF-16 strings, and keeps a sorted map of such
 * strings. Both directions fill a buffer of the largest size needed and then cut it to what was
 * written.
 */
#include "Platform/Core/values/PlatformString.h"

#include "Platform/Core/values/Utf.h"

#include <cstring>

namespace plat
{
std::optional<String> StringFromUTF8(const char* text, size_t length)
{
    if (text == nullptr)
        return std::nullopt;
    // One unit per byte is enough: sequences of one to three bytes give one unit, and four bytes
    // give two.
    String out(length, u'\0');
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t written = 0;
    for (size_t i = 0; i < length;)
    {
        char32_t code;
        const size_t used = DecodeUTF8(bytes + i, length - i, code);
        if (used == 0)
            return std::nullopt;
        i += used;
        written += EncodeUTF16(code, out.data() + written);
    }
    out.resize(written);
    return out;
}

std::optional<String> StringFromUTF8(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    return StringFromUTF8(text, strlen(text));
}

std::string StringToUTF8(const String& text)
{
    // A lone unit takes at most three bytes and a surrogate pair four, so the buffer cannot run
    // short.
    std::string out(4 * text.size(), '\0');
    out.resize(UTF16ToUTF8(text.data(), text.size(), out.data()));
    return out;
}

void StringDictionary::Set(const String& key, const String& value)
{
    m_Entries[key] = value;
}

const String* StringDictionary::Find(const String& key) const
{
    auto found = m_Entries.find(key);
    return found != m_Entries.end() ? &found->second : nullptr;
}
}
