#pragma once

#include <cmath>
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptMacros.h"

// The engine's value types as scripts hold them; each has the memory layout of the engine type
// of the same meaning, so serialized fields move as those types do.
namespace ZizavEngine
{
struct Vector2
{
    DO2RUR_STRUCT(Vector2)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_END
};

struct Vector3
{
    DO2RUR_STRUCT(Vector3)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_END
};

struct Vector4
{
    DO2RUR_STRUCT(Vector4)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_FIELD(Public, float, w)
    DO2RUR_END
};

struct Quaternion
{
    DO2RUR_STRUCT(Quaternion)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    DO2RUR_FIELD(Public, float, w)
    DO2RUR_END
};

struct Color
{
    DO2RUR_STRUCT(Color)
    DO2RUR_FIELD(Public, float, r)
    DO2RUR_FIELD(Public, float, g)
    DO2RUR_FIELD(Public, float, b)
    DO2RUR_FIELD(Public, float, a)
    DO2RUR_END
};

struct Color32
{
    DO2RUR_STRUCT(Color32)
    DO2RUR_FIELD(Public, std::uint8_t, r)
    DO2RUR_FIELD(Public, std::uint8_t, g)
    DO2RUR_FIELD(Public, std::uint8_t, b)
    DO2RUR_FIELD(Public, std::uint8_t, a)
    DO2RUR_END
};

struct Rect
{
    DO2RUR_STRUCT(Rect)
    DO2RUR_FIELD(Private, float, m_XMin)
    DO2RUR_FIELD(Private, float, m_YMin)
    DO2RUR_FIELD(Private, float, m_Width)
    DO2RUR_FIELD(Private, float, m_Height)
    DO2RUR_END
};

struct Bounds
{
    DO2RUR_STRUCT(Bounds)
    DO2RUR_FIELD(Private, Vector3, m_Center)
    DO2RUR_FIELD(Private, Vector3, m_Extents)
    DO2RUR_END
};

// Single precision in the written order: each sum and product rounds on its own (the script
// code builds without contraction); the elementary functions go through double and narrow.
inline Vector3 operator+(Vector3 a, Vector3 b)
{
    return Vector3 {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b)
{
    return Vector3 {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(Vector3 a, float d)
{
    return Vector3 {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(float d, Vector3 a)
{
    return Vector3 {a.x * d, a.y * d, a.z * d};
}
inline bool operator==(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}
inline float Magnitude(Vector3 v)
{
    return static_cast<float>(std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y + v.z * v.z)));
}
}
