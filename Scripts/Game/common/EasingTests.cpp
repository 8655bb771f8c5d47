/*
 * Checks the easing equations and the Catmull-Rom spline against values worked out by hand, at
 * their ends, between them and outside them. The point version is then compared with the scalar
 * one axis by axis.
 */
#include "Scripts/Game/common/Easing.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::Easing;

// One table drives the three equations through a function pointer, since they share a signature.
// The rows with t beyond d or below 0 pin the extrapolation: EaseInQuad at t = 4 with d = 2 gives
// 4 * 2 * 2 + 3 = 19.
TEST(Easing, QuadraticEquationsMeetTheirEndsAndExtrapolate)
{
    const struct
    {
        float (*ease)(float, float, float, float);
        float t, b, c, d, expected;
    } cases[] = {
        {&Easing::EaseInOutQuad, 0.0f, 0.0f, 1.0f, 2.0f, 0.0f},
        {&Easing::EaseInOutQuad, 1.0f, 0.0f, 1.0f, 2.0f, 0.5f},
        {&Easing::EaseInOutQuad, 2.0f, 0.0f, 1.0f, 2.0f, 1.0f},
        {&Easing::EaseInOutQuad, 0.5f, 0.0f, 1.0f, 2.0f, 0.125f},
        {&Easing::EaseInOutQuad, 1.5f, 0.0f, 1.0f, 2.0f, 0.875f},
        {&Easing::EaseInQuad, 0.0f, 3.0f, 4.0f, 2.0f, 3.0f},
        {&Easing::EaseInQuad, 1.0f, 3.0f, 4.0f, 2.0f, 4.0f},
        {&Easing::EaseInQuad, 2.0f, 3.0f, 4.0f, 2.0f, 7.0f},
        {&Easing::EaseInQuad, 4.0f, 3.0f, 4.0f, 2.0f, 19.0f},
        {&Easing::EaseOutQuad, 0.0f, 3.0f, 4.0f, 2.0f, 3.0f},
        {&Easing::EaseOutQuad, 1.0f, 3.0f, 4.0f, 2.0f, 6.0f},
        {&Easing::EaseOutQuad, 2.0f, 3.0f, 4.0f, 2.0f, 7.0f},
        {&Easing::EaseOutQuad, 4.0f, 3.0f, 4.0f, 2.0f, 3.0f},
        {&Easing::EaseOutQuad, -2.0f, 3.0f, 4.0f, 2.0f, -9.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, c.ease(c.t, c.b, c.c, c.d)) << c.t << " " << c.b << " " << c.c << " " << c.d;
}

TEST(Easing, CatmullRomPassesThroughItsInnerPointsAndHoldsAConstant)
{
    // Exact equality is fair here: at t = 0 and t = 1 the weights come out as exactly 0 or 2, so
    // no rounding enters.
    EXPECT_EQ(2.0f, Easing::CatmullRom(-1.0f, 2.0f, 5.0f, 11.0f, 0.0f));
    EXPECT_EQ(5.0f, Easing::CatmullRom(-1.0f, 2.0f, 5.0f, 11.0f, 1.0f));
    // The step 0.125 is exact in binary, so the loop does reach 1.5 and covers times outside 0..1.
    for (float t = -0.5f; t <= 1.5f; t += 0.125f)
        EXPECT_FLOAT_EQ(7.25f, Easing::CatmullRom(7.25f, 7.25f, 7.25f, 7.25f, t)) << t;
    // Evenly spaced points lie on a line, and so does the spline between them.
    EXPECT_FLOAT_EQ(2.75f, Easing::CatmullRom(1.0f, 2.0f, 3.0f, 4.0f, 0.75f));
    // Halfway: 9/16 of the inner points less 1/16 of the outer ones.
    EXPECT_FLOAT_EQ(3.3125f, Easing::CatmullRom(-1.0f, 2.0f, 5.0f, 11.0f, 0.5f));
}

TEST(Easing, CatmullRomPointWeighsEachAxisAlike)
{
    const ZizavEngine::Vector3 p0 {0.0f, 10.0f, -3.0f}, p1 {1.0f, 20.0f, -2.0f}, p2 {4.0f, 5.0f, 8.0f}, p3 {9.0f, -5.0f, 1.0f};
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        const ZizavEngine::Vector3 at = Easing::CatmullRomPoint(p0, p1, p2, p3, t);
        // Compared exactly, not nearly: the point must come from the same scalar function, with
        // the same order of operations.
        EXPECT_EQ(Easing::CatmullRom(p0.x, p1.x, p2.x, p3.x, t), at.x);
        EXPECT_EQ(Easing::CatmullRom(p0.y, p1.y, p2.y, p3.y, t), at.y);
        EXPECT_EQ(Easing::CatmullRom(p0.z, p1.z, p2.z, p3.z, t), at.z);
    }
    const ZizavEngine::Vector3 end = Easing::CatmullRomPoint(p0, p1, p2, p3, 1.0f);
    EXPECT_EQ(4.0f, end.x);
    EXPECT_EQ(5.0f, end.y);
    EXPECT_EQ(8.0f, end.z);
}
}
