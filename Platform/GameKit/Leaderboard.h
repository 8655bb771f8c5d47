#pragma once

#include "Platform/GameKit/Player.h"
#include "Platform/UI/Application.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::gamekit
{
// One score of a leaderboard.
struct Score
{
    Score() = default;
    explicit Score(std::string leaderboard)
        : leaderboardIdentifier(std::move(leaderboard)) {}

    std::string leaderboardIdentifier;
    int64_t value = 0;
    double date = 0.0; // seconds since 1970
    std::string formattedValue;
    std::string playerID;
    int rank = 0;

    using ReportCompletion = std::function<void(const ui::Error* error)>;
    // Records the scores; answers later on the service's queue with the test's error or none.
    static void ReportScores(const std::vector<Score>& scores, ReportCompletion completion);
};

// A leaderboard request: which board, which scores, and after a load its details.
class Leaderboard
{
public:
    Leaderboard() = default;
    // Restricted to these players.
    explicit Leaderboard(const std::vector<Player>& players);

    std::string identifier;
    int timeScope = 2;   // 0 today, 1 week, 2 all time
    int playerScope = 0; // 0 global, 1 friends
    int rangeLocation = 1;
    int rangeLength = 25;
    std::vector<std::string> playerIDs;

    // Set by a finished load.
    std::string title;
    uint32_t maxRange = 0;
    std::optional<Score> localPlayerScore;

    bool IsLoading() const { return m_Loading.load(); }
    using ScoresCompletion = std::function<void(const std::vector<Score>* scores, const ui::Error* error)>;
    // Loads the range of the board the test set (ranks rangeLocation .. +rangeLength-1, only
    // the listed players when restricted) later on the service's queue; the leaderboard is
    // loading until the completion has run. Keep the leaderboard alive meanwhile.
    void LoadScores(ScoresCompletion completion);

private:
    std::atomic<bool> m_Loading {false};
};
}
