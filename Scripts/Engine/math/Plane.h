#pragma once

#include "Scripts/Engine/math/MathTypes.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace ZizavEngine
{
// The points p with Dot(normal, p) + distance = 0.
struct Plane
{
    DO2RUR_STRUCT(Plane)
    // Through the point, with the normal normalized.
    void Ctor(Vector3 inNormal, Vector3 inPoint);
    DO2RUR_METHOD(Ctor)
    // Where along the ray it meets the plane; true only for a hit strictly ahead of the origin
    // (enter is set all the same, 0 for a ray parallel to the plane).
    bool Raycast(Ray ray, float* enter) const;
    DO2RUR_METHOD(Raycast)
    System::String* ToString() const;
    DO2RUR_METHOD(ToString)
    DO2RUR_FIELD(Private, Vector3, m_Normal)
    DO2RUR_FIELD(Private, float, m_Distance)
    DO2RUR_END
};
}
