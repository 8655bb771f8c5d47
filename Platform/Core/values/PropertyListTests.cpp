/*
 * Exercises PropertyValue from the outside: values go through ToJson and FromJson and are compared
 * by value, by exact text or by error message. The round trip shows that nothing is lost, while
 * the exact texts fix what a round trip cannot see, such as key order. The later tests turn to how
 * a value reads as another type and which type it reports.
 */
#include "Platform/Core/values/PropertyList.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using plat::PropertyValue;

TEST(PropertyList, JsonRoundTripKeepsEveryType)
{
    PropertyValue value;
    value.Set("flag", true);
    // -(2^53 + 1) has no exact double, so an integer that passed through one would come back as
    // -9007199254740992 and fail the comparison.
    value.Set("count", int64_t(-9007199254740993LL));
    value.Set("ratio", 0.1);
    value.Set("whole real", 2.0);
    value.Set("name", "caf\xC3\xA9 \"quoted\"\n");
    value.Set("token", PropertyValue::Data {0x00, 0xFF, 0x10, 0x80, 0x7F});
    value.Set("none", PropertyValue());
    PropertyValue list;
    list.Append(1);
    list.Append(PropertyValue(PropertyValue::Dictionary()));
    list.Append(PropertyValue(PropertyValue::Array()));
    value.Set("list", list);

    for (bool pretty : {false, true})
    {
        std::string error;
        std::optional<PropertyValue> back = plat::FromJson(plat::ToJson(value, pretty), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(value, *back);
    }
    // Asks for the type itself, so the check holds whether or not equality tells a real 2.0 from
    // an integer 2.
    EXPECT_EQ(PropertyValue::Type::kReal, plat::FromJson(plat::ToJson(value))->Find("whole real")->GetType());
}

TEST(PropertyList, WritesSortedCompactJson)
{
    PropertyValue value;
    value.Set("b", PropertyValue::Data {'h', 'i'});
    value.Set("a", 1.5);
    value.Set("c", "\x01");
    // The keys went in as b, a, c and come out sorted. Data is wrapped in an object whose "$data"
    // member holds the base64 of the bytes.
    EXPECT_EQ("{\"a\":1.5,\"b\":{\"$data\":\"aGk=\"},\"c\":\"\\u0001\"}", plat::ToJson(value));
    EXPECT_EQ("null", plat::ToJson(PropertyValue(std::nan(""))));
}

TEST(PropertyList, ReadsEscapesAndNumbers)
{
    std::optional<PropertyValue> value = plat::FromJson(R"({"s":"\u00e9\ud83d\ude00\/","big":18446744073709551616,"i":-0,"e":1e2})");
    ASSERT_TRUE(value);
    EXPECT_EQ("\xC3\xA9\xF0\x9F\x98\x80/", *value->Find("s")->AsString());
    EXPECT_EQ(PropertyValue::Type::kReal, value->Find("big")->GetType());
    EXPECT_EQ(PropertyValue::Type::kInteger, value->Find("i")->GetType());
    EXPECT_EQ(100.0, value->Find("e")->AsReal());
}

TEST(PropertyList, RefusesMalformedJsonWithThePlace)
{
    // Offsets count bytes from 0. A raw tab is reported where it stands, a bad escape just past
    // its letter, and bad base64 at the start of the enclosing object.
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "unexpected end of text at offset 0"},
        {"{\"a\":\"x", "unterminated string at offset 7"},
        {"[1,]", "unexpected character at offset 3"},
        {"[1 2]", "expected ',' or ']' at offset 3"},
        {"{\"a\" 1}", "expected ':' at offset 5"},
        {"{1:2}", "expected a string key at offset 1"},
        {"01", "unexpected text after the value at offset 1"},
        {"-", "bad number at offset 1"},
        {"\"\\ud800\"", "unpaired surrogate in \\u escape at offset 7"},
        {"\"\\x\"", "bad escape in string at offset 3"},
        {"\"a\tb\"", "control character in string at offset 2"},
        {"{\"$data\":\"a\"}", "bad base64 in data at offset 0"},
        {"tru", "unexpected character at offset 0"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(plat::FromJson(c.text, &error)) << c.text;
        EXPECT_EQ(c.error, error) << c.text;
    }
}

TEST(PropertyList, RefusesNestingTooDeepInsteadOfOverflowing)
{
    // The reader must give up after 513 brackets, long before the end of the text, so its depth
    // has a bound that the input cannot raise.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(plat::FromJson(deep, &error));
    EXPECT_EQ("nesting too deep at offset 513", error);
}

TEST(PropertyList, NumberReadingsFollowThePlatform)
{
    EXPECT_EQ(7, PropertyValue(" 7 dwarfs").AsInteger());
    // A string without digits still reads as 0; the default is for values with no number reading,
    // like the array below.
    EXPECT_EQ(0, PropertyValue("none").AsInteger(5));
    EXPECT_EQ(5, PropertyValue(PropertyValue::Array()).AsInteger(5));
    EXPECT_TRUE(PropertyValue(2.5).AsBool());
    EXPECT_FALSE(PropertyValue("0").AsBool(true));
    EXPECT_EQ(1, PropertyValue(true).AsInteger());
    EXPECT_EQ(3, PropertyValue(3.9).AsInteger());
}

TEST(PropertyList, NumbersKeepThePlatformTypeCodeTheyWereMadeWith)
{
    struct Case
    {
        PropertyValue value;
        char code;
        double reading;
    };
    const Case cases[] = {
        {PropertyValue(true), 'c', 1.0},
        {PropertyValue::Int16(-3), 's', -3.0},
        {PropertyValue::Int32(70000), 'i', 70000.0},
        {PropertyValue(int64_t(1) << 40), 'q', 1099511627776.0},
        {PropertyValue::Float(0.5f), 'f', 0.5},
        {PropertyValue(0.25), 'd', 0.25},
        {PropertyValue("7"), 0, 7.0},
        {PropertyValue(PropertyValue::Date {3.0}), 0, 0.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.code, c.value.NumberCode()) << ToJson(c.value);
        EXPECT_EQ(c.reading, c.value.AsReal()) << ToJson(c.value);
        PropertyValue copy = c.value;
        EXPECT_EQ(c.code, copy.NumberCode()) << "a copy keeps the code";
    }
}

TEST(PropertyList, DatesAreValuesOfTheirOwnWrittenAsSeconds)
{
    PropertyValue date(PropertyValue::Date {90.5});
    ASSERT_NE(nullptr, date.AsDate());
    EXPECT_EQ(PropertyValue::Type::kDate, date.GetType());
    EXPECT_EQ(90.5, date.AsDate()->secondsSinceReference);
    // The kind counts in equality, yet the JSON below is a bare number, so the text alone no
    // longer tells a date from a real.
    EXPECT_NE(date, PropertyValue(90.5));
    EXPECT_EQ("{\"at\":90.5}", ToJson(PropertyValue(PropertyValue::Dictionary {{"at", date}})));
}
}
