/*
 * Drives a wheel by forces instead of by turning its body. Collisions tell it in which direction
 * the ground lies; each physics step casts a ray that way from the hub, and on a hit pushes the
 * wheel along the ground, damps it and presses it down. UpdatePart turns the visible hub from the
 * spin speed that the physics step leaves behind, and handles the upside-down achievement and the
 * rolling sound. Power comes from the machine's component: driveForce is refreshed each active
 * step, while maxSpeed changes in OnPowerChanged.
 */
#include "Scripts/Game/parts/MotorWheel.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/parts/MotorWheels.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Scaled(const Vector3& v, float s)
{
    return Vector3 {v.x * s, v.y * s, v.z * s};
}

Vector3 Normalized(const Vector3& v)
{
    const float length = std::sqrt(Dot(v, v));
    // Vectors too short to have a direction give zero instead of a division by almost nothing.
    return length > 1e-5f ? Scaled(v, 1.0f / length) : Vector3 {0, 0, 0};
}

Vector3 Midpoint(const Vector3& a, const Vector3& b)
{
    return Vector3 {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

std::int32_t LayerNamed(const char* name)
{
    return ZizavEngine::LayerMask::NameToLayer(System::String::New(name));
}

bool InMask(std::int32_t mask, std::int32_t layer)
{
    // Masking with 31 keeps the shift in range even for a missing layer: -1 becomes bit 31.
    return (mask & (1 << (layer & 31))) != 0;
}

ZizavEngine::Quaternion WheelAboutForward(float degrees)
{
    // A quaternion holds half the angle, here in radians: 90 degrees gives a half of about 0.785,
    // so z and w are both about 0.707.
    const float half = degrees * 0.5f * 0.017453292f;
    return ZizavEngine::Quaternion {0.0f, 0.0f, std::sin(half), std::cos(half)};
}
}

void MotorWheel::Ctor()
{
    BasePart::Ctor();
    pressForce = 200.0f;
    isGrounded = true;
    slideDamping = 0.1f;
}

void MotorWheel::SetPowered(bool powered)
{
    isEnabled = powered;
    // The whole component is told, as switching one wheel can change the power share of the
    // others.
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
}

void MotorWheel::OnPowerChanged()
{
    // Without a machine the factor is 0, which leaves the wheel with no force and no top speed.
    const float factor = IsAlive(get_Contraption()) ? get_Contraption()->GetComponentPowerFactor(this) : 0.0f;
    driveForce = factor * baseForce;
    maxSpeed = factor * kTopSpeed;
}

void MotorWheel::OnEnterSimulation()
{
    SetUp();
}

void MotorWheel::SetUp()
{
    if (setUpDone)
        return;
    // The children, radius and layer masks are looked up once; later calls return above.
    setUpDone = true;
    namespace M = Manifest::MotorWheels;
    ZizavEngine::Transform* own = get_transform();
    hub = own->Find(System::String::New(M::kHubChild));
    wobble = own->Find(System::String::New(M::kWobbleChild));
    auto* sphere = GetComponentOf<ZizavEngine::SphereCollider>(get_gameObject());
    radius = IsAlive(sphere) ? sphere->get_radius() : 0.0f;
    circumference = radius * 6.2831855f;
    if (ZizavEngine::Transform* child = own->Find(System::String::New(M::kColliderChild)); IsAlive(child))
        ownCollider = GetComponentOf<ZizavEngine::Collider>(child->get_gameObject());
    ignoreMask = 0;
    for (const char* name : M::kIgnoredLayers)
        ignoreMask |= 1 << (LayerNamed(name) & 31);
    layerA = LayerNamed(M::kGroundLayer);
    noPressLayer = LayerNamed(M::kNoPressLayer);
    RefreshAttachment();
}

// One linked part is enough. A wheel on its own is not attached and so gets no press force in
// FixedUpdate.
void MotorWheel::RefreshAttachment()
{
    isAttached = false;
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner))
        return;
    for (std::int32_t i = 0; i < owner->GetPartCount(); ++i)
    {
        BasePart* other = owner->GetPart(i);
        if (other != nullptr && other != this && owner->AreComponentsLinked(this, other))
        {
            isAttached = true;
            return;
        }
    }
}

// The speed along the direction relative to the ground body, if there is one: a wheel moving at 5
// on a platform moving at 3 the same way has a ground speed of 2.
float MotorWheel::GroundSpeed(Vector3 direction)
{
    if (!IsAlive(GetBody()))
        return 0.0f;
    Vector3 velocity = GetBody()->get_velocity();
    if (IsAlive(groundBody))
    {
        const Vector3 ground = groundBody->get_velocity();
        velocity = Vector3 {velocity.x - ground.x, velocity.y - ground.y, velocity.z - ground.z};
    }
    return Dot(velocity, direction);
}

void MotorWheel::TakeContact(ZizavEngine::Collision* collision)
{
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision != nullptr ? collision->get_contacts() : nullptr;
    for (std::int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        const ZizavEngine::ContactPoint& contact = (*contacts)[i];
        // A contact of the wheel's own child collider says nothing about the ground.
        if (ownCollider != nullptr && contact.get_otherCollider() == ownCollider)
            continue;
        const Vector3 point = contact.m_Point;
        // Only the first usable contact counts. With none, the direction keeps its last value, so
        // the ray goes on looking where the ground was last touched.
        castDirection = Normalized(Vector3 {point.x - hubPosition.x, point.y - hubPosition.y, point.z - hubPosition.z});
        return;
    }
}

void MotorWheel::OnCollisionStay(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionStay(collision);
    TakeContact(collision);
}

void MotorWheel::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive() || !IsAlive(GetBody()))
        return;
    // Refreshes the force alone; maxSpeed keeps the value OnPowerChanged last set.
    RefreshDriveForce();
    // A switched-on gearbox in the wheel's component reverses it.
    BasePart* gearbox = owner->PartComponentHasGearbox(this) ? owner->GetPartComponentGearbox(this) : nullptr;
    const bool reversed = gearbox != nullptr && gearbox->IsPowerEnabled();
    if (isEnabled)
    {
        rampTime = std::min(rampTime + ZizavEngine::Time::get_deltaTime(), 1.0f);
        // The drive builds up over one second, steeply at first: after 0.1 s it is at about 0.4,
        // after 0.5 s at about 0.76, after 1 s at 1. A reversing gearbox only flips the sign.
        driveRamp = reversed ? -std::pow(rampTime, 0.4f) : std::pow(rampTime, 0.4f);
    }
    else
    {
        driveRamp = 0;
        // Cleared so that the next start ramps up from nothing again.
        rampTime = 0;
    }
    // Without its hub the wheel finds no ground.
    if (!IsAlive(hub))
        return;
    hubPosition = hub->get_position();
    ZizavEngine::RaycastHit hit {};
    // The ray reaches 0.1 past the wheel's rim, so it still finds the ground across a small gap.
    rayHit = ZizavEngine::Physics::Raycast(hubPosition, castDirection, &hit, radius + 0.1f, ~ignoreMask, 0);
    ZizavEngine::Collider* hitCollider = rayHit ? hit.get_collider() : nullptr;
    const bool hitOther = rayHit && IsAlive(hitCollider) && hitCollider != ownCollider;
    const std::int32_t hitLayer = hitOther ? hitCollider->get_gameObject()->get_layer() : -1;
    if (hitOther && !InMask(ignoreMask, hitLayer))
    {
        // On flat ground the normal (0, 1, 0) gives the tangent (1, 0, 0), so positive speeds and
        // drives point right.
        groundTangent = Cross(hit.get_normal(), Vector3 {0, 0, 1});
        // Measured before groundBody is replaced below, so it is relative to the ground body
        // stored by the previous step.
        const float speed = GroundSpeed(groundTangent);
        isGrounded = true;
        // Zero tells UpdatePart to take the spin from the ground speed.
        spinSpeed = 0;
        // The level's ground never lends a body, even when its object has one.
        groundBody = hitLayer == layerA ? nullptr : GetComponentOf<ZizavEngine::Rigidbody>(hitCollider->get_gameObject());
        // The range check also keeps the root in DriveForceAt from going negative and its divisor
        // above zero.
        if (isEnabled && maxSpeed > 0.0f && -maxSpeed < speed && speed < maxSpeed)
        {
            // With ramp 1, force 100, speed 3 and top speed 4 the push is 100 * sqrt(1 - 0.75) =
            // 50.
            const float w = DriveForceAt(driveRamp, driveForce, speed, maxSpeed);
            GetBody()->AddForceAtPosition(Scaled(groundTangent, w), hit.get_point(), ZizavEngine::ForceMode_Force);
            // A collider without a body of its own may belong to its parent's.
            if (!IsAlive(groundBody) && hitLayer != layerA)
                if (ZizavEngine::Transform* parent = hitCollider->get_transform()->get_parent(); IsAlive(parent))
                    groundBody = GetComponentOf<ZizavEngine::Rigidbody>(parent->get_gameObject());
            // Movable ground gets the opposite push at the same point, so a loose plank is driven
            // backwards under the wheel.
            if (IsAlive(groundBody) && !groundBody->get_isKinematic())
                groundBody->AddForceAtPosition(Scaled(groundTangent, -w), hit.get_point(), ZizavEngine::ForceMode_Force);
        }
        // The flipped z axis turns the tangent round, so this force opposes the motion: at speed 5
        // and damping 0.1 it is 0.5 against the travel. It acts with the drive off as well.
        const Vector3 damping = Scaled(Cross(hit.get_normal(), Vector3 {0, 0, -1}), slideDamping * speed);
        GetBody()->AddForceAtPosition(damping, Midpoint(hubPosition, hit.get_point()), ZizavEngine::ForceMode_Force);
        hasDriven = true;
    }
    else
    {
        groundBody = nullptr;
        isGrounded = false;
        // In the air a driven wheel spins at full speed at once, while an undriven one loses 2
        // percent per step: 10, 9.8, 9.604.
        spinSpeed = isEnabled ? (reversed ? -maxSpeed : maxSpeed) : spinSpeed * 0.98f;
    }
    if (hitOther && hitLayer != noPressLayer && !InMask(ignoreMask, hitLayer) && isAttached)
    {
        pressForceApplied = Scaled(castDirection, pressForce);
        // castDirection points at the ground, so this presses the wheel onto it. Ground with a
        // body of its own is left out and gets no press.
        if (!IsAlive(groundBody))
            GetBody()->AddForceAtPosition(pressForceApplied, Midpoint(hubPosition, hit.get_point()), ZizavEngine::ForceMode_Force);
    }
    else
    {
        pressForceApplied = Vector3 {0, 0, 0};
    }
}

float MotorWheel::DriveForceAt(float ramp, float force, float speed, float maxSpeed)
{
    // The push fades as the ground speed nears the top speed either way: a machine pushed back
    // against a reversed drive gets no more than one standing still.
    return ramp * force * std::sqrt(1.0f - std::fabs(speed) / maxSpeed);
}

void MotorWheel::UpdatePart()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive())
        return;
    if (spinSpeed == 0.0f)
        spinSpeed = GroundSpeed(groundTangent);
    const float z = ZizavEngine::QuaternionMath::EulerAngles(get_transform()->get_rotation()).z;
    // One circumference of travel is one full turn. With a circumference of 3, a speed of 1.5
    // turns the hub by -180 degrees per second; the minus makes travel to the right turn
    // clockwise.
    if (circumference > 0.0f)
        spinAngle += spinSpeed * -360.0f / circumference * ZizavEngine::Time::get_deltaTime();
    if (IsAlive(hub))
        hub->set_localRotation(WheelAboutForward(HubAngle(spinAngle, z)));
    if (IsAlive(wobble))
        wobble->set_localRotation(WheelAboutForward(WobbleAngle(spinAngle, z)));
    TrackUpsideDown(z, ZizavEngine::Time::get_deltaTime());
    // Only an attached wheel checks again, so one that has come loose is not reattached here.
    if (isAttached)
        RefreshAttachment();
    UpdateRollingSound();
}

bool MotorWheel::IsLayerDriven(std::int32_t layer)
{
    return !InMask(ignoreMask, layer);
}

float MotorWheel::WobbleAngle(float spinAngle, float eulerZ)
{
    // An 8-degree rock at twice the spin's frequency.
    return std::sin(spinAngle * 2.0f * 3.14159265f / 180.0f) * 8.0f - eulerZ;
}

void MotorWheel::RefreshDriveForce()
{
    ContraptionController* owner = get_Contraption();
    driveForce = (IsAlive(owner) ? owner->GetComponentPowerFactor(this) : 0.0f) * baseForce;
}

void MotorWheel::TrackUpsideDown(float eulerZ, float deltaTime)
{
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::IsInstantiated() ? GenericSingleton<AchievementReporter>::GetInstance() : nullptr;
    if (achievementReported || reporter == nullptr)
    {
        // Time does not build up while there is no reporter, nor after the report has been made.
        upsideDownTime = 0;
        return;
    }
    // The time has to be unbroken: leaving the range or the ground drops it to zero, and it must
    // pass 3 seconds.
    if (eulerZ > 100.0f && eulerZ < 260.0f && isGrounded)
    {
        upsideDownTime += deltaTime;
        if (upsideDownTime > 3.0f)
        {
            reporter->ReportProgress(System::String::New(Manifest::Achievements::kUpsideDownWheel), 100.0);
            achievementReported = true;
        }
        return;
    }
    upsideDownTime = 0;
}

void MotorWheel::UpdateRollingSound()
{
    // hasDriven is set at the first ground hit, so a wheel that has only spun in the air makes no
    // sound.
    if (std::fabs(spinSpeed) > 1.0f && hasDriven)
    {
        // The looping source is made on first need and starts silent; if it cannot be made, the
        // next update tries again.
        if (!IsAlive(rollSound))
        {
            LevelManager* level = LevelManager::Current();
            GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
            if (level == nullptr || sounds == nullptr)
                return;
            rollSound = GetComponentOf<ZizavEngine::AudioSource>(sounds->AddLoopingSource(SoundLibrary::SharedResult(&SoundLibrary::get_RollSound), get_transform()));
            if (!IsAlive(rollSound))
                return;
            rollSound->set_volume(0.0f);
        }
        const float pitch = maxSpeed > 0.0f ? GroundSpeed(groundTangent) * (0.9f / maxSpeed) : 0.0f;
        // At half the top speed the pitch is 0.45. Rolling backwards gives a negative value, which
        // the clamp raises to 0.1.
        rollSound->set_pitch(std::clamp(pitch, 0.1f, 1.0f));
        // The volume starts from 0 at the threshold of 1, so the sound fades in: a spin of 3 gives
        // 2 * 0.15 = 0.3.
        rollSound->set_volume(isGrounded ? (std::fabs(spinSpeed) - 1.0f) * 0.15f : 0.0f);
    }
    else if (IsAlive(rollSound))
    {
        // The source is muted and kept, ready for the next time the wheel rolls.
        rollSound->set_volume(0.0f);
    }
}
}
