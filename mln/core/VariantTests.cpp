#include "Tessel/lang/RecordingLogListener.h"
#include "mln/core/Exception.h"
#include "mln/core/Utils.h"
#include "mln/core/Variant.h"

#include <gtest/gtest.h>

namespace
{

using mln::Utils;
using mln::Variant;

TEST(Exception, Status)
{
    mln::Exception plain("plain");
    mln::Exception missing("Not Found", 404);
    EXPECT_EQ(plain.getStatus(), -1);
    EXPECT_EQ(missing.getStatus(), 404);
    EXPECT_STREQ(plain.what(), "plain");
    EXPECT_STREQ(missing.what(), "Not Found");
}

TEST(Variant, KindsAndChecks)
{
    Variant minusOne(-1);
    EXPECT_EQ(minusOne.getVariantType(), Variant::TYPE_INT);
    EXPECT_EQ(minusOne.intValue(), -1);
    try
    {
        minusOne.doubleValue();
        FAIL();
    }
    catch (const mln::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Invalid type for Variant");
    }
    EXPECT_EQ(Variant().getVariantType(), Variant::TYPE_NONE);
    EXPECT_EQ(Variant("text").stringValue(), "text");
    EXPECT_EQ(Variant(std::string("s")).stringValue(), "s");
    EXPECT_TRUE(Variant(true).boolValue());
    EXPECT_EQ(Variant(9007199254740993LL).intValue(), 9007199254740993LL);
    EXPECT_EQ(Variant(0.5).doubleValue(), 0.5);
    EXPECT_THROW(Variant(true).intValue(), mln::Exception);
    EXPECT_THROW(Variant(1.0).intValue(), mln::Exception);
}

TEST(Utils, UrlEncoding)
{
    EXPECT_EQ(Utils::URLEncode("a b&c=d~"), "a%20b%26c%3Dd~");
    EXPECT_EQ(Utils::URLEncode(""), "");
    EXPECT_EQ(Utils::URLEncode("/\xC3\xA9-._"), "%2F%C3%A9-._");
    EXPECT_EQ(Utils::urlEncodePairs("", {"q", "a b"}), "q=a%20b");
    EXPECT_EQ(Utils::urlEncodePairs("x=1", {"y", "2"}), "x=1&y=2");
}

TEST(Utils, PadSecretAndCaseInsensitiveEqual)
{
    EXPECT_EQ(Utils::padSecret("abc"), "abc" + std::string(29, '='));
    EXPECT_EQ(Utils::padSecret(std::string(31, 'k')), std::string(31, 'k') + "=");
    EXPECT_EQ(Utils::padSecret(""), std::string(32, '='));
    for (const size_t kept : {32, 40})
        EXPECT_EQ(Utils::padSecret(std::string(kept, 'k')), std::string(kept, 'k'));
    EXPECT_TRUE(Utils::caseInsensitiveEqual("Token", "tOKEN"));
    EXPECT_FALSE(Utils::caseInsensitiveEqual("a", "ab"));
    EXPECT_TRUE(Utils::caseInsensitiveEqual("", ""));
    EXPECT_FALSE(Utils::caseInsensitiveEqual("\xC3\xA9", "\xC3\x89"));
}

TEST(Utils, UtcOffsetFollowsTheTimeZone)
{
    const char* previous = getenv("TZ");
    std::string saved = previous ? previous : "";
    setenv("TZ", "UTC+5", 1); // POSIX sign: five hours west
    tzset();
    EXPECT_EQ(Utils::getOffsetFromUTCAsLong(), -18000);
    EXPECT_EQ(Utils::getOffsetFromUTC(), "-18000");
    setenv("TZ", "XYZ-2", 1);
    tzset();
    EXPECT_EQ(Utils::getOffsetFromUTC(), "7200");
    if (previous)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Utils, JsonToMapOfVariant)
{
    lang::testing::RecordingLogListener logs;
    auto map = Utils::jsonToMapOfVariant("{\"a\":1,\"b\":2.5,\"c\":\"x\",\"d\":true,\"e\":null,\"f\":[1]}");
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map["a"].intValue(), 1);
    EXPECT_EQ(map["b"].doubleValue(), 2.5);
    EXPECT_EQ(map["c"].stringValue(), "x");
    EXPECT_TRUE(map["d"].boolValue());
    EXPECT_EQ(logs.messages(), (std::vector<std::string> {"JSON parse error: Ignoring Null value for e.",
                                   "JSON parse error: property value not supported for f. Ignoring the property"}));
    EXPECT_EQ(logs.events()[0].priority, 4);
    EXPECT_EQ(logs.events()[0].tag, "Utils");

    EXPECT_EQ(Utils::jsonToMapOfVariant("{\"a\":2.0}")["a"].intValue(), 2);
    EXPECT_EQ(Utils::jsonToMapOfVariant("{\"a\":1e-7}")["a"].intValue(), 0);
}

TEST(Utils, JsonToMapOfVariantNeverThrows)
{
    lang::testing::RecordingLogListener logs;
    EXPECT_TRUE(Utils::jsonToMapOfVariant("[1]").empty());
    EXPECT_TRUE(Utils::jsonToMapOfVariant("{bad").empty());
    auto events = logs.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].message, "JSON object parsing failed: 'Expected type: Object, got: Array'");
    EXPECT_EQ(events[0].priority, 1);
    EXPECT_EQ(events[1].message.rfind("JSON object parsing failed: 'Parsing JSON failed!", 0), 0u);
}

TEST(Utils, VariantMapToJson)
{
    lang::testing::RecordingLogListener logs;
    std::map<std::string, Variant> map {{"a", Variant(5)}, {"b", Variant(0.5)}, {"c", Variant()}, {"d", Variant("s")}, {"e", Variant(false)}};
    EXPECT_EQ(Utils::variantMapToJson(map).toString(), "{\"a\":5,\"b\":0.5,\"d\":\"s\",\"e\":false}");
    EXPECT_EQ(logs.messages(), (std::vector<std::string> {"JSON parse error: unsupported property value type for c"}));
    EXPECT_EQ(Utils::variantMapToJson({}).toString(), "{}");
}

} // namespace
