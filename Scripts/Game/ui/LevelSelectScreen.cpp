/*
 * Connects the select screen to the game: it answers level lookups for the buttons, passes their
 * requests on to the flow manager and reacts to state, command, save and input events. The
 * listeners live from OnEnable to OnDisable. Static handlers receive the screen as a plain object
 * and check that it is alive before calling into it. Lookups go through the catalogue that Awake
 * fills in, and they have fallbacks for when there is none.
 */
#include "Scripts/Game/levelselect/LevelSelectScreen.h"

#include <cstdint>

#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/GameState.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/levelselect/LevelSelectInternal.h"

namespace Cobblecart
{
namespace
{
namespace Menus = Manifest::Menus;
using level_select_internal::SelectFlow;

}

// A catalogue that is already set is kept.
void LevelSelectScreen::Awake()
{
    // The part catalogue's level catalogue, which outlives this scene.
    if (catalogue == nullptr)
        catalogue = LevelCatalogue::OfFlow();
}

void LevelSelectScreen::OnEnable()
{
    SubscribeHandlers();
}

void LevelSelectScreen::OnDisable()
{
    UnsubscribeHandlers();
}

// Each registration here has its counterpart in UnsubscribeHandlers. One added here alone would
// stay registered after the screen is disabled.
void LevelSelectScreen::SubscribeHandlers()
{
    TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelSelectScreen::OnLevelState);
    TypedEvent<GameCommandEvent>::AddListener(this, &LevelSelectScreen::OnCodeEvent);
    GameProgress::add_Saved(this, &LevelSelectScreen::OnProgressSaved);
    ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&LevelSelectScreen::OnInputCode31>(this));
    subscribed = true;
}

// Target and method must match those given on subscribing, down to the bound input handler, which
// is built again here from the same pair.
void LevelSelectScreen::UnsubscribeHandlers()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelSelectScreen::OnLevelState);
    TypedEvent<GameCommandEvent>::RemoveListener(this, &LevelSelectScreen::OnCodeEvent);
    GameProgress::remove_Saved(this, &LevelSelectScreen::OnProgressSaved);
    ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&LevelSelectScreen::OnInputCode31>(this));
    subscribed = false;
}

void LevelSelectScreen::OnLevelState(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* screen = plat::do2rur::As<LevelSelectScreen>(target); IsAlive(screen))
        screen->OnOtherCode(event.newState);
}

void LevelSelectScreen::OnCodeEvent(System::Object* target, const GameCommandEvent& event)
{
    if (auto* screen = plat::do2rur::As<LevelSelectScreen>(target); IsAlive(screen))
        screen->OnInputCode27(event.command);
}

// Any save of the progress sets a paused clock running again while this screen listens.
void LevelSelectScreen::OnProgressSaved(System::Object* target)
{
    if (IsAlive(plat::do2rur::As<LevelSelectScreen>(target)))
        ResumeClock();
}

// Gives an empty array, not null, when there is no catalogue or it has no levels, so callers can
// loop without a check.
plat::do2rur::Array<LevelRecord*>* LevelSelectScreen::get_Levels()
{
    return IsAlive(catalogue) && catalogue->get_Levels() != nullptr ? catalogue->get_Levels() : plat::do2rur::NewArray<LevelRecord*>(0);
}

LevelRecord* LevelSelectScreen::FindLevel(System::String* name)
{
    return IsAlive(catalogue) ? catalogue->FindLevel(name) : nullptr;
}

// An unknown level gets the default base name, so stars looked up with it are those stored under
// that name.
System::String* LevelSelectScreen::GetLevelBaseName(System::String* name)
{
    LevelRecord* record = FindLevel(name);
    return record != nullptr ? record->get_BaseName() : System::String::New(Menus::DefaultLevelBaseName);
}

void LevelSelectScreen::StartLevel(System::String* name)
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->StartLevel(name);
}

void LevelSelectScreen::ShowHome()
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->ShowScreen2();
}

// The clock is touched only when it is paused.
void LevelSelectScreen::ResumeClock()
{
    if (GameTime::get_IsPaused())
        GameTime::SetPaused(false);
}

void LevelSelectScreen::OnInputCode27(std::int32_t code)
{
    if (code == 27)
        ShowHome();
}

// Other codes are ignored. For the panel's code, the host is called with neither an action nor a
// panel name.
void LevelSelectScreen::OnInputCode31(std::int32_t code)
{
    if (code != Menus::kPanelItemCode)
        return;
    if (PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance())
        host->ForwardToPanel(nullptr, nullptr);
}

// The marker is updated even when there is no flow manager to enter the levels.
void LevelSelectScreen::EnterLevelFromHere(ZizavEngine::GameObject* target)
{
    if (LevelFlowManager* flow = SelectFlow())
        flow->EnterSequenceLevels();
    ShowMarker(target, false);
}

// Without the reporter the marker keeps its state, even when forcedOn is set.
void LevelSelectScreen::ShowMarker(ZizavEngine::GameObject* target, bool forcedOn)
{
    if (!GenericSingleton<AchievementReporter>::IsInstantiated() || !IsAlive(target))
        return;
    ZizavEngine::Transform* marker = target->get_transform()->Find(System::String::New(Menus::MarkerChildName));
    if (!IsAlive(marker))
        return;
    // The stored instance is used without a null check because the test at the top has found it
    // instantiated. With forcedOn set, the platform flag is not asked.
    marker->get_gameObject()->SetActive(forcedOn || GenericSingleton<AchievementReporter>::GetStoredInstance()->GetPlatformFlag());
}

void LevelSelectScreen::NotifyService()
{
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        GenericSingleton<AchievementReporter>::GetStoredInstance()->InvokePlatform();
}

// Both functions share one target, and a new call replaces all three values. The pointers are kept
// as integers, with 0 for none, and must be cast back to Continuation before use.
void LevelSelectScreen::SetContinuations(System::Object* target, Continuation first, Continuation second)
{
    continuationTarget = target;
    firstContinuation = reinterpret_cast<std::intptr_t>(first);
    secondContinuation = reinterpret_cast<std::intptr_t>(second);
}

// The pointer is not cleared afterwards, so a second call runs the function again.
void LevelSelectScreen::RunFirstContinuation()
{
    if (firstContinuation != 0)
        reinterpret_cast<Continuation>(firstContinuation)(continuationTarget);
}

// Independent of the first: it can run alone and in either order, on the same target.
void LevelSelectScreen::RunSecondContinuation()
{
    if (secondContinuation != 0)
        reinterpret_cast<Continuation>(secondContinuation)(continuationTarget);
}
}
