#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Game/level/GameMode.h"
#include "Scripts/Game/race/CakeRaceRecord.h"

namespace ZizavEngine
{
class GameObject;
} // namespace ZizavEngine

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The timed cake race as the level's game mode: the track's cakes and props are placed when the
// level starts, the clock starts once the key part has moved a unit from its start, each cake
// scores by the time left and the player's level, and the race ends with the last cake or when
// the clock runs out. Its result is a record compared with the opponent's, kept as the best of
// its rotation slot and counted as a win or a loss.
namespace Cobblecart
{
class AllowedPart;
class CakeRaceInfo;
class CakeRaceTrackSet;
class CameraPathWaypoint;
class CollectableCake;

// The race's codes on the game's channel: the clock started, the race finished.
struct CakeRaceEvent
{
    std::int32_t code;
};
inline constexpr std::int32_t kRaceClockStarted = 51;
inline constexpr std::int32_t kRaceFinished = 54;

// The backend calls of the race, by role; none is made without one. An answer comes later, to
// the target when it is still alive; a null text is a failure.
class CakeRaceBackend
{
public:
    using TextHandler = void (*)(System::Object* target, const std::string* text);
    virtual ~CakeRaceBackend() = default;
    virtual void SaveUserData(const std::string& key, const std::string& text) = 0;
    virtual void RequestUserData(const std::string& key, System::Object* target, TextHandler handler) = 0;
    virtual void SubmitScore(std::int32_t league, std::int32_t score) = 0;
    virtual void RequestSeason(System::Object* target, TextHandler handler) = 0;
    // The season rewards of the league that ended: the first entry's rank value and reward
    // count; failed is true when the backend could not answer.
    using RewardsHandler = void (*)(System::Object* target, bool failed, std::int32_t rank, std::int32_t rewardCount);
    virtual void RequestSeasonRewards(std::int32_t league, System::Object* target, RewardsHandler handler) = 0;
    // An opponent's record text for the track slot, the player's level and win balance.
    virtual void RequestOpponent(std::int32_t track, std::int32_t level, std::int32_t balance, System::Object* target, TextHandler handler) = 0;
    // The player's named values the backend keeps; a null list is a failure.
    using NamedValues = std::vector<std::pair<std::string, std::int32_t>>;
    using NamedValuesHandler = void (*)(System::Object* target, const NamedValues* values);
    virtual void RequestNamedValues(System::Object* target, NamedValuesHandler handler) = 0;

    // The installed backend, else the game backend's while it is signed in; null without one.
    static CakeRaceBackend* get_Current();
    // Installing a backend makes it ready, and so does the game backend's sign-in: the ready
    // listeners are told each time one is.
    static void set_Current(CakeRaceBackend* backend);
    static bool get_IsReady() { return get_Current() != nullptr; }
    using ReadyHandler = void (*)(System::Object* target);
    static void add_Ready(System::Object* target, ReadyHandler handler);
    static void remove_Ready(System::Object* target, ReadyHandler handler);
    // The current backend, else the answers the device gives without one.
    static CakeRaceBackend* get_Answering();

private:
    static void OnGameBackendSignedIn(System::Object* target);
    static inline CakeRaceBackend* s_Current = nullptr;
};

using CakeCollectedHandler = ZizavEngine::Events::ZizavAction<>;

class CakeRaceMode : public PlayGameMode
{
    DO2RUR_CLASS(CakeRaceMode, PlayGameMode)
public:
    DO2RUR_FIELD(Private, bool, raceActive)
    // The returns from a run to building, and the two prompts they decided to show.
    DO2RUR_FIELD(Private, std::int32_t, stateChangeCount)
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, promptShown)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<CollectableCake*>*, cakes)
    DO2RUR_FIELD(Private, std::int32_t, experienceResult)
    DO2RUR_FIELD(Private, bool, clockStarted)
    DO2RUR_FIELD(Public, ScoreChangedHandler*, scoreChanged)
    DO2RUR_FIELD(Public, CakeCollectedHandler*, cakeCollected)
    DO2RUR_FIELD(Private, float, timeLeft)
    DO2RUR_FIELD(Private, std::int32_t, score)
    DO2RUR_FIELD(Public, std::int32_t, opponentScore)
    DO2RUR_FIELD(Private, std::int32_t, collectedCount)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<CameraPathWaypoint*>*, framingPoints)
    DO2RUR_FIELD(Private, plat::do2rur::Array<AllowedPart*>*, partAllowance)
    DO2RUR_FIELD(Private, float, tuningA)
    DO2RUR_FIELD(Private, float, tuningB)
    DO2RUR_FIELD(Private, bool, modeFlag)
    DO2RUR_FIELD(Private, bool, pendingFlag)

    // The distance the key part moves before the clock starts, and the raised code of the start.
    static constexpr float kClockStartDistance = 1.0f;
    static constexpr std::int32_t kKeyPartType = 48;
    static constexpr std::int32_t kWonExperience = 20;
    static constexpr std::int32_t kLostExperience = 21;
    static constexpr std::int32_t kDefaultReward = 3;
    // The race character's mood at the finish.
    static constexpr std::int32_t kResultMood = 4;

    // The statics the lobby sets and the race and its screens read; they outlive the scene.
    static std::int32_t GetTrackIndex() { return TrackIndex; }
    static void SetTrackIndex(std::int32_t index) { TrackIndex = index; }
    static CakeRaceRecord* GetOpponentRecord() { return OpponentRecord; }
    static void SetOpponentRecord(CakeRaceRecord* record) { OpponentRecord = record; }
    static CakeRaceRecord* GetCurrentRecord() { return CurrentRecord; }
    static void SetCurrentRecord(CakeRaceRecord* record) { CurrentRecord = record; }
    static std::int32_t GetLastReward() { return LastReward; }
    static void SetLastReward(std::int32_t reward) { LastReward = reward; }
    // Null while no track is loaded.
    static CakeRaceInfo* GetCurrentInfo() { return CurrentInfo; }
    static void SetCurrentInfo(CakeRaceInfo* info) { CurrentInfo = info; }
    // Loads the track of the given number (wrapping both ways) among the tracks of the level the
    // flow is on: by episode and level for an episode level, by name for a custom or sequence
    // one; false without such tracks or on another kind of level.
    static bool SelectTrack(std::int32_t index);

    // The reward kind for the number of wins, from the data table's list; 3 without a usable one.
    // Unless it is -1, the crate of that kind is granted.
    static std::int32_t ChooseReward(std::int32_t wins);
    static std::string BestRecordKey(std::int32_t slot);
    // The per-level keys of the objective hint and of the daily prompt.
    static std::string GetTrackKeyA();
    static std::string GetTrackKeyB();
    static bool IsNewBest(std::int32_t slot, std::int32_t newScore);
    static void StoreBest(std::int32_t slot, const std::string& recordText);
    static CakeRaceRecord* LoadBestForCurrentTrack();
    // The sum of the valid best records of the seven slots.
    static std::int32_t SumOfBests();
    // Submits the sum of the bests to the league's leaderboard.
    static void SubmitTotal(std::int32_t league);

    void OnInitialized() override;
    // The base clean-up; the loaded track is forgotten with the level.
    void Shutdown() override;
    void Update() override;
    std::int32_t ResolveState(std::int32_t current, std::int32_t requested) override;
    // Leaving the race (back, or the next race) returns to the lobby.
    bool HandleModeCommand(std::int32_t command) override { return OnGameEvent(command); }
    bool OnGameEvent(std::int32_t kind);

    void StartRace();
    void FinishRace(std::int32_t cakeIndex, bool showResult);
    // The race's end on the level: the finish state, a pause, then the finish shown and, when
    // asked, the results under the level camera.
    plat::do2rur::Iterator CreateResultCoroutine(bool showResult);
    void OnCakeCollected(CollectableCake* cake);
    bool ContainsFeaturedPart();
    void AddScore(std::int32_t points);
    std::int32_t GetTimeLeftHundredths();
    void ResetCakes();
    // The asset holder's direction marker beside the tagged camera's view, on the side of the
    // main camera where the machine's part of type 48 went (turned 45 degrees toward it); null
    // without that part, the cameras or the marker.
    ZizavEngine::GameObject* PlaceDirectionMarker();
    bool IsWinning() { return score >= opponentScore; }
    // The points the race keeps in view, as the level camera's route: each cake from the last to
    // the first (its track radius, 6 without one), then the start above the grid's origin by 0.45
    // of its rows (the larger of its width and rows around it).
    System::Collections::Generic::List<CameraPathWaypoint*>* BuildFramingPoints();
    System::Collections::Generic::List<CameraPathWaypoint*>* get_FramingPoints() { return framingPoints; }
    static constexpr float kDefaultCakeRadius = 6.0f;
    // The part allowance of the track: its list with one part of type 48, and the featured part.
    plat::do2rur::Array<AllowedPart*>* BuildPartAllowance();
    // A type of the race's allowance counts as that list says; the others as the level allows them.
    std::int32_t GetPartCount(std::int32_t partType) override;

    // A return from a run: counted, and the prompts it brings decided.
    void DecidePrompts();
    std::int32_t get_StateChangeCount() { return stateChangeCount; }
    bool GetPromptShown(std::int32_t index) { return promptShown != nullptr && index >= 0 && index < promptShown->Length() && (*promptShown)[index]; }
    void ResetTuning();
    void SetPendingFlag(bool value) { pendingFlag = value; }
    float get_TuningA() { return tuningA; }
    float get_TuningB() { return tuningB; }
    bool get_ModeFlag() { return modeFlag; }
    bool get_PendingFlag() { return pendingFlag; }
    bool get_RaceActive() { return raceActive; }
    bool get_ClockStarted() { return clockStarted; }
    std::int32_t get_CollectedCount() { return collectedCount; }
    float get_TimeLeft() { return timeLeft; }
    std::int32_t get_Score() { return score; }
    std::int32_t get_OpponentScore() { return opponentScore; }
    std::int32_t get_ExperienceResult() { return experienceResult; }
    std::int32_t get_CakeCount() { return cakes != nullptr ? cakes->Count() : 0; }
    CollectableCake* GetCake(std::int32_t index) { return (*cakes)[index]; }
    DO2RUR_END

private:
    void SpawnCakes();
    void SpawnProps();
    // The track's construction grid in place of the level's, the machine at its origin.
    void UseTrackGrid();
    void OnCakeTaken(System::Object* cake);

    static inline std::int32_t TrackIndex = 0;
    static inline CakeRaceRecord* OpponentRecord = nullptr;
    static inline CakeRaceRecord* CurrentRecord = nullptr;
    static inline std::int32_t LastReward = -1;
    static inline CakeRaceInfo* CurrentInfo = nullptr;
};
}
