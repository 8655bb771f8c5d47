#pragma once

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
}
