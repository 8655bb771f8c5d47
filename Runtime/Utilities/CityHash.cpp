/*
 * Hashes a byte range with 64-bit multiplications, rotations and shifts, choosing the path by
 * length: up to 16 bytes, 17 to 32, 33 to 64, or 64-byte rounds for longer input. Words are read
 * from both ends and may overlap, so no path needs padding. Sums and products wrap modulo 2^64,
 * and the constants, offsets and rotation counts are part of the result: changing one changes the
 * hashes.
 */
#include "Runtime/Utilities/CityHash.h"

#include <cstring>
#include <utility>

namespace
{
constexpr uint64_t kCity0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64_t kCity1 = 0xb492b66fbe98f273ULL;
constexpr uint64_t kCity2 = 0x9ae16a3b2f90404fULL;
constexpr uint64_t kCity3 = 0xc949d7c7509e6557ULL;

// memcpy reads the word from an address of any alignment. The bytes are taken in the machine's own
// order, so the result is the little-endian value only on a little-endian machine.
uint64_t CityFetch64(const unsigned char* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint32_t CityFetch32(const unsigned char* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

uint64_t CityRotate(uint64_t value, int shift)
{
    // Shifting a 64-bit value by 64 is undefined, so a shift of 0 returns early.
    return shift == 0 ? value : ((value >> shift) | (value << (64 - shift)));
}

// Only for shifts in 1..63.
uint64_t CityRotateByAtLeast1(uint64_t value, int shift)
{
    return (value >> shift) | (value << (64 - shift));
}

uint64_t CityShiftMix(uint64_t value)
{
    return value ^ (value >> 47);
}

uint64_t CityHashLen16(uint64_t low, uint64_t high)
{
    constexpr uint64_t kMul = 0x9ddfea08eb382d69ULL;
    uint64_t a = (low ^ high) * kMul;
    a ^= a >> 47;
    uint64_t b = (high ^ a) * kMul;
    b ^= b >> 47;
    return b * kMul;
}

uint64_t CityHashLen0to16(const unsigned char* s, size_t len)
{
    if (len > 8)
    {
        // Two words cover 9 to 16 bytes: at length 10 they are bytes 0-7 and 2-9. The length
        // doubles as the rotation count and stays within 1..63 here.
        const uint64_t a = CityFetch64(s);
        const uint64_t b = CityFetch64(s + len - 8);
        return CityHashLen16(a, CityRotateByAtLeast1(b + len, static_cast<int>(len))) ^ b;
    }
    if (len >= 4)
    {
        // The 32-bit word is widened first, so the shift by 3 loses no bits.
        const uint64_t a = CityFetch32(s);
        return CityHashLen16(len + (a << 3), CityFetch32(s + len - 4));
    }
    if (len > 0)
    {
        // First, middle and last byte: at length 1 all three are s[0], at length 2 they are s[0],
        // s[1] and s[1].
        const uint32_t a = s[0];
        const uint32_t b = s[len >> 1];
        const uint32_t c = s[len - 1];
        const uint32_t y = a + (b << 8);
        const uint32_t z = static_cast<uint32_t>(len) + (c << 2);
        return CityShiftMix(y * kCity2 ^ z * kCity3) * kCity2;
    }
    return kCity2;
}

uint64_t CityHashLen17to32(const unsigned char* s, size_t len)
{
    // The first and the last 16 bytes: at length 17 they share 15 bytes, at 32 they just meet.
    const uint64_t a = CityFetch64(s) * kCity1;
    const uint64_t b = CityFetch64(s + 8);
    const uint64_t c = CityFetch64(s + len - 8) * kCity2;
    const uint64_t d = CityFetch64(s + len - 16) * kCity0;
    return CityHashLen16(CityRotate(a - b, 43) + CityRotate(c, 30) + d, a + CityRotate(b ^ kCity3, 20) - c + len);
}

std::pair<uint64_t, uint64_t> CityWeakHashLen32WithSeeds(uint64_t w, uint64_t x, uint64_t y, uint64_t z, uint64_t a, uint64_t b)
{
    a += w;
    b = CityRotate(b + a + z, 21);
    const uint64_t c = a;
    a += x;
    a += y;
    b += CityRotate(a, 44);
    return {a + z, b + c};
}

std::pair<uint64_t, uint64_t> CityWeakHashLen32WithSeeds(const unsigned char* s, uint64_t a, uint64_t b)
{
    return CityWeakHashLen32WithSeeds(CityFetch64(s), CityFetch64(s + 8), CityFetch64(s + 16), CityFetch64(s + 24), a, b);
}

uint64_t CityHashLen33to64(const unsigned char* s, size_t len)
{
    // vf and vs take the first 32 bytes and the word 16 from the end; wf and ws take the last 32
    // bytes and the word at 16.
    uint64_t z = CityFetch64(s + 24);
    uint64_t a = CityFetch64(s) + (len + CityFetch64(s + len - 16)) * kCity0;
    uint64_t b = CityRotate(a + z, 52);
    uint64_t c = CityRotate(a, 37);
    a += CityFetch64(s + 8);
    c += CityRotate(a, 7);
    a += CityFetch64(s + 16);
    const uint64_t vf = a + z;
    const uint64_t vs = b + CityRotate(a, 31) + c;
    a = CityFetch64(s + 16) + CityFetch64(s + len - 32);
    z = CityFetch64(s + len - 8);
    b = CityRotate(a + z, 52);
    c = CityRotate(a, 37);
    a += CityFetch64(s + len - 24);
    c += CityRotate(a, 7);
    a += CityFetch64(s + len - 16);
    const uint64_t wf = a + z;
    const uint64_t ws = b + CityRotate(a, 31) + c;
    const uint64_t r = CityShiftMix((vf + ws) * kCity2 + (wf + vs) * kCity0);
    return CityShiftMix(r * kCity0 + vs) * kCity2;
}
}

uint64_t CityHash64(const void* data, size_t len)
{
    const unsigned char* s = static_cast<const unsigned char*>(data);
    if (len <= 32)
        return len <= 16 ? CityHashLen0to16(s, len) : CityHashLen17to32(s, len);
    if (len <= 64)
        return CityHashLen33to64(s, len);

    // The end first; then 64-byte chunks with 56 bytes of state.
    uint64_t x = CityFetch64(s);
    uint64_t y = CityFetch64(s + len - 16) ^ kCity1;
    uint64_t z = CityFetch64(s + len - 56) ^ kCity0;
    // v and w take in the last 64 bytes before the loop, so a partial chunk at the end needs no
    // step of its own.
    std::pair<uint64_t, uint64_t> v = CityWeakHashLen32WithSeeds(s + len - 64, len, y);
    std::pair<uint64_t, uint64_t> w = CityWeakHashLen32WithSeeds(s + len - 32, len * kCity1, kCity0);
    z += CityShiftMix(v.second) * kCity1;
    x = CityRotate(z + x, 39) * kCity1;
    y = CityRotate(y, 33) * kCity1;

    // Rounds down to a multiple of 64 below the length: 65 and 128 both give 64, one round, and
    // 200 gives 192, three rounds. The length is above 64 here, so the result is at least 64 and
    // the loop counts down to exactly 0.
    len = (len - 1) & ~static_cast<size_t>(63);
    do
    {
        x = CityRotate(x + y + v.first + CityFetch64(s + 16), 37) * kCity1;
        y = CityRotate(y + v.second + CityFetch64(s + 48), 42) * kCity1;
        x ^= w.second;
        y ^= v.first;
        z = CityRotate(z ^ w.first, 33);
        // v has to be computed before w is replaced, because it uses the previous w.first.
        v = CityWeakHashLen32WithSeeds(s, v.second * kCity1, x + w.first);
        w = CityWeakHashLen32WithSeeds(s + 32, z + w.second, y);
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return CityHashLen16(CityHashLen16(v.first, w.first) + CityShiftMix(y) * kCity1 + z, CityHashLen16(v.second, w.second) + x);
}
