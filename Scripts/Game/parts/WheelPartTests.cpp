/*
 * Checks the wheel's static formulas against known inputs and expected results, with no scene or
 * physics behind them.
 */
#include "Scripts/Game/parts/WheelPart.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::WheelPart;

TEST(WheelPart, TheRollingSoundFollowsThePartType)
{
    const struct
    {
        // 39 follows the listed 38 and must still give -1, so the match is exact and not by range.
        int partType, index;
    } cases[] = {{38, 0}, {19, 1}, {27, 2}, {7, -1}, {8, -1}, {10, -1}, {0, -1}, {39, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, WheelPart::RollingSoundIndex(c.partType)) << c.partType;
}

TEST(WheelPart, TheRollingSoundIsSilentUpToOneUnitASecondOrOffTheGround)
{
    // The negative speeds show that only the size of the speed counts: -3 gives (3 - 1) * 0.2 =
    // 0.4.
    const struct
    {
        float speed;
        bool touching;
        float volume;
    } cases[] = {{0.0f, true, 0.0f}, {1.0f, true, 0.0f}, {-1.0f, true, 0.0f}, {1.5f, true, 0.1f}, {-3.0f, true, 0.4f}, {11.0f, true, 2.0f}, {5.0f, false, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.volume, WheelPart::RollingVolume(c.speed, c.touching), 1e-5f) << c.speed << (c.touching ? " touching" : " airborne");
}

TEST(WheelPart, TheRimTurnsOneCircleBackwardPerCircumferenceRolled)
{
    const float circumference = 0.5f * 6.2831855f;
    // Rolling one circumference to the right turns the rim a full circle clockwise.
    EXPECT_NEAR(-360.0f, WheelPart::AngleStep(circumference, circumference, 1.0f), 1e-3f);
    // Rolling back at that speed for a quarter second is a quarter turn the other way.
    EXPECT_NEAR(90.0f, WheelPart::AngleStep(-circumference, circumference, 0.25f), 1e-3f);
    EXPECT_EQ(0.0f, WheelPart::AngleStep(0.0f, circumference, 0.02f));
}

TEST(WheelPart, TheHubShakesEightDegreesAtTwiceTheRollingRate)
{
    const struct
    {
        // 405 is 45 plus a full turn: the angle may grow without being wrapped.
        float angle, shake;
    } cases[] = {{0.0f, 0.0f}, {45.0f, 8.0f}, {90.0f, 0.0f}, {135.0f, -8.0f}, {-45.0f, -8.0f}, {405.0f, 8.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.shake, WheelPart::WobbleAngle(c.angle), 1e-3f) << c.angle;
}
}
