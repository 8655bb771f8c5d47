#include "Tessel/util/JSON.h"
#include "Tessel/util/JSONWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{

using util::JSON;
using util::detail::json_number;

std::string numberText(double floating, long long integral)
{
    json_number number;
    number.floating = floating;
    number.integral = integral;
    return JSON(number).toString();
}

TEST(JSONWriter, CompactAndPrettyLayouts)
{
    JSON value;
    value["a"] = 1;
    value["b"][0] = true;
    value["b"][1] = "x";
    value["c"] = JSON(JSON::TYPE_OBJECT);
    EXPECT_EQ(value.toString(false), "{\"a\":1,\"b\":[true,\"x\"],\"c\":{}}");
    EXPECT_EQ(value.toString(true), "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\t\"x\"\n\t],\n\t\"c\": {\n\t\t\n\t}\n}");
    EXPECT_EQ(JSON(JSON::TYPE_OBJECT).toString(false), "{}");
    EXPECT_EQ(JSON(JSON::TYPE_OBJECT).toString(true), "{\n\t\n}");
    EXPECT_EQ(JSON().toString(), "null");
}

TEST(JSONWriter, Numbers)
{
    struct Case
    {
        double floating;
        long long integral;
        const char* text;
    } cases[] = {
        {0.1, 0, "0.1"},
        {2.5, 2, "2.5"},
        {1e20, INT64_MAX, "1e+20"},
        {0.1 + 0.2, 0, "0.3"},
        {1e-7, 0, "1e-07"},
        {1.0, 1, "1"},
        {1e300, INT64_MAX, "1e+300"},
        {9.3e18, INT64_MAX, "9.3e+18"},
        {-0.0, 0, "0"},
        {1234567890123456.7, 1234567890123456, "1234567890123457"},
        {std::nan(""), 5, "0"},
        {HUGE_VAL, 0, "1.797693134862316e+308"},
        {-HUGE_VAL, 0, "-1.797693134862316e+308"},
        {-42.0, -42, "-42"},
        {9007199254740992.0, 9007199254740993, "9007199254740993"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.floating, c.integral), c.text) << c.text;
}

TEST(JSONWriter, StringEscapes)
{
    EXPECT_EQ(JSON("a\"b").toString(), "\"a\\\"b\"");
    EXPECT_EQ(JSON("tab\there\x01\x7F/\\").toString(), "\"tab\\there\\u0001\\u007F/\\\\\"");
    EXPECT_EQ(JSON("\b\f\n\r").toString(), "\"\\b\\f\\n\\r\"");
    EXPECT_EQ(JSON("\xC3\xA9").toString(), "\"\\u00E9\"");
    EXPECT_EQ(JSON("\xF0\x9F\x98\x80").toString(), "\"\\uD83D\\uDE00\"");
    EXPECT_EQ(JSON("a\xFF"
                   "b")
                  .toString(),
        "\"ab\"");
    EXPECT_EQ(JSON("a\xC3"
                   "b")
                  .toString(),
        "\"ab\"");
    EXPECT_EQ(JSON(std::string("nul\0l", 5)).toString(), "\"nul\\u0000l\"");
}

TEST(JSONWriter, MemberNamesKeepTheirBytesButStayValid)
{
    JSON value;
    value["q\"uote"] = 1;
    value["\xC3\xA9"] = 2;
    value["back\\slash\n"] = 3;
    std::string text = value.toString();
    EXPECT_EQ(text, "{\"back\\\\slash\\n\":3,\"q\\\"uote\":1,\"\xC3\xA9\":2}");
    EXPECT_EQ(util::toJSON(text), value);
}

TEST(JSONWriter, RoundTripsThroughTheParser)
{
    const char* text = "{\"a\":[1,-2,3.25,1e+100,true,false,null,\"s\\u00E9\\uD83D\\uDE00\"],\"b\":{\"c\":{}}}";
    EXPECT_EQ(util::toJSON(text).toString(), text);
    JSON parsed = util::toJSON(util::toJSON(text).toString(true));
    EXPECT_EQ(parsed.toString(), text);
}

TEST(JSONWriter, DrivenDirectly)
{
    util::JSONWriter writer(false);
    writer.startArray("");
    writer.visit("", 3.0, 3);
    writer.visit("");
    writer.endArray();
    EXPECT_EQ(writer.getText(), "[3,null]");
}

} // namespace
