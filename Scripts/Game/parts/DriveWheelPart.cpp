/*
 * Drives a wheel along the ground it last touched and turns that motion into visuals and sounds.
 * The collision callbacks store the direction of the contact; FixedUpdate casts a ray that way,
 * applies the push and leaves its results in fields such as spinSpeed, groundTangent and
 * onSpecialSurface. UpdatePart reads these to spin the visuals and then sets the sound volumes. A
 * spinSpeed of exactly 0 tells UpdatePart to measure the speed along the ground itself.
 */
#include "Scripts/Game/parts/DriveWheelPart.h"

#include "Content/Manifest/parts/DriveWheel.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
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
namespace DriveWheelNames = Manifest::DriveWheel;

float WheelDot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 WheelCross(const Vector3& a, const Vector3& b)
{
    return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 WheelNormalized(const Vector3& v)
{
    const float length = std::sqrt(WheelDot(v, v));
    return length > 1e-5f ? v * (1.0f / length) : Vector3 {0, 0, 0};
}

// The machine's own parts are never ground.
std::int32_t WheelGroundMask()
{
    return ~(1 << Manifest::Level::kPartLayer);
}

ZizavEngine::Transform* WheelChild(ZizavEngine::Transform* parent, const char* name)
{
    return parent->Find(System::String::New(name));
}
}

void DriveWheelPart::Ctor()
{
    BasePart::Ctor();
    grounded = true;
}

void DriveWheelPart::Awake()
{
    BasePart::Awake();
    ZizavEngine::Transform* own = get_transform();
    spinVisual = WheelChild(own, DriveWheelNames::SpinVisualName);
    wobbleVisual = WheelChild(own, DriveWheelNames::WobbleVisualName);
    auto* sphere = GetComponentOf<ZizavEngine::SphereCollider>(get_gameObject());
    // Without a sphere collider the radius and circumference are 0, and UpdatePart then leaves the
    // spin angle alone instead of dividing by zero.
    wheelRadius = IsAlive(sphere) ? sphere->get_radius() : 0.0f;
    circumference = wheelRadius * 6.2831855f;
    if (ZizavEngine::Transform* ground = WheelChild(own, DriveWheelNames::GroundColliderName); IsAlive(ground))
        ownCollider = GetComponentOf<ZizavEngine::Collider>(ground->get_gameObject());
}

void DriveWheelPart::OnPowerChanged()
{
    // A wheel outside a machine gets factor 0 and counts as unpowered. Factor 0.5 gives a top
    // speed of 7.5; FixedUpdate renews driveForce each step but not maxSpeed, so the top speed
    // changes only here.
    const float factor = IsAlive(get_Contraption()) ? get_Contraption()->GetComponentPowerFactor(this) : 0.0f;
    driveForce = factor * baseForce;
    maxSpeed = factor * kTopSpeed;
}

void DriveWheelPart::SetSwitchedOn(bool on)
{
    switchedOn = on;
    if (!on)
        surfaceStarted = false;
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
}

void DriveWheelPart::TakeContact(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || collision->get_contacts() == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    for (std::int32_t i = 0; i < contacts->Length(); ++i)
    {
        const ZizavEngine::ContactPoint& contact = (*contacts)[i];
        if (IsAlive(ownCollider) && contact.get_otherCollider() == ownCollider)
            continue;
        // The first contact with a collider other than the wheel's own wins. wheelCentre is the
        // value from the last FixedUpdate.
        contactDirection = WheelNormalized(contact.m_Point - wheelCentre);
        return;
    }
}

void DriveWheelPart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionEnter(collision);
    TakeContact(collision);
}

void DriveWheelPart::OnCollisionStay(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionStay(collision);
    // Rolling moves the contact point, so the direction is renewed while contact lasts and the ray
    // keeps pointing at the ground.
    TakeContact(collision);
}

float DriveWheelPart::RelativeSpeed(Vector3 axis)
{
    if (!IsAlive(GetBody()))
        return 0.0f;
    Vector3 velocity = GetBody()->get_velocity();
    if (IsAlive(groundBody))
        velocity = velocity - groundBody->get_velocity();
    return WheelDot(velocity, axis);
}

// The power 0.4 makes the ramp rise steeply at first: 0.1 s gives about 0.40, 0.5 s about 0.76 and
// 1 s gives 1.
float DriveWheelPart::RampAt(float seconds)
{
    return std::pow(std::min(seconds, 1.0f), 0.4f);
}

float DriveWheelPart::ForceAt(float ramp, float force, float speed, float maxSpeed, bool specialSurface)
{
    // Callers must keep maxSpeed above 0 and the size of speed within it, or the root is taken of
    // a negative number. With ramp 1, force 100, speed 7.5 and maxSpeed 15 the push is about 70.7,
    // and about 35.4 on a special surface.
    float push = ramp * force * std::sqrt(1.0f - std::fabs(speed) / maxSpeed);
    if (specialSurface)
        push *= 0.25f + std::clamp(speed, 0.0f, maxSpeed) / maxSpeed * 0.5f;
    return push;
}

void DriveWheelPart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive() || !IsAlive(GetBody()))
        return;
    driveForce = owner->GetComponentPowerFactor(this) * baseForce;
    if (switchedOn)
    {
        rampTime = std::min(rampTime + ZizavEngine::Time::get_deltaTime(), 1.0f);
        rampFactor = RampAt(rampTime);
        // A switched-on gearbox in the component is the wheel's reverser.
        if (BasePart* reverser = owner->GetPartComponentGearbox(this); reverser != nullptr)
        {
            const bool state = reverser->IsPowerEnabled();
            if (state != reversed)
                surfaceStarted = false;
            if (state)
                rampFactor = -rampFactor;
            reversed = state;
        }
    }
    else
    {
        rampFactor = 0.0f;
        rampTime = 0.0f;
    }
    wheelCentre = IsAlive(spinVisual) ? spinVisual->get_position() : get_transform()->get_position();
    onSpecialSurface = false;
    lastForce = 0.0f;
    ZizavEngine::RaycastHit hit {};
    // Trigger volumes (area effects among them) are never ground.
    constexpr std::int32_t kIgnoreTriggers = 1;
    // The extra 0.1 keeps the ground in reach when the wheel sits slightly above it: radius 0.5
    // gives a ray of 0.6.
    const bool rayHit = ZizavEngine::Physics::Raycast(wheelCentre, contactDirection, &hit, wheelRadius + 0.1f, WheelGroundMask(), kIgnoreTriggers);
    ZizavEngine::Collider* hitCollider = rayHit ? hit.get_collider() : nullptr;
    if (IsAlive(hitCollider) && hitCollider != ownCollider)
    {
        ZizavEngine::Quaternion rotation = get_transform()->get_rotation();
        const float s = RelativeSpeed(rotation * Vector3 {1, 0, 0});
        // On flat ground the normal (0, 1, 0) crossed with (0, 0, 1) gives (1, 0, 0), so a
        // positive push drives toward +x; the wheel's roll about z does not affect it.
        groundTangent = WheelCross(hit.get_normal(), rotation * Vector3 {0, 0, 1});
        grounded = true;
        spinSpeed = 0.0f;
        groundBody = hitCollider->get_attachedRigidbody();
        // This test keeps ForceAt within its valid range; at or beyond top speed no push is given
        // at all.
        if (switchedOn && maxSpeed > 0.0f && -maxSpeed < s && s < maxSpeed)
        {
            onSpecialSurface = hitCollider->get_gameObject()->get_tag()->ToUtf8() == DriveWheelNames::SpecialSurfaceTag;
            const float push = ForceAt(rampFactor, driveForce, s, maxSpeed, onSpecialSurface);
            lastForce = push;
            GetBody()->AddForceAtPosition(groundTangent * push, hit.get_point(), ZizavEngine::ForceMode_Force);
            // A collider without a body of its own may sit below an object that has one; that
            // parent then takes the reaction.
            if (!IsAlive(groundBody))
            {
                ZizavEngine::Transform* parent = hitCollider->get_transform()->get_parent();
                if (IsAlive(parent))
                    groundBody = GetComponentOf<ZizavEngine::Rigidbody>(parent->get_gameObject());
            }
            if (IsAlive(groundBody) && !groundBody->get_isKinematic())
                groundBody->AddForceAtPosition(groundTangent * -push, hit.get_point(), ZizavEngine::ForceMode_Force);
        }
        touching = true;
    }
    else
    {
        groundBody = nullptr;
        grounded = false;
        // In the air a switched-off wheel loses 2 percent of its spin per physics step, leaving
        // about 36 percent after 50 steps, while a switched-on one jumps to full speed.
        if (!switchedOn)
            spinSpeed *= 0.98f;
        else
            spinSpeed = reversed ? -maxSpeed : maxSpeed;
    }
}

void DriveWheelPart::UpdatePart()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive())
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    if (spinSpeed == 0.0f)
        spinSpeed = RelativeSpeed(groundTangent);
    // On a special surface the wheel is shown spinning at kTopSpeed however slowly the machine
    // moves.
    if (switchedOn && onSpecialSurface)
        spinSpeed = kTopSpeed;
    // With a circumference of 3 and a speed of 3 this is one turn a second; a positive speed
    // lowers the angle.
    if (circumference > 0.0f)
        spinAngle += spinSpeed * -360.0f / circumference * dt;
    const float z = ZizavEngine::QuaternionMath::EulerAngles(get_transform()->get_rotation()).z;
    const Vector3 forward {0, 0, 1};
    // Subtracting z cancels the part's own roll: with the part at 30 degrees and spinAngle at 100,
    // the local 70 gives 100 in the world.
    if (IsAlive(spinVisual))
        spinVisual->set_localRotation(ZizavEngine::QuaternionMath::AngleAxis(spinAngle - z, forward));
    if (IsAlive(wobbleVisual))
    {
        const float wobble = std::sin(2.0f * spinAngle * ZizavEngine::Mathf::Deg2Rad) * 8.0f * (onSpecialSurface ? 2.0f : 1.0f);
        wobbleVisual->set_localRotation(ZizavEngine::QuaternionMath::AngleAxis(wobble - z, forward));
    }
    BasePart::UpdatePart();
    UpdateSounds();
}

float DriveWheelPart::SurfaceVolume()
{
    const float k = reversed ? -0.1f : 0.1f;
    const float vx = IsAlive(GetBody()) ? GetBody()->get_velocity().x : 0.0f;
    // Loudest, at 0.4, when standing or moving against the drive direction, then falling: vx 5
    // gives 0.2 and 10 or more gives 0, with the signs swapped when reversed.
    return (1.0f - std::clamp(vx * k, 0.0f, 1.0f)) * 0.4f;
}

void DriveWheelPart::StopStartSound()
{
    if (IsAlive(startSound))
    {
        startSound->Stop();
        ZizavEngine::Object::Destroy(startSound->get_gameObject());
    }
    startSound = nullptr;
}

void DriveWheelPart::UpdateSounds()
{
    LevelManager* level = LevelManager::Current();
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::IsInstantiated() ? GenericSingleton<GameSoundManager>::GetInstance() : nullptr;
    if (std::fabs(spinSpeed) > 1.0f && touching)
    {
        if (onSpecialSurface && switchedOn)
        {
            surfaceTime += ZizavEngine::Time::get_deltaTime();
            if (!surfaceStarted)
            {
                surfaceTime = 0.0f;
                surfaceStarted = true;
                if (IsAlive(surfaceSound))
                    surfaceSound->set_volume(0.0f);
                StopStartSound();
                if (level != nullptr && sounds != nullptr)
                    startSound = sounds->PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ToggleSound), get_transform()->get_position());
                if (IsAlive(startSound))
                    startSound->set_volume(SurfaceVolume());
            }
            // The rolling loop joins only after 1.4 seconds of surface time, behind the start
            // sound.
            if (surfaceTime > 1.4f)
            {
                if (!IsAlive(surfaceSound) && level != nullptr && sounds != nullptr)
                    surfaceSound = GetComponentOf<ZizavEngine::AudioSource>(sounds->AddLoopingSource(SoundLibrary::SharedResult(&SoundLibrary::get_RollSound), get_transform()));
                if (IsAlive(surfaceSound))
                    surfaceSound->set_volume(SurfaceVolume());
            }
        }
        else
        {
            StopStartSound();
            if (IsAlive(surfaceSound))
                surfaceSound->set_volume(0.0f);
        }
        if (!IsAlive(motorSound) && level != nullptr && sounds != nullptr)
            motorSound = GetComponentOf<ZizavEngine::AudioSource>(sounds->AddLoopingSource(SoundLibrary::SharedResult(&SoundLibrary::get_RunSound), get_transform()));
        // The volume is 0 at the threshold speed of 1, so the motor fades in without a jump; speed
        // 3 gives 0.3.
        if (IsAlive(motorSound))
            motorSound->set_volume((std::fabs(spinSpeed) - 1.0f) * 0.15f);
        return;
    }
    if (IsAlive(motorSound))
        motorSound->set_volume(0.0f);
    if (IsAlive(surfaceSound))
        surfaceSound->set_volume(0.0f);
    StopStartSound();
}
}
