/*
 * Runs short jobs for objects placed in menu and level scenes, mostly from engine callbacks. Code
 * that relies on a screen, the level flow or a curve tests it with IsAlive first and skips that
 * work when it is absent. Results leave as a moved transform, an instantiated prefab, a typed
 * event or a message sent to a collider. For curve effects, Start switches the curve on, and the
 * two trigger handlers then pass the message on while it is active.
 */
#include "Scripts/Game/scene/SmallSceneBehaviours.h"

#include "Content/Manifest/levels/LevelHelpers.h"
#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/CultureCompare.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
// The send-message option that lets an object without a receiver ignore the message.
constexpr std::int32_t kDontRequireReceiver = 1;
}

void GridAlignedObject::Start()
{
    ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Manifest::Menus::kLevelScreen));
    if (!IsAlive(holder) || !IsAlive(GetComponentOf<EpisodeSelectionScreen>(holder)))
        return;
    ZizavEngine::Transform* own = get_transform();
    const ZizavEngine::Vector3 local = own->get_localPosition();
    // The x is replaced outright, not added to, so running this twice gives the same place; y and
    // z keep their scene values.
    own->set_localPosition(ZizavEngine::Vector3 {EpisodeSelectionScreen::GetGridOffset(), local.y, local.z});
}

void LevelCompletedTrigger::Execute()
{
    if (levelNumber == 0)
        return;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (!IsAlive(flow))
        return;
    // Completion is looked up by a zero-based index: levelNumber 3 asks about index 2.
    if (LevelManager::IsLevelCompleted(flow->get_CurrentEpisodeIndex(), levelNumber - 1))
        TypedEvent<CodeFlagEvent>::Send(CodeFlagEvent(kCompletedCode, true));
}

void GizmoMarker::OnDrawGizmos()
{
    ZizavEngine::Gizmos::DrawIcon(get_transform()->get_position(), System::String::New(Manifest::SceneBehaviours::kMarkerIcon));
}

void LevelPrefabSpawner::Start()
{
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        if (LevelLoader* prefab = flow->GetCurrentLevelPrefab(); IsAlive(prefab))
            ZizavEngine::Object::Instantiate(prefab->get_gameObject());
    // The spawner goes even when no prefab was found. The level was instantiated without a parent,
    // so it does not go with it.
    ZizavEngine::Object::Destroy(get_gameObject());
}

void ReferenceHolder::Awake()
{
    cachedTransform = get_transform();
}

void ParentPlaneKeeper::Awake()
{
    cachedTransform = get_transform();
}

void ParentPlaneKeeper::Start()
{
    if (!IsAlive(cachedTransform))
        cachedTransform = get_transform();
    ZizavEngine::Transform* parent = cachedTransform->get_parent();
    // The world origin seen from the parent; without one, local space is the world.
    const float z = IsAlive(parent) ? parent->get_worldToLocalMatrix().m23 : 0.0f;
    // m23 is the world origin's z in the parent's space. For an unrotated, unscaled parent at z =
    // 5 it is -5, so local z becomes -6 and world z is -1.
    cachedTransform->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, z - 1.0f});
}

void CurveEffectTrigger::Start()
{
    if (IsAlive(curve) && curve->get_enabled() && curve->animate)
        curve->SetActive(true);
}

void CurveEffectTrigger::OnTriggerEnter(ZizavEngine::Collider* other)
{
    // Kind 0 answers once on entry and needs useTriggers; kind 1 is handled in OnTriggerStay,
    // which does not look at that flag.
    if (!IsAlive(curve) || !IsAlive(other) || curve->kind != 0 || !curve->useTriggers || !curve->IsActive())
        return;
    other->SendMessage(System::String::New(Manifest::SceneBehaviours::kCurveEffectMessage), nullptr, kDontRequireReceiver);
}

bool CurveEffectTrigger::InCone(float upX, float upY, float offsetX, float offsetY, float angle, float reach)
{
    const float distance = std::sqrt(offsetX * offsetX + offsetY * offsetY);
    // With a reach of zero or more this also catches a zero offset, which would divide by zero
    // below.
    if (distance <= reach)
        return true;
    const float upLength = std::sqrt(upX * upX + upY * upY);
    if (upLength == 0.0f)
        return false;
    // Rounding can push the quotient just past 1, where acos gives NaN and the comparison would
    // fail for a point straight ahead.
    const float cosine = std::clamp((upX * offsetX + upY * offsetY) / (upLength * distance), -1.0f, 1.0f);
    // The cosine's angle is turned into degrees. With angle 60 and up (0, 1), offset (1, 2) is
    // about 26.6 degrees off and inside; (1, 1) is 45 and outside.
    return std::acos(cosine) * 57.29578f < angle * 0.5f;
}

void CurveEffectTrigger::OnTriggerStay(ZizavEngine::Collider* other)
{
    if (!IsAlive(curve) || !IsAlive(other) || !curve->IsActive() || curve->kind != 1)
        return;
    // The cone's axis comes from the curve's rotation, but its tip is this trigger's own position.
    const ZizavEngine::Vector3 up = ZizavEngine::QuaternionMath::Rotate(curve->get_transform()->get_rotation(), ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f});
    const ZizavEngine::Vector3 from = get_transform()->get_position();
    const ZizavEngine::Vector3 to = other->get_transform()->get_position();
    if (InCone(up.x, up.y, to.x - from.x, to.y - from.y, curve->angle, curve->range + curve->borderWidth))
        other->SendMessage(System::String::New(Manifest::SceneBehaviours::kCurveEffectMessage), nullptr, kDontRequireReceiver);
}

void SortableEntry::Ctor(System::Object* key_, std::int32_t value_)
{
    key = key_;
    value = value_;
}

std::int32_t SortableEntry::CompareTo(SortableEntry* other)
{
    System::String* mine = key != nullptr ? key->ToString() : nullptr;
    System::String* theirs = other != nullptr && other->key != nullptr ? other->key->ToString() : nullptr;
    // The value takes no part in the order.
    return CompareCultureAware(mine, theirs);
}
}
