#include "Scripts/Game/parts/ExplosivePart.h"

#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

// The object itself or its nearest ancestor with a rigid body.
ZizavEngine::GameObject* FindBodyOwner(ZizavEngine::GameObject* object)
{
    for (ZizavEngine::Transform* at = IsAlive(object) ? object->get_transform() : nullptr; IsAlive(at); at = at->get_parent())
        if (GetComponentOf<ZizavEngine::Rigidbody>(at->get_gameObject()) != nullptr)
            return at->get_gameObject();
    return nullptr;
}

std::int32_t CountColliders(ZizavEngine::Transform* root)
{
    std::int32_t count = GetComponentOf<ZizavEngine::Collider>(root->get_gameObject()) != nullptr ? 1 : 0;
    for (std::int32_t i = 0; i < root->get_childCount(); ++i)
        count += CountColliders(root->GetChild(i));
    return count;
}

// Seconds the explosion's effect plays before the part goes.
constexpr float kEffectSeconds = 0.5f;
// Parts this close to a blast break loose.
constexpr float kBreakDistance = 1.5f;
}

float ExplosivePart::ImpulseAt(float force, float share, float distance, float mass)
{
    float impulse = force * share / std::pow(std::max(distance, 1.0f), 1.5f);
    if (mass < 0.1f)
        impulse *= mass;
    else if (mass < 0.4f)
        impulse *= mass / 0.4f;
    return impulse;
}

void PartExplosionHook(BasePart* part, Vector3 position, float impulse)
{
    const Vector3 at = part->Position();
    const float dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kBreakDistance)
        return;
    if (ContraptionController* owner = part->get_Contraption(); IsAlive(owner))
        owner->DestroyJointsOf(part);
    part->Break(impulse, true);
}

void ExplosivePart::OnEnterSimulation()
{
    if (!listening)
    {
        listening = true;
        EventChannel<GameCommand>::AddListener(this, &ExplosivePart::OnCommand);
    }
}

void ExplosivePart::OnDestroy()
{
    BasePart::OnDestroy();
    if (listening)
        EventChannel<GameCommand>::RemoveListener(this, &ExplosivePart::OnCommand);
    listening = false;
}

void ExplosivePart::OnCommand(System::Object* target, const GameCommand& command)
{
    auto* self = static_cast<ExplosivePart*>(target);
    if (command.code != kDetonateCommand)
        return;
    if (self->listening)
        EventChannel<GameCommand>::RemoveListener(self, &ExplosivePart::OnCommand);
    self->listening = false;
    if (IsAlive(self))
        self->Explode();
}

void ExplosivePart::Explode()
{
    if (exploded)
        return;
    exploded = true;
    const Vector3 centre = Position();
    PushBodiesInRange();
    if (LevelManager* level = LevelManager::Current())
        level->PlayLevelSoundAt(level->explosionSound, centre);
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner))
    {
        const bool hadJoints = owner->DestroyJointsOf(this) > 0;
        owner->UnpairPart(this);
        if (hadJoints)
            Break(FLT_MAX, true);
    }
    StartCoroutine(RemoveAfterEffect());
}

void ExplosivePart::PushBodiesInRange()
{
    const Vector3 centre = Position();
    plat::do2rur::Array<ZizavEngine::Collider*>* colliders = ZizavEngine::Physics::OverlapSphere(centre, radius, -1, 0);
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        ZizavEngine::Collider* collider = (*colliders)[i];
        if (!IsAlive(collider))
            continue;
        ZizavEngine::GameObject* object = collider->get_gameObject();
        if (ZizavEngine::GameObject* owner = FindBodyOwner(object))
            ApplyExplosionForce(owner, 1.0f / static_cast<float>(std::max(CountColliders(owner->get_transform()), 1)));
        if (auto* other = GetComponentOf<ExplosiveBase>(object); other != nullptr && other != this)
            other->Explode();
    }
}

void ExplosivePart::ApplyExplosionForce(ZizavEngine::GameObject* owner, float share)
{
    const Vector3 centre = Position();
    const Vector3 at = owner->get_transform()->get_position();
    const Vector3 d {at.x - centre.x, at.y - centre.y, at.z - centre.z};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(owner);
    if (!IsAlive(body))
        return;
    float impulse = ImpulseAt(force, share, distance, body->get_mass());
    if (BasePart* part = PartOf(owner); part != nullptr && part != this)
    {
        PartExplosionHook(part, centre, impulse);
        impulse *= 1.15f;
    }
    if (distance > 1e-5f)
        body->AddForce(Vector3 {d.x / distance * impulse, d.y / distance * impulse, d.z / distance * impulse}, 1);
}

plat::do2rur::Iterator ExplosivePart::RemoveAfterEffect()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kEffectSeconds);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
