/*
 * Turns a byte range and two 64-bit seeds into a 128-bit hash. Ranges under 192 bytes run through
 * four words of state, mixed 32 bytes at a time; longer ones run through twelve words, fed 96
 * bytes at a time and closed with a padded tail and three final rounds. The 64-bit and 32-bit
 * forms put their seed in both halves and return all or part of the first result. Rotation counts
 * and step order determine the output, so changing either changes the hashes.
 */
#include "Runtime/Utilities/SpookyHash.h"

#include <cstring>

namespace
{
constexpr size_t kSpookyNumVars = 12;
constexpr size_t kSpookyBlockSize = kSpookyNumVars * 8;
constexpr size_t kSpookyBufSize = 2 * kSpookyBlockSize;
constexpr uint64_t kSpookyConst = 0xdeadbeefdeadbeefULL;

uint64_t SpookyRot64(uint64_t x, int k)
{
    // k must lie between 1 and 63, since k = 0 would shift by 64, which is undefined. The counts
    // used here run from 5 to 63.
    return (x << k) | (x >> (64 - k));
}

uint64_t SpookyFetch64(const unsigned char* p)
{
    uint64_t value;
    // Copying instead of casting the pointer lets p have any alignment.
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t SpookyFetch32(const unsigned char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

void SpookyShortMix(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h2 = SpookyRot64(h2, 50);
    h2 += h3;
    h0 ^= h2;
    h3 = SpookyRot64(h3, 52);
    h3 += h0;
    h1 ^= h3;
    h0 = SpookyRot64(h0, 30);
    h0 += h1;
    h2 ^= h0;
    h1 = SpookyRot64(h1, 41);
    h1 += h2;
    h3 ^= h1;
    h2 = SpookyRot64(h2, 54);
    h2 += h3;
    h0 ^= h2;
    h3 = SpookyRot64(h3, 48);
    h3 += h0;
    h1 ^= h3;
    h0 = SpookyRot64(h0, 38);
    h0 += h1;
    h2 ^= h0;
    h1 = SpookyRot64(h1, 37);
    h1 += h2;
    h3 ^= h1;
    h2 = SpookyRot64(h2, 62);
    h2 += h3;
    h0 ^= h2;
    h3 = SpookyRot64(h3, 34);
    h3 += h0;
    h1 ^= h3;
    h0 = SpookyRot64(h0, 5);
    h0 += h1;
    h2 ^= h0;
    h1 = SpookyRot64(h1, 36);
    h1 += h2;
    h3 ^= h1;
}

void SpookyShortEnd(uint64_t& h0, uint64_t& h1, uint64_t& h2, uint64_t& h3)
{
    h3 ^= h2;
    h2 = SpookyRot64(h2, 15);
    h3 += h2;
    h0 ^= h3;
    h3 = SpookyRot64(h3, 52);
    h0 += h3;
    h1 ^= h0;
    h0 = SpookyRot64(h0, 26);
    h1 += h0;
    h2 ^= h1;
    h1 = SpookyRot64(h1, 51);
    h2 += h1;
    h3 ^= h2;
    h2 = SpookyRot64(h2, 28);
    h3 += h2;
    h0 ^= h3;
    h3 = SpookyRot64(h3, 9);
    h0 += h3;
    h1 ^= h0;
    h0 = SpookyRot64(h0, 47);
    h1 += h0;
    h2 ^= h1;
    h1 = SpookyRot64(h1, 54);
    h2 += h1;
    h3 ^= h2;
    h2 = SpookyRot64(h2, 32);
    h3 += h2;
    h0 ^= h3;
    h3 = SpookyRot64(h3, 25);
    h0 += h3;
    h1 ^= h0;
    h0 = SpookyRot64(h0, 63);
    h1 += h0;
}

// Inputs under 192 bytes: four words of state.
void SpookyShort(const unsigned char* p, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    // The input splits into 32-byte blocks, at most one 16-byte half block and a tail of 0 to 15
    // bytes: 60 is 32 + 16 + 12.
    size_t remainder = length % 32;
    uint64_t a = *hash1;
    uint64_t b = *hash2;
    uint64_t c = kSpookyConst;
    uint64_t d = kSpookyConst;
    if (length > 15)
    {
        const unsigned char* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += SpookyFetch64(p);
            d += SpookyFetch64(p + 8);
            SpookyShortMix(a, b, c, d);
            a += SpookyFetch64(p + 16);
            b += SpookyFetch64(p + 24);
        }
        if (remainder >= 16)
        {
            c += SpookyFetch64(p);
            d += SpookyFetch64(p + 8);
            SpookyShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }
    // The length lands in the top byte of d, above the highest tail byte, which case 15 adds at
    // bits 48 to 55. One zero byte and two zero bytes therefore give different states. Lengths
    // here are below 192, so the byte holds them whole.
    d += static_cast<uint64_t>(length) << 56;
    // Cases fall through from the highest byte down: 15 adds bytes 14, 13 and 12 to d, then case
    // 12 adds bytes 8 to 11 to d and bytes 0 to 7 to c. Cases 12, 8 and 4 break because their wide
    // reads already cover everything below, and no case reads past the input.
    switch (remainder)
    {
    case 15: d += static_cast<uint64_t>(p[14]) << 48; [[fallthrough]];
    case 14: d += static_cast<uint64_t>(p[13]) << 40; [[fallthrough]];
    case 13: d += static_cast<uint64_t>(p[12]) << 32; [[fallthrough]];
    case 12:
        d += SpookyFetch32(p + 8);
        c += SpookyFetch64(p);
        break;
    case 11: d += static_cast<uint64_t>(p[10]) << 16; [[fallthrough]];
    case 10: d += static_cast<uint64_t>(p[9]) << 8; [[fallthrough]];
    case 9: d += static_cast<uint64_t>(p[8]); [[fallthrough]];
    case 8: c += SpookyFetch64(p); break;
    case 7: c += static_cast<uint64_t>(p[6]) << 48; [[fallthrough]];
    case 6: c += static_cast<uint64_t>(p[5]) << 40; [[fallthrough]];
    case 5: c += static_cast<uint64_t>(p[4]) << 32; [[fallthrough]];
    case 4: c += SpookyFetch32(p); break;
    case 3: c += static_cast<uint64_t>(p[2]) << 16; [[fallthrough]];
    case 2: c += static_cast<uint64_t>(p[1]) << 8; [[fallthrough]];
    case 1: c += static_cast<uint64_t>(p[0]); break;
    // Reached when no tail is left, as for lengths 0, 16 or 48.
    case 0:
        c += kSpookyConst;
        d += kSpookyConst;
        break;
    }
    SpookyShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyMix(const uint64_t* data, uint64_t* s)
{
    for (size_t i = 0; i < kSpookyNumVars; ++i)
    {
        static constexpr int kRotations[kSpookyNumVars] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
        s[i] += data[i];
        // The indices wrap around the twelve words, and each step uses what the one before left.
        // For i = 0, word 2 is xored with word 10, word 11 with the updated word 0, then word 0
        // rotates and word 11 gains word 1.
        s[(i + 2) % 12] ^= s[(i + 10) % 12];
        s[(i + 11) % 12] ^= s[i];
        s[i] = SpookyRot64(s[i], kRotations[i]);
        s[(i + 11) % 12] += s[(i + 1) % 12];
    }
}

void SpookyEndPartial(uint64_t* h)
{
    static constexpr int kRotations[kSpookyNumVars] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (size_t i = 0; i < kSpookyNumVars; ++i)
    {
        // The sum goes into its neighbour before the rotation: for i = 0, word 11 gains word 1,
        // word 2 is xored with that sum, and only then does word 1 rotate.
        h[(i + 11) % 12] += h[(i + 1) % 12];
        h[(i + 2) % 12] ^= h[(i + 11) % 12];
        h[(i + 1) % 12] = SpookyRot64(h[(i + 1) % 12], kRotations[i]);
    }
}
}

void SpookyHash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    if (length < kSpookyBufSize)
    {
        SpookyShort(p, length, hash1, hash2);
        return;
    }
    uint64_t h[kSpookyNumVars];
    // The two seeds and the constant repeat every three words, so each seed reaches four of the
    // twelve.
    h[0] = h[3] = h[6] = h[9] = *hash1;
    h[1] = h[4] = h[7] = h[10] = *hash2;
    h[2] = h[5] = h[8] = h[11] = kSpookyConst;

    uint64_t block[kSpookyNumVars];
    // Length 200 gives 192 here and a tail of 8. Length 192 leaves an empty tail, and an all-zero
    // block is then still added below.
    const size_t whole = (length / kSpookyBlockSize) * kSpookyBlockSize;
    for (size_t offset = 0; offset < whole; offset += kSpookyBlockSize)
    {
        // The copy gives SpookyMix aligned words wherever the caller's data starts.
        std::memcpy(block, p + offset, kSpookyBlockSize);
        SpookyMix(block, h);
    }
    // The tail padded with zeros, its length in the last byte.
    const size_t remainder = length - whole;
    unsigned char last[kSpookyBlockSize] = {};
    std::memcpy(last, p + whole, remainder);
    // The remainder is at most 95, so it fits in a byte and never overwrites tail data, which ends
    // at index 94.
    last[kSpookyBlockSize - 1] = static_cast<unsigned char>(remainder);
    std::memcpy(block, last, kSpookyBlockSize);
    for (size_t i = 0; i < kSpookyNumVars; ++i)
        h[i] += block[i];
    SpookyEndPartial(h);
    SpookyEndPartial(h);
    SpookyEndPartial(h);
    *hash1 = h[0];
    *hash2 = h[1];
}

uint64_t SpookyHash64(const void* data, size_t length, uint64_t seed)
{
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    SpookyHash128(data, length, &hash1, &hash2);
    return hash1;
}

uint32_t SpookyHash32(const void* data, size_t length, uint32_t seed)
{
    // The seed widens to 64 bits, so the result equals the low 32 bits of SpookyHash64 for the
    // same seed.
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    SpookyHash128(data, length, &hash1, &hash2);
    return static_cast<uint32_t>(hash1);
}
