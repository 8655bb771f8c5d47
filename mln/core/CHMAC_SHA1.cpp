#include "mln/core/CHMAC_SHA1.h"

#include <cstring>

namespace mln::crypto
{

// The pads and the message are fed to the hash one after the other, so messages of any
// length fit without a fixed work buffer.
void CHMAC_SHA1::HMAC_SHA1(const unsigned char* message, int messageLength, const unsigned char* key,
    int keyLength, unsigned char* digest)
{
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_innerPad, 0x36, sizeof m_innerPad);
    std::memset(m_outerPad, 0x5C, sizeof m_outerPad);
    if (keyLength > BLOCK_SIZE)
    {
        m_sha.Reset();
        m_sha.Update(key, static_cast<unsigned long>(keyLength));
        m_sha.Final();
        m_sha.GetHash(m_key);
    }
    else if (keyLength > 0)
    {
        std::memcpy(m_key, key, size_t(keyLength));
    }
    for (int i = 0; i < BLOCK_SIZE; ++i)
    {
        m_innerPad[i] ^= m_key[i];
        m_outerPad[i] ^= m_key[i];
    }
    unsigned char inner[DIGEST_SIZE];
    m_sha.Reset();
    m_sha.Update(m_innerPad, BLOCK_SIZE);
    if (messageLength > 0)
        m_sha.Update(message, static_cast<unsigned long>(messageLength));
    m_sha.Final();
    m_sha.GetHash(inner);
    m_sha.Reset();
    m_sha.Update(m_outerPad, BLOCK_SIZE);
    m_sha.Update(inner, DIGEST_SIZE);
    m_sha.Final();
    m_sha.GetHash(digest);
    std::memset(m_key, 0, sizeof m_key);
    std::memset(m_innerPad, 0, sizeof m_innerPad);
    std::memset(m_outerPad, 0, sizeof m_outerPad);
}

} // namespace mln::crypto
