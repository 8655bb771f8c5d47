#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/ui/GuiManager.h"

// The cake race lobby: the weekly season (which tracks are in rotation, the player's league 1 to
// 6 and its markers, the rewards of the season that ended), the track and opponent of the next
// race, and the start of the race on its level. The opponent's record comes from the backend;
// without one, or for a newcomer, the track's own record is raced.
namespace ZizavEngine
{
class Renderer;
class TextMesh;
}

namespace Cobblecart
{
class CakeRaceTrackSet;
class Dialog;

class CakeRaceHub : public MenuScreen
{
    DO2RUR_CLASS(CakeRaceHub, MenuScreen)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, background)
    DO2RUR_FIELD(Public, float, scrollSpeed)
    DO2RUR_FIELD(Private, float, scrollOffset)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, daysLeftTexts)
    // The localization key of the days-left pattern.
    DO2RUR_FIELD(Public, System::String*, daysLeftKey)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, raceNumberTexts)
    DO2RUR_FIELD(Public, System::String*, raceNumberKey)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, playButton)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, playButtonTexts)
    // The play button's captions with the race table's feature switch on, and when the backend
    // cannot be reached; the fixed caption otherwise.
    DO2RUR_FIELD(Public, System::String*, featureCaption)
    DO2RUR_FIELD(Public, System::String*, offlineCaption)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, leagueMarkers)
    // The main camera's background while the lobby shows.
    DO2RUR_FIELD(Public, ZizavEngine::Color, backgroundColor)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, hiddenObjects)
    // Holds the newcomer's and the leagues' notes.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lobbyRoot)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, leaguePopupPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, leaguePopup)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardDialogPrefab)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, rewardDialog)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, crateDialogPrefab)
    // The rank the last season's reward dialog showed.
    DO2RUR_FIELD(Private, std::int32_t, shownRank)
    DO2RUR_FIELD(Private, bool, started)
    DO2RUR_FIELD(Private, bool, rewardsPending)
    DO2RUR_FIELD(Private, std::int32_t, offeredTrack)
    DO2RUR_FIELD(Private, std::int32_t, rewardLeague)
    // Set while the menu's input is off for the opponent request.
    DO2RUR_FIELD(Private, bool, inputHeld)
    // The coins and crate the last season's result paid; -1 before any.
    DO2RUR_FIELD(Private, std::int32_t, lastCoinReward)
    DO2RUR_FIELD(Private, std::int32_t, lastCrateReward)
    // The season's answer waiting for the loading screen to go, kept across a disabled lobby.
    DO2RUR_FIELD(Private, bool, rewardsWaiting)
    DO2RUR_FIELD(Private, std::int32_t, waitingRank)
    DO2RUR_FIELD(Private, std::int32_t, waitingRewardCount)
    DO2RUR_FIELD(Private, std::int32_t, waitingLeague)

    // The play button's action.
    static constexpr std::int32_t kPlay = 1;
    static constexpr std::int32_t kLeagueCount = 6;
    static constexpr std::int32_t kNewcomerWins = 3;
    static constexpr std::int32_t kOrderedRaces = 14;
    static constexpr std::int32_t kLastRewardedRank = 499;
    // Text anchors: days left middle right; the race number upper centre, lower left in the
    // Asian languages.
    static constexpr std::int32_t kDaysLeftAnchor = 5;
    static constexpr std::int32_t kRaceNumberAnchor = 1;
    static constexpr std::int32_t kRaceNumberAsianAnchor = 6;
    // How often the season's dialogs look again whether the loading screen has gone.
    static constexpr float kLoadingRetrySeconds = 0.1f;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    // The play button: the season's race number when none is loaded, then the next race.
    void Play();
    void LoadRaceNumber();

    // The season's statics, shared with the race.
    static std::int32_t get_RaceNumber() { return raceNumber; }
    static void set_RaceNumber(std::int32_t value) { raceNumber = value; }
    static void ResetRaceNumber() { raceNumber = -1; }
    static std::int32_t get_RotationIndex() { return rotationIndex; }
    static bool get_RestartRequested() { return restartRequested; }
    static void set_RestartRequested(bool value) { restartRequested = value; }
    static bool get_OpponentPending() { return opponentPending; }
    static bool get_LobbyActive() { return lobbyActive; }
    // A race left for the menu asks for the lobby there; the menu takes the request once.
    static void RequestReturn() { s_ReturnRequested = true; }
    static bool TakeReturnRequest() { return std::exchange(s_ReturnRequested, false); }

    // The back key (27) while the menu takes input: the race's mode switch off, the main menu.
    void OnGameEvent(std::int32_t code);
    static bool IsIntroShown();
    static void SetIntroShown();
    static bool IsNewcomer();
    static std::int32_t GetStoredLeague();
    static std::int32_t GetStoredSeasonId();
    // The stored season and the day of the month of the shared clock's date.
    static std::string GetSeasonText();
    // Days until the week's reset on Sunday, for the time in seconds since 1970: 0 on a Sunday.
    static std::int32_t DaysUntilReset(std::int64_t unixSeconds);
    static std::int32_t DaysUntilReset();
    // The rotation lists of the data table; the list of the current rotation, built when none is.
    static void BuildTrackLists();
    static const std::vector<std::string>* CurrentTrackList();
    static std::int32_t TrackIndexOf(const std::string& trackId);
    static bool IsOfferedTrack(std::int32_t index, const std::string& trackId);
    static bool HasFullRotation();
    // The season's rotation: the season id (with the data table's offset, kept within the
    // integer range) taken modulo the current list's track count, the first list when no list
    // has that index.
    static void ChooseRotation(std::int32_t seasonId);
    static void ClearStoredBests();
    // The seven bests emptied on the backend too.
    static void ClearBackendBests();
    // The highest league whose level threshold the player's level reaches; 1 without any.
    static std::int32_t FindLeague(std::int32_t playerLevel);
    static std::int32_t ChooseLeagueReward(std::int32_t league, std::int32_t rank);
    static std::int32_t ChooseRewardCrate(std::int32_t league, std::int32_t rank);
    // The race table's feature flag; false without the data table.
    static bool IsFeatureEnabled();
    // Tracks in order for the season's first races, then at random.
    static std::int32_t ChooseOfferedTrack(std::int32_t raceNumber);

    // The weekly notification at noon of the coming reset day, from the start of today on the
    // device's clock.
    void ScheduleWeeklyNotification();
    // The play button with its caption, hidden while the race table closes it.
    void RefreshPlayButton();
    void RefreshLeagueMarkers();
    void ShowDaysLeft();
    void ShowRaceNumber(std::int32_t value);
    // The stored race number's key: a fixed prefix and the name of the first league value.
    static std::string RaceNumberKey();
    void OnRaceNumberList(const CakeRaceBackend::NamedValues& values);
    void OnRaceNumberFailed();
    // Once the league changed (or when forced): the popup with the stored league, and the
    // leagues' note hidden for good.
    void ShowLeagueChange(bool force);
    // Online and signed in: straight to the next race after a restart, else the season first.
    void OnOnline();
    // Asks the backend for the season once at a time.
    void RequestSeasonInfo();
    // Asks the backend for the rewards of the league of the season that ended.
    void RequestSeasonRewards(std::int32_t league);
    // The backend's answers, each ignored while the lobby is not active.
    void OnSeasonInfo(const std::string& text);
    void OnSeasonRewards(std::int32_t rank, std::int32_t rewardCount);
    // True while the loading screen shows.
    static bool IsLoadingBusy();
    void OnRewardsFailed();
    void OnOpponentText(const std::string& text);
    // The next race: the offered track, against the backend's opponent (or the track's own).
    void Refresh();
    void RequestOpponent();
    void UseBuiltInOpponent();
    bool LaunchRace(CakeRaceInfo* info);
    std::int32_t get_OfferedTrack() { return offeredTrack; }
    void set_OfferedTrack(std::int32_t value) { offeredTrack = value; }
    std::int32_t get_LastCoinReward() { return lastCoinReward; }
    std::int32_t get_LastCrateReward() { return lastCrateReward; }
    bool get_RewardsPending() { return rewardsPending; }
    std::int32_t get_RewardLeague() { return rewardLeague; }
    DO2RUR_END

private:
    // The configured caption, or the fixed one when none is set.
    static std::string CaptionOf(System::String* caption);
    CakeRaceInfo* FindOfferedTrack();
    void SetScreenInput(bool enabled);
    // Counts a visit more than 12 hours after the last one, and reports it.
    void CountVisit();
    static void OnSeasonAnswer(System::Object* target, const std::string* text);
    static void OnOpponentAnswer(System::Object* target, const std::string* text);
    // The reward dialog closed: the crate dialog for a crate, else the lobby goes on.
    static void OnRewardClosed(System::Object* target, Dialog* dialog);
    static void OnRewardClosedWithCrate(System::Object* target, Dialog* dialog);
    void ShowRewardDialog();
    static void OnKeyAnswer(System::Object* target, const KeyPressedEvent& event);
    static void OnNamedValuesAnswer(System::Object* target, const CakeRaceBackend::NamedValues* values);
    void ShowIntro();
    plat::do2rur::Iterator ShowLeagueChangeWhenLoaded();
    plat::do2rur::Iterator RetrySeasonRewards();
    static void OnRewardsAnswer(System::Object* target, bool failed, std::int32_t rank, std::int32_t rewardCount);

    static inline std::int32_t raceNumber = -1;
    static inline std::int32_t rotationIndex = 0;
    static inline bool restartRequested = false;
    static inline bool opponentPending = false;
    static inline bool lobbyActive = false;
    static inline bool s_ReturnRequested = false;
    // Plain texts, nothing the collector must see.
    static inline std::map<std::int32_t, std::vector<std::string>> trackLists;
    static inline bool trackListsBuilt = false;
};
}
