/*
 * Carries leaderboard requests from scripts to the native SDK and brings the answers back. Score
 * and Result are proxies that either own a native record or only view one. Each request checks its
 * callbacks and the disposal state, stores the callbacks as a group in pendingCalls and sends the
 * group's handle with the native call. The answer reaches a static director function with that
 * handle, which finds the group, runs the fitting callback and drops the group. Where a method
 * checks for an error left pending by a native call, it does so after the native temporaries are
 * freed.
 */
#include "Scripts/Binding/Leaderboard.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkModule.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/LeaderboardWrappers.h"

#include <memory>

namespace MlnBinding
{
// The callbacks of one request; every answer of the service is its last.
struct Leaderboard::CallbackGroup
{
    // Filled in by AddCallback; the request methods leave it alone.
    Leaderboard* owner = nullptr;
    // A request fills one of the three success slots plus failure. The other two stay empty, and
    // present() turns an answer of the wrong kind into an error.
    ScoresFetchedCallback scoresFetched;
    ScoreSubmittedCallback scoreSubmitted;
    ScoreFetchedCallback scoreFetched;
    FailureCallback failure;
};

namespace leaderboard_proxy
{
// A request takes both its callbacks; one missing is refused before anything is sent.
template<typename Callback>
void required(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentNullError("A leaderboard request needs its callbacks", name);
}

const char* const kTag = "Leaderboard";

// Runs the group's callback and forgets the group, also when the callback threw or is missing.
void answer(void* handle, const std::function<void(Leaderboard::CallbackGroup&)>& invoke)
{
    MlnSdkPendingCalls::Answer<Leaderboard::CallbackGroup>(handle, kTag, invoke);
}

// Calling an empty std::function would throw std::bad_function_call; this throws an error that
// names the problem instead. It matters when the kind of answer does not match the slot filled: a
// group made by SubmitScore has no scoresFetched, so a list of scores sent to its handle ends
// here.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A leaderboard answer has no callback to go to", "callback");
    return callback;
}

// Shared by FetchScores, Matchmake and FetchTopScores, whose answers all come back as a list
// through DirectorOnScoresFetchedCallback.
Leaderboard::CallbackGroup scoresGroup(const Leaderboard::ScoresFetchedCallback& fetched, const Leaderboard::FailureCallback& failure)
{
    Leaderboard::CallbackGroup group;
    group.scoresFetched = fetched;
    group.failure = failure;
    return group;
}
}

// Score.

Leaderboard::Score::Score()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Leaderboard_Score_2()), true)
{
}

// Ensure has to run before the first native call, so the pointer is set in the body and not in the
// base initializer. Ownership is recorded before ThrowIfPending: if that throws, the base is
// already complete and its destructor still runs.
Leaderboard::Score::Score(const std::string& levelName)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Leaderboard_Score_0(levelName.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

Leaderboard::Score::Score(const std::string& levelName, const std::string& accountId)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Leaderboard_Score_3(levelName.c_str(), accountId.c_str());
    ownsNative = true;
    MlnSdkPendingException::ThrowIfPending();
}

// With owns true the proxy takes over the record, as in FromString; with false it only views a
// record that something else keeps, as in GetScore.
Leaderboard::Score::Score(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

std::string Leaderboard::Score::GetAccountId() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Leaderboard_Score_GetAccountId(nativePtr));
}

std::string Leaderboard::Score::GetLevelName() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Leaderboard_Score_GetLevelName(nativePtr));
}

void Leaderboard::Score::SetPoints(std::int64_t points)
{
    CheckDisposed();
    _Mln_Leaderboard_Score_SetPoints(nativePtr, points);
}

std::int64_t Leaderboard::Score::GetPoints() const
{
    CheckDisposed();
    return _Mln_Leaderboard_Score_GetPoints(nativePtr);
}

void Leaderboard::Score::SetProperty(const std::string& key, const std::string& value)
{
    CheckDisposed();
    _Mln_Leaderboard_Score_SetProperty(nativePtr, key.c_str(), value.c_str());
    MlnSdkPendingException::ThrowIfPending();
}

bool Leaderboard::Score::HasProperty(const std::string& key) const
{
    CheckDisposed();
    // Held in a local so that a pending error is raised before the answer is returned; otherwise a
    // failed lookup would look like a plain yes or no.
    const bool has = _Mln_Leaderboard_Score_HasProperty(nativePtr, key.c_str()) != 0;
    MlnSdkPendingException::ThrowIfPending();
    return has;
}

std::string Leaderboard::Score::GetProperty(const std::string& key) const
{
    CheckDisposed();
    std::string value = MlnSdkPInvoke::TakeText(_Mln_Leaderboard_Score_GetProperty(nativePtr, key.c_str()));
    MlnSdkPendingException::ThrowIfPending();
    return value;
}

std::map<std::string, std::string> Leaderboard::Score::GetProperties() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Dictionary(_Mln_Leaderboard_Score_GetProperties(nativePtr));
}

std::string Leaderboard::Score::ToString() const
{
    CheckDisposed();
    return MlnSdkPInvoke::TakeText(_Mln_Leaderboard_Score_ToString(nativePtr));
}

// Failure has two roads: a C++ exception from the reader becomes an ArgumentError naming "text",
// and an error left pending is raised by ThrowIfPending. Only after both checks does the returned
// Score take ownership of the record.
Leaderboard::Score Leaderboard::Score::FromString(const std::string& text)
{
    MlnSdkPInvoke::Ensure();
    void* read = nullptr;
    // The SDK throws for a text it cannot read; the script gets an argument error.
    try
    {
        read = _Mln_Leaderboard_Score_FromString(text.c_str());
    }
    catch (const std::exception& error)
    {
        throw ArgumentError(error.what(), "text");
    }
    MlnSdkPendingException::ThrowIfPending();
    return Score(read, true);
}

// Equality is not identity: two scores of 40 points compare equal even when level, account and
// properties differ. Don't use it to find a particular entry.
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
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Leaderboard_Result_0()), true)
{
}

// The native result keeps its own copy of the score, so later changes to the argument do not reach
// it. A disposed score arrives as a null pointer and ends as an ArgumentNullError from
// ThrowIfPending.
Leaderboard::Result::Result(std::int64_t rank, const Score& score)
{
    MlnSdkPInvoke::Ensure();
    nativePtr = _Mln_new_Leaderboard_Result_1(rank, Score::GetNativePtr(&score));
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
    return _Mln_Leaderboard_Result_GetRank(nativePtr);
}

Leaderboard::Score Leaderboard::Result::GetScore() const
{
    CheckDisposed();
    // The record belongs to the result, so it is first wrapped without ownership and then copied.
    // The returned copy stays usable after the result is disposed.
    const Score view(_Mln_Leaderboard_Result_GetScore(nativePtr), false);
    return Score(view);
}

// The service.

Leaderboard::Leaderboard(const Session& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> identity = session.Identity();
    nativePtr = _Mln_new_Leaderboard(&identity);
    // Checked before the director is connected, so a service that failed to build is never given
    // callbacks.
    MlnSdkPendingException::ThrowIfPending();
    // The handlers are matched by position. The first and third have the same signature, so
    // swapping them would compile, yet a list would then be read as a single result. They are
    // static and get no object, only the handle, which is why each request needs one.
    _Mln_Leaderboard_director_connect(nativePtr, &DirectorOnScoresFetchedCallback, &DirectorOnScoreSubmittedCallback,
        &DirectorOnScoreFetchedCallback, &DirectorOnErrorCallback);
}

Leaderboard::~Leaderboard()
{
    Dispose();
}

void Leaderboard::Dispose()
{
    if (isDisposed)
        return;
    // No leaderboard_proxy::answer comes once the service is gone; then its callbacks can be forgotten.
    _Mln_delete_Leaderboard(nativePtr);
    nativePtr = nullptr;
    // isDisposed is handed to RemoveAll and not assigned here. The early return above relies on
    // it, as the destructor calls Dispose again after an explicit one.
    pendingCalls.RemoveAll(isDisposed);
}

// Methods that use nativePtr call this first, because Dispose leaves that pointer null.
void Leaderboard::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.Leaderboard");
}

// The group is moved into shared storage and the returned handle is its only link to the native
// side. Call this before the native request, which needs the handle.
std::uintptr_t Leaderboard::AddCallback(CallbackGroup group)
{
    group.owner = this;
    return pendingCalls.Add(std::make_shared<CallbackGroup>(std::move(group)));
}

void Leaderboard::RemoveCallback(std::uintptr_t handle)
{
    pendingCalls.Remove(handle);
}

size_t Leaderboard::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

// Callbacks are checked before disposal, so a missing one is reported as ArgumentNullError even on
// a disposed service. The same handle is passed twice, once for success and once for failure:
// whichever answer comes leads to the same group, and that answer uses it up.
void Leaderboard::SubmitScore(const Score& score, const ScoreSubmittedCallback& onSubmitted, const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onSubmitted, "onSubmitted");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    CallbackGroup group;
    group.scoreSubmitted = onSubmitted;
    group.failure = onFailure;
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group)));
    _Mln_Leaderboard_SubmitScore(nativePtr, Score::GetNativePtr(&score), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Leaderboard::SubmitScores(const std::vector<Score>& scores, const ScoreSubmittedCallback& onSubmitted,
    const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onSubmitted, "onSubmitted");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    // The service takes a native vector: a copy of each score.
    void* list = _Mln_new_LeaderboardScores_0();
    for (const Score& score : scores)
        _Mln_LeaderboardScores_Add(list, Score::GetNativePtr(&score));
    // One check covers the whole loop, and it stands before AddCallback so that a list that could
    // not be built leaves no group waiting. The list is freed first because ThrowIfPending leaves
    // the function.
    if (MlnSdkPendingException::IsPending())
    {
        _Mln_delete_LeaderboardScores(list);
        MlnSdkPendingException::ThrowIfPending();
    }
    CallbackGroup group;
    group.scoreSubmitted = onSubmitted;
    group.failure = onFailure;
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group)));
    _Mln_Leaderboard_SubmitScores(nativePtr, list, handle, handle);
    // Freed before the check below, so the list is released even when the request itself failed.
    _Mln_delete_LeaderboardScores(list);
    MlnSdkPendingException::ThrowIfPending();
}

// Answered with a Result, so the script gets the rank together with the score.
void Leaderboard::FetchScore(const std::string& level, const ScoreFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onFetched, "onFetched");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    CallbackGroup group;
    group.scoreFetched = onFetched;
    group.failure = onFailure;
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(std::move(group)));
    _Mln_Leaderboard_FetchScore(nativePtr, level.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Leaderboard::FetchScores(const std::vector<std::string>& accountIds, const std::string& level,
    const ScoresFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onFetched, "onFetched");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    void* list = _Mln_new_StringList_0();
    for (const std::string& accountId : accountIds)
        _Mln_StringList_Add(list, accountId.c_str());
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(leaderboard_proxy::scoresGroup(onFetched, onFailure)));
    _Mln_Leaderboard_FetchScores(nativePtr, list, level.c_str(), handle, handle);
    // The id list is needed only during the call; freeing it ahead of ThrowIfPending keeps an
    // error from leaking it.
    _Mln_delete_StringList(list);
    MlnSdkPendingException::ThrowIfPending();
}

// offset is signed and may be negative, while amount is not. Both go to the SDK unchanged, with no
// range check here.
void Leaderboard::Matchmake(const std::string& level, std::int32_t offset, std::uint32_t amount,
    const ScoresFetchedCallback& onFetched, const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onFetched, "onFetched");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(leaderboard_proxy::scoresGroup(onFetched, onFailure)));
    _Mln_Leaderboard_Matchmake(nativePtr, level.c_str(), offset, amount, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Leaderboard::FetchTopScores(const std::string& level, std::uint32_t amount, const ScoresFetchedCallback& onFetched,
    const FailureCallback& onFailure)
{
    leaderboard_proxy::required(onFetched, "onFetched");
    leaderboard_proxy::required(onFailure, "onFailure");
    CheckDisposed();
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(leaderboard_proxy::scoresGroup(onFetched, onFailure)));
    _Mln_Leaderboard_FetchTopScores(nativePtr, level.c_str(), amount, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

// The road back: the director calls these with the handle a request was given.

void Leaderboard::DirectorOnScoresFetchedCallback(void* handle, void* results)
{
    leaderboard_proxy::answer(handle, [results](CallbackGroup& group) {
        std::vector<Result> copies;
        const int count = _Mln_LeaderboardResults_size(results);
        for (int i = 0; i < count; ++i)
        {
            // The view does not own its element, so destroying it leaves the native list intact;
            // push_back then makes the copy that the callback receives. An empty list still runs
            // the callback, with an empty vector.
            const Result view(_Mln_LeaderboardResults_getitem(results, i), false);
            copies.push_back(view);
        }
        leaderboard_proxy::present(group.scoresFetched)(copies);
    });
}

void Leaderboard::DirectorOnScoreSubmittedCallback(void* handle)
{
    leaderboard_proxy::answer(handle, [](CallbackGroup& group) { leaderboard_proxy::present(group.scoreSubmitted)(); });
}

void Leaderboard::DirectorOnScoreFetchedCallback(void* handle, void* result)
{
    // Unlike the list above, the single result is passed as a non-owning view and is not copied
    // first.
    leaderboard_proxy::answer(handle, [result](CallbackGroup& group) { leaderboard_proxy::present(group.scoreFetched)(Result(result, false)); });
}

void Leaderboard::DirectorOnErrorCallback(void* handle, int code)
{
    // The code is cast without a range check, so a number outside ErrorCode reaches the script as
    // it is.
    leaderboard_proxy::answer(handle, [code](CallbackGroup& group) { leaderboard_proxy::present(group.failure)(static_cast<ErrorCode>(code)); });
}
}
