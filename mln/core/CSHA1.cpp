/*
 * Computes SHA-1 over a message fed in pieces of any size. Update gathers bytes in a 64-byte
 * buffer and runs Transform whenever it fills, Final pads the tail and stores the digest, and
 * GetHash copies that digest out. A message needs a fresh object or Reset, then its Update calls,
 * then Final, then GetHash.
 */
#include "mln/core/CSHA1.h"

#include <cstring>

namespace mln::crypto
{
namespace
{

// n must lie between 1 and 31: with 0 the right shift would be by 32, which is undefined.
uint32_t csha1Rotate(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

} // namespace

CSHA1::CSHA1()
{
    std::memset(m_digest, 0, sizeof m_digest);
    std::memset(m_workspace, 0, sizeof m_workspace);
    Reset();
}

CSHA1::~CSHA1()
{
    Reset();
}

void CSHA1::Reset()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

void CSHA1::Transform(uint32_t* state, const unsigned char* block)
{
    for (int t = 0; t < 16; ++t)
        m_workspace[t] = uint32_t(block[4 * t]) << 24 | uint32_t(block[4 * t + 1]) << 16 |
                         uint32_t(block[4 * t + 2]) << 8 | uint32_t(block[4 * t + 3]);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    // The schedule is kept as a rolling 16-word window in the workspace.
    for (int t = 0; t < 80; ++t)
    {
        uint32_t& word = m_workspace[t & 15];
        // Adding 13, 8 and 2 modulo 16 reaches the words 3, 8 and 14 rounds back, while word still
        // holds the one from 16 back. Round 16 thus mixes slots 13, 8, 2 and 0 into slot 0.
        if (t >= 16)
            word = csha1Rotate(m_workspace[(t + 13) & 15] ^ m_workspace[(t + 8) & 15] ^ m_workspace[(t + 2) & 15] ^ word,
                1);
        uint32_t f, k;
        if (t < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (t < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (t < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t temp = csha1Rotate(a, 5) + f + e + k + word;
        e = d;
        d = c;
        c = csha1Rotate(b, 30);
        b = a;
        a = temp;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

void CSHA1::Update(const unsigned char* data, unsigned long length)
{
    for (unsigned long i = 0; i < length; ++i)
    {
        const uint32_t index = (m_count[0] >> 3) & 63;
        m_buffer[index] = data[i];
        m_count[0] += 8;
        // The low word grows in steps of 8 bits, so a result below 8 means it wrapped and a carry
        // is due.
        if (m_count[0] < 8)
            ++m_count[1];
        if (index == 63)
            Transform(m_state, m_buffer);
    }
}

void CSHA1::Final()
{
    // The bit length is taken before padding, because Update counts the padding bytes too.
    unsigned char length[8];
    for (int i = 0; i < 4; ++i)
    {
        length[i] = static_cast<unsigned char>(m_count[1] >> (24 - 8 * i));
        length[4 + i] = static_cast<unsigned char>(m_count[0] >> (24 - 8 * i));
    }
    const unsigned char marker = 0x80;
    const unsigned char zero = 0;
    Update(&marker, 1);
    // Stops at 56 bytes modulo 64, leaving 8 for the length. A 3-byte message gets the marker and
    // 52 zeros; a 56-byte one is past that point after its marker and runs on into a second block.
    while ((m_count[0] & 504) != 448)
        Update(&zero, 1);
    Update(length, 8);
    for (int i = 0; i < 20; ++i)
        m_digest[i] = static_cast<unsigned char>(m_state[i >> 2] >> (24 - 8 * (i & 3)));
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_state, 0, sizeof m_state);
    m_count[0] = m_count[1] = 0;
    // Running the zeroed block overwrites the message words left in m_workspace.
    Transform(m_state, m_buffer);
}

void CSHA1::GetHash(unsigned char* digest) const
{
    std::memcpy(digest, m_digest, sizeof m_digest);
}

} // namespace mln::crypto
