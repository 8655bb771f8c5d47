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

// The unpowered rolling part: physics moves it; this keeps its look and sound in step. Each
// physics step a ray toward the last contact finds the ground; each frame the rolling child
// turns by the distance rolled, the wobble child shakes at twice that rate, and a looping
// rolling sound grows louder with the speed.
namespace Cobblecart
{
class WheelPart : public BasePart
{
    DO2RUR_CLASS(WheelPart, BasePart)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, wheelCentre)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, contactDirection)
    DO2RUR_FIELD(Private, float, radius)
    DO2RUR_FIELD(Private, float, circumference)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, rollingChild)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, wobbleChild)
    DO2RUR_FIELD(Private, ZizavEngine::Transform*, wheelTransform)
    DO2RUR_FIELD(Private, float, rollSpeed)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, rollAxis)
    DO2RUR_FIELD(Private, float, rollAngle)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, rollingSound)
    DO2RUR_FIELD(Private, ZizavEngine::Collider*, ownCollider)
    DO2RUR_FIELD(Private, ZizavEngine::Rigidbody*, groundBody)
    DO2RUR_FIELD(Private, bool, touching)

    void Start() { Setup(); }
    DO2RUR_METHOD(Start)
    void FixedUpdate() { ProbeGround(); }
    DO2RUR_METHOD(FixedUpdate)
    void OnCollisionEnter(ZizavEngine::Collision* collision)
    {
        BasePart::OnCollisionEnter(collision);
        TakeContact(collision);
    }
    DO2RUR_METHOD(OnCollisionEnter)
    void OnCollisionStay(ZizavEngine::Collision* collision)
    {
        BasePart::OnCollisionStay(collision);
        TakeContact(collision);
    }
    DO2RUR_METHOD(OnCollisionStay)

    void Setup();
    void TakeContact(ZizavEngine::Collision* collision);
    void ProbeGround();
    // The visual update: the machine calls it every frame of the run.
    void UpdatePart() override;
    void UpdateRunningSound() override;
    void CreateRollingSound();
    float GetRelativeSpeed(ZizavEngine::Vector3 axis);

    float GetRollSpeed() { return rollSpeed; }
    float GetRollAngle() { return rollAngle; }
    bool IsTouching() { return touching; }
    float GetRadius() { return radius; }
    ZizavEngine::AudioSource* GetRollingSound() { return rollingSound; }
    ZizavEngine::Transform* GetRollingChild() { return rollingChild; }
    ZizavEngine::Transform* GetWobbleChild() { return wobbleChild; }

    // The children the part looks for by name.
    static constexpr const char* kRollingChildName = "Rim";
    static constexpr const char* kWobbleChildName = "Hub";
    static constexpr const char* kOwnColliderChildName = "Guard";
    // The index into the level's rolling sounds for a part type; -1 for none.
    static std::int32_t RollingSoundIndex(std::int32_t partType);
    // The rolling sound's volume at a speed; 0 when not touching or at most 1 unit per second.
    static float RollingVolume(float speed, bool touching);
    // The rolling angle's change over a frame.
    static float AngleStep(float speed, float circumference, float deltaTime);
    // The wobble child's shake at a rolling angle, in degrees.
    static float WobbleAngle(float rollAngle);
    DO2RUR_END

private:
    bool IsOwnCollider(ZizavEngine::Collider* collider);
};
}
