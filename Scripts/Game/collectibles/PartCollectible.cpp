/*
 * Handles a collectible that stands for one part type, from the hidden copy of the part made at
 * start to the unlock announcement made when the level next builds. PrepareDisplay makes the copy
 * and carries an old taking over before the base starts up. OnCollected then pays the reward,
 * records the taking, shows the copy and raises the events. It also sets showUnlockPending, which
 * OnGameStateChanged acts on and clears. GameProgress holds what must outlast the object, keyed by
 * scene and id for takings and by part type for the unlock.
 */
#include "Scripts/Game/collectibles/PartCollectible.h"

#include "Content/Manifest/levels/PartCollectibles.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/TypedEventDeferred.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/collectibles/PendingPartUnlock.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/screens/RisingPopup.h"

namespace Cobblecart
{
namespace Parts = Manifest::PartCollectibles;
namespace Screens = Manifest::Screens;

namespace
{
// A part type by its name; a type without a name (no prefab) by its number, so that no two
// types share a key.
std::string PartTypeText(std::int32_t partType)
{
    const std::string name = Manifest::Variants::PartTypeName(partType);
    return name.empty() ? std::to_string(partType) : name;
}
}

void PartCollectible::add_Collected(System::Object* target, PartCollectedHandler handler)
{
    collected.Add(target, handler);
}

void PartCollectible::remove_Collected(System::Object* target, PartCollectedHandler handler)
{
    collected.Remove(target, handler);
}

// The key holds the part type but neither scene nor id, so collectibles of one type share a single
// unlock mark wherever they lie.
std::string PartCollectible::get_UnlockKey()
{
    return Parts::UnlockKeyPrefix + PartTypeText(partType);
}

void PartCollectible::Start()
{
    // An earlier release's mark is carried over before the base reads the taking back.
    PrepareDisplay();
    StartUp();
}

void PartCollectible::OnDestroy()
{
    ShutDown();
}

void PartCollectible::PrepareDisplay()
{
    LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4();
    plat::do2rur::Array<ZizavEngine::GameObject*>* prefabs = IsAlive(catalogue) ? catalogue->partPrefabs : nullptr;
    // A catalogue without part prefabs: the level's own list stands in.
    if (prefabs == nullptr || prefabs->Length() == 0)
        if (LevelManager* level = LevelManager::Current(); IsAlive(level))
            prefabs = LevelPartLibrary::Of(level)->partPrefabs;
    // A null list skips the loop, and dead prefabs or those of another type are passed over, so a
    // part type without a match gets no copy here.
    for (std::int32_t i = 0; prefabs != nullptr && i < prefabs->Length(); ++i)
    {
        ZizavEngine::GameObject* prefab = (*prefabs)[i];
        BasePart* part = IsAlive(prefab) ? GetComponentOf<BasePart>(prefab) : nullptr;
        if (!IsAlive(part) || part->partType != partType)
            continue;
        // The holder is made only once a match is found, and it is not parented to this
        // collectible, so hiding or moving the collectible leaves the copy alone.
        if (!IsAlive(displayHolder))
            displayHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New((Parts::DisplayHolderName + PartTypeText(partType)).c_str()));
        // The copy carries the part's picture only: a clone of the whole prefab would wake the
        // part's scripts and bodies in the level.
        auto* look = GetComponentOf<ZizavEngine::SpriteRenderer>(part->get_gameObject());
        auto* copy = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Parts::DisplayCopyName));
        copy->set_layer(get_gameObject()->get_layer());
        displayTransform = copy->get_transform();
        displayTransform->SetParent(displayHolder->get_transform(), false);
        displayTransform->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        displayTransform->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
        displayTransform->set_localScale(part->get_transform()->get_localScale());
        auto* drawn = AddComponentTo<ZizavEngine::SpriteRenderer>(copy);
        if (IsAlive(look))
        {
            drawn->set_sprite(look->get_sprite());
            drawn->set_sharedMaterial(look->get_sharedMaterial());
        }
        // The copy stays invisible until OnCollected enables its renderer.
        drawn->set_enabled(false);
        if (IsAlive(displayClip))
        {
            auto* animation = AddComponentTo<ZizavEngine::Animation>(copy);
            // The clip waits for the taking too; OnCollected plays it by the name it is added
            // under here.
            animation->set_playAutomatically(false);
            animation->AddClip(displayClip, displayClip->get_name());
        }
    }
    // An earlier release's mark counts as the taking it recorded.
    const std::string scene = CurrentSceneNameText();
    const std::string id = Id();
    // Requiring the new key to be absent keeps the part value from being recorded again on a start
    // where both keys exist.
    if (GameProgress::HasKey(GameProgress::CollectedKey(Parts::CollectedKeyOld, scene, id)) && !GameProgress::HasKey(GameProgress::CollectedKey(Parts::CollectedKeyNew, scene, id)))
    {
        GameProgress::MarkCollected(scene, id);
        GameProgress::RecordPartValue(scene, partType, partValue, true);
    }
}

void PartCollectible::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (!inactive && IsAlive(other))
        OnTouched(other);
}

// Works in three stages with separate guards: the stored state decides the reward, collectedCache
// decides the recording and the display, and the events at the end go out on every call. A
// repeated call on the same object can therefore still reach listeners without recording the part
// value twice.
void PartCollectible::OnCollected()
{
    const std::string scene = CurrentSceneNameText();
    const std::string id = Id();
    const std::int32_t state = GameProgress::GetCollectibleState(scene, id);
    const ZizavEngine::Vector3 here = get_transform()->get_position();
    // Turning the unit z axis by the rotation gives the direction the collectible faces, and the
    // effects are placed against it. At (3, 4, 0) with no rotation, popups start at (3, 4, -1) and
    // the display holder goes to (3, 4, -2).
    const ZizavEngine::Vector3 forward = get_transform()->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f};
    if (state < 2)
    {
        std::int32_t amount = GameDataTable::GetValueAs<std::int32_t>(Parts::RewardTableKey, Parts::RewardEntryKey);
        // With an amount of zero or less, or with get_Text2IsFixedValue true, nothing is paid; the
        // state is then set with false instead, and only if it is still below 1.
        if (amount > 0 && !GameConfig::get_Text2IsFixedValue())
        {
            GameProgress::SetCollectibleState(scene, id, true);
            // Doubling comes before the counter, the analytics and the popups, so all three use
            // the same figure: a table value of 5 becomes 10, is logged as 10 and spawns popups
            // numbered 0 to 9.
            if (Cooldown::get_IsActive())
                amount <<= 1;
            GameProgress::AddToCounterF(amount);
            ExperienceMeter::get_Instance()->AddExperience(static_cast<ExperienceSource>(Parts::kExperienceSource));
            SpawnEffect();
            AnalyticsReporter::LogSceneEvent(Parts::RewardAnalyticsEvent, std::to_string(amount));
            const ZizavEngine::Vector3 from {here.x - forward.x, here.y - forward.y, here.z - forward.z};
            for (std::int32_t i = 0; i < amount; ++i)
                RisingPopup::Spawn(from, static_cast<float>(i));
        }
        else if (state < 1)
            GameProgress::SetCollectibleState(scene, id, false);
    }
    if (!collectedCache)
    {
        GameProgress::MarkCollected(scene, id);
        GameProgress::RecordPartValue(scene, partType, partValue, true);
        collectedCache = true;
        if (IsAlive(displayTransform))
        {
            displayHolder->get_transform()->set_position(ZizavEngine::Vector3 {here.x - 2.0f * forward.x, here.y - 2.0f * forward.y, here.z - 2.0f * forward.z});
            if (auto* drawn = GetComponentOf<ZizavEngine::Renderer>(displayTransform->get_gameObject()))
                drawn->set_enabled(true);
            auto* animation = GetComponentOf<ZizavEngine::Animation>(displayTransform->get_gameObject());
            if (IsAlive(animation) && IsAlive(displayClip))
                animation->Play(displayClip->get_name());
        }
        // Without a presentation there is nothing to announce, so the pending flag is left as it
        // is.
        if (IsAlive(unlockPresentation))
            showUnlockPending = !GameProgress::GetBool(get_UnlockKey(), false);
    }
    if (IntermediateStateHandler* handlers = AnyCollected)
        handlers->Invoke();
    if (collected.HasHandlers())
        collected.Send(this);
}

void PartCollectible::OnGameStateChanged(std::int32_t state)
{
    IntermediateBehaviour::OnGameStateChanged(state);
    if (state != GameState::Building || !showUnlockPending)
        return;
    // The announcement opens the level's objective view, which shows the pending unlock; it goes
    // a frame later, once the level has told every listener of the building state.
    static_assert(Parts::kUnlockAnnouncementCode == kCommandShowObjective);
    const GameCommandEvent announcement {Parts::kUnlockAnnouncementCode};
    if (LevelManager* level = CachedBehaviour::get_sceneRef3(); IsAlive(level))
    {
        // The presentation is stored before the event is sent, so that it is in place when the
        // deferred event arrives.
        PendingPartUnlock::Of(level)->pendingUnlock = unlockPresentation;
        TypedEvent<GameCommandEvent>::SendDeferred(level, announcement);
    }
    else
        TypedEvent<GameCommandEvent>::Send(announcement);
    // With the stored key set, later takings of this part type leave nothing pending in
    // OnCollected; clearing the flag stops this object from announcing again at the next build.
    GameProgress::SetBool(get_UnlockKey(), true);
    showUnlockPending = false;
}

// The id is taken from the parent. If that yields none, the collectible hides itself and answers
// with an empty id.
std::string PartCollectible::GetDefaultId()
{
    if (std::optional<std::string> id = CollectibleIdFromParent(*this))
        return *id;
    SetHidden(true);
    return std::string();
}
}
