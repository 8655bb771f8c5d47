#include "Scripts/Game/ads/LevelInterstitial.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/level/LevelManager.h"

namespace Cobblecart
{
const char* LevelInterstitial::PlacementName()
{
    return AdPlacements::kP1;
}

double LevelInterstitial::NextAllowedTime()
{
    return InterstitialCooldown::get_NextAllowedTime();
}

void LevelInterstitial::ScheduleNext()
{
    InterstitialCooldown::Restart();
}

void LevelInterstitial::ShowFor(LevelManager& level)
{
    GameConfigData* config = GameConfig::TryGetSettings();
    if (config == nullptr || !config->Flag2 || AdPlacements::get_Service() == nullptr)
        return;
    const double now = ZizavEngine::Time::get_realtimeSinceStartup();
    const double next = NextAllowedTime();
    if (next >= now)
        return;
    if (next < 0.0)
    {
        InterstitialCooldown::set_NextAllowedTime(now);
        return;
    }
    if (AdPlacements::Show(PlacementName()))
    {
        level.adPausePending = true;
        TypedEvent<AdStateChangedEvent>::AddListener(&level, &LevelInterstitial::OnAdStateChanged);
    }
}

void LevelInterstitial::Release(LevelManager& level)
{
    TypedEvent<AdStateChangedEvent>::RemoveListener(&level, &LevelInterstitial::OnAdStateChanged);
}

bool LevelInterstitial::IsWaiting(const LevelManager& level)
{
    return level.adPausePending;
}

void LevelInterstitial::OnAdStateChanged(System::Object* target, const AdStateChangedEvent& event)
{
    auto* level = static_cast<LevelManager*>(target);
    if (!IsAlive(level) || event.name == nullptr || *event.name != PlacementName() || !level->adPausePending || event.state != 0)
        return;
    GameTime::SetPaused(false);
    level->adPausePending = false;
    TypedEvent<AdStateChangedEvent>::RemoveListener(level, &LevelInterstitial::OnAdStateChanged);
}
}
