/*
 * Checks parsing, writing, rounding and range limits of the GUID, URI, time span, date with offset
 * and decimal types. Most text cases sit in tables that run through one loop, and each expectation
 * prints its text so that a failing row can be found. Refusals are checked in two ways: a false
 * return from the Try functions, and a thrown ManagedException from the functions that raise.
 */
#include "Platform/ScriptRuntime/CorlibValueTypes.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace value_type_tests
{
using System::DateTime;
using System::DateTimeKind;
using System::Guid;
using System::String;
using System::TimeSpan;
using System::Uri;
using System::UriKind;

TEST(CorlibGuid, ReadsItsFourFormsInEitherCaseAndWritesTheHyphenatedOne)
{
    const char* const forms[] = {
        "0f8fad5b-d9cb-469f-a165-70867728950e",
        "0F8FAD5BD9CB469FA16570867728950E",
        "{0f8fad5b-d9cb-469f-a165-70867728950e}",
        "(0F8FAD5B-D9CB-469F-A165-70867728950E)",
        "  0f8fad5b-d9cb-469f-a165-70867728950e\n",
    };
    // Every accepted form has to come back as the same lower-case hyphenated text, whatever
    // brackets, letter case or white space it came with.
    for (const char* form : forms)
    {
        Guid guid {};
        ASSERT_TRUE(Guid::TryParse(String::New(form), guid)) << form;
        EXPECT_EQ("0f8fad5b-d9cb-469f-a165-70867728950e", guid.ToString()->ToUtf8()) << form;
        EXPECT_FALSE(guid.IsEmpty());
    }
    // Each text breaks one rule: empty, a digit short, a letter past f, unequal brackets, a hyphen
    // moved to the end while the length stays 36, and underscores in place of hyphens.
    const char* const refused[] = {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950g",
        "{0f8fad5b-d9cb-469f-a165-70867728950e)", "0f8fad5bd9cb-469f-a165-70867728950e-", "0f8fad5b_d9cb_469f_a165_70867728950e"};
    for (const char* text : refused)
    {
        Guid guid {};
        EXPECT_FALSE(Guid::TryParse(String::New(text), guid)) << text;
        EXPECT_TRUE(guid.IsEmpty());
    }
    EXPECT_THROW(Guid::Parse(String::New("nope")), plat::do2rur::ManagedException);
    // An all-zero value still prints every digit, which checks the zero padding of each group.
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", Guid {}.ToString()->ToUtf8());
}

TEST(CorlibUri, IsWellFormedAsAnAbsoluteURIOrARelativeReference)
{
    struct Case
    {
        const char* text;
        bool absolute;
        bool relative;
    };
    const Case cases[] = {
        {"https://backend.example/Client/Login?x=1#top", true, false},
        {"mailto:someone@example.org", true, false},
        {"levels/cave%201.json", false, true},
        {"/path?q=a+b", false, true},
        {"", false, true},
        {"has space", false, false},
        {"https://example.org/<tag>", false, false},
        {"bad%2", false, false},
        {"bad%zz", false, false},
        {"a:b/c", true, false},
        {"1http://example.org", false, false},
    };
    for (const Case& c : cases)
    {
        String* text = String::New(c.text);
        EXPECT_EQ(c.absolute, Uri::IsWellFormedUriString(text, UriKind::Absolute)) << c.text;
        EXPECT_EQ(c.relative, Uri::IsWellFormedUriString(text, UriKind::Relative)) << c.text;
        Uri* uri = nullptr;
        // With RelativeOrAbsolute the creation has to succeed exactly when one of the two stricter
        // kinds accepts the text.
        EXPECT_EQ(c.absolute || c.relative, Uri::TryCreate(text, UriKind::RelativeOrAbsolute, uri)) << c.text;
        if (uri != nullptr)
        {
            EXPECT_EQ(c.text, uri->ToString()->ToUtf8());
            // The object has to work out its own kind here, since the kind passed in does not say
            // which one applied.
            EXPECT_EQ(c.absolute, uri->get_IsAbsoluteUri());
        }
        else
            EXPECT_FALSE(c.absolute || c.relative);
    }
    EXPECT_FALSE(Uri::IsWellFormedUriString(nullptr, UriKind::RelativeOrAbsolute));
}

TEST(CorlibTimeSpan, SecondsRoundToTheNearestMillisecondAndRefuseWhatTicksCannotHold)
{
    EXPECT_EQ(90 * DateTime::kTicksPerSecond, TimeSpan::FromSeconds(90).get_Ticks());
    // 1.2346 seconds are 1234.6 milliseconds, which round up to 1235; cutting off the fraction
    // would give 1234.
    EXPECT_EQ(1235 * TimeSpan::kTicksPerMillisecond, TimeSpan::FromSeconds(1.2346).get_Ticks());
    EXPECT_EQ(-1500 * TimeSpan::kTicksPerMillisecond, TimeSpan::FromSeconds(-1.5).get_Ticks());
    EXPECT_DOUBLE_EQ(1.5, TimeSpan::FromTicks(15000000).get_TotalSeconds());
    // Far beyond the range of ticks, so it has to be refused before the conversion to an integer,
    // which is undefined for a value that large.
    EXPECT_THROW(TimeSpan::FromSeconds(1e300), plat::do2rur::ManagedException);
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), plat::do2rur::ManagedException);
}

TEST(CorlibDateTimeOffset, KeepsTheInstantAndItsOffset)
{
    // The clock reading has no kind of its own; the 120 minutes passed to FromLocal place it in
    // time.
    const DateTime clock = DateTime::FromParts(2026, 6, 1, 14, 30, 0, DateTimeKind::Unspecified);
    const auto east = System::DateTimeOffset::FromLocal(clock, 120);
    EXPECT_EQ(DateTime::FromParts(2026, 6, 1, 12, 30, 0, DateTimeKind::Utc).get_Ticks(), east.get_UtcDateTime().get_Ticks());
    EXPECT_EQ(DateTimeKind::Utc, east.get_UtcDateTime().get_Kind());
    EXPECT_EQ(120, east.get_OffsetMinutes());
    const auto utc = System::DateTimeOffset::FromUniversal(DateTime::FromParts(2026, 6, 1, 12, 30, 0, DateTimeKind::Utc));
    // Both values name the same instant although their offsets differ, 120 against 0.
    EXPECT_EQ(east.get_UtcDateTime().get_Ticks(), utc.get_UtcDateTime().get_Ticks());
    EXPECT_EQ(0, utc.get_OffsetMinutes());
}
}

namespace value_type_tests
{
using System::Decimal;

TEST(CorlibDecimal, ReadsInvariantTextsKeepingTheirScaleAndWritesThemBack)
{
    struct Case
    {
        const char* text;
        const char* written; // null: refused
    };
    // The long rows sit at the limits: 79228162514264337593543950335 is 2^96 - 1 and fits, while
    // one more is refused. The row with 29 decimals rounds its final 15 up to 2 at the 28th place.
    // "12.50" keeps its trailing zero because the scale is stored.
    const Case cases[] = {
        {"12.50", "12.50"},
        {" -0.001 ", "-0.001"},
        {"+7", "7"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"-0", "0"},
        {".5", "0.5"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"79228162514264337593543950336", nullptr},
        {"1e29", nullptr},
        {"", nullptr},
        {"1.2.3", nullptr},
        {"12a", nullptr},
        {"e5", nullptr},
        {"1e", nullptr},
    };
    for (const Case& c : cases)
    {
        Decimal value {};
        const bool read = Decimal::TryParse(c.text, value);
        // A null in the written column means the text has to be refused, so this one comparison
        // covers both outcomes.
        EXPECT_EQ(c.written != nullptr, read) << c.text;
        if (read && c.written != nullptr)
        {
            EXPECT_EQ(c.written, value.ToText()) << c.text;
        }
    }
}

TEST(CorlibDecimal, ConvertsIntegersAndFloatsAsTheCoreLibraryDoes)
{
    // The most negative value has no positive 64-bit counterpart, so this row checks how the
    // magnitude is formed.
    EXPECT_EQ("-9223372036854775808", Decimal::FromInt64(INT64_MIN).ToText());
    // All 64 bits are set, so both the low and the middle word have to land in their right places.
    EXPECT_EQ("18446744073709551615", Decimal::FromUInt64(UINT64_MAX).ToText());
    // Fifteen significant digits, without trailing zeros.
    EXPECT_EQ("0.1", Decimal::FromDouble(0.1).ToText());
    EXPECT_EQ("0.333333333333333", Decimal::FromDouble(1.0 / 3.0).ToText());
    // The trailing zero belongs to the whole number and has to survive the removal of fraction
    // zeros.
    EXPECT_EQ("-250", Decimal::FromDouble(-250.0).ToText());
    EXPECT_DOUBLE_EQ(12.5, Decimal::FromDouble(12.5).ToDouble());
    // 1e30 lies above the limit of about 7.9e28.
    EXPECT_THROW(Decimal::FromDouble(1e30), plat::do2rur::ManagedException);
    EXPECT_THROW(Decimal::FromDouble(std::nan("")), plat::do2rur::ManagedException);
}
}
