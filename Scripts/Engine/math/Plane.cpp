/*
 * Builds a plane from a normal and a point, intersects rays with it and prints it as text.
 */
#include "Scripts/Engine/math/Plane.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/Mathf.h"

#include <cstdio>

namespace ZizavEngine
{
void Plane::Ctor(Vector3 inNormal, Vector3 inPoint)
{
    m_Normal = Vector3Math::Normalize(inNormal);
    m_Distance = -Vector3Math::Dot(m_Normal, inPoint);
}

bool Plane::Raycast(Ray ray, float* enter) const
{
    // With normal (0, 1, 0) and distance -3, a ray from (0, 5, 0) along (0, -1, 0) gives v = -1
    // and enter = (-5 + 3) / -1 = 2. Pointing up instead, enter is -2 and the result false.
    const float v = Vector3Math::Dot(ray.m_Direction, m_Normal);
    if (Mathf::Approximately(v, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = (-Vector3Math::Dot(ray.m_Origin, m_Normal) - m_Distance) / v;
    return *enter > 0.0f;
}

System::String* Plane::ToString() const
{
    char text[160];
    std::snprintf(text, sizeof(text), "(normal:(%.1f, %.1f, %.1f), distance:%.1f)", static_cast<double>(m_Normal.x), static_cast<double>(m_Normal.y),
        static_cast<double>(m_Normal.z), static_cast<double>(m_Distance));
    return System::String::New(text);
}
}

DO2RUR_DEFINE(ZizavEngine::Plane, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Plane")
