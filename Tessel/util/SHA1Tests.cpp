#include "Tessel/util/SHA1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

namespace
{

std::string opensslSha1(const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(1, EVP_Digest(message.data(), message.size(), digest, &length, EVP_sha1(), nullptr));
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i)
    {
        text.push_back(hex[digest[i] >> 4]);
        text.push_back(hex[digest[i] & 15]);
    }
    return text;
}

TEST(SHA1, Fips180Examples)
{
    EXPECT_EQ("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709", util::SHA1::hash(std::string()));
    EXPECT_EQ("A9993E364706816ABA3E25717850C26C9CD0D89D", util::SHA1::hash(std::string("abc")));
    EXPECT_EQ("84983E441C3BD26EBAAE4AA1F95129E5E54670F1",
        util::SHA1::hash(std::string("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")));
    EXPECT_EQ("34AA973CD4C4DAA4F61EEB2BDBAD27316534016F", util::SHA1::hash(std::string(1000000, 'a')));
}

TEST(SHA1, BlockBoundariesAndBothInputKinds)
{
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u})
    {
        const std::string message(length, 'x');
        EXPECT_EQ(opensslSha1(message), util::SHA1::hash(message)) << length;
        EXPECT_EQ(util::SHA1::hash(message), util::SHA1::hash(std::vector<char>(message.begin(), message.end())));
    }
    const auto raw = util::SHA1::rawhash("abc", 3);
    EXPECT_EQ(0xA9, raw[0]);
    EXPECT_EQ(0x9D, raw[19]);
}

TEST(SHA1, MatchesOpenSslOnRandomInputs)
{
    std::mt19937 rng(1804);
    for (int trial = 0; trial < 100; ++trial)
    {
        std::string message(rng() % 300, '\0');
        for (char& c : message)
            c = static_cast<char>(rng());
        ASSERT_EQ(opensslSha1(message), util::SHA1::hash(message)) << trial;
    }
}

} // namespace
