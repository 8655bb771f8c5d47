#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/achievements/AchievementStore.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The game's front to the engine's social platform (Game Center): it signs the player in once
// the first menu is up, reports achievement progress one report at a time and scores, keeps the
// achievement states and leaderboard scores it loaded, and after each sign-in resends the
// progress the game stored while nobody was signed in. Nothing reaches the platform while the
// player is signed out.
namespace ZizavEngine::SocialPlatforms::GameCenter
{
class AchievementInfo;
class AchievementProgress;
}

namespace Cobblecart
{
struct FlowStateChangedEvent;

using AuthenticatedHandler = void (*)(System::Object* target, bool success);

struct GameCenterAchievementState
{
    double percentCompleted = 0.0;
    bool completed = false;
    bool hidden = false;
    std::string title;
};

struct GameCenterScore
{
    std::int64_t value = 0;
    std::int32_t rank = 0;
    std::string formatted;
};

class GameCenterService : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GameCenterService, ZizavEngine::NuboBehaviour)
public:
    // The popup that announces a completed achievement: a prefab's component, replaced at start by
    // the component of a copy of it; without one the scene's banner announces.
    DO2RUR_FIELD(Public, AchievementBanner*, achievementPopup)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, leaderboardIds)
    DO2RUR_FIELD(Private, bool, sending)
    DO2RUR_FIELD(Private, bool, signInStarted)
    DO2RUR_FIELD(Private, System::String*, currentReport)
    // The delayed sign-in's wait and whether the report queue runs.
    DO2RUR_FIELD(Private, float, signInWait)
    DO2RUR_FIELD(Private, bool, signInPending)
    DO2RUR_FIELD(Private, bool, queueRunning)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    static GameCenterService* get_Instance();
    static bool get_IsAuthenticated();
    void Authenticate();
    static void ShowAchievements();
    static void ShowLeaderboards();
    void LoadAchievements();
    void LoadAchievementDescriptions();
    void ReportProgress(const std::string& id, double progress);
    // The callback hears whether the platform took the score; may be null.
    void ReportScore(std::int64_t score, const std::string& board, ZizavEngine::Events::ZizavAction<bool>* callback = nullptr);
    void LoadLeaderboardScores();
    void ResendStoredProgress();
    static void add_Authenticated(System::Object* target, AuthenticatedHandler handler);
    static void remove_Authenticated(System::Object* target, AuthenticatedHandler handler);

    bool get_SignInStarted() { return signInStarted; }
    std::int32_t get_QueueCount() { return static_cast<std::int32_t>(reportQueue.size()); }
    const std::map<std::string, GameCenterAchievementState>& get_AchievementStates() { return achievementStates; }
    const std::map<std::string, GameCenterScore>& get_LeaderboardScores() { return leaderboardScores; }
    // The handlers the platform calls back, on the main thread.
    void OnAuthenticated(bool success);
    void OnReportSent(bool success);
    void OnAchievementsLoaded(plat::do2rur::Array<ZizavEngine::SocialPlatforms::GameCenter::AchievementProgress*>* achievements);
    void OnDescriptionsLoaded(plat::do2rur::Array<ZizavEngine::SocialPlatforms::GameCenter::AchievementInfo*>* descriptions);
    void OnScoresLoaded(const std::string& board, bool success);
    DO2RUR_END

private:
    static void OnFlowState(System::Object* target, const FlowStateChangedEvent& event);
    void PumpQueue();

    // One service runs; its records are plain data outside the collected heap.
    static inline std::deque<std::pair<std::string, double>> reportQueue;
    static inline std::map<std::string, GameCenterAchievementState> achievementStates;
    static inline std::map<std::string, GameCenterScore> leaderboardScores;
    static inline GameCenterService* s_Instance = nullptr;
};
}
