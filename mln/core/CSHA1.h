#pragma once

#include <cstdint>

namespace mln::crypto
{

// Incremental SHA-1.
class CSHA1
{
public:
    CSHA1();
    ~CSHA1();

    void Reset();
    void Update(const unsigned char* data, unsigned long length);
    // Stores the digest, then wipes the message state; a new message needs Reset first.
    void Final();
    void GetHash(unsigned char* digest) const;
    void Transform(uint32_t* state, const unsigned char* block);

private:
    uint32_t m_state[5];
    uint32_t m_count[2];
    unsigned char m_buffer[64];
    unsigned char m_digest[20];
    uint32_t m_workspace[16];
};

} // namespace mln::crypto
