#include "Scripts/Game/race/CakeRaceResults.h"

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
