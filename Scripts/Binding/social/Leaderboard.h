#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The SDK's leaderboard of the signed-in player as scripts hold it: scores submitted per level,
// the player's own result, the results of some accounts, the top results and a window around
// the player. Every request answers once, inside Application::Update, through one of the two
// callbacks it was given. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Leaderboard : public MlnSdkDirectorProxy<Leaderboard, &MlnSdkPInvoke::Mln_delete_Leaderboard>
{
public:
    static constexpr const char* kProxyName = "Leaderboard";
    enum ErrorCode : std::int32_t
    {
        NotFound = 0,
        InvalidRequest = 1,
        NetworkError = 2,
        RequestFailed = 3,
    };

    // One player's points on one level; compared by points alone.
    class Score : public MlnSdkProxy<Score, &MlnSdkPInvoke::Mln_delete_Leaderboard_Score, &MlnSdkPInvoke::Mln_new_Leaderboard_Score_1>
    {
    public:
        static constexpr const char* kProxyName = "Score";
        // No level, no account, no points (-1).
        Score();
        explicit Score(const std::string& levelName);
        Score(const std::string& levelName, const std::string& accountId);
        Score(void* nativePtr, bool ownsNative);

        std::string GetAccountId() const;
        std::string GetLevelName() const;
        void SetPoints(std::int64_t points);
        std::int64_t GetPoints() const;
        void SetProperty(const std::string& key, const std::string& value);
        bool HasProperty(const std::string& key) const;
        std::string GetProperty(const std::string& key) const;
        std::map<std::string, std::string> GetProperties() const;
        std::string ToString() const;
        static Score FromString(const std::string& text);

        bool operator==(const Score& other) const;
        bool operator!=(const Score& other) const;
        bool operator<(const Score& other) const;
        bool operator<=(const Score& other) const;
        bool operator>(const Score& other) const;
        bool operator>=(const Score& other) const;
    };

    // A score with its rank on its level (-1 when the server gave none).
    class Result : public MlnSdkProxy<Result, &MlnSdkPInvoke::Mln_delete_Leaderboard_Result, &MlnSdkPInvoke::Mln_new_Leaderboard_Result_2>
    {
    public:
        static constexpr const char* kProxyName = "Result";
        Result();
        Result(std::int64_t rank, const Score& score);
        Result(void* nativePtr, bool ownsNative);

        std::int64_t GetRank() const;
        // An owning copy of the result's score.
        Score GetScore() const;
    };

    using FailureCallback = std::function<void(ErrorCode code)>;
    using ScoreFetchedCallback = std::function<void(const Result& result)>;
    using ScoresFetchedCallback = std::function<void(const std::vector<Result>& results)>;
    using ScoreSubmittedCallback = std::function<void()>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, void* results);
    using DirectorDelegate1 = void (*)(void* handle);
    using DirectorDelegate2 = void (*)(void* handle, void* result);
    using DirectorDelegate3 = void (*)(void* handle, int code);

    explicit Leaderboard(const Session& session);
    // Adopts a native service and connects its director.
    Leaderboard(void* nativePtr, bool ownsNative);

    void SubmitScore(const Score& score, const ScoreSubmittedCallback& onSubmitted, const FailureCallback& onFailure);
    // The callbacks follow the fate of the last score.
    void SubmitScores(const std::vector<Score>& scores, const ScoreSubmittedCallback& onSubmitted, const FailureCallback& onFailure);
    void FetchScore(const std::string& level, const ScoreFetchedCallback& onFetched, const FailureCallback& onFailure);
    void FetchScores(const std::vector<std::string>& accountIds, const std::string& level, const ScoresFetchedCallback& onFetched,
        const FailureCallback& onFailure);
    // `amount` results around the player's, moved by `offset`.
    void Matchmake(const std::string& level, std::int32_t offset, std::uint32_t amount, const ScoresFetchedCallback& onFetched,
        const FailureCallback& onFailure);
    void FetchTopScores(const std::string& level, std::uint32_t amount, const ScoresFetchedCallback& onFetched,
        const FailureCallback& onFailure);

    // The invoke steps of the answers; the two fetched ones first raise a failure pending on this
    // thread.
    static void OnScoresFetchedCallback(const ScoresFetchedCallback& callback, const std::vector<Result>& results);
    static void OnScoreSubmittedCallback(const ScoreSubmittedCallback& callback);
    static void OnScoreFetchedCallback(const ScoreFetchedCallback& callback, const Result& result);
    static void OnErrorCallback(const FailureCallback& callback, ErrorCode code);

private:
    void ConnectDirector();

    static void DirectorOnScoresFetchedCallback(void* handle, void* results);
    static void DirectorOnScoreSubmittedCallback(void* handle);
    static void DirectorOnScoreFetchedCallback(void* handle, void* result);
    static void DirectorOnErrorCallback(void* handle, int code);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
    DirectorDelegate3 directorDelegate3 = nullptr;
};
}
