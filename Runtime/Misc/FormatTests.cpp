/*
 * Runs tables of inputs and expected texts through the printf, placeholder and byte-size
 * formatting, with the limits of each.
 */
#include "Runtime/Misc/Format.h"

#include <gtest/gtest.h>
#include <string>

TEST(Format, PrintfFormattingIsCutToTheBuffer)
{
    EXPECT_STREQ("7 apples", Format("%d %s", 7, "apples").c_str());
    // The text is 100 characters longer than the buffer; one byte goes to the terminator, so 10239
    // remain.
    std::string longText(kFormatBufferSize + 100, 'x');
    EXPECT_EQ(static_cast<size_t>(kFormatBufferSize - 1), Format("%s", longText.c_str()).size());
}

TEST(Format, IndexedPlaceholders)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // Each case runs with "a" and "b", so {5} has no argument.
    const Case cases[] = {
        {"{1}-{0}-{5}", "b-a-{5}"},
        {"{{0}}", "{0}"},
        {"{0x}", "a"},
        {"<{name}>", "<>"},
        {"a {1", "a "},
        {"}{0}}}", "}a}"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, FormatIndexed(c.format, "a", "b", nullptr).c_str()) << c.format;

    EXPECT_STREQ("{0} stays", FormatIndexed("{0} stays", nullptr).c_str());
    // "j" is the tenth text, index 9; "k" lies beyond the limit.
    EXPECT_STREQ("j", FormatIndexed("{9}", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", nullptr).c_str());
}

TEST(Format, ByteSizes)
{
    struct Case
    {
        int64_t size;
        const char* expected;
    };
    // The unit changes at half of the next one: 524287 bytes still round to 512.0 KB, and one more
    // gives 0.5 MB.
    const Case cases[] = {
        {-1, "Unknown"},
        {511, "511 B"},
        {512, "0.5 KB"},
        {524287, "512.0 KB"},
        {524288, "0.5 MB"},
        {536870912, "0.50 GB"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, FormatBytes(c.size).c_str()) << c.size;
}
