#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The full-screen opening of reward boxes: each box's rewards are rolled from the contents
// table and granted to the progress at once, before any animation, then laid out on the stage,
// whose box is tapped open. Boxes asked for while one is showing wait in a queue; the screen
// closes when the last one is continued.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class RewardBoxScreen;
class RewardItemView;
struct KeyPressedEvent;

// Sent after each opening.
struct RewardBoxOpenedEvent
{
    std::int32_t boxType;
    std::int32_t get_BoxType() const { return boxType; }
};

using RewardClosedHandler = void (*)(System::Object* target);

// One box waiting to be opened (plain data, kept outside the collector's heap).
struct RewardBoxOpenRequest
{
    std::int32_t boxType = -1;
    std::string secondArgument;
    std::string sourceObject;
    std::int32_t sourceKind = 0;
    bool opened = false;
    std::int32_t experiencePoints = 0;
    // Put on the stage once: a box that placed nothing is not shown again in a loop (it stays
    // unopened in the saved count).
    bool shown = false;

    // Opened for good: one unopened box of its type less in the saved count, never below 0.
    void MarkOpened();
};

// The stage the box opens on: the box is tapped once per tap step, then the opening plays at
// the index of the last placed reward, and when it has run the screen is told.
class RewardBoxStage : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxStage, CachedBehaviour)
public:
    // The frame of a placed reward by frame index, and the slot anchors found by name.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, framePrefabs)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, tapAnimations)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, openingAnimations)
    DO2RUR_FIELD(Public, System::String*, introAnimation)
    DO2RUR_FIELD(Public, System::String*, idleAnimation)
    // How long the opening runs, in unscaled seconds.
    DO2RUR_FIELD(Public, float, openingSeconds)
    DO2RUR_FIELD(Public, std::int32_t, slotCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, slotAnchors)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, placedFrames)
    DO2RUR_FIELD(Private, std::int32_t, placedFrameCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, placedValues)
    DO2RUR_FIELD(Private, std::int32_t, placedValueCount)
    DO2RUR_FIELD(Private, System::String*, currentAnimation)
    DO2RUR_FIELD(Private, bool, ready)
    DO2RUR_FIELD(Private, bool, introPending)
    DO2RUR_FIELD(Private, bool, opening)
    DO2RUR_FIELD(Private, float, openingLeft)
    DO2RUR_FIELD(Private, std::int32_t, tapCount)
    DO2RUR_FIELD(Private, std::int32_t, placedIndex)
    DO2RUR_FIELD(Private, std::int32_t, boxType)
    DO2RUR_FIELD(Private, std::int32_t, experiencePoints)
    DO2RUR_FIELD(Private, RewardBoxScreen*, finishedTarget)
    // The views of the registered rewards, and those waiting for the reveal.
    DO2RUR_FIELD(Private, plat::do2rur::Array<RewardItemView*>*, views)
    DO2RUR_FIELD(Private, std::int32_t, viewCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<RewardItemView*>*, revealViews)
    DO2RUR_FIELD(Private, std::int32_t, revealViewCount)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)
    void Update();
    DO2RUR_METHOD(Update)

    std::int32_t get_ExperiencePoints() { return experiencePoints; }
    void set_ExperiencePoints(std::int32_t value) { experiencePoints = value; }
    void ClearReady() { ready = false; }
    bool get_Ready() { return ready; }
    std::int32_t get_TapCount() { return tapCount; }
    std::int32_t get_PlacedIndex() { return placedIndex; }
    std::int32_t get_BoxType() { return boxType; }
    System::String* get_CurrentAnimation() { return currentAnimation; }
    void set_FinishedTarget(RewardBoxScreen* screen) { finishedTarget = screen; }
    void Setup(std::int32_t type);
    void PlayIntro();
    void OnIntroComplete();
    void OnTap(bool ignored);
    void OnOpeningEnd();
    // The frame placed in the slot, or null for a bad slot, icon or frame index.
    ZizavEngine::GameObject* PlaceReward(std::int32_t slot, ZizavEngine::GameObject* iconPrefab, const std::string& text, std::int32_t frameIndex, std::int32_t value, bool registerView);
    void PlaceHiddenReward(std::int32_t slot, ZizavEngine::GameObject* iconPrefab, const std::string& text);
    ZizavEngine::Transform* GetSlotAnchor(std::int32_t slot);
    std::int32_t get_PlacedFrameCount() { return placedFrameCount; }
    ZizavEngine::GameObject* GetPlacedFrame(std::int32_t index) { return index >= 0 && index < placedFrameCount ? (*placedFrames)[index] : nullptr; }
    // Shows what the hidden rewards of the converted duplicates were.
    void RevealConversions();
    void AddRevealView(RewardItemView* view);
    void RemoveRevealView(RewardItemView* view);
    std::int32_t get_RevealViewCount() { return revealViewCount; }
    std::int32_t get_ViewCount() { return viewCount; }
    RewardItemView* GetView(std::int32_t index) { return index >= 0 && index < viewCount ? (*views)[index] : nullptr; }
    static void PlayConversionSound() { ++s_ConversionSounds; }
    static std::int32_t get_ConversionSounds() { return s_ConversionSounds; }
    DO2RUR_END

private:
    void InvokeReveal();
    plat::do2rur::Iterator ConversionRevealRoutine();
    void ShowSlotChildren(std::int32_t slot);
    static inline std::int32_t s_ConversionSounds = 0;
};

class RewardBoxScreen : public CachedBehaviour
{
    DO2RUR_CLASS(RewardBoxScreen, CachedBehaviour)
public:
    COBBLE_EVENT_FIELD(Private, ObjectEvent<>, closed)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, stagePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, firstHint)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, secondHint)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, powerUpIcons)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, currencyAIcons)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, collectibleIcons)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, currencyBIcons)
    // The icons of parts by category 1 to 3.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, partIcons)
    DO2RUR_FIELD(Public, System::String*, closingAnimation)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, stageInstance)
    DO2RUR_FIELD(Private, bool, canContinue)
    DO2RUR_FIELD(Private, bool, levelPaused)
    // The frames left of the stage's intro and of the hints' show.
    DO2RUR_FIELD(Private, std::int32_t, introStep)
    DO2RUR_FIELD(Private, std::int32_t, hintStep)
    DO2RUR_FIELD(Private, System::String*, queuedAnimation)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)

    static RewardBoxScreen* get_Instance();
    static bool get_IsShowing() { return s_Showing; }
    void add_Closed(System::Object* target, RewardClosedHandler handler);
    void remove_Closed(System::Object* target, RewardClosedHandler handler);
    std::int32_t get_ClosedHandlerCount() { return closed.get_Count(); }

    void Open(std::int32_t boxType, const std::string& secondArgument, std::int32_t count, const std::string& sourceObject, std::int32_t sourceKind, bool fromQueue, std::int32_t experiencePoints);
    void PauseLevel();
    void Continue();
    void OnInputCode(std::int32_t code);
    void OnStageFinished();

    RewardBoxStage* get_Stage();
    bool get_CanContinue() { return canContinue; }
    std::int32_t get_QueueCount() { return static_cast<std::int32_t>(s_Queue.size()); }
    System::String* get_QueuedAnimation() { return queuedAnimation; }
    // What the last opening granted, for the reports and the tests.
    static std::int32_t get_LastCurrencyA() { return s_LastCurrencyA; }
    static std::int32_t get_LastDuplicates() { return s_LastDuplicates; }
    static std::int32_t get_LastRewardCount() { return s_LastRewardCount; }
    static void LogResourceEvent(const std::string& name, const std::string& source, std::int32_t amount);
    DO2RUR_END

private:
    static void OnKeyThunk(System::Object* target, const KeyPressedEvent& event);
    static void FlyGemsThunk(System::Object* target, RewardItemView* view);
    static void FlyCoinsThunk(System::Object* target, RewardItemView* view);
    void RaiseClosed();
    void GrantAndPlace(RewardBoxOpenRequest* request, std::int32_t boxType);
    // One opening's stage, drawn parts and running totals.
    struct Grant;
    void GrantPart(Grant& grant, std::int32_t category);
    void GrantPowerUp(Grant& grant, std::int32_t kind);
    void GrantCollectible(Grant& grant, std::int32_t quantity, bool special);
    void GrantCurrencyA(Grant& grant, std::int32_t amount);
    void GrantCurrencyB(Grant& grant, std::int32_t amount);
    static void RecordOpening(RewardBoxOpenRequest* request, std::int32_t boxType, const Grant& grant);

    static inline RewardBoxScreen* s_Instance = nullptr;
    static inline bool s_Showing = false;
    // One screen shows at a time; its queue is plain data.
    static inline std::deque<RewardBoxOpenRequest> s_Queue;
    static inline std::int32_t s_LastCurrencyA = 0;
    static inline std::int32_t s_LastDuplicates = 0;
    static inline std::int32_t s_LastRewardCount = 0;
};
}
