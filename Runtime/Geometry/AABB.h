#pragma once

#include "Runtime/Math/Vector3f.h"

class Matrix4x4f;
struct Quaternionf;

// Axis-aligned box as centre and non-negative half sizes.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    AABB(const Vector3f& center, const Vector3f& extent)
        : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    static const AABB zero;
};
static_assert(sizeof(AABB) == 24);

inline const AABB AABB::zero(Vector3f::zero, Vector3f::zero);

struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() = default;
    MinMaxAABB(const Vector3f& min, const Vector3f& max)
        : m_Min(min), m_Max(max) {}
};

// Squared distance from p to the box; 0 inside.
float SqrDistance(const Vector3f& p, const AABB& box);

// Corner k takes +extent on x for bit 0 of k, on y for bit 1, on z for bit 2: corner 0 is
// the min corner, corner 7 the max corner.
void GetAABBVertices(const AABB& box, Vector3f out[8]);

// Box through a rigid transform.
void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
// Box through the affine part of a matrix.
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
// Encloses the eight transformed corners (no perspective division).
void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBSlowMinMax(const AABB& box, const Matrix4x4f& m, MinMaxAABB& out);
// The same from a min/max box, corners taken exactly; out may be box.
void TransformMinMaxBox(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out);
// Box taken into the local space of a rigid transform.
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);

// Inclusive on both sides, on every axis.
bool IsContainedInAABB(const AABB& inner, const AABB& outer);
