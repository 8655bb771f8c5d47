/*
 * Hangs an item under the creature, watches for a machine's effect reaching it, and on a hit lets
 * the item fall and hides the creature. Start finds the child objects and subscribes to game-state
 * events; those events call ResetCreature, which attaches the item again and clears knockedOut.
 * While that flag is false, Update keeps body and collider switched on and animates the face.
 * Trigger contacts go through CheckHit to KnockOut, which sets the flag and so stops Update until
 * the next reset.
 */
#include "Scripts/Game/creatures/CarrierCreature.h"

#include "Content/Manifest/levels/CarrierCreature.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/parts/TogglePart.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
namespace Carrier = Manifest::CarrierCreature;
using ZizavEngine::Vector3;

// Mostly open eyes, single blinks and now and then a double blink or a squint.
constexpr std::int32_t kBlinks[CarrierCreature::kBlinkLength] = {
    1, 0, 1, 1, 0, 2, 0, 1, 0, 0, 1, 1, 0, 1, 2, 0, 1, 0, 1, 1, 0,
    0, 1, 2, 0, 1, 0, 1, 1, 0, 1, 0, 2, 1, 0, 0, 1, 1, 0, 1, 0};

// Gives null instead of failing when the parent is gone or has no such child, so lookups can be
// chained from one level to the next.
ZizavEngine::GameObject* ChildNamed(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* child = IsAlive(parent) ? parent->Find(System::String::New(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

// Bounds are measured in world space, so the item's scale is already in the result. An object
// without a collider counts as having no height.
float HalfHeight(ZizavEngine::GameObject* object)
{
    auto* collider = GetComponentOf<ZizavEngine::Collider>(object);
    return IsAlive(collider) ? collider->get_bounds().m_Extents.y : 0.0f;
}

void MakeKinematic(ZizavEngine::GameObject* object)
{
    if (auto* rigidbody = GetComponentOf<ZizavEngine::Rigidbody>(object); IsAlive(rigidbody))
        rigidbody->set_isKinematic(true);
}

float Length(Vector3 v)
{
    return ZizavEngine::Magnitude(v);
}

// Degrees between two directions; 0 when either has no length.
float AngleBetween(Vector3 a, Vector3 b)
{
    // The product of the lengths divides the dot product below, so a zero vector has to leave
    // before that division.
    const float lengths = Length(a) * Length(b);
    if (lengths <= 0.0f)
        return 0.0f;
    // Rounding can push the quotient of two parallel vectors slightly past 1, where acos gives
    // NaN; the clamp prevents that. For (1, 0, 0) and (0, 1, 0) the cosine is 0 and the result 90
    // degrees.
    const float cosine = std::clamp((a.x * b.x + a.y * b.y + a.z * b.z) / lengths, -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

// Turns a local direction into a world one by subtracting the transform's position from the
// transformed point. Scale stays in the result: on an object scaled by 2, local (0, 0, 1) comes
// out 2 long, so callers must not take it for a unit vector.
Vector3 AxisOf(ZizavEngine::Transform* transform, Vector3 local)
{
    return transform->TransformPoint(local) - transform->get_position();
}
}

void CarrierCreature::Ctor()
{
    blinkSequence = plat::do2rur::NewArray<std::int32_t>(kBlinkLength);
    for (std::int32_t i = 0; i < kBlinkLength; ++i)
        (*blinkSequence)[i] = kBlinks[i];
    probePoints = plat::do2rur::New<System::Collections::Generic::List<Vector3>>();
}

float CarrierCreature::RandomBlinkWait()
{
    return ZizavEngine::Random::Range(3.0f, 6.0f);
}

void CarrierCreature::Start()
{
    ownTransform = get_transform();
    burst = GetComponentOf<ZizavEngine::ParticleSystem>(ChildNamed(ownTransform, Carrier::kBurst));
    holder = ChildNamed(ownTransform, Carrier::kHolder);
    // The order follows the hierarchy: the face is looked up under the body and the pupil under
    // the face, so a missing body leaves the other two null as well.
    body = ChildNamed(ownTransform, Carrier::kBody);
    face = IsAlive(body) ? ChildNamed(body->get_transform(), Carrier::kFace) : nullptr;
    pupil = IsAlive(face) ? ChildNamed(face->get_transform(), Carrier::kPupil) : nullptr;
    faceSprites = GetComponentOf<MeshSpriteSelector>(face);
    blinkTimer = RandomBlinkWait();
    TypedEvent<GameStateChangedEvent>::AddListener(this, &CarrierCreature::OnStateThunk);
    if (ZizavEngine::Collider* collider = get_collider(); IsAlive(collider))
    {
        const Vector3 e = collider->get_bounds().m_Extents;
        // Five world-space points, the position and one offset to each side, above and below,
        // which CheckHit tests against an effect. They are computed once here, so they fit only
        // while the creature stays where it started.
        probePoints->Clear();
        probePoints->Add(ownTransform->get_position());
        for (Vector3 local : {Vector3 {e.x, 0, 0}, Vector3 {-e.x, 0, 0}, Vector3 {0, e.y, 0}, Vector3 {0, -e.y, 0}})
            probePoints->Add(ownTransform->TransformPoint(local));
    }
}

void CarrierCreature::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &CarrierCreature::OnStateThunk);
}

void CarrierCreature::OnStateThunk(System::Object* target, const GameStateChangedEvent& event)
{
    // The event hands back a bare target, so a creature already destroyed is passed over here.
    if (auto* creature = static_cast<CarrierCreature*>(target); IsAlive(creature))
        creature->OnGameEvent(event.newState);
}

void CarrierCreature::OnGameEvent(std::int32_t value)
{
    if (value == GameState::Running)
    {
        ResetCreature();
        LevelManager* level = get_sceneRef3();
        // The first machine that is alive is used, with value B asked before value A. With
        // neither, or without the wanted part, lookTarget becomes null and Update leaves the pupil
        // where it is.
        ContraptionController* machine = IsAlive(level) ? level->GetGameModeValueB() : nullptr;
        if (!IsAlive(machine) && IsAlive(level))
            machine = level->GetGameModeValueA();
        BasePart* core = IsAlive(machine) ? machine->FindPartOfType(kTargetPartType) : nullptr;
        lookTarget = IsAlive(core) ? core->get_gameObject() : nullptr;
    }
    else if (value == GameState::Building)
        ResetCreature();
}

// Hiding the body and switching off the collider lasts only until the next Update, which turns
// both on again because knockedOut is cleared here.
void CarrierCreature::ResetCreature()
{
    AttachItem();
    if (IsAlive(body))
        body->SetActive(false);
    if (ZizavEngine::Collider* collider = get_collider(); IsAlive(collider))
        collider->set_enabled(false);
    if (IsAlive(burst))
        burst->Stop(true, 1);
    knockedOut = false;
    blinkTimer = RandomBlinkWait();
}

// Two sources for the item: with a prefab a fresh copy is made under the holder, without one a
// Collectible already placed in the level is searched for along the creature's forward axis.
// Either way it is made kinematic, so it hangs still until KnockOut frees it.
void CarrierCreature::AttachItem()
{
    ClearItem();
    ZizavEngine::Transform* transform = get_transform();
    if (!IsAlive(itemPrefab))
    {
        auto* sphere = plat::do2rur::As<ZizavEngine::SphereCollider>(get_collider());
        const float radius = IsAlive(sphere) ? sphere->get_radius() : 0.0f;
        const Vector3 forward = AxisOf(transform, Vector3 {0, 0, 1});
        const std::int32_t ignored = ZizavEngine::LayerMask::NameToLayer(System::String::New(Carrier::kIgnoredLayer));
        // A layer that doesn't exist has a negative index, which must not be shifted by, so then
        // the mask takes in all layers. With index 8 the mask is ~256, every layer but that one.
        const std::int32_t mask = ignored >= 0 ? ~(1 << ignored) : ~0;
        ZizavEngine::RaycastHit hit {};
        // Triggers are passed over: the creature's own reach would stop the search before any item.
        constexpr std::int32_t kIgnoreTriggers = 1;
        // The sweep starts two forward lengths behind the creature, so an item overlapping its
        // position is still met on the way, and it uses the creature's own sphere radius as its
        // width.
        if (ZizavEngine::Physics::SphereCast(transform->get_position() - forward * 2.0f, radius, forward * 3.0f, &hit, ZizavEngine::Mathf::Infinity, mask, kIgnoreTriggers))
        {
            ZizavEngine::Collider* found = hit.get_collider();
            // The collider that was hit may sit on a child, so the Collectible is looked for
            // upwards and its object, not the collider's, becomes the item.
            auto* kept = IsAlive(found) ? plat::do2rur::As<Collectible>(found->GetComponentInParent(TypeOfClass<Collectible>())) : nullptr;
            if (IsAlive(kept))
            {
                item = kept->get_gameObject();
                MakeKinematic(item);
                item->get_transform()->set_rotation(ZizavEngine::Quaternion {0, 0, 0, 1});
            }
        }
    }
    else
    {
        if (!IsAlive(holder))
            holder = ChildNamed(transform, Carrier::kHolder);
        item = ZizavEngine::Object::Instantiate(itemPrefab);
        item->set_name(itemPrefab->get_name());
        if (IsAlive(holder))
            item->get_transform()->SetParent(holder->get_transform());
        // These are local values, so they come after the parenting and are relative to the holder.
        item->get_transform()->set_localScale(Vector3 {1, 1, 1});
        item->get_transform()->set_localRotation(ZizavEngine::Quaternion {0, 0, 0, 1});
        MakeKinematic(item);
    }
    // Lowering the item by half its height puts its top edge at the creature's position when its
    // collider is centred: with a half height of 0.4 it hangs 0.4 below. Without a collider it
    // sits on the position itself.
    if (IsAlive(item))
        item->get_transform()->set_position(transform->get_position() + Vector3 {0, -HalfHeight(item), 0});
}

void CarrierCreature::ClearItem()
{
    // An item taken from the level stays where it is.
    if (IsAlive(item) && IsAlive(GetComponentOf<Collectible>(item)))
        return;
    if (IsAlive(item))
    {
        item->get_transform()->SetParent(nullptr);
        ZizavEngine::Object::Destroy(item);
    }
    item = nullptr;
    if (!IsAlive(holder))
        holder = ChildNamed(get_transform(), Carrier::kHolder);
    if (!IsAlive(holder))
        return;
    ZizavEngine::Transform* held = holder->get_transform();
    // Runs backwards because unparenting a child shifts the indices of those after it. The child
    // is unparented first since Destroy works only at the end of the frame, and until then it
    // would still count as held.
    for (std::int32_t i = held->get_childCount() - 1; i >= 0; --i)
    {
        ZizavEngine::Transform* child = held->GetChild(i);
        child->SetParent(nullptr);
        ZizavEngine::Object::Destroy(child->get_gameObject());
    }
}

void CarrierCreature::SelectFace(const char* name)
{
    if (IsAlive(faceSprites))
        faceSprites->SelectByName(System::String::New(name));
}

void CarrierCreature::Update()
{
    if (knockedOut)
        return;
    ownTransform->set_position(ownTransform->get_position() + Vector3 {0, 0, 0});
    if (IsAlive(body))
        body->SetActive(true);
    if (ZizavEngine::Collider* collider = get_collider(); IsAlive(collider))
        collider->set_enabled(true);

    blinkTimer -= ZizavEngine::Time::get_deltaTime();
    if (blinkTimer <= 0.0f)
    {
        // Each entry also sets the wait until the next one is read: 0.4 s after a 1, 0.9 s after a
        // 2, and a random 3 to 6 s after a 0.
        const std::int32_t code = (*blinkSequence)[blinkIndex];
        if (code == 2)
        {
            SelectFace(Carrier::kSecondFace);
            blinkTimer = kSecondFaceTime;
        }
        else if (code == 1)
        {
            SelectFace(Carrier::kFirstFace);
            blinkTimer = kFirstFaceTime;
        }
        else
        {
            SelectFace(Carrier::kDefaultFace);
            blinkTimer = RandomBlinkWait();
        }
        // Wraps around at the end, so after index 40 the rhythm starts over at 0.
        blinkIndex = (blinkIndex + 1) % blinkSequence->Length();
    }
    else
        SelectFace(Carrier::kDefaultFace);

    if (IsAlive(lookTarget) && IsAlive(pupil))
    {
        Vector3 d = lookTarget->get_transform()->get_position() - ownTransform->get_position();
        // Distances above 1 are cut to length 1, nearer ones move the pupil in proportion. A
        // target at (3, 4, 0) gives (0.6, 0.8, 0) and a pupil offset of (0.021, 0.028, 0); one at
        // (0.5, 0, 0) gives 0.0175 sideways.
        if (const float length = Length(d); length * length > 1.0f)
            d = d * (1.0f / length);
        pupil->get_transform()->set_localPosition(d * kPupilReach);
    }
}

// Runs on entering a trigger and on each stay, so an effect switched on while its part already
// overlaps the creature is still noticed.
void CarrierCreature::CheckHit(ZizavEngine::Collider* other)
{
    if (!IsAlive(other))
        return;
    auto* carrier = GetComponentOf<TogglePart>(other->get_gameObject());
    CurveEffect* effect = IsAlive(carrier) ? carrier->get_Effect() : nullptr;
    if (!IsAlive(effect) || !effect->IsActive())
        return;
    // Kind 0 needs no more than the contact. Kind 1 is measured below, and other kinds do nothing.
    if (effect->kind == 0)
    {
        KnockOut();
        return;
    }
    if (effect->kind != 1)
        return;
    ZizavEngine::Transform* effectTransform = effect->get_transform();
    const Vector3 position = get_transform()->get_position();
    const Vector3 centre = effectTransform->TransformPoint(effect->colliderCenter);
    // Near the effect's centre its direction doesn't matter: closer than the base radius is a hit
    // at once.
    if (Length(position - centre) < effect->get_BaseRadius())
    {
        KnockOut();
        return;
    }
    Vector3 q = other->get_transform()->get_position();
    q.z = 0.0f;
    const Vector3 up = AxisOf(effectTransform, Vector3 {0, 1, 0});
    auto reaches = [&](Vector3 p) { return effect->angle / 2.0f > AngleBetween(p - q, up) || Length(p - q) <= effect->range + effect->borderWidth; };
    // Without a collider Start stores no points, so the creature's own position, flattened to z 0,
    // stands in for them.
    if (probePoints == nullptr || probePoints->Count() == 0)
    {
        if (reaches(Vector3 {position.x, position.y, 0.0f}))
            KnockOut();
        return;
    }
    for (std::int32_t i = 0; i < probePoints->Count(); ++i)
        if (reaches((*probePoints)[i]))
        {
            // The first point reached settles it; leaving here keeps one contact from being
            // counted once per point.
            KnockOut();
            return;
        }
}

// The holder and the body are looked up as separate children, so hiding the body leaves the
// falling item visible.
void CarrierCreature::KnockOut()
{
    if (IsAlive(item))
        if (auto* rigidbody = GetComponentOf<ZizavEngine::Rigidbody>(item); IsAlive(rigidbody))
        {
            rigidbody->set_isKinematic(false);
            // A body at rest may be asleep and would then hang on in the air, so it is woken once
            // physics owns it.
            rigidbody->WakeUp();
        }
    // Tested before the body is hidden below, since the sound belongs to a creature that was
    // showing.
    if (IsAlive(body) && body->get_activeSelf())
        if (LevelManager* level = get_sceneRef3(); IsAlive(level))
            LevelFeedback::PlaySoundAt(LevelFeedback::PopSound(), get_transform()->get_position());
    if (IsAlive(body))
        body->SetActive(false);
    if (ZizavEngine::Collider* collider = get_collider(); IsAlive(collider))
        collider->set_enabled(false);
    if (IsAlive(burst))
        burst->Play(true);
    // Without this the next Update would switch the body and the collider on again.
    knockedOut = true;
    CountKnockOut();
}

void CarrierCreature::CountKnockOut()
{
    // The count goes up only while the level flow exists and is in its state 4; a knock-out at
    // another time changes nothing saved.
    if (!GenericSingleton<LevelFlowManager>::IsInstantiated())
        return;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (!IsAlive(flow) || !flow->get_IsState4())
        return;
    const std::int32_t count = GameProgress::GetInt(Carrier::kKnockOutKey, 0) + 1;
    GameProgress::SetInt(Carrier::kKnockOutKey, count);
    GameProgress::Save();
    // The new count is saved before this, so it is kept even when there is no reporter. The
    // callback answers true for thresholds below the count: at 10, a threshold of 9 passes and 10
    // does not.
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
            reporter->TryReportProgress(System::String::New(Carrier::kAchievement), 100.0, [count](std::int32_t threshold) { return threshold < count; });
}
}
