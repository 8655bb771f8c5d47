/*
 * Explodes a crate once, on a hard enough hit or a direct call to Explode. The blast walks the
 * colliders in range, pushing the body that owns each with a share of the impulse and setting off
 * an explosive found on the same object. Effect, sound and achievement count follow, and a
 * coroutine then plays the break-up. The exploded flag guards the whole sequence, and the crate's
 * object is destroyed by the break-up, not by the blast.
 */
#include "Scripts/Game/zones/ExplosiveCrate.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Crates.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/ExplosivePart.h"
#include "Scripts/Game/zones/EffectPool.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
// The effect stands this far towards the viewer.
constexpr float kCrateEffectTowardView = 12.0f;
}

void ExplosiveCrate::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr)
        return;
    const Vector3 v = collision->get_relativeVelocity();
    // The hit must be strictly faster: a relative velocity of (3, 4, 0) has speed 5 and does not
    // set off a crate whose triggerSpeed is 5.
    if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > triggerSpeed)
        Explode();
}

ZizavEngine::GameObject* ExplosiveCrate::FindBodyOwner(ZizavEngine::GameObject* object)
{
    // Starts at the object itself, so a body on it wins over one further up; a dead object ends
    // the loop at once.
    for (ZizavEngine::Transform* t = IsAlive(object) ? object->get_transform() : nullptr; t != nullptr; t = t->get_parent())
        if (IsAlive(GetComponentOf<ZizavEngine::Rigidbody>(t->get_gameObject())))
            return t->get_gameObject();
    return nullptr;
}

// The running count goes down and comes back, so an owner with a collider and two children with
// one each gives 1, 2, then 3. Objects outside the blast count too.
std::int32_t ExplosiveCrate::CountColliders(ZizavEngine::GameObject* object, std::int32_t count)
{
    if (!IsAlive(object))
        return count;
    if (IsAlive(GetComponentOf<ZizavEngine::Collider>(object)))
        ++count;
    ZizavEngine::Transform* t = object->get_transform();
    for (std::int32_t i = 0; i < t->get_childCount(); ++i)
        count = CountColliders(t->GetChild(i)->get_gameObject(), count);
    return count;
}

void ExplosiveCrate::PushBody(ZizavEngine::GameObject* object, float share)
{
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(object);
    if (!IsAlive(body))
        return;
    const Vector3 centre = get_transform()->get_position();
    const Vector3 at = object->get_transform()->get_position();
    const Vector3 d {at.x - centre.x, at.y - centre.y, at.z - centre.z};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float magnitude = ExplosivePart::ImpulseAt(explosionForce, share, distance, body->get_mass());
    // Dividing by distance makes d a unit direction: d = (3, 4, 0) with magnitude 10 gives (6, 8,
    // 0). At the very centre there is no direction, and so no push.
    if (distance > 1e-5f)
        body->AddForce(d * (magnitude / distance), ZizavEngine::ForceMode_Impulse);
}

void ExplosiveCrate::RecordExplosion()
{
    // With no reporter the explosion is not counted at all; otherwise the first one stores 1.
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    const std::int32_t count = GameProgress::GetInt(Manifest::Crates::kExplosionCountKey, 0) + 1;
    GameProgress::SetInt(Manifest::Crates::kExplosionCountKey, count);
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance();
    for (const Manifest::Achievements::PopAchievement& achievement : Manifest::Crates::kExplosionAchievements)
        reporter->TryReportProgress(System::String::New(achievement.id), 100.0, AchievementCountCondition(count));
}

void ExplosiveCrate::Explode()
{
    if (exploded)
        return;
    // Set before the blast spreads, so that neither an explosive set off below nor a hit during
    // the break-up can start this crate again.
    exploded = true;
    const Vector3 centre = get_transform()->get_position();
    plat::do2rur::Array<ZizavEngine::Collider*>* colliders = ZizavEngine::Physics::OverlapSphere(centre, explosionRadius, -1, 0);
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        ZizavEngine::Collider* collider = (*colliders)[i];
        if (!IsAlive(collider))
            continue;
        ZizavEngine::GameObject* object = collider->get_gameObject();
        // Runs once per collider: a body with one collider on each of four objects, all in range,
        // is pushed four times with share 0.25.
        if (ZizavEngine::GameObject* owner = FindBodyOwner(object))
            PushBody(owner, 1.0f / static_cast<float>(std::max(CountColliders(owner, 0), 1)));
        if (auto* explodable = GetComponentOf<ExplosiveBase>(object); IsAlive(explodable))
            explodable->Explode();
    }
    LevelManager* level = LevelManager::Current();
    EffectPool* pool = EffectPool::On(IsAlive(level) ? level->get_gameObject() : get_gameObject());
    ComponentTools::ApplyToComponent(pool, explosionEffect, centre.x, centre.y, centre.z - kCrateEffectTowardView, true);
    if (IsAlive(level))
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), centre);
    RecordExplosion();
    if (ZizavEngine::Renderer* own = get_renderer(); IsAlive(own))
        own->set_enabled(false);
    StartCoroutine(BreakUp());
}

// Receives the crate that BreakUp gave to SetHandlers; the check covers one that is already gone
// by then.
void ExplosiveCrate::OnBreakUpFinished(System::Object* target)
{
    if (auto* crate = plat::do2rur::As<ExplosiveCrate>(target); IsAlive(crate))
        ZizavEngine::Object::Destroy(crate->get_gameObject());
}

plat::do2rur::Iterator ExplosiveCrate::BreakUp()
{
    auto* effect = plat::do2rur::As<CurveEffect>(get_gameObject()->GetComponentInChildren(TypeOfClass<CurveEffect>(), true));
    if (!IsAlive(effect))
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        co_return;
    }
    if (ZizavEngine::Renderer* own = get_renderer(); IsAlive(own))
        own->set_enabled(false);
    effect->SetHandlers(this, nullptr, &ExplosiveCrate::OnBreakUpFinished);
    effect->SetActive(true);
    ZizavEngine::AnimationCurve* curve = effect->showCurve;
    // The wait lasts until the curve's last key, so keys at 0 and 0.3 give 0.3 seconds; a missing
    // or empty curve gives 0.
    const float last = curve != nullptr && curve->get_length() > 0 ? curve->get_Item(curve->get_length() - 1).get_time() : 0.0f;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(last);
    effect->SetActive(false);
}
}

DO2RUR_DEFINE(Cobblecart::ExplosiveCrate, "Cobblecart.dll", "Cobblecart", "ExplosiveCrate")
