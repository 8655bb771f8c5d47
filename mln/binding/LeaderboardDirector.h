#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/gamelogs/GameLogs.h"
#include "mln/leaderboard/Leaderboard.h"

// Script entry points of the leaderboard's and the game logs' answers, each given the callback
// handle first; records and vectors pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnLeaderboardScoresEntry)(void* handle, void* results);
    typedef void (*MlnLeaderboardSubmittedEntry)(void* handle);
    typedef void (*MlnLeaderboardScoreEntry)(void* handle, void* result);
    typedef void (*MlnLeaderboardErrorEntry)(void* handle, int code);
    typedef void (*MlnGameLogsSuccessEntry)(void* handle, long long id);
    typedef void (*MlnGameLogsErrorEntry)(void* handle, int code, char* message);
}

// The leaderboard whose answers go to the connected script entry points; an answer for an entry
// point not connected is dropped.
class SwigDirector_Leaderboard : public mln::Leaderboard, public Swig::Director
{
public:
    explicit SwigDirector_Leaderboard(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnLeaderboardScoresEntry scoresFetched, MlnLeaderboardSubmittedEntry scoreSubmitted,
        MlnLeaderboardScoreEntry scoreFetched, MlnLeaderboardErrorEntry error);

    void onScoresFetchedCallback(ScoresCallback* callback, const std::vector<Result>& results) override;
    void onScoreSubmittedCallback(SubmittedCallback* callback) override;
    void onScoreFetchedCallback(ScoreCallback* callback, const Result& result) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code) override;

private:
    MlnLeaderboardScoresEntry m_ScoresFetched = nullptr;
    MlnLeaderboardSubmittedEntry m_ScoreSubmitted = nullptr;
    MlnLeaderboardScoreEntry m_ScoreFetched = nullptr;
    MlnLeaderboardErrorEntry m_Error = nullptr;
};

class SwigDirector_GameLogs : public mln::GameLogs, public Swig::Director
{
public:
    explicit SwigDirector_GameLogs(std::shared_ptr<mln::IdentitySessionBase> session);

    void swig_connect_director(MlnGameLogsSuccessEntry success, MlnGameLogsErrorEntry error);

    void onSuccessCallback(SuccessCallback* callback, long long id) override;
    void onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message) override;

private:
    MlnGameLogsSuccessEntry m_Success = nullptr;
    MlnGameLogsErrorEntry m_Error = nullptr;
};
