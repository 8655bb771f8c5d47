#include "Tessel/util/SHA1.h"

#include "Tessel/util/BaseN.h"

#include <cstdint>
#include <cstring>

namespace util
{
namespace
{

uint32_t rotl(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void compressSha1Block(uint32_t state[5], const unsigned char* block)
{
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 | uint32_t(block[4 * t + 2]) << 8 |
               uint32_t(block[4 * t + 3]);
    for (int t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    const auto step = [&](uint32_t f, uint32_t k, uint32_t word) {
        const uint32_t temp = rotl(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    };
#define SHA1_CH_STEP(t) step((b & c) | (~b & d), 0x5A827999u, w[t])
    SHA1_CH_STEP(0);
    SHA1_CH_STEP(1);
    SHA1_CH_STEP(2);
    SHA1_CH_STEP(3);
    SHA1_CH_STEP(4);
    SHA1_CH_STEP(5);
    SHA1_CH_STEP(6);
    SHA1_CH_STEP(7);
    SHA1_CH_STEP(8);
    SHA1_CH_STEP(9);
    SHA1_CH_STEP(10);
    SHA1_CH_STEP(11);
    SHA1_CH_STEP(12);
    SHA1_CH_STEP(13);
    SHA1_CH_STEP(14);
    SHA1_CH_STEP(15);
    SHA1_CH_STEP(16);
    SHA1_CH_STEP(17);
    SHA1_CH_STEP(18);
    SHA1_CH_STEP(19);
#undef SHA1_CH_STEP
    for (int t = 20; t < 40; ++t)
        step(b ^ c ^ d, 0x6ED9EBA1u, w[t]);
    for (int t = 40; t < 60; ++t)
        step((b & c) | (b & d) | (c & d), 0x8F1BBCDCu, w[t]);
    for (int t = 60; t < 80; ++t)
        step(b ^ c ^ d, 0xCA62C1D6u, w[t]);
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

std::array<unsigned char, 20> SHA1::rawhash(const void* data, unsigned long length)
{
    uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned long offset = 0;
    for (; length - offset >= 64; offset += 64)
        compressSha1Block(state, bytes + offset);
    unsigned char block[64] = {};
    const unsigned long rest = length - offset;
    if (rest)
        std::memcpy(block, bytes + offset, rest);
    block[rest] = 0x80;
    if (rest >= 56)
    {
        compressSha1Block(state, block);
        std::memset(block, 0, sizeof block);
    }
    const uint64_t bitLength = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i)
        block[63 - i] = static_cast<unsigned char>(bitLength >> (8 * i));
    compressSha1Block(state, block);
    std::array<unsigned char, 20> digest;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[size_t(4 * i + j)] = static_cast<unsigned char>(state[i] >> (24 - 8 * j));
    return digest;
}

std::string SHA1::hash(const std::string& message)
{
    const auto digest = rawhash(message.data(), message.size());
    return Base16::encode(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string SHA1::hash(const std::vector<char>& message)
{
    const auto digest = rawhash(message.data(), message.size());
    return Base16::encode(reinterpret_cast<const char*>(digest.data()), digest.size());
}

} // namespace util
