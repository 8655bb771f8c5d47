/*
 * Checks the static LiftScale alone, without a scene.
 */
#include "Scripts/Game/scene/TetheredFloater.h"

#include <gtest/gtest.h>

namespace
{
TEST(TetheredFloater, TheTetheredLiftFadesToNothingOneUnitAboveTheHoverHeightAndGrowsAgainAbove)
{
    struct Case
    {
        float y, scale;
    };
    const float hover = 2.0f;
    // The last two heights lie below hover, where the absolute formula alone would give 1.01 and 4
    // instead of 1.
    const Case cases[] = {{hover, 1.0f}, {hover + 0.5f, 0.5f}, {hover + 1.0f, 0.0f}, {hover + 2.0f, 1.0f}, {hover - 0.01f, 1.0f}, {hover - 3.0f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.scale, Cobblecart::TetheredFloater::LiftScale(c.y, hover)) << c.y;
}
}
