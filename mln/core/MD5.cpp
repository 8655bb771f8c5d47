/*
 * Computes MD5 over data that arrives in pieces of any size. update collects bytes in a 64-byte
 * buffer and calls transform whenever it is full, which mixes the block into the four state words.
 * finalize sends the padding and the length through the same update path, and hexdigest then
 * formats the stored result.
 */
#include "mln/core/MD5.h"

#include <cstdio>
#include <cstring>

namespace
{

uint32_t md5Rotate(uint32_t x, int n)
{
    // Valid for n from 1 to 31, as n = 0 would shift by 32, which is undefined. The shift table
    // holds 4 to 23.
    return (x << n) | (x >> (32 - n));
}

} // namespace

MD5::MD5()
    : m_state {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u}
{
}

void MD5::update(const unsigned char* data, unsigned int length)
{
    if (m_finalized)
        return;
    for (unsigned int i = 0; i < length; ++i)
    {
        const uint32_t index = m_count[0] % 64;
        m_buffer[index] = data[i];
        // The two words form one 64-bit byte count, low word first, so a wrap to 0 carries into
        // the high word.
        if (++m_count[0] == 0)
            ++m_count[1];
        if (index == 63)
            transform();
    }
}

void MD5::transform()
{
    static const int s_shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
        5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20, 5, 9, 14, 20,
        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    static const uint32_t s_sines[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    uint32_t x[16];
    // MD5 reads its words with the low byte first: the bytes 01 02 03 04 give 0x04030201. Building
    // them by shifts makes this independent of the machine's byte order.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(m_buffer[4 * i]) | uint32_t(m_buffer[4 * i + 1]) << 8 | uint32_t(m_buffer[4 * i + 2]) << 16 |
               uint32_t(m_buffer[4 * i + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // All sums wrap modulo 2^32, as the algorithm requires, which is why the words are
        // unsigned.
        const uint32_t next = b + md5Rotate(a + f + s_sines[i] + x[g], s_shifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::finalize()
{
    if (m_finalized)
        return;
    uint8_t length[8];
    // Taken before the padding, because update counts those bytes too. Multiplying by 8 moves the
    // top three bits of the low word into the high one: 0x20000000 bytes give low 0 and high 1.
    const uint32_t bitsLow = m_count[0] << 3;
    const uint32_t bitsHigh = (m_count[1] << 3) | (m_count[0] >> 29);
    for (int i = 0; i < 4; ++i)
    {
        length[i] = static_cast<uint8_t>(bitsLow >> (8 * i));
        length[4 + i] = static_cast<uint8_t>(bitsHigh >> (8 * i));
    }
    static const unsigned char s_pad[64] = {0x80};
    const uint32_t used = m_count[0] % 64;
    // Fills up to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes used it adds 53, and
    // with 60 used it adds 60 and spills into another block. It always adds at least 1 byte and at
    // most 64, the size of s_pad.
    update(s_pad, used < 56 ? 56 - used : 120 - used);
    update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m_digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
    std::memset(m_buffer, 0, sizeof m_buffer);
    // Set last, since update ignores its input once this is true and the padding would be lost.
    m_finalized = true;
}

std::string MD5::hexdigest() const
{
    if (!m_finalized)
        return "";
    char text[33];
    // Each call writes two digits and a terminator that the next call overwrites. The last
    // terminator lands in text[32].
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", m_digest[i]);
    return std::string(text, 32);
}
