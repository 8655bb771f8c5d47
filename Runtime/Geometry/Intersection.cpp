/*
 * Overlap tests between boxes, spheres and planes, and hits of rays and segments on planes,
 * triangles and lines. Plane tests share one idea: a box shrinks to its centre distance plus its
 * reach along the normal, and a volume is rejected once it lies wholly behind one plane.
 * PrepareOptimizedPlanes must fill the packed groups before the SIMD versions can read them, four
 * planes at a time. Comparisons are often written negated so that NaN input counts as a miss.
 */
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/SimdAbs.h"

#include "Runtime/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace
{
// Compared with raw dot and cross products, so its effect depends on the length of the vectors as
// well as on the angle.
constexpr float kParallelEpsilon = 1e-6f;

// Distance from the centre to the corner furthest along n. For n = (0.6, 0.8, 0) and extent (1, 2,
// 3) it is 0.6 + 1.6 = 2.2.
float BoxRadiusAlong(const Vector3f& n, const Vector3f& extent)
{
    return std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
}

bool BoxOutsidePlane(const AABB& box, const Plane& plane)
{
    return plane.GetDistanceToPoint(box.m_Center) + BoxRadiusAlong(plane.m_Normal, box.m_Extent) < 0.0f;
}

// n . p + d per lane, in the same order as Plane::GetDistanceToPoint.
inline __m128 LaneDistances(const OptimizedPlanes& g, const Vector3f& p)
{
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(g.nx), _mm_set1_ps(p.x)), _mm_mul_ps(_mm_load_ps(g.ny), _mm_set1_ps(p.y))),
        _mm_mul_ps(_mm_load_ps(g.nz), _mm_set1_ps(p.z)));
    return _mm_add_ps(dot, _mm_load_ps(g.d));
}

bool SeparatedAlongAxes(const Vector3f& center, const Vector3f& e, const Vector3f& s, float r, const Matrix4x4f& m, bool skewed,
    const Vector3f n[3], const float lengths[3])
{
    float d[3];
    const Vector3f delta = s - center;
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f column(m.Get(0, i), m.Get(1, i), m.Get(2, i));
        const float half = skewed ? e[i] * Dot(column, n[i]) : e[i] * lengths[i];
        // Gap between the sphere's centre and the box's slab along this direction, 0 when the
        // centre lies within it.
        d[i] = std::max(std::fabs(Dot(n[i], delta)) - half, 0.0f);
    }
    // Squared gaps add up to a distance only for perpendicular directions. With skew the largest
    // single gap is used; it never exceeds the true distance, so a sphere close to a corner may be
    // reported as touching without doing so.
    if (skewed)
        return !(std::max(std::max(d[0], d[1]), d[2]) < r);
    return !(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < r * r);
}
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    // Strict: boxes that merely touch don't intersect, and neither does a flat box resting on a
    // face.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Unlike the centre/extent overload of the same name, touching counts here.
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(a.m_Min[i] <= b.m_Max[i] && a.m_Max[i] >= b.m_Min[i]))
            return false;
    return true;
}

bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    // Touching boxes give a result of zero thickness. out is left alone on a miss and may be
    // either input, since each bound is built from the matching bounds only.
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    // Strict, so a sphere that only touches the surface, or has radius 0, doesn't intersect.
    return SqrDistance(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, int scaleKind, const Sphere& sphere)
{
    if (scaleKind == kNonUniformScaleTransform)
    {
        const Vector3f center = m.MultiplyPoint3(box.m_Center);
        // The box contains its own centre, so this hit is certain and the axis work can be
        // skipped.
        if (SqrMagnitude(sphere.m_Center - center) < sphere.m_Radius * sphere.m_Radius)
            return true;

        Vector3f axes[3];
        float lengths[3];
        for (int i = 0; i < 3; ++i)
        {
            axes[i] = Vector3f(m.Get(0, i), m.Get(1, i), m.Get(2, i));
            lengths[i] = Magnitude(axes[i]);
            // A column scaled to zero becomes a zero direction instead of a division by zero; it
            // then never separates.
            axes[i] = lengths[i] > 0.0f ? axes[i] / lengths[i] : Vector3f::zero;
        }
        // The axes have unit length, so this is the largest cosine between any two of them, 0 when
        // all are perpendicular.
        const float skew = std::max(std::max(std::fabs(Dot(axes[0], axes[1])), std::fabs(Dot(axes[1], axes[2]))), std::fabs(Dot(axes[2], axes[0])));
        const bool skewed = skew > 0.0001f;

        Vector3f n[3] = {axes[0], axes[1], axes[2]};
        if (skewed)
        {
            // Each separating direction is perpendicular to the two other axes: the columns of
            // the inverse transpose of the basis, that is the rows of its inverse.
            Matrix4x4f basis, inverse;
            basis.SetBasis(axes[0], axes[1], axes[2]);
            InvertAffine(basis, inverse);
            for (int i = 0; i < 3; ++i)
            {
                const Vector3f row(inverse.Get(i, 0), inverse.Get(i, 1), inverse.Get(i, 2));
                const float length = Magnitude(row);
                // A vanishing row gives no usable direction and is left out in the same way as a
                // zero axis.
                n[i] = length > 1e-5f ? row / length : Vector3f::zero;
            }
        }
        return !SeparatedAlongAxes(center, box.m_Extent, sphere.m_Center, sphere.m_Radius, m, skewed, n, lengths);
    }

    // Here the sphere is moved into the box's space instead. Any kind other than the two scaled
    // ones is taken as having unit scale.
    const float s = scaleKind == kUniformScaleTransform ? 1.0f / Magnitude(m.GetAxisX()) : 1.0f;
    const Vector3f delta = sphere.m_Center - m.GetPosition();
    // Each dot product carries the scale once and the inverse needs it divided out, hence s twice.
    // At scale 2, an offset of 4 along x gives 8 * 0.25 = 2.
    const Vector3f local = Vector3f(Dot(m.GetAxisX(), delta), Dot(m.GetAxisY(), delta), Dot(m.GetAxisZ(), delta)) * (s * s);
    const float radius = s * sphere.m_Radius;
    return SqrDistance(local, box) < radius * radius;
}

// True means no single plane excludes the box. One near an edge where planes meet can pass while
// lying outside them all together. With no planes the result is true.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
        if (BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    int i = 0;
    // Bit i selects planes[i], so mask 5 tests planes 0 and 2. The 64-bit counter matters when bit
    // 31 is set: a 32-bit one would shift to 0 and the loop would never end.
    for (uint64_t bit = 1; bit <= planeMask; bit <<= 1, ++i)
        if ((planeMask & bit) && BoxOutsidePlane(box, planes[i]))
            return false;
    return true;
}

int PrepareOptimizedPlanes(const Plane* planes, int planeCount, OptimizedPlanes* out)
{
    if (planeCount <= 0)
        return 0;
    // Rounds up to whole groups of four: 5 planes give 8 lanes, so out needs room for 2 groups.
    const int packed = (planeCount + 3) & ~3;
    for (int i = 0; i < packed; ++i)
    {
        // Spare lanes repeat the last plane, which can't change the answer of a test over all
        // planes.
        const Plane& p = planes[std::min(i, planeCount - 1)];
        OptimizedPlanes& group = out[i / 4];
        group.nx[i % 4] = p.m_Normal.x;
        group.ny[i % 4] = p.m_Normal.y;
        group.nz[i % 4] = p.m_Normal.z;
        group.d[i % 4] = p.m_Distance;
    }
    return packed;
}

// packedCount is the lane count returned by PrepareOptimizedPlanes, not the number of groups. 0
// gives true.
bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const OptimizedPlanes* planes, int packedCount)
{
    const __m128 zero = _mm_setzero_ps();
    for (int g = 0; g < packedCount / 4; ++g)
    {
        const OptimizedPlanes& group = planes[g];
        const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(AbsPs(_mm_load_ps(group.nx)), _mm_set1_ps(box.m_Extent.x)),
                                             _mm_mul_ps(AbsPs(_mm_load_ps(group.ny)), _mm_set1_ps(box.m_Extent.y))),
            _mm_mul_ps(AbsPs(_mm_load_ps(group.nz)), _mm_set1_ps(box.m_Extent.z)));
        const __m128 distance = _mm_add_ps(LaneDistances(group, box.m_Center), radius);
        // One negative lane is enough: the box is wholly behind that plane.
        if (_mm_movemask_ps(_mm_cmplt_ps(distance, zero)) != 0)
            return false;
    }
    return true;
}

bool IntersectSpherePlaneBoundsOptimized(const Sphere& sphere, const OptimizedPlanes* planes, int packedCount)
{
    // The sphere is outside once its centre lies more than a radius behind a plane.
    const __m128 limit = _mm_set1_ps(-sphere.m_Radius);
    for (int g = 0; g < packedCount / 4; ++g)
        if (_mm_movemask_ps(_mm_cmplt_ps(LaneDistances(planes[g], sphere.m_Center), limit)) != 0)
            return false;
    return true;
}

// Depth behind the most violated plane, 0 when the point is behind none. Distances 2, -3 and -1
// give 3.
float PointDistanceToPlanes(const Vector3f& p, const Plane* planes, int planeCount)
{
    float deepest = 0.0f;
    for (int i = 0; i < planeCount; ++i)
        deepest = std::min(deepest, planes[i].GetDistanceToPoint(p));
    return -deepest;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t, PlaneSides sides)
{
    const float facing = Dot(plane.m_Normal, ray.m_Direction);
    // A positive value means the ray travels along the normal and could only meet the plane from
    // behind.
    if (sides == kPlaneFrontOnly && facing > 0.0f)
        return false;
    if (std::fabs(facing) <= kParallelEpsilon)
        return false;
    // Solves dot(n, origin + t * direction) + d = 0. From height 5 straight down to y = 0 it is -5
    // / -1 = 5. t is written even when it is not positive and the result is false.
    t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / facing;
    return t > 0.0f;
}

float IntersectRayPlanes(const Ray& ray, const Plane* planes, int planeCount, int& hitIndex)
{
    hitIndex = -1;
    // Real hits have t > 0, so -1 can't be mistaken for one. On a tie the lower index stays.
    float nearest = -1.0f;
    for (int i = 0; i < planeCount; ++i)
    {
        float t;
        if (IntersectRayPlane(ray, planes[i], t, kPlaneFrontOnly) && (hitIndex < 0 || t < nearest))
        {
            nearest = t;
            hitIndex = i;
        }
    }
    return nearest;
}

bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out)
{
    const Vector3f ab = b - a;
    const float along = Dot(plane.m_Normal, ab);
    if (std::fabs(along) <= kParallelEpsilon)
        return false;
    const float t = -plane.GetDistanceToPoint(a) / along;
    // Both ends count as hits, and out is left unchanged on a miss.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    out = a + ab * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(e1, p);
    // Near zero when the ray runs parallel to the triangle or the triangle has no area. Taking the
    // absolute value accepts hits from both sides.
    if (!(std::fabs(det) >= kParallelEpsilon))
        return false;
    const Vector3f s = ray.m_Origin - a;
    const Vector3f q = Cross(s, e1);
    // u and v are the weights of b and c at the hit point; inside the triangle neither is negative
    // and their sum is at most 1.
    const float u = Dot(s, p) / det;
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const float v = Dot(ray.m_Direction, q) / det;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return false;
    const float hit = Dot(e2, q) / det;
    // A ray starting on the triangle counts as a hit. t is stored only after every check has
    // passed.
    if (!(hit >= 0.0f))
        return false;
    t = hit;
    return true;
}

bool IntersectSegmentLine2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1, Vector2f& out)
{
    const Vector2f d = a1 - a0;
    const Vector2f e = b1 - b0;
    const float denom = d.x * e.y - d.y * e.x;
    if (!(std::fabs(denom) > kParallelEpsilon))
        return false;
    const Vector2f w = b0 - a0;
    // Only the position along a0-a1 is checked, because b0 and b1 stand for an infinite line. The
    // segment (0, 0)-(2, 0) and the line through (1, 1) and (1, 2) give t = 1 / 2 and the point
    // (1, 0).
    const float t = (w.x * e.y - w.y * e.x) / denom;
    // The small margin keeps crossings that rounding pushes just past an endpoint, so out can lie
    // slightly beyond the segment.
    if (!(t >= -1e-5f && t <= 1.0f + 1e-5f))
        return false;
    out = a0 + d * t;
    return true;
}
