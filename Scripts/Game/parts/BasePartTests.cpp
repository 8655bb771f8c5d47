/*
 * Pins down the impact and rolling sounds of BasePart through its static functions, with rows
 * placed close to the limits where the result changes.
 */
#include "Scripts/Game/parts/BasePart.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::BasePart;
using Sound = BasePart::ImpactSound;

TEST(BasePart, TheImpactSoundFollowsTheRelativeAndTheNormalSpeed)
{
    // The rows part kNone from a sound between the relative speeds 2.4 and 2.5, and kSoft from
    // kHard between the normal speeds 8 and 8.5.
    const struct
    {
        float relative, normal;
        Sound sound;
    } cases[] = {
        {2.4f, 8.5f, Sound::kNone},
        {2.5f, 8.5f, Sound::kHard},
        {9.0f, 8.5f, Sound::kHard},
        {9.0f, 8.0f, Sound::kSoft},
        {5.0f, 4.0f, Sound::kSoft},
        {5.0f, 2.5f, Sound::kNone},
        {5.0f, 0.0f, Sound::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sound, BasePart::ImpactSoundFor(c.relative, c.normal)) << c.relative << " " << c.normal;
}

TEST(BasePart, TheSoftImpactGrowsLouderWithItsSpeed)
{
    // All three values lie on the line (speed - 2) / 8.
    EXPECT_FLOAT_EQ(0.0625f, BasePart::SoftImpactVolume(2.5f));
    EXPECT_FLOAT_EQ(0.25f, BasePart::SoftImpactVolume(4.0f));
    EXPECT_FLOAT_EQ(0.75f, BasePart::SoftImpactVolume(8.0f));
}

TEST(BasePart, TheRollingSoundFollowsTheSpeedAndFadesAfterTheLastContact)
{
    // A fortieth of the speed, held between 0.025 and 0.25.
    const struct
    {
        float speed, volume;
    } rolling[] = {{20.0f, 0.25f}, {10.0f, 0.25f}, {4.0f, 0.1f}, {1.0f, 0.025f}, {0.5f, 0.025f}};
    for (const auto& c : rolling)
        EXPECT_NEAR(c.volume, BasePart::RollingVolume(c.speed), 1e-6f) << c.speed;
    // Falls evenly to zero over 0.3 seconds and must not turn negative after that.
    const struct
    {
        float since, volume;
    } fading[] = {{0.0f, 0.25f}, {0.15f, 0.125f}, {0.3f, 0.0f}, {0.35f, 0.0f}, {0.4f, 0.0f}, {2.0f, 0.0f}};
    for (const auto& c : fading)
        EXPECT_NEAR(c.volume, BasePart::RollingFadeVolume(c.since), 1e-6f) << c.since;
}
}
