#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"

// The weekly leagues: the backend's league requests, the player's league and the rewards of a
// rank, the six-step league indicator, the leaderboard's rows and a player's history panel,
// the leaderboard dialog and the dialog that pays the result of the week that ended.
namespace ZizavEngine
{
class TextMesh;
class Renderer;
}

namespace Cobblecart
{
class ChildGridLayout;
class LeagueLeaderboardDialog;
class SkeletonAnimation;

// One entry of a league list: the name may carry more after a '|'; the rank is 0-based.
struct LeagueEntry
{
    std::string id;
    std::string name;
    std::int32_t rank = -1;
    std::int32_t score = 0;
};

// One week of a player's history.
struct LeagueWeek
{
    std::int32_t week = -1;
    std::int32_t league = 0;
    std::int32_t rank = -1;
    std::int32_t score = 0;
    bool valid = false;
};

// The game backend's league requests. Answers come later on the main thread, to the target
// when it is still alive; a null list or map is a failure.
class LeagueBackend
{
public:
    using ListHandler = void (*)(System::Object* target, const std::vector<LeagueEntry>* entries);
    using HistoryHandler = void (*)(System::Object* target, const std::map<std::string, LeagueWeek>* weeks);
    virtual ~LeagueBackend() = default;
    virtual void RequestTop(std::int32_t league, std::int32_t count, System::Object* target, ListHandler handler) = 0;
    virtual void RequestOwn(std::int32_t league, System::Object* target, ListHandler handler) = 0;
    virtual void RequestHistory(const std::string& playerId, System::Object* target, HistoryHandler handler) = 0;
    virtual std::string PlayerId() = 0;
    virtual std::string PlayerName() = 0;

    // The one set, else the game backend's (LeagueBackendClient.cpp).
    static LeagueBackend* get_Current();
    static void set_Current(LeagueBackend* backend) { s_Current = backend; }

private:
    static inline LeagueBackend* s_Current = nullptr;
};

// The player's league and week and what a rank pays.
class LeagueRules
{
public:
    // The player's league, 1 to 6.
    static std::int32_t CurrentLeague();
    static void SetCurrentLeague(std::int32_t league);
    // The week of the year of the game's date, and its day of the week (0 Sunday).
    static std::int32_t CurrentWeek();
    static std::int32_t DayOfWeek();
    // The tier 0 to 6 of a 1-based rank, -1 for none; and its coins in a league.
    static std::int32_t RewardTierForRank(std::int32_t rank);
    static std::int32_t RewardForRank(std::int32_t league, std::int32_t rank);
    static std::string TierName(std::int32_t tier);
};

class LeagueIndicator : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LeagueIndicator, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, slots)
    DO2RUR_FIELD(Private, LeagueLeaderboardDialog*, owner)
    DO2RUR_FIELD(Private, bool, initialized)
    DO2RUR_FIELD(Private, bool, advanceDone)

    void Start();
    DO2RUR_METHOD(Start)

    void Init(LeagueLeaderboardDialog* dialog);
    void SetStep(std::int32_t n, bool on);
    bool IsStepOn(std::int32_t n);
    void StopAnimations();
    plat::do2rur::Iterator AnimateStep(std::int32_t n, bool show);
    plat::do2rur::Iterator AdvanceTo(std::int32_t newLeague, LeagueLeaderboardDialog* done);
    void PlayAdvance(std::int32_t newLeague, LeagueLeaderboardDialog* done);
    DO2RUR_END

private:
    ZizavEngine::GameObject* StepPart(std::int32_t n, const char* part);
};

class LeagueRow : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LeagueRow, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Renderer*>*, rankBadgesA)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Renderer*>*, rankBadgesB)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, rewardMarkers)
    DO2RUR_FIELD(Private, System::String*, playerId)
    DO2RUR_FIELD(Private, System::String*, displayName)
    DO2RUR_FIELD(Private, std::int32_t, rank)
    DO2RUR_FIELD(Private, std::int32_t, score)
    // The text meshes of the name, score, rank and reward children (each with its shadow copies).
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, nameText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, scoreText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, rankDigits)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, rewardText)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, normalBackground)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, ownBackground)
    DO2RUR_FIELD(Public, ZizavEngine::Renderer*, ownFrame)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardGroup)
    DO2RUR_FIELD(Private, LeagueLeaderboardDialog*, owner)
    DO2RUR_FIELD(Private, bool, counted)
    DO2RUR_FIELD(Private, ChildGridLayout*, list)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)

    void Bind(LeagueLeaderboardDialog* dialog);
    void SetEntry(const std::string& id, const std::string& name, std::int32_t entryScore, std::int32_t entryRank);
    void SetReward(std::int32_t tier, std::int32_t amount);
    void SetRankNumber(std::int32_t shownRank);
    void SetVisible(bool visible);
    void OnPressed();
    DO2RUR_METHOD(OnPressed)
    ChildGridLayout* get_List() { return list; }
    void set_List(ChildGridLayout* value) { list = value; }
    std::string get_PlayerId() { return playerId != nullptr ? playerId->ToUtf8() : std::string(); }
    std::string get_DisplayName() { return displayName != nullptr ? displayName->ToUtf8() : std::string(); }
    std::int32_t get_Rank() { return rank; }
    std::int32_t get_Score() { return score; }
    bool get_Counted() { return counted; }
    bool get_IsOwn();
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_NameText() { return nameText; }
    DO2RUR_END

private:
    void FindTexts();
    // Narrows the name to its room when it is wider.
    void FitName();
};

class PlayerDetailsPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PlayerDetailsPanel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, rankText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, scoreText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, rewardText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, statTextA)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, statTextB)
    // The first, second and third place, and the texts of each.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Transform*>*, placeSlots)
    DO2RUR_FIELD(Private, plat::do2rur::Array<plat::do2rur::Array<ZizavEngine::TextMesh*>*>*, placeTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Renderer*>*, rankBadges)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, ownStatsGroup)
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, tierMarkers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, historySlots)
    DO2RUR_FIELD(Private, plat::do2rur::Array<std::int32_t>*, historyWeeks)
    DO2RUR_FIELD(Private, std::int32_t, slotCount)
    DO2RUR_FIELD(Private, float, scrollOffset)
    DO2RUR_FIELD(Private, bool, initialized)

    void Init();
    void ShowPlayer(std::int32_t shownRank, std::int32_t playerScore, bool own);
    void ShowOwnStats();
    void SetReward(std::int32_t tier, std::int32_t amount);
    void RegisterSlot(std::int32_t week, ZizavEngine::GameObject* slot);
    void SetHistory(std::int32_t week, const LeagueWeek* record);
    std::int32_t GetSlotCount() { return slotCount; }
    float get_ScrollOffset() { return scrollOffset; }
    ZizavEngine::Transform* get_PlaceSlot(std::int32_t index) { return placeSlots != nullptr && index >= 0 && index < placeSlots->Length() ? (*placeSlots)[index] : nullptr; }
    DO2RUR_END

private:
    ZizavEngine::GameObject* SlotOf(std::int32_t week);
};

class LeagueLeaderboardDialog : public Dialog
{
    DO2RUR_CLASS(LeagueLeaderboardDialog, Dialog)
public:
    // States and modes of the dialog.
    static constexpr std::int32_t kFailed = 0;
    static constexpr std::int32_t kLoading = 1;
    static constexpr std::int32_t kLeaderboard = 2;
    static constexpr std::int32_t kHistory = 3;
    static constexpr std::int32_t kAdvance = 4;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rowPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extraRowPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, historySlotPrefab)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, statePanels)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, backButton)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, daysLeftText)
    DO2RUR_FIELD(Public, System::String*, daysLeftKey)
    DO2RUR_FIELD(Public, std::int32_t, topCount)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, extraRanks)
    DO2RUR_FIELD(Public, ChildGridLayout*, topList)
    DO2RUR_FIELD(Public, ChildGridLayout*, extraList)
    DO2RUR_FIELD(Public, ChildGridLayout*, historyList)
    DO2RUR_FIELD(Private, System::String*, previousTitle)
    DO2RUR_FIELD(Private, System::String*, title)
    DO2RUR_FIELD(Private, std::int32_t, previousState)
    DO2RUR_FIELD(Private, std::int32_t, state)
    DO2RUR_FIELD(Private, std::int32_t, mode)
    DO2RUR_FIELD(Private, plat::do2rur::Array<LeagueRow*>*, rows)
    DO2RUR_FIELD(Private, PlayerDetailsPanel*, detailsPanel)
    DO2RUR_FIELD(Public, LeagueIndicator*, indicator)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleText)
    DO2RUR_FIELD(Private, std::int32_t, advanceState)
    DO2RUR_FIELD(Private, std::int32_t, ownRankIndex)
    // The length of the scrolled content the shown rows add to.
    DO2RUR_FIELD(Private, float, contentLength)
    DO2RUR_FIELD(Private, LeagueRow*, playerRow)
    DO2RUR_FIELD(Private, bool, topArrived)
    DO2RUR_FIELD(Private, bool, ownArrived)
    DO2RUR_FIELD(Private, std::int32_t, loadCount)
    // What the lists scroll in, and how many rows it shows at once.
    DO2RUR_FIELD(Public, ZizavEngine::Transform*, scrollArea)
    DO2RUR_FIELD(Public, std::int32_t, visibleRows)
    DO2RUR_FIELD(Private, std::int32_t, firstRowInView)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)

    void SetState(std::int32_t value, const std::string& newTitle);
    void GoBack();
    DO2RUR_METHOD(GoBack)
    void ShowPlayerHistory(const std::string& name, std::int32_t entryScore, std::int32_t entryRank, const std::string& id);
    void StartLeagueAdvance(std::int32_t newLeague);
    void OnAdvanceFinished() { advanceState = 1; }
    void FillLeaderboard(const std::vector<LeagueEntry>& top, const std::vector<LeagueEntry>& own);
    plat::do2rur::Iterator RefreshRoutine();
    void OnLoadFailed();
    void OnHistoryLoaded(const std::map<std::string, LeagueWeek>* weeks);
    static std::int32_t GetDaysLeftInWeek();
    static std::string GetLeagueTitle();
    std::int32_t RowIndexOfRank(std::int32_t rankNumber);
    std::int32_t RowKey(std::int32_t index);
    std::int32_t GetTotalRowCount();
    std::int32_t GetLastListedRank();
    bool HasAdvance() { return advanceState >= 0; }
    std::int32_t get_State() { return state; }
    std::int32_t get_Mode() { return mode; }
    std::int32_t get_OwnRankIndex() { return ownRankIndex; }
    float get_ContentLength() { return contentLength; }
    void AddContentLength(float value) { contentLength += value; }
    LeagueRow* GetRow(std::int32_t index) { return rows != nullptr && index >= 0 && index < rows->Length() ? (*rows)[index] : nullptr; }
    LeagueRow* get_PlayerRow() { return playerRow; }
    PlayerDetailsPanel* get_DetailsPanel() { return detailsPanel; }
    std::int32_t get_LoadCount() { return loadCount; }
    std::string get_TitleShown();
    // The first of the shown rows in view.
    std::int32_t get_FirstRowInView() { return firstRowInView; }
    // Brings the shown rows from the given one on into view (as far as the ends allow).
    void ScrollTo(std::int32_t first);
    // The height of a row in the world, and the row in view drawn at a world point (or null).
    float RowHeightInWorld();
    LeagueRow* RowAt(ZizavEngine::Vector3 world);
    DO2RUR_END

private:
    // The lists of the current load, plain data kept beside the collected heap.
    static inline std::vector<LeagueEntry> s_TopResult;
    static inline std::vector<LeagueEntry> s_OwnResult;
    void ShowEntry(LeagueRow* row, const LeagueEntry& entry, std::int32_t rewardRank);
    void ScrollToPlayerRow();
    // The indices of the rows that show an entry, in their order.
    std::vector<std::int32_t> ListedRows();
    static void OnTopThunk(System::Object* target, const std::vector<LeagueEntry>* entries);
    static void OnOwnThunk(System::Object* target, const std::vector<LeagueEntry>* entries);
    static void OnHistoryThunk(System::Object* target, const std::map<std::string, LeagueWeek>* weeks);
};

// The league list's drag area over the rows in view: a drag up or down scrolls the list a row
// for each row's height dragged, and a press that hardly moved is a press of the row under it.
class LeagueListScroller : public HierarchyNotifier
{
    DO2RUR_CLASS(LeagueListScroller, HierarchyNotifier)
public:
    DO2RUR_FIELD(Public, LeagueLeaderboardDialog*, dialog)
    DO2RUR_FIELD(Private, float, pressY)
    DO2RUR_FIELD(Private, std::int32_t, pressFirst)
    DO2RUR_FIELD(Private, bool, dragged)

    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    DO2RUR_END
};

class LeagueResultDialog : public Dialog
{
    DO2RUR_CLASS(LeagueResultDialog, Dialog)
public:
    DO2RUR_FIELD(Public, System::String*, titleKey)
    DO2RUR_FIELD(Public, System::String*, scoreKey)
    DO2RUR_FIELD(Public, System::String*, rewardKey)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardShownObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardPendingObject)
    DO2RUR_FIELD(Public, SkeletonAnimation*, tierCharacter)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, noRankObject)
    // Every text mesh under the dialog on an object of the fixed child name, found at wake.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, titleText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, scoreText)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::TextMesh*>*, rewardText)
    DO2RUR_FIELD(Private, bool, rewardShown)
    DO2RUR_FIELD(Private, std::int32_t, reward)
    DO2RUR_FIELD(Private, std::int32_t, week)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake() override;

    void SetRewardShown(bool value);
    void Show(std::int32_t tier, std::int32_t weekScore, std::int32_t weekReward);
    void Confirm();
    std::int32_t get_Reward() { return reward; }
    bool get_RewardShown() { return rewardShown; }
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_TitleText() { return titleText; }
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_ScoreText() { return scoreText; }
    plat::do2rur::Array<ZizavEngine::TextMesh*>* get_RewardText() { return rewardText; }
    // The ended week's reward is paid once, whatever shows the dialog again.
    static bool PayWeek(std::int32_t endedWeek, std::int32_t amount);
    DO2RUR_END

private:
    static plat::do2rur::Iterator PayRewardRoutine(std::int32_t amount);
};
}
