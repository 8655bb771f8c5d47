/*
 * Checks the string helpers through small literal inputs, chosen mainly at their edges: empty
 * prefixes, suffixes longer than the text, repeated separators and text made only of trimmed
 * characters.
 */
#include "Runtime/Misc/StringUtility.h"

#include <gtest/gtest.h>

TEST(StringUtility, ComparisonsFoldOnlyAsciiLetters)
{
    EXPECT_EQ(0, StrICmp("GameObject", "gameobject"));
    // Fixes the direction of folding: '[' is 91 and 'A' folds to 97, so the result is negative.
    // Folding to upper case would give 91 - 65 = 26.
    EXPECT_EQ('[' - 'a', StrICmp("[", "A"));
    EXPECT_LT(StrCmp("abc", "abd"), 0);
    EXPECT_EQ(0, StrNICmp("ABCx", "abcy", 3));
    // These bytes differ by 0x20, as ASCII letter pairs do, but lie outside A-Z and must stay
    // distinct.
    EXPECT_NE(0, StrICmp("\xC4", "\xE4"));
}

TEST(StringUtility, PrefixesAndSuffixes)
{
    EXPECT_TRUE(BeginsWith("Assets/x", ""));
    EXPECT_TRUE(BeginsWithCaseInsensitive("ASSETS/x", "assets/"));
    EXPECT_FALSE(BeginsWith("As", "Assets"));
    EXPECT_TRUE(EndsWithCaseInsensitive("level.ZIZAV", 11, ".zizav", 6));
    EXPECT_FALSE(EndsWith("ab", 2, "abc", 3));
}

TEST(StringUtility, SplitNeverMakesEmptyParts)
{
    struct Case
    {
        const char* text;
        size_t maxParts;
        std::vector<std::string> parts;
    };
    // The same text appears with limits 2 and 1 to show that the last part keeps its separators.
    const Case cases[] = {
        {"a,,b", 0, {"a", "b"}},
        {",a,b,", 0, {"a", "b"}},
        {"a,b,c", 2, {"a", "b,c"}},
        {"a,b,c", 1, {"a,b,c"}},
        {"", 0, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<EngineString> parts;
        Split(EngineString(c.text), ',', parts, c.maxParts);
        std::vector<std::string> got;
        for (const EngineString& part : parts)
            got.push_back(part.c_str());
        EXPECT_EQ(c.parts, got) << c.text;
    }
}

TEST(StringUtility, TrimJoinAndHex)
{
    EXPECT_STREQ("a b", Trim(EngineString("  a b \n")).c_str());
    EXPECT_STREQ("", Trim(EngineString(" \t ")).c_str());
    EXPECT_STREQ("a/b", JoinWithSeparator(EngineString("a"), '/', EngineString("b")).c_str());
    EXPECT_STREQ("b", JoinWithSeparator(EngineString(""), '/', EngineString("b")).c_str());

    uint8_t bytes[3];
    // Mixed-case digits exercise each of the three ranges the parser accepts.
    HexToBytes("0aFf7c", 3, bytes);
    EXPECT_EQ(0x0A, bytes[0]);
    EXPECT_EQ(0xFF, bytes[1]);
    EXPECT_EQ(0x7C, bytes[2]);
    EXPECT_EQ(-42, StringToInt("-42xyz"));
}
