/*
 * Checks FormatText against a table of times covering the split into minutes, the cut hundredths,
 * both limits and values that are not finite.
 */
#include "Scripts/Game/common/TimeFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(TimeFormatter, MinutesSecondsAndHundredthsCutOffAndHeldUnderAnHour)
{
    // 59.999f becomes 59999 milliseconds, so it stays at 59 seconds and 99 hundredths instead of
    // carrying into the next minute.
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "00:00.00"},
        {1.51f, "00:01.51"},
        {1.519f, "00:01.51"},
        {59.999f, "00:59.99"},
        {61.25f, "01:01.25"},
        {754.5f, "12:34.50"},
        {3599.999f, "59:59.99"},
        {10000.0f, "59:59.99"},
        {-3.0f, "00:00.00"},
        {std::numeric_limits<float>::infinity(), "59:59.99"},
        {std::nanf(""), "00:00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Cobblecart::TimeFormatter::FormatText(c.seconds)) << c.seconds;
}
}
