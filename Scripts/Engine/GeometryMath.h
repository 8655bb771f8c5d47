/*
 * Keeps a box as centre and half-size, so size, minimum and maximum are worked out on each read,
 * and a change given as corners goes through SetMinMax. A ray keeps its origin and a normalized
 * direction.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/VectorMath.h"

// The members of ZizavEngine.Bounds and ZizavEngine.Ray that need the vectors' arithmetic:
// plain script arithmetic, nothing calls the engine.
namespace ZizavEngine
{
inline void Bounds::Ctor(Vector3 center, Vector3 size)
{
    m_Center = center;
    m_Extents = size * 0.5f;
}
inline Vector3 Bounds::get_size() const
{
    return m_Extents * 2.0f;
}
inline void Bounds::set_size(Vector3 value)
{
    m_Extents = value * 0.5f;
}
inline Vector3 Bounds::get_min() const
{
    return m_Center - m_Extents;
}
inline Vector3 Bounds::get_max() const
{
    return m_Center + m_Extents;
}
inline void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    m_Extents = (max - min) * 0.5f;
    // Builds on the half-size stored just above, so the order matters: corners 2 and 6 on an axis
    // give half-size 2, then centre 4.
    m_Center = min + m_Extents;
}
// Both corners are read before the change.
inline void Bounds::Encapsulate(Vector3 point)
{
    SetMinMax(Vector3Math::Min(get_min(), point), Vector3Math::Max(get_max(), point));
}
inline bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
}
inline bool Bounds::op_Inequality(Bounds lhs, Bounds rhs)
{
    return !op_Equality(lhs, rhs);
}

inline void Ray::Ctor(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    m_Direction = Vector3Math::Normalize(direction);
}
inline Vector3 Ray::GetPoint(float distance) const
{
    // The stored direction is normalized, so distance is a length along the ray, and a negative
    // one lies behind the origin.
    return m_Origin + m_Direction * distance;
}
}
