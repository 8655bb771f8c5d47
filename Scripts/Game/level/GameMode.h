#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

// The level's game mode: the level manager asks it which state follows a request, and it
// carries out each transition's actions; it turns the level's commands into state requests and
// scene changes. The play mode runs a level that is built and then run; the challenge mode, a
// kind of it, wants a part of type 48 in the machine, and its build screen leaves the saved
// global part bonus for later.
namespace ZizavEngine
{
class AudioSource;
class Object;
}

namespace System::Collections::Generic
{
template<class T>
class List;
}

namespace Cobblecart
{
class ContraptionController;
class ListContainer;
class LevelCatalog;
class LevelFlowManager;
class LevelManager;
class SharedContent;
class StartMarker;
struct GameCommandEvent;

namespace StandardModeHelpers
{
// The name of the level being played: the level manager's, else the level flow's.
std::string CurrentLevelName();
}

class GameMode : public System::Object
{
    DO2RUR_CLASS(GameMode, System::Object)
public:
    DO2RUR_FIELD(Public, LevelManager*, levelManager)
    DO2RUR_FIELD(Public, float, unloadTimer)
    // The level's start marker, where the machine is made; null when the level has none.
    DO2RUR_FIELD(Public, StartMarker*, startMarker)
    DO2RUR_FIELD(Public, ContraptionController*, contraption)
    DO2RUR_FIELD(Public, ContraptionController*, runningMachine)
    DO2RUR_FIELD(Public, std::int32_t, slot)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, positionA)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, positionB)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, positionC)
    DO2RUR_FIELD(Public, std::int32_t, overrideValue)
    // Objects a mode gives the level in place of the level's own (when alive).
    DO2RUR_FIELD(Public, ZizavEngine::Object*, overrideObjectA)
    DO2RUR_FIELD(Public, ZizavEngine::Object*, overrideObjectB)
    // Set, the standard mode schedules no retry hint.
    DO2RUR_FIELD(Public, bool, suppressHints)
    // How many commands it took, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, commandCount)
    // The play modes keep the level's grid row masks here (top row first).
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, referenceA)
    // A value a mode keeps for the level; none in the base.
    DO2RUR_FIELD(Public, ZizavEngine::Object*, referenceB)

    void Ctor(LevelManager* owner) { levelManager = owner; }
    // The set-up at level start: commands reach the mode from here on.
    virtual ContraptionController* Init(LevelManager* owner);
    // The clean-up when the level ends or the mode is replaced.
    virtual void Shutdown();
    // A mode given to a started level takes over the commands from the one before.
    static void InstallOn(LevelManager* level, GameMode* mode);
    void AccumulateTime();
    std::int32_t get_CommandCount() { return commandCount; }

    virtual void Reset() {}
    virtual void Update() {}
    virtual void OnInitialized() {}
    virtual void OnLevelUiReady() {}
    virtual void OnLevelStarted() {}
    // Performs the transition's actions and answers the state to enter.
    virtual std::int32_t ResolveState(std::int32_t, std::int32_t requested) { return requested; }
    // True for a command the mode handled itself.
    virtual bool HandleModeCommand(std::int32_t) { return false; }
    virtual void OnGameCommand(std::int32_t command);
    // What the level manager forwards to its mode for the game's other callers; nothing by
    // default, a mode that takes them overrides them.
    virtual void OnForwardedValue(std::int32_t) {}
    virtual void OnForwardedCallA() {}
    virtual void OnForwardedCallB() {}
    // How many parts of the type the mode allows the level; none in the base.
    virtual std::int32_t GetPartCount(std::int32_t) { return 0; }
    // Switches the power-up (0 to 3 for A to D) on, using one of its stock, or off, giving it
    // back; without stock the level offers more instead.
    void TogglePowerUp(std::int32_t powerUp);
    // The goal: the run time is recorded with the goal flag.
    void OnGoalReached();
    void OnRunFailed();
    // Whether the part types the goal asks for have reached it: the core, and with it the part
    // of type 36 or 42 a level offering one requires.
    bool HasRequiredParts();
    // A part type reached the goal; once the core is there, the camera's focus turns to a
    // required part still on its way.
    void OnPartTypeReached(std::int32_t partType);
    // The key the machine's layout is kept under.
    System::String* GetSlotSaveName();
    System::String* GetSlotProgressKey(std::int32_t slotIndex);
    System::String* GetCurrentSlotSaveName() { return GetSlotSaveName(); }
    System::String* GetCurrentSlotProgressKey() { return GetSlotProgressKey(slot); }
    static LevelFlowManager* GetLevelFlow();
    // The cached scene root: the catalogue holding the commands' sounds.
    static LevelCatalog* GetSceneRoot();
    static void DestroyObject(ZizavEngine::Object* object);
    // Whether a machine was saved for the slot.
    bool HasSlotData(std::int32_t slotIndex);
    // Places the units whose part type the level allows and the tray still holds, each one
    // counted as used by the tray.
    void BuildFromLayout(const ListContainer& layout);
    // Places every unit of the level's own layout as the level's part (locked: not taken from the
    // tray, kept through a drop); returns how many were placed.
    std::int32_t PlaceFixedParts(const ListContainer& layout);
    // Stops the run's machine and forgets it (a copy of the built machine is destroyed, the
    // built one is kept), then destroys what the run left behind under its tag.
    void ClearContraption();
    // Keeps the machine under the current slot (its power-ups given back), clears it and builds
    // the new slot's kept machine, or none; the tray counts what stands.
    void SwitchToSlot(std::int32_t newSlot);
    // Sets off every detacher of the run's machine (its own and its children's).
    void FireDetachers();
    // Sets off the run's machine's first launcher, or, with none, the part it keeps in focus.
    void FireLauncher();
    DO2RUR_END

private:
    static void OnCommandEvent(System::Object* target, const GameCommandEvent& event);
    // The steps of the commands that take more than a state change.
    static void ReportPauseCommand(LevelManager* level, LevelFlowManager* flow, std::int32_t command, std::int32_t state);
    void ReturnToBuilding(LevelManager* level);
    static void LeaveLevel(LevelFlowManager* flow);
    static void ShowObjective(LevelManager* level, LevelFlowManager* flow, std::int32_t state);
    static void CloseObjective(LevelManager* level);
    static void SendPowerUpCounter(std::int32_t powerUp, bool on);
    // The level's tray clears the machine and its counts (the machine alone without a tray).
    void DropParts();
    // Each part collectible still standing in the scene shows its effect.
    static void SpawnRestartEffects();
    // One of the scene root's shared sounds, when the root and the sound are there.
    static void PlayCommandSound(ZizavEngine::AudioSource* SharedContent::*sound);
};

class PlayGameMode : public GameMode
{
    DO2RUR_CLASS(PlayGameMode, GameMode)
public:
    // Where the built machine's object stood when its run began.
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, buildPosition)
    DO2RUR_FIELD(Public, ZizavEngine::Quaternion, buildRotation)
    // The grid from the level's row masks: as wide as the highest buildable column of any row,
    // as high as the last row with a buildable cell, its columns centred on 0; the level makes
    // the machine on it.
    ContraptionController* Init(LevelManager* owner) override;
    // Takes the level's row masks and sets its grid up from them.
    void SetUpGrid();
    // Keeps the row masks and sets the level's grid up from them at the origin.
    void SetUpGrid(plat::do2rur::Array<std::int32_t>* masks, ZizavEngine::Vector3 origin);
    // Announces each tray entry's part type and remaining count; the level's tray is made after
    // the mode's set-up, so it is announced here too.
    void OnLevelUiReady() override;
    // The grid's width and rows for the masks (each at least 1).
    static std::int32_t GridWidthOf(plat::do2rur::Array<std::int32_t>* masks);
    static std::int32_t GridRowsOf(plat::do2rur::Array<std::int32_t>* masks);
    void Update() override;
    std::int32_t ResolveState(std::int32_t current, std::int32_t requested) override;
    bool HandleModeCommand(std::int32_t command) override;
    // The count of the level's allowance of the part type; 0 for none.
    std::int32_t GetPartCount(std::int32_t partType) override;
    // The prompts of a return from a run. The objective hint: at most three times in all, once
    // under the level's key, not in a completed level; the timed offer: below the data table's
    // limit, its start kept from its first time. Each is counted when it is due (true).
    static bool TakeHintPrompt(const std::string& levelName, const std::string& levelKey);
    static bool TakeOfferPrompt();
    // Back from a run the built machine (which ran itself) stands again as the run found it: its
    // object where it stood, every part from the layout the run recorded (the level's own parts
    // still the level's), the tray counting what stands.
    void RestoreBuiltMachine();
    DO2RUR_END
};

// The commands of the level's help: the level's own layout assembles itself, the help is used,
// and two returns to building (the second one to replay the level).
inline constexpr std::int32_t kCommandShowBlueprint = 9;
inline constexpr std::int32_t kCommandReturnToBuilding = 29;
inline constexpr std::int32_t kCommandReplayFromBuilding = 30;
inline constexpr std::int32_t kCommandUseHelp = 37;

// The mode of the ordinary contraption levels: the play mode's transitions, and on top of them
// the count of returns to building with the retry hint and the timed offer it schedules, the
// level's toggle object, the random collectibles it places at the level start, and the commands
// of the level's help.
class StandardGameMode : public PlayGameMode
{
    DO2RUR_CLASS(StandardGameMode, PlayGameMode)
public:
    DO2RUR_FIELD(Public, std::int32_t, attemptCount)
    DO2RUR_FIELD(Public, bool, hintPending)
    DO2RUR_FIELD(Public, bool, offerPending)
    DO2RUR_FIELD(Public, bool, tutorialPendingA)
    DO2RUR_FIELD(Public, bool, tutorialPendingB)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, placementPlaces)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, placementPrefabs)

    // The state the hint and the offer come after, and the one the offer opens.
    static constexpr std::int32_t kHintCommand = 26;
    static constexpr std::int32_t kOfferState = 18;
    static constexpr std::int32_t kHintLimit = 2;
    static constexpr std::int32_t kOfferEvery = 5;
    static constexpr std::int32_t kDefaultOfferLimit = 2;
    static constexpr std::int32_t kDefaultOfferSeconds = 86400;

    void OnInitialized() override;
    void Update() override;
    std::int32_t ResolveState(std::int32_t current, std::int32_t requested) override;
    bool HandleModeCommand(std::int32_t command) override;
    // Places the level's random collectibles: when the saved flag asks for them (or when forced)
    // and the level has its anchor; unless forced, the level may refuse.
    void PlaceCollectibles(bool forced);
    // What the last placing put where: the place's name and the prefab's, in order.
    std::int32_t get_PlacementCount();
    System::String* GetPlacementPlace(std::int32_t index);
    System::String* GetPlacementPrefab(std::int32_t index);
    // Ends a timed offer whose time ran out.
    static void CheckOfferExpiry();
    // The per-level keys of the return count's hint and of the level itself.
    static System::String* GetAttemptKey();
    static System::String* GetLevelKey();
    static System::String* FormatPair(System::String* key, System::String* value);
    DO2RUR_END

private:
    void OnReturnToBuilding();
    void RecordPlacement(System::String* place, System::String* prefab);
};
}
