#include "mln/core/StringProtector.h"

#include "Tessel/pf/UUID.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/SHA1.h"
#include "mln/core/CHMAC_SHA1.h"
#include "mln/core/CSHA1.h"

#include <openssl/evp.h>

#include <cstring>
#include <vector>

namespace mln
{
namespace
{

const unsigned char* bytesOf(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// SHA-256 of FIPS 180-4, incremental.
class Sha256
{
public:
    Sha256()
        : m_context(EVP_MD_CTX_new())
    {
        EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr);
    }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, size_t length) { EVP_DigestUpdate(m_context, data, length); }
    std::string final()
    {
        unsigned char digest[32];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, digest, &length);
        return std::string(reinterpret_cast<const char*>(digest), length);
    }

private:
    EVP_MD_CTX* m_context;
};

} // namespace

std::pair<std::string, std::string> StringProtector::createSignature(const std::string& secret,
    const std::string& message)
{
    std::string salt = createRandomSaltBase16();
    std::string signature = createSignatureWithSalt(secret, message, salt);
    return {signature, salt};
}

std::string StringProtector::createRandomSaltBase16()
{
    pf::UUID uuid;
    return util::SHA1::hash(uuid.generateUUID());
}

std::string StringProtector::createSignatureWithSalt(const std::string& secret, const std::string& message,
    const std::string& salt)
{
    const std::string saltBytes = util::Base16::decode(salt);
    return util::Base16::encode(createProtection(secret, saltBytes, message, SIGNING_ITERATIONS));
}

std::string StringProtector::createProtection(const std::string& secret, const std::string& salt,
    const std::string& message, int count)
{
    return runHMAC_SHA1(runSHA1ICTimes(secret + salt, count), message);
}

std::string StringProtector::runSHA1ICTimes(const std::string& data, int count)
{
    std::vector<unsigned char> buffer(data.begin(), data.end());
    crypto::CSHA1 sha;
    for (int i = 0; i < count; ++i)
    {
        sha.Reset();
        sha.Update(buffer.data(), buffer.size());
        sha.Final();
        buffer.resize(20);
        sha.GetHash(buffer.data());
    }
    return std::string(buffer.begin(), buffer.end());
}

std::string StringProtector::runHMAC_SHA1(const std::string& key, const std::string& message)
{
    unsigned char digest[crypto::CHMAC_SHA1::DIGEST_SIZE];
    crypto::CHMAC_SHA1 hmac;
    hmac.HMAC_SHA1(bytesOf(message), static_cast<int>(message.size()), bytesOf(key), static_cast<int>(key.size()),
        digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string StringProtector::runHMAC_SHA256(const std::string& key, const std::string& message)
{
    constexpr size_t kBlock = 64;
    unsigned char inner[kBlock] = {};
    unsigned char outer[kBlock] = {};
    std::string material = key;
    if (material.size() > kBlock)
    {
        Sha256 digest;
        digest.update(material.data(), material.size());
        material = digest.final();
    }
    std::memcpy(inner, material.data(), material.size());
    std::memcpy(outer, material.data(), material.size());
    for (size_t i = 0; i < kBlock; ++i)
    {
        inner[i] ^= 0x36;
        outer[i] ^= 0x5C;
    }
    Sha256 innerHash;
    innerHash.update(inner, kBlock);
    innerHash.update(message.data(), message.size());
    const std::string innerDigest = innerHash.final();
    Sha256 outerHash;
    outerHash.update(outer, kBlock);
    outerHash.update(innerDigest.data(), innerDigest.size());
    return outerHash.final();
}

} // namespace mln
