/*
 * Makes a wheel look and sound as if it rolls at the speed its body moves. Collisions store the
 * direction to the contact, the physics step casts a ray that way to find the ground, its body and
 * the roll axis, and the frame update turns these into speed, angle and volume. ProbeGround sets
 * rollSpeed to 0 on the ground to ask for a new sample, which UpdatePart takes. Setup has to run
 * first, since the radius and wheel transform come from it.
 */
#include "Scripts/Game/parts/WheelPart.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

constexpr Vector3 kWheelForward {0, 0, 1};

Vector3 WheelCross(const Vector3& a, const Vector3& b)
{
    return Vector3 {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float WheelDot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 WheelNormalized(const Vector3& v)
{
    const float length = std::sqrt(WheelDot(v, v));
    return length > 1e-5f ? Vector3 {v.x / length, v.y / length, v.z / length} : Vector3 {0, 0, 0};
}

bool WheelIsRunning(ContraptionController* owner)
{
    return IsAlive(owner) && owner->get_IsPhysicsActive();
}
}

std::int32_t WheelPart::RollingSoundIndex(std::int32_t partType)
{
    // Type 7 is the frame box in this game's numbering, not a wheel: it has no rolling sound.
    switch (partType)
    {
    case 38: return 0;
    case 19: return 1;
    case 27: return 2;
    default: return -1;
    }
}

// Each unit of speed above 1 adds 0.2, in either direction and with no upper limit here: 1.5 gives
// 0.1, 6 gives 1 and 11 gives 2.
float WheelPart::RollingVolume(float speed, bool touching)
{
    return std::fabs(speed) > 1.0f && touching ? (std::fabs(speed) - 1.0f) * 0.2f : 0.0f;
}

// Rolling to the right is positive and turns the wheel clockwise, hence the minus. With a
// circumference of 3.14, a speed of 3.14 over 0.02 s gives -7.2 degrees. UpdatePart keeps a zero
// circumference out.
float WheelPart::AngleStep(float speed, float circumference, float deltaTime)
{
    return speed * -360.0f / circumference * deltaTime;
}

// The constant turns degrees into radians. One full turn of the wheel gives two full swings; at 45
// degrees the sine is 1 and the shake 8.
float WheelPart::WobbleAngle(float angle)
{
    return std::sin(2.0f * angle * 0.017453292f) * 8.0f;
}

void WheelPart::Setup()
{
    ZizavEngine::Transform* own = get_transform();
    rollingChild = own->Find(System::String::New(kRollingChildName));
    wobbleChild = own->Find(System::String::New(kWobbleChildName));
    wheelTransform = IsAlive(rollingChild) ? rollingChild : wobbleChild;
    // The prefab's sphere may sit on the part itself rather than on the wheel child.
    auto* sphere = IsAlive(wheelTransform) ? GetComponentOf<ZizavEngine::SphereCollider>(wheelTransform->get_gameObject()) : nullptr;
    if (!IsAlive(sphere))
        sphere = GetComponentOf<ZizavEngine::SphereCollider>(get_gameObject());
    // Without a sphere the radius and circumference are 0, and UpdatePart then leaves the angle
    // alone.
    radius = IsAlive(sphere) ? sphere->get_radius() : 0.0f;
    circumference = radius * 6.2831855f;
    if (ZizavEngine::Transform* guard = own->Find(System::String::New(kOwnColliderChildName)))
        ownCollider = GetComponentOf<ZizavEngine::Collider>(guard->get_gameObject());
}

bool WheelPart::IsOwnCollider(ZizavEngine::Collider* collider)
{
    if (collider == nullptr)
        return false;
    if (IsAlive(ownCollider) && collider == ownCollider)
        return true;
    // The ray starts inside the wheel's own sphere: that is never the ground.
    return IsAlive(collider) && collider->get_gameObject() == get_gameObject();
}

// The first contact that is not with the guard collider sets the direction, measured from the
// wheelCentre that the latest ProbeGround stored.
void WheelPart::TakeContact(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || collision->get_contacts() == nullptr)
        return;
    plat::do2rur::Array<ZizavEngine::ContactPoint>* contacts = collision->get_contacts();
    for (std::int32_t i = 0; i < contacts->Length(); ++i)
    {
        const ZizavEngine::ContactPoint& contact = (*contacts)[i];
        if (IsAlive(ownCollider) && contact.get_otherCollider() == ownCollider)
            continue;
        const Vector3 point = contact.get_point();
        contactDirection = WheelNormalized(Vector3 {point.x - wheelCentre.x, point.y - wheelCentre.y, point.z - wheelCentre.z});
        return;
    }
}

void WheelPart::ProbeGround()
{
    if (!WheelIsRunning(get_Contraption()) || !IsAlive(wheelTransform))
        return;
    wheelCentre = wheelTransform->get_position();
    // The nearest hit that is not the wheel itself: the ray starts inside the wheel's sphere.
    // Before the first contact there is no direction and nothing is found.
    const bool aimed = WheelDot(contactDirection, contactDirection) > 0.5f;
    // The direction has length 1 or 0, so the 0.5 test above tells the two apart. The ray reaches
    // 0.1 past the radius, so ground just beyond the wheel still counts as touched.
    plat::do2rur::Array<ZizavEngine::RaycastHit>* hits = !aimed ? nullptr : ZizavEngine::Physics::RaycastAll(wheelCentre, contactDirection, radius + 0.1f, -5, 0);
    ZizavEngine::RaycastHit hit {};
    ZizavEngine::Collider* collider = nullptr;
    for (std::int32_t i = 0; hits != nullptr && i < hits->Length(); ++i)
    {
        ZizavEngine::Collider* candidate = (*hits)[i].get_collider();
        // Does not rely on the order of the hits: it keeps the smallest distance, and the earlier
        // hit on a tie.
        if (!IsAlive(candidate) || IsOwnCollider(candidate) || (collider != nullptr && (*hits)[i].get_distance() >= hit.get_distance()))
            continue;
        hit = (*hits)[i];
        collider = candidate;
    }
    if (IsAlive(collider) && !IsOwnCollider(collider))
    {
        // With no ground body, GetRelativeSpeed takes the ground as standing still; only surfaces
        // on other layers can bring their own motion.
        groundBody = collider->get_gameObject()->get_layer() == Manifest::Level::kGroundLayer ? nullptr : collider->get_attachedRigidbody();
        // An upward normal (0, 1, 0) gives (1, 0, 0), so a positive speed means rolling to the
        // right.
        rollAxis = WheelCross(hit.get_normal(), kWheelForward);
        touching = true;
        rollSpeed = 0;
    }
    else
    {
        touching = false;
        groundBody = nullptr;
        // Off the ground the wheel keeps spinning and loses 2 percent each physics step, about
        // half of its speed after 34 steps.
        rollSpeed *= 0.98f;
    }
}

// With the body at 3 along the axis and the ground body at 1, the wheel rolls at 2.
float WheelPart::GetRelativeSpeed(Vector3 axis)
{
    ZizavEngine::Rigidbody* body = GetBody();
    if (!IsAlive(body))
        return 0.0f;
    Vector3 v = body->get_velocity();
    if (IsAlive(groundBody))
    {
        const Vector3 ground = groundBody->get_velocity();
        v = Vector3 {v.x - ground.x, v.y - ground.y, v.z - ground.z};
    }
    return WheelDot(v, axis);
}

void WheelPart::UpdatePart()
{
    if (!WheelIsRunning(get_Contraption()))
        return;
    if (rollSpeed == 0.0f)
        rollSpeed = GetRelativeSpeed(rollAxis);
    const float e = ZizavEngine::QuaternionMath::EulerAngles(get_transform()->get_rotation()).z;
    if (circumference > 0.0f)
        rollAngle += AngleStep(rollSpeed, circumference, ZizavEngine::Time::get_deltaTime());
    // Taking off the part's own z angle leaves rollAngle as the angle in the world: with the part
    // tilted by 30 and rollAngle at -90, the child gets -120.
    if (IsAlive(rollingChild))
        rollingChild->set_localRotation(ZizavEngine::QuaternionMath::AngleAxis(rollAngle - e, kWheelForward));
    if (IsAlive(wobbleChild))
        wobbleChild->set_localRotation(ZizavEngine::QuaternionMath::AngleAxis(WobbleAngle(rollAngle) - e, kWheelForward));
    UpdateRunningSound();
}

void WheelPart::CreateRollingSound()
{
    const std::int32_t index = RollingSoundIndex(partType);
    LevelManager* level = LevelManager::Current();
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* rolling = SoundLibrary::SharedResult(&SoundLibrary::get_RollingSounds);
    if (index >= 0 && level != nullptr && rolling != nullptr && index < rolling->Length() && sounds != nullptr)
        if (ZizavEngine::AudioSource* prefab = (*rolling)[index]; IsAlive(prefab))
            rollingSound = GetComponentOf<ZizavEngine::AudioSource>(sounds->AddLoopingSource(prefab, get_transform()));
    if (!DebugCheck::IsAlive(rollingSound))
    {
        ZizavEngine::Debug::LogWarning(System::String::New("WheelPart: no rolling sound for this part type"), this);
        return;
    }
    // Starts silent; UpdateRunningSound sets the real volume right after.
    rollingSound->set_volume(0.0f);
}

// The source is made the first time it is needed and afterwards only muted, so rolling again does
// not add another one.
void WheelPart::UpdateRunningSound()
{
    if (std::fabs(rollSpeed) > 1.0f && touching)
    {
        if (!IsAlive(rollingSound))
            CreateRollingSound();
        if (IsAlive(rollingSound))
            rollingSound->set_volume(RollingVolume(rollSpeed, touching));
    }
    else if (IsAlive(rollingSound))
    {
        rollingSound->set_volume(0.0f);
    }
}
}
