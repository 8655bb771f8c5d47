#pragma once

#include "Scripts/Game/parts/TogglePart.h"

// A toggle whose round area breathes while it is on: the area's shape and a sphere collider
// swing around the area's radius with the product of two sines of real time, so the pulse goes
// on while the game is paused.
namespace ZizavEngine
{
class SphereCollider;
class Transform;
}

namespace Cobblecart
{
class PulsingSpherePart : public TogglePart
{
    DO2RUR_CLASS(PulsingSpherePart, TogglePart)
public:
    DO2RUR_FIELD(Public, float, pulseFrequencyA)
    DO2RUR_FIELD(Public, float, pulseFrequencyB)
    DO2RUR_FIELD(Public, float, pulseAmplitude)
    DO2RUR_FIELD(Public, float, baseRadius)
    DO2RUR_FIELD(Public, bool, pulsing)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, pulseTarget)
    DO2RUR_FIELD(Public, ZizavEngine::SphereCollider*, sphere)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)

    void StartPulse();
    void StopPulse() { pulsing = false; }

    // The swing around the radius at real time t.
    static float PulseOffset(float amplitude, float frequencyA, float frequencyB, float t);
    DO2RUR_END
};
}
