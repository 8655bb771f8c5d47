#include "Scripts/Game/camera/CameraPath.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::CameraPath;

TEST(CameraPath, EachEasingModeMapsTheSegmentTime)
{
    const struct
    {
        int mode;
        float elapsed, fraction;
    } cases[] = {{0, 0.5f, 0.25f}, {0, 2.0f, 1.0f}, {7, 1.0f, 0.5f}, {1, 1.0f, 0.25f}, {1, 2.0f, 1.0f}, {2, 1.0f, 0.75f}, {2, 0.0f, 0.0f}, {3, 0.5f, 0.125f},
        {3, 1.0f, 0.5f}, {3, 1.5f, 0.875f}, {3, 2.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.fraction, CameraPath::EasedFraction(c.mode, c.elapsed, 2.0f), 1e-5f) << "mode " << c.mode << " at " << c.elapsed;
    // A path without a duration ends each segment at once rather than at a fraction of NaN.
    for (int mode : {0, 1, 2, 3})
        EXPECT_EQ(1.0f, CameraPath::EasedFraction(mode, 0.0f, 0.0f)) << "mode " << mode;
}

TEST(CameraPath, TheSplineRunsFromTheSecondPointToTheThird)
{
    EXPECT_FLOAT_EQ(2.0f, CameraPath::CatmullRom(1.0f, 2.0f, 5.0f, 9.0f, 0.0f));
    EXPECT_FLOAT_EQ(5.0f, CameraPath::CatmullRom(1.0f, 2.0f, 5.0f, 9.0f, 1.0f));
    // Evenly spaced points give a straight, even line.
    const float cases[] = {0.1f, 0.25f, 0.5f, 0.9f};
    for (float t : cases)
        EXPECT_NEAR(1.0f + t, CameraPath::CatmullRom(0.0f, 1.0f, 2.0f, 3.0f, t), 1e-5f) << t;
}
}
