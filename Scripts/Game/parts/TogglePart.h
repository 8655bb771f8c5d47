#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

// The toggle: a tap switches it between its "on" and "off" look and switches the area effect on
// its object with it. The pulse thruster: switched on and given power, it pushes its body in
// short strokes along its up axis with a squash-and-stretch of its visual, and it damps motion
// through the air along its up and right axes.
namespace Cobblecart
{
class CurveEffect;

class TogglePart : public BasePart
{
    DO2RUR_CLASS(TogglePart, BasePart)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, onObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, offObject)
    DO2RUR_FIELD(Public, bool, isOn)
    DO2RUR_FIELD(Private, CurveEffect*, effect)

    void Awake();
    DO2RUR_METHOD(Awake)

    bool IsSwitchable() override { return true; }
    bool IsFlagD() override { return true; }
    bool IsPowerEnabled() override { return isOn; }
    bool IsPowerConsumer() override { return false; }
    bool IsFlagH() override { return true; }
    bool CheckSpecial() override { return BasePart::CheckSpecial(); }
    void OnActivated() override { Toggle(); }

    void Toggle();
    CurveEffect* get_Effect() { return effect; }
    DO2RUR_END

private:
    void ShowState();
};

class PulseThrusterPart : public BasePart
{
    DO2RUR_CLASS(PulseThrusterPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, baseForce)
    DO2RUR_FIELD(Private, bool, switchedOn)
    DO2RUR_FIELD(Private, float, strokeForce)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, visual)
    DO2RUR_FIELD(Private, bool, pushPhase)
    DO2RUR_FIELD(Private, float, strokeTimer)
    DO2RUR_FIELD(Private, float, strokePeriod)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, restPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, extendedPosition)
    DO2RUR_FIELD(Private, bool, isPowered)
    DO2RUR_FIELD(Private, float, baseScaleX)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)

    bool IsPowerConsumer() override { return isPowered; }
    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return switchedOn; }
    bool IsFlagD() override { return true; }
    // The side it pushes from: a quarter turn on from its rotation.
    std::int32_t GetPushDirection();
    void OnPowerChanged() override;
    void OnReset() override { ResetVisual(); }
    void OnEnterSimulation() override { ResetVisual(); }
    void SetPowered(bool on) override { SetSwitchedOn(on); }
    void OnActivated() override { ToggleSwitch(); }
    virtual void SetSwitchedOn(bool on);
    void ToggleSwitch();
    void ResetVisual();

    bool get_IsPowered() { return isPowered; }
    bool get_SwitchedOn() { return switchedOn; }
    bool get_PushPhase() { return pushPhase; }
    float get_StrokePeriod() { return strokePeriod; }
    float get_StrokeForce() { return strokeForce; }

    // The stroke's length and force for a power factor; without a part other than the core
    // powering the component (its flag false) the force is halved.
    static float StrokePeriodFor(float power);
    static float StrokeForceFor(float power, bool componentFlag, float baseForce);
    // The damping force along an axis for the velocity: the squared share of the velocity along
    // the axis times `share`, signed by `sign` and clamped to 60 either way.
    static float DampingFor(ZizavEngine::Vector3 axis, ZizavEngine::Vector3 velocity, float share, float sign);
    DO2RUR_END
};
}
