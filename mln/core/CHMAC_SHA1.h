#pragma once

#include "mln/core/CSHA1.h"

namespace mln::crypto
{

// HMAC-SHA1 with a 64-byte block; longer keys are hashed first.
class CHMAC_SHA1
{
public:
    static constexpr int BLOCK_SIZE = 64;
    static constexpr int DIGEST_SIZE = 20;

    void HMAC_SHA1(const unsigned char* message, int messageLength, const unsigned char* key, int keyLength,
        unsigned char* digest);

private:
    CSHA1 m_sha;
    unsigned char m_key[BLOCK_SIZE];
    unsigned char m_innerPad[BLOCK_SIZE];
    unsigned char m_outerPad[BLOCK_SIZE];
};

} // namespace mln::crypto
