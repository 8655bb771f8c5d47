/*
 * Checks the box, sphere, plane, ray and triangle queries against cases worked out by hand, many
 * of them placed just to either side of contact so that a swap between strict and inclusive
 * comparison shows up. Boxes are given as centre and half-size, and planes as a normal and an
 * offset whose signed distance is positive on the inner side. Output arguments start from marker
 * values such as -1 or 9, which tells a result that was written from one left alone. The packed
 * plane tests are compared with one-plane-at-a-time answers over pseudo-random boxes.
 */
#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The second argument is the half-size, so this box spans -1 to 1 on each axis and is 2 wide.
const AABB kUnit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// Components are compared one by one with an absolute tolerance. A failure is reported at the
// lines of this helper, not at the call.
void ExpectNearVector(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(AABB, SqrDistance)
{
    struct Case
    {
        Vector3f p;
        float expected;
    };
    // Only the part beyond the faces counts: (2, 3, -4) is 1, 2 and 3 outside, which gives 14,
    // while points on a face or inside give 0.
    const Case cases[] = {{{0, 0, 0}, 0}, {{1, -1, 0.5f}, 0}, {{3, 0, 0}, 4}, {{-3, 0, 0}, 4}, {{2, 3, -4}, 1 + 4 + 9}};
    for (const Case& c : cases)
        EXPECT_EQ(SqrDistance(c.p, kUnit), c.expected);
    EXPECT_EQ(SqrDistance(Vector3f(1, 0, 0), AABB::zero), 1.0f);
}

TEST(AABB, VerticesFollowTheBitsOfTheirIndex)
{
    Vector3f v[8];
    // A centre equal to the half-size puts one corner at the origin and the opposite one at (2, 4,
    // 6), so a nonzero coordinate shows a set bit: bit 0 for x, bit 1 for y, bit 2 for z.
    GetAABBVertices(AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)), v);
    EXPECT_EQ(v[0], Vector3f(0, 0, 0));
    EXPECT_EQ(v[1], Vector3f(2, 0, 0));
    EXPECT_EQ(v[2], Vector3f(0, 4, 0));
    EXPECT_EQ(v[4], Vector3f(0, 0, 6));
    EXPECT_EQ(v[7], Vector3f(2, 4, 6));
}

TEST(AABB, TransformsRigidly)
{
    const float h = std::sqrt(0.5f);
    // Components are x, y, z, w, and sqrt(0.5) is both sine and cosine of 45 degrees, half the
    // turn. The centre (1, 0, 0) turns to (0, 1, 0) before the shift by 10, and the x and y
    // half-sizes swap.
    const Quaternionf quarterTurnZ(0, 0, h, h);
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    AABB out;
    TransformAABB(box, Vector3f(10, 0, 0), quarterTurnZ, out);
    ExpectNearVector(out.m_Center, Vector3f(10, 1, 0));
    ExpectNearVector(out.m_Extent, Vector3f(2, 1, 3));

    AABB back;
    InverseTransformAABB(out, Vector3f(10, 0, 0), quarterTurnZ, back);
    ExpectNearVector(back.m_Center, box.m_Center);
    ExpectNearVector(back.m_Extent, box.m_Extent);
}

TEST(AABB, TransformsByMatrixAndSlowAgrees)
{
    Matrix4x4f m;
    // The rotation is (1, 2, 3, 4) / sqrt(30), a unit quaternion that leaves no axis aligned. The
    // scale of -1 mirrors y, and a mirrored axis must not make a half-size negative.
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f), Vector3f(2, -1, 0.5f));
    const AABB box(Vector3f(0.5f, -1, 2), Vector3f(1, 2, 3));
    AABB fast, slow;
    TransformAABB(box, m, fast);
    TransformAABBSlow(box, m, slow);
    ExpectNearVector(fast.m_Center, slow.m_Center, 1e-4f);
    ExpectNearVector(fast.m_Extent, slow.m_Extent, 1e-4f);
    EXPECT_GE(fast.m_Extent.x, 0.0f);

    MinMaxAABB minMax;
    TransformAABBSlowMinMax(box, m, minMax);
    ExpectNearVector(minMax.m_Min, slow.GetMin(), 1e-4f);
    ExpectNearVector(minMax.m_Max, slow.GetMax(), 1e-4f);

    // The same box from its corners, written over itself.
    MinMaxAABB corners(box.GetMin(), box.GetMax());
    // Input and output are the same object, so the function has to finish reading the corners
    // before it stores a result.
    TransformMinMaxBox(corners, m, corners);
    ExpectNearVector(corners.m_Min, slow.GetMin(), 1e-4f);
    ExpectNearVector(corners.m_Max, slow.GetMax(), 1e-4f);
}

TEST(AABB, SlowTransformIgnoresTheProjectiveRow)
{
    Matrix4x4f m;
    m.SetIdentity();
    // Row 3, column 2 makes w = z + 1, which is 0 at z = -1 and 2 at z = 1. The unchanged box
    // below shows that w is not used.
    m.Get(3, 2) = 1.0f; // would divide by z
    AABB out;
    TransformAABBSlow(kUnit, m, out);
    ExpectNearVector(out.m_Center, Vector3f(0, 0, 0));
    ExpectNearVector(out.m_Extent, Vector3f(1, 1, 1));
}

TEST(AABB, ContainmentIsInclusive)
{
    EXPECT_TRUE(IsContainedInAABB(kUnit, kUnit));
    // Spans 0 to 1 in x and shares the face x = 1. The next box spans 0.1 to 1.1 and sticks out.
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), kUnit));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(0.6f, 0, 0), Vector3f(0.5f, 1, 1)), kUnit));
    EXPECT_TRUE(IsContainedInAABB(AABB::zero, kUnit));
    EXPECT_FALSE(IsContainedInAABB(kUnit, AABB::zero));
}

TEST(Intersect, BoxesTouchingOnAFace)
{
    // Spans 1 to 3 in x: the centres are 2 apart, exactly the sum of the half-sizes, which is
    // where the strict and the inclusive test part.
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(kUnit, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(kUnit, touching));
    EXPECT_TRUE(IntersectAABBAABB(AABB(Vector3f(1.9f, 0.5f, -0.5f), Vector3f(1, 1, 1)), kUnit));
    EXPECT_FALSE(IntersectAABBAABBInclusive(AABB(Vector3f(0, 0, 2.01f), Vector3f(1, 1, 1)), kUnit));
    // With no size the sum of the half-sizes is 0, and a distance of 0 is not below it, so a point
    // box does not even strictly intersect itself.
    EXPECT_FALSE(IntersectAABBAABB(AABB::zero, AABB::zero));
    EXPECT_TRUE(IntersectAABBAABBInclusive(AABB::zero, AABB::zero));
}

TEST(Intersect, MinMaxBoxes)
{
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // Starts at y = 2, where a ends, so the min-max test must be inclusive, and the common box is
    // flat in y.
    const MinMaxAABB b(Vector3f(1, 2, -1), Vector3f(3, 4, 1));
    EXPECT_TRUE(IntersectAABBAABB(a, b));
    MinMaxAABB out;
    EXPECT_TRUE(IntersectionAABBAABB(a, b, out));
    EXPECT_EQ(out.m_Min, Vector3f(1, 2, 0));
    EXPECT_EQ(out.m_Max, Vector3f(2, 2, 1));

    const MinMaxAABB apart(Vector3f(0, 2.5f, 0), Vector3f(1, 3, 1));
    // The markers differ from both inputs, so a write made before the rejection would show.
    MinMaxAABB untouched(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    EXPECT_FALSE(IntersectionAABBAABB(a, apart, untouched));
    EXPECT_EQ(untouched.m_Min, Vector3f(7, 7, 7));
}

TEST(Intersect, BoxAndSphereIsStrict)
{
    EXPECT_TRUE(IntersectAABBSphere(kUnit, Sphere(Vector3f(2.5f, 0, 0), 1.6f)));
    // The gap is 2 and so is the radius: touching does not count.
    EXPECT_FALSE(IntersectAABBSphere(kUnit, Sphere(Vector3f(3, 0, 0), 2.0f)));
    EXPECT_TRUE(IntersectAABBSphere(kUnit, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // A centre inside the box has distance 0, which is not below a radius of 0.
    EXPECT_FALSE(IntersectAABBSphere(kUnit, Sphere(Vector3f(0, 0, 0), 0.0f)));
}

TEST(Intersect, TransformedBoxAndSphere)
{
    Matrix4x4f uniform;
    // The box becomes 8 to 12 in x and -2 to 2 in y, so the spheres at y = 2.5 have a gap of 0.5,
    // between the radii 0.4 and 0.6.
    uniform.SetTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(2, 2, 2));
    Matrix4x4f stretched;
    // The box spans -2 to 2 in x only. At the corner the gap is 0.5 on two axes, about 0.7071 in
    // world space, so radius 0.7 misses and 0.71 hits.
    stretched.SetScale(Vector3f(2, 1, 1));
    Matrix4x4f sheared;
    sheared.SetIdentity();
    // World x becomes x + y, so the left side is the slanted line x = y - 1. The point (-2.5, 0)
    // lies about 1.06 from it, well beyond the radius 0.5.
    sheared.Get(0, 1) = 1.0f; // y axis becomes (1, 1, 0)

    struct Case
    {
        const char* name;
        const Matrix4x4f* m;
        int kind;
        Sphere sphere;
        bool expected;
    };
    const Case cases[] = {
        {"identity, near face", &Matrix4x4f::identity, kNoScaleTransform, Sphere(Vector3f(1.5f, 0, 0), 0.6f), true},
        {"identity, apart", &Matrix4x4f::identity, kNoScaleTransform, Sphere(Vector3f(1.5f, 0, 0), 0.4f), false},
        {"uniform, near face", &uniform, kUniformScaleTransform, Sphere(Vector3f(10, 2.5f, 0), 0.6f), true},
        {"uniform, apart", &uniform, kUniformScaleTransform, Sphere(Vector3f(10, 2.5f, 0), 0.4f), false},
        {"stretched, near face", &stretched, kNonUniformScaleTransform, Sphere(Vector3f(2.5f, 0, 0), 0.6f), true},
        {"stretched, apart", &stretched, kNonUniformScaleTransform, Sphere(Vector3f(2.5f, 0, 0), 0.4f), false},
        {"stretched, apart at a corner", &stretched, kNonUniformScaleTransform, Sphere(Vector3f(2.5f, 1.5f, 0), 0.7f), false},
        {"stretched, near a corner", &stretched, kNonUniformScaleTransform, Sphere(Vector3f(2.5f, 1.5f, 0), 0.71f), true},
        {"stretched, holds the centre", &stretched, kNonUniformScaleTransform, Sphere(Vector3f(0, 0, 0), 0.01f), true},
        {"sheared, near top", &sheared, kNonUniformScaleTransform, Sphere(Vector3f(0, 1.5f, 0), 0.6f), true},
        {"sheared, apart from top", &sheared, kNonUniformScaleTransform, Sphere(Vector3f(0, 1.5f, 0), 0.4f), false},
        {"sheared, outside the slanted side", &sheared, kNonUniformScaleTransform, Sphere(Vector3f(-2.5f, 0, 0), 0.5f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntersectTransformedAABBSphere(kUnit, *c.m, c.kind, c.sphere), c.expected) << c.name;
}

// The planes of the box [-1, 1]^3, facing inwards.
const Plane kCube[6] = {
    Plane(Vector3f(1, 0, 0), 1),
    Plane(Vector3f(-1, 0, 0), 1),
    Plane(Vector3f(0, 1, 0), 1),
    Plane(Vector3f(0, -1, 0), 1),
    Plane(Vector3f(0, 0, 1), 1),
    Plane(Vector3f(0, 0, -1), 1),
};

TEST(Intersect, BoxAgainstPlanes)
{
    // With no planes nothing can reject the box, however far away it is.
    EXPECT_TRUE(IntersectAABBPlaneBounds(AABB(Vector3f(100, 0, 0), Vector3f(1, 1, 1)), kCube, 0));
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f)), kCube));
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), kCube)); // touching
    // For the plane x = 1 the centre's distance is -2.5 + 1 = -1.5, and adding the reach of 1
    // leaves -0.5: wholly outside. At x = 2 the same sum is 0, which still counts as touching.
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1)), kCube));
    EXPECT_FALSE(IntersectAABBFrustum(AABB(Vector3f(0, 0, -3), Vector3f(1, 1, 1)), kCube));

    // Spans 2 to 4 in x and lies outside plane 1 alone, so the result depends only on bit 1 of the
    // mask.
    const AABB right(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(right, kCube, 0x3f));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(right, kCube, 0x3f & ~0x2u));
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(right, kCube, 0x2));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(right, kCube, 0));

    Plane many[32];
    for (Plane& p : many)
        p = kCube[0];
    // Only the last plane rejects the box, so bit 31 must be reached and the mask handled as
    // unsigned.
    many[31] = kCube[1];
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(right, many, 0x80000000u));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(right, many, 0x7fffffffu));
}

TEST(Intersect, OptimizedPlanesPadWithTheLastPlane)
{
    OptimizedPlanes packed[2];
    EXPECT_EQ(PrepareOptimizedPlanes(kCube, 6, packed), 8);
    // The second group holds planes 4 and 5 in lanes 0 and 1. Repeating plane 5 in the spare lanes
    // cannot change a result that needs every plane to pass.
    for (int lane : {2, 3})
    {
        EXPECT_EQ(packed[1].nx[lane], kCube[5].m_Normal.x);
        EXPECT_EQ(packed[1].nz[lane], kCube[5].m_Normal.z);
        EXPECT_EQ(packed[1].d[lane], kCube[5].m_Distance);
    }
    EXPECT_EQ(packed[0].ny[2], 1.0f);
    EXPECT_EQ(PrepareOptimizedPlanes(kCube, 0, packed), 0);
    EXPECT_EQ(PrepareOptimizedPlanes(kCube, -3, packed), 0);
    EXPECT_EQ(PrepareOptimizedPlanes(kCube, 4, packed), 4);
}

TEST(Intersect, OptimizedTestsAgreeWithThePlainOnes)
{
    // Five planes leave three padded lanes in the second group, and the slanted normal brings two
    // axes into one distance.
    const Plane planes[5] = {kCube[0], kCube[1], kCube[2], Plane(Normalize(Vector3f(1, 1, 0)), 0.5f), kCube[5]};
    OptimizedPlanes packed[2];
    const int packedCount = PrepareOptimizedPlanes(planes, 5, packed);
    uint32_t seed = 1;
    auto next = [&seed] {
        // The fixed seed repeats the same number sequence on each run. The shift leaves 23 bits,
        // so the cast to int stays non-negative and the values run from -3 to 2.99.
        seed = seed * 1664525u + 1013904223u;
        return float(int(seed >> 9) % 600) * 0.01f - 3.0f;
    };
    for (int i = 0; i < 500; ++i)
    {
        const AABB box(Vector3f(next(), next(), next()), Vector3f(std::fabs(next()) * 0.3f, std::fabs(next()) * 0.3f, 0.2f));
        EXPECT_EQ(IntersectAABBPlaneBoundsOptimized(box, packed, packedCount), IntersectAABBPlaneBounds(box, planes, 5));
        const Sphere sphere(box.m_Center, box.m_Extent.x);
        // The expected sphere result is built here plane by plane: it fails only when the centre
        // is more than a radius outside.
        bool inside = true;
        for (const Plane& p : planes)
            inside = inside && !(p.GetDistanceToPoint(sphere.m_Center) < -sphere.m_Radius);
        EXPECT_EQ(IntersectSpherePlaneBoundsOptimized(sphere, packed, packedCount), inside);
    }
}

TEST(Intersect, PointDistanceToPlanes)
{
    EXPECT_EQ(PointDistanceToPlanes(Vector3f(0, 0, 0), kCube, 6), 0.0f);
    EXPECT_EQ(PointDistanceToPlanes(Vector3f(3, 0, 0), kCube, 6), 2.0f);
    // The distances to the two violated planes are -2 and -4. The deepest one counts, not their
    // sum or the distance to the corner.
    EXPECT_EQ(PointDistanceToPlanes(Vector3f(3, -5, 0), kCube, 6), 4.0f);
    EXPECT_EQ(PointDistanceToPlanes(Vector3f(3, -5, 0), kCube, 0), 0.0f);
}

TEST(Intersect, RayAndPlane)
{
    const Plane floor(Vector3f(0, 1, 0), 0);
    struct Case
    {
        Ray ray;
        PlaneSides sides;
        bool hit;
        float t;
    };
    // t is measured in lengths of the direction, which need not be a unit vector: from height 2
    // with direction -0.5, t = -2 / -0.5 = 4.
    const Case cases[] = {
        {Ray(Vector3f(0, 2, 0), Vector3f(0, -1, 0)), kPlaneFrontOnly, true, 2},
        {Ray(Vector3f(0, 2, 0), Vector3f(0, -0.5f, 0)), kPlaneFrontOnly, true, 4},
        {Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), kPlaneFrontOnly, false, -1}, // plane facing away
        {Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), kPlaneTwoSided, true, 2},
        {Ray(Vector3f(0, 2, 0), Vector3f(0, 1, 0)), kPlaneTwoSided, false, -2},      // behind the origin
        {Ray(Vector3f(0, 2, 0), Vector3f(1, 0, 0)), kPlaneTwoSided, false, -1},      // parallel
        {Ray(Vector3f(0, 2, 0), Vector3f(1, -1e-7f, 0)), kPlaneTwoSided, false, -1}, // within the tolerance
    };
    for (const Case& c : cases)
    {
        // Stays -1 when the function does not write t. The plane behind the origin is told apart
        // by -2, written although the result is false.
        float t = -1;
        EXPECT_EQ(IntersectRayPlane(c.ray, floor, t, c.sides), c.hit);
        EXPECT_FLOAT_EQ(t, c.t);
    }
}

TEST(Intersect, RayAgainstPlanes)
{
    // Starts at a value other than -1 so that the reset is seen even with no planes.
    int index = 5;
    EXPECT_EQ(IntersectRayPlanes(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), kCube, 0, index), -1.0f);
    EXPECT_EQ(index, -1);

    const Plane planes[4] = {
        Plane(Vector3f(-1, 0, 0), 5), // x = 5, facing the ray
        Plane(Vector3f(-1, 0, 0), 3), // x = 3
        Plane(Vector3f(1, 0, 0), -1), // x = 1, facing away
        Plane(Vector3f(-1, 0, 0), 3), // x = 3 again
    };
    // The plane at x = 1 would be nearest but faces away, and of the two at x = 3 the lower index
    // is kept.
    EXPECT_EQ(IntersectRayPlanes(Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), planes, 4, index), 3.0f);
    EXPECT_EQ(index, 1);
    // Now only plane 2 faces the ray, but it lies behind the origin at t = -1.
    EXPECT_EQ(IntersectRayPlanes(Ray(Vector3f(0, 0, 0), Vector3f(-1, 0, 0)), planes, 4, index), -1.0f);
    EXPECT_EQ(index, -1);
}

TEST(Intersect, SegmentAndPlane)
{
    const Plane wall(Vector3f(1, 0, 0), -1);
    Vector3f out(9, 9, 9);
    // The end points are at signed distances -1 and 3, so the crossing is a quarter of the way
    // along, at (1, 1, 0).
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(4, 4, 0), wall, out));
    EXPECT_EQ(out, Vector3f(1, 1, 0));
    // An end point lying exactly on the plane counts as a crossing.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(1, 0, 0), wall, out));
    EXPECT_EQ(out, Vector3f(1, 0, 0));
    out = Vector3f(9, 9, 9);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(4, 4, 0), wall, out));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 4, 0), wall, out));
    EXPECT_EQ(out, Vector3f(9, 9, 9));
}

TEST(Intersect, RayAndTriangle)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case
    {
        Ray ray;
        bool hit;
        float t;
    };
    const Case cases[] = {
        {Ray(Vector3f(0.25f, 0.25f, 2), Vector3f(0, 0, -1)), true, 2},
        {Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, -1)), false, -1}, // triangle behind the origin
        {Ray(Vector3f(0.25f, 0.25f, -2), Vector3f(0, 0, 2)), true, 1},    // from behind: two-sided
        {Ray(Vector3f(0.75f, 0.75f, 1), Vector3f(0, 0, -1)), false, -1},  // outside u + v <= 1
        {Ray(Vector3f(-0.1f, 0.5f, 1), Vector3f(0, 0, -1)), false, -1},   // u < 0
        {Ray(Vector3f(0, 0, 1), Vector3f(0, 0, -1)), true, 1},            // on a vertex
        {Ray(Vector3f(0, 0, 1), Vector3f(1, 0, 0)), false, -1},           // parallel
    };
    for (const Case& k : cases)
    {
        // Must survive each miss. For the triangle behind the origin the computed value would be
        // -2, so -1 shows that it was not stored.
        float t = -1;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, t), k.hit);
        EXPECT_FLOAT_EQ(t, k.t);
    }
}

TEST(Intersect, SegmentAndLine2D)
{
    Vector2f out(9, 9);
    // The line through b reaches beyond b's own two points.
    EXPECT_TRUE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(2, 0), Vector2f(1, 5), Vector2f(1, 6), out));
    EXPECT_EQ(out, Vector2f(1, 0));
    // A crossing 1e-6 of segment a's length beyond its end is accepted.
    EXPECT_TRUE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(1.000001f, -1), Vector2f(1.000001f, 1), out));
    // The tolerance is tighter than the overshoot of 1e-6, so a point clamped to the segment's end
    // would fail.
    EXPECT_NEAR(out.x, 1.000001f, 1e-7f);
    EXPECT_FALSE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(1.001f, -1), Vector2f(1.001f, 1), out));
    // The same slack applies before the segment's start.
    EXPECT_TRUE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(-0.000001f, -1), Vector2f(-0.000001f, 1), out));
    out = Vector2f(9, 9);
    EXPECT_FALSE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1), out)); // parallel
    EXPECT_EQ(out, Vector2f(9, 9));
}
}
