#include "Tessel/util/BaseN.h"
#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace
{

std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

std::string decodeError(const std::string& text, bool base16)
{
    try
    {
        base16 ? util::Base16::decode(text) : util::Base64::decode(text);
    }
    catch (const lang::Exception& e)
    {
        return e.what();
    }
    return "";
}

TEST(Base16, EncodesUpperCaseAndRejectsLowerCase)
{
    EXPECT_EQ("00ABFF", util::Base16::encode(bytes({0x00, 0xAB, 0xFF})));
    EXPECT_EQ(bytes({0x00, 0xAB, 0xFF}), util::Base16::decode("00ABFF"));
    EXPECT_EQ("BaseN::decode: Bad character in input: 97", decodeError("00abff", true));
    EXPECT_EQ(bytes({0xAB}), util::Base16::decode("AB\r\n C"));
    EXPECT_EQ("", util::Base16::encode(""));
    EXPECT_EQ("", util::Base16::decode(""));
}

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors)
    {
        EXPECT_EQ(encoded, util::Base64::encode(plain));
        EXPECT_EQ(plain, util::Base64::decode(encoded));
    }
    EXPECT_EQ("-_8=", util::Base64::encode(bytes({0xFB, 0xFF})));
}

TEST(Base64, DecodingEdgeCases)
{
    EXPECT_EQ("foobar", util::Base64::decode("Zm9v\nYm\r\nFy "));
    EXPECT_EQ("fo", util::Base64::decode("Zm8"));
    EXPECT_EQ("ffo", util::Base64::decode("Zg==Zm8="));
    EXPECT_EQ("foo", util::Base64::decode("Zm9vY"));
    EXPECT_EQ("BaseN::decode: Bad character in input: 9", decodeError("Zm\t9v", false));
    EXPECT_EQ("BaseN::decode: Bad character in input: 43", decodeError("+/8=", false));
    EXPECT_EQ("BaseN::decode: Bad character in input: 47", decodeError("-/8=", false));
}

TEST(Base64, MatchesOpenSslOnRandomInputs)
{
    std::mt19937 rng(1648);
    for (int trial = 0; trial < 200; ++trial)
    {
        std::string data(rng() % 70, '\0');
        for (char& c : data)
            c = static_cast<char>(rng());
        std::string expected(4 * ((data.size() + 2) / 3) + 1, '\0');
        const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
            reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
        expected.resize(size_t(n));
        for (char& c : expected)
            c = c == '+' ? '-' : c == '/' ? '_'
                                          : c;
        ASSERT_EQ(expected, util::Base64::encode(data)) << trial;
        ASSERT_EQ(data, util::Base64::decode(expected)) << trial;
        const std::string hex = util::Base16::encode(data);
        ASSERT_EQ(data.size() * 2, hex.size());
        ASSERT_EQ(data, util::Base16::decode(hex)) << trial;
    }
}

} // namespace
