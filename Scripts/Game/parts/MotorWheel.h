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
} // namespace ZizavEngine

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
    // The visual hub that spins with the ground speed, and the spokes that rock with it.
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, hub)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, wobble)
    DO2RUR_FIELD(Private, float, spinSpeed)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, groundTangent)
    DO2RUR_FIELD(Private, float, spinAngle)
    // The collider of the wheel's own child, which the ground search passes over.
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, ownCollider)
    DO2RUR_FIELD(Private, bool, isGrounded)
    DO2RUR_FIELD(Private, float, driveRamp)
    DO2RUR_FIELD(Private, float, rampTime)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, groundBody)
    // The wheel's emitter in the rolling sound's pool, made once the wheel rolls.
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, rollSound)
    DO2RUR_FIELD(Private, bool, hasDriven)
    // The press force of the last physics step.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, pressForceApplied)
    // The layers the ground search looks through, and the one the wheel does not press into.
    DO2RUR_FIELD(Private, std::int32_t, ignoreMask)
    DO2RUR_FIELD(Private, std::int32_t, noPressLayer)
    DO2RUR_FIELD(Public, float, slideDamping)
    // Seconds spent upside down on the ground, toward the wheel's achievement.
    DO2RUR_FIELD(Private, float, upsideDownTime)
    DO2RUR_FIELD(Private, bool, achievementReported)
    DO2RUR_FIELD(Private, bool, rayHit)
    DO2RUR_FIELD(Private, bool, isAttached)
    DO2RUR_FIELD(Private, bool, setUpDone)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void FixedUpdate();
    DO2RUR_METHOD(FixedUpdate)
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
    bool HasDrivePower() { return maxSpeed > 0.0f; }
    // Whether the wheel drives on ground of the layer (it ignores its machine's own parts).
    bool IsLayerDriven(std::int32_t layer);
    // The hub's turn and the wobble's rock, in degrees about the view axis, at a spin angle on a
    // wheel turned by eulerZ.
    static float HubAngle(float spinAngle, float eulerZ) { return spinAngle - eulerZ; }
    static float WobbleAngle(float spinAngle, float eulerZ);
    // The drive force for the component's current power.
    void RefreshDriveForce();
    ZizavEngine::Vector3 GetPressForceApplied() { return pressForceApplied; }
    ZizavEngine::Transform* get_Hub() { return hub; }
    ZizavEngine::Transform* get_Wobble() { return wobble; }
    ZizavEngine::Collider* get_OwnCollider() { return ownCollider; }
    std::int32_t get_IgnoreMask() { return ignoreMask; }
    std::int32_t get_NoPressLayer() { return noPressLayer; }
    ZizavEngine::Vector3 get_CastDirection() { return castDirection; }
    float get_SpinAngle() { return spinAngle; }
    // One frame of the upside-down count at the wheel's Euler z angle: more than 3 s on the
    // ground between 100 and 260 degrees reports the achievement, once.
    void TrackUpsideDown(float eulerZ, float deltaTime);
    float GetUpsideDownTime() { return upsideDownTime; }
    bool get_AchievementReported() { return achievementReported; }

    // Top ground speed at power factor 1.
    static constexpr float kTopSpeed = 15.0f;
    // The drive's push along the ground at a ground speed strictly between -maxSpeed and maxSpeed:
    // the ramp (negative when reversed) times the force, tapering to 0 towards either top speed.
    static float DriveForceAt(float ramp, float force, float speed, float maxSpeed);
    DO2RUR_END

private:
    void SetUp();
    void RefreshAttachment();
    float GroundSpeed(ZizavEngine::Vector3 direction);
    void TakeContact(ZizavEngine::Collision* collision);
    void UpdateRollingSound() override;
};
}
