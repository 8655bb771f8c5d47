#pragma once

namespace plat::gamekit
{
// The game-services framework bundle. Devices do not have it unless their profile lists it
// (DeviceProfile::frameworks), so the player runs without game services by default.
extern const char* const kGameKitFramework;

// Registers the framework's seven classes that code looks up by name: "GKScore",
// "GKAchievement", "GKAchievementDescription", "GKLeaderboard", "GKPlayer",
// "GKGameCenterViewController", "GKLocalPlayer".
void RegisterGameKitClasses();
}
