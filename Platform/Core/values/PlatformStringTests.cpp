/*
 * Checks the conversions between UTF-8 and UTF-16, what they refuse or replace, and how the string
 * dictionary treats repeated and missing keys.
 */
#include "Platform/Core/values/PlatformString.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatString, Utf8RoundTripsThroughUtf16)
{
    const char* texts[] = {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80 smile"};
    for (const char* text : texts)
    {
        std::optional<plat::String> converted = plat::StringFromUTF8(text);
        ASSERT_TRUE(converted.has_value()) << text;
        EXPECT_EQ(text, plat::StringToUTF8(*converted));
    }
    // U+1F600 lies above U+FFFF, so its four bytes become a surrogate pair.
    EXPECT_EQ(2u, plat::StringFromUTF8("\xF0\x9F\x98\x80")->size());
}

TEST(PlatString, InvalidUtf8MakesNoString)
{
    // In order: a byte UTF-8 never uses, a cut-off sequence, an overlong '/', an encoded
    // surrogate, a cut-off sequence after valid text, and a code point above U+10FFFF.
    const char* texts[] = {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "ab\xE2\x82", "\xF4\x90\x80\x80"};
    for (const char* text : texts)
        EXPECT_FALSE(plat::StringFromUTF8(text).has_value()) << text;
    EXPECT_FALSE(plat::StringFromUTF8(nullptr).has_value());
}

TEST(PlatString, UnpairedSurrogateBecomesReplacementCharacter)
{
    plat::String text = {u'a', static_cast<char16_t>(0xD800), u'b'};
    // The literal is split because a hex escape takes in all hex digits that follow, and 'b' is
    // one.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
        plat::StringToUTF8(text));
}

TEST(PlatStringDictionary, SetReplacesAnEarlierValue)
{
    plat::StringDictionary dictionary(4);
    dictionary.Set(u"Accept", u"*/*");
    dictionary.Set(u"Accept", u"text/html");
    EXPECT_EQ(1u, dictionary.Count());
    EXPECT_EQ(4u, dictionary.Capacity());
    ASSERT_NE(nullptr, dictionary.Find(u"Accept"));
    EXPECT_EQ(u"text/html", *dictionary.Find(u"Accept"));
    // Keys are compared unit by unit, so case matters.
    EXPECT_EQ(nullptr, dictionary.Find(u"accept"));
}
}
