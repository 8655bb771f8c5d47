#include "mln/core/StringProtector.h"

#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <random>
#include <string>

namespace
{

using mln::StringProtector;

std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string toHexUpper(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes)
    {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

std::string opensslHmac(const EVP_MD* md, const std::string& key, const std::string& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(md, key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
        message.size(), out, &length);
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string opensslSha1(const std::string& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), out, &length, EVP_sha1(), nullptr);
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string randomBytes(std::mt19937& random, size_t length)
{
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct HmacCase
{
    std::string key;
    std::string message;
    const char* sha1;
    const char* sha256;
};

TEST(StringProtector, HmacReproducesPublishedVectors)
{
    const HmacCase cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3",
            "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
    };
    for (const HmacCase& c : cases)
    {
        EXPECT_EQ(fromHex(c.sha1), StringProtector::runHMAC_SHA1(c.key, c.message)) << c.message;
        EXPECT_EQ(fromHex(c.sha256), StringProtector::runHMAC_SHA256(c.key, c.message)) << c.message;
    }
    // Keys longer than the block are hashed first.
    const std::string message = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(fromHex("aa4ae5e15272d00e95705637ce8a3b55ed402112"),
        StringProtector::runHMAC_SHA1(std::string(80, '\xaa'), message));
    EXPECT_EQ(fromHex("60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"),
        StringProtector::runHMAC_SHA256(std::string(131, '\xaa'), message));
}

TEST(StringProtector, HmacMatchesOpenSslOnRandomInputs)
{
    std::mt19937 random(7);
    for (size_t keyLength : {0u, 1u, 32u, 63u, 64u, 65u, 200u})
    {
        for (size_t messageLength : {0u, 1u, 55u, 64u, 1000u, 5000u})
        {
            const std::string key = randomBytes(random, keyLength);
            const std::string message = randomBytes(random, messageLength);
            EXPECT_EQ(opensslHmac(EVP_sha1(), key, message), StringProtector::runHMAC_SHA1(key, message));
            const std::string mac = StringProtector::runHMAC_SHA256(key, message);
            EXPECT_EQ(32u, mac.size());
            EXPECT_EQ(opensslHmac(EVP_sha256(), key, message), mac);
        }
    }
}

TEST(StringProtector, RepeatedSha1)
{
    const std::string data("secret\0salt", 11);
    EXPECT_EQ(data, StringProtector::runSHA1ICTimes(data, 0));
    EXPECT_EQ(data, StringProtector::runSHA1ICTimes(data, -3));
    EXPECT_EQ(opensslSha1(data), StringProtector::runSHA1ICTimes(data, 1));
    EXPECT_EQ(opensslSha1(opensslSha1(data)), StringProtector::runSHA1ICTimes(data, 2));
}

TEST(StringProtector, SignatureIsHmacKeyedByIteratedDigestOfSecretAndSalt)
{
    const std::string secret = "client-secret";
    const std::string message = "client-id";
    const auto [signature, salt] = StringProtector::createSignature(secret, message);
    ASSERT_EQ(40u, signature.size());
    ASSERT_EQ(40u, salt.size());

    std::string key = secret + fromHex(salt);
    for (int i = 0; i < StringProtector::SIGNING_ITERATIONS; ++i)
        key = opensslSha1(key);
    EXPECT_EQ(toHexUpper(opensslHmac(EVP_sha1(), key, message)), signature);
    EXPECT_EQ(signature, StringProtector::createSignatureWithSalt(secret, message, salt));

    const auto [otherSignature, otherSalt] = StringProtector::createSignature(secret, message);
    EXPECT_NE(salt, otherSalt);
    EXPECT_NE(signature, otherSignature);
}

TEST(StringProtector, SaltsOfAnyLengthAndEmptyInputs)
{
    EXPECT_EQ(40u, StringProtector::createSignatureWithSalt("", "", "").size());
    EXPECT_EQ(40u, StringProtector::createSignatureWithSalt("s", "m", "ABCD").size());
    EXPECT_EQ(StringProtector::createSignatureWithSalt("s", "m", ""),
        toHexUpper(StringProtector::createProtection("s", "", "m", StringProtector::SIGNING_ITERATIONS)));
    EXPECT_THROW(StringProtector::createSignatureWithSalt("s", "m", "abcd"), lang::Exception);
}

} // namespace
