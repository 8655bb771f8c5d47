#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// n bits in (n + 31) / 32 words; bit i lives in word i / 32 at position i % 32.

inline size_t BitArrayWordCount(size_t bitCount) { return (bitCount + 31) / 32; }

inline void ClearBitArray(uint32_t* words, size_t bitCount)
{
    memset(words, 0, BitArrayWordCount(bitCount) * sizeof(uint32_t));
}

inline void CopyBitArray(const uint32_t* source, size_t bitCount, uint32_t* destination)
{
    memcpy(destination, source, BitArrayWordCount(bitCount) * sizeof(uint32_t));
}

// destination &= ~mask, word by word.
inline void ClearBitsOf(const uint32_t* mask, size_t bitCount, uint32_t* destination)
{
    for (size_t i = 0, n = BitArrayWordCount(bitCount); i < n; ++i)
        destination[i] &= ~mask[i];
}

inline bool IsBitSet(const uint32_t* words, size_t bit) { return (words[bit / 32] >> (bit % 32)) & 1u; }
inline void SetBit(uint32_t* words, size_t bit) { words[bit / 32] |= 1u << (bit % 32); }
inline void ClearBit(uint32_t* words, size_t bit) { words[bit / 32] &= ~(1u << (bit % 32)); }
