#pragma once

#include <array>
#include <cstddef>
#include <string>

// The game's file cipher: AES-256-CBC with PKCS#7 padding under a key and IV derived from a
// password text, and the SHA-1 digest that sealed files carry in front of their cipher text.
// The digest only tells damage apart; the key comes from a built-in default password.
namespace Cobblecart
{
class DataCipher
{
public:
    static constexpr std::size_t kDigestSize = 20;
    using DigestBytes = std::array<unsigned char, kDigestSize>;

    explicit DataCipher(const std::string& password);

    // The cipher text of the whole input; raises a cryptographic error when the library fails.
    std::string Encrypt(const std::string& plain) const;
    // The plain text of the bytes from the offset to the end; raises a cryptographic error on a
    // wrong key or damaged padding.
    std::string Decrypt(const std::string& bytes, std::size_t offset) const;

    static DigestBytes DigestRange(const std::string& bytes, std::size_t offset, std::size_t count);
    static DigestBytes Digest(const std::string& bytes) { return DigestRange(bytes, 0, bytes.size()); }

private:
    unsigned char m_Key[32];
    unsigned char m_Iv[16];
};
}
