/*
 * Exercises two static helpers of the edge on hand-made values, without building an edge, a
 * terrain or a renderer: the lookup texel for a style on a page, and the in-place removal of loops
 * from an offset polyline.
 */
#include "Scripts/Game/terrain/PathTerrainEdge.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::PathTerrainEdge;
using Cobblecart::TerrainPoint;

TEST(PathTerrainEdge, APointsLookupTexelSetsItsSlotsChannelOnItsOwnPageOnly)
{
    // Style 4 is slot 0 of page 1, so it sets red there and nothing on page 0. Style 7 is slot 3
    // of page 1 and sets alpha.
    const struct
    {
        int style, page;
        float r, g, b, a;
    } cases[] = {{0, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {3, 0, 0, 0, 0, 1}, {4, 1, 1, 0, 0, 0}, {4, 0, 0, 0, 0, 0}, {2, 1, 0, 0, 0, 0}, {7, 1, 0, 0, 0, 1}};
    for (const auto& c : cases)
    {
        const ZizavEngine::Color texel = PathTerrainEdge::LookupTexel(c.style, c.page);
        EXPECT_EQ(c.r, texel.r) << c.style << " on " << c.page;
        EXPECT_EQ(c.g, texel.g) << c.style << " on " << c.page;
        EXPECT_EQ(c.b, texel.b) << c.style << " on " << c.page;
        EXPECT_EQ(c.a, texel.a) << c.style << " on " << c.page;
    }
}

TEST(PathTerrainEdge, ALoopInTheOuterLineCollapsesIntoItsCrossing)
{
    // Segment 0-1 crosses segment 2-3 at (1, 0): points 1 and 2 take the crossing.
    std::vector<TerrainPoint> outer {{0, 0}, {2, 0}, {1, 1}, {1, -1}, {1, -3}};
    // The list is edited in place. Point 3 must still be found at index 3 with its old position.
    PathTerrainEdge::RemoveLoops(outer);
    EXPECT_FLOAT_EQ(0.0f, outer[0].x);
    for (int i : {1, 2})
    {
        EXPECT_NEAR(1.0f, outer[i].x, 1e-5f) << i;
        EXPECT_NEAR(0.0f, outer[i].y, 1e-5f) << i;
    }
    EXPECT_FLOAT_EQ(1.0f, outer[3].x);
    EXPECT_FLOAT_EQ(-1.0f, outer[3].y);
    // A line without crossings is left alone.
    std::vector<TerrainPoint> straight {{0, -1}, {1, -1}, {2, -1}, {3, -1}};
    PathTerrainEdge::RemoveLoops(straight);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(float(i), straight[i].x);
}
}
