/*
 * Shows and hides the framed ad that belongs to a dialog of the level. Initialize registers for
 * game state and ad state changes, fills in the level's name and shows the ad if CanShowAd allows
 * it; otherwise showPending is set and a later game state change tries again. An ad state event
 * that reports the framed placement ready also shows it, under the same conditions. Shutdown must
 * follow Initialize before the object goes, because the listeners are registered with it as their
 * target. The show and hide requests go directly to the ads service and do nothing without one.
 */
#include "Scripts/Game/ads/LevelAdPlacement.h"

#include <string>

#include "Content/Manifest/levels/LevelAds.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
bool LevelAdPlacement::ServiceReady()
{
    return AdPlacements::get_Service() != nullptr && AdPlacements::IsInitialized();
}

// Straight to the service: the framed placement is laid out by the game, not tracked among the
// placements whose states the game keeps.
void LevelAdPlacement::ShowAd()
{
    if (AdsService* service = AdPlacements::get_Service())
        service->show(AdPlacements::kFramed);
}

void LevelAdPlacement::HideAd()
{
    if (AdsService* service = AdPlacements::get_Service())
        service->hide(AdPlacements::kFramed);
}

Dialog* LevelAdPlacement::OwnDialog()
{
    return GetComponentOf<Dialog>(get_gameObject());
}

// Another open dialog, a service that is not ready or a flag that is off each rule the ad out.
// Without a live level nothing more is asked; with one, the game must be paused, so Building gives
// false and PausedWhileBuilding gives true.
bool LevelAdPlacement::CanShowAd(Dialog* own)
{
    if (GuiManager::OpenDialogsOtherThan(own) > 0)
        return false;
    if (!ServiceReady())
        return false;
    if (!GameConfig::get_Flag1())
        return false;
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    if (!IsAlive(level))
        return true;
    const std::int32_t state = level->get_GameState();
    return state == GameState::PausedWhileBuilding || state == GameState::PausedWhileRunning;
}

void LevelAdPlacement::Initialize()
{
    TypedEvent<GameStateChangedEvent>::AddListener(this, &LevelAdPlacement::OnRetryEvent);
    TypedEvent<AdStateChangedEvent>::AddListener(this, &LevelAdPlacement::OnAdEvent);
    ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::LevelAds::LevelNameChild));
    // Without the child the label is null, and the text is skipped below.
    levelNameLabel = IsAlive(child) ? GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject()) : nullptr;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // A custom level's place name is its key (a race track's is "r_" and the level's name): the
    // player is shown the level's own name, the key without its prefix.
    if (IsAlive(levelNameLabel) && IsAlive(flow))
        levelNameLabel->set_text(flow->get_Mode() == kSourceCustom ? flow->GetLevelLabel() : flow->GetCurrentLevelName());
    showPending = false;
    if (!CanShowAd(OwnDialog()))
        showPending = true;
    else
        ShowAd();
}

void LevelAdPlacement::OnRetryEvent(System::Object* target, const GameStateChangedEvent&)
{
    auto* self = plat::do2rur::As<LevelAdPlacement>(target);
    // If the ad still cannot be shown, showPending stays set, so the next state change tries
    // again.
    if (self == nullptr || !self->showPending || !CanShowAd(self->OwnDialog()))
        return;
    // Cleared before showing, so one pending request leads to one show from here.
    self->showPending = false;
    ShowAd();
}

void LevelAdPlacement::OnAdEvent(System::Object* target, const AdStateChangedEvent& event)
{
    auto* self = plat::do2rur::As<LevelAdPlacement>(target);
    if (event.name != nullptr && *event.name == AdPlacements::kFramed && event.state == kAdReady && CanShowAd(self != nullptr ? self->OwnDialog() : nullptr))
        ShowAd();
}

void LevelAdPlacement::ShowIfActive()
{
    // Looks at neither other dialogs nor the level's state, unlike CanShowAd. activeSelf is the
    // object's own switch, whatever its parents are.
    if (ServiceReady() && GameConfig::get_Flag1() && get_gameObject()->get_activeSelf())
        ShowAd();
}

void LevelAdPlacement::Shutdown()
{
    // The handlers go whatever the service's state: a gone screen must not be called again.
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &LevelAdPlacement::OnRetryEvent);
    TypedEvent<AdStateChangedEvent>::RemoveListener(this, &LevelAdPlacement::OnAdEvent);
    if (ServiceReady() && GameConfig::get_Flag1())
        HideAd();
}

plat::do2rur::Iterator LevelAdPlacement::SetVisibleLater(bool visible)
{
    // Showing waits for one step of the iterator, while hiding happens at once: with true the
    // first step only yields and the second shows; with false the first step hides and the second
    // ends.
    if (visible)
    {
        co_yield nullptr;
        ShowAd();
    }
    else
    {
        HideAd();
        co_yield nullptr;
    }
}

void LevelAdPlacement::LogEvent(System::String* eventName, System::String* value)
{
    if (!GameConfig::get_AnalyticsEnabled())
        return;
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    // No reporter means the event is dropped without an error, just as when analytics are off.
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(System::String::New(Manifest::LevelAds::AdValueParam), value);
    reporter->LogEvent(eventName, values);
}
}
