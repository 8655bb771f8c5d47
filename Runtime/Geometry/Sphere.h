/*
 * Holds a centre and a radius; the default radius is 0.
 */
#pragma once

#include "Runtime/Math/Vector3f.h"

struct Sphere
{
    Vector3f m_Center;
    float m_Radius = 0.0f;

    Sphere() = default;
    Sphere(const Vector3f& center, float radius)
        : m_Center(center), m_Radius(radius) {}
};
