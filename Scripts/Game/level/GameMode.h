#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/MathTypes.h"

// The level's game mode: the level manager asks it which state follows a request, and it
// carries out each transition's actions; it turns the level's commands into state requests and
// scene changes. The play mode runs a level that is built and then run; the challenge mode, a
// kind of it, wants a part of type 48 in the machine, and its build screen leaves the saved
// global part bonus for later.
namespace Cobblecart
{
class ContraptionController;
class ContraptionDataset;
class LevelManager;
struct GameCommandEvent;

class GameMode : public System::Object
{
    DO2RUR_CLASS(GameMode, System::Object)
public:
    DO2RUR_FIELD(Public, LevelManager*, levelManager)
    DO2RUR_FIELD(Public, float, unloadTimer)
    DO2RUR_FIELD(Public, ContraptionController*, contraption)
    DO2RUR_FIELD(Public, ContraptionController*, runningMachine)
    DO2RUR_FIELD(Public, std::int32_t, slot)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, positionA)
    DO2RUR_FIELD(Public, std::int32_t, overrideValue)
    // How many commands it took, for the game's observers.
    DO2RUR_FIELD(Private, std::int32_t, commandCount)

    void Ctor(LevelManager* owner) { levelManager = owner; }
    // The set-up at level start: commands reach the mode from here on.
    ContraptionController* Init(LevelManager* owner);
    void Shutdown();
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
    // The goal: the run time is recorded with the goal flag.
    void OnGoalReached();
    void OnRunFailed();
    // The key the machine's layout is kept under.
    System::String* GetSlotSaveName();
    System::String* GetSlotProgressKey(std::int32_t slotIndex);
    // Whether a machine was saved for the slot.
    bool HasSlotData(std::int32_t slotIndex);
    // The slot's saved machine as its XML text; the fallback when the file cannot be read.
    System::String* LoadSlotLayout(System::String* fallback);
    // Places the units whose part type the level allows, counting them against the tray.
    void BuildFromLayout(const ContraptionDataset& layout);
    DO2RUR_END

private:
    static void OnCommandEvent(System::Object* target, const GameCommandEvent& event);
};

class PlayGameMode : public GameMode
{
    DO2RUR_CLASS(PlayGameMode, GameMode)
public:
    void Update() override;
    std::int32_t ResolveState(std::int32_t current, std::int32_t requested) override;
    bool HandleModeCommand(std::int32_t command) override;
    // The count of the level's allowance of the part type; 0 for none.
    std::int32_t GetPartCount(std::int32_t partType);
    DO2RUR_END
};

class ChallengeGameMode : public PlayGameMode
{
    DO2RUR_CLASS(ChallengeGameMode, PlayGameMode)
public:
    // The part type the machine must hold in this mode.
    static constexpr std::int32_t kDemandedPartType = 48;
    DO2RUR_END
};
}
