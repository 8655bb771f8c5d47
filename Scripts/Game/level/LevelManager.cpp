/*
 * Carries a level from scene start to goal. Start stores the instance and takes the level from the
 * flow where there is one, then InitializeLevel builds the level around a game mode and requests
 * the intro. From then on Update runs the step of the current state each frame, while keys, app
 * resume and the goal zone send commands or request states. Those requests meet in SetGameState,
 * where the mode may replace the requested state before the journal and the events record it. The
 * mode and the machine are shared by nearly all steps, so both must exist before the first state
 * request.
 */
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/GoalZone.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/level/LevelSceneLayout.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/level/LevelLayoutAssembly.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Scripts/Game/ads/LevelInterstitial.h"
#include "Scripts/Game/audio/LevelMusic.h"
#include "Scripts/Game/contraption/BuildScreenLayout.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"

#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelTimerSettings.h"

#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/input/PointerInput.h"

#include "Content/Manifest/parts/PartTypes.h"
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/ViewMode.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/ListContainer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/ScrollingItemTray.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/level/CaptureZone.h"
#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/StartMarker.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/results/UnlockHintPopup.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/camera/ViewModeController.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/characters/CharacterEvents.h"
#include "Scripts/Game/parts/PartVariants.h"
#include "Scripts/Game/zones/EffectPool.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Both paused states count as one here, so SetGameState can tell a real pause or resume from a
// move between two paused states.
bool IsPausedState(std::int32_t state)
{
    return state == GameState::PausedWhileRunning || state == GameState::PausedWhileBuilding;
}

// Appends until 32 entries are held, the size of the journal's arrays. With count at 31 the value
// lands in slot 31 and count becomes 32; a further value is dropped, so the journal keeps the
// earliest entries and count stays a valid length.
void Note(std::int32_t* list, std::int32_t& count, std::int32_t value)
{
    if (count < 32)
        list[count++] = value;
}

bool IntroTouched()
{
    // A touch, or the mouse button going down, ends the intro's hold; a dialog's pointer is its own.
    const PointerRecord& pointer = GetPointerInput();
    // The dialog test covers the touch and the mouse button alike, so with one dialog open neither
    // can end the intro early; its own clock still can.
    return (pointer.touchCount >= 1 || pointer.pressed) && GuiManager::get_OpenDialogCount() == 0;
}

// The input blocker's key handler of the level that subscribed it.
void OnLevelKeyEvent(System::Object* target, const KeyPressedEvent& event)
{
    // The blocker hands back the plain object it was given at subscription, so the cast relies on
    // InitializeLevel subscribing a LevelManager. A level destroyed in the meantime is ignored.
    if (auto* level = static_cast<LevelManager*>(target); IsAlive(level))
        level->OnKeyPressed(event.keyCode);
}
}

LevelJournal& GetLevelJournal()
{
    // Created on the first call with its counts and flag at zero, as static storage is zeroed. It
    // is one journal for the whole program and does not go away with a level object.
    static LevelJournal journal;
    return journal;
}

LevelManager* LevelManager::Current()
{
    // Reachable only while the level flow plays a level, where there is a flow.
    // While a scene change is pending the level is on its way out.
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr && (!flow->get_IsState4() || flow->get_PendingState() != kFlowNone))
        return nullptr;
    // Without a flow the test above is skipped, so a scene running by itself still finds its level
    // here.
    return GenericSingleton<LevelManager>::GetInstance();
}

void LevelManager::Start()
{
    // Stored before the flow and set-up calls below, so that code they reach can already look the
    // level up.
    GenericSingleton<LevelManager>::SetPersistentInstance(this);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow != nullptr)
    {
        // A level scene opened without the flow plays as the level of its name, also when the
        // flow played another level before.
        if (!flow->TakeSceneAsked() && flow->get_PendingState() == kFlowNone)
            flow->DetectLevelFromScene();
        // Comes after the test above, which needs the pending state as it stood on arrival, and
        // before TakeFromFlow, which reads the flow's level.
        flow->ApplyPendingState();
        LevelSetup::Of(this)->TakeFromFlow(this, flow);
        flow->LoadSounds();
    }
    LevelSetup::CollectStoredLayouts(this);
    if (introDuration <= 0.0f)
        introDuration = kDefaultIntroDuration;
    // A speed of 0 would hold introTime still and a negative one would run it backwards, so the
    // intro would never time out without a touch. Any value not above 0 therefore becomes 1,
    // normal speed.
    if (introSpeed <= 0.0f)
        introSpeed = 1.0f;
    InitializeLevel();
}

// The order matters: the mode is chosen first, the level is built, and only then does the mode
// initialise over it. The build screen, the default layout and the hidden templates follow before
// the first state is requested, so handlers of that first event find a complete level.
void LevelManager::InitializeLevel()
{
    // A mode the level was already given stays; one is chosen only when there is none.
    if (gameMode == nullptr)
        gameMode = CreateGameMode();
    deliveryIndex = -1;
    LevelSetup* setup = LevelSetup::Of(this);
    LevelSetup::BuildLevel(this);
    setup->PlaceSceneObjects(this);
    LevelObjectives(*this).BuildObjectives();
    if (LevelLoader* loader = GetComponentOf<LevelLoader>(get_gameObject()); loader != nullptr && setup->get_LevelRecord() != nullptr)
        loader->Build(setup->get_LevelRecord()->levelData, setup->GetScenery());
    // The mode sets the grid up from the level's row masks and makes the machine; the build
    // screen's cell markers follow the grid, so it comes after.
    gameMode->Init(this);
    gameMode->OnInitialized();
    LevelOverlay::Create();
    setup->BuildScreen(this);
    gameMode->OnLevelUiReady();
    LevelSetup::LoadDefaultLayout(this);
    // The resettable objects wait hidden as templates; each return to building copies them.
    LevelObjectReset(*this).HideResettableObjects();
    // A level restarted from its pause dialog comes in with the clock still stopped; its intro
    // runs on game time, and would never end.
    if (GameTime::get_IsPaused())
        GameTime::SetPaused(false);
    SetGameState(GameState::Intro);
    if (LevelInterstitial::Show())
    {
        // Only notes that a pause is due. The clock keeps running through the rest of the set-up
        // and is stopped further down, if the pause is still wanted by then.
        adPausePending = true;
        TypedEvent<AdStateChangedEvent>::AddListener(this, &LevelManager::OnAdStateChanged);
    }
    InputBlocker::add_OnBlockChanged(this, &OnLevelKeyEvent);
    musicSource = LevelMusic::Start(*this);
    // The flag is read again because the interstitial may have closed since it was shown. In that
    // case OnAdStateChanged has already cleared it, and pausing now would leave the level stopped
    // with no listener left to start it again.
    if (adPausePending)
        GameTime::SetPaused(true);
    // Each step depends on the one before: the prefab loads, the copy is made, the controller is
    // found on it. If one fails, the level goes on without the extension.
    if (hasLevelExtension)
        if (auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::ViewMode::kExtensionResource))); IsAlive(prefab))
            if (auto* extension = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab)); IsAlive(extension))
                if ((levelExtension = GetComponentOf<ViewModeController>(extension)) != nullptr)
                    levelExtension->Setup(this);
    gameMode->OnLevelStarted();
    ReportLevelStart();
    TypedEvent<LevelStartedEvent>::Send(LevelStartedEvent {setup->get_LevelIndex(), setup->get_EpisodeIndex()});
}

void LevelManager::ScheduleNextInterstitial()
{
    LevelInterstitial::ScheduleNext();
}

// Runs for ad state changes of any placement, so it filters first: the event must name the
// interstitial's placement, carry state 0, and find the level still waiting. Other events leave
// the clock as it is. After the match it unsubscribes, so each interstitial resumes the level
// once.
void LevelManager::OnAdStateChanged(System::Object* target, const AdStateChangedEvent& event)
{
    auto* level = static_cast<LevelManager*>(target);
    if (!IsAlive(level) || event.name == nullptr || *event.name != LevelInterstitial::PlacementName() || !level->adPausePending || event.state != 0)
        return;
    GameTime::SetPaused(false);
    level->adPausePending = false;
    TypedEvent<AdStateChangedEvent>::RemoveListener(level, &LevelManager::OnAdStateChanged);
}

// Settles where the level comes from, looks it up in the race table, and returns the race mode
// only if the selector is 1 and the table lists the level. For example, a custom level listed once
// by name gives CakeRaceMode with selector 1 and StandardGameMode with selector 0.
GameMode* LevelManager::CreateGameMode()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    std::int32_t source = flow != nullptr ? flow->get_Mode() : kSourceNone;
    // A scene opened by itself: its own flags say where the level comes from.
    if (source == kSourceNone)
        source = isSequenceLevel ? kSourceSequence : isCustomLevel ? kSourceCustom
                                                                   : kSourceEpisode;
    LevelCatalog* catalog = CachedBehaviour::get_sceneRef4();
    CakeRaceTrackSet* races = catalog != nullptr ? catalog->cakeRaceTracks : nullptr;
    // Stays false without a flow or a live race table, since the lookups need the flow's level
    // name or numbers. A level scene running without a flow therefore gets the standard mode
    // whatever the selector says.
    bool hasRace = false;
    if (IsAlive(races) && flow != nullptr)
    {
        // Custom and sequence levels are looked up by name, episode levels by episode and level
        // index. Any other source leaves hasRace false.
        if (source == kSourceCustom || source == kSourceSequence)
            hasRace = races->CountNamed(flow->GetCurrentLevelName()) > 0;
        else if (source == kSourceEpisode)
            hasRace = races->CountNumbered(flow->get_CurrentEpisodeIndex(), flow->get_CurrentLevelIndex()) > 0;
    }
    if (gameModeSelector == 1 && hasRace)
        return plat::do2rur::New<CakeRaceMode>(this);
    return plat::do2rur::New<StandardGameMode>(this);
}

void LevelManager::StopMusic()
{
    LevelMusic::Stop(musicSource);
}

ZizavEngine::Transform* LevelManager::FindGoalTransform()
{
    GameObject* goal = GameObject::FindGameObjectWithTag(System::String::New(Manifest::Level::kGoalObjectTag));
    return IsAlive(goal) ? goal->get_transform() : nullptr;
}

// The mode exists only once the level start has made it, so this call and the two after it are
// dropped before then.
void LevelManager::ForwardToGameMode1(std::int32_t value)
{
    if (gameMode != nullptr)
        gameMode->OnForwardedValue(value);
}

void LevelManager::ForwardToGameMode2()
{
    if (gameMode != nullptr)
        gameMode->OnForwardedCallA();
}

void LevelManager::ForwardToGameMode3()
{
    if (gameMode != nullptr)
        gameMode->OnForwardedCallB();
}

void LevelManager::OnRewardPanelClosed(System::Object* value)
{
    if (!GameConfig::get_Flag7())
        return;
    GameStateScreens* ui = get_LevelUi();
    GameObject* rewardPanel = ui != nullptr ? ui->GetScreen(kRewardPanelScreen) : nullptr;
    // Read before the panel opens, because opening it hides the level UI and the answer could then
    // differ. A missing UI or screen counts as not active.
    rewardPanelFlag = IsAlive(rewardPanel) && rewardPanel->get_activeSelf();
    auto* page = plat::do2rur::As<System::String>(value);
    LevelOverlay::OpenPanelOverLevelUi(this, ZizavEngine::Events::ZizavAction<>::Bind<&LevelOverlay::ShowLevelUi>(LevelOverlay::Of(this)), page != nullptr ? page : System::String::New(""));
}

void LevelManager::PlaceOnGround()
{
    LevelBuildGrid(*this).PlaceOnGround();
}

// Acts only when the app comes back (paused is false); going to the background does nothing here.
// States other than Running and Building, such as the intro or an existing pause, are left alone.
void LevelManager::OnAppPause(bool paused)
{
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    GameObject* panel = host != nullptr ? host->panelObject : nullptr;
    if (paused)
        return;
    // A player coming back to an open panel finds it as he left it.
    if (IsAlive(panel) && panel->get_activeInHierarchy())
        return;
    // Back from an advertisement the level is left as the advertisement's end leaves it.
    if ((gameState == GameState::Running || gameState == GameState::Building) && !AdPlacements::IsAnyShowing())
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandPause});
}

void LevelManager::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &OnLevelKeyEvent);
}

void LevelManager::OnDestroy()
{
    // Needed when the level goes away while the interstitial is still open; otherwise the event
    // would keep a destroyed level as its target.
    TypedEvent<AdStateChangedEvent>::RemoveListener(this, &LevelManager::OnAdStateChanged);
    // A level destroyed before its start has no mode to shut down.
    if (gameMode != nullptr)
        gameMode->Shutdown();
}

// The state's step runs first and may itself change the state, for example from Intro to
// IntroTransition, so the mode's update at the end can already see the new one. The mode is
// updated in every state, including those without a step here.
void LevelManager::Update()
{
    switch (gameState)
    {
    case GameState::Intro: UpdateIntro(); break;
    case GameState::IntroTransition:
        introTime += ZizavEngine::Time::get_deltaTime() * introSpeed;
        // The camera flies the path and ends the intro (a touch only speeds its flight); without
        // one nothing would end it.
        if (LevelCamera::Current() == nullptr)
            FinishIntro();
        break;
    case GameState::Running: UpdateRunning(); break;
    case GameState::BlueprintAssembly:
    case GameState::StoredLayoutAssembly: UpdateLayoutAssembly(); break;
    case GameState::PartDelivery: UpdatePartDelivery(); break;
    default: break;
    }
    if (PointerInput* pointer = GuiManager::GetPointerInput(); pointer != nullptr && pointer->down && pointer->overTarget)
        TypedEvent<GuiPointerDownEvent>::Send(GuiPointerDownEvent {0});
    if (gameMode != nullptr)
        gameMode->Update();
}

void LevelManager::UpdateIntro()
{
    introTime += ZizavEngine::Time::get_deltaTime() * introSpeed;
    // The limit must be passed, not just met. With a duration of 2.0 and speed 1.0 the intro ends
    // on the first frame after 2 seconds; with speed 2.0 that comes after 1 second.
    if (IntroTouched() || introDuration < introTime)
        SetGameState(GameState::IntroTransition);
}

// Has two phases. Until the core has moved at least 1 unit from startPosition, each frame only
// measures the distance; from the next frame on, runTime grows by the frame time. The frame that
// detects the start adds nothing to the clock.
void LevelManager::UpdateRunning()
{
    if (hasLeftStart)
    {
        runTime += ZizavEngine::Time::get_deltaTime();
        return;
    }
    // The mode's running machine is preferred, with the level's own machine as the fallback.
    // Without a live machine or a core part the clock does not start.
    ContraptionController* machine = gameMode != nullptr && gameMode->runningMachine != nullptr ? gameMode->runningMachine : contraption;
    BasePart* core = IsAlive(machine) ? machine->FindPartOfType10() : nullptr;
    if (core == nullptr)
        return;
    const Vector3 at = core->Position();
    const float dx = at.x - startPosition.x;
    const float dy = at.y - startPosition.y;
    const float dz = at.z - startPosition.z;
    // The distance is straight-line over all three axes. An offset of (0.6, 0.6, 0) is about 0.85
    // and keeps waiting, while (0.8, 0.8, 0) is about 1.13 and starts the clock, though neither
    // axis alone reaches 1.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 1.0f)
        hasLeftStart = true;
}

void LevelManager::FinishIntro()
{
    // A custom level whose machine has parts waiting opens on their delivery.
    if (LevelFlowManager::IsPlayingCustomLevel() && IsAlive(contraption) && contraption->HasPartsWaiting())
        SetGameState(GameState::PartDelivery);
    else
        SetGameState(GameState::Building);
}

void LevelManager::ResetGameState()
{
    // Goes through the normal request, so the mode can still answer with another state and
    // listeners are told before the mode resets.
    SetGameState(GameState::None);
    if (gameMode != nullptr)
        gameMode->Reset();
}

void LevelManager::ContinueRun()
{
    // The level UI the results screen put away comes back with the run.
    LevelOverlay::Show(this);
    // Asks for ResumeRunning rather than Running, so the mode can tell a continued run from a
    // fresh one when it resolves the request.
    SetGameState(GameState::ResumeRunning);
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance())
        reporter->ReportProgress(System::String::New(Manifest::Achievements::kContinueRun), 100.0);
}

plat::do2rur::Iterator LevelManager::SendCommand9Delayed()
{
    co_yield nullptr;
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandShowBlueprint});
}

// Outside a debug build Return and D fail their tests and drop through to the Escape check, which
// ends the call for them.
void LevelManager::OnKeyPressed(std::int32_t keyCode)
{
    constexpr std::int32_t kEscape = 27;
    constexpr std::int32_t kReturn = 13;
    constexpr std::int32_t kDKey = 100;
    if (keyCode == kReturn && ZizavEngine::Debug::get_isDebugBuild())
    {
        if (gameState == GameState::Running || gameState == GameState::IntroTransition)
            TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandBuild});
        else if (gameState == GameState::Building)
            TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandPlay});
        return;
    }
    if (keyCode == kDKey && ZizavEngine::Debug::get_isDebugBuild())
    {
        // The level's resettable objects, gone at once.
        if (plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<ResettableObject>()))
            for (std::int32_t i = 0; i < found->Length(); ++i)
                if (auto* marker = plat::do2rur::As<ResettableObject>((*found)[i]); IsAlive(marker))
                    ZizavEngine::Object::DestroyImmediate(marker->get_gameObject());
        return;
    }
    if (keyCode != kEscape)
        return;
    // Pausing, resuming and closing the objective go out as commands for their listeners to carry
    // out. Leaving the overview requests the building state directly.
    switch (gameState)
    {
    case GameState::Building:
    case GameState::Running: TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandPause}); break;
    case GameState::OverviewWhileBuilding: SetGameState(GameState::Building); break;
    case GameState::PausedWhileRunning:
    case GameState::PausedWhileBuilding: TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandResume}); break;
    case GameState::ObjectiveView: TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandCloseObjective}); break;
    default: break;
    }
}

// The grid values are replaced on every call, but a machine is created or taken over only while
// the level has none. The mode must therefore have made its own machine before it calls this, or a
// bare one is added at the origin.
void LevelManager::SetUpGrid(std::int32_t width, std::int32_t rows, std::int32_t minColumn, std::int32_t maxColumn, Vector3 origin)
{
    gridParameter = width;
    gridRows = rows;
    gridMinColumn = minColumn;
    gridMaxColumn = maxColumn;
    gridOrigin = origin;
    // A mode set on a level already built keeps the machine the player built.
    if (IsAlive(contraption))
        return;
    // The machine the mode made at the start marker; a bare one only when it made none.
    if (gameMode != nullptr && IsAlive(gameMode->contraption))
        contraption = gameMode->contraption;
    else
        contraption = AddComponentTo<ContraptionController>(LevelSetup::MakeObject(Manifest::Level::kContraption, gridOrigin, 0));
    // Reached only for a machine taken over just now; one that was kept returned above with the
    // strengths it has.
    if (LevelCatalog* data = LevelFeedback::GameData(); contraption != nullptr && data != nullptr)
        contraption->SetJointStrengths(data->jointStrengths);
}

std::int32_t PartAllowance::CountOf(plat::do2rur::Array<PartAllowance*>* list, std::int32_t partType)
{
    // A null list ends the loop at once and gives 0, and null entries are skipped. With entries
    // (3, 2) and (3, 5), type 3 gives 2: counts of repeated types are not added up.
    for (std::int32_t i = 0; list != nullptr && i < list->Length(); ++i)
        if (PartAllowance* entry = (*list)[i]; entry != nullptr && entry->partType == partType)
            return entry->count;
    return 0;
}

// Reads n elements from both arrays, so neither may be shorter than n. Types {3, 7} with counts
// {2, 1} give the entries (3, 2) and (7, 1).
plat::do2rur::Array<PartAllowance*>* PartAllowance::MakeList(const std::int32_t* types, const std::int32_t* counts, std::int32_t n)
{
    auto* list = plat::do2rur::NewArray<PartAllowance*>(n);
    for (std::int32_t i = 0; i < n; ++i)
    {
        auto* entry = plat::do2rur::New<PartAllowance>();
        entry->partType = types[i];
        entry->count = counts[i];
        (*list)[i] = entry;
    }
    return list;
}

std::int32_t LevelManager::GetPartAllowance(std::int32_t partType)
{
    // In play the mode's answer is final and the extras below are not added to it. Outside play, 2
    // allowed and 1 extra give 3 with the bonus switch on and 2 with it off.
    if (ZizavEngine::Application::get_isPlaying() && gameMode != nullptr)
        return gameMode->GetPartCount(partType);
    // Outside play the level's bonus switch adds its extra parts of the type.
    return PartAllowance::CountOf(partAllowances, partType) + (bonusFlag ? PartAllowance::CountOf(extraAllowances, partType) : 0);
}

void LevelManager::OnDrawGizmos()
{
    auto* start = plat::do2rur::As<StartMarker>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<StartMarker>()));
    ZizavEngine::Transform* goal = FindGoalTransform();
    const ZizavEngine::Color green {0.0f, 1.0f, 0.0f, 1.0f};
    if (IsAlive(start) && goal != nullptr)
    {
        ZizavEngine::Gizmos::set_color(green);
        ZizavEngine::Gizmos::DrawLine(start->get_transform()->get_position(), goal->get_position());
    }
    ZizavEngine::Camera* camera = CachedBehaviour::get_taggedCamera();
    // Without a live camera the angle is 0, which makes both view boxes shrink to a point while
    // the line is still drawn.
    const float fieldOfView = IsAlive(camera) ? camera->get_fieldOfView() : 0.0f;
    const auto box = [&](Vector3 at, float offsetX, float offsetY, float distance) {
        // The width grows with the distance, whose sign is ignored, and the height is the width at
        // a 4:3 ratio. A field of view of 45 degrees at distance -10 gives a tangent of 1, so the
        // box is 10 wide and 7.5 high.
        const float w = std::tan(fieldOfView * 3.14159265f / 180.0f) * std::fabs(distance);
        ZizavEngine::Gizmos::set_color(green);
        ZizavEngine::Gizmos::DrawWireCube(Vector3 {at.x + offsetX, at.y + offsetY, at.z}, Vector3 {w, w / 1.3333334f, 0.0f});
    };
    if (IsAlive(start))
        box(start->get_transform()->get_position(), gizmoStartOffsetX, gizmoStartOffsetY, gizmoStartDistance);
    if (goal != nullptr)
        box(goal->get_position(), gizmoGoalOffsetX, gizmoGoalOffsetY, gizmoGoalDistance);
}

void LevelManager::OpenPanelForChoice(std::int32_t choice)
{
    if (GameConfig::get_Text2IsFixedValue())
        return;
    const std::int32_t page = choice - Manifest::Level::kFirstOfferChoice;
    // Guards the table lookup at both ends. A choice one above kFirstOfferChoice gives page 1 and
    // its name, while one below it gives page -1, which must not be used as an index.
    const bool named = page >= 0 && page < static_cast<std::int32_t>(std::size(Manifest::Level::kOfferPanelNames));
    LevelOverlay::OpenPanelOverLevelUi(this, ZizavEngine::Events::ZizavAction<>::Bind<&LevelOverlay::OnChoicePanelClosed>(LevelOverlay::Of(this)),
        System::String::New(named ? Manifest::Level::kOfferPanelNames[page] : ""));
}

GameStateScreens* LevelManager::get_LevelUi()
{
    // Searches again whenever the kept reference is null or destroyed. The result is still null
    // when the scene has no such object, so callers have to check it.
    if (!IsAlive(levelUi))
        levelUi = plat::do2rur::As<GameStateScreens>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<GameStateScreens>()));
    return levelUi;
}

bool LevelManager::IsCellBuildable(std::int32_t column, std::int32_t row)
{
    return LevelBuildGrid(*this).IsCellBuildable(column, row);
}

// Takes a request, not a final state: the mode resolves it against the old state, and the journal
// keeps both. If a request for ResumeRunning resolves to Running, requests gains the first and
// states the second. Later steps use the local next and old, because a handler of the change event
// may request another state and alter gameState before this call ends.
void LevelManager::SetGameState(std::int32_t requested)
{
    LevelJournal& journal = GetLevelJournal();
    Note(journal.requests, journal.requestCount, requested);
    const std::int32_t old = gameState;
    // The mode's transition actions see the old state; the event's handlers the new one.
    const std::int32_t next = gameMode != nullptr ? gameMode->ResolveState(old, requested) : requested;
    gameState = next;
    Note(journal.states, journal.stateCount, next);
    TypedEvent<GameStateChangedEvent>::Send(GameStateChangedEvent {next, old});
    // Sent only when the paused side changes. Running to PausedWhileRunning sends true and the way
    // back sends false; Running to GoalReached sends nothing.
    if (IsPausedState(next) != IsPausedState(old))
        TypedEvent<LevelPausedEvent>::Send(LevelPausedEvent {IsPausedState(next)});
    // The goal state, entered the first time, brings the results screen.
    if (next == GameState::GoalReached && goalReachedFlag)
        LevelFinish::Of(this)->ShowCompleteScreen();
}

void GoalZone::OnPartReached(BasePart*, BasePart* touching)
{
    LevelManager* level = LevelManager::Current();
    if (level == nullptr)
        return;
    // The part type is reported before ReachGoal, so the mode hears of it while the level is still
    // running. In any other state the report is skipped, but ReachGoal is called all the same.
    if (GameMode* mode = level->get_GameMode(); mode != nullptr && level->get_GameState() == GameState::Running)
        mode->OnPartTypeReached(touching->partType);
    LevelFinish::Of(level)->ReachGoal();
}

bool LevelManager::IsPartNearPilotGroup(std::int32_t partType)
{
    // Works on the running machine, so the answer is false while there is none or when it has no
    // part of the type.
    ContraptionController* machine = GetGameModeValueB();
    BasePart* part = IsAlive(machine) ? machine->FindPartOfType(partType) : nullptr;
    if (!IsAlive(part))
        return false;
    if (machine->RegisterPartOfType(part, Manifest::PartTypes::kGearbox))
        return true;
    BasePart* core = machine->FindPartOfType10();
    return IsAlive(core) && machine->FindComponentPartNear(core, part->Position()) != nullptr;
}

System::Collections::Generic::List<std::int32_t>* LevelManager::get_CollectedPartTypes()
{
    // Made on first use, so callers always get a list, empty until a part type is added.
    if (collectedPartTypes == nullptr)
        collectedPartTypes = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    return collectedPartTypes;
}
}
