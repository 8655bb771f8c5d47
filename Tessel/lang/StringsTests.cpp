/*
 * Pins down results, error texts and edge cases of the string helpers, including both the one-pass
 * and the two-pass route through vstrprintf().
 */
#include "Tessel/lang/Strings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

TEST(Strings, StoulReportsCharactersUsed)
{
    size_t used = 0;
    EXPECT_EQ(lang::string::stoul("12ab", &used, 10), 12u);
    EXPECT_EQ(used, 2u);
    EXPECT_EQ(lang::string::stoul("ff", nullptr, 16), 255u);
}

TEST(Strings, StoulErrors)
{
    try
    {
        lang::string::stoul("ab");
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "could not convert 'ab' to number");
    }
    try
    {
        // Larger than 18446744073709551615, the top of a 64-bit unsigned long, so strtoul sets
        // ERANGE.
        lang::string::stoul("99999999999999999999999");
        FAIL();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "data type cannot represent '99999999999999999999999'");
    }
}

TEST(Strings, SmallHelpers)
{
    EXPECT_EQ(lang::string::to_string(0), "0");
    EXPECT_EQ(lang::string::to_string(18446744073709551615ul), "18446744073709551615");
    // Lowering works byte by byte, so in the C locale the two bytes of a UTF-8 letter pass through
    // unchanged.
    EXPECT_EQ(lang::string::tolower("AbC-Z\xC3\x89"), "abc-z\xC3\x89");
}

TEST(Strings, StrprintfReplacesTarget)
{
    std::string target = "previous content that is long";
    // The old content is longer than the result, so the target must shrink to 3 characters.
    EXPECT_EQ(lang::strprintf(target, "%d-%s", 7, "x"), 3);
    EXPECT_EQ(target, "7-x");
    std::string empty;
    // An empty target has no room at all, which forces the second formatting pass.
    std::string big(700, 'q');
    EXPECT_EQ(lang::strprintf(empty, "%s", big.c_str()), 700);
    EXPECT_EQ(empty, big);
    EXPECT_EQ(lang::strprintf("%s=%u", "k", 3u), "k=3");
}

} // namespace
