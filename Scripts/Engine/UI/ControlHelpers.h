#pragma once

#include <cstdint>

#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/Object.h"

// Small helpers the controls and layout components share.
namespace ZizavEngine::UI::Controls
{
// Driven-property flags of a rect transform: anchor min x and y, anchor max x and y.
inline constexpr std::int32_t kDrivenAnchors = 3840;

// The engine-object test: a destroyed object counts as none.
inline bool Alive(ZizavEngine::Object* o)
{
    return ZizavEngine::Object::op_Implicit(o);
}

// Axis 0 is x, axis 1 y.
inline float& On(Vector2& v, std::int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
}
