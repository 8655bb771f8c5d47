/*
 * Drives the canopy's drag and animation from FixedUpdate, one physics step at a time, and only
 * while the contraption's physics is active. A tap, through OnActivated, just starts or pauses the
 * animation; the step that finishes it flips isOpen. Until then isOpen keeps its old value, so it
 * also tells which way the animation runs. The free functions for drag and pose do arithmetic
 * alone, and FixedUpdate applies their results to the body and the canopy.
 */
#include "Scripts/Game/air/CanopyPart.h"

#include "Content/Manifest/parts/Air.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;

ZizavEngine::GameObject* CanopyChild(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return child != nullptr ? child->get_gameObject() : nullptr;
}

Vector3 WithZ(Vector3 v, float z)
{
    return Vector3 {v.x, v.y, z};
}
}

// Scaling the velocity by the dot product with its own direction leaves the length of its
// component along that axis. The cross products then give the sign that opposes the motion: with
// up +y and right +x, rising at 5 gives 25 and (v x right).z = -5, so -25. Rising at 8 would give
// -64 and is held at -60.
ZizavEngine::Vector2 CanopyDrag(Vector3 velocity, Vector3 up, Vector3 right)
{
    const Vector3 n = Vector3Math::Normalize(velocity);
    float lift = ZizavEngine::Magnitude(velocity * Vector3Math::Dot(up, n));
    lift *= lift;
    if (Vector3Math::Cross(velocity, right).z < 0.0f)
        lift = -lift;
    float side = ZizavEngine::Magnitude(velocity * Vector3Math::Dot(right, n));
    side = side * side * 0.5f;
    if (Vector3Math::Cross(up, velocity).z < 0.0f)
        side = -side;
    return ZizavEngine::Vector2 {std::clamp(lift, -kCanopyMaxDrag, kCanopyMaxDrag), std::clamp(side, -kCanopyMaxDrag, kCanopyMaxDrag)};
}

CanopyPose CanopyPoseAt(bool closing, float p, Vector3 openPosition, Vector3 closedPosition, float openScaleX, float scaleZ)
{
    CanopyPose pose {};
    Vector3 position {};
    if (closing)
    {
        position = Vector3Math::Lerp(openPosition, closedPosition, p);
        const float g = p * p * p;
        pose.scale = Vector3 {(1.0f - g) * openScaleX + g * 0.4f, 1.0f + g, scaleZ};
        pose.pushFactor = 1.0f;
    }
    else
    {
        position = Vector3Math::Lerp(closedPosition, openPosition, p);
        const float g = std::pow(p, 6.0f);
        pose.scale = Vector3 {g * openScaleX + (1.0f - g) * 0.4f, 2.0f - g, scaleZ};
        pose.pushFactor = -0.2f;
    }
    // The stretched canopy sinks so that its foot stays on the part.
    position.y += (pose.scale.y - 1.0f) * -0.45f;
    pose.position = position;
    return pose;
}

void CanopyPart::Ctor()
{
    BasePart::Ctor();
    isOpen = true;
    // FixedUpdate divides by this, so it must stay above zero.
    animDuration = 0.25f;
    openScaleX = 1.0f;
}

void CanopyPart::Awake()
{
    BasePart::Awake();
    canopy = CanopyChild(get_gameObject(), Manifest::Air::kCanopy);
    canopyBody = CanopyChild(canopy, Manifest::Air::kCanopyBody);
    const float z = IsAlive(canopy) ? canopy->get_transform()->get_localPosition().z : 0.0f;
    // The canopy keeps its own z. The open height of 0.25 holds only until OnReset, which puts it
    // at 0.
    closedPosition = WithZ(Vector3 {0, 1, 0} * -0.05f, z);
    openPosition = WithZ(Vector3 {0, 1, 0} * 0.25f, z);
}

void CanopyPart::UpdateCanToggle()
{
    ContraptionController* owner = get_Contraption();
    canToggle = IsAlive(owner) && owner->GetComponentPartCount(get_ConnectedComponentIndex()) > 1;
}

void CanopyPart::OnEnterSimulation()
{
    UpdateCanToggle();
    // With a force of 100 this is 25: closing pushes at 25 along up, opening at -5.
    pushForce = force * 0.25f;
}

void CanopyPart::OnReset()
{
    // Components are built now: the join count is known.
    UpdateCanToggle();
    if (!IsAlive(canopy))
        return;
    ZizavEngine::Transform* transform = canopy->get_transform();
    const float z = transform->get_localPosition().z;
    openPosition = Vector3 {0, 0, z};
    openScaleX = 1.0f;
    animDuration = 0.25f;
    transform->set_localPosition(openPosition);
    transform->set_localScale(Vector3 {1.0f, 1.0f, transform->get_localScale().z});
}

// A second tap midway leaves animTime as it is, so a third goes on from there. A part that cannot
// switch has its animation stopped.
void CanopyPart::OnActivated()
{
    if (canToggle)
        isAnimating = !isAnimating;
    else
        isAnimating = false;
}

void CanopyPart::SetOpen(bool value)
{
    if (value == isOpen)
        return;
    isOpen = value;
    if (IsAlive(canopyBody))
    {
        if (auto* look = GetComponentOf<ZizavEngine::Renderer>(canopyBody); IsAlive(look))
            look->set_enabled(value);
        if (auto* box = GetComponentOf<ZizavEngine::Collider>(canopyBody); IsAlive(box))
        {
            box->set_enabled(value);
            box->set_isTrigger(!value);
        }
    }
    if (IsAlive(canopy))
        canopy->get_transform()->set_localPosition(value ? openPosition : closedPosition);
}

void CanopyPart::FixedUpdate()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || !owner->get_IsPhysicsActive())
        return;
    ZizavEngine::Rigidbody* own = GetBody();
    ZizavEngine::Transform* transform = get_transform();
    const ZizavEngine::Quaternion rotation = transform->get_rotation();
    const Vector3 up = rotation * Vector3 {0, 1, 0};
    const Vector3 right = rotation * Vector3 {1, 0, 0};
    if (isOpen)
    {
        const Vector3 point = transform->get_position() + up * 0.2f;
        // The wind is taken off the part's own velocity: at 3 to the right in a wind of 8 the air
        // moves at -5, and the drag of +12.5 along right pushes the part forward.
        const Vector3 air = (IsAlive(own) ? own->get_velocity() : Vector3 {0, 0, 0}) - get_Wind();
        // Each step with the canopy open uses the wind up, so the next one meets still air unless
        // the wind is set anew.
        set_Wind(Vector3 {0, 0, 0});
        lastDrag = CanopyDrag(air, up, right);
        if (IsAlive(own))
        {
            own->AddForceAtPosition(up * lastDrag.x, point, ZizavEngine::ForceMode_Force);
            own->AddForceAtPosition(right * lastDrag.y, point, ZizavEngine::ForceMode_Force);
        }
    }
    if (!isAnimating)
        return;
    animTime += ZizavEngine::Time::get_deltaTime();
    const float p = std::min(animTime / animDuration, 1.0f);
    if (IsAlive(canopy))
    {
        ZizavEngine::Transform* look = canopy->get_transform();
        const CanopyPose pose = CanopyPoseAt(isOpen, p, openPosition, closedPosition, openScaleX, look->get_localScale().z);
        look->set_localScale(pose.scale);
        look->set_localPosition(pose.position);
        if (IsAlive(own))
            own->AddForce(up * (pushForce * pose.pushFactor), ZizavEngine::ForceMode_Force);
    }
    else if (IsAlive(own))
        own->AddForce(up * (pushForce * (isOpen ? 1.0f : -0.2f)), ZizavEngine::ForceMode_Force);
    // Ends once the time has passed the duration, not on reaching it: with steps of 0.02 s that is
    // the thirteenth, at 0.26 s. The pose above was already set at p = 1 in this step.
    if (animTime <= animDuration)
        return;
    animTime = 0.0f;
    isAnimating = false;
    const bool wasOpen = isOpen;
    isOpen = !isOpen;
    ZizavEngine::AudioSource* sound = wasOpen ? closeSound : openSound;
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySoundAt(sound, transform->get_position());
}
}
