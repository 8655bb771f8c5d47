#include "Scripts/Binding/social/Leaderboard.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkModule.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <memory>

namespace MlnBinding
{
namespace leaderboard_proxy
{
const char* const kTag = "Leaderboard";

// The native service keeps a shared reference of its own to the session.
void* newService(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    return MlnSdkPInvoke::Mln_new_Leaderboard(&identity);
}

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A leaderboard answer has no callback to go to", "callback");
    return callback;
}
}

// Score.

Leaderboard::Score::Score()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Leaderboard_Score_2()), true)
{
}

Leaderboard::Score::Score(const std::string& levelName)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Leaderboard_Score_0(levelName.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Leaderboard::Score::Score(const std::string& levelName, const std::string& accountId)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Leaderboard_Score_3(levelName.c_str(), accountId.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Leaderboard::Score::Score(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Leaderboard::Score::GetAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Leaderboard_Score_GetAccountId(nativePtr);
}

std::string Leaderboard::Score::GetLevelName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Leaderboard_Score_GetLevelName(nativePtr);
}

void Leaderboard::Score::SetPoints(std::int64_t points)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(nativePtr, points);
}

std::int64_t Leaderboard::Score::GetPoints() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Leaderboard_Score_GetPoints(nativePtr);
}

void Leaderboard::Score::SetProperty(const std::string& key, const std::string& value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Leaderboard_Score_SetProperty(nativePtr, key.c_str(), value.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

bool Leaderboard::Score::HasProperty(const std::string& key) const
{
    CheckDisposed();
    const bool has = MlnSdkPInvoke::Mln_Leaderboard_Score_HasProperty(nativePtr, key.c_str());
    MlnSdkPendingException::ThrowIfPending();
    return has;
}

std::string Leaderboard::Score::GetProperty(const std::string& key) const
{
    CheckDisposed();
    std::string value = MlnSdkPInvoke::Mln_Leaderboard_Score_GetProperty(nativePtr, key.c_str());
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

std::map<std::string, std::string> Leaderboard::Score::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(MlnSdkPInvoke::Mln_Leaderboard_Score_GetProperties(nativePtr));
}

std::string Leaderboard::Score::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Leaderboard_Score_ToString(nativePtr);
}

Leaderboard::Score Leaderboard::Score::FromString(const std::string& text)
{
    MlnSdkPInvoke::Ensure();
    // A text the SDK cannot read is reported by the export: the pending argument error.
    Score read(MlnSdkPInvoke::Mln_Leaderboard_Score_FromString(text.c_str()), true);
    MlnSdkPendingException::ThrowIfPending();
    return read;
}

bool Leaderboard::Score::operator==(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_EQU(this, &other);
}

bool Leaderboard::Score::operator!=(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_NEQ(this, &other);
}

bool Leaderboard::Score::operator<(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_LT(this, &other);
}

bool Leaderboard::Score::operator<=(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_LTE(this, &other);
}

bool Leaderboard::Score::operator>(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_GT(this, &other);
}

bool Leaderboard::Score::operator>=(const Score& other) const
{
    return MlnSdkModule::LeaderboardScores_GTE(this, &other);
}

// Result.

Leaderboard::Result::Result()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Leaderboard_Result_0()), true)
{
}

Leaderboard::Result::Result(std::int64_t rank, const Score& score)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = MlnSdkPInvoke::Mln_new_Leaderboard_Result_1(rank, Score::GetNativePtr(&score));
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Leaderboard::Result::Result(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::int64_t Leaderboard::Result::GetRank() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Leaderboard_Result_GetRank(nativePtr);
}

Leaderboard::Score Leaderboard::Result::GetScore() const
{
    CheckDisposed();
    const Score view(MlnSdkPInvoke::Mln_Leaderboard_Result_GetScore(nativePtr), false);
    return Score(view);
}

// The service.

Leaderboard::Leaderboard(const Session& session)
    : Leaderboard(leaderboard_proxy::newService(session), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Leaderboard::Leaderboard(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void Leaderboard::ConnectDirector()
{
    directorDelegate0 = &DirectorOnScoresFetchedCallback;
    directorDelegate1 = &DirectorOnScoreSubmittedCallback;
    directorDelegate2 = &DirectorOnScoreFetchedCallback;
    directorDelegate3 = &DirectorOnErrorCallback;
    MlnSdkPInvoke::Mln_Leaderboard_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2, directorDelegate3);
}

void Leaderboard::SubmitScore(const Score& score, const ScoreSubmittedCallback& onSubmitted, const FailureCallback& onFailure)
{
    void* handle = Register(onSubmitted, onFailure);
    MlnSdkPInvoke::Mln_Leaderboard_SubmitScore(nativePtr, Score::GetNativePtr(&score), handle, handle);
    EndIfRefused(handle);
}

void Leaderboard::SubmitScores(const std::vector<Score>& scores, const ScoreSubmittedCallback& onSubmitted,
    const FailureCallback& onFailure)
{
    void* handle = Register(onSubmitted, onFailure);
    // The service takes a native vector: a copy of each score.
    void* list = MlnSdkPInvoke::Mln_new_LeaderboardScores_0();
    for (const Score& score : scores)
        MlnSdkPInvoke::Mln_LeaderboardScores_Add(list, Score::GetNativePtr(&score));
    if (MlnSdkPendingException::Pending())
    {
        // A released score: nothing is sent, and no answer will come.
        MlnSdkPInvoke::Mln_delete_LeaderboardScores(list);
        EndIfRefused(handle);
    }
    MlnSdkPInvoke::Mln_Leaderboard_SubmitScores(nativePtr, list, handle, handle);
    MlnSdkPInvoke::Mln_delete_LeaderboardScores(list);
    EndIfRefused(handle);
}

void Leaderboard::FetchScore(const std::string& level, const ScoreFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    void* handle = Register(onFetched, onFailure);
    MlnSdkPInvoke::Mln_Leaderboard_FetchScore(nativePtr, level.c_str(), handle, handle);
    EndIfRefused(handle);
}

void Leaderboard::FetchScores(const std::vector<std::string>& accountIds, const std::string& level,
    const ScoresFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    void* handle = Register(onFetched, onFailure);
    void* list = MlnSdkPInvoke::Mln_new_StringList_0();
    for (const std::string& accountId : accountIds)
        MlnSdkPInvoke::Mln_StringList_Add(list, accountId.c_str());
    MlnSdkPInvoke::Mln_Leaderboard_FetchScores(nativePtr, list, level.c_str(), handle, handle);
    MlnSdkPInvoke::Mln_delete_StringList(list);
    EndIfRefused(handle);
}

void Leaderboard::Matchmake(const std::string& level, std::int32_t offset, std::uint32_t amount,
    const ScoresFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    void* handle = Register(onFetched, onFailure);
    MlnSdkPInvoke::Mln_Leaderboard_Matchmake(nativePtr, level.c_str(), offset, amount, handle, handle);
    EndIfRefused(handle);
}

void Leaderboard::FetchTopScores(const std::string& level, std::uint32_t amount, const ScoresFetchedCallback& onFetched,
    const FailureCallback& onFailure)
{
    void* handle = Register(onFetched, onFailure);
    MlnSdkPInvoke::Mln_Leaderboard_FetchTopScores(nativePtr, level.c_str(), amount, handle, handle);
    EndIfRefused(handle);
}

void Leaderboard::OnScoresFetchedCallback(const ScoresFetchedCallback& callback, const std::vector<Result>& results)
{
    MlnSdkPendingException::ThrowIfPending();
    leaderboard_proxy::present(callback)(results);
}

void Leaderboard::OnScoreSubmittedCallback(const ScoreSubmittedCallback& callback)
{
    leaderboard_proxy::present(callback)();
}

void Leaderboard::OnScoreFetchedCallback(const ScoreFetchedCallback& callback, const Result& result)
{
    MlnSdkPendingException::ThrowIfPending();
    leaderboard_proxy::present(callback)(result);
}

void Leaderboard::OnErrorCallback(const FailureCallback& callback, ErrorCode code)
{
    leaderboard_proxy::present(callback)(code);
}

// The road back: the director calls these with the handle a request was given.

void Leaderboard::DirectorOnScoresFetchedCallback(void* handle, void* results)
{
    Dispatch<ScoresFetchedCallback>(handle, leaderboard_proxy::kTag, [results](const ScoresFetchedCallback& callback) {
        // Owning copies, made while the answer's native vector lives.
        std::vector<Result> copies;
        const int count = MlnSdkPInvoke::Mln_LeaderboardResults_size(results);
        for (int i = 0; i < count; ++i)
        {
            const Result view(MlnSdkPInvoke::Mln_LeaderboardResults_getitem(results, i), false);
            copies.push_back(view);
        }
        OnScoresFetchedCallback(callback, copies);
    });
}

void Leaderboard::DirectorOnScoreSubmittedCallback(void* handle)
{
    Dispatch<ScoreSubmittedCallback>(handle, leaderboard_proxy::kTag, [](const ScoreSubmittedCallback& callback) { OnScoreSubmittedCallback(callback); });
}

void Leaderboard::DirectorOnScoreFetchedCallback(void* handle, void* result)
{
    Dispatch<ScoreFetchedCallback>(handle, leaderboard_proxy::kTag,
        [result](const ScoreFetchedCallback& callback) { OnScoreFetchedCallback(callback, Result(result, false)); });
}

void Leaderboard::DirectorOnErrorCallback(void* handle, int code)
{
    Dispatch<FailureCallback>(handle, leaderboard_proxy::kTag,
        [code](const FailureCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code)); });
}
}
