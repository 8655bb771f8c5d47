/*
 * Pins the label's and the extra-time countdown's texts, which share two-digit fields and cut
 * hundredths but differ in their signs.
 */
#include "Scripts/Game/ads/ExtraTimeOffer.h"
#include "Scripts/Game/level/LevelTimerLabel.h"

#include <gtest/gtest.h>

namespace
{
TEST(LevelTimerLabel, ShowsSecondsAndCutHundredthsWithTheSignBelowZeroWithinItsRange)
{
    // 1.235 reads 23 hundredths, not 24. 99.9995 is clamped to 99.999 first, and -0.004 keeps its
    // sign though its digits are zero.
    const struct
    {
        float seconds;
        const char* expected;
    } cases[] = {
        {20.0f, "20.00"},
        {1.235f, "01.23"},
        {-1.25f, "-01.25"},
        {99.9995f, "99.99"},
        {150.0f, "99.99"},
        {-150.0f, "-99.99"},
        {0.0f, "00.00"},
        {-0.004f, "-00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Cobblecart::LevelTimerLabel::FormatTime(c.seconds)) << c.seconds;
}

TEST(ExtraTimeCountdown, ShowsTheGrantedSecondsWithItsPrefixAndCutHundredths)
{
    // The plus stands even before zero, and 0.999 must not round up to a full second.
    const struct
    {
        float seconds;
        const char* expected;
    } cases[] = {
        {2.0f, "+02.00"},
        {1.235f, "+01.23"},
        {0.999f, "+00.99"},
        {0.0f, "+00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Cobblecart::ExtraTimeCountdown::FormatTime(c.seconds)) << c.seconds;
}
}
