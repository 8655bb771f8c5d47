#pragma once

#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/Leaderboard.h"
#include "Platform/GameKit/Player.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plat::gamekit
{
// What a picture request answers: a picture, an error, both or neither.
struct PhotoAnswer
{
    std::optional<Photo> photo;
    std::optional<ui::Error> error;
};

// What a leaderboard holds on the service.
struct LeaderboardContent
{
    std::string title;
    std::vector<Score> scores; // ranked, best first; ranks are set from the order
    std::optional<Score> localPlayerScore;
};

// A leaderboard as it was when its load started.
struct LeaderboardRequest
{
    std::string identifier;
    int timeScope = 0;
    int playerScope = 0;
    int rangeLocation = 0;
    int rangeLength = 0;
    std::vector<std::string> playerIDs;
};

// Test control of the game-services fake. Every answer runs on the service's own serial
// queue, in request order, never on the caller's thread.
class GameCenterFake
{
public:
    // Players the service knows, and which of them are the local player's friends.
    static void SetPlayers(const std::vector<Player>& players);
    static void SetFriends(const std::vector<std::string>& playerIds);
    static void SetLoadPlayersError(std::optional<ui::Error> error);
    static void SetPhoto(const std::string& playerId, PhotoAnswer answer);

    static void SetAchievements(const std::vector<Achievement>& achievements);
    static void SetLoadAchievementsError(std::optional<ui::Error> error);
    // The error every later achievement report answers with; none: reports succeed.
    static void SetReportError(std::optional<ui::Error> error);
    // Every achievement reported so far, successful or not, in order.
    static std::vector<Achievement> Reported();
    static void SetResetError(std::optional<ui::Error> error);
    static int ResetCount();

    static void SetDescriptions(const std::vector<AchievementDescription>& descriptions);
    static void SetLoadDescriptionsError(std::optional<ui::Error> error);
    static void SetDescriptionImage(const std::string& identifier, PhotoAnswer answer);

    static void SetScoreReportError(std::optional<ui::Error> error);
    static std::vector<Score> ReportedScores();
    static void SetLeaderboard(const std::string& identifier, const LeaderboardContent& content);
    static void SetLoadScoresError(std::optional<ui::Error> error);
    static std::vector<LeaderboardRequest> LoadedLeaderboards();

    // Holds every later answer until ResumeAnswers (requests stay in flight meanwhile).
    static void HoldAnswers();
    static void ResumeAnswers();
    // Waits until every answer given so far, and every answer those asked for, has run
    // (resumes held answers first).
    static void WaitForCompletions();
    // Forgets everything set and recorded.
    static void Reset();
};
}
