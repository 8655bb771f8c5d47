#pragma once

#include <array>
#include <cstddef>
#include <string>

// The game's save-data cipher: AES-256-CBC with PKCS#7 padding under a key and IV derived from a
// password text (PBKDF2 with HMAC-SHA1 over a fixed salt), and the SHA-1 digest that sealed files
// carry in front of their cipher text. The digest only tells damage apart; each store takes its
// password from its own setting.
namespace Cobblecart
{
class SaveDataCipher
{
public:
    static constexpr std::size_t kDigestSize = 20;
    // The salt of every store's key derivation: files written under another cannot be read.
    static constexpr unsigned char CipherSalt[13] = {'c', 'o', 'b', 'b', 'l', 'e', 'c', 'a', 'r', 't', '.', 'k', 'v'};
    using DigestBytes = std::array<unsigned char, kDigestSize>;

    explicit SaveDataCipher(const std::string& password);

    // The cipher text of the whole input; raises a cryptographic error when the library fails.
    std::string Encrypt(const std::string& plain) const;
    // The plain text of the bytes from the offset to the end; raises a cryptographic error on a
    // wrong key or damaged padding.
    std::string Decrypt(const std::string& bytes, std::size_t offset) const;

    static DigestBytes ComputeDigestRange(const std::string& bytes, std::size_t offset, std::size_t count);
    static DigestBytes ComputeDigest(const std::string& bytes) { return ComputeDigestRange(bytes, 0, bytes.size()); }

private:
    unsigned char m_Key[32];
    unsigned char m_Iv[16];
};

// The layout of a sealed file: the 20-byte digest of the cipher text, then the cipher text.
class SealedData
{
public:
    enum class OpenResult
    {
        kOpened,
        kTooShort,
        kBadDigest,
    };
    static std::string Seal(const SaveDataCipher& cipher, const std::string& plain);
    // Decrypts only when the digest matches what follows it; a wrong key or damaged padding
    // behind a matching digest raises the cipher's cryptographic error.
    static OpenResult Open(const SaveDataCipher& cipher, const std::string& bytes, std::string& plain);
    static bool DigestMatches(const std::string& bytes);
};
}
