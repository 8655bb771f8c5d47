#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/UIModule.h"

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

// A marker of the UI system's profiler naming the control's change.
inline void AddMarker(const char* name, ZizavEngine::Object* control)
{
    UISystemProfilerApi::AddMarker(System::String::New(name), control);
}

// Axis 0 is x, axis 1 y.
inline float& On(Vector2& v, std::int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
}
