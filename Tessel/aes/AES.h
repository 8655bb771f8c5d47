#pragma once

#include <memory>
#include <vector>

namespace aes
{

// Byte-vector cipher: AES with a 128-bit block in CBC from a zero vector, with padding. The
// ciphertext is the padded blocks only: no vector, header, length or tag.
class AES
{
public:
    enum KeyLengthBits : int
    {
        KEY_LENGTH_BITS_AUTO = 0,
        KEY_LENGTH_BITS_128 = 1,
        KEY_LENGTH_BITS_192 = 2,
        KEY_LENGTH_BITS_256 = 3,
    };
    enum PadMode : int
    {
        PAD_MODE_PKCS7 = 0,
        PAD_MODE_ISO10126 = 1,
        PAD_MODE_NOPAD = 2,
    };
    static constexpr size_t BLOCK_SIZE = 16;

    // Throws lang::Exception when the key does not fit `keyLength` or the pad mode is unknown.
    AES(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode);
    // Wipes the key copy.
    ~AES();
    AES(const AES&) = delete;
    AES& operator=(const AES&) = delete;

    // An empty input leaves `output` as it was. Throws in PAD_MODE_NOPAD on a partial block.
    void encrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output);
    // False on a partial block (output untouched) or a bad final pad byte (output holds every
    // decrypted byte).
    bool decrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace aes
