#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// A set of keyword indices 0 to 255 as eight 32-bit words; keyword i is bit i % 32 of word i / 32.
// Copied, compared and hashed as its raw 32 bytes.
struct ShaderKeywordSet
{
    static constexpr int kMaxKeywords = 256;
    static constexpr int kWordCount = kMaxKeywords / 32;

    uint32_t words[kWordCount] = {};

    void Enable(int index) { words[index >> 5] |= 1u << (index & 31); }
    void Disable(int index) { words[index >> 5] &= ~(1u << (index & 31)); }
    bool IsEnabled(int index) const { return (words[index >> 5] & (1u << (index & 31))) != 0; }
    void Reset() { std::memset(words, 0, sizeof(words)); }
    bool IsEmpty() const
    {
        for (uint32_t word : words)
            if (word != 0)
                return false;
        return true;
    }
    int Count() const
    {
        int count = 0;
        for (uint32_t word : words)
            count += std::popcount(word);
        return count;
    }
    bool operator==(const ShaderKeywordSet& other) const { return std::memcmp(words, other.words, sizeof(words)) == 0; }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }
};
static_assert(sizeof(ShaderKeywordSet) == 32);
