/*
 * Checks the frustum functions on inputs small enough to work out by hand. Most cases start from
 * the cube of corners at +-1 or from an identity matrix with a single entry changed, so expected
 * values follow from plain arithmetic. Exact comparison is used where the floats come out exactly,
 * and ExpectNear where rounding may enter. Projection tests begin with EmptyBounds, so whatever
 * they find comes from the projected points alone.
 */
#include "Runtime/Geometry/Frustum.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The tolerance is absolute and applies to each component separately, so larger coordinates need a
// larger eps.
void ExpectNear(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Same order as the corners GetFrustumCorners writes, so the array also serves as a ready-made
// frustum for the tests below.
const Vector3f kCubeCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

TEST(Frustum, CornersOfTheIdentityAreTheClipCube)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], kCubeCorners[i]);
}

TEST(Frustum, CornersOfAPerspectiveInverse)
{
    Matrix4x4f projection, inverse;
    // At 90 degrees and aspect 1 the half size equals the distance: 1 at the near plane, 10 at the
    // far plane. The view looks down negative z.
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(InvertFull(projection, inverse));
    Vector3f corners[8];
    GetFrustumCorners(inverse, corners);
    ExpectNear(corners[0], Vector3f(-1, -1, -1), 1e-4f);
    ExpectNear(corners[6], Vector3f(10, 10, -10), 1e-3f);
}

TEST(Frustum, CornerAtZeroWBecomesOrigin)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(3, 0) = 1.0f; // w = x + 1: zero at the corners with x = -1
    Vector3f corners[8];
    GetFrustumCorners(m, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 0));
    EXPECT_EQ(corners[3], Vector3f(0, 0, 0));
    // Here w = 2, so (1, -1, -1) is halved.
    EXPECT_EQ(corners[1], Vector3f(0.5f, -0.5f, -0.5f));
}

TEST(Frustum, SliceCorners)
{
    Vector3f slice[8];
    GetFrustumSliceCorners(kCubeCorners, 0.25f, 0.5f, slice);
    // The edge runs from z = -1 to z = 1, so fraction 0.25 gives -1 + 0.25 * 2 = -0.5, and 0.5
    // gives 0.
    EXPECT_EQ(slice[0], Vector3f(-1, -1, -0.5f));
    EXPECT_EQ(slice[4], Vector3f(-1, -1, 0));
    EXPECT_EQ(slice[6], Vector3f(1, 1, 0));
}

TEST(Frustum, BoundingSphereOnTheFarDiagonal)
{
    Vector3f corners[8] = {};
    // Corners 5 and 7 have midpoint (0, 0, 10) and squared radius 200. Corners 0 and 3 lie at
    // squared distance 1 + 1 + 100 = 102, so the far diagonal alone decides.
    corners[0] = Vector3f(-1, -1, 0);
    corners[3] = Vector3f(-1, 1, 0);
    corners[5] = Vector3f(10, -10, 10);
    corners[7] = Vector3f(-10, 10, 10);
    Vector3f center;
    float radius;
    GetFrustumBoundingSphere(corners, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 10));
    EXPECT_FLOAT_EQ(radius, std::sqrt(200.0f));
}

TEST(Frustum, BoundingSphereOnTheNearDiagonal)
{
    Vector3f corners[8] = {};
    // The far diagonal is tried first and fails: its squared radius is only 0.5. The near one
    // gives 200, and corners 5 and 7 are just 2 away in squared distance.
    corners[0] = Vector3f(-10, -10, 0);
    corners[3] = Vector3f(10, 10, 0);
    corners[5] = Vector3f(1, 0, 1);
    corners[7] = Vector3f(0, 1, 1);
    Vector3f center;
    float radius;
    GetFrustumBoundingSphere(corners, center, radius);
    EXPECT_EQ(center, Vector3f(0, 0, 0));
    EXPECT_FLOAT_EQ(radius, std::sqrt(200.0f));
}

TEST(Frustum, BoundingSphereThroughFourCorners)
{
    Vector3f center;
    float radius;
    // Either diagonal gives squared radius 2 while the opposite corners lie at squared distance 6,
    // so both shortcuts fail and the determinant path runs.
    GetFrustumBoundingSphere(kCubeCorners, center, radius);
    ExpectNear(center, Vector3f(0, 0, 0));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
}

TEST(Frustum, SpotPyramid)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Vector3f points[5];
    // The half width is 2 / 0.5 = 4, so the first far corner is (1 - 4, 2 - 4, 3 + 2).
    GetSpotPyramidPoints(2.0f, 0.5f, m, points);
    EXPECT_EQ(points[0], Vector3f(1, 2, 3));
    EXPECT_EQ(points[1], Vector3f(-3, -2, 5));
    EXPECT_EQ(points[2], Vector3f(5, -2, 5));
    EXPECT_EQ(points[3], Vector3f(5, 6, 5));
    EXPECT_EQ(points[4], Vector3f(-3, 6, 5));
}

// Inverted bounds: the first point merged in replaces both sides.
MinMaxAABB EmptyBounds()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

TEST(Frustum, ProjectedBoundsClampToTheClipCube)
{
    const Vector3f points[7] = {{-0.5f, 0, 0}, {2, 0, 0}, {2, 0.5f, 0.5f}, {0, 0, 0}, {1, 0, 0}, {0, 0, -3}, {0, 0, 0}};
    // Only six of the seven points are used. x = 2 in the first triangle is what the clamp brings
    // down to 1.
    const uint8_t counts[2] = {3, 3};
    MinMaxAABB bounds = EmptyBounds();
    ProjectPolygonsToViewportBounds(points, counts, 2, Matrix4x4f::identity, bounds);
    // The second triangle is cut at the near plane z = -1.
    ExpectNear(bounds.m_Min, Vector3f(-0.5f, 0, -1));
    ExpectNear(bounds.m_Max, Vector3f(1, 0.5f, 0.5f));
}

TEST(Frustum, ProjectedBoundsCutAtTheNearPlane)
{
    // With w = 1, z + w is 1, 1 and -2. The two edges to the last point are cut at z = -1, giving
    // (2/3, 0, -1) and (0, 0, -1).
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, -3}};
    const uint8_t counts[1] = {3};
    MinMaxAABB bounds = EmptyBounds();
    ProjectPolygonsToViewportBounds(points, counts, 1, Matrix4x4f::identity, bounds);
    ExpectNear(bounds.m_Min, Vector3f(0, 0, -1));
    ExpectNear(bounds.m_Max, Vector3f(1, 0, 0));
}

TEST(Frustum, NothingInFrontOnlyClamps)
{
    Matrix4x4f behind;
    behind.SetIdentity();
    behind.Get(3, 3) = -1.0f; // w = -1 everywhere
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint8_t counts[1] = {3};
    MinMaxAABB bounds = EmptyBounds();
    ProjectPolygonsToViewportBounds(points, counts, 1, behind, bounds);
    // The clamp leaves the infinities alone, since Max(inf, -1) is still inf.
    EXPECT_EQ(bounds.m_Min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(bounds.m_Max.x, -std::numeric_limits<float>::infinity());

    MinMaxAABB wide(Vector3f(-5, -5, -5), Vector3f(5, 5, 5));
    // With no polygons the call reduces to the clamp.
    ProjectPolygonsToViewportBounds(points, counts, 0, behind, wide);
    EXPECT_EQ(wide.m_Min, Vector3f(-1, -1, -1));
    EXPECT_EQ(wide.m_Max, Vector3f(1, 1, 1));
}

ClipPolygon Square()
{
    ClipPolygon p;
    p.count = 4;
    p.points[0] = Vector3f(0, 0, 0);
    p.points[1] = Vector3f(1, 0, 0);
    p.points[2] = Vector3f(1, 1, 0);
    p.points[3] = Vector3f(0, 1, 0);
    return p;
}

TEST(Frustum, ClipPolygonAgainstPlane)
{
    ClipPolygon out;
    ClipCapPoints cap;
    // Keeps x >= 0.5. The walk begins on the edge from (0, 0, 0) to (1, 0, 0), so the output
    // starts with a crossing rather than an original vertex.
    EXPECT_TRUE(ClipPolygonAgainstPlane(Square(), Plane(Vector3f(1, 0, 0), -0.5f), out, cap));
    ASSERT_EQ(out.count, 4);
    EXPECT_EQ(out.points[0], Vector3f(0.5f, 0, 0));
    EXPECT_EQ(out.points[1], Vector3f(1, 0, 0));
    EXPECT_EQ(out.points[2], Vector3f(1, 1, 0));
    EXPECT_EQ(out.points[3], Vector3f(0.5f, 1, 0));
    ASSERT_EQ(cap.count, 2);
    EXPECT_EQ(cap.points[0], Vector3f(0.5f, 0, 0));
    EXPECT_EQ(cap.points[1], Vector3f(0.5f, 1, 0));

    // Keeps x >= 2, which lies beyond the whole square.
    EXPECT_FALSE(ClipPolygonAgainstPlane(Square(), Plane(Vector3f(1, 0, 0), -2), out, cap));
    EXPECT_EQ(out.count, 0);
    ClipPolygon line = Square();
    line.count = 2;
    // The plane would keep both points, so the false result comes from the count of 2 alone. The
    // cap list still holds the two points of the first call, since it is never reset here.
    EXPECT_FALSE(ClipPolygonAgainstPlane(line, Plane(Vector3f(1, 0, 0), 5), out, cap));
    EXPECT_EQ(cap.count, 2);
}

TEST(Frustum, ClipFrustumToBoxSweepsAlongTheDirection)
{
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // The marker shows that results are appended and existing points are kept.
    std::vector<Vector3f> out = {Vector3f(42, 42, 42)};
    // Cube and box share the region from 0 to 1 on each axis. Sweeping against +z takes a point at
    // z = 1 down to the box's floor at z = 0.
    ClipFrustumToAABB(kCubeCorners, Vector3f(0, 0, 1), box, out);
    ASSERT_GT(out.size(), 1u);
    EXPECT_EQ(out[0], Vector3f(42, 42, 42));
    Vector3f min(1e9f, 1e9f, 1e9f), max(-1e9f, -1e9f, -1e9f);
    bool sweptToTheFloor = false;
    for (size_t i = 1; i < out.size(); ++i)
    {
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_GE(out[i][a], -1e-5f);
            EXPECT_LE(out[i][a], 1.0f + 1e-5f);
        }
        min = Min(min, out[i]);
        max = Max(max, out[i]);
        sweptToTheFloor = sweptToTheFloor || out[i].z == 0.0f;
    }
    ExpectNear(min, Vector3f(0, 0, 0));
    ExpectNear(max, Vector3f(1, 1, 1));
    EXPECT_TRUE(sweptToTheFloor);
}

TEST(Frustum, ClipFrustumToADisjointBoxAddsNothing)
{
    std::vector<Vector3f> out;
    // The first plane, y >= 3, already removes every face, so the function returns before touching
    // out.
    ClipFrustumToAABB(kCubeCorners, Vector3f(0, 0, 1), MinMaxAABB(Vector3f(3, 3, 3), Vector3f(4, 4, 4)), out);
    EXPECT_TRUE(out.empty());
}
}
