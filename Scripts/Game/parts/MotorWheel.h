#pragma once

#include <cstdint>

#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/PhysicsModule.h"
#include "Scripts/Game/parts/BasePart.h"

// The powered wheel: while the run is on and it is switched on, it finds the ground by a ray
// from its hub toward its last contact and pushes its body along the ground tangent with a
// force that fades toward its top speed; both scale with its component's power factor.
namespace Cobblecart
{
class MotorWheel : public BasePart
{
    DO2RUR_CLASS(MotorWheel, BasePart)
public:
    DO2RUR_FIELD(Public, float, baseForce)
    DO2RUR_FIELD(Public, bool, isEnabled)
    DO2RUR_FIELD(Private, float, maxSpeed)
    DO2RUR_FIELD(Public, float, pressForce)
    DO2RUR_FIELD(Private, float, driveForce)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, hubPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, castDirection)
    DO2RUR_FIELD(Private, float, radius)
    DO2RUR_FIELD(Private, float, circumference)
    DO2RUR_FIELD(Private, float, spinSpeed)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, groundTangent)
    DO2RUR_FIELD(Private, float, spinAngle)
    DO2RUR_FIELD(Private, bool, isGrounded)
    DO2RUR_FIELD(Private, float, driveRamp)
    DO2RUR_FIELD(Private, float, rampTime)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, groundBody)
    DO2RUR_FIELD(Private, bool, hasDriven)
    DO2RUR_FIELD(Public, float, slideDamping)
    DO2RUR_FIELD(Private, bool, rayHit)
    DO2RUR_FIELD(Private, bool, isAttached)
    DO2RUR_FIELD(Private, bool, setUpDone)
    // The wheel's emitter in the rolling sound's pool, made once the wheel rolls.
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, rollSound)

    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionEnter)
    void OnCollisionStay(ZizavEngine::Collision* collision);
    DO2RUR_METHOD(OnCollisionStay)

    bool IsSwitchable() override { return true; }
    bool IsPowerEnabled() override { return isEnabled; }
    void SetPowered(bool powered) override;
    void OnPowerChanged() override;
    void OnActivated() override { Toggle(); }
    void OnEnterSimulation() override;
    void UpdatePart() override;
    void Toggle() { SetPowered(!isEnabled); }
    bool IsGrounded() { return isGrounded; }
    float GetMaxSpeed() { return maxSpeed; }
    float GetDriveForce() { return driveForce; }
    ZizavEngine::AudioSource* GetRollSound() { return rollSound; }

    // Top ground speed at power factor 1.
    static constexpr float kTopSpeed = 15.0f;
    DO2RUR_END

private:
    void SetUp();
    void RefreshAttachment();
    float GroundSpeed(ZizavEngine::Vector3 direction);
    void TakeContact(ZizavEngine::Collision* collision);
    void UpdateRollingSound();
};
}
