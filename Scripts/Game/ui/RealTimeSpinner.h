#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

#include <cstdint>

// Small presentation behaviours: a spinner that turns on real time, so it keeps turning on
// paused screens, and a switch that shows one of two objects by a state number.
namespace Cobblecart
{
class RealTimeSpinner : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RealTimeSpinner, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, degreesPerSecond)
    DO2RUR_FIELD(Private, float, lastRealTime)

    void Ctor() { degreesPerSecond = 90.0f; }
    DO2RUR_METHOD(Ctor)
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END
};

class PairSwitch : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PairSwitch, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, firstObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, secondObject)
    DO2RUR_FIELD(Public, std::int32_t, state)

    void Init(std::int32_t value);
    // States 0 and 2 show the first object, 1 the second; others change nothing.
    void SetState(std::int32_t value);
    std::int32_t get_State() { return state; }
    DO2RUR_END
};
}
