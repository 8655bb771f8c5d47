#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Math/Vector2f.h"

#include <cstdint>

class Matrix4x4f;

// Strict: boxes that only touch do not intersect. Axes x, y, z with early exit.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// When a and b intersect, out becomes their common box; otherwise out is left as it is.
bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// Box given in its own space, m from that space to world space, sphere in world space;
// scaleKind one of kNoScaleTransform, kUniformScaleTransform, kNonUniformScaleTransform.
bool IntersectTransformedAABBSphere(const AABB& box, const Matrix4x4f& m, int scaleKind, const Sphere& sphere);

// False as soon as the box lies wholly outside one plane; true for no planes.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Tests plane i only when bit i of the mask is set.
bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t planeMask);

// Packs planes into ceil(count / 4) groups; returns count rounded up to a multiple of 4
// (0 for count <= 0).
int PrepareOptimizedPlanes(const Plane* planes, int planeCount, OptimizedPlanes* out);
bool IntersectAABBPlaneBoundsOptimized(const AABB& box, const OptimizedPlanes* planes, int packedCount);
bool IntersectSpherePlaneBoundsOptimized(const Sphere& sphere, const OptimizedPlanes* planes, int packedCount);

// Penetration depth of a point outside planes: minus its most negative signed distance, 0
// when it is outside none.
float PointDistanceToPlanes(const Vector3f& p, const Plane* planes, int planeCount);

enum PlaneSides
{
    kPlaneTwoSided = 0,
    kPlaneFrontOnly = 1, // planes facing along the ray are never hit
};
// t is written whenever the ray is not parallel (and, front only, the plane faces it); the
// result is t > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float& t, PlaneSides sides = kPlaneTwoSided);
// Smallest t > 0 over the planes hit front only (the first wins on equal t), with that
// plane's index; -1 and -1.0 when none is hit.
float IntersectRayPlanes(const Ray& ray, const Plane* planes, int planeCount, int& hitIndex);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f& out);
// Moeller-Trumbore; t >= 0 only. t is written on a hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
// Segment a0-a1 against the infinite line through b0 and b1; out is written on a hit.
bool IntersectSegmentLine2D(const Vector2f& a0, const Vector2f& a1, const Vector2f& b0, const Vector2f& b1, Vector2f& out);
