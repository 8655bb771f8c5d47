/*
 * Checks the parsing, error reporting and ordering of versions. Scoped log captures let a test
 * assert what was reported, or that nothing was, and one helper compares the parsed records field
 * by field.
 */
#include "Runtime/Misc/EngineVersion.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

namespace
{
void ExpectVersion(const VersionRecord& v, int major, int minor, int patch, int type, int number)
{
    EXPECT_EQ(major, v.major);
    EXPECT_EQ(minor, v.minor);
    EXPECT_EQ(patch, v.patch);
    EXPECT_EQ(type, v.releaseType);
    EXPECT_EQ(number, v.releaseNumber);
}
}

TEST(EngineVersion, ParsesFullAndShortVersions)
{
    ExpectVersion(ParseVersion("2017.4.26f1"), 2017, 4, 26, kVersionFinal, 1);
    ExpectVersion(ParseVersion("2017.4"), 2017, 4, 0, kVersionFinal, 0);
    ExpectVersion(ParseVersion("5.0.0a1"), 5, 0, 0, kVersionAlpha, 1);
    ExpectVersion(EngineVersion(), 2017, 4, 26, kVersionFinal, 1);
}

TEST(EngineVersion, ExperimentalTypeStopsParsing)
{
    ScopedLogCapture logs;
    // The upper-case letter is folded before it is matched, and the 77 is skipped without a
    // message.
    ExpectVersion(ParseVersion("1.2.3X77"), 1, 2, 3, kVersionExperimental, 0);
    EXPECT_EQ(0u, logs.Count());
}

TEST(EngineVersion, UnexpectedCharactersAreReported)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"5x", "Invalid version provided - separator (.) or end of string expected, got x"},
        {"5.y", "Invalid version provided - number digit(0 - 9) or end of string expected, got y"},
        {"5.1.2q1", "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture for each text keeps the expected count at one.
        ScopedLogCapture logs;
        ParseVersion(c.text);
        ASSERT_EQ(1u, logs.Count()) << c.text;
        EXPECT_EQ(c.message, logs.Logs()[0].message);
        EXPECT_EQ(kLogModeError, logs.Logs()[0].mode);
    }
    ScopedLogCapture logs;
    // The major number read before the error survives. The release type stays at its default 0,
    // not final, because the end of the text was never reached.
    ExpectVersion(ParseVersion("5x"), 5, 0, 0, 0, 0);
}

TEST(EngineVersion, OrderingComparesPartsInTurn)
{
    // Parts compare as numbers, 5 before 2017; comparing the texts would give the opposite order.
    EXPECT_TRUE(VersionIsLessThan(ParseVersion("5.0.0a1"), ParseVersion("2017.4.26f1")));
    // The release type decides before the number is looked at: beta comes before final, although 9
    // is greater than 1.
    EXPECT_TRUE(VersionIsLessThan(ParseVersion("2017.4.26b9"), ParseVersion("2017.4.26f1")));
    EXPECT_FALSE(VersionIsLessThan(ParseVersion("2017.4.26f1"), ParseVersion("2017.4.26f1")));
    EXPECT_STREQ("2017.4.26f1 (3b349d10f010)", GetEngineVersion());
}
