#include "Scripts/Game/terrain/TerrainMath.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Game/terrain/PathTerrain.h"

#include <gtest/gtest.h>

namespace
{
using Cobblecart::TerrainBounds;
using Cobblecart::TerrainMath;
using Cobblecart::TerrainPoint;

std::vector<TerrainPoint> Grown(const std::vector<TerrainPoint>& points, TerrainBounds& bounds)
{
    bounds.Grow(points);
    return points;
}

void ExpectOutline(const std::vector<TerrainPoint>& expected, const std::vector<TerrainPoint>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(expected[i].x, actual[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, actual[i].y) << i;
    }
}

TEST(TerrainMath, SegmentsCrossInsideBothBoxesWithFlatSegmentsWidened)
{
    struct Case
    {
        const char* name;
        TerrainPoint a1, a2, b1, b2;
        bool crosses;
    };
    const Case cases[] = {
        {"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"apart", {0, 0}, {1, 1}, {3, 0}, {4, -1}, false},
        {"parallel overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        // A level segment ending 0.005 short of the vertical one: the widening still counts it.
        {"short of a vertical", {0, -1}, {0, 1}, {-1, 0.5f}, {-0.005f, 0.5f}, true},
        {"far short of a vertical", {0, -1}, {0, 1}, {-1, 0.5f}, {-0.05f, 0.5f}, false},
        {"sloped and short", {0, -1}, {0, 1}, {-1, 0.5f}, {-0.005f, 0.2f}, false},
    };
    for (const Case& c : cases)
    {
        TerrainPoint hit {};
        EXPECT_EQ(c.crosses, TerrainMath::SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, hit)) << c.name;
    }
    TerrainPoint hit {};
    ASSERT_TRUE(TerrainMath::SegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, hit));
    EXPECT_FLOAT_EQ(1.0f, hit.x);
    EXPECT_FLOAT_EQ(1.0f, hit.y);
    // On an edge is outside for the strict test, inside for the ear test.
    EXPECT_FALSE(TerrainMath::PointInTriangle({1, 0}, {0, 0}, {2, 0}, {0, 2}));
    EXPECT_TRUE(TerrainMath::PointInTriangle({0.5f, 0.5f}, {0, 0}, {2, 0}, {0, 2}));
    EXPECT_TRUE(Cobblecart::PolygonTriangulator::InsideTriangle({0, 0}, {2, 0}, {0, 2}, {1, 0}));
}

TEST(TerrainMath, BoundsGrowFromTheOriginAndEndsGoToTheNearestFreeSide)
{
    TerrainBounds bounds;
    Grown({{2, 3}, {5, 4}}, bounds);
    EXPECT_EQ(0.0f, bounds.xMin);
    EXPECT_EQ(0.0f, bounds.yMin);
    EXPECT_EQ(5.0f, bounds.xMax);
    EXPECT_EQ(4.0f, bounds.yMax);

    // Equally far from the bottom and the left: the bottom wins.
    TerrainBounds square;
    const std::vector<TerrainPoint> corner = Grown({{1, 1}, {9, 9}, {10, 10}}, square);
    TerrainPoint first = corner.front();
    EXPECT_EQ(0, square.ProjectFirst(corner, first));
    EXPECT_FLOAT_EQ(0.0f, first.y);

    // The path runs under the first point: its nearest side (the bottom) is blocked, so it goes
    // to the left, the nearest free one.
    TerrainBounds blocked;
    const std::vector<TerrainPoint> hook = Grown({{3, 1.5f}, {6, 8}, {8, 0.5f}, {1, 0.5f}, {1, 0.2f}, {10, 0.2f}}, blocked);
    TerrainPoint start = hook.front();
    EXPECT_EQ(1, blocked.ProjectFirst(hook, start));
    EXPECT_FLOAT_EQ(0.0f, start.x);
}

TEST(TerrainMath, TheOutlineClosesAnOpenPathAgainstTheBoundsAndTriangulates)
{
    // The straight path from (0, 2) to (4, 2) over bounds 0..4 x 0..2.
    TerrainBounds bounds;
    const std::vector<TerrainPoint> straight = Grown({{0, 2}, {4, 2}}, bounds);
    const std::vector<TerrainPoint> outline = Cobblecart::BuildTerrainOutline(straight, false, bounds);
    ExpectOutline({{4, 2}, {4, 0}, {0, 0}, {0, 2}}, outline);
    EXPECT_EQ(6u, Cobblecart::PolygonTriangulator(outline).Triangulate().size());

    // A closed square is its own outline without the closing duplicate.
    TerrainBounds squareBounds;
    const std::vector<TerrainPoint> square = Grown({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}, squareBounds);
    const std::vector<TerrainPoint> squareOutline = Cobblecart::BuildTerrainOutline(square, true, squareBounds);
    ExpectOutline({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, squareOutline);
    EXPECT_EQ(6u, Cobblecart::PolygonTriangulator(squareOutline).Triangulate().size());

    // A hill: every triangle of the fill lies under the path, covering the area under it.
    TerrainBounds hillBounds;
    const std::vector<TerrainPoint> hill = Grown({{0, 3}, {2, 5}, {4, 4}, {6, 6}, {8, 2}}, hillBounds);
    const std::vector<TerrainPoint> hillOutline = Cobblecart::BuildTerrainOutline(hill, false, hillBounds);
    const std::vector<std::int32_t> triangles = Cobblecart::PolygonTriangulator(hillOutline).Triangulate();
    ASSERT_EQ((hillOutline.size() - 2) * 3, triangles.size());
    float area = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3)
    {
        const TerrainPoint a = hillOutline[triangles[i]], b = hillOutline[triangles[i + 1]], c = hillOutline[triangles[i + 2]];
        area += std::fabs(TerrainMath::Cross({b.x - a.x, b.y - a.y}, {c.x - a.x, c.y - a.y})) * 0.5f;
    }
    // The area under the polyline by the trapezoid rule.
    float expected = 0.0f;
    for (std::size_t i = 0; i + 1 < hill.size(); ++i)
        expected += (hill[i + 1].x - hill[i].x) * (hill[i].y + hill[i + 1].y) * 0.5f;
    EXPECT_NEAR(expected, area, 1e-3f);

    // Fewer than three entries: no triangles.
    EXPECT_TRUE(Cobblecart::PolygonTriangulator({{0, 0}, {1, 1}}).Triangulate().empty());
}

TEST(TerrainMath, TheColliderBandHasTwoVerticesAndSixIndicesPerOutlineEntry)
{
    std::vector<ZizavEngine::Vector3> vertices;
    std::vector<std::int32_t> triangles;
    Cobblecart::BuildColliderBand({{4, 2}, {4, 0}, {0, 0}, {0, 2}}, 10.0f, vertices, triangles);
    ASSERT_EQ(8u, vertices.size());
    ASSERT_EQ(24u, triangles.size());
    EXPECT_EQ(-5.0f, vertices[0].z);
    EXPECT_EQ(5.0f, vertices[1].z);
    for (std::int32_t index : triangles)
    {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 8);
    }
    // The last quad joins the first pair.
    EXPECT_EQ(0, triangles[20]);
}

TEST(PathTerrain, ValidationAndEditingKeepThePathInShape)
{
    auto* terrain = plat::do2rur::New<Cobblecart::PathTerrain>();
    terrain->SetPositions({{0, 0}, {2, 1}, {0, 0}});
    terrain->Validate();
    // An open path ending on its start is moved back by half its last segment.
    EXPECT_FLOAT_EQ(1.0f, (*terrain->points)[2]->x);
    EXPECT_FLOAT_EQ(0.5f, (*terrain->points)[2]->y);

    terrain->closed = true;
    terrain->SetPositions({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0.5f}});
    terrain->Validate();
    EXPECT_TRUE((*terrain->points)[4]->SamePosition((*terrain->points)[0]));

    // Removing a point of an evenly spaced path with the following ones shifted keeps it even.
    terrain->closed = false;
    terrain->SetPositions({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    terrain->RemovePoint(1, true);
    ASSERT_EQ(3, terrain->points->Count());
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(i), (*terrain->points)[i]->x);

    // A new first point takes the style of the old one; the first point of an empty path style 0.
    (*terrain->points)[0]->styleIndex = 2;
    terrain->InsertPoint(0, -1, 0);
    EXPECT_EQ(2, (*terrain->points)[0]->styleIndex);
    terrain->Clear();
    terrain->InsertPoint(0, 5, 5);
    EXPECT_EQ(0, (*terrain->points)[0]->styleIndex);
    EXPECT_FALSE(terrain->HasPath());
    // Too many points: nothing changes.
    terrain->ReplacePoints(std::vector<TerrainPoint>(Cobblecart::PathTerrain::kMaxPoints + 1, TerrainPoint {1, 1}), 0, 0);
    EXPECT_EQ(1, terrain->points->Count());
}
}
