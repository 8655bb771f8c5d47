/*
 * Checks the two volume functions of the rolling part with plain numbers: the target for a given
 * speed, and the step toward that target in one frame.
 */
#include "Scripts/Game/parts/RollingPart.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::RollingPart;

TEST(RollingPart, TheSoundHeadsForTheSpeedClampedToFullWhileTheMachineRunsAndForSilenceOtherwise)
{
    const struct
    {
        // The negative speed shows the lower clamp, since a volume must not fall below 0.
        bool running;
        float speed;
        float target;
    } cases[] = {
        {true, 0.4f, 0.4f},
        {true, 3.0f, 1.0f},
        {true, 0.0f, 0.0f},
        {true, -2.0f, 0.0f},
        {false, 0.4f, 0.0f},
        {false, 3.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.target, RollingPart::TargetVolume(c.running, c.speed)) << c.running << " " << c.speed;
}

TEST(RollingPart, TheVolumeMovesTowardItsTargetByFiveTimesTheFrameTimeAndNeverPastIt)
{
    const struct
    {
        // A frame of 0.02 s covers 5 * 0.02 = 0.1 of the gap. One of 0.5 s would cover 2.5 times
        // the gap and is held to 1.
        float volume;
        float target;
        float dt;
        float next;
    } cases[] = {
        {0.0f, 1.0f, 0.02f, 0.1f},
        {1.0f, 0.0f, 0.1f, 0.5f},
        {0.2f, 0.6f, 0.05f, 0.3f},
        // A long frame lands on the target.
        {0.0f, 0.8f, 0.5f, 0.8f},
        {0.5f, 0.5f, 0.02f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.next, RollingPart::NextVolume(c.volume, c.target, c.dt), 1e-6f) << c.volume << " " << c.target << " " << c.dt;
}
}
