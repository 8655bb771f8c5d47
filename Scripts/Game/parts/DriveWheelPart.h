#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/parts/BasePart.h"

namespace ZizavEngine
{
class AudioSource;
class Collider;
class Collision;
class Rigidbody;
class Transform;
} // namespace ZizavEngine

// The powered drive wheel: switched on and given power by its component, it finds the ground by
// a short ray from its centre toward its last contact and pushes the machine along the ground,
// with a soft start and a push that fades toward its top speed; the ground body gets the push
// back. Its visual spins with the contact speed and a second visual wobbles; a motor sound, a
// surface sound and a start sound follow the speed. A switched-on gearbox in its component
// reverses it.
namespace Cobblecart
{
class DriveWheelPart : public BasePart
{
    DO2RUR_CLASS(DriveWheelPart, BasePart)
public:
    DO2RUR_FIELD(Public, float, baseForce)
    DO2RUR_FIELD(Private, bool, switchedOn)
    DO2RUR_FIELD(Private, float, maxSpeed)
    DO2RUR_FIELD(Private, float, driveForce)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, wheelCentre)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, contactDirection)
    DO2RUR_FIELD(Private, float, wheelRadius)
    DO2RUR_FIELD(Private, float, circumference)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, spinVisual)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, wobbleVisual)
    DO2RUR_FIELD(Private, float, spinSpeed)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, groundTangent)
    DO2RUR_FIELD(Private, float, spinAngle)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, ownCollider)
    DO2RUR_FIELD(Private, bool, grounded)
    DO2RUR_FIELD(Private, float, rampFactor)
    DO2RUR_FIELD(Private, float, rampTime)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, groundBody)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, motorSound)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, surfaceSound)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, startSound)
    DO2RUR_FIELD(Private, bool, touching)
    DO2RUR_FIELD(Private, bool, onSpecialSurface)
    DO2RUR_FIELD(Private, bool, surfaceStarted)
    DO2RUR_FIELD(Private, bool, reversed)
    DO2RUR_FIELD(Private, float, surfaceTime)
    // The last push on the own body, for the level's view of the wheel.
    DO2RUR_FIELD(Private, float, lastForce)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnCollisionStay(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionStay)

    void ClearSurfaceStart() { surfaceStarted = false; }
    // The part's capability answers: it needs power, a tap switches it.
    bool IsPowerConsumer() override { return true; }
    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return switchedOn; }
    void SetPowered(bool on) override { SetSwitchedOn(on); }
    void OnActivated() override { ToggleSwitch(); }
    void OnPowerChanged() override;
    // The machine's frame: the visuals, the base part's own work, then the sounds.
    void UpdatePart() override;

    bool IsSwitchedOn() { return switchedOn; }
    bool IsPowered() { return maxSpeed > 0.0f; }
    bool IsGrounded() { return grounded; }
    virtual void SetSwitchedOn(bool on);
    void ToggleSwitch() { SetSwitchedOn(!switchedOn); }
    float RelativeSpeed(ZizavEngine::Vector3 axis);
    float get_SpinSpeed() { return spinSpeed; }
    float get_MaxSpeed() { return maxSpeed; }
    float get_DriveForce() { return driveForce; }
    float get_RampFactor() { return rampFactor; }
    float get_LastForce() { return lastForce; }
    bool get_Reversed() { return reversed; }
    ZizavEngine::Transform* get_SpinVisual() { return spinVisual; }

    // Top contact speed at power factor 1.
    static constexpr float kTopSpeed = 15.0f;
    // The push along the ground at contact speed s strictly inside (-maxSpeed, maxSpeed); on a
    // special surface it is scaled by 0.25 plus half the forward share of the top speed.
    static float ForceAt(float ramp, float force, float speed, float maxSpeed, bool specialSurface);
    // The soft start: the ramp after t seconds switched on (capped at one second).
    static float RampAt(float seconds);
    DO2RUR_END

private:
    void TakeContact(ZizavEngine::Collision* collision);
    void UpdateSounds();
    void StopStartSound();
    float SurfaceVolume();
};
}
