#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::ui
{
class ViewController;
}

// The engine's side of the script Game Center platform over the game-services kit. Results
// reach the static methods of the script class GameCenterPlatform by name: data calls at once
// from the kit's completions (on its thread, attached to the script runtime), completion
// callbacks through a queue that PumpCallbacks drains one entry per frame.
// Without the kit's classes every request does nothing (sign-in answers that it is not
// supported).
namespace GameCenter
{
// Where screens are presented (the shell's root view controller; set by the engine's entry,
// none: no screen is shown) and how the player's focus changes (set by the module's start).
void SetRootViewControllerSource(plat::ui::ViewController* (*rootViewController)());
void SetPlayerFocusFunction(void (*setPlayerFocus)(bool focused));

// Sign-in and the local player.
void GameCenterAuthenticate();
bool IsLocalPlayerAuthenticated();
std::string GetLocalPlayerAlias();
std::string GetLocalPlayerID();
bool IsLocalPlayerUnderage();
ScriptingObjectPtr GetLocalUserImage();
void LoadFriendsRequest(ScriptingObjectPtr callback);
void LoadUsersRequest(const std::vector<std::string>& identifiers, ScriptingObjectPtr callback);

// Achievements.
void LoadAchievementDescriptions(ScriptingObjectPtr callback);
void LoadAchievements(ScriptingObjectPtr callback);
void ReportProgress(const std::string& identifier, double progress, ScriptingObjectPtr callback);
void ResetAllAchievements();
void SetShowCompletionBanner(bool show);
void ShowAchievementsUI();

// Leaderboards and scores.
void ReportScore(int64_t score, const std::string& leaderboard, ScriptingObjectPtr callback);
void LoadTopScore(const std::string& leaderboard, ScriptingObjectPtr callback);
// Loads into a script GcLeaderboard object, whose first field keeps the native record.
void LoadLeaderboardScores(ScriptingObjectPtr scriptLeaderboard, const std::string& category, int32_t from, int32_t count,
    const std::optional<std::vector<std::string>>& playerIds, int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback);
bool IsLeaderboardLoading(ScriptingObjectPtr scriptLeaderboard);
void DisposeLeaderboard(ScriptingObjectPtr scriptLeaderboard);
// No identifier: every leaderboard.
void ShowLeaderboardUI(const std::optional<std::string>& identifier, int32_t timeScope);

// The player-loop work: delivers the oldest queued callback, if any.
void PumpCallbacks();
// Queued callbacks not delivered yet.
size_t PendingCallbackCount();
// Forgets the process state: queue (releasing its handles), caches, counters, the kit lookup
// and the stored image (tests, and the module's clean-up).
void ResetGameCenterState();
}
