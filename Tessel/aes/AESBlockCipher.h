#pragma once

#include <cstdint>

// Rijndael with block and key lengths of 128, 192 or 256 bits; the 128-bit block is FIPS-197 AES.
// Lookup tables are shared by all objects and built by the first construction.
class AES
{
public:
    enum BlockMode : int
    {
        ECB = 0,
        CBC = 1
    };

    AES();

    // Lengths in bits; anything but 128, 192 or 256 leaves the object unparameterised.
    void SetParameters(int keyLength, int blockLength = 128);
    void KeyExpansion(const unsigned char* key);
    void StartEncryption(const unsigned char* key);
    void StartDecryption(const unsigned char* key);
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;
    // CBC chains from an all-zero vector at the start of every call.
    void Encrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const;
    void Decrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const;

    int blockWords() const { return m_Nb; }
    int keyWords() const { return m_Nk; }
    int rounds() const { return m_Nr; }

    // How many times the shared tables were built (once per process).
    static int tableBuildCount();

private:
    static constexpr int MAX_ROUND_KEY_WORDS = 120;

    int m_Nb = 0;
    int m_Nk = 0;
    int m_Nr = 0;
    uint32_t m_roundKeys[MAX_ROUND_KEY_WORDS] = {};
};
