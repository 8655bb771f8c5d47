/*
 * Decides whether a full-screen ad may appear by comparing the seconds since start-up with a time
 * kept in InterstitialCooldown, which holds the timing state used here.
 */
#include "Scripts/Game/ads/LevelInterstitial.h"
#include "Scripts/Game/level/LevelManager.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"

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

bool LevelInterstitial::Show()
{
    GameConfigData* config = GameConfig::TryGetSettings();
    if (config == nullptr || !config->Flag2 || AdPlacements::get_Service() == nullptr)
        return false;
    const double now = ZizavEngine::Time::get_realtimeSinceStartup();
    const double next = NextAllowedTime();
    if (next >= now)
        return false;
    // A negative time is replaced by the current one and nothing is shown: a call at 12 s stores
    // 12, and one at 95 s then gets past both time tests if nothing has moved the time.
    if (next < 0.0)
    {
        InterstitialCooldown::set_NextAllowedTime(now);
        return false;
    }
    return AdPlacements::Show(PlacementName());
}

bool LevelInterstitial::get_AdPausePending(LevelManager& level)
{
    return level.adPausePending;
}
}
