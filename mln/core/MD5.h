#pragma once

#include <cstdint>
#include <string>

// Incremental MD5 with a lower-case hexadecimal digest.
class MD5
{
public:
    MD5();

    void update(const unsigned char* data, unsigned int length);
    void transform();
    // Pads, appends the bit length and stores the digest; further updates are ignored.
    void finalize();
    // Empty until finalized.
    std::string hexdigest() const;

private:
    uint8_t m_digest[16] = {};
    uint32_t m_state[4];
    uint32_t m_count[2] = {0, 0};
    uint8_t m_buffer[64] = {};
    bool m_finalized = false;
};
