/*
 * Checks pattern expansion from the outside: placeholders, escapes, error messages, number options
 * and buffer limits. Most tests go through the std::string overload, while the buffer tests call
 * the lower-level overloads to see the returned counts and the placing of the NUL. The expected
 * error texts are exact, so rewording a message or shifting a reported position breaks them.
 */
#include "Tessel/lang/Format.h"
#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace
{

// The fallback text matches no expected message, so a pattern that fails to throw shows up as a
// mismatch.
std::string formatError(const lang::Format& format)
{
    try
    {
        format.format();
    }
    catch (const lang::FormatException& e)
    {
        return e.what();
    }
    return "no exception";
}

TEST(Format, ExpandsNumberedPlaceholders)
{
    EXPECT_EQ(lang::Format("{1} then {0}", "a", "b").format(), "b then a");
    EXPECT_EQ(lang::Format("Failed to open {0} with errno {1}", "dir/", 22).format(), "Failed to open dir/ with errno 22");
    EXPECT_EQ(lang::Format("{0}{1}{2}{3}", 1, 2, 3, "x").format(), "123x");
}

TEST(Format, EscapesAndLiteralBraces)
{
    // The pattern holds one backslash before the brace. Without the escape, "{0}" would throw,
    // since no argument is given.
    EXPECT_EQ(lang::Format("a \\{0} b").format(), "a {0} b");
    EXPECT_EQ(lang::Format("two \\\\ one").format(), "two \\ one");
    EXPECT_EQ(lang::Format("ends {").format(), "ends {");
}

TEST(Format, MalformedPatternsThrowExactMessages)
{
    EXPECT_EQ(formatError(lang::Format("{0}")), "Failed to format \"{0}\", invalid argument index at 1");
    EXPECT_EQ(formatError(lang::Format("{}")), "Failed to format \"{}\", argument index not found at 1");
    EXPECT_EQ(formatError(lang::Format("x{a}")), "Failed to format \"x{a}\", digit expected at 2");
    // Index 1 is out of range here too, but the search for '}' comes first and decides the
    // message.
    EXPECT_EQ(formatError(lang::Format("{1", 5)), "Failed to format \"{1\", '}' not found after 1");
}

TEST(Format, ThrowableCarriesFormatAndText)
{
    lang::Exception e(lang::Format("Key \"{0}\" not found", "k"));
    EXPECT_STREQ(e.what(), "Key \"k\" not found");
    EXPECT_EQ(e.getMessage().pattern(), "Key \"{0}\" not found");
    // The exception expands its Format during construction, so a bad pattern surfaces as a
    // FormatException instead of the intended type.
    EXPECT_THROW(lang::Exception(lang::Format("{0}")), lang::FormatException);
}

TEST(Format, NumberSpecifications)
{
    struct Case
    {
        const char* pattern;
        double value;
        const char* expected;
    } cases[] = {
        {"{0}", 3.5, "3.5"},
        {"{0,00000.00}", 3.14159, "03.14"},
        {"{0,00.00}", 3.14159, "3.14"},
        {"{0,#.###}", 2, "2.000"},
        {"{0,x}", 255, "ff"},
        {"{0,X}", 255, "FF"},
        {"{0,d}", -7.9, "-7"},
        {"{0,i}", 42.2, "42"},
        {"{0,00000.0}", -2.5, "-02.5"},
        {"{0}", 1e20, "1e+20"},
        {"{0}", 1234567, "1.23457e+06"},
    };
    // The extra 0 is never referenced by the patterns; surplus arguments are accepted silently.
    for (const Case& c : cases)
        EXPECT_EQ(lang::Format(c.pattern, c.value, 0).format(), c.expected) << c.pattern;
}

TEST(Format, OnlyOneDigitNamesTheArgument)
{
    // "{12}" is argument 1 with the format options "2".
    EXPECT_EQ(lang::Format("{12}", "a", "b").format(), "b");
}

TEST(Format, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    // EXPECT rather than ASSERT lets a failure continue to the line that restores the process-wide
    // locale.
    EXPECT_EQ(lang::Format("{0}", 3.5).format(), "3.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Format, BufferLimits)
{
    char buffer[8];
    // The filler makes a missing NUL visible.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(lang::Format("ab").format(buffer, 1), 2u);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(lang::Format("ab").format(buffer, 0), 1u);

    // A long argument is cut; the count reflects its whole length.
    std::memset(buffer, 'x', sizeof buffer);
    // '-' takes one byte and leaves seven for the argument, which stores six characters and a NUL
    // but reports 10. That gives 1 + 10, plus one for the NUL: 12.
    size_t produced = lang::Format("-{0}", "abcdefghij").format(buffer, sizeof buffer);
    EXPECT_EQ(produced, 12u);
    EXPECT_EQ(buffer[7], 0);
    EXPECT_STREQ(buffer, "-abcdef");
}

TEST(Format, LongResultsGrowTheBuffer)
{
    std::string big(2000, 'z');
    EXPECT_EQ(lang::Format("<{0}>", big).format(), "<" + big + ">");
}

TEST(Formattable, TextArgumentWritesWhatFits)
{
    lang::Formattable text("hello");
    char buffer[4];
    EXPECT_EQ(text.format(buffer, sizeof buffer, "{0}", 2), 5u);
    EXPECT_STREQ(buffer, "hel");
    // An empty argument writes nothing, not even a NUL.
    EXPECT_EQ(lang::Formattable().format(buffer, sizeof buffer, "{0}", 2), 0u);
}

} // namespace
