#include "mln/binding/LeaderboardWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"

#include <exception>

using mln::GameLogs;
using mln::Leaderboard;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace leaderboard_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullScore = "mln::Leaderboard::Score const & type is null";
const char* const kNullResult = "mln::Leaderboard::Result const & type is null";
const char* const kNullScores = "std::vector< mln::Leaderboard::Score > const & type is null";
const char* const kNullResults = "std::vector< mln::Leaderboard::Result > const & type is null";
const char* const kNullTexts = "std::vector< std::string > const & type is null";
const char* const kNullItems = "Attempt to dereference null std::vector< mln::GameLogs::Item >";
const char* const kNullItem = "mln::GameLogs::Item const & type is null";

Leaderboard* board(void* leaderboard)
{
    return static_cast<Leaderboard*>(leaderboard);
}

Leaderboard::Score& score(void* record)
{
    return *static_cast<Leaderboard::Score*>(record);
}

bool given(const void* argument, const char* message)
{
    if (argument == nullptr)
        reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return argument != nullptr;
}

// The completions bind the handle to the service's hook, called virtually so that a director
// answers the script.
Leaderboard::ScoresCallback scoresOf(Leaderboard* self, void* handle)
{
    return mln::binding::adapt(self, &Leaderboard::onScoresFetchedCallback, handle);
}

Leaderboard::SubmittedCallback submittedOf(Leaderboard* self, void* handle)
{
    return mln::binding::adapt(self, &Leaderboard::onScoreSubmittedCallback, handle);
}

Leaderboard::ScoreCallback scoreOf(Leaderboard* self, void* handle)
{
    return mln::binding::adapt(self, &Leaderboard::onScoreFetchedCallback, handle);
}

Leaderboard::ErrorCallback errorOf(Leaderboard* self, void* handle)
{
    return mln::binding::adapt(self, &Leaderboard::onErrorCallback, handle);
}

// The leaderboard refuses a session holder that holds no session by throwing; the script side gets
// the refusal as a report instead. The game logs would take such a holder and crash on their first
// post, so the export refuses it for them with `emptyRefusal`.
template<typename Director, typename Base>
void* newOnSession(void* session, const char* emptyRefusal = nullptr)
{
    if (!given(session, kNullSession))
        return nullptr;
    if (emptyRefusal != nullptr && !*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session))
    {
        reportArgumentException(BindingArgumentExceptionKind::Argument, emptyRefusal, "identity");
        return nullptr;
    }
    try
    {
        return static_cast<Base*>(
            new Director(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
    }
    catch (const mln::Exception& error)
    {
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, error.what(), "identity");
        return nullptr;
    }
}

unsigned int compared(void* first, void* second, bool (*compare)(const Leaderboard::Score&, const Leaderboard::Score&))
{
    if (!given(first, kNullScore) || !given(second, kNullScore))
        return 0;
    return compare(score(first), score(second)) ? 1 : 0;
}
}

extern "C"
{
    void* _Mln_new_Leaderboard(void* session)
    {
        return leaderboard_wrappers::newOnSession<SwigDirector_Leaderboard, Leaderboard>(session);
    }

    void _Mln_delete_Leaderboard(void* leaderboard)
    {
        delete leaderboard_wrappers::board(leaderboard);
    }

    void _Mln_Leaderboard_SubmitScore(void* leaderboard, void* record, void* submitted, void* error)
    {
        if (!leaderboard_wrappers::given(record, leaderboard_wrappers::kNullScore))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->submitScore(leaderboard_wrappers::score(record), leaderboard_wrappers::submittedOf(self, submitted), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_SubmitScores(void* leaderboard, void* scores, void* submitted, void* error)
    {
        if (!leaderboard_wrappers::given(scores, leaderboard_wrappers::kNullScores))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->submitScores(*static_cast<std::vector<Leaderboard::Score>*>(scores), leaderboard_wrappers::submittedOf(self, submitted), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_FetchScore(void* leaderboard, const char* level, void* fetched, void* error)
    {
        if (!leaderboard_wrappers::given(level, leaderboard_wrappers::kNullString))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->fetchScore(level, leaderboard_wrappers::scoreOf(self, fetched), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_FetchScores(void* leaderboard, void* accountIds, const char* level, void* fetched, void* error)
    {
        if (!leaderboard_wrappers::given(accountIds, leaderboard_wrappers::kNullTexts) || !leaderboard_wrappers::given(level, leaderboard_wrappers::kNullString))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->fetchScores(*static_cast<std::vector<std::string>*>(accountIds), level, leaderboard_wrappers::scoresOf(self, fetched), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_Matchmake(void* leaderboard, const char* level, int offset, unsigned int amount, void* fetched, void* error)
    {
        if (!leaderboard_wrappers::given(level, leaderboard_wrappers::kNullString))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->matchmake(level, offset, amount, leaderboard_wrappers::scoresOf(self, fetched), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_FetchTopScores(void* leaderboard, const char* level, unsigned int amount, void* fetched, void* error)
    {
        if (!leaderboard_wrappers::given(level, leaderboard_wrappers::kNullString))
            return;
        Leaderboard* self = leaderboard_wrappers::board(leaderboard);
        self->fetchTopScores(level, amount, leaderboard_wrappers::scoresOf(self, fetched), leaderboard_wrappers::errorOf(self, error));
    }

    void _Mln_Leaderboard_OnScoresFetchedCallback(void* leaderboard, void* handle, void* results)
    {
        if (leaderboard_wrappers::given(results, leaderboard_wrappers::kNullResults))
            leaderboard_wrappers::board(leaderboard)->onScoresFetchedCallback(static_cast<Leaderboard::ScoresCallback*>(handle), *static_cast<std::vector<Leaderboard::Result>*>(results));
    }

    void _Mln_Leaderboard_OnScoresFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* results)
    {
        if (leaderboard_wrappers::given(results, leaderboard_wrappers::kNullResults))
            leaderboard_wrappers::board(leaderboard)->Leaderboard::onScoresFetchedCallback(static_cast<Leaderboard::ScoresCallback*>(handle), *static_cast<std::vector<Leaderboard::Result>*>(results));
    }

    void _Mln_Leaderboard_OnScoreSubmittedCallback(void* leaderboard, void* handle)
    {
        leaderboard_wrappers::board(leaderboard)->onScoreSubmittedCallback(static_cast<Leaderboard::SubmittedCallback*>(handle));
    }

    void _Mln_Leaderboard_OnScoreSubmittedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle)
    {
        leaderboard_wrappers::board(leaderboard)->Leaderboard::onScoreSubmittedCallback(static_cast<Leaderboard::SubmittedCallback*>(handle));
    }

    void _Mln_Leaderboard_OnScoreFetchedCallback(void* leaderboard, void* handle, void* result)
    {
        if (leaderboard_wrappers::given(result, leaderboard_wrappers::kNullResult))
            leaderboard_wrappers::board(leaderboard)->onScoreFetchedCallback(static_cast<Leaderboard::ScoreCallback*>(handle), *static_cast<Leaderboard::Result*>(result));
    }

    void _Mln_Leaderboard_OnScoreFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* result)
    {
        if (leaderboard_wrappers::given(result, leaderboard_wrappers::kNullResult))
            leaderboard_wrappers::board(leaderboard)->Leaderboard::onScoreFetchedCallback(static_cast<Leaderboard::ScoreCallback*>(handle), *static_cast<Leaderboard::Result*>(result));
    }

    void _Mln_Leaderboard_OnErrorCallback(void* leaderboard, void* handle, int code)
    {
        leaderboard_wrappers::board(leaderboard)->onErrorCallback(static_cast<Leaderboard::ErrorCallback*>(handle), static_cast<Leaderboard::ErrorCode>(code));
    }

    void _Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, int code)
    {
        leaderboard_wrappers::board(leaderboard)->Leaderboard::onErrorCallback(static_cast<Leaderboard::ErrorCallback*>(handle), static_cast<Leaderboard::ErrorCode>(code));
    }

    void _Mln_Leaderboard_director_connect(void* leaderboard, MlnLeaderboardScoresEntry scoresFetched,
        MlnLeaderboardSubmittedEntry scoreSubmitted, MlnLeaderboardScoreEntry scoreFetched, MlnLeaderboardErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_Leaderboard*>(leaderboard_wrappers::board(leaderboard)))
            director->swig_connect_director(scoresFetched, scoreSubmitted, scoreFetched, error);
    }

    void* _Mln_new_Leaderboard_Score_0(const char* levelName)
    {
        return leaderboard_wrappers::given(levelName, leaderboard_wrappers::kNullString) ? new Leaderboard::Score(std::string(levelName)) : nullptr;
    }

    void* _Mln_new_Leaderboard_Score_1(void* record)
    {
        return leaderboard_wrappers::given(record, leaderboard_wrappers::kNullScore) ? new Leaderboard::Score(leaderboard_wrappers::score(record)) : nullptr;
    }

    void* _Mln_new_Leaderboard_Score_2()
    {
        return new Leaderboard::Score();
    }

    void* _Mln_new_Leaderboard_Score_3(const char* levelName, const char* accountId)
    {
        if (!leaderboard_wrappers::given(levelName, leaderboard_wrappers::kNullString) || !leaderboard_wrappers::given(accountId, leaderboard_wrappers::kNullString))
            return nullptr;
        return new Leaderboard::Score(levelName, accountId);
    }

    void _Mln_delete_Leaderboard_Score(void* record)
    {
        delete static_cast<Leaderboard::Score*>(record);
    }

    char* _Mln_Leaderboard_Score_GetAccountId(void* record)
    {
        return toScriptString(leaderboard_wrappers::score(record).getAccountId());
    }

    char* _Mln_Leaderboard_Score_GetLevelName(void* record)
    {
        return toScriptString(leaderboard_wrappers::score(record).getLevelName());
    }

    void _Mln_Leaderboard_Score_SetPoints(void* record, long long points)
    {
        leaderboard_wrappers::score(record).setPoints(points);
    }

    long long _Mln_Leaderboard_Score_GetPoints(void* record)
    {
        return leaderboard_wrappers::score(record).getPoints();
    }

    void _Mln_Leaderboard_Score_SetProperty(void* record, const char* key, const char* value)
    {
        if (leaderboard_wrappers::given(key, leaderboard_wrappers::kNullString) && leaderboard_wrappers::given(value, leaderboard_wrappers::kNullString))
            leaderboard_wrappers::score(record).setProperty(key, value);
    }

    unsigned int _Mln_Leaderboard_Score_HasProperty(void* record, const char* key)
    {
        return leaderboard_wrappers::given(key, leaderboard_wrappers::kNullString) && leaderboard_wrappers::score(record).hasProperty(key) ? 1 : 0;
    }

    char* _Mln_Leaderboard_Score_GetProperty(void* record, const char* key)
    {
        return leaderboard_wrappers::given(key, leaderboard_wrappers::kNullString) ? toScriptString(leaderboard_wrappers::score(record).getProperty(key)) : nullptr;
    }

    void* _Mln_Leaderboard_Score_GetProperties(void* record)
    {
        return const_cast<std::map<std::string, std::string>*>(&leaderboard_wrappers::score(record).getProperties());
    }

    void* _Mln_Leaderboard_Score_FromString(const char* text)
    {
        if (!leaderboard_wrappers::given(text, leaderboard_wrappers::kNullString))
            return nullptr;
        // A malformed text throws the JSON reader's error; it must not cross into the script runtime.
        Leaderboard::Score local;
        try
        {
            local = Leaderboard::Score::fromString(text);
        }
        catch (const std::exception& error)
        {
            reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), "text");
            return nullptr;
        }
        return new Leaderboard::Score(local);
    }

    char* _Mln_Leaderboard_Score_ToString(void* record)
    {
        return toScriptString(leaderboard_wrappers::score(record).toString());
    }

    unsigned int _Mln_LeaderboardScores_EQU(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a == b; });
    }

    unsigned int _Mln_LeaderboardScores_NEQ(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a != b; });
    }

    unsigned int _Mln_LeaderboardScores_LT(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a < b; });
    }

    unsigned int _Mln_LeaderboardScores_LTE(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a <= b; });
    }

    unsigned int _Mln_LeaderboardScores_GT(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a > b; });
    }

    unsigned int _Mln_LeaderboardScores_GTE(void* first, void* second)
    {
        return leaderboard_wrappers::compared(first, second, [](const Leaderboard::Score& a, const Leaderboard::Score& b) { return a >= b; });
    }

    void* _Mln_new_Leaderboard_Result_0()
    {
        return new Leaderboard::Result();
    }

    void* _Mln_new_Leaderboard_Result_1(long long rank, void* record)
    {
        return leaderboard_wrappers::given(record, leaderboard_wrappers::kNullScore) ? new Leaderboard::Result(rank, leaderboard_wrappers::score(record)) : nullptr;
    }

    void* _Mln_new_Leaderboard_Result_2(void* result)
    {
        return leaderboard_wrappers::given(result, leaderboard_wrappers::kNullResult) ? new Leaderboard::Result(*static_cast<Leaderboard::Result*>(result)) : nullptr;
    }

    void _Mln_delete_Leaderboard_Result(void* result)
    {
        delete static_cast<Leaderboard::Result*>(result);
    }

    long long _Mln_Leaderboard_Result_GetRank(void* result)
    {
        return static_cast<Leaderboard::Result*>(result)->getRank();
    }

    void* _Mln_Leaderboard_Result_GetScore(void* result)
    {
        return const_cast<Leaderboard::Score*>(&static_cast<Leaderboard::Result*>(result)->getScore());
    }

    void* _Mln_new_GameLogs(void* session)
    {
        return leaderboard_wrappers::newOnSession<SwigDirector_GameLogs, GameLogs>(session, "GameLogs::GameLogs: Invalid 'identity' argument.");
    }

    void _Mln_delete_GameLogs(void* gameLogs)
    {
        delete static_cast<GameLogs*>(gameLogs);
    }

    void _Mln_GameLogs_Post(void* gameLogs, const char* description, void* items, void* success, void* error)
    {
        if (!leaderboard_wrappers::given(description, leaderboard_wrappers::kNullString) || !leaderboard_wrappers::given(items, leaderboard_wrappers::kNullItems))
            return;
        auto* self = static_cast<GameLogs*>(gameLogs);
        const std::vector<GameLogs::Item> local = *static_cast<std::vector<GameLogs::Item>*>(items);
        self->post(description, local, mln::binding::adapt(self, &GameLogs::onSuccessCallback, success),
            mln::binding::adapt(self, &GameLogs::onErrorCallback, error));
    }

    void _Mln_GameLogs_OnSuccessCallback(void* gameLogs, void* handle, long long id)
    {
        static_cast<GameLogs*>(gameLogs)->onSuccessCallback(static_cast<GameLogs::SuccessCallback*>(handle), id);
    }

    void _Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, long long id)
    {
        static_cast<GameLogs*>(gameLogs)->GameLogs::onSuccessCallback(static_cast<GameLogs::SuccessCallback*>(handle), id);
    }

    void _Mln_GameLogs_OnErrorCallback(void* gameLogs, void* handle, int code, const char* message)
    {
        if (leaderboard_wrappers::given(message, leaderboard_wrappers::kNullString))
            static_cast<GameLogs*>(gameLogs)->onErrorCallback(static_cast<GameLogs::ErrorCallback*>(handle),
                static_cast<GameLogs::ErrorCode>(code), message);
    }

    void _Mln_GameLogs_OnErrorCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, int code, const char* message)
    {
        if (leaderboard_wrappers::given(message, leaderboard_wrappers::kNullString))
            static_cast<GameLogs*>(gameLogs)->GameLogs::onErrorCallback(static_cast<GameLogs::ErrorCallback*>(handle),
                static_cast<GameLogs::ErrorCode>(code), message);
    }

    void _Mln_GameLogs_director_connect(void* gameLogs, MlnGameLogsSuccessEntry success, MlnGameLogsErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_GameLogs*>(static_cast<GameLogs*>(gameLogs)))
            director->swig_connect_director(success, error);
    }

    void* _Mln_new_GameLogs_Item_0(const char* description, const char* fileName, const char* contentType,
        const unsigned char* data, unsigned long long size)
    {
        if (!leaderboard_wrappers::given(description, leaderboard_wrappers::kNullString) || !leaderboard_wrappers::given(fileName, leaderboard_wrappers::kNullString) || !leaderboard_wrappers::given(contentType, leaderboard_wrappers::kNullString))
            return nullptr;
        // Bytes claimed without a buffer would be read from nowhere: refused as a bad range. No
        // buffer and no bytes make an empty attachment.
        if (data == nullptr && size != 0)
        {
            reportArgumentException(BindingArgumentExceptionKind::Argument, "invalid range", "");
            return nullptr;
        }
        static const unsigned char kNoBytes = 0;
        return new GameLogs::Item(description, fileName, contentType, data != nullptr ? data : &kNoBytes, size);
    }

    void* _Mln_new_GameLogs_Item_1(void* item)
    {
        return leaderboard_wrappers::given(item, leaderboard_wrappers::kNullItem) ? new GameLogs::Item(*static_cast<GameLogs::Item*>(item)) : nullptr;
    }

    void _Mln_delete_GameLogs_Item(void* item)
    {
        delete static_cast<GameLogs::Item*>(item);
    }
}
