/*
 * Checks the rope's static functions: the force between neighbouring nodes, the length at which a
 * link breaks, the tension level and the curve through the nodes. The expected numbers are tied to
 * a rest spacing of 0.4 to 0.5 per link.
 */
#include "Scripts/Game/hanging/RopePart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::RopePart;
using ZizavEngine::Vector3;

TEST(RopePart, LinksPullTogetherWhenLongPushApartWhenShortAndRestBetween)
{
    const struct
    {
        // Above 0.5 the expected pull is the excess raised to the power of the distance itself,
        // times 70: at 0.75 that is 0.25^0.75 * 70, about 24.7.
        float distance, force;
    } cases[] = {
        {0.45f, 0.0f},
        {0.4f, 0.0f},
        {0.5f, 0.0f},
        {0.3f, -5.0f},
        {0.75f, std::pow(0.25f, 0.75f) * 70.0f},
        {2.0f, 2.0f * 70.0f}, // 1.5 squared is past the cap of 2
        {1.5f, 1.0f * 70.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.force, RopePart::LinkForce(c.distance), 1e-3f) << c.distance;
}

TEST(RopePart, TheEndLinksStretchFurtherThanTheMiddleOnesBeforeTheyBreak)
{
    for (int link = 1; link < RopePart::kNodeCount; ++link)
    {
        // Three links count as ends: the first and the last two indexes.
        const bool end = link == 1 || link >= RopePart::kNodeCount - 2;
        EXPECT_FLOAT_EQ(end ? 1.75f : 1.25f, RopePart::BreakLength(link, RopePart::kNodeCount)) << link;
    }
    // An end link at 1.6 holds; a middle one at 1.3 gives.
    EXPECT_LT(1.6f, RopePart::BreakLength(1, RopePart::kNodeCount));
    // Link 3 is a middle one only while the rope has at least six nodes.
    EXPECT_GT(1.3f, RopePart::BreakLength(3, RopePart::kNodeCount));
}

TEST(RopePart, TheTensionLevelRisesFromNothingAtRestToItsCap)
{
    EXPECT_NEAR(0.0f, RopePart::NormalizedSigmoid(0.0f), 1e-3f);
    EXPECT_NEAR(1.0f, RopePart::NormalizedSigmoid(1.0f), 1e-3f);
    // The level stays at zero until the length exceeds half a unit per node by 18 percent.
    const float rest = RopePart::kNodeCount * 0.5f * 1.18f;
    EXPECT_FLOAT_EQ(0.0f, RopePart::TensionLevel(rest * 0.8f, RopePart::kNodeCount));
    EXPECT_NEAR(0.0f, RopePart::TensionLevel(rest, RopePart::kNodeCount), 1e-3f);
    EXPECT_NEAR(0.2f, RopePart::TensionLevel(rest * 1.2f, RopePart::kNodeCount), 1e-3f);
    EXPECT_FLOAT_EQ(0.4f, RopePart::TensionLevel(rest * 3.0f, RopePart::kNodeCount));
}

TEST(RopePart, TheLinePassesThroughItsPointsAndEndsAtTheLast)
{
    const Vector3 points[] = {{0, 0, -1}, {1, 1, -1}, {2, 0, -1}, {3, 1, -1}};
    // Four points make three spans, so point i lies at u = i / 3. The end, u = 1, has no span
    // after it and is checked on its own below.
    const float u[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3 at = RopePart::CatmullRomPoint(points, 4, u[i]);
        EXPECT_NEAR(points[i].x, at.x, 1e-4f) << i;
        EXPECT_NEAR(points[i].y, at.y, 1e-4f) << i;
    }
    const Vector3 end = RopePart::CatmullRomPoint(points, 4, 1.0f);
    EXPECT_NEAR(3.0f, end.x, 1e-4f);
    EXPECT_NEAR(1.0f, end.y, 1e-4f);
    EXPECT_NEAR(-1.0f, end.z, 1e-4f);
}
}
