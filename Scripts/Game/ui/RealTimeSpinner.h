#pragma once

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <cstdint>

namespace ZizavEngine
{
class LineRenderer;
class Material;
class Transform;
}

// Small presentation behaviours: a thin black line between a point on its object and a point on
// another transform, a spinner that turns on real time, so it keeps turning on paused screens,
// and a switch that shows one of two objects by a state number.
namespace Cobblecart
{
class LinkLine : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LinkLine, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Material*, lineMaterial)
    // In this object's space, and in the other end's.
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, localPointA)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, localPointB)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, otherEnd)
    DO2RUR_FIELD(Private, ZizavEngine::LineRenderer*, line)

    static constexpr float kWidth = 0.05f;

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    ZizavEngine::LineRenderer* get_Line() { return line; }
    DO2RUR_END
};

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
