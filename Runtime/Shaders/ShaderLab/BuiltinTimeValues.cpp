/*
 * Computes the time vectors that shaders read as built-in values. The longer overload does all the
 * arithmetic from plain numbers and needs no device; the shorter one fetches the time and frame
 * deltas from the time manager and passes them on with the current device's values.
 */
#include "Runtime/Shaders/ShaderLab/BuiltinTimeValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace ShaderLab
{
namespace
{
constexpr float kPi = 3.14159274f;

void SetVector(BuiltinShaderParamValues& values, int index, float x, float y, float z, float w)
{
    values.vectors[index] = BuiltinShaderParamValues::Vector {x, y, z, w};
}
}

void SetBuiltinTimeValues(BuiltinShaderParamValues& values, float t, float deltaTime, float smoothDeltaTime)
{
    SetVector(values, kBuiltinVectorTime, t * 0.05f, t, 2.0f * t, 3.0f * t);
    SetVector(values, kBuiltinVectorSinTime, std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    SetVector(values, kBuiltinVectorCosTime, std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple wraps at pi: t = 1 gives 1, 2, 3 and 4 - pi, about 0.858.
    SetVector(values, kBuiltinVectorPiTime, std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi));
    // Reciprocals of a frame that took no time, or of a long stall, would swamp the shaders.
    const float dt = std::clamp(deltaTime, 0.005f, 0.2f);
    const float sdt = std::clamp(smoothDeltaTime, 0.005f, 0.2f);
    // After clamping, the reciprocals stay between 5 and 200; a delta of 0.02 gives 50.
    SetVector(values, kBuiltinVectorDeltaTime, dt, 1.0f / dt, sdt, 1.0f / sdt);
    values.dirty = 1;
}

void SetBuiltinTimeValues(float t)
{
    if (!IsGfxDevice())
        return;
    const TimeManager* time = GetTimeManagerPtr();
    if (t < 0.0f)
        t = time != nullptr ? float(time->GetCurTime() + time->GetLevelLoadOffset()) : 0.0f;
    // Without a time manager both deltas are 0 here and end up as 0.005 after clamping.
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const float sdt = time != nullptr ? time->GetSmoothDeltaTime() : 0.0f;
    SetBuiltinTimeValues(GetGfxDevice().GetBuiltinParamValues(), t, dt, sdt);
}
}
