#pragma once

namespace System
{
class Object;
}

namespace Cobblecart
{
class LevelManager;
struct AdStateChangedEvent;

// The interstitial between two levels: shown as a level starts, the level waits paused until it
// closes. Not on the first level since start-up, nor before the cool-down has passed.
class LevelInterstitial
{
public:
    // The full-screen placement between two levels.
    static const char* PlacementName();
    static double NextAllowedTime();
    static void ScheduleNext();
    // Shows it for the starting level when the configuration, the ad service and the cool-down
    // allow; the level is marked waiting until the ad closes.
    static void ShowFor(LevelManager& level);
    // The level goes: it no longer waits for the ad's close.
    static void Release(LevelManager& level);
    // Whether the level waits, paused, for the ad's close.
    static bool IsWaiting(const LevelManager& level);

private:
    static void OnAdStateChanged(System::Object* target, const AdStateChangedEvent& event);
};
}
