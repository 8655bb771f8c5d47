#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/creatures/CreatureAnimator.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace ZizavEngine
{
class Camera;
class AudioSource;
class Collider;
class Collision;
} // namespace ZizavEngine

// The feeding game: a row of buttons shows the items the player owns, one per kind with its
// count. The player drags an item from its button to the creature's mouth; each item fed is
// used up, the creature chews and grows a step, and now and then hands out a reward drawn from
// a weighted table. Past its largest size, or after a reward, it shrinks back. It follows an
// item while one is held, idles with random actions when left alone, and flinches when an item
// hits it at speed.
namespace Cobblecart
{
class CreatureFeedingGame;
class FeedingItemButton;

// One kind of item to feed: the saved count's name, the button's icon and the held picture.
class FeedingItem : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FeedingItem, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, iconPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, heldVisual)
    DO2RUR_END
};

// The kinds of items the game offers.
class FeedingItemSource : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FeedingItemSource, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<FeedingItem*>*, items)
    DO2RUR_END
};

// A button of one kind: a press takes an item out to drag; it is held until the pointer lets go.
class FeedingItemButton : public HierarchyNotifier
{
    DO2RUR_CLASS(FeedingItemButton, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, FeedingItem*, item)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, icon)
    DO2RUR_FIELD(Public, float, iconScale)
    DO2RUR_FIELD(Public, CreatureFeedingGame*, game)
    DO2RUR_FIELD(Private, bool, held)

    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    bool get_IsHeld() { return held; }
    void set_IsHeld(bool value) { held = value; }
    // The button of a kind that ran out leaves the row.
    void RemoveEmpty();
    DO2RUR_END
};

// Where items are delivered: the game registers with it, and hears from it when a kind ran out.
class FeedingMouth : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(FeedingMouth, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Collider*, area)
    DO2RUR_FIELD(Private, CreatureFeedingGame*, game)
    DO2RUR_FIELD(Private, bool, open)

    virtual void Register(CreatureFeedingGame* owner) { game = owner; }
    void OnItemUsedUp(FeedingItemButton* button);
    void SetOpen(bool value) { open = value; }
    bool get_IsOpen() { return open; }
    CreatureFeedingGame* get_Game() { return game; }
    // Whether a point (x and y in world space) lies over the mouth.
    bool Contains(ZizavEngine::Vector3 point);
    DO2RUR_END
};

// The dragged item: it follows the pointer while its button is held and is fed when let go over
// the mouth; let go elsewhere it drops.
class HeldItem : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HeldItem, ZizavEngine::NuboBehaviour)
public:
    static constexpr float kLifetime = 10.0f;
    static constexpr float kHitSpeed = 3.0f;

    DO2RUR_FIELD(Public, FeedingItemButton*, button)
    DO2RUR_FIELD(Public, CreatureFeedingGame*, game)

    void Start();
    DO2RUR_METHOD(Start)
    void Update() { FollowPointer(); }
    DO2RUR_METHOD(Update)
    void OnCollisionEnter(ZizavEngine::Collision* collision) { OnCollision(collision); }
    DO2RUR_METHOD(OnCollisionEnter)
    void FollowPointer();
    void Deliver();
    void OnCollision(ZizavEngine::Collision* collision);
    void Release();
    DO2RUR_END
};

// One reward of a table: its kind, its weight (replaced by the data table's when it has one),
// its picture and the picture's scale.
class RewardEntry : public System::Object
{
    DO2RUR_CLASS(RewardEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, unused)
    DO2RUR_FIELD(Public, std::int32_t, type)
    DO2RUR_FIELD(Public, float, weight)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prefab)
    DO2RUR_FIELD(Public, float, scale)
    // The kind's name, the data table's column of its weight.
    static const char* TypeName(std::int32_t type);
    DO2RUR_END
};

// The clips of one kind of the creature's sounds.
class FeedingSoundSet : public System::Object
{
    DO2RUR_CLASS(FeedingSoundSet, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::AudioSource*>*, clips)
    DO2RUR_END
};

class CreatureFeedingGame : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CreatureFeedingGame, ZizavEngine::NuboBehaviour)
public:
    // The character's states.
    static constexpr std::int32_t kStateDefault = 0;
    static constexpr std::int32_t kStateHit = 3;
    static constexpr std::int32_t kStateChew = 8;
    static constexpr std::int32_t kStateFollow = 9;
    static constexpr std::int32_t kStateFollowUp = 10;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, itemButtonPrefab)
    DO2RUR_FIELD(Public, FeedingItemSource*, itemSource)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardAnchor)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, heldItemPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mouthRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, hint)
    // Where the buttons stand: their row, whose layout places them.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, buttonRow)
    DO2RUR_FIELD(Public, float, startSize)
    DO2RUR_FIELD(Public, float, growthFactor)
    DO2RUR_FIELD(Public, float, growthOffset)
    DO2RUR_FIELD(Public, float, maximumSize)
    DO2RUR_FIELD(Public, float, growDuration)
    DO2RUR_FIELD(Private, float, size)
    DO2RUR_FIELD(Private, float, growProgress)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, growStartScale)
    DO2RUR_FIELD(Private, bool, busy)
    DO2RUR_FIELD(Private, std::int32_t, defaultState)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, float, lookSoundTimer)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, heldItem)
    DO2RUR_FIELD(Private, float, rewardChance)
    DO2RUR_FIELD(Public, float, platformRewardChance)
    DO2RUR_FIELD(Public, plat::do2rur::Array<RewardEntry*>*, rewardTable)
    DO2RUR_FIELD(Public, plat::do2rur::Array<RewardEntry*>*, rewardTableFlag)
    DO2RUR_FIELD(Public, plat::do2rur::Array<RewardEntry*>*, rewardTableFixed)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, spitPrefabs)
    DO2RUR_FIELD(Private, float, totalWeight)
    DO2RUR_FIELD(Public, float, idleDelay)
    DO2RUR_FIELD(Public, float, idleIntervalMinimum)
    DO2RUR_FIELD(Public, float, idleIntervalMaximum)
    DO2RUR_FIELD(Private, float, idleTimer)
    DO2RUR_FIELD(Private, float, intervalTimer)
    DO2RUR_FIELD(Private, float, nextInterval)
    DO2RUR_FIELD(Private, bool, idleEnabled)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, idleStates)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, growSound)
    DO2RUR_FIELD(Public, plat::do2rur::Array<FeedingSoundSet*>*, soundSets)
    DO2RUR_FIELD(Private, FeedingMouth*, mouth)
    DO2RUR_FIELD(Private, CreatureAnimator*, character)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, guiCamera)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, sceneCamera)
    DO2RUR_FIELD(Private, std::int32_t, remainingItems)
    DO2RUR_FIELD(Private, ZizavEngine::AudioSource*, currentSound)
    DO2RUR_FIELD(Private, std::int32_t, currentSoundKind)
    // The buttons built, in row order, and the last reward given.
    DO2RUR_FIELD(Private, plat::do2rur::Array<FeedingItemButton*>*, buttons)
    DO2RUR_FIELD(Private, std::int32_t, buttonCount)
    DO2RUR_FIELD(Private, std::int32_t, lastReward)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start() { Initialize(); }
    DO2RUR_METHOD(Start)
    void OnEnable() { Setup(); }
    DO2RUR_METHOD(OnEnable)
    void OnDisable() { Teardown(); }
    DO2RUR_METHOD(OnDisable)
    void Update() { Tick(); }
    DO2RUR_METHOD(Update)

    void Initialize();
    void Setup();
    void Teardown();
    void BuildItemButtons();
    void LayoutButtons();
    void RemoveButton(FeedingItemButton* button);
    void SpawnHeldItem(FeedingItemButton* button, ZizavEngine::Vector3 worldPosition);
    void BeginDrag();
    void EndDrag();
    void SetIdleEnabled(bool value);
    void Feed(FeedingItemButton* button);
    void Tick();
    plat::do2rur::Array<RewardEntry*>* ActiveTable();
    RewardEntry* PickReward();
    std::int32_t GiveReward(FeedingItem* item);
    void PlaySound(std::int32_t kind);
    void OnHit() { StartCoroutine(HitReaction(0.5f)); }

    plat::do2rur::Iterator FeedReaction(float speed);
    plat::do2rur::Iterator RewardReaction(float speed, float delay, std::int32_t reward);
    plat::do2rur::Iterator HitReaction(float speed);
    plat::do2rur::Iterator IdleAction();
    plat::do2rur::Iterator DelayedSpit(float seconds, std::int32_t reward);
    plat::do2rur::Iterator DelayedFollowUp(float seconds, ZizavEngine::GameObject* visual);

    static void SetChildCount(ZizavEngine::GameObject* object, std::int32_t n);
    static std::string GetFedCountText();
    static bool HasFedAtLeast(std::int32_t n);
    static void ReportFedAchievement();
    static void LogFeedEvent();

    bool get_Busy() { return busy; }
    bool get_Dragging() { return dragging; }
    bool get_IdleEnabled() { return idleEnabled; }
    float get_Size() { return size; }
    float get_GrowProgress() { return growProgress; }
    float get_RewardChance() { return rewardChance; }
    float get_TotalWeight() { return totalWeight; }
    std::int32_t get_RemainingItems() { return remainingItems; }
    std::int32_t get_ButtonCount() { return buttonCount; }
    FeedingItemButton* GetButton(std::int32_t index) { return index >= 0 && index < buttonCount ? (*buttons)[index] : nullptr; }
    std::int32_t get_LastReward() { return lastReward; }
    CreatureAnimator* get_Character() { return character; }
    FeedingMouth* get_Mouth() { return mouth; }
    ZizavEngine::GameObject* get_HeldItem() { return heldItem; }
    std::int32_t get_CurrentSoundKind() { return currentSoundKind; }
    DO2RUR_END

private:
    ZizavEngine::Vector3 PointerWorld();
    ZizavEngine::Vector3 HudScaled(ZizavEngine::Vector3 position);
    static void OnCharacterState(System::Object* target, const CreatureStateEvent& event);
};
}
