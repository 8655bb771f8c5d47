/*
 * Derives a key and an initialisation vector from a password, enciphers with AES-256 in CBC mode
 * and lays out sealed files as a SHA-1 digest followed by the enciphered payload. Seal enciphers
 * first and digests the result, so Open can test the digest before it deciphers. Bad ranges and
 * failed deciphering raise managed exceptions; a short file or a wrong digest is reported as a
 * result code.
 */
#include "Scripts/Game/saves/SaveDataCipher.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>

namespace Cobblecart
{
namespace
{
// The count feeds the key derivation: with another value, files sealed earlier would no longer
// decipher.
constexpr int kCipherIterations = 1000;

[[noreturn]] void RaiseArgument(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message));
}

[[noreturn]] void RaiseCryptographic(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System.Security.Cryptography", "CryptographicException", message));
}

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::string RunCipher(const unsigned char* key, const unsigned char* iv, bool encrypt, const unsigned char* data, std::size_t size)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    // Padding adds 1 to 16 bytes, so 16 spare bytes suffice: 16 plain bytes become 32. The string
    // is cut to the real length at the end.
    std::string out(size + 16, '\0');
    int length = 0;
    int tail = 0;
    auto* target = reinterpret_cast<unsigned char*>(out.data());
    // The steps stop at the first failure. The final step writes behind the bytes the update
    // produced, and when deciphering it is the one that checks the padding.
    const bool ok = context != nullptr && EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) == 1 && EVP_CipherUpdate(context.get(), target, &length, data, static_cast<int>(size)) == 1 && EVP_CipherFinal_ex(context.get(), target + length, &tail) == 1;
    if (!ok)
        RaiseCryptographic(encrypt ? "The data could not be encrypted." : "Padding is invalid and cannot be removed.");
    out.resize(static_cast<std::size_t>(length + tail));
    return out;
}
}

SaveDataCipher::SaveDataCipher(const std::string& password)
{
    // The 48 bytes split into a 32-byte key and a 16-byte vector. Both depend on the password
    // alone, so equal passwords give ciphers that read each other's files.
    unsigned char derived[48];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), CipherSalt, sizeof(CipherSalt), kCipherIterations, EVP_sha1(), sizeof(derived), derived);
    std::memcpy(m_Key, derived, sizeof(m_Key));
    std::memcpy(m_Iv, derived + sizeof(m_Key), sizeof(m_Iv));
}

std::string SaveDataCipher::Encrypt(const std::string& plain) const
{
    return RunCipher(m_Key, m_Iv, true, reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

std::string SaveDataCipher::Decrypt(const std::string& bytes, std::size_t offset) const
{
    if (offset > bytes.size())
        RaiseArgument("The offset lies past the end of the data.");
    return RunCipher(m_Key, m_Iv, false, reinterpret_cast<const unsigned char*>(bytes.data()) + offset, bytes.size() - offset);
}

SaveDataCipher::DigestBytes SaveDataCipher::ComputeDigestRange(const std::string& bytes, std::size_t offset, std::size_t count)
{
    DigestBytes digest {};
    // The offset is tested first so that the subtraction cannot wrap. With 36 bytes and offset 20,
    // a count of 16 passes and 17 raises; offset 36 with count 0 is valid.
    if (offset > bytes.size() || count > bytes.size() - offset)
        RaiseArgument("The range lies past the end of the data.");
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()) + offset, count, digest.data());
    return digest;
}
}

namespace Cobblecart
{
std::string SealedData::Seal(const SaveDataCipher& cipher, const std::string& plain)
{
    const std::string sealed = cipher.Encrypt(plain);
    const SaveDataCipher::DigestBytes digest = SaveDataCipher::ComputeDigest(sealed);
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size()) + sealed;
}

// Needs no password, because the digest covers the enciphered bytes: a file sealed under another
// password matches too and fails only when deciphered.
bool SealedData::DigestMatches(const std::string& bytes)
{
    if (bytes.size() < SaveDataCipher::kDigestSize)
        return false;
    const SaveDataCipher::DigestBytes digest = SaveDataCipher::ComputeDigestRange(bytes, SaveDataCipher::kDigestSize, bytes.size() - SaveDataCipher::kDigestSize);
    return std::memcmp(digest.data(), bytes.data(), SaveDataCipher::kDigestSize) == 0;
}

SealedData::OpenResult SealedData::Open(const SaveDataCipher& cipher, const std::string& bytes, std::string& plain)
{
    if (bytes.size() < SaveDataCipher::kDigestSize)
        return OpenResult::kTooShort;
    if (!DigestMatches(bytes))
        return OpenResult::kBadDigest;
    // If Decrypt raises, the assignment does not happen and the caller's string keeps its old
    // content.
    plain = cipher.Decrypt(bytes, SaveDataCipher::kDigestSize);
    return OpenResult::kOpened;
}
}
