#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/daily/DailyChallengeData.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"

// The three daily challenges. The manager on the persistent flow object waits for the synced
// clock and the layout tables, then loads the saved challenges or draws new ones, keeps the
// refresh timer that draws the next set at the next midnight of the game clock, and, when a
// level that one of today's challenges names starts, puts that challenge's collectible at its
// placement. Listeners hear once when the set is ready and after every new set.
namespace Cobblecart
{
class ChallengeCollectible;
struct LevelStartedEvent;
struct ProfileLoadedEvent;
struct TimersLoadedEvent;

// Parameterless listeners, each an object and its function; kept in static storage.
using DailyListenerList = HandlerList<>;

class DailyChallengeManager : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(DailyChallengeManager, ZizavEngine::NuboBehaviour)
public:
    // The built-in configuration: the weights (a JSON object of the configuration's keys) and
    // the two layout tables, used where the remote configuration has no value.
    DO2RUR_FIELD(Public, System::String*, defaultConfigs)
    DO2RUR_FIELD(Public, System::String*, defaultDateTable)
    DO2RUR_FIELD(Public, System::String*, defaultWeekdayTable)
    // Where each level's collectible may wait, and the collectible's prefab by challenge kind.
    DO2RUR_FIELD(Public, LevelPlacementTable*, placementTable)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, collectiblePrefabs)
    // The challenge popup, made once on first use.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, popupPrefab)
    DO2RUR_FIELD(Public, bool, forceKind)
    DO2RUR_FIELD(Public, std::int32_t, forcedKind)
    DO2RUR_FIELD(Private, bool, initialized)
    // The progress profile the challenges belong to.
    DO2RUR_FIELD(Private, System::String*, profileName)

    static constexpr const char* ChallengeConfigKey = "daily_challenge";
    static constexpr const char* RefreshTimerName = "daily_challenge_refresh";
    static constexpr const char* FirstCompletionKey = "daily_first_completion";
    static constexpr const char* kChallengeKeyFormats[7] = {"daily_%d_name", "daily_%d_episode", "daily_%d_level", "daily_%d_placement",
        "daily_%d_completed", "daily_%d_seen", "daily_%d_revealed"};
    static constexpr std::int32_t kSlotCount = 3;
    // The slot panel's slot that lights up when a challenge grants experience.
    static constexpr std::int32_t kExperienceSlot = 2;
    // The two reminders of the next set: title and body keys of each, their kinds, and how long
    // after the refresh the first one comes.
    static constexpr const char* kNotificationKeys[4] = {"DAILY_NOTIFY_TITLE_1", "DAILY_NOTIFY_BODY_1", "DAILY_NOTIFY_TITLE_2", "DAILY_NOTIFY_BODY_2"};
    static constexpr std::int32_t kNotificationKinds[2] = {0, 1};
    static constexpr std::int64_t kNotificationDelaySeconds = 11 * 3600;

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static DailyListenerList& Initialized() { return s_Initialized; }
    static DailyListenerList& Refreshed() { return s_Refreshed; }

    std::int32_t get_Count() { return static_cast<std::int32_t>(s_Entries.size()); }
    const std::vector<ChallengeEntry>& get_Entries() { return s_Entries; }
    bool get_HasEntries() { return !s_Entries.empty(); }
    bool get_IsInitialized() { return initialized; }
    std::int32_t get_RemainingCount();
    // Whole seconds to the next set; zero before initialization, -1 without the timer.
    std::int64_t GetTimeUntilRefresh();
    // A slot outside the set reads as neither done nor seen, and marking it does nothing.
    bool IsCompleted(std::int32_t slot) { return HasSlot(slot) && s_Entries[static_cast<std::size_t>(slot)].completed; }
    bool IsSeen(std::int32_t slot) { return HasSlot(slot) && s_Entries[static_cast<std::size_t>(slot)].seen; }
    bool get_AllSeen();
    void MarkCompleted(std::int32_t slot);
    void MarkSeen(std::int32_t slot);
    void MarkAllSeen();
    void MarkRevealed(std::int32_t slot);
    bool ContainsEntry(const ChallengeEntry& entry);
    bool ContainsLevel(std::int32_t episode, std::int32_t level, std::int32_t placement);
    bool FindByLevel(std::int32_t episode, std::int32_t level, std::int32_t& slot);
    bool FindByLevelName(const std::string& name, std::int32_t& slot);
    std::int32_t GetKind(std::int32_t slot);
    std::int32_t GetKindForTomorrow(std::int32_t slot);
    std::int32_t AwardExperience();
    // Today at midnight by the game clock (the device's when the clock is not synced), in
    // seconds since 1970.
    static std::int64_t Today();
    const ChallengeConfigs& get_Configs() { return s_Configs; }
    void set_Configs(const ChallengeConfigs& value) { s_Configs = value; }

    static bool GetFirstCompletionFlag();
    static void SetFirstCompletionFlag(bool value);
    static void SaveEntry(const ChallengeEntry& entry, std::int32_t slot);
    static void SaveAll(const std::vector<ChallengeEntry>& entries);
    static ChallengeEntry LoadEntry(std::int32_t slot);
    static std::vector<ChallengeEntry> LoadAll();
    static void DeleteEntry(std::int32_t slot);
    static void DeleteAll();

    bool IsReadyToInitialize();
    using TargetCondition = bool (*)(System::Object* target);
    using TargetAction = void (*)(System::Object* target);
    // Asks the condition of the target every frame; once it holds, runs the action on the target
    // and ends. The target lives in the coroutine's frame, in the collected heap.
    static plat::do2rur::Iterator WaitUntilThen(System::Object* target, TargetCondition condition, TargetAction action);
    // WaitUntilThen with IsReadyToInitialize and Initialize.
    plat::do2rur::Iterator WaitUntilReadyThenInitialize();
    void Initialize();
    // Waits for the clock's instance and its sync, then OnClockReady.
    plat::do2rur::Iterator WaitForClock();
    // Draws a new set of three, saves it and times the next.
    void Generate();
    void StartRefreshTimer();
    // Once the clock is synced: the reminders when the setting allows them, else each time the
    // setting is turned on.
    void OnClockReady();
    void ScheduleNotifications(bool enabled);
    void Regenerate();
    // The five candidate lists of the kind: unlocked ordinary, next locked, later locked,
    // unlocked special and locked special levels.
    std::array<std::vector<ChallengeEntry>, 5> BuildCandidateLists(std::int32_t kind);
    ChallengeEntry PickChallenge(std::int32_t kind, std::int32_t depth);
    ChallengeCollectible* SpawnCollectible(std::int32_t episode, std::int32_t level);
    DO2RUR_END

private:
    static void OnRefreshTimer(System::Object* target, std::int32_t secondsLeft);
    static void OnLevelStarted(System::Object* target, const LevelStartedEvent& event);
    static void OnReinitialize(System::Object* target, const ProfileLoadedEvent& event);
    static void OnTimersLoaded(System::Object* target, const TimersLoadedEvent& event);
    // The remote configuration arrived after the manager woke: its tables and weights take over.
    static void OnTablesLoaded(System::Object* target);
    void ReadConfigs();
    static std::string KeyOf(std::int32_t field, std::int32_t slot);
    static bool HasSlot(std::int32_t slot) { return slot >= 0 && static_cast<std::size_t>(slot) < s_Entries.size(); }
    LevelPlacements* FindPlacements(const ChallengeEntry& entry);

    static inline std::vector<ChallengeEntry> s_Entries;
    static inline ChallengeConfigs s_Configs;
    // One manager: its layout tables live beside it, made afresh at each wake.
    static inline std::unique_ptr<DailyLayoutTable> layoutTable;
    static inline DailyListenerList s_Initialized;
    static inline DailyListenerList s_Refreshed;
};
}
