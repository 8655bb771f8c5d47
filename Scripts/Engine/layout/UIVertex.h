#pragma once

#include "Scripts/Engine/math/MathTypes.h"

// One vertex of the canvas mesh streams, stored inline in vertex lists; native vertex-stream
// conversions read and write it byte for byte.
namespace ZizavEngine
{
struct UIVertex
{
    DO2RUR_STRUCT(UIVertex)
    DO2RUR_FIELD(Public, Vector3, position)
    DO2RUR_FIELD(Public, Vector3, normal)
    DO2RUR_FIELD(Public, Color32, color)
    DO2RUR_FIELD(Public, Vector2, uv0)
    DO2RUR_FIELD(Public, Vector2, uv1)
    DO2RUR_FIELD(Public, Vector2, uv2)
    DO2RUR_FIELD(Public, Vector2, uv3)
    DO2RUR_FIELD(Public, Vector4, tangent)
    DO2RUR_END

    static constexpr Color32 s_DefaultColor {255, 255, 255, 255};
    static constexpr Vector4 s_DefaultTangent {1.0f, 0.0f, 0.0f, -1.0f};
    // Position 0, normal (0, 0, -1), the default tangent and colour, texture coordinates 0.
    static constexpr UIVertex simpleVert() { return UIVertex {{0, 0, 0}, {0, 0, -1}, s_DefaultColor, {0, 0}, {0, 0}, {0, 0}, {0, 0}, s_DefaultTangent}; }
};
static_assert(sizeof(UIVertex) == 76, "the native vertex record's layout");
}
