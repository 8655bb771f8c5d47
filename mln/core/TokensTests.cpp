#include "mln/core/Tokens.h"

#include "Tessel/util/JSON.h"
#include "mln/core/Exception.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

using mln::JsonAccessParser;
using mln::Tokens;

TEST(JsonAccessParser, ReadsTokensAndExpiry)
{
    const long before = static_cast<long>(std::time(nullptr));
    const Tokens tokens = JsonAccessParser().parse(R"({"accessToken":"a","refreshToken":"b","expiresIn":3600})");
    const long after = static_cast<long>(std::time(nullptr));
    EXPECT_EQ("a", tokens.getAccessToken());
    EXPECT_EQ("b", tokens.getRefreshToken());
    EXPECT_GE(tokens.getExpiry(), before + 3600);
    EXPECT_LE(tokens.getExpiry(), after + 3600);

    EXPECT_EQ(0, JsonAccessParser().parse(R"({"accessToken":"a","refreshToken":"b","expiresIn":0})").getExpiry());
    EXPECT_EQ(0, JsonAccessParser().parse(R"({"accessToken":"a","refreshToken":"b","expiresIn":-5})").getExpiry());
    const long fractional = JsonAccessParser().parse(R"({"accessToken":"a","refreshToken":"b","expiresIn":1.9})").getExpiry();
    EXPECT_GE(fractional, before + 1);
    EXPECT_LE(fractional, after + 1);
}

TEST(JsonAccessParser, RefusesBadAnswers)
{
    const struct
    {
        const char* body;
        const char* message;
    } cases[] = {
        {"not json", "JSON parse error when parsing access response"},
        {R"({"accessToken":"a","refreshToken":"b","expiresIn":"3600"})", "JSON parse error when parsing access response"},
        {R"({"accessToken":"a","expiresIn":3600})", "JSON parse error when parsing access response"},
        {R"([1,2])", "JSON parse error when parsing access response"},
        {R"({"accessToken":"a","refreshToken":"","expiresIn":3600})", "Server responded with empty access token"},
        {R"({"accessToken":"","refreshToken":"b","expiresIn":3600})", "Server responded with empty access token"},
    };
    for (const auto& c : cases)
    {
        try
        {
            JsonAccessParser().parse(c.body);
            ADD_FAILURE() << c.body;
        }
        catch (const mln::Exception& e)
        {
            EXPECT_STREQ(c.message, e.what()) << c.body;
        }
    }
}

TEST(Tokens, FromUserAuthDocument)
{
    const long before = static_cast<long>(std::time(nullptr));
    const Tokens tokens(util::toJSON(R"({"userAuth":{"accessToken":"","refreshToken":"r","expiresIn":-10}})"));
    EXPECT_EQ("", tokens.getAccessToken());
    EXPECT_EQ("r", tokens.getRefreshToken());
    EXPECT_GE(tokens.getExpiry(), before - 10);
    EXPECT_LE(tokens.getExpiry(), static_cast<long>(std::time(nullptr)) - 10);

    EXPECT_THROW(Tokens(util::toJSON(R"({"userAuth":{"accessToken":"a","expiresIn":1}})")), util::JSON::KeyNotFound);
    EXPECT_THROW(Tokens(util::toJSON(R"({"userAuth":{"accessToken":1,"refreshToken":"r","expiresIn":1}})")),
        util::JSON::BadType);
    try
    {
        Tokens(util::toJSON(R"({"userAuth":{"accessToken":"a","expiresIn":1}})"));
    }
    catch (const util::JSON::KeyNotFound& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("refreshToken")) << e.what();
    }
}

TEST(Tokens, DefaultIsLoggedOut)
{
    const Tokens tokens;
    EXPECT_EQ("", tokens.getAccessToken());
    EXPECT_EQ("", tokens.getRefreshToken());
    EXPECT_EQ(0, tokens.getExpiry());
}

} // namespace
