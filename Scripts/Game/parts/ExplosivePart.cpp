/*
 * Carries out blasts for explosive parts of a machine and for explosives placed in the level. The
 * Explode methods here set their exploded flag first, then run one shared sphere query that pushes
 * bodies and calls Explode on the ExplosiveBase parts it finds. A blast can therefore chain
 * through nested calls, and the flag is what ends the recursion. Sound and pooled effects follow,
 * then a coroutine hides the body, plays the curve effect and waits. Machine parts end up
 * destroyed, while LevelExplosive is only switched off so that the building state can restore it.
 */
#include "Scripts/Game/parts/ExplosivePart.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Content/Manifest/parts/Explosives.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/parts/PartVariants.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;

// The object itself or its nearest ancestor with a rigid body.
ZizavEngine::GameObject* FindBodyOwner(ZizavEngine::GameObject* object)
{
    // The search starts at the object itself, so a collider on the body's own object finds it at
    // once. A dead or null object skips the loop and gives null.
    for (ZizavEngine::Transform* at = IsAlive(object) ? object->get_transform() : nullptr; IsAlive(at); at = at->get_parent())
        if (GetComponentOf<ZizavEngine::Rigidbody>(at->get_gameObject()) != nullptr)
            return at->get_gameObject();
    return nullptr;
}

// Counts the objects in the whole subtree that carry a collider, inactive levels of the hierarchy
// included, by recursion from the root. An object with several colliders still adds only 1.
std::int32_t CountColliders(ZizavEngine::Transform* root)
{
    std::int32_t count = GetComponentOf<ZizavEngine::Collider>(root->get_gameObject()) != nullptr ? 1 : 0;
    for (std::int32_t i = 0; i < root->get_childCount(); ++i)
        count += CountColliders(root->GetChild(i));
    return count;
}

// Parts this close to a blast break loose.
constexpr float kBreakDistance = 1.5f;

// The blast's push on one body owner, for its share of the force. Parts other than the source
// get the part hook and a stronger push when `partHook` is set.
void ApplyExplosionForce(ZizavEngine::GameObject* owner, Vector3 centre, float share, float force, bool partHook, ZizavEngine::Component* source)
{
    const Vector3 at = owner->get_transform()->get_position();
    // The vector runs from the blast to the body, so a positive impulse along it pushes outward.
    const Vector3 d {at.x - centre.x, at.y - centre.y, at.z - centre.z};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    auto* body = GetComponentOf<ZizavEngine::Rigidbody>(owner);
    if (!IsAlive(body))
        return;
    float impulse = ExplosivePart::ImpulseAt(force, share, distance, body->get_mass());
    // The source is left out so that an exploding part does not run the hook on itself. The hook
    // gets the plain impulse; only the push that follows is raised, so 100 reaches the hook as 100
    // and the body as 115.
    if (BasePart* part = partHook ? PartOf(owner) : nullptr; part != nullptr && part != source)
    {
        PartExplosionHook(part, centre, impulse);
        impulse *= 1.15f;
    }
    // Dividing by the distance turns d into a unit vector. A body right at the centre has no
    // direction to be pushed in, and the check also keeps the division away from zero; the
    // source's own body normally falls under this.
    if (distance > 1e-5f)
        body->AddForce(Vector3 {d.x / distance * impulse, d.y / distance * impulse, d.z / distance * impulse}, ZizavEngine::ForceMode_Impulse);
}

// Every body in range is pushed (shared among its colliders) and every explosive part in range
// set off; the level's impact explosives only when not left out.
void PushBodiesAround(ZizavEngine::Component* source, Vector3 centre, float force, float radius, bool partHook, bool leaveOutLevelExplosives)
{
    // The query yields colliders, not bodies, so a body with several colliders in range comes up
    // once for each of them.
    plat::do2rur::Array<ZizavEngine::Collider*>* colliders = ZizavEngine::Physics::OverlapSphere(centre, radius, -1, 0);
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
    {
        ZizavEngine::Collider* collider = (*colliders)[i];
        if (!IsAlive(collider))
            continue;
        ZizavEngine::GameObject* object = collider->get_gameObject();
        // Each hit carries one share of the force. With four collider objects under the owner,
        // each hit pushes with a quarter, so a body wholly in range gets the full force and one
        // with a single collider in range gets a quarter of it.
        if (ZizavEngine::GameObject* owner = FindBodyOwner(object))
            ApplyExplosionForce(owner, centre, 1.0f / static_cast<float>(std::max(CountColliders(owner->get_transform()), 1)), force, partHook, source);
        // Looks only on the collider's own object, not on its ancestors. The call nests: the other
        // explosive runs its whole blast before this loop goes on, and one that has already gone
        // off returns at once.
        auto* other = GetComponentOf<ExplosiveBase>(object);
        if (other != nullptr && other != source && (!leaveOutLevelExplosives || plat::do2rur::As<LevelImpactExplosive>(other) == nullptr))
            other->Explode();
    }
}

// The effect from the level's pool, this far in front of the point (toward the view).
void SpawnBlastEffect(ZizavEngine::GameObject* prefab, Vector3 at, float towardView)
{
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level))
        return;
    // The view looks along +z: the effect stands in front of the blast. A blast always shows.
    LevelFeedback::PlayEffect(*level, prefab, Vector3 {at.x, at.y, at.z - towardView}, true);
}

// Whether a collision's relative speed is above the speed that sets an explosive off.
bool StruckHarderThan(ZizavEngine::Collision* collision, float speed)
{
    const Vector3 v = collision->get_relativeVelocity();
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > speed;
}

// The curve effect's length: the time of its curve's last key.
float EffectLength(CurveEffect* effect)
{
    ZizavEngine::AnimationCurve* curve = effect->showCurve;
    // A missing or empty curve gives 0, so the routines then wait zero seconds. Keys at 0, 0.4 and
    // 1.2 give 1.2.
    return curve != nullptr && curve->get_length() > 0 ? curve->get_Item(curve->get_length() - 1).get_time() : 0.0f;
}
}

// Force falls off with distance to the power 1.5, and distances under 1 count as 1 so that the
// impulse cannot grow without limit near the centre. Light bodies get less, or they would be flung
// too fast. With force 1000, share 0.5 and distance 4 the base is 500 / 8 = 62.5; mass 1 keeps it,
// mass 0.2 halves it to 31.25, and mass 0.05 leaves 3.125.
float ExplosivePart::ImpulseAt(float force, float share, float distance, float mass)
{
    float impulse = force * share / std::pow(std::max(distance, 1.0f), 1.5f);
    if (mass < 0.1f)
        impulse *= mass;
    else if (mass < 0.4f)
        impulse *= mass / 0.4f;
    return impulse;
}

// Characters take the blast through their own method at whatever distance they were hit and never
// reach the joint code. Other parts beyond kBreakDistance keep their joints and are merely pushed
// by the caller.
void PartExplosionHook(BasePart* part, Vector3 position, float impulse)
{
    if (auto* character = plat::do2rur::As<CharacterPart>(part))
    {
        // Saturated: a float beyond the integer range has no defined conversion.
        const float strength = std::isnan(impulse) ? 0.0f : std::clamp(impulse, -2147483648.0f, 2147483520.0f);
        character->ApplyBlast(position, static_cast<std::int32_t>(strength));
        return;
    }
    const Vector3 at = part->Position();
    const float dx = at.x - position.x, dy = at.y - position.y, dz = at.z - position.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kBreakDistance)
        return;
    // Joints go before the break, and both come before the caller's push, which then acts on a
    // part already cut from its neighbours.
    if (ContraptionController* owner = part->get_Contraption(); IsAlive(owner))
        owner->DestroyJointsOf(part);
    part->Break(impulse, true);
    // Loose and fast, it must not pass through what it meets.
    if (ZizavEngine::Rigidbody* body = part->GetBody(); IsAlive(body))
        body->set_collisionDetectionMode(1);
}

void ExplosivePart::Awake()
{
    BasePart::Awake();
    // The visual is optional: without the named child the field stays as it was, and the users of
    // it here check that it is alive.
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Level::kExplosiveVisual)))
        visual = child->get_gameObject();
}

void ExplosivePart::OnEnterSimulation()
{
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(partType, GetCounterSlot(), 1);
    // The flag keeps a second entry into the simulation from adding the listener twice, and tells
    // Explode and OnDestroy whether there is one to remove.
    if (!listening)
    {
        listening = true;
        TypedEvent<GameCommandEvent>::AddListener(this, &ExplosivePart::OnCommand);
    }
    UpdateMirror();
}

void ExplosivePart::OnDestroy()
{
    BasePart::OnDestroy();
    if (listening)
        TypedEvent<GameCommandEvent>::RemoveListener(this, &ExplosivePart::OnCommand);
    listening = false;
}

void ExplosivePart::OnCommand(System::Object* target, const GameCommandEvent& command)
{
    auto* self = static_cast<ExplosivePart*>(target);
    if (command.command != kDetonateCommand)
        return;
    // The listener is removed and the flag cleared before Explode, which then finds nothing left
    // to remove. This happens even for a dead target, so that it is not called again.
    if (self->listening)
        TypedEvent<GameCommandEvent>::RemoveListener(self, &ExplosivePart::OnCommand);
    self->listening = false;
    if (IsAlive(self))
        self->Explode();
}

void ExplosivePart::SetRotation(std::int32_t index)
{
    rotation = index;
    Grid().rotation = index;
    if (IsAlive(visual))
    {
        // Half the angle in radians, since a quaternion holds the sine and cosine of the half
        // angle, here for a turn about z. For 90 degrees half is about 0.785 and both z and w are
        // about 0.707.
        const float half = AngleOf(index) * 0.5f * 0.017453292f;
        visual->get_transform()->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, std::sin(half), std::cos(half)});
    }
    UpdateMirror();
}

void ExplosivePart::UpdateMirror()
{
    // Mirroring works on the absolute scale, so calling this repeatedly does not flip the visual
    // back and forth. Any rotation index other than 1 restores the unmirrored x.
    if (mirrorVisual && IsAlive(visual))
        SetMirrored(visual->get_transform(), rotation == 1, false);
}

void ExplosivePart::SetMirrored(ZizavEngine::Transform* transform, bool mirrorX, bool mirrorY)
{
    if (!IsAlive(transform))
        return;
    const Vector3 scale = transform->get_localScale();
    transform->set_localScale(Vector3 {mirrorX ? -std::fabs(scale.x) : std::fabs(scale.x), mirrorY ? -std::fabs(scale.y) : std::fabs(scale.y), scale.z});
}

void ExplosivePart::CheckOutOfLevel()
{
    LevelManager* level = LevelManager::Current();
    if (level == nullptr)
        return;
    const float width = LevelSceneLayout::Of(level)->groundSize.x;
    const float left = LevelSceneLayout::Of(level)->groundCenter.x - width * 0.5f;
    const float x = Position().x;
    // The part may stray a tenth of the ground's width past either side. With a width of 100
    // centred on 0, left is -50 and the event is sent above 60 or below -60.
    if (x > left + 1.1f * width || x < left - 0.1f * width)
        TypedEvent<OutOfLevelEvent>::Send(OutOfLevelEvent {});
}

void ExplosivePart::Explode()
{
    if (exploded)
        return;
    // Set before the push, because a neighbour set off by this blast may reach back and call
    // Explode on this part while it is still running.
    exploded = true;
    ContraptionController* owner = get_Contraption();
    // Takes back the one added in OnEnterSimulation, so the slot's counter follows the explosives
    // still unspent. It must come before the part leaves the machine.
    if (IsAlive(owner))
        owner->AddToSlotCounter(partType, GetCounterSlot(), -1);
    const Vector3 centre = Position();
    PushBodiesInRange(force, radius, false);
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), centre);
    SpawnEffect(effectPrefab, 12.0f);
    LeaveMachineAfterBlast(owner);
    if (listening)
        TypedEvent<GameCommandEvent>::RemoveListener(this, &ExplosivePart::OnCommand);
    listening = false;
    TypedEvent<ExplodedEvent>::Send(ExplodedEvent {});
}

void ExplosiveBase::PushBodiesInRange(float force, float radius, bool leaveOutLevelExplosives)
{
    PushBodiesAround(this, Position(), force, radius, true, leaveOutLevelExplosives);
}

void ExplosiveBase::SpawnEffect(ZizavEngine::GameObject* prefab, float towardView)
{
    SpawnBlastEffect(prefab, Position(), towardView);
}

void ExplosiveBase::LeaveMachineAfterBlast(ContraptionController* owner)
{
    if (IsAlive(owner))
    {
        // Held only by unbreakable joints the part still breaks off: those stay until it goes.
        const bool hadJoints = owner->GetJointsOf(this)->Length() > 0;
        owner->DestroyJointsOf(this);
        owner->UnpairPart(this);
        if (hadJoints)
            Break(FLT_MAX, true);
    }
    StartCoroutine(CreateExplosionRoutine());
}

namespace
{
// Handler for the end of the effect's hiding. The type and life checks let it be called late, when
// the part may already be gone.
void RemoveExploded(System::Object* target)
{
    if (auto* part = plat::do2rur::As<ExplosiveBase>(target); IsAlive(part))
        ZizavEngine::Object::Destroy(part->get_gameObject());
}
}

plat::do2rur::Iterator ExplosiveBase::CreateExplosionRoutine()
{
    auto* effect = plat::do2rur::As<CurveEffect>(get_gameObject()->GetComponentInChildren(TypeOfClass<CurveEffect>()));
    if (!IsAlive(effect))
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        co_return;
    }
    if (auto* body = plat::do2rur::As<ZizavEngine::Renderer>(get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::Renderer>())); IsAlive(body))
        body->set_enabled(false);
    // The handler must be in place before the effect is hidden after the wait, since for an effect
    // with a visual it is the step that destroys the part.
    effect->SetHandlers(this, nullptr, &RemoveExploded);
    effect->SetActive(true);
    // Other code can run during this wait and may destroy the effect, which is why it is checked
    // for life again below.
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(EffectLength(effect));
    // The hide's end removes the part; an effect with nothing to show has no hide to wait for.
    if (IsAlive(effect) && IsAlive(effect->visual))
        effect->SetActive(false);
    else
        ZizavEngine::Object::Destroy(get_gameObject());
}

void ImpactExplosivePart::Awake()
{
    BasePart::Awake();
    // One slot per name, in the same order as the sides in RefreshVisual. A name without a child
    // leaves its slot null, which RefreshVisual skips.
    indicators = plat::do2rur::NewArray<ZizavEngine::GameObject*>(static_cast<std::int32_t>(std::size(Manifest::Level::kIndicatorNames)));
    for (std::int32_t i = 0; i < indicators->Length(); ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Level::kIndicatorNames[i])))
        {
            (*indicators)[i] = child->get_gameObject();
            child->get_gameObject()->SetActive(false);
        }
}

void ImpactExplosivePart::RefreshVisual()
{
    ContraptionController* owner = get_Contraption();
    if (!IsAlive(owner) || indicators == nullptr)
        return;
    const std::int32_t sides[] = {kLeft, kRight, kUp, kDown};
    for (std::int32_t i = 0; i < indicators->Length(); ++i)
        if (ZizavEngine::GameObject* indicator = (*indicators)[i]; IsAlive(indicator))
            indicator->SetActive(owner->CanConnectInDirection(this, RotateDirection(sides[i], rotation)));
}

void ImpactExplosivePart::OnEnterSimulation()
{
    if (ContraptionController* owner = get_Contraption(); IsAlive(owner))
        owner->AddToSlotCounter(partType, GetCounterSlot(), 1);
}

void ImpactExplosivePart::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    BasePart::OnCollisionEnter(collision);
    // A triggerSpeed of zero or less switches off setting off by knocks; a tap or another blast
    // still works through Explode.
    if (collision == nullptr || exploded || triggerSpeed <= 0.0f)
        return;
    if (StruckHarderThan(collision, triggerSpeed))
        Explode();
}

void ImpactExplosivePart::Explode()
{
    if (exploded)
        return;
    exploded = true;
    ContraptionController* owner = get_Contraption();
    if (IsAlive(owner))
        owner->AddToSlotCounter(partType, GetCounterSlot(), -1);
    PushBodiesInRange(force, radius, true);
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), Position());
    // Both effects stand at the same x and y but at different depths: with the part at z 0 the
    // first is at -5 and the second at -4, so the first lies nearer the view.
    SpawnEffect(effectPrefab, 5.0f);
    SpawnEffect(secondEffectPrefab, 4.0f);
    RecordExplosion();
    LeaveMachineAfterBlast(owner);
}

void ImpactExplosivePart::RecordExplosion()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance();
    if (flow == nullptr || !flow->get_IsState4() || reporter == nullptr)
        return;
    using Manifest::Explosives::kImpactExplosionCountKey;
    const std::int32_t count = GameProgress::GetInt(kImpactExplosionCountKey, 0) + 1;
    GameProgress::SetInt(kImpactExplosionCountKey, count);
    // Goes through the achievements in table order and stops at the first one the reporter
    // accepts, so one explosion reports at most one. The new count is already stored by then.
    for (const Manifest::Achievements::PopAchievement& achievement : Manifest::Explosives::kImpactExplosionAchievements)
        if (reporter->TryReportProgress(System::String::New(achievement.id), 100.0, AchievementCountCondition(count)))
            break;
}

void LevelExplosive::Awake()
{
    bodyRenderer = GetComponentOf<ZizavEngine::Renderer>(get_gameObject());
    // Listened to while switched off too: the building state brings it back.
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelExplosive::OnGameState);
    // Removing before adding keeps one registration even if Awake runs again. OnDestroy takes it
    // off, so the event does not hold on to a dead object.
    TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelExplosive::OnGameState);
}

void LevelExplosive::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelExplosive::OnGameState);
}

void LevelExplosive::OnGameState(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* explosive = plat::do2rur::As<LevelExplosive>(target); IsAlive(explosive) && event.newState == GameState::Building)
        explosive->Restore();
}

void LevelExplosive::OnCollisionEnter(ZizavEngine::Collision* collision)
{
    if (collision == nullptr || exploded)
        return;
    // Stood up again on the way back to building, it may still meet the parts of the machine
    // that blew it up before they are back on the grid: only a knock outside the building counts.
    if (LevelManager* level = LevelManager::Current(); level != nullptr && level->get_GameState() == GameState::Building)
        return;
    if (StruckHarderThan(collision, triggerSpeed))
        Explode();
}

void LevelExplosive::Explode()
{
    if (exploded)
        return;
    exploded = true;
    const Vector3 centre = get_transform()->get_position();
    // The part hook is off, so this blast pushes parts without breaking their joints or adding the
    // extra push. Explosive parts in range are set off with no exception, but other LevelExplosive
    // objects are not, as they do not derive from ExplosiveBase.
    PushBodiesAround(this, centre, force, radius, false, false);
    SpawnBlastEffect(effectPrefab, centre, 12.0f);
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ExplosionSound), centre);
    RecordExplosion();
    StartCoroutine(CreateExplosionRoutine());
}

void LevelExplosive::RecordExplosion()
{
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    using Manifest::Explosives::kLevelExplosionCountKey;
    const std::int32_t count = GameProgress::GetInt(kLevelExplosionCountKey, 0) + 1;
    GameProgress::SetInt(kLevelExplosionCountKey, count);
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance();
    for (const Manifest::Achievements::PopAchievement& achievement : Manifest::Explosives::kImpactExplosionAchievements)
        reporter->TryReportProgress(System::String::New(achievement.id), 100.0, AchievementCountCondition(count));
}

void LevelExplosive::OnEffectHidden(System::Object* target)
{
    if (auto* explosive = plat::do2rur::As<LevelExplosive>(target); IsAlive(explosive))
        explosive->get_gameObject()->SetActive(false);
}

// Follows the same steps as the routine of the machine parts, but each way out deactivates the
// object instead of destroying it, because Restore needs it again.
plat::do2rur::Iterator LevelExplosive::CreateExplosionRoutine()
{
    auto* effect = plat::do2rur::As<CurveEffect>(get_gameObject()->GetComponentInChildren(TypeOfClass<CurveEffect>()));
    if (!IsAlive(effect))
    {
        get_gameObject()->SetActive(false);
        co_return;
    }
    if (IsAlive(bodyRenderer))
        bodyRenderer->set_enabled(false);
    effect->SetHandlers(this, nullptr, &LevelExplosive::OnEffectHidden);
    effect->SetActive(true);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(EffectLength(effect));
    // The hide's end switches it off; an effect with nothing to show has no hide to wait for.
    if (IsAlive(effect) && IsAlive(effect->visual))
        effect->SetActive(false);
    else
        get_gameObject()->SetActive(false);
}

// Undoes what the explosion changed: the flag that blocks Explode, the hidden body and the
// inactive object. On an explosive that never went off these steps just set the usual state.
void LevelExplosive::Restore()
{
    exploded = false;
    if (IsAlive(bodyRenderer))
        bodyRenderer->set_enabled(true);
    get_gameObject()->SetActive(true);
}
}
