/*
 * Checks the path sampling, the plane geometry and the ear clipping on shapes small enough to work
 * out by hand. A three-node path with zero tangents serves as the straight-sided case, and a
 * separate two-node path covers real curvature. Vectors are compared within 1e-5 per component.
 * The clipping test judges triangles by their count, total area and the region they leave
 * uncovered, not by exact indices.
 */
#include "Scripts/Game/shapes/BezierPath.h"
#include "Scripts/Game/shapes/BezierShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Cobblecart::BezierMath;
using Cobblecart::BezierPath;
using Cobblecart::ShapeMeshFactory;
using Cobblecart::TriangulationMath;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

void ExpectNear(Vector3 expected, Vector3 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

// Zero tangents put the inner control points on the nodes, so sides are straight and u = 0.5 is a
// side's midpoint. Progress is not even, though: u = 0.25 covers only about 0.156 of the side.
BezierPath* Triangle()
{
    auto* path = plat::do2rur::New<BezierPath>();
    path->AddNode(Vector3 {0, 0, 0}, Vector3 {0, 0, 0});
    path->AddNode(Vector3 {4, 0, 0}, Vector3 {0, 0, 0});
    path->AddNode(Vector3 {0, 4, 0}, Vector3 {0, 0, 0});
    return path;
}

TEST(BezierPath, PointsRunAlongTheSegmentsAndClampTheirParameter)
{
    auto* empty = plat::do2rur::New<BezierPath>();
    // The offset of (1,1,1) must not show up in the result when the path has no segment.
    ExpectNear(Vector3 {0, 0, 0}, BezierPath::GetPoint(empty, 0.5f, false, Vector3 {1, 1, 1}), "no node");
    empty->AddNode(Vector3 {3, 3, 3}, Vector3 {1, 0, 0});
    ExpectNear(Vector3 {0, 0, 0}, BezierPath::GetPoint(empty, 0.5f, false, Vector3 {1, 1, 1}), "one node");
    ExpectNear(Vector3 {-1, 0, 0}, empty->GetNode(0)->inTangent, "in tangent");
    EXPECT_EQ(nullptr, empty->GetNode(1));

    BezierPath* path = Triangle();
    // Open, the path has two segments and t = 0.25 is the middle of the first. Closed, it has
    // three, so t = 0.5 scales to 1.5, the middle of the side from (4,0) to (0,4), and t = 1 comes
    // back to node 0.
    const struct
    {
        float t;
        bool closed;
        Vector3 point;
    } cases[] = {{0.0f, false, {0, 0, 0}}, {1.0f, false, {0, 4, 0}}, {1.0f, true, {0, 0, 0}}, {0.25f, false, {2, 0, 0}}, {-3.0f, false, {0, 0, 0}},
        {7.0f, false, {0, 4, 0}}, {0.5f, true, {2, 2, 0}}};
    for (const auto& c : cases)
        ExpectNear(c.point, BezierPath::GetPoint(path, c.t, c.closed), "point");
    ExpectNear(Vector3 {3, 1, 0}, BezierPath::GetPoint(path, 0.25f, false, Vector3 {1, 1, 0}), "offset");
    // A curved segment: the cubic between its control points.
    auto* curve = plat::do2rur::New<BezierPath>();
    curve->AddNode(Vector3 {0, 0, 0}, Vector3 {0, 3, 0}, Vector3 {0, 0, 0});
    curve->AddNode(Vector3 {3, 0, 0}, Vector3 {0, 0, 0}, Vector3 {0, 3, 0});
    // The weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so x = 9/8 + 3/8 = 1.5 and y = 9/8 + 9/8 =
    // 2.25.
    ExpectNear(Vector3 {1.5f, 2.25f, 0}, BezierPath::GetPoint(curve, 0.5f, false), "curve");
    ExpectNear(BezierMath::CubicPoint(Vector3 {0, 0, 0}, Vector3 {0, 3, 0}, Vector3 {3, 3, 0}, Vector3 {3, 0, 0}, 0.5f), BezierPath::GetPoint(curve, 0.5f, false), "cubic");
}

TEST(BezierPath, FlattenDropsThePlanesAxisAndRemoveTakesANode)
{
    auto* path = plat::do2rur::New<BezierPath>();
    path->AddNode(Vector3 {1, 2, 3}, Vector3 {4, 5, 6}, Vector3 {7, 8, 9});
    path->Flatten(3);
    ExpectNear(Vector3 {1, 2, 3}, path->GetNode(0)->position, "other plane");
    path->Flatten(1);
    ExpectNear(Vector3 {1, 0, 3}, path->GetNode(0)->position, "position");
    ExpectNear(Vector3 {4, 0, 6}, path->GetNode(0)->outTangent, "out");
    ExpectNear(Vector3 {7, 0, 9}, path->GetNode(0)->inTangent, "in");
    path->RemoveAt(0);
    EXPECT_EQ(0, path->Count());
}

TEST(BezierMath, SegmentsMeetAtEndsButDoNotCrossThereAndParallelsNever)
{
    EXPECT_TRUE(BezierMath::SegmentsIntersect(Vector2 {0, 0}, Vector2 {2, 2}, Vector2 {0, 2}, Vector2 {2, 0}));
    // The shared end gives u = 1 and v = 0, and both limits count as inside.
    EXPECT_TRUE(BezierMath::SegmentsIntersect(Vector2 {0, 0}, Vector2 {1, 0}, Vector2 {1, 0}, Vector2 {1, 1}));
    // The inset stops the first segment at x = 0.99 while the second stays at x = 1, so u comes
    // out just above 1.
    EXPECT_FALSE(BezierMath::SegmentsCross(Vector2 {0, 0}, Vector2 {1, 0}, Vector2 {1, 0}, Vector2 {1, 1}, 0.01f));
    EXPECT_FALSE(BezierMath::SegmentsIntersect(Vector2 {0, 0}, Vector2 {1, 0}, Vector2 {0, 1}, Vector2 {1, 1}));
    // The lines meet at x = 2, which is u = 2, past the first segment's end.
    EXPECT_FALSE(BezierMath::SegmentsIntersect(Vector2 {0, 0}, Vector2 {1, 0}, Vector2 {2, -1}, Vector2 {2, 1}));
    Vector3 at {9, 9, 9};
    ASSERT_TRUE(BezierMath::SegmentIntersection(at, Vector2 {0, 0}, Vector2 {2, 2}, Vector2 {0, 2}, Vector2 {2, 0}));
    ExpectNear(Vector3 {1, 1, 0}, at, "crossing");
    // Depth plays no part, so these are parallel in XY. The miss must clear the point left by the
    // hit above.
    EXPECT_FALSE(BezierMath::SegmentIntersection(at, Vector3 {0, 0, 0}, Vector3 {1, 0, 0}, Vector3 {0, 1, 5}, Vector3 {1, 1, 5}));
    ExpectNear(Vector3 {0, 0, 0}, at, "none");
}

TEST(TriangulationMath, InsideMeansStrictlyInsideInTheChosenPlane)
{
    const Vector3 a {0, 0, 0}, b {4, 0, 0}, c {0, 4, 0};
    EXPECT_TRUE(TriangulationMath::PointInTriangle(Vector3 {1, 1, 0}, a, b, c, 0));
    // The same triangle wound the other way has negative s, t and area, and relies on the sign
    // flip.
    EXPECT_TRUE(TriangulationMath::PointInTriangle(Vector3 {1, 1, 0}, a, c, b, 0));
    EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {2, 0, 0}, a, b, c, 0));
    EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {0, 0, 0}, a, b, c, 0));
    // s and t are 12 each and positive, but their sum of 24 exceeds the 16 of the area.
    EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {3, 3, 0}, a, b, c, 0));
    // In XZ the three corners have z = 0, so the triangle has no area and holds no point.
    EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {1, 1, 0}, a, b, c, 1));
    EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {1, 1, 0}, a, b, c, 5));
    ExpectNear(Vector3 {0, 1, 0}, TriangulationMath::EdgeNormal(Vector3 {2, 0, 0}, 0), "normal");
    ExpectNear(Vector3 {0, -1, 0}, TriangulationMath::EdgeNormalReversed(Vector3 {2, 0, 0}, 0), "reversed");
    ExpectNear(Vector3 {0, 0, 1}, TriangulationMath::PerpendicularXZ(Vector3 {3, 0, 0}), "xz");
}

TEST(ShapeMeshFactory, EarClippingCoversAConvexOutlineAndLeavesAConcaveNotchOpen)
{
    // Outlines run clockwise: a corner is an ear when it turns the clockwise way.
    std::vector<Vector3> circle;
    for (int i = 0; i < 10; ++i)
    {
        const float angle = -6.2831853f * static_cast<float>(i) / 10.0f;
        circle.push_back(Vector3 {std::cos(angle), std::sin(angle), 0});
    }
    // A complete clipping of n points gives n - 2 triangles, three indices each.
    EXPECT_EQ(8u * 3u, ShapeMeshFactory::EarClip(circle, 0).size());
    // Counter-clockwise, no corner is an ear.
    EXPECT_TRUE(ShapeMeshFactory::EarClip(std::vector<Vector3>(circle.rbegin(), circle.rend()), 0).empty());
    // An L: the triangles cover its area and none covers the notch's corner point.
    const std::vector<Vector3> ell = {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}};
    const std::vector<std::int32_t> triangles = ShapeMeshFactory::EarClip(ell, 0);
    ASSERT_EQ(4u * 3u, triangles.size());
    float area = 0.0f;
    for (std::size_t i = 0; i < triangles.size(); i += 3)
    {
        const Vector3 p = ell[static_cast<std::size_t>(triangles[i])], q = ell[static_cast<std::size_t>(triangles[i + 1])],
                      r = ell[static_cast<std::size_t>(triangles[i + 2])];
        // Half the absolute cross product is a triangle's area. The sum must be the 2 by 2 square
        // less the 1 by 1 notch, which is 3.
        area += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        // (1.5, 1.5) is the middle of the notch, so a triangle spanning the notch would contain
        // it.
        EXPECT_FALSE(TriangulationMath::PointInTriangle(Vector3 {1.5f, 1.5f, 0}, p, q, r, 0));
    }
    EXPECT_FLOAT_EQ(3.0f, area);
    // A degenerate outline ends within its step budget.
    EXPECT_TRUE(ShapeMeshFactory::EarClip({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0).empty());
}
}
