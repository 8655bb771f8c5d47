/*
 * Checks how collider outlines and boxes follow a sprite that is sliced or tiled. The tests build
 * small sprites with Parameters, run the region split or a scheduled job on them and compare the
 * resulting paths with ones worked out by hand. The job tests complete the fence before they read
 * the output, because the job writes it. ExpectPaths compares points in order, so an expected path
 * fixes the starting corner and the winding as well as the shape.
 */
#include "Runtime/2D/SpriteColliderTiling.h"

#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Path = std::vector<Vector2f>;
using Paths = std::vector<Path>;

// A 3 x 3 sprite with the pivot at its bottom-left corner: the border lines are x = 1, x = 2,
// y = 1 and y = 2 unless the borders say otherwise.
SpriteTilingProperty Parameters(int drawMode, const Vector2f& drawSize, const Vector4f& border = Vector4f(1, 1, 1, 1))
{
    // The border's second component is the bottom one, so Vector4f(1, 0, 1, 1) has no bottom
    // border. With the default border, a draw size of 5 x 5 leaves 5 - 1 - 1 = 3 units each way
    // for a centre that is 1 x 1 in the sprite.
    SpriteTilingProperty p;
    p.border = border;
    p.pivot = Vector2f(0, 0);
    p.spriteSize = Vector2f(3, 3);
    p.drawSize = drawSize;
    p.drawMode = drawMode;
    p.adaptive = false;
    p.adaptiveThreshold = 0.5f;
    return p;
}

Paths PathsOf(const Polygon2D& polygon)
{
    Paths paths;
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
        paths.emplace_back(polygon.GetPath(p).begin(), polygon.GetPath(p).end());
    return paths;
}

// The path count is set before the paths are filled in, because SetPath addresses a path by its
// index.
Polygon2D PolygonOf(const Paths& paths)
{
    Polygon2D polygon;
    polygon.SetPathCount(unsigned(paths.size()));
    for (size_t p = 0; p < paths.size(); ++p)
        polygon.SetPath(int(p), paths[p].data(), paths[p].size());
    return polygon;
}

std::string Describe(const Paths& paths)
{
    std::string text;
    for (const Path& path : paths)
    {
        text += "[";
        for (const Vector2f& v : path)
            text += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")";
        text += "]";
    }
    return text;
}

// A failed ASSERT returns from this function only, which keeps the indexing below in range while
// the caller's loop still goes on to its next case. The name in each message tells which case
// failed.
void ExpectPaths(const Paths& expected, const Paths& actual, const std::string& name)
{
    ASSERT_EQ(expected.size(), actual.size()) << name << ": " << Describe(actual);
    for (size_t p = 0; p < expected.size(); ++p)
    {
        ASSERT_EQ(expected[p].size(), actual[p].size()) << name << " path " << p << ": " << Describe(actual);
        for (size_t i = 0; i < expected[p].size(); ++i)
        {
            EXPECT_NEAR(expected[p][i].x, actual[p][i].x, 1e-4f) << name << " path " << p << " point " << i;
            EXPECT_NEAR(expected[p][i].y, actual[p][i].y, 1e-4f) << name << " path " << p << " point " << i;
        }
    }
}

TEST(SplitShapeByRegions, CrossingPointsLandInTheRegionsBesideTheirLines)
{
    // From the bottom-right region to the middle-left one: the segment crosses y = 1 at
    // (1.5, 1), x = 2 at (2, 0.75) and x = 1 at (1, 1.25).
    const Polygon2D outline = PolygonOf({{Vector2f(2.5f, 0.5f), Vector2f(0.5f, 1.5f)}});
    // The two-point path is closed, so it runs along the segment and back, and a crossing point
    // can turn up twice in a region. Region 1 has its anchor at (1, 0): the crossing (1.5, 1)
    // becomes (0.5, 1) there and stands on both sides of (1, 0.75), which is the crossing (2,
    // 0.75).
    Polygon2D regions[9];
    SplitShapeByRegions(outline, Parameters(kSpriteDrawModeSliced, Vector2f(3, 3)), regions);
    struct Case
    {
        int region;
        Paths expected;
    };
    const Case cases[] = {
        {1, {{Vector2f(0, 1), Vector2f(0.5f, 1), Vector2f(1, 0.75f), Vector2f(0.5f, 1)}}},
        {2, {{Vector2f(0, 1), Vector2f(0, 0.75f), Vector2f(0.5f, 0.5f), Vector2f(0, 0.75f)}}},
        {3, {{Vector2f(0.5f, 0.5f), Vector2f(1, 0.25f), Vector2f(1, 0), Vector2f(1, 0.25f)}}},
        {4, {{Vector2f(0, 0.25f), Vector2f(0.5f, 0), Vector2f(1, 0), Vector2f(0.5f, 0)}}},
        {7, {{Vector2f(0, 0), Vector2f(1, 0)}}},
        // Regions that only got one point are emptied.
        {5, {}},
        {6, {}},
        {8, {}},
    };
    for (const Case& c : cases)
        ExpectPaths(c.expected, PathsOf(regions[c.region]), "region " + std::to_string(c.region));
}

TEST(ScheduleTiledPolygonShapeJob, PlacesTheOutlineAsTheSpriteIsSlicedOrTiled)
{
    // The centre square lies within one region. The overhang crosses x = 0, which is the sprite's
    // edge but not a border line, so it stays in one piece in the middle-left region.
    const Path centreSquare = {Vector2f(1.2f, 1.2f), Vector2f(1.8f, 1.2f), Vector2f(1.8f, 1.8f), Vector2f(1.2f, 1.8f)};
    const Path leftOverhang = {Vector2f(-0.5f, 1.25f), Vector2f(0.5f, 1.25f), Vector2f(0.5f, 1.75f), Vector2f(-0.5f, 1.75f)};
    struct Case
    {
        const char* name;
        SpriteTilingProperty parameters;
        Path outline;
        Paths expected;
    };
    // Sliced to 5 x 5, the centre runs from 1 to 4 and is stretched 3 times: 1.2 goes to 1 + 0.2 x
    // 3 = 1.6 and 1.8 to 3.4. The left column keeps its width of 1, so only y is stretched there,
    // 1.25 going to 1.75. Tiled, the pieces keep their size and repeat one unit apart.
    const Case cases[] = {
        // The centre's destination is 3 x 3 for a source of 1 x 1; paths start with the last point.
        {"centre, sliced", Parameters(kSpriteDrawModeSliced, Vector2f(5, 5)), centreSquare,
            {{Vector2f(1.6f, 3.4f), Vector2f(1.6f, 1.6f), Vector2f(3.4f, 1.6f), Vector2f(3.4f, 3.4f)}}},
        // The part left of the sprite keeps its 0.5 in every tile of the column.
        {"left overhang, sliced", Parameters(kSpriteDrawModeSliced, Vector2f(5, 5)), leftOverhang,
            {{Vector2f(-0.5f, 3.25f), Vector2f(-0.5f, 1.75f), Vector2f(0.5f, 1.75f), Vector2f(0.5f, 3.25f)}}},
        {"left overhang, tiled", Parameters(kSpriteDrawModeTiled, Vector2f(5, 5)), leftOverhang,
            {{Vector2f(-0.5f, 1.75f), Vector2f(-0.5f, 1.25f), Vector2f(0.5f, 1.25f), Vector2f(0.5f, 1.75f)},
                {Vector2f(-0.5f, 2.75f), Vector2f(-0.5f, 2.25f), Vector2f(0.5f, 2.25f), Vector2f(0.5f, 2.75f)},
                {Vector2f(-0.5f, 3.75f), Vector2f(-0.5f, 3.25f), Vector2f(0.5f, 3.25f), Vector2f(0.5f, 3.75f)}}},
        // A centre ratio of 2.5 x 1: the third tile is cut at x = 3.5 and closed along the cut.
        {"centre, tiled 2.5", Parameters(kSpriteDrawModeTiled, Vector2f(4.5f, 3)), centreSquare,
            {{Vector2f(1.2f, 1.8f), Vector2f(1.2f, 1.2f), Vector2f(1.8f, 1.2f), Vector2f(1.8f, 1.8f)},
                {Vector2f(2.2f, 1.8f), Vector2f(2.2f, 1.2f), Vector2f(2.8f, 1.2f), Vector2f(2.8f, 1.8f)},
                {Vector2f(3.5f, 1.8f), Vector2f(3.2f, 1.8f), Vector2f(3.2f, 1.2f), Vector2f(3.5f, 1.2f)}}},
    };
    for (const Case& c : cases)
    {
        const Polygon2D input = PolygonOf({c.outline});
        Polygon2D output;
        JobFence fence;
        ScheduleTiledPolygonShapeJob(fence, c.parameters, 0.0025f, 3, input, output);
        CompleteFence(fence);
        ExpectPaths(c.expected, PathsOf(output), c.name);
    }
}

TEST(ScheduleTiledBoxShapeJob, CutsTheBoxIntoRectanglesPerTile)
{
    struct Case
    {
        const char* name;
        SpriteTilingProperty parameters;
        Vector2f bottomLeft, topRight;
        Paths expected;
    };
    // Corners run from the bottom left over the top left, the order in which the box job is
    // expected to give them.
    const auto rect = [](float x0, float y0, float x1, float y1) { return Path {Vector2f(x0, y0), Vector2f(x0, y1), Vector2f(x1, y1), Vector2f(x1, y0)}; };
    // Rectangles that touch are expected as one. Tiled to 5 x 5, the whole sprite gives a single
    // rectangle; in the case with 3 centre tiles, the last tile's 3.5 to 4 joins the right
    // border's 4 to 4.5. Without a bottom border, what lies below y = 0 gives nothing.
    const Case cases[] = {
        {"whole sprite, tiled", Parameters(kSpriteDrawModeTiled, Vector2f(5, 5)), Vector2f(0, 0), Vector2f(3, 3), {rect(0, 0, 5, 5)}},
        {"inside the centre, tiled 2.5", Parameters(kSpriteDrawModeTiled, Vector2f(4.5f, 3)), Vector2f(1.2f, 1), Vector2f(1.7f, 1.9f),
            {rect(1.2f, 1, 1.7f, 1.9f), rect(2.2f, 1, 2.7f, 1.9f), rect(3.2f, 1, 3.5f, 1.9f)}},
        {"centre to right border, tiled 3", Parameters(kSpriteDrawModeTiled, Vector2f(5, 3)), Vector2f(1.5f, 1.2f), Vector2f(2.5f, 1.8f),
            {rect(1.5f, 1.2f, 2, 1.8f), rect(2.5f, 1.2f, 3, 1.8f), rect(3.5f, 1.2f, 4.5f, 1.8f)}},
        {"below a sprite without bottom border", Parameters(kSpriteDrawModeSliced, Vector2f(3, 3), Vector4f(1, 0, 1, 1)), Vector2f(1.2f, -1),
            Vector2f(1.8f, 1), {rect(1.2f, 0, 1.8f, 1)}},
        {"wholly below a sprite without bottom border", Parameters(kSpriteDrawModeSliced, Vector2f(3, 3), Vector4f(1, 0, 1, 1)), Vector2f(1.2f, -2),
            Vector2f(1.8f, -1), {}},
    };
    for (const Case& c : cases)
    {
        Polygon2D output;
        JobFence fence;
        ScheduleTiledBoxShapeJob(fence, c.parameters, 0.0025f, c.bottomLeft, c.topRight, output);
        CompleteFence(fence);
        ExpectPaths(c.expected, PathsOf(output), c.name);
    }
}
TEST(ScheduleTiledShapeJobs, GridsTooLargeToDrawAreShapedAsSliced)
{
    // A 0.01-wide centre tiled over 197 units needs some 59000 tiles, more than a sprite mesh
    // holds: the renderer draws one stretched quad, and the shape is one piece per section
    // (the centre stretched 19701 times) instead of one per tile.
    const SpriteTilingProperty parameters = Parameters(kSpriteDrawModeTiled, Vector2f(200, 3), Vector4f(1.495f, 1, 1.495f, 1));
    // The centre starts at x = 1.495, so the shape's sides at 1.497 and 1.503 lie 0.002 and 0.008
    // into it. Stretched 19701 times, they land near 40.9 and 159.1.
    const float stretch = (200.0f - 2.99f) / 0.01f;
    const float left = 1.495f + 0.002f * stretch, right = 1.495f + 0.008f * stretch;
    struct Case
    {
        const char* name;
        bool box;
    };
    for (const Case& c : {Case {"polygon", false}, Case {"box", true}})
    {
        Polygon2D output;
        JobFence fence;
        // The polygon's input is a temporary that is gone before the fence completes. That is
        // enough because the outline is split on the calling thread, before the job is scheduled.
        if (c.box)
            ScheduleTiledBoxShapeJob(fence, parameters, 0.0025f, Vector2f(1.497f, 1.2f), Vector2f(1.503f, 1.8f), output);
        else
            ScheduleTiledPolygonShapeJob(fence, parameters, 0.0025f, 3,
                PolygonOf({{Vector2f(1.497f, 1.2f), Vector2f(1.503f, 1.2f), Vector2f(1.503f, 1.8f), Vector2f(1.497f, 1.8f)}}), output);
        CompleteFence(fence);
        const Paths paths = PathsOf(output);
        // A single path is the proof that the grid was not tiled.
        ASSERT_EQ(1u, paths.size()) << c.name;
        ASSERT_EQ(4u, paths[0].size()) << c.name;
        // Only the extremes are compared, since the box and the polygon start their paths at
        // different corners.
        float minX = paths[0][0].x, maxX = paths[0][0].x;
        for (const Vector2f& p : paths[0])
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        // The stretch magnifies rounding: one float step near 1.5, about 1.2e-7, grows to about
        // 0.002, more than ExpectPaths would let pass.
        EXPECT_NEAR(left, minX, 0.5f) << c.name;
        EXPECT_NEAR(right, maxX, 0.5f) << c.name;
    }
}
}
