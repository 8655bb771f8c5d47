#include "Scripts/Game/level/GameMode.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/ContraptionFiles.h"
#include "Scripts/Game/common/EventChannel.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ContraptionDataset.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/level/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"

#include <string>

namespace Cobblecart
{
namespace
{
constexpr float kUnloadAfterSeconds = 600.0f;
}

ContraptionController* GameMode::Init(LevelManager* owner)
{
    EventChannel<GameCommandEvent>::AddListener(this, &GameMode::OnCommandEvent);
    levelManager = owner;
    // The level builds its machine at the start marker (the contraption origin) itself.
    if (levelManager != nullptr)
        contraption = levelManager->get_Contraption();
    return contraption;
}

void GameMode::Shutdown()
{
    EventChannel<GameCommandEvent>::RemoveListener(this, &GameMode::OnCommandEvent);
}

void GameMode::AccumulateTime()
{
    unloadTimer += ZizavEngine::Time::get_deltaTime();
}

void GameMode::OnCommandEvent(System::Object* target, const GameCommandEvent& event)
{
    auto* mode = static_cast<GameMode*>(target);
    // A mode whose level is gone hears nothing more.
    if (mode != nullptr && IsAlive(mode->levelManager))
        mode->OnGameCommand(event.command);
}

void GameMode::OnGameCommand(std::int32_t command)
{
    ++commandCount;
    if (HandleModeCommand(command) || levelManager == nullptr)
        return;
    LevelManager* level = levelManager;
    const std::int32_t s = level->get_GameState();
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // The commands from the pause menus and the build screen's pause are reported.
    const bool paused = s == kStatePausedWhileRunning || s == kStatePausedWhileBuilding;
    const char* report = nullptr;
    if (command == kCommandBuild && paused)
        report = s == kStatePausedWhileRunning ? Manifest::Analytics::kBuildFromRunPauseEvent : Manifest::Analytics::kBuildFromBuildPauseEvent;
    else if (command == kCommandBack && paused)
        report = Manifest::Analytics::kQuitFromPauseEvent;
    else if (command == kCommandPause && s == kStateBuilding)
        report = Manifest::Analytics::kPauseWhileBuildingEvent;
    else if (command == kCommandResume && paused)
        report = Manifest::Analytics::kResumeFromPauseEvent;
    if (report != nullptr && flow != nullptr)
        level->ReportEvent(System::String::New(report), flow->GetCurrentLevelName());
    switch (command)
    {
    case kCommandBuild:
        if (unloadTimer > kUnloadAfterSeconds)
        {
            unloadTimer = 0.0f;
            ZizavEngine::Resources::UnloadUnusedAssets();
        }
        level->SetGameState(kStateBuilding);
        break;
    case kCommandPlay: level->SetGameState(s == kStateBuilding ? kStateRunning : kStateResumeRunning); break;
    case kCommandBack:
        level->SetGameState(kStateNone);
        if (flow != nullptr)
        {
            System::String* back = flow->get_ReturnSceneName();
            if (back != nullptr && back->ToUtf8().size() > 0)
                flow->ShowScreen3(back);
            else
                flow->ShowScreen2();
        }
        break;
    case kCommandNextLevel:
        level->SetGameState(kStateNone);
        if (flow != nullptr)
            flow->AdvanceToNextLevel();
        break;
    case kCommandOverview: level->SetGameState(s == kStateRunning ? kStateOverviewWhileRunning : kStateOverviewWhileBuilding); break;
    case kCommandPause: level->SetGameState(s == kStateRunning ? kStatePausedWhileRunning : kStatePausedWhileBuilding); break;
    case kCommandRestart:
        level->SetGameState(kStateNone);
        if (flow != nullptr)
            flow->ReloadLevel();
        break;
    case kCommandLeaveOverview: level->SetGameState(s == kStateOverviewWhileRunning ? kStateResumeRunning : kStateBuilding); break;
    case kCommandResume: level->SetGameState(s == kStatePausedWhileRunning ? kStateResumeRunning : kStateBuilding); break;
    case kCommandShowObjective:
        level->set_ReturnState(s);
        level->SetGameState(kStateObjectiveView);
        break;
    case kCommandCloseObjective: level->SetGameState(level->get_GoalReachedFlag() ? kStateGoalReached : level->get_ReturnState()); break;
    default: break;
    }
}

void GameMode::OnGoalReached()
{
    if (levelManager == nullptr)
        return;
    // The finish sequence requests the goal state itself once the run time is kept.
    levelManager->set_GoalRunTime(levelManager->get_RunTime());
    levelManager->set_GoalReachedFlag(true);
    levelManager->ReportRunTime();
}

void GameMode::OnRunFailed()
{
    if (levelManager != nullptr)
        levelManager->SetGameState(kStateBuilding);
}

System::String* GameMode::GetSlotSaveName()
{
    return levelManager != nullptr ? levelManager->GetLevelName() : System::String::New("");
}

System::String* GameMode::GetSlotProgressKey(std::int32_t)
{
    return System::String::New((GetSlotSaveName()->ToUtf8() + Manifest::Progress::kLayoutSuffix).c_str());
}

bool GameMode::HasSlotData(std::int32_t slotIndex)
{
    return GameProgress::GetInt(GetSlotProgressKey(slotIndex)->ToUtf8(), 0) != 0;
}

System::String* GameMode::LoadSlotLayout(System::String* fallback)
{
    ContraptionDataset saved;
    if (ContraptionFiles::LoadDataset(GetSlotSaveName()->ToUtf8(), saved) == ContraptionFiles::LoadResult::kLoaded)
        return System::String::New(saved.ToXml().c_str());
    // A saved machine that cannot be read is refused: the level's own layout stands in.
    ZizavEngine::Debug::LogWarning(System::String::New(Manifest::ContraptionFiles::kRefusedMessage));
    return fallback;
}

void GameMode::BuildFromLayout(const ContraptionDataset& layout)
{
    if (levelManager == nullptr || !IsAlive(contraption))
        return;
    for (const ContraptionDatasetUnit& unit : layout.GetUnits())
    {
        if (levelManager->GetAllowance(unit.partType) <= 0)
            continue;
        BasePart* part = levelManager->SpawnPartObject(unit.partType);
        if (part == nullptr)
            continue;
        part->customPartIndex = unit.customPartIndex;
        part->rotation = unit.rot;
        part->flipped = unit.flipped;
        part->Grid().customPartIndex = unit.customPartIndex;
        part->Grid().rotation = unit.rot;
        part->Grid().flipped = unit.flipped;
        contraption->PlacePart(unit.x, unit.y, part, false);
    }
}

void PlayGameMode::Update()
{
    AccumulateTime();
}

std::int32_t PlayGameMode::ResolveState(std::int32_t current, std::int32_t requested)
{
    LevelManager* level = levelManager;
    switch (requested)
    {
    case kStateBuilding:
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        if (level != nullptr)
            level->ResetLevelObjects();
        return kStateBuilding;
    case kStateIntroTransition:
        if (level != nullptr)
            level->ResetLevelObjects();
        return requested;
    case kStateStoredLayoutAssembly:
    case kStateBlueprintAssembly:
    {
        // The machine of the last run, or the level's own layout, assembles itself on the grid.
        System::String* layout = level != nullptr ? level->defaultLayout : nullptr;
        if (requested == kStateStoredLayoutAssembly)
            layout = HasSlotData(slot) ? LoadSlotLayout(layout) : nullptr;
        return level != nullptr && level->StartLayoutAssembly(layout) ? requested : current;
    }
    case kStatePartDelivery: return level != nullptr && level->get_DeliveryIndex() == -1 ? requested : current;
    case kStateRunning:
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        if (current == kStateBuilding && level != nullptr && IsAlive(contraption))
        {
            level->set_RunTime(0.0f);
            level->set_HasLeftStart(false);
            if (BasePart* core = contraption->FindPartOfType10())
                level->set_StartPosition(core->Position());
            // The built machine itself runs.
            runningMachine = contraption;
            EventChannel<RunStartingEvent>::Send(RunStartingEvent {true});
            if (PartTrayController* screen = level->GetBuildScreen())
                screen->SetTrayActive(false, false);
            contraption->EnterSimulation();
            // The run's machine is kept for the level's slot: a stored layout assembles it again.
            contraption->SaveLayout(GetSlotProgressKey(slot), GetSlotSaveName());
            level->ReportRunStart();
        }
        return kStateRunning;
    case kStateResumeRunning:
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        if (current == kStateBuilding || current == kStatePausedWhileBuilding)
            return kStateBuilding;
        if (current == 20)
            return 20;
        return level != nullptr && level->get_GoalReachedFlag() ? kStateGoalReached : kStateRunning;
    case kStateOverviewWhileRunning:
        GameTime::SetPaused(true);
        return requested;
    case kStatePausedWhileRunning:
    case kStatePausedWhileBuilding:
    case 16: GameTime::SetPaused(true); return requested;
    // The contraption's finish sequence: both of its requests end in the goal state.
    case kStateFinishRequested:
    case kStateFinishShown: return kStateGoalReached;
    default: return requested;
    }
}

bool PlayGameMode::HandleModeCommand(std::int32_t)
{
    // The base's table serves this mode; a machine busy assembling itself sends no play.
    return false;
}

std::int32_t PlayGameMode::GetPartCount(std::int32_t partType)
{
    return levelManager != nullptr ? levelManager->GetAllowance(partType) : 0;
}
}
