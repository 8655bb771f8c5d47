/*
 * Turns the share of power a part gets from its contraption into spin, thrust and a looping sound.
 * UpdatePower derives target spin, speed limit and force from the component's power factor;
 * SetEnabled changes the running flag with its particles and sound; FixedUpdate then spins and
 * pushes the body, and Update only draws the angle on the blades. UpdatePower must have seen a
 * factor above zero before SetEnabled(true) has any effect. The calculations are static and keep
 * no state.
 */
#include "Scripts/Game/flight/PropellerPart.h"

#include "Content/Manifest/parts/PartTypes.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;
}

std::int32_t PropellerPart::LoopSoundKind(std::int32_t type)
{
    if (type == Manifest::PartTypes::kRotor)
        return kRotorLoop;
    return type == Manifest::PartTypes::kPropeller ? kPropellerLoop : kOtherLoop;
}

std::int32_t AltPropellerPart::AltLoopSoundKind(std::int32_t type, std::int32_t variant)
{
    // Only kAltVariant has its own loops, one for the rotor and one shared by the rest, propellers
    // included.
    if (variant != kAltVariant)
        return LoopSoundKind(type);
    return type == Manifest::PartTypes::kRotor ? kAltRotorLoop : kAltOtherLoop;
}

float PropellerPart::ReduceForceBySpeed(float value, Vector3 velocity, Vector3 d, float limit)
{
    // With d of unit length, c is the cosine between movement and thrust, and along is the speed
    // in the thrust direction.
    const float c = Vector3Math::Dot(Vector3Math::Normalize(velocity), d);
    const float along = ZizavEngine::Magnitude(velocity * c);
    // The added one makes the divisor exactly 1 at the limit, so the force does not jump there: 10
    // with limit 5 becomes 5 at speed 6 and 2 at speed 9.
    if (c > 0.0f && along > limit)
        return value / ((along + 1.0f) - limit);
    return value;
}

float PropellerPart::GroundEffect(float k, float distance)
{
    if (distance < 0.0f)
        return 1.0f;
    // Needs a distance of at most 1, since a larger one would raise a negative number to a
    // fractional power; the ray in FixedUpdate is that long. With k = 0 and distance 0.5 the
    // factor is about 1.71.
    return 1.0f + (k + 2.0f) * std::pow(1.0f - distance, 1.5f);
}

float PropellerPart::AdvanceAngle(float angle, float spin, float deltaTime)
{
    angle += spin * deltaTime;
    // One turn is taken off per call, which is enough while a step adds less than 360 degrees.
    // Exactly 180 stays.
    return angle > 180.0f ? angle - 360.0f : angle;
}

std::int32_t PropellerPart::GetCustomPartIndex()
{
    if (partType == Manifest::PartTypes::kPropeller && rotation == 3)
        return 2;
    return customPartIndex;
}

std::int32_t PropellerPart::GetDirection()
{
    return RotateDirection(baseDirection, rotation);
}

void PropellerPart::Awake()
{
    BasePart::Awake();
    running = false;
}

void PropellerPart::Start()
{
    running = false;
    // Update builds the drawn rotation from this rest pose each frame, so rounding does not pile
    // up in the transform.
    if (IsAlive(blades))
        bladeRestRotation = blades->get_localRotation();
    const Vector3 w = get_transform()->get_rotation() * DirectionVector(baseDirection);
    initialDirection = w;
    stabiliseDirection = w;
    // A part that starts facing downward is steadied toward the upper side: (0, -1, 0) becomes (0,
    // 1, 0).
    if (w.y < 0.0f)
        stabiliseDirection.y = 1.0f;
}

void PropellerPart::OnDestroy()
{
    BasePart::OnDestroy();
    StopLoopSound();
}

void PropellerPart::UpdatePower()
{
    float p = IsAlive(get_Contraption()) ? get_Contraption()->GetComponentPowerFactor(this) : 0.0f;
    powerFactor = p;
    if (p > 1.0f)
    {
        p = ShapePower(p);
        powerFactor = p;
    }
    targetSpinSpeed = 1000.0f * p;
    speedLimit = p * maxSpeed;
    force = p * thrustForce;
    // Exactly zero must stay zero, because SetEnabled reads it as unpowered; the extra 700
    // therefore goes only to a positive spin. Factor 0.5 gives 1200.
    if (targetSpinSpeed > 0.0f)
    {
        targetSpinSpeed += 700.0f;
        return;
    }
    bladeAngle = 0.0f;
    if (running)
        SetEnabled(false);
}

void PropellerPart::SetEnabled(bool on)
{
    if (on)
    {
        // An unpowered part cannot be switched on.
        if (targetSpinSpeed == 0.0f)
            return;
        running = true;
        if (IsAlive(particles))
            particles->Play(true);
    }
    else
    {
        running = false;
        // The spin-down starts from the same speed and angle however fast the blades were turning.
        spinSpeed = kStopSpin;
        bladeAngle = kStopAngle;
        if (IsAlive(particles))
            particles->Stop(true, 1);
    }
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
    if (running)
        StartLoopSound();
    else
        StopLoopSound();
}

void PropellerPart::StartLoopSound()
{
    if (IsAlive(loopSource) || loopSounds == nullptr || !GenericSingleton<GameSoundManager>::IsInstantiated())
        return;
    const std::int32_t kind = ChooseLoopSound();
    if (kind < 0 || kind >= loopSounds->Length() || !IsAlive((*loopSounds)[kind]))
        return;
    // The prefab is remembered because StopLoopSound has to hand it back together with the source.
    loopSoundPrefab = (*loopSounds)[kind];
    loopSource = GenericSingleton<GameSoundManager>::GetInstance()->AddLoopingSource(loopSoundPrefab, get_transform());
}

void PropellerPart::StopLoopSound()
{
    if (!IsAlive(loopSource))
    {
        loopSource = nullptr;
        return;
    }
    if (GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->RemoveLoopingSource(loopSoundPrefab, loopSource);
    loopSource = nullptr;
}

void PropellerPart::FixedUpdate()
{
    // Cleared first, so that every early return below leaves a thrust of zero.
    lastThrust = 0.0f;
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive())
        return;
    // A running part takes its target speed at once; only a stopped one changes gradually.
    spinSpeed = running ? targetSpinSpeed : DecaySpin(spinSpeed);
    bladeAngle = AdvanceAngle(bladeAngle, spinSpeed, ZizavEngine::Time::get_deltaTime());
    ZizavEngine::Rigidbody* rigidbody = GetBody();
    if (!IsAlive(rigidbody))
        return;
    if (!running)
    {
        if (horizontalRotor)
            rigidbody->set_angularDrag(1.0f);
        return;
    }
    if (horizontalRotor)
        rigidbody->set_angularDrag(1000.0f);
    Vector3 dir = get_transform()->get_rotation() * DirectionVector(baseDirection);
    const Vector3 pos = get_transform()->get_position();
    // Taken before the direction is blended below, so the force acts half a unit out along the
    // part's own axis.
    const Vector3 at = pos + dir * 0.5f;
    // Steadying stops once the part is tipped a right angle or more away from its stabilise
    // direction.
    if (horizontalRotor && Vector3Math::Dot(dir, stabiliseDirection) > 0.0f)
        dir = (dir + stabiliseDirection) * 0.5f;
    const float f = ReduceForceBySpeed(force, rigidbody->get_velocity(), dir, speedLimit);
    float m = 1.0f;
    if (baseDirection == kLeft)
    {
        // Positive while the body moves against its thrust, as when sinking toward the ground. The
        // clamp keeps k + 2 from going negative: sinking at 5 counts as 2, which at distance 0
        // gives a factor of 5.
        const float k = ZizavEngine::Mathf::Clamp(Vector3Math::Dot(rigidbody->get_velocity(), dir * -1.0f), -2.0f, 2.0f);
        ZizavEngine::RaycastHit hit {};
        if (ZizavEngine::Physics::Raycast(pos, dir * -1.0f, &hit, 1.0f) && running)
            m = GroundEffect(k, hit.get_distance());
    }
    if (partType == Manifest::PartTypes::kRotor)
    {
        const Vector3 v = rigidbody->get_velocity();
        const float speed = ZizavEngine::Magnitude(v);
        // A rotor is also braked against its whole velocity, with the square of the excess: at
        // limit 5 and speed 7 the brake is 4 * 2 * 2 = 16.
        if (speed > speedLimit && Vector3Math::Dot(dir, v) > 0.0f)
            rigidbody->AddForceAtPosition(Vector3Math::Normalize(v) * (-4.0f * (speed - speedLimit) * (speed - speedLimit)), at, ZizavEngine::ForceMode_Force);
    }
    rigidbody->AddForceAtPosition(dir * (f * m), at, ZizavEngine::ForceMode_Force);
    lastThrust = f * m;
}

void PropellerPart::Update()
{
    if (!IsAlive(blades))
        return;
    const Vector3 axis = horizontalRotor ? Vector3 {0, 1, 0} : Vector3 {1, 0, 0};
    blades->set_localRotation(bladeRestRotation * ZizavEngine::QuaternionMath::AngleAxis(bladeAngle, axis));
}
}
