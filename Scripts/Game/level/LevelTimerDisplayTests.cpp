/*
 * Checks the race and target time texts side by side, since both formats must give the same
 * minutes, seconds and hundredths.
 */
#include "Scripts/Game/level/LevelTimerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(LevelTimerTexts, RaceTimesShowMinutesSecondsAndHundredthsUpToTheHour)
{
    // 75.456 s leaves 45.6 hundredths and must read 45, so the rest is cut, not rounded. Negative
    // and NaN times read as zero.
    struct Case
    {
        float seconds;
        const char* race;
        const char* target;
    };
    // Past the hour both stop at its last hundredth.
    for (const Case& c : {Case {75.456f, "01:15:45", "01:15:45"}, Case {4000.0f, "59:59:99", "59:59:99"}, Case {0.0f, "00:00:00", "00:00:00"},
             Case {9.5f, "00:09:50", "00:09:50"}, Case {61.0f, "01:01:00", "01:01:00"}, Case {-2.0f, "00:00:00", "00:00:00"},
             Case {std::nanf(""), "00:00:00", "00:00:00"}})
    {
        EXPECT_EQ(c.race, Cobblecart::LevelTimerDisplay::FormatRaceTime(c.seconds)) << c.seconds;
        EXPECT_EQ(c.target, Cobblecart::LevelTimerDisplay::FormatTargetTime(c.seconds)) << c.seconds;
    }
}
}
