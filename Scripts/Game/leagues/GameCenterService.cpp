/*
 * Signs the player in to Game Center and exchanges achievements and scores with it. A flow state
 * change arms a one-time sign-in; Update carries it out and from then on pumps the report queue,
 * one report at a time. ReportProgress records progress in the store and queues it, and the
 * completion announces a finished achievement and frees the queue for the next. Platform callbacks
 * are plain functions that look the service up when they run, so an answer after its end does not
 * reach it. Loaded achievements, titles and scores end up in maps keyed by id.
 */
#include "Scripts/Game/leagues/GameCenterService.h"

#include <algorithm>

#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/common/GenericSingleton.h"

namespace Cobblecart
{
namespace GC = ZizavEngine::SocialPlatforms::GameCenter;

namespace
{
// The Authenticated event's handlers.
HandlerList<bool> s_AuthenticatedHandlers;

// The leaderboards whose loads run; their results are read when any load ends.
plat::do2rur::Array<GC::GenericLeaderboard*>* s_Boards = nullptr;

void GameCenterSignedIn(bool success)
{
    if (GameCenterService* service = GameCenterService::get_Instance())
        service->OnAuthenticated(success);
}
void GameCenterReportSent(bool success)
{
    if (GameCenterService* service = GameCenterService::get_Instance())
        service->OnReportSent(success);
}
void GameCenterAchievementsLoaded(plat::do2rur::Array<GC::AchievementProgress*>* achievements)
{
    if (GameCenterService* service = GameCenterService::get_Instance())
        service->OnAchievementsLoaded(achievements);
}
void GameCenterDescriptionsLoaded(plat::do2rur::Array<GC::AchievementInfo*>* descriptions)
{
    if (GameCenterService* service = GameCenterService::get_Instance())
        service->OnDescriptionsLoaded(descriptions);
}
// A board's local score came from the platform when it has a place on the board.
bool HasLocalScore(GC::GenericLeaderboard* board)
{
    return board->get_localPlayerScore() != nullptr && board->get_localPlayerScore()->get_rank() >= 1;
}
// The callback does not say which load finished, so every board is checked. A finished board is
// handed over and its slot cleared, which keeps a later callback from handling it twice; the
// clearing comes last because OnScoresLoaded searches the same array.
void GameCenterScoresLoaded(bool success)
{
    GameCenterService* service = GameCenterService::get_Instance();
    for (std::int32_t i = 0; s_Boards != nullptr && i < s_Boards->Length(); ++i)
        if (GC::GenericLeaderboard* board = (*s_Boards)[i]; board != nullptr && !GC::SocialApi::get_Active()->IsBoardLoading(board))
        {
            if (service != nullptr && board->get_boardId() != nullptr)
                service->OnScoresLoaded(board->get_boardId()->ToUtf8(), success && HasLocalScore(board));
            (*s_Boards)[i] = nullptr;
        }
}
// Passed on when a ReportScore caller gives no callback; the result is ignored.
void GameCenterScoreSent(bool)
{
}
}

GameCenterService* GameCenterService::get_Instance()
{
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

void GameCenterService::Awake()
{
    s_Instance = this;
}

void GameCenterService::Start()
{
    if (!IsAlive(achievementPopup))
        return;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(achievementPopup->get_gameObject()));
    AchievementBanner* made = copy != nullptr ? GetComponentOf<AchievementBanner>(copy) : nullptr;
    if (made != nullptr)
        copy->SetActive(true);
    // From here on the field means the copy, not the template. A copy without a banner leaves it
    // null, and OnReportSent then falls back to the banner's own instance.
    achievementPopup = made;
}

void GameCenterService::OnDestroy()
{
    // A newer service may have taken the slot in its Awake; this check keeps the old one's end
    // from clearing it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void GameCenterService::OnEnable()
{
    TypedEvent<FlowStateChangedEvent>::AddListener(this, &GameCenterService::OnFlowState);
}

void GameCenterService::OnDisable()
{
    TypedEvent<FlowStateChangedEvent>::RemoveListener(this, &GameCenterService::OnFlowState);
}

bool GameCenterService::get_IsAuthenticated()
{
    return GC::SocialApi::get_LocalPlayer()->get_signedIn();
}

void GameCenterService::Authenticate()
{
    GC::SocialApi::get_LocalPlayer()->Authenticate(GC::BoolCallback::Bind<&GameCenterSignedIn>());
}

// Without a sign-in this starts one and returns. OnAuthenticated does not open the screen, so it
// has to be requested again.
void GameCenterService::ShowAchievements()
{
    if (get_IsAuthenticated())
        GC::SocialApi::ShowAchievementsUI();
    else if (GameCenterService* service = get_Instance())
        service->Authenticate();
}

void GameCenterService::ShowLeaderboards()
{
    if (get_IsAuthenticated())
        GC::SocialApi::ShowLeaderboardUI();
    else if (GameCenterService* service = get_Instance())
        service->Authenticate();
}

void GameCenterService::LoadAchievements()
{
    if (get_IsAuthenticated())
        GC::SocialApi::LoadAchievements(GC::AchievementsCallback::Bind<&GameCenterAchievementsLoaded>());
}

void GameCenterService::OnAchievementsLoaded(plat::do2rur::Array<GC::AchievementProgress*>* achievements)
{
    for (std::int32_t i = 0; achievements != nullptr && i < achievements->Length(); ++i)
    {
        GC::AchievementProgress* progress = (*achievements)[i];
        if (progress == nullptr || progress->get_achievementId() == nullptr)
            continue;
        GameCenterAchievementState& state = achievementStates[progress->get_achievementId()->ToUtf8()];
        state.percentCompleted = progress->get_percent();
        state.completed = progress->get_completed();
        state.hidden = progress->get_hidden();
    }
    // Titles are attached only to ids already in the map, so descriptions are requested after the
    // states are in.
    LoadAchievementDescriptions();
}

void GameCenterService::LoadAchievementDescriptions()
{
    if (get_IsAuthenticated())
        GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&GameCenterDescriptionsLoaded>());
}

void GameCenterService::OnDescriptionsLoaded(plat::do2rur::Array<GC::AchievementInfo*>* descriptions)
{
    for (std::int32_t i = 0; descriptions != nullptr && i < descriptions->Length(); ++i)
    {
        GC::AchievementInfo* info = (*descriptions)[i];
        if (info == nullptr || info->get_achievementId() == nullptr)
            continue;
        const auto it = achievementStates.find(info->get_achievementId()->ToUtf8());
        if (it != achievementStates.end() && info->get_title() != nullptr)
            it->second.title = info->get_title()->ToUtf8();
    }
}

// Progress reported without a sign-in is neither stored nor queued. The announced flag is carried
// over unchanged, because OnReportSent sets it: with 60 stored, a report of 100 stores 100 and
// complete, but not yet announced.
void GameCenterService::ReportProgress(const std::string& id, double progress)
{
    if (!get_IsAuthenticated())
        return;
    if (AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance())
    {
        const AchievementProgress stored = store->GetProgress(id);
        const double kept = std::max(stored.percent, progress);
        // A lower report keeps the higher value, and with it the reached flag.
        store->SetProgress(id, kept, kept >= 100.0, stored.isAnnounced);
    }
    reportQueue.emplace_back(id, progress);
}

void GameCenterService::PumpQueue()
{
    if (reportQueue.empty() || sending || currentReport != nullptr)
        return;
    // Both markers are set before the call, so that a completion arriving during it matches the
    // front of the queue and can clear them. Setting them afterwards would leave the queue stuck.
    currentReport = System::String::New(reportQueue.front().first.c_str());
    sending = true;
    GC::SocialApi::ReportProgress(currentReport, reportQueue.front().second, GC::BoolCallback::Bind<&GameCenterReportSent>());
}

void GameCenterService::OnReportSent(bool success)
{
    // An answer counts only while a report is out and its id is still at the front; otherwise the
    // queue is left untouched.
    if (reportQueue.empty() || currentReport == nullptr || reportQueue.front().first != currentReport->ToUtf8())
        return;
    const std::string id = reportQueue.front().first;
    if (success)
        if (AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance())
        {
            const AchievementProgress stored = store->GetProgress(id);
            // The banner waits for the platform to accept the report. With 100 stored and not
            // announced it is shown, and the flag written afterwards keeps the resend at a later
            // sign-in from showing it again.
            if (!stored.isAnnounced && stored.percent >= 100.0)
            {
                if (AchievementBanner* banner = IsAlive(achievementPopup) ? achievementPopup : AchievementBanner::get_Instance())
                    banner->Show(System::String::New(id.c_str()));
                store->SetProgress(id, stored.percent, stored.isComplete, true);
            }
        }
    // A failed report leaves the queue too, so it does not block those behind it; its stored
    // progress is queued again at the next successful sign-in.
    sending = false;
    currentReport = nullptr;
    reportQueue.pop_front();
}

void GameCenterService::ReportScore(std::int64_t score, const std::string& board, GC::BoolCallback* callback)
{
    if (get_IsAuthenticated())
        GC::SocialApi::ReportScore(score, System::String::New(board.c_str()), callback != nullptr ? callback : GC::BoolCallback::Bind<&GameCenterScoreSent>());
}

void GameCenterService::LoadLeaderboardScores()
{
    if (!get_IsAuthenticated() || leaderboardIds == nullptr)
        return;
    s_Boards = plat::do2rur::NewArray<GC::GenericLeaderboard*>(leaderboardIds->Length());
    for (std::int32_t i = 0; i < leaderboardIds->Length(); ++i)
    {
        auto* board = static_cast<GC::GenericLeaderboard*>(GC::SocialApi::NewLeaderboard());
        board->set_boardId((*leaderboardIds)[i]);
        (*s_Boards)[i] = board;
        // The board is already in the array when its load starts, because the callback finds
        // boards only there.
        board->LoadScores(GC::BoolCallback::Bind<&GameCenterScoresLoaded>());
    }
}

void GameCenterService::OnScoresLoaded(const std::string& board, bool success)
{
    if (!success || s_Boards == nullptr)
        return;
    for (std::int32_t i = 0; i < s_Boards->Length(); ++i)
        if (GC::GenericLeaderboard* loaded = (*s_Boards)[i]; loaded != nullptr && loaded->get_boardId() != nullptr && loaded->get_boardId()->ToUtf8() == board)
        {
            // The callback passes success only for a board whose local score has a rank of at
            // least 1, so the score is read without a null test. An older entry for the board is
            // overwritten.
            GC::ScoreEntry* score = loaded->get_localPlayerScore();
            leaderboardScores[board] = GameCenterScore {score->get_scoreValue(), score->get_rank(),
                score->get_displayText() != nullptr ? score->get_displayText()->ToUtf8() : std::string()};
        }
}

void GameCenterService::OnAuthenticated(bool success)
{
    // Stored progress is queued before the handlers hear of the sign-in. It goes through
    // ReportProgress, which lets nothing in unless the player is signed in.
    if (success)
        ResendStoredProgress();
    s_AuthenticatedHandlers.Send(success);
}

void GameCenterService::ResendStoredProgress()
{
    AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance();
    if (store == nullptr)
        return;
    for (const auto& [id, progress] : store->GetAllProgress())
        if (progress.percent > 0.0)
            ReportProgress(id, progress.percent);
}

void GameCenterService::add_Authenticated(System::Object* target, AuthenticatedHandler handler)
{
    if (handler != nullptr)
        s_AuthenticatedHandlers.Add(target, handler);
}

void GameCenterService::remove_Authenticated(System::Object* target, AuthenticatedHandler handler)
{
    s_AuthenticatedHandlers.Remove(target, handler);
}

void GameCenterService::OnFlowState(System::Object* target, const FlowStateChangedEvent& event)
{
    auto* service = plat::do2rur::As<GameCenterService>(target);
    if (service == nullptr || event.newState != kFlowScreen1 || service->signInStarted)
        return;
    // Nothing here clears this flag, so coming back to the same flow state does not start a second
    // sign-in.
    service->signInStarted = true;
    service->signInPending = true;
    service->signInWait = GameConfig::get_Flag2() ? 2.0f : 0.0f;
}

void GameCenterService::Update()
{
    if (signInPending)
    {
        // The wait runs down during a pause too, but the sign-in itself is held until the pause
        // ends. With a wait of 2.0 and steps of 0.5 it starts on the fourth update.
        signInWait -= GameTime::get_RealDeltaTime();
        if (signInWait <= 0.0f && !GameTime::get_IsPaused())
        {
            signInPending = false;
            Authenticate();
            // Reports queued earlier stay put until this point; the first of them can go out in
            // this same update.
            queueRunning = true;
        }
    }
    if (queueRunning)
        PumpQueue();
}
}
