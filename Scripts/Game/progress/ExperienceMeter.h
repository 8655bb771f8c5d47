#pragma once

#include <cstdint>
#include <map>

#include "Scripts/Engine/NuboBehaviour.h"

// The player's experience level. Game code grants experience by source; the remote amount
// table turns a source into points, which fill the current level up to the threshold of the
// remote threshold table; a full level holds its level-up back until the presentation collects
// it. Every change is saved in the local store, announced on the event hub and, where the game
// reports, sent to analytics. One meter lives for the whole run.
namespace Cobblecart
{
struct ProfileLoadedEvent;

enum class ExperienceSource : std::int32_t
{
    None = -1,
    // A finished level, one of its challenges, both of them; the same three of a bonus level.
    LevelCompleted = 0,
    LevelChallengeCompleted = 1,
    LevelAllChallengesCompleted = 2,
    BonusLevelCompleted = 3,
    BonusLevelChallengeCompleted = 4,
    BonusLevelAllChallengesCompleted = 5,
    // A level's coin collectible taken.
    CollectibleTaken = 6,
    // A part collectible taken in a level.
    PartCollectibleTaken = 7,
    CreatureFed = 8,
    // A level's hidden collectible, and the bonus once all of its kind were collected.
    LevelCollectibleTaken = 9,
    LevelCollectiblesAll = 10,
    // A level's hidden collectible of the second kind, and its bonus.
    ConeCollectibleTaken = 11,
    ConeCollectiblesAll = 12,
    // The growth meter's rewards of its levels 1, 2 and 3, and of its top level.
    MeterRewardA = 13,
    MeterRewardB = 14,
    MeterRewardC = 15,
    MeterRewardTop = 25,
    // A variant's reward, by its category: the first, the second, the third, the fourth.
    VariantRewardA = 16,
    VariantRewardB = 17,
    VariantRewardC = 18,
    VariantRewardD = 26,
    DailyChallenge = 22,
    DailyChallengeSecond = 23,
    DailyChallengeAll = 24,
};

// The state to show: the level, the points of the bar (the threshold while a level-up waits),
// the threshold and the points beyond it (-1 while no level-up waits).
struct ExperienceChangedEvent
{
    std::int32_t level;
    std::int32_t points;
    std::int32_t threshold;
    std::int32_t overflow;
};

struct LevelUpEvent
{
    std::int32_t level;
};

class ExperienceMeter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ExperienceMeter, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, bool, flag)
    DO2RUR_FIELD(Private, std::int32_t, level)
    DO2RUR_FIELD(Private, std::int32_t, points)
    DO2RUR_FIELD(Private, std::int32_t, overflow)
    DO2RUR_FIELD(Private, std::int32_t, maxLevel)
    // Held: changes are kept and saved but not announced, until the meter runs again.
    DO2RUR_FIELD(Private, bool, held)
    // The flights asked for from a source to the meter, and the experience they carry.
    DO2RUR_FIELD(Private, std::int32_t, flights)
    DO2RUR_FIELD(Private, std::int32_t, flownAmount)

    static constexpr const char* ExperienceAmountTable = "experience_amounts";
    static constexpr const char* LevelThresholdTable = "experience_thresholds";
    static constexpr const char* LevelKey = "experience_level";
    static constexpr const char* PointsKey = "experience_points";
    static constexpr const char* OverflowKey = "experience_overflow";
    static constexpr const char* CounterKey = "experience_counter";
    static constexpr const char* ExperienceGainEvent = "experience_gain";
    static constexpr const char* LevelUpAnalyticsEvent = "experience_level_up";
    static constexpr const char* LevelParam = "level";
    static constexpr const char* SourceParam = "source";
    static constexpr const char* AmountParam = "amount";
    static constexpr const char* CounterParam = "counter";
    static constexpr const char* kObjectName = "ExperienceMeter";
    // Icons a second of a flight to the bar.
    static constexpr float kFlightRate = 20.0f;

    void Awake() { RegisterInstance(); }
    DO2RUR_METHOD(Awake)
    void Start() { ConnectDataTable(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { DisconnectEvents(); }
    DO2RUR_METHOD(OnDestroy)

    // The meter, made on its own persistent object when there is none yet.
    static ExperienceMeter* get_Instance();

    bool get_Flag() { return flag; }
    void set_Flag(bool value) { flag = value; }
    std::int32_t get_Level() { return level; }
    void set_Level(std::int32_t value) { level = value; }
    std::int32_t get_Points() { return points; }
    void set_Points(std::int32_t value) { points = value; }
    std::int32_t get_Overflow() { return overflow; }
    void set_Overflow(std::int32_t value) { overflow = value; }
    std::int32_t get_MaxLevel() { return maxLevel; }
    void set_MaxLevel(std::int32_t value) { maxLevel = value; }
    // The pending flag: a reward on its way to the meter.
    void MarkPending() { flag = true; }
    bool HasPendingLevelUp() { return overflow >= 0; }
    // Running (true) or held (false); running again announces the state the held changes left.
    void SetUpdating(bool value);
    bool get_IsUpdating() { return !held; }
    // Flies the amount from the source to the experience bar after the delay; the bar counts it
    // up as the icons arrive.
    void FlyFrom(ZizavEngine::GameObject* source, std::int32_t amount, float delay);
    std::int32_t get_Flights() { return flights; }
    std::int32_t get_FlownAmount() { return flownAmount; }
    bool get_HasThresholds() { return s_HasThresholds; }

    std::int32_t GetNextThreshold();
    std::int32_t AddExperience(ExperienceSource source);
    std::int32_t AddExperienceAll(const ExperienceSource* sources, std::int32_t count);
    static std::int32_t GetAmount(ExperienceSource source);
    // The source's member name, the key of its amount.
    static const char* NameOf(ExperienceSource source);
    void AddPoints(std::int32_t amount);
    void CollectLevelUp();
    static void QueueExperience(const std::map<ExperienceSource, std::int32_t>& gains);
    static std::int32_t GetQueued(ExperienceSource source) { return queuedExperience.count(source) != 0 ? queuedExperience.at(source) : 0; }
    void SetProgress(std::int32_t newLevel, std::int32_t newPoints, std::int32_t newOverflow);
    void Save();
    void Load();
    void Refresh() { AddExperience(ExperienceSource::None); }
    void OnDataLoaded();
    void ReportExperience(std::int32_t amount, ExperienceSource source);
    void ReportLevelUp();
    // Shows the gain of a reward object; the callback hears whether it was shown.
    void ShowGain(ZizavEngine::GameObject* source, std::int32_t amount, System::Object* target, void (*shown)(System::Object* target, bool wasShown));

    void RegisterInstance();
    void ConnectDataTable();
    void DisconnectEvents();
    DO2RUR_END

private:
    static void OnProgressReloaded(System::Object* target, const ProfileLoadedEvent& event);
    static void OnTablesLoaded(System::Object* target);
    // Level number to the points that complete the level before it; plain numbers, kept in
    // static storage for the one meter.
    static inline std::map<std::int32_t, std::int32_t> s_Thresholds;
    static inline bool s_HasThresholds = false;
    static inline std::map<ExperienceSource, std::int32_t> queuedExperience;
};
}
