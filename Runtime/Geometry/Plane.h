#pragma once

#include "Runtime/Math/Vector3f.h"

// Points with a negative signed distance n . p + d are outside.
struct Plane
{
    Vector3f m_Normal;
    float m_Distance = 0.0f;

    Plane() = default;
    Plane(const Vector3f& normal, float distance)
        : m_Normal(normal), m_Distance(distance) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};

// Planes packed four at a time: the four normals' x, then y, then z, then the distances.
// Lanes past the last plane repeat it, so padding never changes a result.
struct alignas(16) OptimizedPlanes
{
    float nx[4];
    float ny[4];
    float nz[4];
    float d[4];
};
