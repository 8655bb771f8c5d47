#pragma once

#include "mln/core/ErasedCall.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util
{
class JSON;
}

namespace mln
{
class IdentitySessionBase;

// Per-level scores of the signed-in player: submitted in one encrypted batch, kept in an
// encrypted per-account cache file while they cannot be sent, and read back as the player's own
// score, friends' scores, opponents near the player and the top scores. Every query first sends
// what is queued. Callbacks run on the thread that calls Application::update().
class Leaderboard
{
public:
    enum ErrorCode : int
    {
        NotFound = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        RequestFailed = 3,
    };

    // One score of one player on one level; compared by points alone.
    class Score
    {
    public:
        Score();
        explicit Score(const std::string& levelName);
        Score(const std::string& levelName, const std::string& accountId);
        Score(const Score& other);
        Score& operator=(const Score& other);
        ~Score();

        const std::string& getLevelName() const;
        const std::string& getAccountId() const;
        void setPoints(long long points);
        long long getPoints() const;
        void setProperty(const std::string& name, const std::string& value);
        bool hasProperty(const std::string& name) const;
        // An empty text for a name that is not present.
        const std::string& getProperty(const std::string& name) const;
        const std::map<std::string, std::string>& getProperties() const;

        // Compact JSON {"accountId", "level", "points", "properties"}; fromString needs all four
        // and passes the JSON errors on.
        std::string toString() const;
        static Score fromString(const std::string& text);

        class Impl;

    private:
        std::unique_ptr<Impl> m_impl;
    };

    // A score with the player's rank on its level (-1 when the server gave none).
    class Result
    {
    public:
        Result();
        Result(long long rank, const Score& score);
        Result(const Result& other);
        Result& operator=(const Result& other);
        ~Result();

        long long getRank() const;
        const Score& getScore() const;

        class Impl;

    private:
        std::unique_ptr<Impl> m_impl;
    };

    using ScoresCallback = core::ErasedCall<const std::vector<Result>&>;
    using SubmittedCallback = core::ErasedCall<>;
    using ScoreCallback = core::ErasedCall<const Result&>;
    using ErrorCallback = core::ErasedCall<ErrorCode>;

    // Throws mln::Exception for a null session.
    explicit Leaderboard(std::shared_ptr<IdentitySessionBase> session);
    Leaderboard(const Leaderboard&) = delete;
    Leaderboard& operator=(const Leaderboard&) = delete;
    virtual ~Leaderboard();

    // Hooks for the script binding; nothing here, and the service never calls them.
    virtual void onScoresFetchedCallback(ScoresCallback* callback, const std::vector<Result>& results);
    virtual void onScoreSubmittedCallback(SubmittedCallback* callback);
    virtual void onScoreFetchedCallback(ScoreCallback* callback, const Result& result);
    virtual void onErrorCallback(ErrorCallback* callback, ErrorCode code);

    // The player's own result on a level; a failed query answers from the cache where it may.
    void fetchScore(const std::string& levelName, const ScoreCallback& onSuccess, const ErrorCallback& onError);
    // The results of these accounts on a level.
    void fetchScores(const std::vector<std::string>& accountIds, const std::string& levelName, const ScoresCallback& onSuccess,
        const ErrorCallback& onError);
    void submitScore(const Score& score, const SubmittedCallback& onSuccess, const ErrorCallback& onError);
    // The callbacks follow the fate of the list's last score.
    void submitScores(const std::vector<Score>& scores, const SubmittedCallback& onSuccess, const ErrorCallback& onError);
    // `amount` results near the player's, moved by `offset`.
    void matchmake(const std::string& levelName, int offset, unsigned int amount, const ScoresCallback& onSuccess,
        const ErrorCallback& onError);
    void fetchTopScores(const std::string& levelName, unsigned int amount, const ScoresCallback& onSuccess, const ErrorCallback& onError);

    class Impl;

private:
    Impl* m_impl;
};

bool operator==(const Leaderboard::Score& a, const Leaderboard::Score& b);
bool operator!=(const Leaderboard::Score& a, const Leaderboard::Score& b);
bool operator<(const Leaderboard::Score& a, const Leaderboard::Score& b);
bool operator<=(const Leaderboard::Score& a, const Leaderboard::Score& b);
bool operator>(const Leaderboard::Score& a, const Leaderboard::Score& b);
bool operator>=(const Leaderboard::Score& a, const Leaderboard::Score& b);

// Reads the server's scores documents ({"scores": [entries]}) and writes one score's submission
// object. Every JSON error of the two text readers becomes mln::Exception with status -2.
class LeaderboardJsonParser
{
public:
    // The first entry; an empty list raises std::out_of_range.
    static Leaderboard::Result toResult(const std::string& text, const std::string& levelName);
    // One entry; the JSON errors pass.
    static Leaderboard::Result toResult(const util::JSON& entry, const std::string& levelName);
    static std::vector<Leaderboard::Result> toResults(const std::string& text, const std::string& levelName);
    // {"level", "score": {"points", properties...}}; the account id is not written.
    static util::JSON toSubmitScoreJson(const Leaderboard::Score& score);
};

} // namespace mln
