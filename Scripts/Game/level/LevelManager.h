#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/level/GameState.h"

namespace plat::do2rur
{
class Iterator;
}

namespace ZizavEngine
{
class Collider;
class ParticleSystem;
class Texture;
}

// The level object: it carries the level's data (its own, or the level flow's current level
// record over it, which its set-up beside it keeps), has the level built from it when it starts
// (ground, goal zone, the scenery of the level-data file, the machine from its stored layout,
// the build screen with its tray), and moves the level through its game states, each request
// resolved by its game mode. Its static rules answer which levels are open, locked and
// completed; the small classes beside it (set-up, finish, objectives, assembly, object reset,
// hidden items, overlay) do the rest of its work.
namespace Cobblecart
{
struct AdStateChangedEvent;
class BasePart;
class Challenge;
class GameStateScreens;
class ContraptionController;
class HiddenItem;
class GameMode;
class PartCounter;
struct ContraptionDatasetUnit;
class ViewModeController;

// Sent from the level's frame when the pointer went down over a GUI element; its one field is
// always 0.
struct GuiPointerDownEvent
{
    std::int32_t value;
};

inline constexpr std::int32_t kCommandBuild = 1;
inline constexpr std::int32_t kCommandPlay = 2;
inline constexpr std::int32_t kCommandBack = 3;
inline constexpr std::int32_t kCommandNextLevel = 4;
inline constexpr std::int32_t kCommandOverview = 6;
inline constexpr std::int32_t kCommandDropParts = 7;
inline constexpr std::int32_t kCommandPause = 8;
inline constexpr std::int32_t kCommandRestart = 10;
// In the run: every detacher of the machine fires; the first launcher fires, or without one the
// part the machine keeps in focus is set off.
inline constexpr std::int32_t kCommandFireDetachers = 11;
inline constexpr std::int32_t kCommandFireLauncher = 12;
inline constexpr std::int32_t kCommandLeaveOverview = 13;
inline constexpr std::int32_t kCommandResume = 14;
inline constexpr std::int32_t kCommandClearContraption = 15;
// Reports the run so far with the analytics reporter's kept source and offer.
inline constexpr std::int32_t kCommandReportStored = 21;
inline constexpr std::int32_t kCommandShowObjective = 26;
inline constexpr std::int32_t kCommandCloseObjective = 27;
inline constexpr std::int32_t kCommandSideView = 28;
inline constexpr std::int32_t kCommandUnlockPanel = 31;
// The power-up switches A, B, C and D.
inline constexpr std::int32_t kCommandPowerUpA = 34;
inline constexpr std::int32_t kCommandPowerUpB = 35;
inline constexpr std::int32_t kCommandPowerUpC = 36;
inline constexpr std::int32_t kCommandPowerUpD = 44;
// The save slots 0 to 2 of a custom level.
inline constexpr std::int32_t kCommandSlot0 = 40;
inline constexpr std::int32_t kCommandSlot2 = 42;
// A power-up's stock changed: one record type per power-up, 0 to 3 for A to D.
template<std::int32_t PowerUp>
struct PowerUpCounterChangedEvent
{
    std::int32_t count;
    bool isOn;
};

// Sent last when a level has started.
struct LevelStartedEvent
{
    std::int32_t levelIndex;
    std::int32_t episodeIndex;
};

// Every state the level entered, and the requests that led there, for the game's observers.
struct LevelJournal
{
    std::int32_t requests[32];
    std::int32_t requestCount;
    std::int32_t states[32];
    std::int32_t stateCount;
    std::int32_t layoutUnits; // units read from the stored layout
    bool layoutRefused;
};
LevelJournal& GetLevelJournal();

// A part the level gives on its first completion, and how many.
class PartReward : public System::Object
{
    DO2RUR_CLASS(PartReward, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// A part type the level offers, and how many of it.
class PartAllowance : public System::Object
{
    DO2RUR_CLASS(PartAllowance, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, partType)
    DO2RUR_FIELD(Public, std::int32_t, count)
    // The count of the list's first entry of the part type; 0 when none has it.
    static std::int32_t CountOf(plat::do2rur::Array<PartAllowance*>* list, std::int32_t partType);
    // One entry per pair of the two lists, in their order.
    static plat::do2rur::Array<PartAllowance*>* MakeList(const std::int32_t* types, const std::int32_t* counts, std::int32_t n);
    DO2RUR_END
};

class LevelManager : public CachedBehaviour
{
    DO2RUR_CLASS(LevelManager, CachedBehaviour)
public:
    // The building grid's row masks, top row first: bit n of a row marks its n-th column
    // buildable. The game mode takes them and sets the grid up from them.
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, listA)
    // The part types the level offers in its tray, in tray order, each with its count.
    DO2RUR_FIELD(Public, plat::do2rur::Array<PartAllowance*>*, partAllowances)
    DO2RUR_FIELD(Public, plat::do2rur::Array<PartReward*>*, partRewards)
    DO2RUR_FIELD(Public, System::String*, defaultLayout)
    // The level's stored layouts, its own layout first; the stored assembly builds the one at
    // the index.
    DO2RUR_FIELD(Public, System::Collections::Generic::List<System::String*>*, storedLayouts)
    DO2RUR_FIELD(Public, std::int32_t, storedLayoutIndex)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, gridOrigin)
    // Where a level scene opened by itself comes from: the sequence, the custom levels, or else
    // the episode.
    DO2RUR_FIELD(Public, bool, isSequenceLevel)
    DO2RUR_FIELD(Public, bool, isCustomLevel)
    DO2RUR_FIELD(Private, std::int32_t, gridRows)
    DO2RUR_FIELD(Private, std::int32_t, gridParameter)
    DO2RUR_FIELD(Private, std::int32_t, gridMinColumn)
    DO2RUR_FIELD(Private, std::int32_t, gridMaxColumn)
    // Extra parts granted on top of the allowances, from the saved bonus counters.
    DO2RUR_FIELD(Public, bool, bonusFlag)
    // Breakable props keep proxy colliders on the proxy layer while this is on.
    DO2RUR_FIELD(Public, bool, colliderProxiesEnabled)
    DO2RUR_FIELD(Private, std::int32_t, gameState)
    DO2RUR_FIELD(Private, ContraptionController*, contraption)
    DO2RUR_FIELD(Private, GameMode*, gameMode)
    // The intro: how long it lasts by itself, the speed of its clock, and the clock.
    DO2RUR_FIELD(Public, float, introDuration)
    DO2RUR_FIELD(Public, float, introSpeed)
    DO2RUR_FIELD(Private, float, introTime)
    // The run clock, started once the core part left its start.
    DO2RUR_FIELD(Private, bool, hasLeftStart)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, startPosition)
    // Where the machine stood as the view went over to the overview; the game modes keep it.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, overviewPosition)
    DO2RUR_FIELD(Private, float, runTime)
    DO2RUR_FIELD(Private, bool, goalReachedFlag)
    DO2RUR_FIELD(Private, float, goalRunTime)
    // The state kept while the objective view is open.
    DO2RUR_FIELD(Private, std::int32_t, returnState)
    // The part types that reached the level's goal during a run, each once.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, collectedPartTypes)
    // The animated assembly of a layout on the grid (a rig slides in, the parts fly from their
    // tray slots to their cells one by one, the rig slides out) and the delivery of new parts
    // from a box into the tray; their timings, and the effects and box they show.
    DO2RUR_FIELD(Public, bool, useCustomTimings)
    DO2RUR_FIELD(Public, float, customFlightTime)
    DO2RUR_FIELD(Public, float, customRigTime)
    DO2RUR_FIELD(Public, std::int32_t, gridWidth)
    DO2RUR_FIELD(Private, float, assemblyTime)
    DO2RUR_FIELD(Private, float, effectTime)
    DO2RUR_FIELD(Private, std::int32_t, assemblyIndex)
    DO2RUR_FIELD(Private, std::int32_t, assemblyPhase)
    // The layout being assembled: x, y, part type, custom part index, rotation, flipped per unit.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, assemblyLayout)
    DO2RUR_FIELD(Private, std::int32_t, assemblyUnitCount)
    DO2RUR_FIELD(Private, PartCounter*, currentPartCounter)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, flyingObject)
    DO2RUR_FIELD(Private, float, deliveryTime)
    DO2RUR_FIELD(Private, std::int32_t, deliveryIndex)
    // The delivery entries: part type and count per entry.
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, deliveries)
    DO2RUR_FIELD(Private, std::int32_t, deliveryCount)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, deliveryBox)
    // The level's resettable objects: the templates hidden at start, the objects registered
    // while playing, and the copies of the templates made at the last reset.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, hiddenAtStart)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, runtimeObjects)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::GameObject*>*, liveCopies)
    // The level's optional objectives (its challenges), made as the level starts, the timers a
    // time bonus shifts with the timed ones, and the last bonus given.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<Challenge*>*, objectives)
    DO2RUR_FIELD(Public, std::int32_t, valueA)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<float>*, timers)
    DO2RUR_FIELD(Private, float, timeBonus)
    DO2RUR_FIELD(Private, std::int32_t, pickupCount)
    // The objective the results screen picked before it opens the objective view.
    DO2RUR_FIELD(Public, std::int32_t, selectedObjectiveValue)
    // Hidden items: how many the level places (negative: the catalogue's number), how many were
    // found here, and where those still hidden lie (slot name to item key).
    DO2RUR_FIELD(Public, std::int32_t, hiddenItemCount)
    DO2RUR_FIELD(Private, std::int32_t, foundItemsCount)
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, hiddenItemLayout)
    // The level's switches of its extras, each on unless the level turns it off.
    DO2RUR_FIELD(Public, bool, allowFeature1)
    DO2RUR_FIELD(Public, bool, allowFeature2)
    DO2RUR_FIELD(Public, bool, allowFeature3)
    DO2RUR_FIELD(Private, bool, adPausePending)
    // The level loads the alternative-view extension as it starts, and the controller it holds.
    DO2RUR_FIELD(Public, bool, hasLevelExtension)
    DO2RUR_FIELD(Private, ViewModeController*, levelExtension)
    // The level's screens over its camera, found on first use (they may be hidden then).
    DO2RUR_FIELD(Private, GameStateScreens*, levelUi)
    // Where the level's overlay stands, and the texture it shows (none keeps the prefab's).
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, overlayPosition)
    // Whether the level UI's reward panel was up when a reward panel closed, and the level's
    // looping music, started as the level starts.
    DO2RUR_FIELD(Private, bool, rewardPanelFlag)
    // What the level answers for the game mode's objects the mode leaves empty.
    DO2RUR_FIELD(Public, ZizavEngine::Object*, fallbackObjectA)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, fallbackObjectB)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, fallbackObjectC)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, musicSource)
    DO2RUR_FIELD(Public, ZizavEngine::Texture*, overlayTexture)
    // The level's own settings, kept as the level data gives them: the variant the level is
    // played in, the building view's camera offset and the camera's five settings, the editor's
    // view boxes round the start and the goal (offset and camera distance each), the parts a
    // level with its bonus switch on adds outside play, its three flags and its extra value.
    DO2RUR_FIELD(Public, std::int32_t, levelVariant)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, buildCameraOffset)
    DO2RUR_FIELD(Public, float, gizmoStartOffsetX)
    DO2RUR_FIELD(Public, float, gizmoStartOffsetY)
    DO2RUR_FIELD(Public, float, gizmoStartDistance)
    DO2RUR_FIELD(Public, float, gizmoGoalOffsetX)
    DO2RUR_FIELD(Public, float, gizmoGoalOffsetY)
    DO2RUR_FIELD(Public, float, gizmoGoalDistance)
    DO2RUR_FIELD(Public, float, settingA)
    DO2RUR_FIELD(Public, float, settingB)
    DO2RUR_FIELD(Public, float, settingC)
    DO2RUR_FIELD(Public, float, settingD)
    DO2RUR_FIELD(Public, float, settingE)
    DO2RUR_FIELD(Public, plat::do2rur::Array<PartAllowance*>*, extraAllowances)
    DO2RUR_FIELD(Public, bool, levelFlag1)
    DO2RUR_FIELD(Public, bool, levelFlag2)
    DO2RUR_FIELD(Public, bool, levelFlag3)
    DO2RUR_FIELD(Public, bool, levelFlag5)
    DO2RUR_FIELD(Public, std::int32_t, extraValue)
    bool get_LevelFlag1() { return levelFlag1; }
    bool get_LevelFlag2() { return levelFlag2; }
    void set_LevelFlag2(bool value) { levelFlag2 = value; }
    bool get_LevelFlag3() { return levelFlag3; }
    void set_LevelFlag3(bool value) { levelFlag3 = value; }
    bool get_LevelFlag5() { return levelFlag5; }
    void set_LevelFlag5(bool value) { levelFlag5 = value; }
    std::int32_t get_ExtraValue() { return extraValue; }
    void set_ExtraValue(std::int32_t value) { extraValue = value; }
    // The editor's view boxes round the start marker and the goal, and the line between them.
    void OnDrawGizmos();
    DO2RUR_METHOD(OnDrawGizmos)
    ZizavEngine::Vector3 get_OverlayPosition() const { return overlayPosition; }
    static constexpr float kDefaultIntroDuration = 2.0f;
    static constexpr float kFlightTime = 0.2f;
    static constexpr float kRigTime = 0.7f;
    static constexpr float kRigInEnd = 1.0f;
    static constexpr float kDeliveryWait = 0.6f;
    static constexpr float kDeliveryEntryTime = 1.25f;
    static constexpr float kDeliveryLeave = 0.75f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    // The level start proper, once per level scene: the game mode, the level's build, its
    // screens and objects, the intro, the interstitial, the music and the started event.
    void InitializeLevel();
    void Update();
    DO2RUR_METHOD(Update)
    // A disabled level hears no more keys; the level start subscribed them.
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // A player coming back to a level in building or running finds it paused.
    void OnApplicationPause(bool paused) { OnAppPause(paused); }
    DO2RUR_METHOD(OnApplicationPause)
    void OnAppPause(bool paused);
    // The level's game mode, chosen once when the level starts: the race mode where the selector
    // asks for it (the race lobby sets it) and the catalogue's race table lists the level.
    GameMode* CreateGameMode();
    static std::int32_t get_GameModeSelector() { return gameModeSelector; }
    static void set_GameModeSelector(std::int32_t selector) { gameModeSelector = selector; }

    // An interstitial between two levels (LevelInterstitial), shown as a level starts: the level
    // waits paused until it closes.
    ViewModeController* get_LevelExtension() { return levelExtension; }
    static void ScheduleNextInterstitial();

    // The level object of the loaded level, or null.
    static LevelManager* Current();

    GameState get_GameState() { return static_cast<GameState>(gameState); }
    // Asks the game mode which state follows the requested one, then enters it.
    void SetGameState(std::int32_t requested);
    // The level's game mode: the play mode unless the level is given another.
    GameMode* get_GameMode() { return gameMode; }
    void ResetGameState();
    // The camera's move from the intro ended.
    void FinishIntro();
    // A finished run goes on: the run is resumed and its achievement reported.
    void ContinueRun();
    // One frame later, the command that assembles the level's own layout.
    static plat::do2rur::Iterator SendCommand9Delayed();
    // Escape in every build; Return (build or play) and D (the level objects gone) only in a
    // debug build.
    void OnKeyPressed(std::int32_t keyCode);
    float get_RunTime() { return runTime; }
    void set_RunTime(float value) { runTime = value; }
    bool get_HasLeftStart() { return hasLeftStart; }
    void set_HasLeftStart(bool value) { hasLeftStart = value; }
    ZizavEngine::Vector3 get_StartPosition() { return startPosition; }
    void set_StartPosition(ZizavEngine::Vector3 value) { startPosition = value; }
    ZizavEngine::Vector3 get_OverviewPosition() { return overviewPosition; }
    void set_OverviewPosition(ZizavEngine::Vector3 value) { overviewPosition = value; }
    bool get_GoalReachedFlag() { return goalReachedFlag; }
    void set_GoalReachedFlag(bool value) { goalReachedFlag = value; }
    float get_GoalRunTime() { return goalRunTime; }
    void set_GoalRunTime(float value) { goalRunTime = value; }
    System::Collections::Generic::List<std::int32_t>* get_CollectedPartTypes();
    std::int32_t get_ReturnState() { return returnState; }
    void set_ReturnState(std::int32_t value) { returnState = value; }

    // The progress rules: levels come in groups of five, the fifth a bonus level opened by the
    // stars of the four before it.
    static bool IsBonusLevel(std::int32_t i) { return (i + 1) % 5 == 0; }
    static bool IsValidEpisode(std::int32_t e);
    static bool IsValidLevel(std::int32_t e, std::int32_t i);
    static std::int32_t GetPreviousLevelIndex(std::int32_t i) { return i % 5 == 0 ? i - 2 : i - 1; }
    // The names of the episode's levels in order; none for an episode the catalogue lacks.
    static std::vector<std::string> GetLevelNames(std::int32_t e);
    static std::int32_t GetLevelStars(std::int32_t e, std::int32_t i);
    static bool IsLevelCompleted(std::int32_t e, std::int32_t i);
    static std::int32_t GetStarRequirement(std::int32_t e, std::int32_t i);
    static bool GetBonusStars(std::int32_t e, std::int32_t i, std::int32_t& sum, std::int32_t& required);
    static bool IsLevelLocked(std::int32_t e, std::int32_t i);
    static bool IsLevelOpen(std::int32_t e, std::int32_t i);
    static bool AreRegularLevelsCompleted();
    static bool AreAllLevelsCompleted();
    // Asks for the unlock panel (command 31); with the eighth configuration switch on (the
    // counted lock rule) shows the unlock hint instead, which tells how far the levels are open.
    static void OpenPanel();
    // Every regular level of the flow's current episode is completed.
    static bool IsGroupFinished();
    static bool CheckLevelUnlock(std::int32_t e, std::int32_t i);
    // CheckLevelUnlock of the level that follows the given one in the flow.
    static bool CheckNextLevelUnlock(LevelManager* level);
    static inline std::int32_t gameModeSelector = 0;
    static bool AreAvailableLevelsCompleted();
    ContraptionController* get_Contraption() { return contraption; }
    GameStateScreens* get_LevelUi();
    // The game mode's contraption being built, and its running machine.
    ContraptionController* GetGameModeValueA();
    ContraptionController* GetGameModeValueB();
    // Whether the running machine's first part of the type is a gearbox, or lies within 2.5
    // units of a part of the core's own connected piece.
    bool IsPartNearPilotGroup(std::int32_t partType);
    // The game mode's kept positions, its row masks, its first number (0 without a mode) and its
    // objects, each of the last three the level's fallback where the mode has none.
    ZizavEngine::Vector3 GetGameModeVectorA();
    ZizavEngine::Vector3 GetGameModeVectorB();
    ZizavEngine::Vector3 GetGameModeVectorC();
    plat::do2rur::Array<std::int32_t>* GetGameModeReferenceA();
    std::int32_t GetGameModeFlag();
    ZizavEngine::Object* GetGameModeObjectA();
    ZizavEngine::Object* GetGameModeObjectB();
    ZizavEngine::Object* GetGameModeObjectC();

    // The level's analytics reports: each gathers a few values of the level and its machine into
    // a parameter map for the analytics reporter, only while analytics is on. The objectives are
    // the level's two challenges (the pickup and the goal in time), identifiers 1 and 2.
    System::String* GetObjectiveStatus();
    void ReportLevelStart();
    void ReportRunStart();
    void ReportEvent(System::String* eventName, System::String* value);
    void ReportEventWithTime(System::String* eventName, System::String* value);
    static void ReportEventWithParameter(System::String* eventName, System::String* value, System::String* key, System::String* value2);
    void ReportPartCount();
    void ReportRunTime();
    void ReportWithStoredParameters1();
    void ReportWithStoredParameters2();
    void ReportWithStoredParameters3();
    void ReportCounterE(bool allDone);
    void ReportCounterA();
    void ReportCounterB();
    void ReportCounterC();
    void ReportCounterD();
    void ReportMilestoneFixed();
    void ReportPanelChoice(std::int32_t choice);
    void ReportCompletionMilestones();
    void ReportContraptionAchievements();

    // Layout assembly: false for a layout that does not read (nothing starts then).
    bool StartLayoutAssembly(System::String* layout);
    void UpdateLayoutAssembly();
    // The part of the unit on its cell of the level's machine; null without a level or unit.
    static BasePart* PlaceDatasetPart(const ContraptionDatasetUnit* unit, BasePart* record);
    // The first unit of part type 10 swaps places with the last one.
    static void MovePilotPartLast(std::vector<ContraptionDatasetUnit>& units);
    void UpdatePartDelivery();
    std::int32_t get_DeliveryIndex() { return deliveryIndex; }
    void set_DeliveryIndex(std::int32_t value) { deliveryIndex = value; }
    plat::do2rur::Array<std::int32_t>* get_Deliveries() { return deliveries; }
    void set_Deliveries(plat::do2rur::Array<std::int32_t>* value) { deliveries = value; }
    float get_DeliveryTime() { return deliveryTime; }
    void set_DeliveryTime(float value) { deliveryTime = value; }
    bool get_UseCustomTimings() { return useCustomTimings; }
    void set_UseCustomTimings(bool value) { useCustomTimings = value; }
    std::int32_t get_StoredLayoutIndex() { return storedLayoutIndex; }
    void set_StoredLayoutIndex(std::int32_t value) { storedLayoutIndex = value; }
    bool get_ColliderProxiesEnabled() { return colliderProxiesEnabled; }
    // The level objects: makes the resettable ones anew from their templates, and takes objects
    // to destroy at every reset.
    void ResetLevelObjects();
    void RegisterRuntimeObject(ZizavEngine::GameObject* object);
    void PlayGoalSounds();

    // Objectives and timers.
    System::Collections::Generic::List<Challenge*>* get_Objectives();
    void set_Objectives(System::Collections::Generic::List<Challenge*>* value) { objectives = value; }
    System::Collections::Generic::List<float>* get_Timers();
    void set_Timers(System::Collections::Generic::List<float>* value) { timers = value; }
    std::int32_t get_ValueA() { return valueA; }
    void set_ValueA(std::int32_t value) { valueA = value; }
    // A time bonus: every timer and every timed objective's limit move by the seconds.
    void AddTime(float seconds);
    // A timed objective recorded as achieved for this scene that holds in this run too.
    bool HasAchievedTimedObjective();
    void AddPickup() { ++pickupCount; }
    // The level's switches; a cake race has every one on.
    bool IsFeature1Allowed();
    bool IsFeature2Allowed();
    bool IsFeature3Allowed();
    // Whether the level UI and the modes offer their extras: not on the episode's first level,
    // outside an episode, on a custom level, nor in a cake race.
    bool ShowsExtras();
    // An episode level that allows parts of the type.
    bool RequiresPartType36();
    bool RequiresPartType42();
    // Hidden items (LevelHiddenItems).
    std::int32_t GetHiddenItemCount();
    System::Collections::Hashtable* get_HiddenItemLayout();
    // Puts back the items still hidden from the stored layout of the scene, under the root's
    // slots; false (and nothing placed) when none is stored or any entry does not resolve.
    bool RestoreHiddenItems(ZizavEngine::GameObject* root);
    void RecordFoundItem(HiddenItem* item);

    // How many parts of the type the level allows; 0 for none. While playing the game mode
    // answers; outside play the level's own allowances.
    std::int32_t GetPartAllowance(std::int32_t partType);
    // Opens the shop's offer page of the choice (a power-up without stock) unless the text test
    // holds.
    void OpenPanelForChoice(std::int32_t choice);
    // Hands a closed reward panel's object on to the panel host, the level UI hidden until its
    // panel closes; only while the seventh configuration switch is on.
    void OnRewardPanelClosed(System::Object* value);
    // Calls for the game mode from the game's other callers, passed on unchanged.
    void ForwardToGameMode1(std::int32_t value);
    void ForwardToGameMode2();
    void ForwardToGameMode3();
    // The level music (LevelMusic): the looping sound the level start found for its scene, and
    // its stop.
    void StopMusic();
    // The goal object's transform by its tag; null when the scene has none.
    static ZizavEngine::Transform* FindGoalTransform();
    // Moves the building grid along the terrain to the shift with the most free cells, set down
    // on the ground below the running machine's part of type 10 (LevelBuildGrid).
    void PlaceOnGround();
    // The grid: its width, rows, first and last column, and where its cell (0, 0) lies; makes
    // the machine there.
    void SetUpGrid(std::int32_t width, std::int32_t rows, std::int32_t minColumn, std::int32_t maxColumn, ZizavEngine::Vector3 origin);
    std::int32_t get_GridRows() { return gridRows; }
    std::int32_t get_GridParameter() { return gridParameter; }
    std::int32_t get_GridMinColumn() { return gridMinColumn; }
    std::int32_t get_GridMaxColumn() { return gridMaxColumn; }
    ZizavEngine::Vector3 get_GridOrigin() { return gridOrigin; }
    // Whether the game mode's row mask marks the cell buildable; false outside the grid.
    bool IsCellBuildable(std::int32_t column, std::int32_t row);
    DO2RUR_END

private:
    // The small classes that do the level's parts of work over its fields: the game mode's
    // replacement, the hidden items, the interstitial pause, the music, the panels over the
    // level UI, the objectives, the layout assembly and the level objects' reset.
    friend class GameMode;
    friend class LevelHiddenItems;
    friend class LevelInterstitial;
    friend class LevelMusic;
    friend class LevelOverlay;
    friend class LevelObjectives;
    friend class LevelLayoutAssembly;
    friend class LevelObjectReset;
    // The ad reward screen of the level UI, whose state the reward panel flag keeps.
    static constexpr std::int32_t kRewardPanelScreen = 6;
    // The interstitial of the level start closed: the game clock runs again.
    static void OnAdStateChanged(System::Object* target, const AdStateChangedEvent& event);
    void UpdateIntro();
    void UpdateRunning();
};

// Marks a level object that every return to building makes anew: the level start hides it as a
// template, and each reset replaces the last copy with a fresh one.
class ResettableObject : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ResettableObject, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_END
};
}
