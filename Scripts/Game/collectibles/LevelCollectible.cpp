/*
 * Runs a collectible from the touch that takes it to its disappearance. A machine part entering
 * the trigger leads to Collect, which gives the feedback, starts the pop and hands over to
 * OnCollected for the stored progress, the notice and the achievements. Update then plays the pop
 * over the following frames and hides the item at its end. The inactive flag keeps a taken item
 * from being taken twice, while popping tells Update whether there is anything to animate.
 */
#include "Scripts/Game/collectibles/LevelCollectible.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/ExperienceMeter.h"

namespace Cobblecart
{
// The key is built from the scene name, so a scene named "Cave" gives "cobblecart.levelItem.Cave".
// Items of this class in one scene would share one flag, and renaming a scene leaves its stored
// flag behind.
std::string LevelCollectible::ProgressKey()
{
    return std::string(kKeyPrefix) + CurrentSceneNameText();
}

void LevelCollectible::Start()
{
    StartUp();
    popping = false;
    // An item taken on an earlier visit is hidden directly, without going through Collect, so it
    // grants nothing and is not counted again.
    if (GameProgress::GetBool(ProgressKey(), false, kStorageLocal))
        SetHidden(true);
}

void LevelCollectible::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (inactive || !IsAlive(other))
        return;
    // Only a part of the machine collects it.
    if (FindPartInParents(other) == nullptr)
        return;
    Collect();
}

void LevelCollectible::Collect()
{
    // Checked here as well as in the trigger handler, because Collect is public and can be called
    // without a touch.
    if (inactive)
        return;
    SpawnCollectEffect();
    // The level's sound set holds this game's pickup clip.
    LevelManager* level = LevelManager::Current();
    GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetStoredInstance();
    if (IsAlive(level) && IsAlive(SoundLibrary::Shared()) && sounds != nullptr)
        sounds->PlaySound(SoundLibrary::Shared()->get_PickupSound());
    if (ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance())
    {
        meter->AddExperience(ExperienceSource::LevelCollectibleTaken);
        // Compared before this item is counted.
        if (GameProgress::GetCounterG() == GameProgress::get_CounterTotal())
            meter->AddExperience(ExperienceSource::LevelCollectiblesAll);
    }
    popTime = 0.0f;
    popping = true;
    // Set before OnCollected, so a second part of the same machine touching the item during the
    // pop does not count it again.
    inactive = true;
    OnCollected();
}

void LevelCollectible::OnCollected()
{
    StartCoroutine(ShowNotice());
    // The flag and the counter are written before the reporter is looked for, so without a
    // reporter the progress is still kept.
    GameProgress::SetBool(ProgressKey(), true, kStorageLocal);
    GameProgress::IncrementCounterG();
    // Read after the increment, so the count includes this item: the fifth one taken is judged
    // with 5.
    const std::int32_t count = GameProgress::GetCounterG();
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance();
    reporter->ReportProgress(System::String::New(kAchievement), 100.0);
    for (const char* id : kGradedAchievements)
        reporter->TryReportProgress(System::String::New(id), 100.0, AchievementCountCondition(count));
}

plat::do2rur::Iterator LevelCollectible::ShowNotice()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    // Looked up after the wait, so the notice is placed by where the camera is now, not where it
    // was at the touch.
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    if (!IsAlive(noticePrefab) || !IsAlive(camera))
        co_return;
    const ZizavEngine::Vector3 eye = camera->get_transform()->get_position();
    // The offset runs along the world's z axis, whatever way the camera faces: an eye at (2, 3,
    // -10) puts the notice at (2, 3, 40).
    notice = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(noticePrefab, ZizavEngine::Vector3 {eye.x, eye.y, eye.z + 50.0f}, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
    // The prefab waits inactive in the scene; its copy is the one shown.
    if (IsAlive(notice))
        notice->SetActive(true);
}

void LevelCollectible::Update()
{
    if (!popping)
        return;
    const float dt = ZizavEngine::Time::get_deltaTime();
    popTime += dt;
    ZizavEngine::Transform* transform = get_transform();
    const ZizavEngine::Vector3 scale = transform->get_localScale();
    // The steps are absolute amounts per second, not shares of the starting scale. From scale 1
    // the item grows to about 1.2 in 0.2 s, then shrinks for 0.8 s to about 0.4, where it is
    // hidden.
    if (popTime < 0.2f)
        transform->set_localScale(ZizavEngine::Vector3 {scale.x + dt, scale.y + dt, scale.z + dt});
    else if (popTime < 1.0f)
        transform->set_localScale(ZizavEngine::Vector3 {scale.x - dt, scale.y - dt, scale.z - dt});
    else
    {
        SetHidden(true);
        popping = false;
    }
}
}
