/*
 * Checks the two static helpers of the results screen, which need no scene or object.
 */
#include "Scripts/Game/race/CakeRaceResults.h"

#include "Content/Manifest/levels/RaceHud.h"

#include <gtest/gtest.h>

namespace
{
TEST(CakeRaceResults, TheBalanceLeansToTheWinnerByHowFarTheLoserFellShort)
{
    struct Case
    {
        int score, opponent;
        float expected;
    };
    // The sign follows the higher score and the size is the loser's shortfall: 500 against 1000
    // falls short by half, so -0.5. Equal scores, even 0 and 0, stay at 0.
    const Case cases[] = {
        {0, 0, 0.0f},
        {500, 500, 0.0f},
        {1000, 500, 0.5f},
        {500, 1000, -0.5f},
        {0, 800, -1.0f},
        {800, 0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, Cobblecart::CakeRaceResults::BalanceFactor(c.score, c.opponent)) << c.score << " against " << c.opponent;
}
}

TEST(CakeRaceResults, EachOfTheElevenEventNamesHasItsIndexAndOtherNamesNone)
{
    // Table order is the index: the first name must give 0 and the last 10.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(i, Cobblecart::CakeRaceResults::EventIndexOf(Manifest::RaceHud::kResultEvents[i])) << Manifest::RaceHud::kResultEvents[i];
    for (const char* other : {"", "Hop", "burst", "burst_left ", "unknown"})
        EXPECT_EQ(-1, Cobblecart::CakeRaceResults::EventIndexOf(other)) << other;
}
