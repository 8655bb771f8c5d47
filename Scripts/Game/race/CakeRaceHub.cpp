/*
 * Runs the lobby of the weekly cake race: it learns the season and race number, picks the track
 * list, pays the ended season's rewards and starts a race against a fetched or built-in opponent.
 * Start asks for the season, whose answer may lead through the reward dialog to the league popup;
 * a press on play goes through Refresh to LaunchRace. Answers arrive in static handlers that take
 * the hub as their target. The lobbyActive flag, raised in OnEnable and lowered in OnDisable,
 * stops season, reward and opponent answers that come too late.
 */
#include "Scripts/Game/race/CakeRaceHub.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/analytics/AnalyticsEvents.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/race/RaceHelpers.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"

namespace Cobblecart
{
namespace
{
namespace Race = Manifest::CakeRace;
using RaceHelpers::ChildNamed;
using RaceHelpers::ClockSeconds;
using RaceHelpers::Filled;
using RaceHelpers::LocalizedPattern;
using RaceHelpers::ParseWhole;
using RaceHelpers::PlayerLevel;
using RaceHelpers::SetTexts;

}

// A lastCrateReward of -1 means no crate, and ShowRewardDialog compares against it when it chooses
// the close handler. League 1 is the lowest league and the default for a player with nothing
// stored.
void CakeRaceHub::Ctor()
{
    offeredTrack = 0;
    rewardLeague = 1;
    lastCoinReward = -1;
    lastCrateReward = -1;
}

bool CakeRaceHub::IsIntroShown()
{
    return GameProgress::GetBool(Race::kIntroShownKey, false);
}

void CakeRaceHub::SetIntroShown()
{
    GameProgress::SetBool(Race::kIntroShownKey, true);
}

// A player with no stored wins reads as 0 and counts as a newcomer. Several rules hang on this:
// newcomers race built-in opponents, see no league marker and start no new season in OnSeasonInfo,
// while the race number is displayed to them alone.
bool CakeRaceHub::IsNewcomer()
{
    return GameProgress::GetInt(Race::kTotalWinsKey, 0) < kNewcomerWins;
}

std::int32_t CakeRaceHub::GetStoredLeague()
{
    return GameProgress::GetInt(Race::kLeagueKey, 1);
}

std::int32_t CakeRaceHub::GetStoredSeasonId()
{
    return GameProgress::GetInt(Race::kSeasonIdKey, 0);
}

// The format gets the season's id and the UTC day of the month, so season 42 on the 17th hands it
// 42 and 17. RequestOpponent puts the text into the keys of its win and loss counts, so code that
// writes those counts must build the same text.
std::string CakeRaceHub::GetSeasonText()
{
    const std::time_t seconds = static_cast<std::time_t>(ClockSeconds());
    std::tm date {};
    gmtime_r(&seconds, &date);
    return Filled(Race::kSeasonTextFormat, std::to_string(GetStoredSeasonId()), std::to_string(date.tm_mday));
}

// Days left until Sunday by UTC: 6 on a Monday and 0 on the Sunday itself. Second 0 falls on day
// 4, so (7 - 4) % 7 gives 3. The last % 7 turns the 7 of a Sunday into 0.
std::int32_t CakeRaceHub::DaysUntilReset(std::int64_t unixSeconds)
{
    // 1970-01-01 was a Thursday (4); floor division keeps times before it in their week.
    std::int64_t days = unixSeconds / 86400;
    // Division cuts toward zero, so second -1 gives day 0 with remainder -1; the extra step makes
    // it day -1, a Wednesday, with 4 days left.
    if (unixSeconds % 86400 < 0)
        --days;
    // The remainder keeps the sign of its left side, so days before the epoch need the added 7:
    // day -6 gives -2, then 5, a Friday.
    const auto day = static_cast<std::int32_t>(((days + 4) % 7 + 7) % 7);
    return (7 - day) % 7;
}

std::int32_t CakeRaceHub::DaysUntilReset()
{
    return DaysUntilReset(ClockSeconds());
}

// Rows are looked up by number because the map sorts its keys as text, with "10" before "2". The
// loop ends at the table's size, so the keys must run from 0 without a gap: with keys 0, 1 and 3,
// list 3 is left out. The index goes back to 0, so a caller that wants the season's list must call
// ChooseRotation afterwards.
void CakeRaceHub::BuildTrackLists()
{
    rotationIndex = 0;
    trackLists.clear();
    const std::map<std::string, std::string> table = GameDataTable::GetTableMap(Race::kRotationTable);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(table.size()); ++i)
    {
        const auto found = table.find(std::to_string(i));
        if (found == table.end())
            continue;
        std::vector<std::string> ids;
        std::stringstream stream(found->second);
        // Ids are split at commas and kept exactly as written, spaces included, and TrackIndexOf
        // compares them exactly. An empty row gives an empty list, which still exists under its
        // index.
        for (std::string id; std::getline(stream, id, ',');)
            ids.push_back(id);
        trackLists[i] = ids;
    }
    trackListsBuilt = true;
}

// Builds the lists on first use, so track queries work before Start has run. The pointer leads
// into trackLists and dies when BuildTrackLists clears the map, so take it afresh rather than keep
// it. Null means that the current index has no list.
const std::vector<std::string>* CakeRaceHub::CurrentTrackList()
{
    if (!trackListsBuilt)
        BuildTrackLists();
    const auto found = trackLists.find(rotationIndex);
    return found != trackLists.end() ? &found->second : nullptr;
}

std::int32_t CakeRaceHub::TrackIndexOf(const std::string& trackId)
{
    const std::vector<std::string>* list = CurrentTrackList();
    if (list == nullptr)
        return -1;
    const auto found = std::find(list->begin(), list->end(), trackId);
    return found != list->end() ? static_cast<std::int32_t>(found - list->begin()) : -1;
}

// The index is checked because TrackIndexOf answers -1 for an unknown id, which would otherwise
// match an index of -1. An id listed twice belongs to its first place only: in a,b,a the id a is
// offered at 0 but not at 2.
bool CakeRaceHub::IsOfferedTrack(std::int32_t index, const std::string& trackId)
{
    return index >= 0 && TrackIndexOf(trackId) == index;
}

// ChooseOfferedTrack picks among seven places, so a list of six or fewer is not enough to race on.
bool CakeRaceHub::HasFullRotation()
{
    const std::vector<std::string>* list = CurrentTrackList();
    return list != nullptr && list->size() > 6;
}

void CakeRaceHub::ChooseRotation(std::int32_t seasonId)
{
    const std::int32_t offset = GameDataTable::GetInt(Race::kScoreTable, Race::kRotationOffsetKey, 0);
    // The sum is made in 64 bits so that it cannot overflow, and the lower bound of 0 keeps the
    // remainder below from going negative. With offset 2, season 13 and seven ids in the current
    // list, 15 % 7 picks index 1.
    const std::int64_t rotation = std::clamp<std::int64_t>(static_cast<std::int64_t>(offset) + seasonId, 0, INT_MAX);
    // Without a current list (or with an empty one) the index stays; a week past the lists
    // there are races the first list.
    if (const std::vector<std::string>* list = CurrentTrackList(); list != nullptr && !list->empty())
        rotationIndex = static_cast<std::int32_t>(rotation % static_cast<std::int64_t>(list->size()));
    if (trackLists.find(rotationIndex) == trackLists.end())
        rotationIndex = 0;
}

void CakeRaceHub::ClearStoredBests()
{
    for (std::int32_t slot = 0; slot < Race::kRotationSlots; ++slot)
        GameProgress::DeleteKey(CakeRaceMode::BestRecordKey(slot));
}

// The backend's copies are overwritten with an empty text under the same keys as the stored ones.
// OnSeasonInfo calls both clearings together when a new season starts.
void CakeRaceHub::ClearBackendBests()
{
    CakeRaceBackend* backend = CakeRaceBackend::get_Answering();
    for (std::int32_t slot = 0; slot < Race::kRotationSlots; ++slot)
        backend->SaveUserData(CakeRaceMode::BestRecordKey(slot), std::string());
}

// Goes from the highest league down, so the first threshold reached is the best one. With
// thresholds 0, 10 and 20 for leagues 1 to 3, level 15 fails 20, passes 10 and gets league 2. A
// league without a row is skipped, and a level below every threshold still gets league 1.
std::int32_t CakeRaceHub::FindLeague(std::int32_t playerLevel)
{
    for (std::int32_t league = kLeagueCount; league >= 1; --league)
        if (GameDataTable::HasValue(Race::kLeagueThresholdTable, std::to_string(league)) &&
            playerLevel >= GameDataTable::GetInt(Race::kLeagueThresholdTable, std::to_string(league), INT_MAX))
            return league;
    return 1;
}

// Ranks start at 1 here. A row's key is the last rank it covers, and the tightest row that covers
// the rank wins: with 1 for 500, 3 for 200 and 10 for 50, rank 2 takes 200, and a league bonus of
// 25 adds round(0.25 * 200) = 50, which makes 250. Rank 11 is covered by no row and gets 0.
std::int32_t CakeRaceHub::ChooseLeagueReward(std::int32_t league, std::int32_t rank)
{
    if (rank < 1)
        return 0;
    const float bonus = static_cast<float>(GameDataTable::GetInt(Race::kLeagueBonusTable, std::to_string(league), 0)) * 0.01f;
    std::int32_t bestLimit = INT_MAX;
    std::int32_t amount = -1;
    // The table comes sorted by text, with "10" before "3", so the loop goes through all rows and
    // keeps the smallest fitting limit. Rows whose key or value is not a whole number are passed
    // over.
    for (const auto& [key, value] : GameDataTable::GetTableMap(Race::kRankRewardTable))
    {
        std::int32_t limit = 0;
        std::int32_t coins = 0;
        if (ParseWhole(key, limit) && ParseWhole(value, coins) && limit > 0 && limit >= rank && limit < bestLimit)
        {
            bestLimit = limit;
            amount = coins;
        }
    }
    if (amount < 0)
        return 0;
    // The bonus comes from outside: a sum past the integer range stays at its end.
    const double total = static_cast<double>(amount) + static_cast<double>(std::round(bonus * static_cast<float>(amount)));
    if (total >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return total <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<std::int32_t>(total);
}

// Ranks 1 to 5 can get a crate. The answer -1 means none, for other ranks and for a league missing
// from the table.
std::int32_t CakeRaceHub::ChooseRewardCrate(std::int32_t league, std::int32_t rank)
{
    if (rank < 1 || rank > 5)
        return -1;
    return GameDataTable::GetInt(Race::kCrateTable, std::to_string(league), -1);
}

// Early races go through the seven places in order, so race 9 gets place 2 as long as 9 is below
// kOrderedRaces; later ones are drawn by chance. The added 7 keeps a negative number in range: -1
// gives 6.
std::int32_t CakeRaceHub::ChooseOfferedTrack(std::int32_t number)
{
    if (number < kOrderedRaces)
        return ((number % 7) + 7) % 7;
    return ZizavEngine::Random::Range(0, 7);
}

// Opens the lobby to answers. A player who is logged in is not shown the intro, even when it was
// never seen. The key handler added here is taken off in OnDisable.
void CakeRaceHub::OnEnable()
{
    lobbyActive = true;
    InputBlocker::add_OnBlockChanged(this, &CakeRaceHub::OnKeyAnswer);
    if (!IsIntroShown() && !FacebookLogin::IsLoggedIn())
        ShowIntro();
    rewardLeague = 1;
    // A season's answer that waited for the loading screen when the lobby went is still paid.
    if (rewardsWaiting)
    {
        rewardLeague = waitingLeague;
        StartCoroutine(RetrySeasonRewards());
    }
}

namespace
{
// In front of the menu's camera, lowered by the drop.
void PlaceBeforeCamera(ZizavEngine::GameObject* made, float drop)
{
    ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent();
    // Without a camera the object stays where it was made. The drop is taken from the world's y,
    // not along the camera's own down direction.
    if (!IsAlive(camera))
        return;
    ZizavEngine::Transform* eye = camera->get_transform();
    const ZizavEngine::Vector3 at = eye->get_position() + eye->get_forward() * Race::kIntroDistance;
    made->get_transform()->set_position(ZizavEngine::Vector3 {at.x, at.y - drop, at.z});
}

// The lobby's dialogs close by their button.
MessageDialog* OpenDialog(ZizavEngine::GameObject* made)
{
    auto* dialog = GetComponentOf<MessageDialog>(made);
    if (dialog == nullptr)
        return nullptr;
    ZizavEngine::GameObject* button = ChildNamed(made, Race::kDialogButton);
    // The close call is put on the button before the dialog opens. A button without a holder
    // leaves the dialog opening all the same, but with no close call set here.
    if (CallbackHolder* holder = GetComponentOf<CallbackHolder>(button))
        holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(dialog), System::String::New("Close"));
    dialog->Open();
    return dialog;
}
}

// The intro is marked as shown only once it exists, so a missing prefab leaves it for the next
// time the lobby is enabled.
void CakeRaceHub::ShowIntro()
{
    LevelCatalog* holder = get_sceneRef4();
    if (holder == nullptr || !IsAlive(holder->cakeRaceIntroPrefab))
        return;
    auto* intro = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder->cakeRaceIntroPrefab));
    if (!IsAlive(intro))
        return;
    OpenDialog(intro);
    PlaceBeforeCamera(intro, 0.0f);
    SetIntroShown();
}

void CakeRaceHub::OnDisable()
{
    lobbyActive = false;
    InputBlocker::remove_OnBlockChanged(this, &CakeRaceHub::OnKeyAnswer);
    // An answer that comes after the lobby went no longer gives the input back.
    if (inputHeld)
        SetScreenInput(true);
}

// A lobby destroyed while shown leaves no key handler behind.
void CakeRaceHub::OnDestroy()
{
    InputBlocker::remove_OnBlockChanged(this, &CakeRaceHub::OnKeyAnswer);
}

// The caller hands back the hub as a plain object. The cast and the IsAlive check drop an event
// meant for another type or for a destroyed hub; the backend's answer handlers follow the same
// pattern.
void CakeRaceHub::OnKeyAnswer(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub))
        hub->OnGameEvent(event.keyCode);
}

// Key code 27 leaves the lobby, but not while the GUI is disabled: during an opponent request
// SetScreenInput has switched it off, so the key does nothing until the answer. The selector goes
// back to 0 because LaunchRace sets it to 1 for a race.
void CakeRaceHub::OnGameEvent(std::int32_t code)
{
    GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance();
    if (code != 27 || !IsAlive(gui) || !gui->get_enabled())
        return;
    LevelManager::set_GameModeSelector(0);
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        flow->ShowScreen1();
}

// The hold is recorded even when there is no GUI manager; OnDisable reads it to know whether the
// input has to be given back.
void CakeRaceHub::SetScreenInput(bool enabled)
{
    inputHeld = !enabled;
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->set_enabled(enabled);
}

// Sets the lobby up and ends in one of three ways: an enabled feature puts its own caption on the
// button and asks for no season, a known player with a backend goes on to OnOnline, and the rest
// get the offline caption and the days left. The texts are blanked first, so no text from the
// scene stays visible until the answers come.
void CakeRaceHub::Start()
{
    SetTexts(daysLeftTexts, std::string());
    SetTexts(raceNumberTexts, std::string());
    if (ZizavEngine::Camera* camera = get_mainCamera(); IsAlive(camera))
        camera->set_backgroundColor(backgroundColor);
    if (!GameProgress::GetBool(Race::kVisitedKey, false))
        GameProgress::SetBool(Race::kVisitedKey, true);
    ScheduleWeeklyNotification();
    // Built before the ways part, so the lists are there offline too, with list 0 current until a
    // season's answer chooses another.
    BuildTrackLists();
    for (std::int32_t i = 0; hiddenObjects != nullptr && i < hiddenObjects->Length(); ++i)
        if (ZizavEngine::GameObject* hidden = (*hiddenObjects)[i]; IsAlive(hidden))
            hidden->SetActive(false);
    // The newcomer's note until the third win; the leagues' note for the others until the
    // first league change was shown.
    if (ZizavEngine::GameObject* note = ChildNamed(lobbyRoot, Race::kNewcomerNote))
    {
        note->SetActive(IsNewcomer());
        if (auto* text = GetComponentOf<ZizavEngine::TextMesh>(note); IsNewcomer() && text != nullptr)
            text->set_text(System::String::New(Race::kNewcomerNoteText));
    }
    if (ZizavEngine::GameObject* note = ChildNamed(lobbyRoot, Race::kLeagueNote))
        note->SetActive(!GameProgress::GetBool(Race::kLeagueNoteHiddenKey, false) && !IsNewcomer());
    RefreshLeagueMarkers();
    if (IsAlive(playButton))
        playButton->SetActive(true);
    if (IsFeatureEnabled())
    {
        SetTexts(playButtonTexts, CaptionOf(featureCaption));
        return;
    }
    SetTexts(playButtonTexts, Race::kLobbyPlayText);
    // Offline the season is the device's week (the device's answers), whose days still run out.
    if (CakeRaceBackend::get_Current() != nullptr && BackendClient::get_Instance().get_IsPlayerKnown())
        OnOnline();
    else
    {
        SetTexts(playButtonTexts, CaptionOf(offlineCaption));
        ShowDaysLeft();
    }
}

std::string CakeRaceHub::CaptionOf(System::String* caption)
{
    // A lobby set up without its caption keeps the fixed one rather than a blank button.
    return caption != nullptr && caption->get_Length() > 0 ? caption->ToUtf8() : std::string(Race::kLobbyPlayText);
}

// The table is asked only once it exists; before that the feature counts as off.
bool CakeRaceHub::IsFeatureEnabled()
{
    return GenericSingleton<GameDataTable>::IsInstantiated() && GameDataTable::GetValueAs<bool>(Race::kScoreTable, Race::kFeatureKey);
}

// Only the closed word hides the button, so an empty value leaves it visible. OnSeasonInfo puts
// this step off while rewards are pending, and the reward steps call it when they end.
void CakeRaceHub::RefreshPlayButton()
{
    const std::string state = GameDataTable::GetValueAs<std::string>(Race::kScoreTable, Race::kPlayButtonKey);
    if (IsAlive(playButton))
        playButton->SetActive(state.empty() || state != Race::kPlayButtonClosedWord);
    SetTexts(playButtonTexts, Race::kLobbyPlayText);
}

// Plans the reminder for the middle of the reset day, counted from local midnight: with 2 days
// left it comes 2.5 * 86400 = 216000 seconds after today's midnight.
void CakeRaceHub::ScheduleWeeklyNotification()
{
    NotificationService* service = GenericSingleton<NotificationService>::GetInstance();
    if (!IsAlive(service))
        return;
    const std::time_t now = static_cast<std::time_t>(NotificationTime::WallSeconds());
    std::tm today {};
    localtime_r(&now, &today);
    today.tm_hour = today.tm_min = today.tm_sec = 0;
    // With -1, mktime works out whether daylight saving holds at midnight. The flag from
    // localtime_r belongs to the present hour and could be wrong on the day of a change.
    today.tm_isdst = -1;
    const double at = static_cast<double>(std::mktime(&today)) + (static_cast<double>(DaysUntilReset()) + 0.5) * 86400.0;
    service->ScheduleIfEnabled(RaceHelpers::LocalizedText(Race::kWeeklyNotificationTitleKey), RaceHelpers::LocalizedText(Race::kWeeklyNotificationBodyKey), NotificationTime::FromWallSeconds(at),
        Race::kWeeklyNotificationKind, 0);
}

void CakeRaceHub::OnMenuButton(std::int32_t action, std::int32_t)
{
    if (action == kPlay)
        Play();
}

// The number comes first because Refresh starts no race while it is negative. When it has to be
// asked for and is not there yet, Refresh asks for the season instead.
void CakeRaceHub::Play()
{
    LoadRaceNumber();
    Refresh();
}

std::string CakeRaceHub::RaceNumberKey()
{
    return std::string(Race::kRaceNumberKeyPrefix) + Race::kWinsValueName;
}

// Looks in three places, nearest first: the number already held, the saved progress, then the
// backend. A negative number means not known yet. A number from the backend is held in memory and
// not saved here.
void CakeRaceHub::LoadRaceNumber()
{
    if (raceNumber >= 0)
    {
        ShowRaceNumber(raceNumber);
        return;
    }
    if (GameProgress::HasKey(RaceNumberKey()))
    {
        ShowRaceNumber(GameProgress::GetInt(RaceNumberKey(), 0));
        return;
    }
    CakeRaceBackend::get_Answering()->RequestNamedValues(this, &CakeRaceHub::OnNamedValuesAnswer);
}

void CakeRaceHub::OnNamedValuesAnswer(System::Object* target, const CakeRaceBackend::NamedValues* values)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub))
    {
        if (values != nullptr)
            hub->OnRaceNumberList(*values);
        else
            hub->OnRaceNumberFailed();
    }
}

// Takes the first value under the key. A list without it goes the way of a failed request, so the
// number becomes 0 and is no longer unknown.
void CakeRaceHub::OnRaceNumberList(const CakeRaceBackend::NamedValues& values)
{
    const std::string key = RaceNumberKey();
    for (const auto& [name, value] : values)
        if (name == key)
        {
            ShowRaceNumber(value);
            return;
        }
    OnRaceNumberFailed();
}

// No number: the season counts its races from 0, and the text stays empty.
void CakeRaceHub::OnRaceNumberFailed()
{
    raceNumber = 0;
    SetTexts(raceNumberTexts, std::string());
}

// A requested restart goes straight to Refresh and skips loading the number and the days left;
// Refresh clears the request once it can go on to a race.
void CakeRaceHub::OnOnline()
{
    if (restartRequested)
    {
        Refresh();
        return;
    }
    LoadRaceNumber();
    ShowDaysLeft();
    RequestSeasonInfo();
}

// Lets one request run at a time. The flag is set before the call, because an answer given at once
// clears it, and setting it afterwards would block later requests.
void CakeRaceHub::RequestSeasonInfo()
{
    CakeRaceBackend* backend = CakeRaceBackend::get_Current();
    if (started || backend == nullptr)
        return;
    started = true;
    backend->RequestSeason(this, &CakeRaceHub::OnSeasonAnswer);
}

// The answer brings only the rank and the count, so the league is kept here until OnSeasonRewards
// works out the payment. The pending flag keeps OnSeasonInfo from refreshing the play button
// before the rewards are dealt with.
void CakeRaceHub::RequestSeasonRewards(std::int32_t league)
{
    rewardsPending = true;
    rewardLeague = league;
    // Without a backend the device answers (that nothing is paid), so the lobby does not wait.
    CakeRaceBackend::get_Answering()->RequestSeasonRewards(league, this, &CakeRaceHub::OnRewardsAnswer);
}

void CakeRaceHub::OnRewardsAnswer(System::Object* target, bool failed, std::int32_t rank, std::int32_t rewardCount)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub))
    {
        if (failed)
            hub->OnRewardsFailed();
        else
            hub->OnSeasonRewards(rank, rewardCount);
    }
}

void CakeRaceHub::OnRewardsFailed()
{
    // Nothing is paid; the lobby goes on as after a season without rewards: the league change
    // shown and the play button refreshed.
    if (!lobbyActive)
        return;
    rewardsPending = false;
    ShowLeagueChange(false);
    RefreshPlayButton();
}

// Leagues count from 1 and markers from 0, so league 3 lights marker 2. A newcomer's -1 matches no
// marker and turns them all off.
void CakeRaceHub::RefreshLeagueMarkers()
{
    const std::int32_t index = IsNewcomer() ? -1 : GetStoredLeague() - 1;
    for (std::int32_t i = 0; leagueMarkers != nullptr && i < leagueMarkers->Length(); ++i)
        if (ZizavEngine::GameObject* marker = (*leagueMarkers)[i]; IsAlive(marker))
            marker->SetActive(i == index);
}

namespace
{
void SetAnchors(plat::do2rur::Array<ZizavEngine::TextMesh*>* texts, std::int32_t anchor)
{
    for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        if (ZizavEngine::TextMesh* mesh = (*texts)[i]; IsAlive(mesh))
            mesh->set_anchor(anchor);
}
}

void CakeRaceHub::ShowDaysLeft()
{
    SetTexts(daysLeftTexts, Filled(LocalizedPattern(daysLeftKey, Race::kDaysLeftFormat).c_str(), std::to_string(DaysUntilReset())));
    SetAnchors(daysLeftTexts, kDaysLeftAnchor);
}

// Keeps the number for every player, since Refresh picks the track by it, but writes it on the
// screen for newcomers alone.
void CakeRaceHub::ShowRaceNumber(std::int32_t value)
{
    raceNumber = value;
    if (!IsNewcomer())
    {
        SetTexts(raceNumberTexts, std::string());
        return;
    }
    SetTexts(raceNumberTexts, Filled(LocalizedPattern(raceNumberKey, Race::kRaceNumberFormat).c_str(), std::to_string(raceNumber)));
    SetAnchors(raceNumberTexts, Localization::IsAsianLanguage() ? kRaceNumberAsianAnchor : kRaceNumberAnchor);
}

// A text that is not a whole number changes nothing stored. Say season 41 and league 2 are stored
// and "42" arrives for a player whose level earns league 3: the bests are cleared, league 3 is
// stored with the change flag, and the rewards are asked for league 2.
void CakeRaceHub::OnSeasonInfo(const std::string& text)
{
    if (!lobbyActive)
        return;
    started = false;
    const std::int32_t league = GetStoredLeague();
    std::int32_t id = 0;
    if (!ParseWhole(text, id))
        return;
    // The ids are compared before the new one is stored, or no season would ever look new. For
    // newcomers just the id is updated, and their bests and league stay.
    const bool newSeason = !IsNewcomer() && id != GetStoredSeasonId();
    GameProgress::SetInt(Race::kSeasonIdKey, id);
    if (newSeason)
    {
        const std::int32_t oldLeague = league;
        if (FeaturedPartSelector* selector = GenericSingleton<FeaturedPartSelector>::GetStoredInstance())
            selector->Reset();
        ClearStoredBests();
        ClearBackendBests();
        const std::int32_t newLeague = FindLeague(PlayerLevel());
        if (newLeague != oldLeague)
        {
            GameProgress::SetInt(Race::kLeagueKey, newLeague);
            GameProgress::SetBool(Race::kLeagueChangedKey, true);
        }
        // The rewards of the season that ended are those of the league it was raced in; a
        // player who never had a league stored has none to be paid.
        if (GameProgress::HasKey(Race::kLeagueKey))
            RequestSeasonRewards(oldLeague);
        else
        {
            GameProgress::SetInt(Race::kLeagueKey, newLeague);
            StartCoroutine(ShowLeagueChangeWhenLoaded());
        }
    }
    // The order matters: building reads the table anew and sets the index to 0, and only then can
    // ChooseRotation pick the season's list.
    BuildTrackLists();
    ZizavEngine::Debug::LogWarning(System::String::New(("cake race league " + std::to_string(league)).c_str()));
    ChooseRotation(id);
    ShowDaysLeft();
    RefreshLeagueMarkers();
    if (!rewardsPending)
        RefreshPlayButton();
}

// Without force the popup needs a stored league change. The flag is cleared before the popup is
// made, so a change is not announced twice, even when there was no popup to show. The popup object
// is kept and used again while it lives.
void CakeRaceHub::ShowLeagueChange(bool force)
{
    if (!force && !GameProgress::GetBool(Race::kLeagueChangedKey, false))
        return;
    GameProgress::SetBool(Race::kLeagueChangedKey, false);
    if (!IsAlive(leaguePopup) && IsAlive(leaguePopupPrefab))
    {
        // One unit down, in front of the menu's camera (which stands 10 units back: 15 back
        // from the origin would be behind it).
        leaguePopup = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(leaguePopupPrefab));
        if (IsAlive(leaguePopup))
            PlaceBeforeCamera(leaguePopup, 1.0f);
    }
    if (!IsAlive(leaguePopup))
        return;
    MessageDialog* dialog = OpenDialog(leaguePopup);
    // The first popup also retires the lobby's league note for good: Start reads the stored key
    // and keeps the note hidden from then on.
    if (!GameProgress::GetBool(Race::kLeagueNoteHiddenKey, false))
    {
        GameProgress::SetBool(Race::kLeagueNoteHiddenKey, true);
        if (ZizavEngine::GameObject* note = ChildNamed(lobbyRoot, Race::kLeagueNote))
            note->SetActive(false);
    }
    const std::string text = Filled(Race::kLeaguePopupFormat, std::to_string(GetStoredLeague()));
    if (dialog != nullptr)
        dialog->SetText(System::String::New(text.c_str()));
}

// No loading screen at all counts as not busy, so rewards and popups do not wait for one.
bool CakeRaceHub::IsLoadingBusy()
{
    LoadingScreen* screen = GenericSingleton<LoadingScreen>::GetStoredInstance();
    return IsAlive(screen) && screen->get_IsShowing();
}

// Checks again after each wait until the loading screen is gone, then forces the popup, as no
// change flag needs to be stored on this way.
plat::do2rur::Iterator CakeRaceHub::ShowLeagueChangeWhenLoaded()
{
    while (IsLoadingBusy())
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kLoadingRetrySeconds);
    ShowLeagueChange(true);
}

// Waits once and hands the kept answer back to OnSeasonRewards, which keeps it again and starts
// another retry if the loading screen is still there. The league is restored with it, because a
// newer request may have changed rewardLeague.
plat::do2rur::Iterator CakeRaceHub::RetrySeasonRewards()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kLoadingRetrySeconds);
    // Another retry may have paid it meanwhile.
    if (!rewardsWaiting)
        co_return;
    rewardLeague = waitingLeague;
    OnSeasonRewards(waitingRank, waitingRewardCount);
}

// The rank comes counted from 0 and is used from 1: rank 1 becomes 2, lowers a stored best of 4 to
// 2 and adds one to the count of second places. Coins are paid before the dialog opens, so the
// dialog only reports them. The league change waits until the dialog closes.
void CakeRaceHub::OnSeasonRewards(std::int32_t rank, std::int32_t rewardCount)
{
    // This return leaves rewardsWaiting as it is, so an answer that was already waiting stays
    // there for OnEnable to take up.
    if (!lobbyActive)
        return;
    // The reward dialog waits for the loading screen to go: under it, it would be paid unseen.
    if (IsLoadingBusy())
    {
        rewardsWaiting = true;
        waitingRank = rank;
        waitingRewardCount = rewardCount;
        waitingLeague = rewardLeague;
        StartCoroutine(RetrySeasonRewards());
        return;
    }
    // Cleared before the payment, so another retry still in its wait finds nothing left and cannot
    // pay twice.
    rewardsWaiting = false;
    rewardsPending = false;
    if (rewardCount < 1 || rank > kLastRewardedRank)
    {
        ShowLeagueChange(false);
        RefreshPlayButton();
        return;
    }
    const std::int32_t shownRank = rank + 1;
    if (!GameProgress::HasKey(Race::kBestRankKey) || shownRank < GameProgress::GetInt(Race::kBestRankKey, INT_MAX))
        GameProgress::SetInt(Race::kBestRankKey, shownRank);
    if (shownRank <= 3)
    {
        const std::string key = Filled(Race::kRankCountFormat, std::to_string(shownRank));
        GameProgress::SetInt(key, GameProgress::GetInt(key, 0) + 1);
    }
    lastCoinReward = ChooseLeagueReward(rewardLeague, shownRank);
    if (lastCoinReward > 0)
    {
        GameProgress::AddToCounterF(lastCoinReward);
        AnalyticsEvents::LogPlaceEvent(System::String::New(Race::kSeasonRewardPlace), lastCoinReward);
        GameProgress::SetInt(Race::kCoinsWonKey, GameProgress::GetInt(Race::kCoinsWonKey, 0) + lastCoinReward);
    }
    lastCrateReward = ChooseRewardCrate(rewardLeague, shownRank);
    this->shownRank = shownRank;
    ShowRewardDialog();
}

// Without a dialog object the closing step runs at once, so the league change and the play button
// still follow.
void CakeRaceHub::ShowRewardDialog()
{
    if (!IsAlive(rewardDialog) && IsAlive(rewardDialogPrefab))
        rewardDialog = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(rewardDialogPrefab));
    if (!IsAlive(rewardDialog))
    {
        OnRewardClosed(this, nullptr);
        return;
    }
    // In front of the menu's camera (20 back from the origin would be behind it).
    PlaceBeforeCamera(rewardDialog, 0.0f);
    MessageDialog* dialog = OpenDialog(rewardDialog);
    if (dialog == nullptr)
        return;
    // The dialog object is reused and may still carry the handler of an earlier reward. Both are
    // taken off so that closing runs one handler, the one that fits this reward.
    dialog->remove_OnClose(this, &CakeRaceHub::OnRewardClosed);
    dialog->remove_OnClose(this, &CakeRaceHub::OnRewardClosedWithCrate);
    dialog->add_OnClose(this, lastCrateReward == -1 ? &CakeRaceHub::OnRewardClosed : &CakeRaceHub::OnRewardClosedWithCrate);
    const std::string text = Filled(Race::kRewardTextFormat, std::to_string(shownRank), std::to_string(std::max(lastCoinReward, 0)));
    dialog->SetText(System::String::New(text.c_str()));
}

void CakeRaceHub::OnRewardClosed(System::Object* target, Dialog*)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub) && lobbyActive)
    {
        hub->ShowLeagueChange(false);
        hub->RefreshPlayButton();
    }
}

// Puts the crate dialog between the reward dialog and the usual end, as its own closing runs
// OnRewardClosed. When it cannot be made or opened, that step runs directly. The crate dialog is
// made anew each time, so it has no earlier handlers to take off.
void CakeRaceHub::OnRewardClosedWithCrate(System::Object* target, Dialog*)
{
    auto* hub = plat::do2rur::As<CakeRaceHub>(target);
    if (!IsAlive(hub) || !lobbyActive)
        return;
    auto* made = IsAlive(hub->crateDialogPrefab) ? plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(hub->crateDialogPrefab)) : nullptr;
    MessageDialog* crate = IsAlive(made) ? OpenDialog(made) : nullptr;
    if (crate == nullptr)
    {
        OnRewardClosed(target, nullptr);
        return;
    }
    PlaceBeforeCamera(made, 0.0f);
    crate->add_OnClose(hub, &CakeRaceHub::OnRewardClosed);
    const std::string text = Filled(Race::kCrateTextFormat, std::to_string(hub->shownRank));
    crate->SetText(System::String::New(text.c_str()));
}

// A race needs a known number and a full track list; lacking either, the season is asked for and
// no race starts. Newcomers and players without a backend meet the track's own record, while the
// others wait for the backend's opponent.
void CakeRaceHub::Refresh()
{
    if (raceNumber < 0 || !HasFullRotation())
    {
        RequestSeasonInfo();
        return;
    }
    restartRequested = false;
    opponentPending = false;
    CountVisit();
    offeredTrack = ChooseOfferedTrack(raceNumber);
    if (IsNewcomer() || CakeRaceBackend::get_Current() == nullptr)
    {
        opponentPending = IsNewcomer();
        UseBuiltInOpponent();
        return;
    }
    RequestOpponent();
}

// Runs each time Refresh goes on to a race, not each time the lobby opens.
void CakeRaceHub::CountVisit()
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    // The key is set only together with a logged event, so a player whose reporter is off now
    // still gets the event later.
    if (reporter != nullptr && !GameProgress::GetBool(Race::kFirstLobbyEventKey, false))
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set("level", std::to_string(PlayerLevel()));
        reporter->LogEvent(Race::kFirstLobbyEvent, values);
        GameProgress::SetBool(Race::kFirstLobbyEventKey, true);
    }
    const std::int64_t now = ClockSeconds();
    if (!GameProgress::HasKey(Race::kFirstVisitKey))
        GameProgress::SetString(Race::kFirstVisitKey, std::to_string(now));
    std::int64_t last = 0;
    const bool visited = ParseWhole(GameProgress::GetString(Race::kLastVisitKey, std::string()), last);
    // The stored time moves with each call, so the gap is measured from the last call and not from
    // the last counted visit. With a gap of 2 hours, calls an hour apart never count; 7201 seconds
    // count and 7200 do not.
    GameProgress::SetString(Race::kLastVisitKey, std::to_string(now));
    // More than the gap in hours, fractions of an hour included.
    if (!visited || now - last <= static_cast<std::int64_t>(Race::kVisitGapHours) * 3600)
        return;
    // The default of 1 stands for the first visit, so the first return is stored as 2.
    const std::int32_t visits = GameProgress::GetInt(Race::kVisitCountKey, 1) + 1;
    GameProgress::SetInt(Race::kVisitCountKey, visits);
    std::int64_t first = now;
    ParseWhole(GameProgress::GetString(Race::kFirstVisitKey, std::string()), first);
    if (reporter != nullptr)
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        // Whole days since the first visit, rounded down: 200000 seconds give 2.
        values->Set("days", std::to_string((now - first) / 86400));
        values->Set("visits", std::to_string(visits));
        reporter->LogEvent(Race::kLobbyVisitEvent, values);
    }
}

void CakeRaceHub::RequestOpponent()
{
    CakeRaceBackend* backend = CakeRaceBackend::get_Current();
    if (!HasFullRotation())
    {
        RequestSeasonInfo();
        return;
    }
    if (backend == nullptr)
        return;
    // The menu takes no press until the opponent is known.
    SetScreenInput(false);
    const std::string season = GetSeasonText();
    // Wins less losses under this season text, each 0 when nothing is stored: 5 wins and 3 losses
    // send 2.
    const std::int32_t balance = GameProgress::GetInt(Filled(Race::kSeasonWinsFormat, season), 0) - GameProgress::GetInt(Filled(Race::kSeasonLossesFormat, season), 0);
    backend->RequestOpponent(offeredTrack, PlayerLevel(), balance, this, &CakeRaceHub::OnOpponentAnswer);
}

// The flag is cleared for a failed answer too, and for a closed lobby, where OnSeasonInfo returns
// before clearing it; otherwise no later season request could go out.
void CakeRaceHub::OnSeasonAnswer(System::Object* target, const std::string* text)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub))
    {
        hub->started = false;
        if (text != nullptr)
            hub->OnSeasonInfo(*text);
    }
}

// A missing answer becomes an empty text, which OnOpponentText treats like an unusable record.
void CakeRaceHub::OnOpponentAnswer(System::Object* target, const std::string* text)
{
    if (auto* hub = plat::do2rur::As<CakeRaceHub>(target); IsAlive(hub))
        hub->OnOpponentText(text != nullptr ? *text : std::string());
}

// Turns the place in the current list into the catalogue's entry with that id, the first one if
// several share it. A returned entry has a TrackId, which OnOpponentText relies on. The answer is
// null when the list, the catalogue or the id is missing, or when the place lies past the end of a
// short list.
CakeRaceInfo* CakeRaceHub::FindOfferedTrack()
{
    // The tracks are the level catalogue's, the table the level start finds its race in.
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    CakeRaceTrackSet* tracks = catalog != nullptr ? catalog->cakeRaceTracks : nullptr;
    const std::vector<std::string>* list = CurrentTrackList();
    if (list == nullptr || offeredTrack < 0 || offeredTrack >= static_cast<std::int32_t>(list->size()) || !IsAlive(tracks) || tracks->Tracks == nullptr)
        return nullptr;
    const std::string& id = (*list)[static_cast<std::size_t>(offeredTrack)];
    for (std::int32_t i = 0; i < tracks->Tracks->Length(); ++i)
        if (CakeRaceInfo* info = (*tracks->Tracks)[i]; info != nullptr && info->TrackId != nullptr && info->TrackId->ToUtf8() == id)
            return info;
    return nullptr;
}

// A fetched record is used only when it is valid and belongs to the offered track. An empty text,
// a broken record or one from another track falls back to the built-in opponent, so a bad answer
// alone does not cost the player the race.
void CakeRaceHub::OnOpponentText(const std::string& text)
{
    if (!lobbyActive)
        return;
    if (!opponentPending)
        SetScreenInput(true);
    if (!opponentPending && !text.empty())
    {
        ZizavEngine::Debug::LogWarning(System::String::New(text.c_str()));
        CakeRaceRecord* record = CakeRaceRecord::FromText(text);
        CakeRaceInfo* info = FindOfferedTrack();
        if (record->isValid && info != nullptr && record->trackId != nullptr && info->TrackId->ToUtf8() == record->trackId->ToUtf8())
        {
            CakeRaceMode::SetOpponentRecord(record);
            LaunchRace(info);
            return;
        }
    }
    UseBuiltInOpponent();
}

// The record stored with the track becomes the opponent, with the player's own level and a fixed
// id written over it. When the catalogue lacks the offered track, that is logged and no race
// starts.
void CakeRaceHub::UseBuiltInOpponent()
{
    CakeRaceInfo* info = FindOfferedTrack();
    const std::string track = "cake race track " + std::to_string(offeredTrack);
    if (info == nullptr)
    {
        ZizavEngine::Debug::LogWarning(System::String::New((track + " not found").c_str()));
        return;
    }
    CakeRaceRecord* record = CakeRaceRecord::FromText(info->RecordText != nullptr ? info->RecordText->ToUtf8() : std::string());
    record->level = PlayerLevel();
    record->playerId = System::String::New(Race::kBuiltInOpponentId);
    CakeRaceMode::SetOpponentRecord(record);
    ZizavEngine::Debug::LogWarning(System::String::New((track + " against its own record").c_str()));
    LaunchRace(info);
}

// The name's prefix decides how the level is loaded. A missing name, or one with neither prefix,
// gives false before the mode selector is touched. The opponent's record has to be set beforehand,
// as both callers do.
bool CakeRaceHub::LaunchRace(CakeRaceInfo* info)
{
    CakeRaceMode::SetCurrentInfo(info);
    // A race level still running forgets the loaded track as it goes: the next one then
    // selects the launched track by its index.
    if (info != nullptr)
        CakeRaceMode::SetTrackIndex(info->Index);
    const std::string name = info != nullptr && info->Name != nullptr ? info->Name->ToUtf8() : std::string();
    // The comparison stops at the name's end, so a name shorter than the prefix is simply unequal
    // and needs no length check.
    const auto startsWith = [&](const char* prefix) { return name.compare(0, std::char_traits<char>::length(prefix), prefix) == 0; };
    const bool custom = startsWith(Race::kCustomTrackPrefix);
    if (name.empty() || (!custom && !startsWith(Race::kSequenceTrackPrefix)))
        return false;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        return false;
    // The level start picks the race mode through the selector, for the level the track names.
    LevelManager::set_GameModeSelector(1);
    System::String* key = System::String::New(name.c_str());
    return custom ? flow->LoadCustomLevel(key) : flow->LoadSequenceLevel(key);
}

void CakeRaceHub::Update()
{
    scrollOffset += GameTime::get_DeltaTime() * scrollSpeed;
    // A repeating texture looks the same after a whole unit, so 1.25 can become 0.25 without a
    // visible jump, and the small value keeps its precision. A negative speed wraps at the other
    // end, from -1.25 to -0.25.
    if (scrollOffset > 1.0f)
        scrollOffset -= 1.0f;
    else if (scrollOffset < -1.0f)
        scrollOffset += 1.0f;
    if (IsAlive(background))
        if (ZizavEngine::Material* material = background->get_material(); IsAlive(material))
            material->set_mainTextureOffset(ZizavEngine::Vector2 {scrollOffset, 0.0f});
}
}
