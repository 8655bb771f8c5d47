/*
 * Checks the SDK's MD5, SHA-1 and HMAC-SHA1 code against published test vectors and against
 * OpenSSL. Small helpers run one hash from start to end and return lower-case hexadecimal text, so
 * that results compare as strings. The fixed vectors come first, and a seeded random run then
 * compares all three with OpenSSL over many message and key lengths.
 */
#include "mln/core/CHMAC_SHA1.h"
#include "mln/core/CSHA1.h"
#include "mln/core/MD5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <random>
#include <string>

namespace
{

// Reinterprets the string's own bytes without copying, so the pointer is valid only while the
// string lives and stays unchanged.
const unsigned char* u8(const std::string& s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::string hex(const unsigned char* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < n; ++i)
    {
        // The high four bits go first, so the byte 0xab becomes "ab".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// Feeds the message in chunks of at most piece bytes: 80 bytes with piece 64 arrive as 64 and then
// 16. The piece must not be 0, or the loop would never advance. An empty message skips update and
// goes straight to finalize.
std::string md5Of(const std::string& message, size_t piece)
{
    MD5 md5;
    for (size_t at = 0; at < message.size(); at += piece)
        md5.update(u8(message) + at, static_cast<unsigned int>(std::min(piece, message.size() - at)));
    md5.finalize();
    return md5.hexdigest();
}

std::string csha1Of(const std::string& message)
{
    mln::crypto::CSHA1 sha;
    sha.Update(u8(message), message.size());
    sha.Final();
    unsigned char digest[20];
    sha.GetHash(digest);
    return hex(digest, 20);
}

std::string hmacOf(const std::string& message, const std::string& key)
{
    mln::crypto::CHMAC_SHA1 hmac;
    unsigned char digest[20];
    hmac.HMAC_SHA1(u8(message), int(message.size()), u8(key), int(key.size()), digest);
    return hex(digest, 20);
}

std::string opensslDigest(const EVP_MD* md, const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest returns 1 on success. EXPECT is used because the ASSERT macros return without a
    // value and do not compile in a function that returns a string.
    EXPECT_EQ(1, EVP_Digest(message.data(), message.size(), digest, &length, md, nullptr));
    return hex(digest, length);
}

// Bytes take any value, zero included, so the hashes must rely on the given length and not on a
// terminator.
std::string randomString(std::mt19937& rng, size_t n)
{
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

TEST(MD5, Rfc1321Suite)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Pieces of 7 do not divide the 64-byte block, so for the longest message one update straddles
    // a block boundary, while 1024 passes each message in one call. The 62-character message
    // leaves no room for the length in its first block and forces a second one.
    for (const auto& [message, digest] : vectors)
        for (size_t piece : {1u, 7u, 64u, 1024u})
            EXPECT_EQ(digest, md5Of(message, piece)) << message << " in pieces of " << piece;
}

TEST(MD5, EmptyUntilFinalized)
{
    MD5 md5;
    md5.update(u8("abc"), 3);
    // Three bytes are already buffered here, but without finalize there is no digest to show.
    EXPECT_EQ("", md5.hexdigest());
}

TEST(CSHA1, Fips180ExamplesAndReset)
{
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", csha1Of(""));
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", csha1Of("abc"));
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
        csha1Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    mln::crypto::CSHA1 sha;
    sha.Update(u8("ab"), 2);
    sha.Update(u8("c"), 1);
    sha.Final();
    // The same object hashes again after Final. Anything Reset left over from the first message
    // would change the second digest.
    sha.Reset();
    sha.Update(u8("abc"), 3);
    sha.Final();
    unsigned char digest[20];
    sha.GetHash(digest);
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", hex(digest, 20));
}

TEST(CHMAC_SHA1, Rfc2202Cases)
{
    struct Case
    {
        // Keys and data are strings with a known size, as several hold bytes outside ASCII. The
        // 80-byte keys exceed the 64-byte block, so HMAC replaces them with their hash.
        std::string key, data;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
                     "\x17\x18\x19"),
            std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
            "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
            "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.digest, hmacOf(c.data, c.key)) << c.data;
}

TEST(SdkHashes, MatchOpenSslOnRandomInputs)
{
    // The fixed seed repeats the same inputs on every run, so a trial number printed by a failure
    // can be reproduced.
    std::mt19937 rng(2104);
    for (int trial = 0; trial < 100; ++trial)
    {
        // The first 90 trials stay below 300 bytes, and the last ten may reach 8999 to cover many
        // blocks.
        const std::string message = randomString(rng, rng() % (trial < 90 ? 300 : 9000));
        // Keys around the block size: shorter, exactly 64 bytes, and hashed first.
        const size_t keyLengths[] = {0, 20, 63, 64, 65, 131};
        const std::string key = randomString(rng, keyLengths[trial % 6]);
        // Adding 1 keeps the piece between 1 and 100, as md5Of cannot take 0.
        ASSERT_EQ(opensslDigest(EVP_md5(), message), md5Of(message, 1 + rng() % 100)) << trial;
        ASSERT_EQ(opensslDigest(EVP_sha1(), message), csha1Of(message)) << trial;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha1(), key.data(), int(key.size()), u8(message), message.size(), digest, &length);
        ASSERT_EQ(hex(digest, length), hmacOf(message, key)) << trial;
    }
}

} // namespace
