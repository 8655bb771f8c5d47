// Score reports, the top score of a leaderboard, loads into script leaderboards and the
// leaderboard screen.
#include "Modules/GameCenter/GameCenter.h"
#include "Modules/GameCenter/GameCenterInternal.h"
#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Platform/GameKit/GameCenterViewController.h"
#include "Platform/GameKit/Leaderboard.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Platform/UI/ViewController.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>

namespace GameCenter
{
using namespace detail;

namespace
{
using plat::gamekit::Leaderboard;
using plat::gamekit::Score;

// The record a script GcLeaderboard keeps in its first field while it has loaded.
struct NativeLeaderboard
{
    std::shared_ptr<Leaderboard> leaderboard;
    ScriptingGCHandle scriptLeaderboard; // weak: the script object owns the record
    // Names the load that made the record; a freed record's address can come back for the next.
    uint64_t load = 0;
};

// Starts at 1 so that the 0 a record begins with never names a real load.
std::atomic<uint64_t> s_NextLoad {1};
// The kit's answers look records up on its own thread while scripts load and dispose of them.
std::mutex s_RecordsMutex;

// Views the script object's first field as the record pointer and returns it by reference, so
// callers can read and replace it. The object must not be null, and s_RecordsMutex must be held
// while the pointer is used.
NativeLeaderboard*& NativeField(ScriptingObjectPtr object)
{
    return *reinterpret_cast<NativeLeaderboard**>(reinterpret_cast<char*>(object) + plat::do2rur::layout::kFirstFieldOffset);
}

// Both callers hold s_RecordsMutex. The weak handle is released before the record that stores it
// goes, and the field ends up null, so freeing an object without a record does nothing.
void FreeRecord(ScriptingObjectPtr scriptLeaderboard)
{
    if (NativeLeaderboard* record = NativeField(scriptLeaderboard))
    {
        record->scriptLeaderboard.ReleaseAndClear();
        delete record;
    }
    NativeField(scriptLeaderboard) = nullptr;
}

void FillScoreData(const Score& score, GcScoreData& record)
{
    record.category = StringOrNull(score.leaderboardIdentifier);
    // The 64-bit score travels as two 32-bit halves: 5000000000 gives low 705032704 and high 1,
    // and -1 gives -1 in both. The cast to unsigned keeps the sign out of the shift.
    record.valueLow = int32_t(uint32_t(uint64_t(score.value) & 0xffffffffu));
    record.valueHigh = int32_t(uint32_t(uint64_t(score.value) >> 32));
    record.date = int32_t(score.date);
    record.formattedValue = StringOrNull(score.formattedValue);
    record.playerID = StringOrNull(score.playerID);
    record.rank = score.rank;
}

// Runs inside the answer of LoadScores, after SetScores. Without a score of the local player
// SetLocalScore is not called and the script object keeps the one it had.
void ApplyLeaderboardDetails(const Leaderboard& leaderboard, ScriptingObjectPtr scriptLeaderboard)
{
    if (leaderboard.localPlayerScore)
    {
        GcScoreData local {};
        FillScoreData(*leaderboard.localPlayerScore, local);
        ScriptCallArguments arguments;
        arguments.AddStruct(&local);
        InvokeObjectMethod(scriptLeaderboard, "SetLocalScore", arguments);
    }
    {
        uint32_t maxRange = leaderboard.maxRange;
        ScriptCallArguments arguments;
        arguments.AddObject(scripting_value_box(FindClass("mscorlib.dll", "System", "UInt32"), &maxRange));
        InvokeObjectMethod(scriptLeaderboard, "SetMaxRange", arguments);
    }
    ScriptCallArguments title;
    title.AddString(leaderboard.title.c_str());
    InvokeObjectMethod(scriptLeaderboard, "SetTitle", title);
}

// Keeps the leaderboard screen from Show until the kit reports it finished;
// PerformCreateLeaderboard is static and needs no instance.
class LeaderboardWrapper : public plat::gamekit::GameCenterControllerDelegate
{
public:
    // A leaderboard restricted to the players of these identifiers; a plain one without them
    // or when they cannot be loaded.
    static void PerformCreateLeaderboard(
        const std::optional<std::vector<std::string>>& playerIds, const std::function<void(std::shared_ptr<Leaderboard>)>& callback);
    void Show(const std::optional<std::string>& identifier, int32_t timeScope);
    void GameCenterViewControllerDidFinish(plat::gamekit::GameCenterViewController* controller) override;

private:
    std::shared_ptr<plat::gamekit::GameCenterViewController> m_LeaderboardController;
};
std::unique_ptr<LeaderboardWrapper> s_LeaderboardScreen;

// The script leaderboard's handle is weak; flag 1 loads into it, flag 0 is the top score.
void LoadLeaderboardScores(const std::shared_ptr<Leaderboard>& leaderboard, ScriptingGCHandle scriptLeaderboard, bool withLeaderboard,
    ScriptingObjectPtr callback)
{
    // The answer comes later, so a strong handle keeps the callback from being collected. It is
    // released by the queue after delivery, or at the end of the answer for a top score.
    ScriptingGCHandle handle = HoldCallback(callback);
    leaderboard->LoadScores([leaderboard, scriptLeaderboard, withLeaderboard, handle](
                                const std::vector<Score>* scores, const plat::ui::Error* error) mutable {
        ThreadAttachScope attach;
        ScriptingClassPtr element = GetGameCenterScriptClasses().gcScoreData;
        // Without scores the count is 0 and the array empty, and the top-score callback still
        // receives it; without the script class the array is null.
        const size_t count = scores != nullptr ? scores->size() : 0;
        ScriptingArrayPtr array = element != nullptr ? scripting_array_new(element, sizeof(GcScoreData), count) : nullptr;
        if (error != nullptr || scores == nullptr)
        {
            Log(Format("Failed to load scores %s\n", DescriptionOf(error).value_or("(null)").c_str()).c_str());
            if (withLeaderboard)
                QueueGameCenterCallback("LeaderboardCallbackWrapper", handle, 0);
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                const Score& score = (*scores)[i];
                Log(Format("Nr %d: %s - %s - %s\n", int(i), score.playerID.c_str(), score.formattedValue.c_str(),
                    DateDescription(score.date).c_str())
                        .c_str());
                if (array != nullptr)
                    FillScoreData(score, *static_cast<GcScoreData*>(scripting_array_element_ptr(array, sizeof(GcScoreData), i)));
            }
            if (withLeaderboard)
            {
                // Null once the script object has been collected, or when the caller passed an
                // empty handle because the load is no longer the current one. The callback is told
                // 1 all the same, since the load itself succeeded.
                if (ScriptingObjectPtr target = scriptLeaderboard.Resolve())
                {
                    ScriptCallArguments arguments;
                    arguments.AddArray(array);
                    // The flag skips a SetScores that does not take exactly one parameter.
                    InvokeObjectMethod(target, "SetScores", arguments, true);
                    ApplyLeaderboardDetails(*leaderboard, target);
                }
                QueueGameCenterCallback("LeaderboardCallbackWrapper", handle, 1);
            }
        }
        scriptLeaderboard.ReleaseAndClear();
        if (!withLeaderboard)
        {
            // Called at once on this thread, because a queue entry can carry a number and a text
            // but no array. The handle is resolved before it is released.
            ScriptCallArguments arguments;
            arguments.AddObject(handle.Resolve());
            arguments.AddArray(array);
            InvokeGameCenterPlatformMethod("ScoreLoaderCallbackWrapper", arguments);
            handle.ReleaseAndClear();
        }
    });
}

// Without player ids the callback runs before this returns; with them it runs when the kit has
// answered. The callback of LoadLeaderboardScores locks s_RecordsMutex, which is not recursive, so
// callers must not hold it here.
void LeaderboardWrapper::PerformCreateLeaderboard(
    const std::optional<std::vector<std::string>>& playerIds, const std::function<void(std::shared_ptr<Leaderboard>)>& callback)
{
    if (!playerIds)
    {
        callback(std::make_shared<Leaderboard>());
        return;
    }
    plat::gamekit::Player::LoadPlayersForIdentifiers(
        *playerIds, [callback](const std::vector<plat::gamekit::Player>* players, const plat::ui::Error* error) {
            if (error != nullptr || players == nullptr)
            {
                Log(Format("Failed to init leaderboard with player ids %s\n", DescriptionOf(error).value_or("(null)").c_str()).c_str());
                callback(std::make_shared<Leaderboard>());
            }
            else
                callback(std::make_shared<Leaderboard>(*players));
        });
}

void LeaderboardWrapper::Show(const std::optional<std::string>& identifier, int32_t timeScope)
{
    m_LeaderboardController = std::make_shared<plat::gamekit::GameCenterViewController>();
    m_LeaderboardController->gameCenterDelegate = this;
    m_LeaderboardController->viewState = 0;
    if (identifier)
    {
        // The property that names the leaderboard depends on the kit at hand, so it is asked for
        // at run time. The time scope applies only when a leaderboard is named.
        if (RespondsTo("GKGameCenterViewController", "leaderboardIdentifier"))
            m_LeaderboardController->leaderboardIdentifier = *identifier;
        else
            m_LeaderboardController->leaderboardCategory = *identifier;
        m_LeaderboardController->leaderboardTimeScope = timeScope;
    }
    if (plat::ui::ViewController* root = RootViewController())
        root->PresentViewController(m_LeaderboardController);
    SetFocus(false);
}

void LeaderboardWrapper::GameCenterViewControllerDidFinish(plat::gamekit::GameCenterViewController*)
{
    // Moving the wrapper into a local empties the global, so the next ShowLeaderboardUI makes a
    // new one, while this object stays alive until the function returns.
    std::unique_ptr<LeaderboardWrapper> self = std::move(s_LeaderboardScreen);
    if (plat::ui::ViewController* root = RootViewController())
        root->DismissViewController();
    SetFocus(true);
}
}

// Returns without calling back when the kit has no score class. Otherwise the callback hears 1 or
// 0 through the queue, on a later PumpCallbacks.
void ReportScore(int64_t score, const std::string& leaderboard, ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKScore))
        return;
    Score report(leaderboard);
    report.value = score;
    ScriptingGCHandle handle = HoldCallback(callback);
    Score::ReportScores(
        {report}, [handle](const plat::ui::Error* error) { QueueGameCenterCallback("ScoreCallbackWrapper", handle, error == nullptr ? 1 : 0); });
}

void LoadTopScore(const std::string& leaderboard, ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKLeaderboard))
        return;
    auto board = std::make_shared<Leaderboard>();
    board->identifier = leaderboard;
    board->timeScope = 2;
    board->rangeLocation = 1;
    board->rangeLength = 1;
    // The empty handle and the false flag send the answer to ScoreLoaderCallbackWrapper and leave
    // script leaderboards alone.
    LoadLeaderboardScores(board, ScriptingGCHandle(), false, callback);
}

// Puts a fresh record in the script object, then creates the board and starts loading into it. The
// load number ties the answer to its record: if load 1 is still waiting for its players when load
// 2 replaces the record, it finds the number 2 there and its scores are dropped.
void LoadLeaderboardScores(ScriptingObjectPtr scriptLeaderboard, const std::string& category, int32_t from, int32_t count,
    const std::optional<std::vector<std::string>>& playerIds, int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback)
{
    if (scriptLeaderboard == nullptr || !HasGameKitClass(kGKLeaderboard))
        return;
    uint64_t load = 0;
    {
        // Held only for the swap of the record: the callback below can run before this function
        // returns and takes the same lock.
        std::lock_guard<std::mutex> lock(s_RecordsMutex);
        // A second load replaces the record; the earlier one is freed rather than lost.
        FreeRecord(scriptLeaderboard);
        auto* record = new NativeLeaderboard();
        record->load = load = s_NextLoad.fetch_add(1);
        record->scriptLeaderboard.Acquire(scriptLeaderboard, kGCHandleWeak);
        NativeField(scriptLeaderboard) = record;
    }
    ScriptingGCHandle target;
    // A weak handle apart from the record's own, which FreeRecord releases if the object is
    // disposed of first.
    target.Acquire(scriptLeaderboard, kGCHandleWeak);
    ScriptingGCHandle callbackHandle = HoldCallback(callback);
    LeaderboardWrapper::PerformCreateLeaderboard(playerIds, [load, target, category, from, count, playerScope, timeScope, callbackHandle](
                                                                std::shared_ptr<Leaderboard> board) mutable {
        board->identifier = category;
        board->timeScope = timeScope;
        board->playerScope = playerScope;
        board->rangeLocation = from;
        board->rangeLength = count;
        // The record may have been disposed of or replaced by a later load meanwhile: then this
        // answer's scores reach no object, though its callback still hears how the load went.
        bool current = false;
        if (ScriptingObjectPtr owner = target.Resolve())
        {
            std::lock_guard<std::mutex> lock(s_RecordsMutex);
            if (NativeLeaderboard* record = NativeField(owner); record != nullptr && record->load == load)
            {
                record->leaderboard = board;
                current = true;
            }
        }
        if (!current)
            target.ReleaseAndClear();
        {
            ThreadAttachScope attach;
            // The inner function takes its own handle on the callback, so this one must be
            // released only afterwards.
            LoadLeaderboardScores(board, target, true, callbackHandle.Resolve());
        }
        callbackHandle.ReleaseAndClear();
    });
}

// Also false until the board is in the record, which with player ids takes the kit's answer about
// the players first.
bool IsLeaderboardLoading(ScriptingObjectPtr scriptLeaderboard)
{
    if (scriptLeaderboard == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    NativeLeaderboard* record = NativeField(scriptLeaderboard);
    return record != nullptr && record->leaderboard != nullptr && record->leaderboard->IsLoading();
}

// A load whose board is not made yet then finds no record and sets no scores.
void DisposeLeaderboard(ScriptingObjectPtr scriptLeaderboard)
{
    if (scriptLeaderboard == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_RecordsMutex);
    FreeRecord(scriptLeaderboard);
}

void ShowLeaderboardUI(const std::optional<std::string>& identifier, int32_t timeScope)
{
    if (!HasGameKitClass(kGKGameCenterViewController))
        return;
    if (s_LeaderboardScreen == nullptr)
        s_LeaderboardScreen = std::make_unique<LeaderboardWrapper>();
    s_LeaderboardScreen->Show(identifier, timeScope);
}

namespace detail
{
// Drops the wrapper and its hold on the controller; a later ShowLeaderboardUI starts with a new
// one.
void ResetLeaderboardState()
{
    s_LeaderboardScreen.reset();
}
}
}
