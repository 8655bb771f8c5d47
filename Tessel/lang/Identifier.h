#pragma once

#include <cstdint>
#include <string>

namespace lang
{

// MurmurHash3, x86 32-bit variant; four-byte blocks are read as little-endian words.
uint32_t murmur3_32(const char* start, const char* end, uint32_t seed);

// An interned name: a small handle into the process-wide string table and its text.
class Identifier
{
public:
    static const char* s_invalidString; // "<na>", the text of handle 0

    Identifier() = default;
    Identifier(const char* text);
    explicit Identifier(const std::string& text);

    uint16_t handle() const { return m_handle; }
    const char* c_str() const { return m_text; }

    // Handle of `text`, interning it; an empty text is handle 0.
    static uint16_t solveHandle(const std::string& text);
    static const std::string& getString(uint32_t handle);

    friend bool operator==(const Identifier& a, const Identifier& b) { return a.m_handle == b.m_handle; }

private:
    uint16_t m_handle = 0;
    uint16_t m_reserved = 0;
    const char* m_text = s_invalidString;
};

} // namespace lang
