#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Makes an object float about its start: two sine waves along its own up and right axes, a third
// pulsing its scale, its children leaning forward while it sinks. On the real-time clock it
// keeps moving while the game is paused.
namespace Cobblecart
{
class BobbingMotion : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BobbingMotion, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, bool, useRealtime)
    DO2RUR_FIELD(Public, float, upAmplitude)
    DO2RUR_FIELD(Public, float, upSpeed)
    DO2RUR_FIELD(Public, float, rightAmplitude)
    DO2RUR_FIELD(Public, float, rightSpeed)
    DO2RUR_FIELD(Public, float, upPhase0)
    DO2RUR_FIELD(Public, float, rightPhase0)
    DO2RUR_FIELD(Public, float, scaleAmplitude)
    DO2RUR_FIELD(Public, float, scaleSpeed)
    DO2RUR_FIELD(Public, float, scalePhase0)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startScale)
    DO2RUR_FIELD(Public, float, upPhase)
    DO2RUR_FIELD(Public, float, rightPhase)
    DO2RUR_FIELD(Public, float, scalePhase)
    DO2RUR_FIELD(Private, float, lastRealtime)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, target)

    void Ctor()
    {
        scaleAmplitude = 1.5f;
        scalePhase0 = 1.0f;
    }
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END

    // The phase advanced by the step, kept within (-pi, pi].
    static float Advance(float phase, float step);
};
}
