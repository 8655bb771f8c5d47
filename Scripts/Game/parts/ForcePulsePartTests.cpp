/*
 * Checks the pulse's static timing functions with plain numbers, so no player, scene or part has
 * to exist.
 */
#include "Scripts/Game/parts/ForcePulsePart.h"

#include <gtest/gtest.h>

namespace
{
TEST(ForcePulsePart, ThePushPeaksHalfASecondIn)
{
    // A linear rise would give 0.5 at 0.25; the rows at 0.4999 and 0.5 pin the sudden drop from
    // peak to zero.
    const struct
    {
        float t, share;
    } cases[] = {{-0.1f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.75f}, {0.4999f, 1.0f}, {0.5f, 0.0f}, {0.9f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.share, Cobblecart::ForcePulsePart::PushShare(c.t), 1e-3f) << c.t;
}

TEST(ForcePulsePart, TheVisualSquashesHoldsAndRecovers)
{
    // 0.65 is halfway between 1 and 0.3, so those rows check the middle of each ramp.
    const struct
    {
        float t;
        bool fast;
        float scale;
    } cases[] = {{0.0f, false, 1.0f}, {0.25f, false, 0.65f}, {0.5f, false, 0.3f}, {0.79f, false, 0.3f}, {0.95f, false, 0.65f}, {1.1f, false, 1.0f},
        {0.875f, true, 0.65f}, {0.95f, true, 1.0f}, {5.0f, false, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.scale, Cobblecart::ForcePulsePart::SquashCurve(c.t, c.fast), 1e-4f) << c.t << (c.fast ? " fast" : "");
}

// Both cooldowns, 0.95 and 1.1, match the times when the squash is back at 1.
TEST(ForcePulsePart, TheFastVariantCoolsDownSooner)
{
    EXPECT_LT(Cobblecart::ForcePulsePart::Cooldown(true), Cobblecart::ForcePulsePart::Cooldown(false));
    // A trigger one second after the last is refused for a normal part only.
    EXPECT_GT(Cobblecart::ForcePulsePart::Cooldown(false), 1.0f);
    EXPECT_LT(Cobblecart::ForcePulsePart::Cooldown(true), 1.0f);
}
}
