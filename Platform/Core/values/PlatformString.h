#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace plat
{
// The platform's string: UTF-16 code units, as the phone's string objects hold text.
using String = std::u16string;

// Null when the bytes are not valid UTF-8 (as the platform refuses such text).
std::optional<String> StringFromUTF8(const char* text, size_t length);
std::optional<String> StringFromUTF8(const char* text);
// Unpaired surrogates become U+FFFD.
std::string StringToUTF8(const String& text);

// A mutable dictionary of strings (the phone's mutable dictionary as request headers use it).
class StringDictionary
{
public:
    explicit StringDictionary(size_t capacity = 0)
        : m_Capacity(capacity) {}

    // Replaces an earlier value of the same key.
    void Set(const String& key, const String& value);
    const String* Find(const String& key) const;
    size_t Count() const { return m_Entries.size(); }
    size_t Capacity() const { return m_Capacity; }
    const std::map<String, String>& Entries() const { return m_Entries; }

private:
    size_t m_Capacity;
    std::map<String, String> m_Entries;
};
}
