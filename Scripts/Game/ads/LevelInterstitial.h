#pragma once

namespace Cobblecart
{
class LevelManager;

// The interstitial between two levels: shown as a level starts, the level waits paused until it
// closes. Not on the first level since start-up, nor before the cool-down has passed.
class LevelInterstitial
{
public:
    // The full-screen placement between two levels.
    static const char* PlacementName();
    static double NextAllowedTime();
    static void ScheduleNext();
    // Shows it as a level starts when the configuration, the ad service and the cool-down
    // allow; true when it is up (the level then waits for its close).
    static bool Show();
    // Whether the level waits, paused, for the close of the interstitial its start showed.
    static bool get_AdPausePending(LevelManager& level);
};
}
