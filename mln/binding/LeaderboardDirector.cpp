#include "mln/binding/LeaderboardDirector.h"

#include "mln/binding/BindingRuntime.h"

SwigDirector_Leaderboard::SwigDirector_Leaderboard(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::Leaderboard(std::move(session))
{
}

void SwigDirector_Leaderboard::swig_connect_director(MlnLeaderboardScoresEntry scoresFetched,
    MlnLeaderboardSubmittedEntry scoreSubmitted, MlnLeaderboardScoreEntry scoreFetched, MlnLeaderboardErrorEntry error)
{
    m_ScoresFetched = scoresFetched;
    m_ScoreSubmitted = scoreSubmitted;
    m_ScoreFetched = scoreFetched;
    m_Error = error;
}

void SwigDirector_Leaderboard::onScoresFetchedCallback(ScoresCallback* callback, const std::vector<Result>& results)
{
    if (m_ScoresFetched)
        m_ScoresFetched(callback, const_cast<std::vector<Result>*>(&results));
}

void SwigDirector_Leaderboard::onScoreSubmittedCallback(SubmittedCallback* callback)
{
    if (m_ScoreSubmitted)
        m_ScoreSubmitted(callback);
}

void SwigDirector_Leaderboard::onScoreFetchedCallback(ScoreCallback* callback, const Result& result)
{
    if (m_ScoreFetched)
        m_ScoreFetched(callback, const_cast<Result*>(&result));
}

void SwigDirector_Leaderboard::onErrorCallback(ErrorCallback* callback, ErrorCode code)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code));
}

SwigDirector_GameLogs::SwigDirector_GameLogs(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::GameLogs(std::move(session))
{
}

void SwigDirector_GameLogs::swig_connect_director(MlnGameLogsSuccessEntry success, MlnGameLogsErrorEntry error)
{
    m_Success = success;
    m_Error = error;
}

void SwigDirector_GameLogs::onSuccessCallback(SuccessCallback* callback, long long id)
{
    if (m_Success)
        m_Success(callback, id);
}

void SwigDirector_GameLogs::onErrorCallback(ErrorCallback* callback, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, static_cast<int>(code), mln::binding::toScriptString(message));
}
