/*
 * Turns a level's commands and state requests into play: building a machine, running it, and
 * bringing it back for the next try. GameMode listens for command events, offers each to
 * HandleModeCommand, and handles the rest by requesting level states or acting on the machine.
 * PlayGameMode's ResolveState does the work of a requested state and returns the state to enter,
 * and StandardGameMode wraps it with hints, offers, help and collectibles. They share
 * levelManager, contraption (the built machine), runningMachine (set during a run) and slot. Init
 * has to come first, since most methods do nothing without a level.
 */
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelLayoutAssembly.h"

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/ContraptionFiles.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/saves/ContraptionFiles.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/collectibles/CollectiblePlace.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"
#include "Scripts/Game/level/LevelModeSettings.h"
#include "Scripts/Game/collectibles/PartCollectible.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/ui/AnimatedToggle.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/StartMarker.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/flight/DetacherPart.h"
#include "Scripts/Game/flight/LauncherPart.h"

#include <algorithm>
#include <string>

namespace Cobblecart
{
namespace
{
// Compared with unloadTimer in ReturnToBuilding alone, so passing it mid-run has no effect until
// the next build command.
constexpr float kUnloadAfterSeconds = 600.0f;
// The part types a level offering them requires at the goal beside the core.
constexpr std::int32_t kRequiredPartTypeA = 36;
constexpr std::int32_t kRequiredPartTypeB = 42;
// The offer the level opens for a power-up without stock: its item of the shop's list.
constexpr std::int32_t kPowerUpOfferChoices[4] = {44, 45, 46, 47};

// Sends one event per tray entry with its part type and remaining count. PlayGameMode sends the
// set at Init and again in OnLevelUiReady, so a listener added between the two still gets the
// counts. A null level or a missing build screen sends nothing.
void AnnounceEntryCounts(LevelManager* level)
{
    PartTrayController* tray = level != nullptr ? LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    if (!IsAlive(tray))
        return;
    for (std::int32_t i = 0; i < tray->GetEntryCount(); ++i)
        TypedEvent<IntPairEvent>::Send(IntPairEvent(tray->GetEntryType(i), tray->GetRemaining(i)));
}

// A part of the type reached the level's goal in this run.
bool HasCollectedPartType(LevelManager* level, std::int32_t partType)
{
    // The level has to be non-null here; the callers test it before the call.
    System::Collections::Generic::List<std::int32_t>* types = level->get_CollectedPartTypes();
    for (std::int32_t i = 0; i < types->Count(); ++i)
        if ((*types)[i] == partType)
            return true;
    return false;
}
}

// Replaces the level's mode. The new mode is initialised here only when it takes over from a
// different one on a level that already has a machine; in the other cases the pointer is just
// stored and Init is left to someone else.
void GameMode::InstallOn(LevelManager* level, GameMode* mode)
{
    if (level->gameMode != nullptr && level->gameMode != mode && level->contraption != nullptr)
    {
        // The old mode gives up its listener before the new one adds its own, otherwise both would
        // react to the same command.
        level->gameMode->Shutdown();
        if (mode != nullptr)
            mode->Init(level);
    }
    // Assigned last, so while Init runs level->gameMode still names the previous mode.
    level->gameMode = mode;
}

// Settles which machine the mode works on, trying in turn the level's own, a copy of the catalog's
// prefab placed at the start marker, and one already in the scene. Returns null when none is
// found. The listener is added before the early return, so each Init needs one Shutdown.
ContraptionController* GameMode::Init(LevelManager* owner)
{
    TypedEvent<GameCommandEvent>::AddListener(this, &GameMode::OnCommandEvent);
    levelManager = owner;
    startMarker = plat::do2rur::As<StartMarker>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<StartMarker>()));
    // A marker that fails IsAlive is turned into null, so the plain null test for the position
    // below is enough. Without a marker the machine is placed at the origin.
    if (!IsAlive(startMarker))
        startMarker = nullptr;
    // A mode set on a level that already has its machine takes that one: a level has one machine.
    if (levelManager != nullptr && IsAlive(levelManager->get_Contraption()))
        return contraption = levelManager->get_Contraption();
    const ZizavEngine::Vector3 place = startMarker != nullptr ? startMarker->get_transform()->get_position() : ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    contraption = nullptr;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    if (catalog != nullptr && IsAlive(catalog->contraptionPrefab))
        if (auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->contraptionPrefab, place, ZizavEngine::QuaternionMath::get_identity())); IsAlive(made))
        {
            // The copy carries the prefab's name; a prefab waits inactive.
            made->set_name(catalog->contraptionPrefab->get_name());
            made->SetActive(true);
            contraption = GetComponentOf<ContraptionController>(made);
        }
    // This search also covers a copy that was made but has no ContraptionController on it.
    if (!IsAlive(contraption))
        contraption = plat::do2rur::As<ContraptionController>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<ContraptionController>()));
    if (!IsAlive(contraption))
        contraption = nullptr;
    return contraption;
}

// Undoes only the listener of Init; the level and machine pointers keep their values.
void GameMode::Shutdown()
{
    TypedEvent<GameCommandEvent>::RemoveListener(this, &GameMode::OnCommandEvent);
}

// Feeds the timer that ReturnToBuilding reads. It has to run once per frame: a second call in the
// same frame would count that time twice.
void GameMode::AccumulateTime()
{
    unloadTimer += ZizavEngine::Time::get_deltaTime();
}

// The event passes back the object given to AddListener, and the cast is unchecked, so this
// handler may be registered only with a GameMode as its target.
void GameMode::OnCommandEvent(System::Object* target, const GameCommandEvent& event)
{
    auto* mode = static_cast<GameMode*>(target);
    // A mode whose level is gone hears nothing more.
    if (mode != nullptr && IsAlive(mode->levelManager))
        mode->OnGameCommand(event.command);
}

// The commands from the pause menus and the build screen's pause are reported.
void GameMode::ReportPauseCommand(LevelManager* level, LevelFlowManager* flow, std::int32_t command, std::int32_t s)
{
    // The state passed in is the one before the command took effect; afterwards the pause would
    // already be gone and nothing would match.
    const bool paused = s == GameState::PausedWhileRunning || s == GameState::PausedWhileBuilding;
    const char* report = nullptr;
    // A build command sent from a paused run reports the run's event, one from the paused build
    // screen the other, and one sent straight from Running reports nothing.
    if (command == kCommandBuild && paused)
        report = s == GameState::PausedWhileRunning ? Manifest::Analytics::kBuildFromRunPauseEvent : Manifest::Analytics::kBuildFromBuildPauseEvent;
    else if (command == kCommandBack && paused)
        report = Manifest::Analytics::kQuitFromPauseEvent;
    else if (command == kCommandPause && s == GameState::Building)
        report = Manifest::Analytics::kPauseWhileBuildingEvent;
    else if (command == kCommandResume && paused)
        report = Manifest::Analytics::kResumeFromPauseEvent;
    if (report != nullptr)
        level->ReportEvent(System::String::New(report), flow->GetCurrentLevelName());
}

// Requests the building state, and goes on to a part delivery when a custom level's machine has
// parts waiting. It is also the one place where unused assets are unloaded.
void GameMode::ReturnToBuilding(LevelManager* level)
{
    // The timer goes back to zero only when it unloads. After 400 seconds a return leaves it
    // running, so a return 250 seconds later, at 650, unloads.
    if (unloadTimer > kUnloadAfterSeconds)
    {
        unloadTimer = 0.0f;
        ZizavEngine::Resources::UnloadUnusedAssets();
    }
    // A custom level with parts waiting clears the run and delivers them. The run's machine
    // is the level's own, so the way to the delivery passes its return to building.
    if (LevelFlowManager::IsPlayingCustomLevel() && IsAlive(level->get_Contraption()) && level->get_Contraption()->HasPartsWaiting())
    {
        ClearContraption();
        level->SetGameState(GameState::Building);
        // The level may settle in another state than the one requested, so it is read again; the
        // delivery is requested only if building was really entered.
        if (level->get_GameState() == GameState::Building)
            level->SetGameState(GameState::PartDelivery);
    }
    else
        level->SetGameState(GameState::Building);
}

// Back to the scene the level was entered from, or to the level select.
void GameMode::LeaveLevel(LevelFlowManager* flow)
{
    // A null name and an empty one both count as no return scene.
    System::String* back = flow->get_ReturnSceneName();
    if (back != nullptr && back->ToUtf8().size() > 0)
        flow->ShowScreen3(back);
    else
        flow->ShowScreen2();
}

// Opens the objective view and remembers where it was opened from, so that CloseObjective can lead
// back there.
void GameMode::ShowObjective(LevelManager* level, LevelFlowManager* flow, std::int32_t s)
{
    // Stored before the state changes. For example, opened from Building, s is Building, and
    // closing requests Building again.
    level->set_ReturnState(s);
    level->SetGameState(GameState::ObjectiveView);
    PlayCommandSound(&SharedContent::objectiveOpenSound);
    GameProgress::IncrementCounterI();
    if (flow != nullptr)
        level->ReportEvent(System::String::New(Manifest::Analytics::kObjectiveViewEvent), flow->GetCurrentLevelName());
}

void GameMode::CloseObjective(LevelManager* level)
{
    PlayCommandSound(&SharedContent::objectiveCloseSound);
    // The goal flag decides, not the stored return state: once the goal is reached, closing leads
    // back to the results.
    if (level->get_GoalReachedFlag())
    {
        // Back to a finished level: its results screen shows its buttons and stars again.
        level->SetGameState(GameState::GoalReached);
        if (LevelCompleteScreen* screen = LevelFinish::Of(level)->GetCompleteScreen())
            screen->ShowAgain();
    }
    else
        level->SetGameState(level->get_ReturnState());
}

// Entry point for the commands of this mode. HandleModeCommand gets the first look, and its true
// ends the handling, so a mode can add commands or replace those of the table below.
void GameMode::OnGameCommand(std::int32_t command)
{
    // Counts each command that arrives, including those the mode handles itself.
    ++commandCount;
    if (HandleModeCommand(command) || levelManager == nullptr)
        return;
    LevelManager* level = levelManager;
    // Read once, before anything is requested. The report and the cases below depend on the state
    // the command was given in, which SetGameState may change.
    const std::int32_t s = level->get_GameState();
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow != nullptr)
        ReportPauseCommand(level, flow, command, s);
    switch (command)
    {
    case kCommandBuild: ReturnToBuilding(level); break;
    case kCommandPlay:
        // A machine the layout check refuses does not start, whichever control asked.
        if (IsAlive(level->get_Contraption()) && !level->get_Contraption()->CheckLayout())
            break;
        // The run's start itself is reported as the mode enters the run from building.
        level->ReportContraptionAchievements();
        if (s == GameState::Building)
            PlayCommandSound(&SharedContent::playSound);
        // Only a start from Building requests a new run. From any other state, such as a pause, it
        // asks to resume, and ResolveState then chooses between the run, the goal and building.
        level->SetGameState(s == GameState::Building ? GameState::Running : GameState::ResumeRunning);
        break;
    case kCommandBack:
        level->SetGameState(GameState::None);
        if (flow != nullptr)
            LeaveLevel(flow);
        break;
    case kCommandNextLevel:
        level->SetGameState(GameState::None);
        if (flow != nullptr)
            flow->AdvanceToNextLevel();
        break;
    // Two overview states exist so that the way back is known: one opened from Running resumes the
    // run when left, and one opened from any other state leads to building. The pause states work
    // the same way.
    case kCommandOverview: level->SetGameState(s == GameState::Running ? GameState::OverviewWhileRunning : GameState::OverviewWhileBuilding); break;
    case kCommandPause: level->SetGameState(s == GameState::Running ? GameState::PausedWhileRunning : GameState::PausedWhileBuilding); break;
    case kCommandRestart:
        level->SetGameState(GameState::None);
        // The effects come before the reload, while the scene's collectibles can still be found.
        if (LevelModeSettings::Of(level)->specialPrefabFlag)
            SpawnRestartEffects();
        // The scene the level plays in loads again, in the flow's state.
        if (flow != nullptr)
            flow->ReloadActiveScene(true);
        break;
    case kCommandLeaveOverview: level->SetGameState(s == GameState::OverviewWhileRunning ? GameState::ResumeRunning : GameState::Building); break;
    case kCommandResume: level->SetGameState(s == GameState::PausedWhileRunning ? GameState::ResumeRunning : GameState::Building); break;
    case kCommandShowObjective: ShowObjective(level, flow, s); break;
    case kCommandCloseObjective: CloseObjective(level); break;
    case kCommandSideView: level->SetGameState(GameState::SideView); break;
    case kCommandPowerUpA: TogglePowerUp(ContraptionController::kPowerUpA); break;
    case kCommandPowerUpB: TogglePowerUp(ContraptionController::kPowerUpB); break;
    case kCommandPowerUpC: TogglePowerUp(ContraptionController::kPowerUpC); break;
    case kCommandPowerUpD: TogglePowerUp(ContraptionController::kPowerUpD); break;
    case kCommandDropParts:
        // Reported first, because DropParts changes which parts are standing.
        level->ReportPartCount();
        DropParts();
        break;
    case kCommandFireDetachers: FireDetachers(); break;
    case kCommandFireLauncher: FireLauncher(); break;
    case kCommandClearContraption: ClearContraption(); break;
    case kCommandReportStored: level->ReportWithStoredParameters1(); break;
    // The subtraction gives slots 0 to 2 as long as the three commands keep consecutive values;
    // SwitchToSlot refuses anything outside that range.
    case kCommandSlot0:
    case kCommandSlot0 + 1:
    case kCommandSlot2: SwitchToSlot(command - kCommandSlot0); break;
    case kCommandLockedSequenceLevel:
        if (flow != nullptr)
            flow->ShowScreen2();
        break;
    default: break;
    }
}

// Moves one unit between the stock and the machine. With a stock of 1 and the power-up off, the
// first call leaves 0 in stock and switches it on; the second switches it off and puts the stock
// back to 1. The range test also guards the index into the four offer choices.
void GameMode::TogglePowerUp(std::int32_t powerUp)
{
    if (levelManager == nullptr || !IsAlive(contraption) || powerUp < 0 || powerUp > ContraptionController::kPowerUpD)
        return;
    // The power-ups A to D keep their stock in the counters A to D.
    const std::int32_t count = GameProgress::GetCounter(powerUp);
    const bool on = contraption->HasPowerUp(powerUp);
    // An active power-up passes even with an empty stock, otherwise the last unit could never be
    // taken back off the machine.
    if (count <= 0 && !on)
    {
        levelManager->OpenPanelForChoice(kPowerUpOfferChoices[powerUp]);
        return;
    }
    GameProgress::SetCounter(powerUp, on ? count + 1 : count - 1);
    GameProgress::Save();
    contraption->SetPowerUp(powerUp, !on);
    // The state is read back from the machine, so listeners hear what it really has rather than
    // what was asked for.
    SendPowerUpCounter(powerUp, contraption->HasPowerUp(powerUp));
}

// Each power-up has its own event type, chosen by a template argument, so the runtime index has to
// be mapped case by case. Any index beyond the first three lands on the last type.
void GameMode::SendPowerUpCounter(std::int32_t powerUp, bool on)
{
    // Read from the stored progress, so the counter has to be written before this is called.
    const std::int32_t now = GameProgress::GetCounter(powerUp);
    switch (powerUp)
    {
    case ContraptionController::kPowerUpA: TypedEvent<PowerUpCounterChangedEvent<0>>::Send({now, on}); break;
    case ContraptionController::kPowerUpB: TypedEvent<PowerUpCounterChangedEvent<1>>::Send({now, on}); break;
    case ContraptionController::kPowerUpC: TypedEvent<PowerUpCounterChangedEvent<2>>::Send({now, on}); break;
    default: TypedEvent<PowerUpCounterChangedEvent<3>>::Send({now, on}); break;
    }
}

// Goes over the collectibles in the scene and skips those already collected or hidden. A null
// search result simply ends the loop.
void GameMode::SpawnRestartEffects()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<PartCollectible>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* item = plat::do2rur::As<PartCollectible>((*found)[i]); IsAlive(item) && !item->IsCollectedOrHidden())
            item->SpawnEffect();
}

// Goes through the tray when the build screen exists and clears the machine directly only when it
// does not.
void GameMode::DropParts()
{
    PartTrayController* tray = levelManager != nullptr ? LevelSetup::Of(levelManager)->GetBuildScreen() : nullptr;
    if (IsAlive(tray))
        tray->ClearAll();
    else if (IsAlive(contraption))
        contraption->ClearUnlockedParts();
}

// Ends a run from outside: switches the running machine off, destroys it if it is a separate copy,
// and removes the objects tagged as left over from a run. The leftovers are removed even when no
// machine is running.
void GameMode::ClearContraption()
{
    if (IsAlive(runningMachine))
    {
        runningMachine->SwitchAllOff();
        // The built machine runs itself here: destroying it would take the level's machine.
        const bool copy = runningMachine != contraption && (levelManager == nullptr || runningMachine != levelManager->get_Contraption());
        if (copy)
            DestroyObject(runningMachine->get_gameObject());
    }
    // Cleared whether or not the object was destroyed. From here FireDetachers and FireLauncher do
    // nothing until a new run sets it again.
    runningMachine = nullptr;
    plat::do2rur::Array<ZizavEngine::GameObject*>* left = ZizavEngine::GameObject::FindGameObjectsWithTag(System::String::New(Manifest::Level::kRunLeftoverTag));
    for (std::int32_t i = 0; left != nullptr && i < left->Length(); ++i)
        DestroyObject((*left)[i]);
}

// Works on the running machine alone, so it has no effect while building. The false argument
// leaves out detachers on inactive objects.
void GameMode::FireDetachers()
{
    if (!IsAlive(runningMachine))
        return;
    // Each part sets itself off only in the run; a detacher fires once.
    plat::do2rur::Array<ZizavEngine::Component*>* found = runningMachine->get_gameObject()->GetComponentsInChildren(TypeOfClass<DetacherPart>(), false);
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* detacher = plat::do2rur::As<DetacherPart>((*found)[i]); IsAlive(detacher))
            detacher->Activate();
}

// Activates a single part: the first launcher found on the running machine or, if there is none,
// the machine's focus part.
void GameMode::FireLauncher()
{
    if (!IsAlive(runningMachine))
        return;
    BasePart* part = plat::do2rur::As<LauncherPart>(runningMachine->get_gameObject()->GetComponentInChildren(TypeOfClass<LauncherPart>()));
    // The pointer has the base type so that the launcher and the fallback go through the same
    // Activate call.
    if (!IsAlive(part))
        part = runningMachine->GetFocusPart();
    if (IsAlive(part))
        part->Activate();
}

// Stores the standing machine under the old slot, clears it, then builds what the new slot holds.
// The order matters: power-ups off, layout written, parts dropped, slot changed. Choosing the slot
// already in use stores the machine and builds it again from the file.
void GameMode::SwitchToSlot(std::int32_t newSlot)
{
    if (levelManager == nullptr || newSlot < 0 || newSlot > 2)
        return;
    if (IsAlive(contraption))
    {
        // The stored machine keeps no power-up: each one on goes back to its stock.
        bool returned = false;
        for (const std::int32_t powerUp : {ContraptionController::kPowerUpC, ContraptionController::kPowerUpD, ContraptionController::kPowerUpA, ContraptionController::kPowerUpB})
            if (contraption->HasPowerUp(powerUp))
            {
                // The same refund as TogglePowerUp makes, but the progress is saved once after the
                // loop instead of for each power-up.
                GameProgress::SetCounter(powerUp, GameProgress::GetCounter(powerUp) + 1);
                contraption->SetPowerUp(powerUp, false);
                SendPowerUpCounter(powerUp, false);
                returned = true;
            }
        if (returned)
            GameProgress::Save();
        // Written before DropParts, which would otherwise leave only an emptied machine to store.
        ListContainer layout;
        contraption->WriteLayout(layout);
        // Marked only once the file is in place.
        if (ContraptionFiles::SaveDataset(GetCurrentSlotSaveName()->ToUtf8(), layout))
            GameProgress::SetInt(GetCurrentSlotProgressKey()->ToUtf8(), 1);
        DropParts();
    }
    // Changed only now, because save names are built from slot; any earlier, the old machine would
    // be written over the new slot's file.
    slot = newSlot;
    ListContainer stored;
    // The progress mark is tested first, so a slot never marked does not touch the file, and a
    // file that fails to load leaves the machine without the player's parts.
    if (HasSlotData(slot) && ContraptionFiles::LoadDataset(GetCurrentSlotSaveName()->ToUtf8(), stored) == ContraptionFiles::LoadResult::kLoaded)
        BuildFromLayout(stored);
    // The tray counts the player's parts that stand now; the level's own are not its.
    if (PartTrayController* tray = LevelSetup::Of(levelManager)->GetBuildScreen(); IsAlive(tray) && IsAlive(contraption))
        for (std::int32_t i = 0; i < tray->GetEntryCount(); ++i)
        {
            // Counted afresh from the machine and overwriting the old value, so it is right
            // whether or not a layout was built. With three unlocked parts of a type standing,
            // used becomes 3 whatever it was before.
            tray->GetEntry(i)->used = contraption->CountUnlockedPartsOfType(tray->GetEntryType(i));
            tray->RefreshCount(tray->GetEntryType(i));
        }
}

// Records the result without requesting a state. The flag set here makes a later resume and the
// closing of the objective view lead to the goal state, until building clears it.
void GameMode::OnGoalReached()
{
    if (levelManager == nullptr)
        return;
    // The finish sequence requests the goal state itself once the run time is kept.
    levelManager->set_GoalRunTime(levelManager->get_RunTime());
    levelManager->set_GoalReachedFlag(true);
    levelManager->ReportRunTime();
}

// Asks whether enough has arrived at the goal to finish. The core is needed in every level, so its
// absence answers at once; without a level the answer is false too.
bool GameMode::HasRequiredParts()
{
    if (levelManager == nullptr || !HasCollectedPartType(levelManager, Manifest::PartTypes::kCore))
        return false;
    if (levelManager->RequiresPartType36())
        return HasCollectedPartType(levelManager, kRequiredPartTypeA);
    if (levelManager->RequiresPartType42())
        return HasCollectedPartType(levelManager, kRequiredPartTypeB);
    return true;
}

// Notes the first arrival of a part type at the goal; repeats return early, so the list holds no
// type twice. When the core arrives during a run, the focus moves to a required part that has not
// arrived yet.
void GameMode::OnPartTypeReached(std::int32_t partType)
{
    if (levelManager == nullptr || HasCollectedPartType(levelManager, partType))
        return;
    levelManager->get_CollectedPartTypes()->Add(partType);
    if (partType != Manifest::PartTypes::kCore || !IsAlive(runningMachine))
        return;
    // Each missing part found takes the focus, so if both are missing the second type of this list
    // ends up with it.
    for (const std::int32_t required : {kRequiredPartTypeA, kRequiredPartTypeB})
    {
        const bool wanted = required == kRequiredPartTypeA ? levelManager->RequiresPartType36() : levelManager->RequiresPartType42();
        if (!wanted || HasCollectedPartType(levelManager, required))
            continue;
        if (BasePart* part = runningMachine->FindPartOfType(required); IsAlive(part))
            runningMachine->SetFocusPart(part);
    }
}

// A failed run only asks for building. In StandardGameMode such a request made from Running also
// counts as a return, which is what drives the hints and offers.
void GameMode::OnRunFailed()
{
    if (levelManager != nullptr)
        levelManager->SetGameState(GameState::Building);
}

LevelFlowManager* GameMode::GetLevelFlow()
{
    return GenericSingleton<LevelFlowManager>::GetInstance();
}

LevelCatalog* GameMode::GetSceneRoot()
{
    return CachedBehaviour::get_sceneRef4();
}

// The caller names the sound as a pointer to a member of SharedContent, and the lookup on the
// catalog happens here. If the catalog, the source or the sound manager is missing, the command
// goes on in silence.
void GameMode::PlayCommandSound(ZizavEngine::AudioSource* SharedContent::*sound)
{
    LevelCatalog* root = GetSceneRoot();
    ZizavEngine::AudioSource* source = root != nullptr ? root->SharedSound(sound) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(source) && IsAlive(manager))
        manager->PlaySound(source);
}

void GameMode::DestroyObject(ZizavEngine::Object* object)
{
    ZizavEngine::Object::Destroy(object);
}

// Slot 0 and levels that are not custom use the bare level name; slots 1 and 2 of a custom level
// add an infix and the number. The name follows the member slot, so it changes as soon as slot
// does.
System::String* GameMode::GetSlotSaveName()
{
    System::String* name = levelManager != nullptr ? LevelSetup::Of(levelManager)->GetLevelName() : System::String::New("");
    if (levelManager != nullptr && LevelFlowManager::IsPlayingCustomLevel() && slot > 0)
        return System::String::New((name->ToUtf8() + Manifest::Progress::kSlotSaveInfix + std::to_string(slot)).c_str());
    return name;
}

// Names the progress entry that marks a slot as filled. Unlike the save name it takes the slot as
// an argument, and slot 0 gets a suffix of its own. HasSlotData reads it, so whoever writes the
// mark has to use the same key.
System::String* GameMode::GetSlotProgressKey(std::int32_t slotIndex)
{
    System::String* name = levelManager != nullptr ? LevelSetup::Of(levelManager)->GetLevelName() : System::String::New("");
    if (levelManager != nullptr && LevelFlowManager::IsPlayingCustomLevel() && slotIndex > 0)
        return System::String::New((name->ToUtf8() + Manifest::Progress::kSlotKeyInfix + std::to_string(slotIndex)).c_str());
    return System::String::New((name->ToUtf8() + Manifest::Progress::kLayoutSuffix).c_str());
}

// An entry never written reads as the default 0, which means the slot is empty.
bool GameMode::HasSlotData(std::int32_t slotIndex)
{
    return GameProgress::GetInt(GetSlotProgressKey(slotIndex)->ToUtf8(), 0) != 0;
}

// Adds a stored layout's parts to the machine and takes them from the tray. Units the level does
// not allow, units whose cell is taken and units the tray has run out of are skipped; the rest are
// still placed. Nothing is cleared first, so the old parts have to be gone before the call.
void GameMode::BuildFromLayout(const ListContainer& layout)
{
    if (levelManager == nullptr || !IsAlive(contraption))
        return;
    PartTrayController* tray = LevelSetup::Of(levelManager)->GetBuildScreen();
    for (const ContraptionDatasetUnit& unit : layout.GetUnits())
    {
        // A cell the level's own part holds keeps it.
        if (levelManager->GetPartAllowance(unit.partType) <= 0 || contraption->FindPartAt(unit.x, unit.y) != nullptr)
            continue;
        // Each part placed is one the tray no longer offers; a layout never takes more than it holds.
        const std::int32_t entry = IsAlive(tray) ? tray->FindEntry(unit.partType) : -1;
        // With two parts of a type left and three in the layout, the first two are placed and the
        // third is skipped.
        if (entry >= 0 && tray->GetRemaining(entry) <= 0)
            continue;
        // A part that was placed but has no tray entry stays on the machine; only the counting is
        // passed over.
        if (LevelLayoutAssembly(*levelManager).PlaceUnit(&unit, LevelPartPrefabs(*levelManager).PrefabFor(unit.partType)) == nullptr || entry < 0)
            continue;
        // Raised inside the loop, so the next unit of the same type is checked against the new
        // remainder.
        ++tray->GetEntry(entry)->used;
        tray->RefreshCount(unit.partType);
    }
}

// Places the level's own parts, which ignore the allowance and the tray. Returns how many were
// really placed; units for which PlaceUnit gives null are not counted.
std::int32_t GameMode::PlaceFixedParts(const ListContainer& layout)
{
    if (levelManager == nullptr || !IsAlive(contraption))
        return 0;
    std::int32_t placed = 0;
    for (const ContraptionDatasetUnit& unit : layout.GetUnits())
    {
        BasePart* part = LevelLayoutAssembly(*levelManager).PlaceUnit(&unit, LevelPartPrefabs(*levelManager).PrefabFor(unit.partType));
        if (part == nullptr)
            continue;
        // The mark is kept both on the part and in its grid data, and RestoreBuiltMachine sets the
        // same pair, so the two have to be changed together.
        part->locked = true;
        part->Grid().locked = true;
        ++placed;
    }
    // Told once after the last part, when all neighbours stand, rather than after each.
    if (placed > 0)
        contraption->NotifyAllConnectionsChanged();
    return placed;
}

// Each mask is one row, each bit a column, and the width reaches the highest bit set in any row.
// Masks 5 and 2 have bits 0 and 2, and bit 1, so the width is 3. Null or all-zero masks give 1,
// and the sign bit is not looked at, so the result is at most 31.
std::int32_t PlayGameMode::GridWidthOf(plat::do2rur::Array<std::int32_t>* masks)
{
    std::int32_t width = 1;
    for (std::int32_t i = 0; masks != nullptr && i < masks->Length(); ++i)
        for (std::int32_t bit = 0; bit <= 30; ++bit)
            if (((*masks)[i] >> bit) & 1)
                width = std::max(width, bit + 1);
    return width;
}

// Counts up to the last row that is not empty, gaps included: masks 3, 0, 1, 0 give 3 rows.
// Without a filled row the result is 1.
std::int32_t PlayGameMode::GridRowsOf(plat::do2rur::Array<std::int32_t>* masks)
{
    std::int32_t rows = 1;
    for (std::int32_t i = 0; masks != nullptr && i < masks->Length(); ++i)
        if ((*masks)[i] != 0)
            rows = i + 1;
    return rows;
}

// The base Init comes first because it sets levelManager, which the grid and the announcement
// need. The counts are sent last, when the grid and the machine are settled.
ContraptionController* PlayGameMode::Init(LevelManager* owner)
{
    GameMode::Init(owner);
    if (levelManager == nullptr)
        return contraption;
    SetUpGrid();
    // The level's own pointer replaces what the base found, so from here on mode and level mean
    // the same machine, or both have none.
    contraption = levelManager->get_Contraption();
    BuildFromLayout(ListContainer());
    AnnounceEntryCounts(levelManager);
    return contraption;
}

void PlayGameMode::OnLevelUiReady()
{
    AnnounceEntryCounts(levelManager);
}

void PlayGameMode::SetUpGrid()
{
    if (levelManager == nullptr)
        return;
    SetUpGrid(levelManager->listA, levelManager->get_GridOrigin());
}

// Keeps the masks in referenceA and passes the level the size and the column range. Null masks
// still produce a grid of one cell, with columns 0 to 0.
void PlayGameMode::SetUpGrid(plat::do2rur::Array<std::int32_t>* masks, ZizavEngine::Vector3 origin)
{
    if (levelManager == nullptr)
        return;
    referenceA = masks;
    const std::int32_t width = GridWidthOf(referenceA);
    // Both halves truncate toward zero: width 4 spans columns -1 to 2, width 5 -2 to 2.
    levelManager->SetUpGrid(width, GridRowsOf(referenceA), (1 - width) / 2, width / 2, origin);
}

void PlayGameMode::Update()
{
    AccumulateTime();
}

// Does the work of entering the requested state and returns the state to enter. That may be
// another one than requested, and returning current refuses the request. The work happens during
// the call, so it must not be used as a mere query.
std::int32_t PlayGameMode::ResolveState(std::int32_t current, std::int32_t requested)
{
    LevelManager* level = levelManager;
    switch (requested)
    {
    case GameState::Building:
        // Pauses are lifted here, so every way back to building ends with the clock running,
        // whichever menu it came from.
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        // Building again leaves the reached goal behind: the objective view's close and a resumed
        // run go back to building, not to the results screen.
        if (level != nullptr)
            level->set_GoalReachedFlag(false);
        // Back from the variant panel the building goes on as it was; otherwise the level's
        // objects are reset and the build screen comes back with its grid (a run switched it off).
        if (level != nullptr && current != GameState::PartVariants)
        {
            // The machine is restored before the level's objects are reset. If it never entered
            // the simulation, as after a pause while building, the restore returns at once and the
            // player's parts stay untouched.
            RestoreBuiltMachine();
            level->ResetLevelObjects();
            if (PartTrayController* screen = LevelSetup::Of(level)->GetBuildScreen(); IsAlive(screen))
                screen->SetTrayActive(true, true);
        }
        return GameState::Building;
    // The intro flies over the level: the build screen waits off, its grid still shown.
    case GameState::Intro:
        if (PartTrayController* screen = level != nullptr ? LevelSetup::Of(level)->GetBuildScreen() : nullptr; IsAlive(screen))
            screen->SetTrayActive(false, true);
        return requested;
    case GameState::IntroTransition:
        if (level != nullptr)
            level->ResetLevelObjects();
        return requested;
    case GameState::StoredLayoutAssembly:
    case GameState::BlueprintAssembly:
    {
        // The level's own layout, or the stored layout the level picks, assembles itself.
        System::String* layout = nullptr;
        if (level != nullptr)
            layout = requested == GameState::StoredLayoutAssembly ? LevelSetup::GetStoredLayout(level, level->get_StoredLayoutIndex()) : level->defaultLayout;
        // If the assembly does not start, the current state stays, so the level never waits in an
        // assembly state with nothing to assemble.
        return level != nullptr && level->StartLayoutAssembly(layout) ? requested : current;
    }
    case GameState::PartDelivery:
    {
        // The machine's waiting parts become the delivery, taken from it once.
        ContraptionController* machine = level != nullptr ? level->get_Contraption() : nullptr;
        if (current != GameState::PartDelivery && IsAlive(machine) && machine->HasPartsWaiting())
        {
            // Handed to the delivery before the machine's reference is cleared; the other way
            // round the parts would be lost.
            LevelLayoutAssembly(*level).SetDeliveries(machine->get_SecondaryObject());
            machine->set_SecondaryObject(nullptr);
        }
        // Any delivery index other than -1 refuses the request and keeps the current state.
        if (level == nullptr || level->get_DeliveryIndex() != -1)
            return current;
        // The parts fly into the tray, which shows even when the delivery follows the intro.
        if (PartTrayController* screen = LevelSetup::Of(level)->GetBuildScreen(); IsAlive(screen) && !screen->get_enabled())
            screen->SetTrayActive(true, true);
        return requested;
    }
    case GameState::Running:
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        // The setup belongs to a run started from building. A request from any other state only
        // lifts the pause and continues, so the run time and the start position are not reset.
        if (current == GameState::Building && level != nullptr && IsAlive(contraption))
        {
            level->set_RunTime(0.0f);
            level->set_HasLeftStart(false);
            // Taken before the simulation starts, while the core still stands in its built place.
            if (BasePart* core = contraption->FindPartOfType10())
                level->set_StartPosition(core->Position());
            // The built machine itself runs; where it stood is kept for the way back.
            runningMachine = contraption;
            // RestoreBuiltMachine puts the machine back to this pose, so it has to be recorded
            // before EnterSimulation lets the machine move.
            buildPosition = contraption->get_transform()->get_position();
            buildRotation = contraption->get_transform()->get_rotation();
            // Listeners hear of the run while the machine is still at rest and the build screen is
            // still up.
            TypedEvent<RunStartingEvent>::Send(RunStartingEvent {true});
            if (PartTrayController* screen = LevelSetup::Of(level)->GetBuildScreen())
                screen->SetTrayActive(false, false);
            contraption->EnterSimulation();
            // The run's machine is kept for the level's slot: a stored layout assembles it again.
            contraption->SaveLayout(GetSlotProgressKey(slot), GetSlotSaveName());
            level->ReportRunStart();
        }
        return GameState::Running;
    case GameState::ResumeRunning:
        if (GameTime::get_IsPaused())
            GameTime::SetPaused(false);
        // A resume that came from building has no run to return to, so it ends in building. A play
        // command given while the build screen is paused takes this way.
        if (current == GameState::Building || current == GameState::PausedWhileBuilding)
            return GameState::Building;
        // A level in state 20 stays there; the resume only lifts the pause.
        if (current == 20)
            return 20;
        // A goal reached before the pause leads back to the goal state, not into the run; building
        // has cleared the flag for any new run.
        return level != nullptr && level->get_GoalReachedFlag() ? GameState::GoalReached : GameState::Running;
    // Each overview keeps where the machine it looks away from stands: the built one, or the run's.
    // The overview of a machine being built shows its grid, without the build screen.
    case GameState::OverviewWhileBuilding:
        if (PartTrayController* screen = level != nullptr ? LevelSetup::Of(level)->GetBuildScreen() : nullptr; IsAlive(screen))
            screen->SetTrayActive(false, true);
        if (level != nullptr && IsAlive(contraption))
            level->set_OverviewPosition(contraption->get_transform()->get_position());
        return requested;
    case GameState::OverviewWhileRunning:
        if (level != nullptr && IsAlive(runningMachine))
            level->set_OverviewPosition(runningMachine->get_transform()->get_position());
        // The run stands still while the camera looks away. The overview from building has no such
        // need and does not pause.
        GameTime::SetPaused(true);
        return requested;
    case GameState::PausedWhileRunning:
    case GameState::PausedWhileBuilding:
    case GameState::SideView: GameTime::SetPaused(true); return requested;
    // The contraption's finish sequence: both of its requests end in the goal state.
    case GameState::FinishRequested:
    case GameState::FinishShown: return GameState::GoalReached;
    default: return requested;
    }
}

bool PlayGameMode::HandleModeCommand(std::int32_t)
{
    // The base's table serves this mode; a machine busy assembling itself sends no play.
    return false;
}

// Turns a machine that has run back into the one that was built, by destroying its parts and
// placing the recorded layout again. The machine's object itself survives, so pointers to it stay
// valid, but pointers to its parts do not.
void PlayGameMode::RestoreBuiltMachine()
{
    LevelManager* level = levelManager;
    ContraptionController* machine = level != nullptr ? level->get_Contraption() : nullptr;
    // Without active physics the machine has not run and its parts are the player's current work,
    // which must not be replaced by a recorded layout.
    if (!IsAlive(machine) || !machine->get_IsPhysicsActive())
        return;
    // Copied by value before the parts are destroyed, so the loop below does not depend on what
    // the machine does with its record. Without a record the machine comes back empty.
    const ListContainer* recorded = machine->GetRecordedLayout();
    const ListContainer layout = recorded != nullptr ? *recorded : ListContainer();
    // The cells of the level's own parts, which stay the level's when they come back.
    std::vector<std::pair<std::int32_t, std::int32_t>> locked;
    // Collected now because the marks vanish with the parts. The layout units are matched to them
    // by cell further down.
    for (std::int32_t i = 0; i < machine->GetPartCount(); ++i)
        if (BasePart* part = machine->GetPart(i); IsAlive(part) && part->locked)
            locked.emplace_back(part->x, part->y);
    // The run's parts, bodies and joints go; the machine's object stands still where it stood.
    machine->DestroyAllParts();
    // The run is over, so the commands that act on a running machine must find none.
    if (runningMachine == machine)
        runningMachine = nullptr;
    ZizavEngine::Transform* place = machine->get_transform();
    if (auto* body = GetComponentOf<ZizavEngine::Rigidbody>(machine->get_gameObject()); IsAlive(body))
    {
        // The speeds are zeroed so that nothing of the run's motion carries over, and the
        // kinematic switch then keeps forces from moving the machine while it is being built.
        body->set_velocity(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        body->set_angularVelocity(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
        body->set_isKinematic(true);
    }
    place->set_position(buildPosition);
    place->set_rotation(buildRotation);
    // Every part the run started with comes back in its cell.
    for (const ContraptionDatasetUnit& unit : layout.GetUnits())
    {
        BasePart* part = LevelLayoutAssembly(*level).PlaceUnit(&unit, LevelPartPrefabs(*level).PrefabFor(unit.partType));
        if (part != nullptr && std::find(locked.begin(), locked.end(), std::make_pair(unit.x, unit.y)) != locked.end())
        {
            part->locked = true;
            part->Grid().locked = true;
        }
    }
    // Told once when the whole machine stands again, since the parts come back one by one.
    machine->NotifyAllConnectionsChanged();
    PartTrayController* tray = LevelSetup::Of(level)->GetBuildScreen();
    if (IsAlive(tray))
        for (std::int32_t i = 0; i < tray->GetEntryCount(); ++i)
        {
            // Recounted instead of adjusted, because parts were destroyed and placed without the
            // tray hearing of it. Locked parts are left out, so the level's own do not reduce what
            // the player has.
            tray->GetEntry(i)->used = machine->CountUnlockedPartsOfType(tray->GetEntryType(i));
            tray->RefreshCount(tray->GetEntryType(i));
        }
}

std::int32_t PlayGameMode::GetPartCount(std::int32_t partType)
{
    return levelManager != nullptr ? PartAllowance::CountOf(levelManager->partAllowances, partType) : 0;
}
}

namespace Cobblecart
{
namespace StandardModeHelpers
{
namespace StandardKeys = Manifest::StandardMode;

// Prefers the living level and falls back to the flow, so it also gives a name before the level
// exists. With neither the result is empty.
std::string CurrentLevelName()
{
    if (LevelManager* level = GenericSingleton<LevelManager>::GetInstance(); IsAlive(level))
        return LevelSetup::Of(level)->GetLevelName()->ToUtf8();
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        return flow->GetCurrentLevelName()->ToUtf8();
    return std::string();
}

std::int32_t DataTableInt(const char* entry, std::int32_t fallback)
{
    // A table or entry missing from the remote data keeps the built-in value.
    if (!GameDataTable::HasValue(StandardKeys::kDataTable, entry))
        return fallback;
    return GameDataTable::GetValueAs<std::int32_t>(StandardKeys::kDataTable, entry);
}

// Returns the clock's own unit, which callers turn into seconds with ToUnixSeconds before storing
// or comparing it. Without a clock it is 0.
std::int64_t ServerNow()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetInstance();
    return IsAlive(clock) ? clock->GetServerTime() : 0;
}
}
using namespace StandardModeHelpers;

// One key per level, since the level name is part of it. TakeHintPrompt stores under it that this
// level has had its hint.
System::String* StandardGameMode::GetAttemptKey()
{
    return System::String::New((std::string(StandardKeys::kAttemptPrefix) + StandardKeys::kKeyMiddle + CurrentLevelName()).c_str());
}

System::String* StandardGameMode::GetLevelKey()
{
    return System::String::New((std::string(StandardKeys::kLevelPrefix) + StandardKeys::kKeyMiddle + CurrentLevelName()).c_str());
}

// Null on either side is written as empty text, so the separator is present in every pair.
System::String* StandardGameMode::FormatPair(System::String* key, System::String* value)
{
    const std::string k = key != nullptr ? key->ToUtf8() : std::string();
    const std::string v = value != nullptr ? value->ToUtf8() : std::string();
    return System::String::New((k + StandardKeys::kPairSeparator + v).c_str());
}

// Not forced, so the progress flag and the level's own refusal are respected.
void StandardGameMode::OnInitialized()
{
    PlaceCollectibles(false);
}

// Carries out the prompts left pending by other code, but only while the level is in Building, so
// none of them interrupts a run or a menu. Each flag is cleared before its command goes out;
// otherwise the prompt would come up again on later frames.
void StandardGameMode::Update()
{
    LevelManager* level = levelManager;
    if (IsAlive(level) && level->get_GameState() == GameState::Building)
    {
        if (hintPending)
        {
            hintPending = false;
            TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kHintCommand});
        }
        if (offerPending)
        {
            offerPending = false;
            level->SetGameState(kOfferState);
        }
        // The tutorials wait for the camera to come to rest. Without a camera they stay pending.
        LevelCamera* camera = LevelCamera::Current();
        const bool settled = camera != nullptr && camera->IsSettled(0.1f);
        // If both tutorials are pending, the first goes out now and the second waits for a later
        // frame in which the level is building again.
        if (tutorialPendingA && settled)
        {
            tutorialPendingA = false;
            TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandShowBlueprint});
        }
        else if (tutorialPendingB && settled)
        {
            tutorialPendingB = false;
            TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandUseHelp});
        }
    }
    PlayGameMode::Update();
}

// Counts the returns from a run and leaves hints and offers pending instead of showing them,
// because the state change is still being resolved at this point. Update shows them once building
// is entered.
void StandardGameMode::OnReturnToBuilding()
{
    LevelManager* level = levelManager;
    // The count before this return: it is 0 on the first and 2 on the third, which is the one that
    // may bring the hint. TakeHintPrompt stands last in that test because its success is written
    // to the progress at once.
    const std::int32_t before = attemptCount;
    ++attemptCount;
    const bool special = IsAlive(level) && LevelModeSettings::Of(level)->specialLevel;
    const std::string name = CurrentLevelName();
    // The third return suggests the objective: at most three times in all, once per level, and
    // not in a level already completed.
    if (before == 2 && !special && !suppressHints && TakeHintPrompt(name, GetAttemptKey()->ToUtf8()))
        hintPending = true;
    // The remainder is zero on each kOfferEvery-th return. TakeOfferPrompt is called last, since
    // it uses up one of the limited offers and must not run when another condition already fails.
    if (!special && attemptCount % kOfferEvery == 0 && AdPlacements::Content1() != nullptr && TakeOfferPrompt())
        offerPending = true;
}

// Decides and records in one step: on true, the overall count and the level's mark are already
// written, so the caller has to show the hint. On false nothing changes.
bool PlayGameMode::TakeHintPrompt(const std::string& levelName, const std::string& levelKey)
{
    const std::int32_t shown = GameProgress::GetInt(StandardKeys::kHintCountKey, 0);
    if (shown > StandardGameMode::kHintLimit || GameProgress::GetPrefixedInt(levelName) || GameProgress::GetInt(levelKey, 0) != 0)
        return false;
    GameProgress::SetInt(StandardKeys::kHintCountKey, shown + 1);
    GameProgress::SetInt(levelKey, 1);
    return true;
}

// Uses up one offer if the limit allows it. On true the count is already raised, so the offer has
// to be shown.
bool PlayGameMode::TakeOfferPrompt()
{
    // An offer whose time has run out frees its count before the limit is read: otherwise the
    // limit, once reached, would hold for good.
    StandardGameMode::CheckOfferExpiry();
    const std::int32_t shownOffers = GameProgress::GetInt(StandardKeys::kOfferShownKey, 0);
    if (shownOffers >= DataTableInt(StandardKeys::kOfferLimitEntry, StandardGameMode::kDefaultOfferLimit))
        return false;
    // Stamped only when no start is stored, so the time runs from the first offer of a series and
    // later ones do not extend it.
    if (GameProgress::GetInt(StandardKeys::kOfferStartKey, 0) == 0)
        GameProgress::SetInt(StandardKeys::kOfferStartKey, ServerClock::ToUnixSeconds(ServerNow()));
    GameProgress::SetInt(StandardKeys::kOfferShownKey, shownOffers + 1);
    return true;
}

// Adds the standard mode's effects around the base's transitions. Each case ends in the base's
// answer, so the rules on which state is entered stay in one place.
std::int32_t StandardGameMode::ResolveState(std::int32_t current, std::int32_t requested)
{
    LevelManager* level = levelManager;
    switch (requested)
    {
    case GameState::Building:
    {
        // Only a return from a run or its pause counts as an attempt. Coming back from an overview
        // or a paused build screen does not.
        if (current == GameState::Running || current == GameState::PausedWhileRunning)
            OnReturnToBuilding();
        // Toggled before the base resolves the state, and not on the way back from the variant
        // panel, where building simply continues.
        if (LevelModeSettings* settings = LevelModeSettings::Of(level); settings != nullptr && settings->toggleOnBuild && current != GameState::PartVariants && IsAlive(settings->toggleObject))
            if (AnimatedToggle* toggle = GetComponentOf<AnimatedToggle>(settings->toggleObject))
                toggle->Toggle();
        return PlayGameMode::ResolveState(current, requested);
    }
    case GameState::GoalReached:
    {
        // The machine stops driving once its level has ended.
        ContraptionController* machine = IsAlive(runningMachine) ? runningMachine : contraption;
        if (IsAlive(machine))
            machine->SwitchAllOff();
        return PlayGameMode::ResolveState(current, requested);
    }
    case GameState::StoredLayoutAssembly:
    {
        // The base is asked first because the assembly may fail to start; the achievement is
        // reported only when the requested state was really entered.
        const std::int32_t entered = PlayGameMode::ResolveState(current, requested);
        if (entered == requested && GenericSingleton<LevelFlowManager>::GetInstance() != nullptr)
            if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
                reporter->ReportProgress(System::String::New(StandardKeys::kHelpAchievement), 100.0);
        return entered;
    }
    default: return PlayGameMode::ResolveState(current, requested);
    }
}

// True means the command is used up and the base's table does not see it. A missing level returns
// false and leaves the decision to the base.
bool StandardGameMode::HandleModeCommand(std::int32_t command)
{
    LevelManager* level = levelManager;
    if (!IsAlive(level))
        return false;
    switch (command)
    {
    // Answers true even when the help flag is not set; the command is then used up without any
    // effect.
    case kCommandShowBlueprint:
        // The level's help: its own layout assembles itself on the grid.
        if (GameProgress::GetBool(StandardKeys::kHelpFlagKey, false))
        {
            if (level->defaultLayout != nullptr)
                GameProgress::SetBool(CurrentLevelName() + StandardKeys::kHelpSeenSuffix, true);
            level->SetGameState(GameState::BlueprintAssembly);
        }
        return true;
    case kCommandReturnToBuilding: level->SetGameState(GameState::Building); return true;
    case kCommandReplayFromBuilding: level->SetGameState(GameState::Building); return true;
    default: return false;
    }
}

// Puts collectibles at randomly chosen places of the level and stores which prefab went where.
// Forced placement skips the progress flag and the level's refusal and fills every place, but the
// anchor object, the places and the prefabs are needed either way.
void StandardGameMode::PlaceCollectibles(bool forced)
{
    LevelManager* level = levelManager;
    if (!IsAlive(level))
        return;
    if (!forced && !GameProgress::GetBool(StandardKeys::kCollectiblesFlagKey, false))
        return;
    if (!IsAlive(ZizavEngine::GameObject::Find(System::String::New(StandardKeys::kCollectibleAnchor))))
        return;
    LevelCollectibles* collectibles = GetComponentOf<LevelCollectibles>(level->get_gameObject());
    if (collectibles == nullptr || (!forced && collectibles->refuseCollectibles))
        return;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<CollectiblePlace>());
    const std::int32_t candidates = found != nullptr ? found->Length() : 0;
    plat::do2rur::Array<ZizavEngine::GameObject*>* prefabs = collectibles->collectiblePrefabs;
    if (candidates == 0 || prefabs == nullptr || prefabs->Length() == 0)
        return;
    // Shuffled in place, from the last down, each with a uniformly drawn earlier one.
    for (std::int32_t i = candidates - 1; i > 0; --i)
    {
        // The upper bound is exclusive, so i + 1 lets an element stay where it is. With i at 3, j
        // is 0 to 3; leaving out 3 would make some orders impossible.
        const std::int32_t j = ZizavEngine::Random::Range(0, i + 1);
        ZizavEngine::Object* swap = (*found)[i];
        (*found)[i] = (*found)[j];
        (*found)[j] = swap;
    }
    // With five places and a count of 3, three are used; with two places, both; forced, all five.
    const std::int32_t count = forced || candidates < collectibles->collectibleCount ? candidates : collectibles->collectibleCount;
    // The last prefab is the rare kind and stays out of the normal draw: of four prefabs, the draw
    // covers indexes 0 to 2. A single prefab is the common one, and there is no rare kind.
    const std::int32_t common = prefabs->Length() > 1 ? prefabs->Length() - 1 : 1;
    // One in a hundred levels gets the rare kind in one of its places.
    std::int32_t rareAt = -1;
    if (prefabs->Length() > 1 && count > 0 && ZizavEngine::Random::Range(0, 100) == 50)
        rareAt = ZizavEngine::Random::Range(0, count);
    // Dropped so that a second call does not add to the first one's record; RecordPlacement makes
    // new lists when needed.
    placementPlaces = nullptr;
    placementPrefabs = nullptr;
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Taking the front of the shuffled array picks places at random without repeats. A place
        // or prefab that is gone is passed over and not replaced, so fewer than count may be
        // filled.
        auto* place = plat::do2rur::As<CollectiblePlace>((*found)[i]);
        if (!IsAlive(place))
            continue;
        ZizavEngine::GameObject* prefab = i == rareAt ? (*prefabs)[prefabs->Length() - 1] : (*prefabs)[ZizavEngine::Random::Range(0, common)];
        if (!IsAlive(prefab))
            continue;
        ZizavEngine::Transform* at = place->get_transform();
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab, at->get_position(), at->get_rotation()));
        if (!IsAlive(copy))
            continue;
        copy->set_name(prefab->get_name());
        copy->SetActive(true);
        place->collectible = copy;
        RecordPlacement(place->get_gameObject()->get_name(), prefab->get_name());
    }
    // With nothing placed, a table stored earlier is left as it is.
    if (get_PlacementCount() == 0)
        return;
    std::string table;
    // Two placements give the first pair, the list separator and the second pair, with no
    // separator at either end.
    for (std::int32_t i = 0; i < get_PlacementCount(); ++i)
    {
        if (i > 0)
            table += StandardKeys::kListSeparator;
        table += FormatPair(GetPlacementPlace(i), GetPlacementPrefab(i))->ToUtf8();
    }
    GameProgress::SetString(CurrentLevelName() + StandardKeys::kPlacementSuffix, table);
}

// The lists do not exist until the first placement is recorded, which counts as 0.
std::int32_t StandardGameMode::get_PlacementCount()
{
    return placementPlaces != nullptr ? placementPlaces->Count() : 0;
}

// The list is read without a check, so the index has to be below get_PlacementCount, which also
// proves that the list exists.
System::String* StandardGameMode::GetPlacementPlace(std::int32_t index)
{
    return (*placementPlaces)[index];
}

System::String* StandardGameMode::GetPlacementPrefab(std::int32_t index)
{
    return (*placementPrefabs)[index];
}

// Keeps two parallel lists in which the same index belongs to one placement, so both are created
// and extended together.
void StandardGameMode::RecordPlacement(System::String* place, System::String* prefab)
{
    if (placementPlaces == nullptr)
    {
        placementPlaces = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
        placementPrefabs = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    }
    placementPlaces->Add(place);
    placementPrefabs->Add(prefab);
}

// Ends an offer series whose time has passed. A start of 0 means that no series is running.
void StandardGameMode::CheckOfferExpiry()
{
    const std::int32_t start = GameProgress::GetInt(StandardKeys::kOfferStartKey, 0);
    const std::int32_t duration = DataTableInt(StandardKeys::kOfferSecondsEntry, kDefaultOfferSeconds);
    // The comparison is strict: with a start of 1000 and a duration of 600, the series still holds
    // at 1600 and ends at 1601.
    if (start != 0 && ServerClock::ToUnixSeconds(ServerNow()) - start > duration)
    {
        // Both entries go together, so the next offer starts a new time and counts from zero.
        GameProgress::DeleteKey(StandardKeys::kOfferStartKey);
        GameProgress::DeleteKey(StandardKeys::kOfferShownKey);
    }
}
}
