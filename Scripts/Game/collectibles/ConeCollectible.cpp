/*
 * Decides whether an area effect touching the item reaches it, and if so pays the take and stores
 * it under a key of the scene. Both trigger messages go through TestContact, which calls Collect,
 * which ends in OnCollected for the saving, the achievements and the delayed notice. On a later
 * visit Start finds the stored key and restores the taken state through SetCollected, without
 * sound, experience or counting.
 */
#include "Scripts/Game/collectibles/ConeCollectible.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"

#include <cmath>

namespace Cobblecart
{
// The key holds the scene's name and nothing of the item, so a scene has one stored taking: a
// scene called Hill gives "cobblecart.coneItem.Hill.taken".
std::string ConeCollectible::ProgressKey()
{
    return std::string(kKeyPrefix) + CurrentSceneNameText() + kKeySuffix;
}

void ConeCollectible::Start()
{
    StartUp();
    // The area and the colliders must be fetched before the stored taking is applied, since
    // SetCollected switches the colliders off and raises an error without an area.
    curve = GetComponentOf<CurveEffect>(get_gameObject());
    colliders = get_gameObject()->GetComponents(TypeOfClass<ZizavEngine::Collider>());
    if (GameProgress::GetBool(ProgressKey(), false, kStorageLocal))
        SetCollected(true);
}

void ConeCollectible::SetCollected(bool state)
{
    collected = state;
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*colliders)[i]); IsAlive(collider))
            collider->set_enabled(!state);
    // The item requires its area: a missing one is a fault of the level's data.
    if (curve == nullptr)
        plat::do2rur::RaiseNullReference();
    curve->unusedFlag = !state;
    curve->SetActive(state);
}

void ConeCollectible::TestContact(ZizavEngine::Collider* other)
{
    LevelManager* level = LevelManager::Current();
    if (collected || !IsAlive(other) || (IsAlive(level) && level->get_GameState() == kBlockedState))
        return;
    // Only an area effect's trigger collects, through the effect it belongs to.
    auto* relay = GetComponentOf<EffectTriggerRelay>(other->get_gameObject());
    CurveEffect* effect = relay != nullptr ? relay->get_Owner() : nullptr;
    if (!IsAlive(effect))
        return;
    if (effect->kind == 0)
    {
        Collect();
        return;
    }
    if (effect->kind != 1)
        return;
    const ZizavEngine::Vector3 item = get_transform()->get_position();
    ZizavEngine::Transform* aim = effect->get_transform();
    // The effect's centre is kept in its own space, so it is brought into the world before it is
    // compared with the item's position. This near test uses all three axes.
    const ZizavEngine::Vector3 centre = aim->TransformPoint(effect->colliderCenter);
    const float dx = item.x - centre.x, dy = item.y - centre.y, dz = item.z - centre.z;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < effect->activeRadius)
    {
        Collect();
        return;
    }
    const ZizavEngine::Vector3 toucher = other->get_transform()->get_position();
    // From here on only x and y count: the angle is measured between the line from the touching
    // object to the item and the effect's turned up axis.
    const float ax = item.x - toucher.x, ay = item.y - toucher.y;
    const ZizavEngine::Vector3 up = ZizavEngine::QuaternionMath::Rotate(aim->get_rotation(), ZizavEngine::Vector3 {0.0f, 1.0f, 0.0f});
    const float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(up.x * up.x + up.y * up.y);
    // No angle exists when the two positions coincide in x and y or the axis points straight along
    // z; leaving here also avoids a division by zero.
    if (lengths <= 0.0f)
        return;
    // Rounding can push the quotient just past 1 or -1, where acos gives no number, hence the
    // clamp.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, (ax * up.x + ay * up.y) / lengths));
    constexpr float kDegrees = 57.29578f;
    // The angle is the full opening, so half lies on each side of the axis. An item offset by (1,
    // 1) from an upright effect is 45 degrees off: an opening of 100 collects it, one of 80 does
    // not.
    if (std::acos(cosine) * kDegrees < effect->angle * 0.5f)
        Collect();
}

void ConeCollectible::Collect()
{
    // Stay messages can go on after a take, and the collected field is not set here, so this flag
    // is what stops a second payment.
    if (inactive)
        return;
    SpawnCollectEffect();
    LevelManager* level = LevelManager::Current();
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetStoredInstance();
    if (IsAlive(level) && IsAlive(SoundLibrary::Shared()) && sounds != nullptr)
        sounds->PlaySound(SoundLibrary::Shared()->get_CaptureSound());
    if (ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance())
    {
        meter->AddExperience(ExperienceSource::ConeCollectibleTaken);
        // Compared before this item is counted.
        if (GameProgress::GetCounterH() == GameProgress::get_CounterTotalH())
            meter->AddExperience(ExperienceSource::ConeCollectiblesAll);
    }
    inactive = true;
    if (curve == nullptr)
        plat::do2rur::RaiseNullReference();
    curve->SetActive(true);
    OnCollected();
}

void ConeCollectible::OnCollected()
{
    StartCoroutine(ShowNotice());
    GameProgress::SetBool(ProgressKey(), true, kStorageLocal);
    GameProgress::IncrementCounterH();
    // Read after the increment, so the graded achievement's condition sees a count that includes
    // this item.
    const std::int32_t count = GameProgress::GetCounterH();
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance();
    reporter->ReportProgress(System::String::New(kAchievement), 100.0);
    reporter->TryReportProgress(System::String::New(kGradedAchievement), 100.0, AchievementCountCondition(count));
}

plat::do2rur::Iterator ConeCollectible::ShowNotice()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (!IsAlive(noticePrefab) || !IsAlive(camera))
        co_return;
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    // The direction is the world's z axis, whatever way the camera is turned: a camera at (3, 2,
    // -10) puts the notice at (3, 2, 40).
    const ZizavEngine::Vector3 ahead = ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f};
    notice = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(noticePrefab,
        ZizavEngine::Vector3 {eye.x + 50.0f * ahead.x, eye.y + 50.0f * ahead.y, eye.z + 50.0f * ahead.z}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    // The prefab waits inactive in the scene; its copy is the one shown.
    if (IsAlive(notice))
        notice->SetActive(true);
}
}
