#pragma once

#include "Runtime/Math/Vector3f.h"

// The direction need not be of unit length.
struct Ray
{
    Vector3f m_Origin;
    Vector3f m_Direction;

    Ray() = default;
    Ray(const Vector3f& origin, const Vector3f& direction)
        : m_Origin(origin), m_Direction(direction) {}

    Vector3f GetPoint(float t) const { return m_Origin + m_Direction * t; }
};
