/*
 * Runs the results screen after a finished level: it works out and saves stars, coins, experience
 * and best time, plays them out on a timeline, then answers the buttons. Start launches Sequence,
 * which hides the panels, waits, and calls RecordResults. That step must come before the rest of
 * the schedule, because ShowStars sets T0, T1 and T2, and the music, panels, rating and buttons
 * are all timed from T2. The StarStates filled there also feed experience and the share or rate
 * choice. The shared leaving flag blocks further navigation once a way out has been accepted.
 */
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Scripts/Game/achievements/AchievementReporter.h"

#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/Flow.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/services/Progress.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/input/ScreenInput.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/ProgressCounterPanel.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/collectibles/LevelPickup.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Scripts/Game/dialogs/Notice.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Game/level/LevelHiddenItems.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <string>

namespace Cobblecart
{
// Gives null unless the screen object is both alive and active, so a caller gets a screen only
// while it is actually up.
LevelCompleteScreen* LevelFinish::GetCompleteScreen()
{
    return IsAlive(completeScreen) && completeScreen->get_activeSelf() ? GetComponentOf<LevelCompleteScreen>(completeScreen) : nullptr;
}

namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;
namespace Episode = Manifest::Episode;

// Hidden panels wait this far from their rest.
constexpr float kButtonsDrop = 5.0f;
constexpr float kPanelLift = 12.0f;
// The result and record panels use this time. The button row does not: SlideInButtons has its own
// rate and takes a quarter of a second.
constexpr float kSlideSeconds = 0.3f;
// The run-time panel rests this much lower beside a level's timer, and leaves this far down.
constexpr float kRecordDrop = 1.6f;
constexpr float kRecordLeave = 12.5f;
// A first star effect starts this long after its delayed start.
constexpr float kStarLead = 0.25f;

Vector3 Offset(Vector3 at, float dy)
{
    return Vector3 {at.x, at.y + dy, at.z};
}

namespace LevelCompleteScreenNames = Manifest::Analytics;
}

// Inactive children are searched as well. Play(false) starts one system without its children,
// which is enough because the loop reaches the nested ones itself.
void LevelCompleteScreen::PlayParticles(ZizavEngine::Transform* holder)
{
    if (!IsAlive(holder))
        return;
    if (auto* systems = holder->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::ParticleSystem>(), true))
        for (std::int32_t i = 0; i < systems->Length(); ++i)
            if (auto* system = plat::do2rur::As<ZizavEngine::ParticleSystem>((*systems)[i]); IsAlive(system))
                system->Play(false);
}

// Writes a label and builds its text mesh on first use. A mesh that is already there keeps its
// anchor, alignment and material; only colour, size and text are set on each call. A dead label is
// skipped, so callers may pass the result of a failed search.
void LevelCompleteScreen::ShowText(LevelText* label, const std::string& text, bool dark, float size)
{
    if (!IsAlive(label))
        return;
    label->text = System::String::New(text.c_str());
    GameObject* holder = label->get_gameObject();
    auto* mesh = GetComponentOf<ZizavEngine::TextMesh>(holder);
    if (mesh == nullptr)
    {
        // Centred on the label's place, in the built-in font, drawn with the font's material.
        mesh = AddComponentTo<ZizavEngine::TextMesh>(holder);
        if (mesh == nullptr)
            return;
        mesh->set_anchor(4);
        mesh->set_alignment(1);
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(holder))
            if (ZizavEngine::Font* font = mesh->get_font(); IsAlive(font))
                renderer->set_sharedMaterial(font->get_material());
    }
    const unsigned char* ink = Manifest::Episode::kDarkText;
    // The dark colour is stored as bytes from 0 to 255 while the mesh wants 0 to 1, so a byte of
    // 51 becomes 0.2. Alpha is 1 in both cases.
    mesh->set_color(dark ? ZizavEngine::Color {ink[0] / 255.0f, ink[1] / 255.0f, ink[2] / 255.0f, 1.0f} : ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    mesh->set_characterSize(size);
    mesh->set_text(label->text);
}

void LevelCompleteScreen::LogLevelComplete(const std::string& levelName)
{
    // Each of the Log methods takes a null reporter to mean that reporting is off, and then sends
    // nothing.
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(LevelCompleteScreenNames::kLevelKey, levelName);
        reporter->LogEvent(LevelCompleteScreenNames::kLevelCompleteEvent, values);
    }
}

// Needs the two star texts, so it must run after ShowStars has built them. Without a live level
// the time comes from runTime, which ShowTimeDisplay filled in, and the layout summary is sent as
// empty text.
void LevelCompleteScreen::LogResult(const std::string& levelName, LevelManager* level)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(LevelCompleteScreenNames::kLevelKey, levelName);
    values->Set(System::String::New(LevelCompleteScreenNames::kOldStarsKey), oldStarsText);
    values->Set(System::String::New(LevelCompleteScreenNames::kNewStarsKey), newStarsText);
    values->Set(LevelCompleteScreenNames::kTimeKey, Utf8(FormatTime(IsAlive(level) ? level->get_RunTime() : runTime)));
    ContraptionController* machine = IsAlive(level) ? level->GetGameModeValueA() : nullptr;
    values->Set(LevelCompleteScreenNames::kSummaryKey, IsAlive(machine) ? Utf8(machine->ComputeLayoutHash()) : std::string());
    // The reporter's own map carries the two texts into the events that follow the results.
    reporter->get_Parameters()->Set(System::String::New(LevelCompleteScreenNames::kOldStarsKey), oldStarsText);
    reporter->get_Parameters()->Set(System::String::New(LevelCompleteScreenNames::kNewStarsKey), newStarsText);
    reporter->LogEvent(LevelCompleteScreenNames::kResultEvent, values);
}

// Shares its event name with LogButton; the two are told apart by their keys, here a group and a
// reward in place of a button and a star total.
void LevelCompleteScreen::LogMilestoneReward(const std::string& levelName, const std::string& groupKey, const std::string& reward)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(LevelCompleteScreenNames::kLevelKey, levelName);
    values->Set(LevelCompleteScreenNames::kMilestoneGroupKey, groupKey);
    values->Set(LevelCompleteScreenNames::kMilestoneRewardKey, reward);
    reporter->LogEvent(LevelCompleteScreenNames::kButtonEvent, values);
}

// The star total covers the whole current episode, summed afresh from the saved stars of every
// level at each press, so it already includes what RecordResults saved for this one.
void LevelCompleteScreen::LogButton(const std::string& levelName, const std::string& argument)
{
    AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled();
    if (reporter == nullptr)
        return;
    AnalyticsParameters* values = AnalyticsParameters::Make();
    values->Set(LevelCompleteScreenNames::kLevelKey, levelName);
    values->Set(LevelCompleteScreenNames::kButtonKey, argument);
    std::int32_t total = 0;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
        for (std::int32_t i = 0; i < flow->get_LevelCount(); ++i)
            total += LevelManager::GetLevelStars(flow->get_CurrentEpisodeIndex(), i);
    values->Set(LevelCompleteScreenNames::kTotalStarsKey, std::to_string(total));
    reporter->LogEvent(LevelCompleteScreenNames::kButtonEvent, values);
}

// Takes back what the screen left in shared objects: the experience meter it may still be holding,
// and the two star texts that LogResult put in the reporter's own map, which would otherwise go
// out with events of later scenes.
void LevelCompleteScreen::OnDestroy()
{
    // Left before the sequence handed the meter's resume on.
    if (experienceHeld && GenericSingleton<ExperienceMeter>::IsInstantiated())
        GenericSingleton<ExperienceMeter>::GetStoredInstance()->SetUpdating(true);
    // Clearing the flag makes a second call harmless to a meter that something else may be holding
    // by then.
    experienceHeld = false;
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
        for (const char* key : {LevelCompleteScreenNames::kOldStarsKey, LevelCompleteScreenNames::kNewStarsKey})
            reporter->get_Parameters()->Remove(System::String::New(key));
}

// Gives seconds with two decimals, so 7.5 becomes "7.50". This is the form sent to analytics; the
// screen itself shows times through TimeFormatter.
System::String* LevelCompleteScreen::FormatTime(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(seconds));
    return System::String::New(text);
}

void LevelCompleteScreen::Awake()
{
    if (IsAlive(doublerButton))
        doublerButton->set_Owner(this);
}

void LevelCompleteScreen::Start()
{
    StartCoroutine(Sequence());
}

// Collects the level's challenges in star order, for stars 1 and 2. The list may hold none, one or
// two entries, and a lone challenge sits at index 0 whichever identifier it has, so later code
// checks the count before indexing.
void LevelCompleteScreen::ReadObjectives(LevelManager* level)
{
    // The challenges by their identifiers: the pickup taken on the way, the goal within the time.
    challenges = plat::do2rur::New<System::Collections::Generic::List<Challenge*>>();
    mainObjective = IsAlive(level) ? ObjectiveIcons::Of(level)->mainGoalItem : nullptr;
    for (std::int32_t id = 1; IsAlive(level) && id <= 2; ++id)
        if (Challenge* challenge = LevelObjectives(*level).FindObjective(id); IsAlive(challenge))
            challenges->Add(challenge);
    // Only the second completed: it takes the first star's place.
    if (challenges->Count() >= 2 && (*challenges)[1]->IsCompleted() && !(*challenges)[0]->IsCompleted())
    {
        // A challenge keeps its identifier through the swap, and ShowStars loads and saves by
        // identifier, so only the place on screen changes. With challenge 1 missed and challenge 2
        // met, the list becomes 2, 1 and star 1 lights up for challenge 2.
        Challenge* first = (*challenges)[0];
        (*challenges)[0] = (*challenges)[1];
        (*challenges)[1] = first;
    }
}

// The main timeline. Everything up to the first yield prepares the hidden screen; everything after
// the wait records the run and starts the coroutines that show it. The recording is done in one
// go, with no yield between saving the results and scheduling their display.
plat::do2rur::Iterator LevelCompleteScreen::Sequence()
{
    busy = false;
    ExperienceMeter::get_Instance()->SetUpdating(false);
    // Marks this screen as the one that must let the meter run again. Until the flag is cleared,
    // OnDestroy does it.
    experienceHeld = true;
    SetViewsTouchable(false);
    const auto rest = [](GameObject* panel) { return IsAlive(panel) ? panel->get_transform()->get_position() : Vector3 {0, 0, 0}; };
    // The rest places must be read before the panels are moved below, since the hidden places are
    // derived from them. A missing panel gets the origin, which is never applied because the moves
    // check for a live panel.
    buttonsPanelRest = rest(buttonsPanel);
    resultPanelRest = rest(resultPanel);
    recordPanelRest = rest(recordPanel);
    buttonsPanelHidden = Offset(buttonsPanelRest, -kButtonsDrop);
    resultPanelHidden = Offset(resultPanelRest, kPanelLift);
    recordPanelHidden = Offset(recordPanelRest, kPanelLift);
    if (IsAlive(buttonsPanel))
        buttonsPanel->get_transform()->set_position(buttonsPanelHidden);
    if (IsAlive(resultPanel))
        resultPanel->get_transform()->set_position(resultPanelHidden);
    if (IsAlive(recordPanel))
        recordPanel->get_transform()->set_position(recordPanelHidden);
    // Read once and kept, so that the doubled rewards and the later choice to offer the doubler
    // agree even if the cooldown ends while the screen is up.
    doublerActive = Cooldown::get_IsActive();

    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    const std::string name = IsAlive(level) ? LevelSetup::Of(level)->GetLevelName()->ToUtf8() : std::string(Manifest::Level::kSceneName);
    ShowTimeDisplay(level, name);

    for (std::int32_t i = 0; starObjects != nullptr && i < starObjects->Length(); ++i)
        if (IsAlive((*starObjects)[i]))
            (*starObjects)[i]->SetActive(false);
    // Must come before RecordResults, which reads the challenges in their final order.
    ReadObjectives(level);

    // At least 0.1 s, and then until the game runs at its normal speed again.
    for (float timer = 0.1f; timer > 0.0f || !ZizavEngine::Mathf::Approximately(ZizavEngine::Time::get_timeScale(), 1.0f);)
    {
        timer -= ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    timelineStart = ZizavEngine::Time::get_time();
    StartCoroutine(SlideInResultPanel(kPanelDelay));
    std::int32_t rewards[3];
    // An active doubler doubles every reward here, before any of them is shown, flown or saved, so
    // no later step needs to know about it. A table value of 10 becomes 20.
    for (int k = 0; k < 3; ++k)
        rewards[k] = GameDataTable::GetInt(Episode::kRewardTable, Episode::kRewardKeys[k], Episode::kRewardDefaults[k]) * (doublerActive ? 2 : 1);
    // Set back to the base time first, because ShowStars adds the first-completion lead to T0 and
    // derives T1 and T2 from the result.
    T0 = kFirstStarTime;
    // Fetched again because frames have passed in the wait above, and the level may have gone in
    // the meantime.
    level = GenericSingleton<LevelManager>::GetInstance();
    StarStates states;
    RecordResults(level, rewards, states);

    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    auto* clips = catalog != nullptr && catalog->sharedContent != nullptr ? catalog->sharedContent->resultClips : nullptr;
    // A star count beyond the list is a data error: the screen stays silent.
    ZizavEngine::AudioSource* clip = clips != nullptr && stars >= 1 && stars <= clips->Length() ? (*clips)[stars - 1] : nullptr;
    StartCoroutine(PlayResultMusic(T2 + kResultMusicDelay, clip));
    // The hold makes the record panel leave just after the last star's time: it arrives at
    // kPanelDelay, slides for 0.3 s and stays for T2 minus kPanelDelay, so it starts out at about
    // T2 + 0.3 s.
    StartCoroutine(SlideRecordPanel(kPanelDelay, T2 - kPanelDelay));

    // Depends on newStars, which counts only stars that were not held before this run and is
    // filled in by RecordResults.
    milestoneReward = CheckMilestoneReward(newStars);
    // A follow-up panel takes the rating's place.
    float time = T2;
    if (!ShowFollowUpPanel(time))
        StartCoroutine(ShowStarRating(T2 + 1.0f, stars, true));
    if (IsAlive(level))
    {
        // Done before the found items are counted and shown below, so that an item granted here
        // can still be part of both.
        GrantHeldItem(level);
        const std::int32_t target = level->GetHiddenItemCount();
        if (target > 0 && LevelHiddenItems(*level).get_FoundItemsCount() >= target)
            if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance())
                reporter->ReportProgress(System::String::New(Manifest::Achievements::kAllHiddenItemsFound), 100.0);
    }
    ShowFoundItems();
    // On the runner, so that a screen left early does not leave the meter held.
    if (CoroutineRunner* runner = CoroutineRunner::get_Instance(); IsAlive(runner))
    {
        runner->StartDelayedCall(ExperienceMeter::get_Instance(), &LevelCompleteScreen::ResumeExperience, T2 + 1.5f, false);
        // The delayed call now owns the resume, so OnDestroy must leave the meter alone. Without a
        // live runner the flag stays set, and the meter is resumed when the screen is destroyed.
        experienceHeld = false;
    }
    // The buttons start in at the same moment the meter resumes, after the last star has played.
    // The episode reward follows half a second later.
    StartCoroutine(SlideInButtons(T2 + 1.5f));
    StartCoroutine(RevealEpisodeReward(T2 + 2.0f));
    if (IsAlive(level))
    {
        LogResult(name, level);
        level->ReportCompletionMilestones();
        level->ReportContraptionAchievements();
        if (GenericSingleton<AchievementReporter>::IsInstantiated())
            ReportAchievements();
    }
    ShowResultTexts(level, name);
    ShowShareOrRate(states);
    if (IsAlive(levelUiPanel))
        levelUiPanel->RefreshAll();
}

// Shows the run's time, updates the stored best time and reports the score. It runs before the
// wait in Sequence, so runTime, bestTime and newBestTime are ready for everything that follows.
void LevelCompleteScreen::ShowTimeDisplay(LevelManager* level, const std::string& name)
{
    GameObject* badge = nullptr;
    if (ZizavEngine::Transform* found = TransformSearch::FindDeepChild(get_transform(), System::String::New(Episode::kNewRecordBadge)); IsAlive(found))
        badge = found->get_gameObject();
    // A badge found by name under this screen replaces the assigned one; if the search finds
    // nothing, the assigned one stays in use. It is then switched off, so that only a new best
    // time brings it up.
    newRecordBadge = IsAlive(badge) ? badge : newRecordBadge;
    if (IsAlive(newRecordBadge))
        newRecordBadge->SetActive(false);
    ZizavEngine::Transform* display = TransformSearch::FindDeepChild(get_transform(), System::String::New(Episode::kTimeLabel));
    ZizavEngine::Transform* shadow = IsAlive(display) ? display->Find(System::String::New(Episode::kTimeShadow)) : nullptr;
    // The run clock, or the fixed time of a screen shown without a level.
    runTime = IsAlive(level) ? level->get_GoalRunTime() : 124.56f;
    // Without a level the time is shown. With one, the level's timer settings decide.
    timeShown = !IsAlive(level) || LevelTimerSettings::Of(level)->get_KeepsTimerDisplay();
    if (!timeShown)
    {
        // Only the renderers are switched off. The time is still compared, saved and reported
        // below.
        for (ZizavEngine::Transform* place : {display, shadow})
            if (auto* renderer = IsAlive(place) ? GetComponentOf<ZizavEngine::Renderer>(place->get_gameObject()) : nullptr)
                renderer->set_enabled(false);
    }
    else
    {
        if (IsAlive(shadow))
            shadow->Translate(Vector3 {0.0f, kTimeShadowShift, 0.0f}, ZizavEngine::Space::Self);
        const std::string text = TimeFormatter::FormatText(runTime);
        ShowText(IsAlive(display) ? GetComponentOf<LevelText>(display->get_gameObject()) : nullptr, text, false, kTimeLabelSize);
        ShowText(IsAlive(shadow) ? GetComponentOf<LevelText>(shadow->get_gameObject()) : nullptr, text, true, kTimeLabelSize);
    }
    // Only a strictly smaller time replaces the stored one.
    newBestTime = !GameProgress::HasBestTime(name) || runTime < GameProgress::GetBestTime(name);
    if (newBestTime)
    {
        // With no stored time, any run counts as a record. With 20.0 s stored, 19.9 s replaces it,
        // while 20.0 s does not and leaves the badge off.
        GameProgress::SetBestTime(name, runTime);
        if (IsAlive(newRecordBadge))
            newRecordBadge->SetActive(true);
    }
    // Read back after the possible write, so it holds this run's time after a record and the older
    // one otherwise.
    bestTime = GameProgress::GetBestTime(name);
    // A run under a hundredth of a second scores nothing.
    const std::int64_t score = static_cast<std::int64_t>(runTime * 100.0f);
    if (GenericSingleton<AchievementReporter>::IsInstantiated() && score > 0)
    {
        LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
        System::String* board = flow != nullptr ? flow->GetSequenceLevelTitle() : nullptr;
        // The callback is bound without an instance, so an answer that arrives after the screen
        // has been destroyed does not touch it.
        GenericSingleton<AchievementReporter>::GetStoredInstance()->ReportScore(board, score, ZizavEngine::SocialPlatforms::GameCenter::BoolCallback::Bind<&LevelCompleteScreen::OnScoreReported>());
    }
}

void LevelCompleteScreen::OnScoreReported(bool)
{
    // The platform keeps the score; its answer changes nothing on the screen.
}

// Called by the runner after a delay, possibly when this screen is already gone, so it works only
// on the meter it was handed and checks that the meter still lives.
void LevelCompleteScreen::ResumeExperience(System::Object* target)
{
    if (auto* meter = plat::do2rur::As<ExperienceMeter>(target); IsAlive(meter))
        meter->SetUpdating(true);
}

// Gives up only when both the source and the meter are missing. The amount was already added by
// AddLevelExperience; this is just its flight.
void LevelCompleteScreen::AddExperienceAt(GameObject* source, std::int32_t amount, float delay)
{
    if (!IsAlive(source) && !GenericSingleton<ExperienceMeter>::IsInstantiated())
        return;
    ExperienceMeter::get_Instance()->FlyFrom(source, amount, delay);
}

// Gives experience for finishing, for one challenge and for both, each once per level. Challenges
// met in earlier runs count, so meeting the second one later still earns the last step. It needs
// T0, T1 and T2 from ShowStars.
void LevelCompleteScreen::AddLevelExperience(const std::string& name, const StarStates& states)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // True for every fifth level: index 4 gives (4 + 1) % 5 == 0, as do indexes 9 and 14.
    const bool bonus = flow != nullptr && (flow->get_CurrentLevelIndex() + 1) % 5 == 0;
    const bool first = states.completedBefore[1] || states.completedNow[1];
    const bool second = states.completedBefore[2] || states.completedNow[2];
    const bool wanted[3] = {true, first || second, first && second};
    GameObject* const* star = starObjects != nullptr && starObjects->Length() >= 3 ? &(*starObjects)[0] : nullptr;
    for (std::int32_t key = 0; key < 3; ++key)
    {
        // Kinds 0 to 2 are used for ordinary levels and 3 to 5 for every fifth one. The event
        // count is kept per kind and level name, and a count above zero means this step has been
        // given already.
        const std::int32_t kind = key + (bonus ? 3 : 0);
        if (!wanted[key] || GameProgress::GetEventCount(kind, name) != 0)
            continue;
        // Counted before the experience is added, so a repeated pass finds the step taken.
        GameProgress::IncrementEventCount(kind, name);
        ExperienceMeter* meter = ExperienceMeter::get_Instance();
        meter->MarkPending();
        const std::int32_t amount = meter->AddExperience(static_cast<ExperienceSource>(kind));
        experienceEarned += amount;
        ++experienceFlights;
        // Both challenges' experience leaves the first challenge's star when only it is met now.
        const std::int32_t from = key == 2 && states.completedNow[1] && states.completedBefore[2] ? 1 : key;
        const float at = kCoinLead + (from == 0 ? T0 : from == 1 ? T1
                                                                 : T2);
        AddExperienceAt(star != nullptr ? star[from] : nullptr, amount, at);
    }
}

// Exactly one case applies. A met timed challenge, in this run or an earlier one, puts the share
// button up and the rate button away. Otherwise the rate button takes its place when the prompt
// may show, and in the remaining case sharing is offered.
void LevelCompleteScreen::ShowShareOrRate(const StarStates& states)
{
    bool timed = false;
    // Challenge k belongs to state k + 1, because state 0 stands for finishing the level.
    for (std::int32_t k = 0; k < 2 && challenges != nullptr && k < challenges->Count(); ++k)
        if (Challenge* challenge = (*challenges)[k]; IsAlive(challenge) && (states.completedBefore[k + 1] || states.completedNow[k + 1]) && challenge->get_Type() == kChallengeTypeTimed)
            timed = true;
    const auto share = [this](bool on) {
        if (IsAlive(shareButton))
            shareButton->get_gameObject()->SetActive(on);
    };
    if (timed)
    {
        if (IsAlive(rateButton))
            rateButton->SetActive(false);
        share(true);
    }
    else if (IsAlive(rateButton) && RatingPrompt::CanShow())
    {
        rateButton->SetActive(true);
        rateButtonShown = true;
        share(false);
    }
    else
        share(true);
}

// Leaves the flag leaving untouched: the screen stays up and only the button goes away, so one
// showing offers the prompt once.
bool LevelCompleteScreen::Rate()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kRateButtonName);
    RatingPrompt::Rate();
    if (IsAlive(rateButton))
        rateButton->SetActive(false);
    return true;
}

// Saves everything the run earned, in an order that matters: ShowStars fills coinsEarned, stars
// and the star times, which the steps after it use. The recorded flag keeps a second call from
// paying coins twice.
void LevelCompleteScreen::RecordResults(LevelManager* level, const std::int32_t (&rewards)[3], StarStates& states)
{
    if (recorded)
        return;
    recorded = true;
    const std::string name = IsAlive(level) ? LevelSetup::Of(level)->GetLevelName()->ToUtf8() : std::string(Manifest::Level::kSceneName);
    ShowStars(name, rewards, states);
    GameProgress::AddToCounterF(coinsEarned);
    AnalyticsReporter::LogSceneEvent(LevelCompleteScreenNames::kCoinsEvent, std::to_string(coinsEarned));
    AddLevelExperience(name, states);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // Taken before the stars are saved. hasUnlockPanel is set only when this very save turned the
    // bonus level from closed to open, so replaying an already open one shows no panel.
    const bool wasUnlocked = flow != nullptr && flow->get_IsBonusLevelUnlocked();
    // The larger count wins, so a weaker replay cannot lower a saved result: 3 stored and 2 now
    // stays at 3.
    GameProgress::SetStars(name, std::max(stars, GameProgress::GetStars(name)));
    hasUnlockPanel = flow != nullptr && flow->get_IsBonusLevelUnlocked() && !wasUnlocked;
    // Opening what the finished level opens: the next level's lock rule may count it.
    if (IsAlive(level))
        LevelManager::IsLevelLocked(LevelSetup::Of(level)->get_EpisodeIndex(), LevelSetup::Of(level)->get_LevelIndex() + 1);
}

// Compares this run with the saved progress for the three stars, pays what is due, saves it and
// starts the star effects. Index 0 is finishing the level, 1 and 2 are the challenges in the order
// ReadObjectives left them.
void LevelCompleteScreen::ShowStars(const std::string& name, const std::int32_t (&rewards)[3], StarStates& states)
{
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    Challenge* challenge[3] = {nullptr, challenges->Count() > 0 ? (*challenges)[0] : nullptr, challenges->Count() > 1 ? (*challenges)[1] : nullptr};
    const auto id = [&](int k) { return k == 0 ? 0 : challenge[k]->get_Identifier(); };
    bool(&completedBefore)[3] = states.completedBefore;
    bool(&paidBefore)[3] = states.paidBefore;
    bool(&completedNow)[3] = states.completedNow;
    // The earlier states are all read before anything is written below. Read later, they would
    // include this run, and no star would count as new or unpaid. Completed and paid are kept
    // apart, so a star held without its reward can still be paid.
    completedBefore[0] = GameProgress::GetPrefixedInt(name);
    paidBefore[0] = GameProgress::IsIndexedStateBonus(name, 0);
    completedNow[0] = true;
    for (int k = 1; k < 3; ++k)
        if (challenge[k] != nullptr)
        {
            completedBefore[k] = GameProgress::IsIndexedStateSet(name, id(k));
            paidBefore[k] = GameProgress::IsIndexedStateBonus(name, id(k));
            completedNow[k] = challenge[k]->IsCompleted();
        }
    if (!paidBefore[0])
        GameProgress::SetIndexedState(name, 0, true, rewards[0] > 0);
    if (ObjectiveView* view = ViewOf(0))
    {
        view->ShowObjective(mainObjective);
        view->ShowReward(!paidBefore[0], rewards[0], true);
    }
    // What each challenge's view offers: nothing once paid, else the reward its star would take.
    const std::int32_t offered[3] = {0, paidBefore[2] ? rewards[2] : rewards[1],
        !paidBefore[1] && !completedNow[1] && completedNow[2] ? rewards[1] : rewards[2]};
    for (int k = 1; k < 3; ++k)
        if (ObjectiveView* view = ViewOf(k); view != nullptr && challenge[k] != nullptr)
        {
            view->ShowChallenge(challenge[k]);
            view->ShowReward(!paidBefore[k], offered[k], false);
        }
    // Stars held from any run, against stars earned in this one. Finishing counts in both, so each
    // is at least 1.
    stars = 1 + ((completedBefore[1] || completedNow[1]) ? 1 : 0) + ((completedBefore[2] || completedNow[2]) ? 1 : 0);
    starsThisRun = 1 + (completedNow[1] ? 1 : 0) + (completedNow[2] ? 1 : 0);
    // Makes the sounds end on the entry for the total. With one challenge done earlier and the
    // other met now, stars is 3 and starsThisRun is 2, so the index starts at 1 and the two
    // animated stars take entries 1 and 2.
    soundIndex = stars - starsThisRun;
    std::string oldMarks = LevelCompleteScreenNames::kStarsInitial;
    std::string newMarks = LevelCompleteScreenNames::kStarsInitial;

    // The completion star: a first completion unlocks what the level grants and comes a little later.
    System::String* clip0 = System::String::New(Episode::kStarClips[0]);
    if (completedBefore[0])
    {
        StartCoroutine(ShowStarAt(0, T0, true, TakeStarSound(), clip0));
        oldMarks = LevelCompleteScreenNames::kStarMarkers[0];
    }
    else
    {
        SetUnlocks(level, name);
        // Moving T0 also moves T1 and T2, which are derived below, and with them the whole
        // schedule after the stars. The coins of this star use the moved time too.
        T0 += kFirstCompletionLead;
        StartCoroutine(ShowStarDelayed(0, T0, TakeStarSound(), clip0));
        GameProgress::SetSuffixFlagA(name);
        ++newStars;
        newMarks = LevelCompleteScreenNames::kStarMarkers[0];
    }
    if (!paidBefore[0])
    {
        coinsEarned += rewards[0];
        // One bit per reward paid in this run: 1 for finishing, 2 for the first challenge reward,
        // 4 for the second. All three together give 7.
        collectedMask |= 1;
        FlyCoins(0, rewards[0], T0);
    }
    T1 = T0 + kChallengeStarStep;
    T2 = T1 + kChallengeStarStep;
    for (int k = 1; k < 3; ++k)
    {
        const float at = k == 1 ? T1 : T2;
        if (completedBefore[k])
            oldMarks += LevelCompleteScreenNames::kStarMarkers[k];
        // A challenge never met leaves its star hidden, as Sequence set it.
        if (!completedBefore[k] && !completedNow[k])
            continue;
        if (!completedNow[k])
        {
            // Held from an earlier run and missed in this one: the star appears without effect or
            // sound, and takes no entry from the sound list.
            StartCoroutine(ShowStarAt(k, at, false, nullptr, nullptr));
            continue;
        }
        if (!paidBefore[k])
        {
            // The second reward goes to the star earned with the other one held or paid; the
            // first otherwise.
            const bool second = k == 1 ? paidBefore[2] : (completedNow[1] || paidBefore[1]);
            // The order of meeting sets the amount, not the challenge itself. With nothing paid
            // and both met now, star 1 takes rewards[1] and star 2 takes rewards[2]. With star 2
            // paid earlier, star 1 takes rewards[2], since the first reward is gone.
            const std::int32_t amount = rewards[second ? 2 : 1];
            coinsEarned += amount;
            collectedMask |= second ? 4 : 2;
            FlyCoins(k, amount, at);
            // Saved under the challenge's identifier, not its star number, because the two differ
            // after a swap. The last argument says whether a reward above zero was really given.
            GameProgress::SetIndexedState(name, id(k), true, amount > 0);
        }
        System::String* clip = System::String::New(Episode::kStarClips[k]);
        if (completedBefore[k])
            StartCoroutine(ShowStarAt(k, at, true, TakeStarSound(), clip));
        else
        {
            // New stars take the longer path with its extra lead; a star met again goes through
            // ShowStarAt. Only the new ones enter newStars and the new marks.
            StartCoroutine(ShowStarDelayed(k, at, TakeStarSound(), clip));
            ++newStars;
            newMarks += LevelCompleteScreenNames::kStarMarkers[k];
        }
    }
    oldStarsText = System::String::New(oldMarks.c_str());
    newStarsText = System::String::New(newMarks.c_str());
}

// Display only: the amount was already added to coinsEarned, so a missing counter or star loses
// the flight and not the coins.
void LevelCompleteScreen::FlyCoins(std::int32_t star, std::int32_t count, float at)
{
    SavedValueLabelA* counter = SavedValueLabelA::get_Instance();
    GameObject* source = starObjects != nullptr && star < starObjects->Length() ? (*starObjects)[star] : nullptr;
    if (!IsAlive(counter) || !IsAlive(source))
        return;
    // One flyer per coin, each starting kCoinStep after the one before. A count of 0 spawns none.
    for (std::int32_t i = 0; i < count; ++i)
        counter->SpawnFlyers(source, 1, at + kCoinLead + kCoinStep * static_cast<float>(i), 0.0f);
    coinsFlown += std::max(count, 0);
}

// Must follow RecordResults and ShowTimeDisplay, whose stars, coinsEarned and bestTime it prints.
// A level without a record, or with an empty title, is shown under its level name.
void LevelCompleteScreen::ShowResultTexts(LevelManager* level, const std::string& name)
{
    LevelRecord* record = IsAlive(level) ? LevelSetup::Of(level)->get_LevelRecord() : nullptr;
    ShowText(titleLabel, record != nullptr && Utf8(record->title).size() > 0 ? Utf8(record->title) : name, true, kTitleLabelSize);
    ShowText(starsLabel, std::to_string(stars) + " / 3", true, kCountLabelSize);
    ShowText(coinsLabel, std::to_string(coinsEarned), true, kCountLabelSize);
    ShowText(bestTimeLabel, TimeFormatter::FormatText(bestTime), false, kTimeLabelSize);
    ShowText(nextLabel, Manifest::Episode::kNextText, false, kButtonLabelSize);
    ShowText(retryLabel, Manifest::Episode::kRetryText, false, kButtonLabelSize);
    ShowText(menuLabel, Manifest::Episode::kMenuText, false, kButtonLabelSize);
}

// Moves the panel along a straight line by elapsed time. It ends early if the panel is destroyed
// on the way.
plat::do2rur::Iterator LevelCompleteScreen::Slide(GameObject* panel, Vector3 from, Vector3 to, float seconds)
{
    for (float t = 0.0f; IsAlive(panel);)
    {
        // The cap at 1 lands the panel exactly on its target even after a long frame. Over 0.3 s,
        // a frame of 0.15 s gives 0.5, and a next one of 0.2 s gives 1 rather than 1.17.
        t = std::min(1.0f, t + ZizavEngine::Time::get_deltaTime() / seconds);
        panel->get_transform()->set_position(Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
        if (t >= 1.0f)
            break;
        co_yield nullptr;
    }
}

plat::do2rur::Iterator LevelCompleteScreen::SlideInResultPanel(float delay)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    co_yield StartCoroutine(Slide(resultPanel, resultPanelHidden, resultPanelRest, kSlideSeconds));
}

// Brings the record panel in from above, holds it and lets it go on downwards. The fields
// recordPanelHidden and recordPanelRest are rewritten on the way, so after this they no longer
// hold the places Sequence measured.
plat::do2rur::Iterator LevelCompleteScreen::SlideRecordPanel(float delay, float hold)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    // A level showing its timer leaves room for it: the panel rests lower for its showing.
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    const bool lowered = !IsAlive(level) || LevelTimerSettings::Of(level)->get_KeepsTimerDisplay();
    if (lowered)
        recordPanelRest.y -= kRecordDrop;
    co_yield StartCoroutine(Slide(recordPanel, recordPanelHidden, recordPanelRest, kSlideSeconds));
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(hold);
    // The place just held becomes the start of the second slide. For a rest height of 0 with a
    // timer shown, the panel comes to -1.6, then leaves for -14.1.
    recordPanelHidden = recordPanelRest;
    recordPanelRest.y -= kRecordLeave;
    co_yield StartCoroutine(Slide(recordPanel, recordPanelHidden, recordPanelRest, kSlideSeconds));
    if (lowered)
        recordPanelRest.y += kRecordDrop;
}

// Brings in the button row and opens the screen for input. The next button is chosen before the
// wait, so the row already has its final entries when it comes into view.
plat::do2rur::Iterator LevelCompleteScreen::SlideInButtons(float delay)
{
    SetupNextButtons();
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    for (float t = 0.0f; IsAlive(buttonsPanel);)
    {
        // Four times the frame time makes the slide last 0.25 s.
        t = std::min(1.0f, t + ZizavEngine::Time::get_deltaTime() * 4.0f);
        const Vector3 from = buttonsPanelHidden, to = buttonsPanelRest;
        buttonsPanel->get_transform()->set_position(Vector3 {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
        if (t >= 1.0f)
            break;
        co_yield nullptr;
    }
    // Update ignores presses until this is set, so nothing can be pressed while the row is still
    // hidden or moving.
    buttonsShown = true;
    // The doubler is offered only if it was not already running when the screen opened, because in
    // that case the rewards are doubled already.
    if (!doublerActive)
    {
        RestartOfferAnimations();
        if (IsAlive(doublerButton))
        {
            doublerButton->get_gameObject()->SetActive(true);
            doublerButton->Refresh();
        }
    }
    SetViewsTouchable(true);
    if (SavedValueLabelA* counter = SavedValueLabelA::get_Instance(); IsAlive(counter))
        counter->SetVisible(true);
}

// Starts from the parent of the offer's root, so animations beside the offer restart with it.
// Inactive ones are included.
void LevelCompleteScreen::RestartOfferAnimations()
{
    ZizavEngine::Transform* root = IsAlive(doublerOfferRoot) ? doublerOfferRoot->get_transform()->get_parent() : nullptr;
    auto* animations = IsAlive(root) ? root->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Animation>(), true) : nullptr;
    // Off and on again, so that each plays its clip from the start as the offer comes in.
    for (std::int32_t i = 0; animations != nullptr && i < animations->Length(); ++i)
        if (auto* animation = plat::do2rur::As<ZizavEngine::Animation>((*animations)[i]); IsAlive(animation))
        {
            animation->set_enabled(false);
            animation->set_enabled(true);
            ++offerRestarts;
        }
}

// Hands out the list's entries one after another, once for each star animated in this run.
// ShowStars must have set soundIndex before the first call.
ZizavEngine::AudioSource* LevelCompleteScreen::TakeStarSound()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    auto* sounds = catalog != nullptr && catalog->sharedContent != nullptr ? catalog->sharedContent->starSounds : nullptr;
    // The index moves on even when the entry turns out to be missing, so one gap does not shift
    // the sounds of the stars after it.
    const std::int32_t entry = soundIndex++;
    // An index beyond the list is a data error: that star stays silent.
    if (sounds == nullptr || entry < 0 || entry >= sounds->Length() || !IsAlive((*sounds)[entry]))
        return nullptr;
    return (*sounds)[entry];
}

// Counts the star as shown even if its object is missing. The star number must be 0 or more, as
// only the upper end is checked.
void LevelCompleteScreen::ShowStarObject(std::int32_t star)
{
    if (starObjects != nullptr && star < starObjects->Length() && IsAlive((*starObjects)[star]))
        (*starObjects)[star]->SetActive(true);
    ++starsShown;
}

// Gives null for a missing list, a number out of range or a dead view, so callers need only one
// check.
ObjectiveView* LevelCompleteScreen::ViewOf(std::int32_t star)
{
    ObjectiveView* view = objectiveViews != nullptr && star >= 0 && star < objectiveViews->Length() ? (*objectiveViews)[star] : nullptr;
    return IsAlive(view) ? view : nullptr;
}

// Sequence turns touches off at the start and SlideInButtons turns them on again, so the objective
// views answer only once the reveal is over.
void LevelCompleteScreen::SetViewsTouchable(bool on)
{
    for (std::int32_t k = 0; k < 3; ++k)
        if (ObjectiveView* view = ViewOf(k))
            view->SetTouchable(on);
}

// With animate false the star appears at once and the delay is not used.
plat::do2rur::Iterator LevelCompleteScreen::ShowStarAt(std::int32_t star, float delay, bool animate, ZizavEngine::AudioSource* sound, System::String* clip)
{
    return StarEffect(star, delay, animate, sound, clip);
}

plat::do2rur::Iterator LevelCompleteScreen::ShowStar(float delay, std::int32_t star, System::String* clip, ZizavEngine::AudioSource* sound)
{
    return StarEffect(star, delay, true, sound, clip);
}

// Waits out the delay and then starts the normal effect with its own short lead, so a new star
// appears kStarLead, 0.25 s, later than one met before at the same time.
plat::do2rur::Iterator LevelCompleteScreen::ShowStarDelayed(std::int32_t star, float delay, ZizavEngine::AudioSource* sound, System::String* clip)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    StartCoroutine(ShowStar(kStarLead, star, clip, sound));
}

// One star's effect. After the delay the star and its clip start; 0.5 s later come sound, shake
// and particles; 0.1 s after that its objective view pulses; and 0.2 s later the shake is told to
// stop.
plat::do2rur::Iterator LevelCompleteScreen::StarEffect(std::int32_t star, float delay, bool animate, ZizavEngine::AudioSource* sound, System::String* clip)
{
    if (!animate)
    {
        ShowStarObject(star);
        co_return;
    }
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    ShowStarObject(star);
    GameObject* object = starObjects != nullptr && star < starObjects->Length() ? (*starObjects)[star] : nullptr;
    if (auto* animation = IsAlive(object) ? GetComponentOf<ZizavEngine::Animation>(object) : nullptr; IsAlive(animation) && clip != nullptr)
        animation->Play(clip);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.5f);
    // A missing sound is a data error the effect plays through in silence.
    if (IsAlive(sound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(sound);
    // Started without waiting for it: the shake loops until busy is cleared at the end of this
    // effect, about 0.3 s later.
    StartCoroutine(Shake(kShakeMagnitude));
    if (IsAlive(object))
        PlayParticles(object->get_transform());
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
    if (ObjectiveView* view = ViewOf(star))
        view->Pulse();
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.2f);
    // This is the only thing that ends the shake loop. The flag is shared by all effects, so
    // clearing it stops every shake that is running.
    busy = false;
}

// Jitters the shake target until StarEffect clears busy, then puts it back. The flag is raised
// before the target is checked, so busy behaves the same whether or not there is something to
// shake.
plat::do2rur::Iterator LevelCompleteScreen::Shake(float magnitude)
{
    GameObject* target = GameObject::Find(System::String::New(Episode::kShakeTarget));
    busy = true;
    ++shakes;
    if (!IsAlive(target))
        co_return;
    ZizavEngine::Transform* place = target->get_transform();
    // The steps below add up to a random walk that would leave the target displaced, so the
    // starting place is kept to return to.
    const Vector3 remembered = place->get_localPosition();
    while (busy && IsAlive(place))
    {
        const ZizavEngine::Vector2 o = ZizavEngine::Random::get_insideUnitCircle();
        const float step = magnitude * ZizavEngine::Time::get_deltaTime();
        // Scaled by frame time, so the strength does not depend on the frame rate. With a
        // magnitude of 2 and a frame of 0.02 s, one step moves at most 0.04 units.
        place->set_localPosition(place->get_localPosition() + Vector3 {o.x * step, o.y * step, 0.0f});
        co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    }
    if (IsAlive(place))
        place->set_localPosition(remembered);
}

// Stops the level's music first so that the two do not sound together. That happens even when
// there is no clip. The looping sound's object is kept in resultMusic for OnEnable to start again.
plat::do2rur::Iterator LevelCompleteScreen::PlayResultMusic(float delay, ZizavEngine::AudioSource* clip)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    if (LevelManager* level = GenericSingleton<LevelManager>::GetInstance(); IsAlive(level))
        level->StopMusic();
    if (IsAlive(clip) && GenericSingleton<GameSoundManager>::IsInstantiated())
        resultMusic = GenericSingleton<GameSoundManager>::GetInstance()->PlayLoopingSound(clip, get_transform());
}

// Grants the item only when the scene has the tagged marker with the expected child under it. The
// marker is just the condition: the key itself comes from the item on the catalog's holder.
void LevelCompleteScreen::GrantHeldItem(LevelManager* level)
{
    GameObject* marker = GameObject::FindGameObjectWithTag(System::String::New(Manifest::FollowUp::kHeldItemTag));
    if (!IsAlive(marker) || !IsAlive(marker->get_transform()->Find(System::String::New(Manifest::FollowUp::kHeldItemChild))))
        return;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    GameObject* holder = catalog != nullptr ? catalog->hiddenItemHolder : nullptr;
    HiddenItem* item = IsAlive(holder) ? GetComponentOf<HiddenItem>(holder) : nullptr;
    // A holder naming no item grants nothing rather than an item without a key.
    if (!IsAlive(item) || item->itemKey == nullptr || item->itemKey->ToUtf8().empty())
        return;
    LevelHiddenItems(*level).AddFoundItem(item->itemKey->ToUtf8(), Manifest::FollowUp::kHeldItemSource);
}

// Shows the episode's reward the first time every one of its levels has three stars. It asks the
// flow after the delay, when this run's stars have long been saved.
plat::do2rur::Iterator LevelCompleteScreen::RevealEpisodeReward(float delay)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr)
        co_return;
    const std::string name = Utf8(flow->get_ReturnSceneName());
    const std::int32_t episode = flow->get_CurrentEpisodeIndex();
    if (name.empty() || !flow->get_AllLevelsHaveThreeStars() || GameProgress::GetSuffixBool(name))
        co_return;
    // Saved before anything is shown, so the reveal runs once even if the scene has no place for
    // it or the player leaves during the animation.
    GameProgress::SetSuffixBool(name, true);
    if (!IsAlive(rewardRevealRoot))
        co_return;
    if (ZizavEngine::Animation* animation = GetComponentOf<ZizavEngine::Animation>(rewardRevealRoot); IsAlive(animation))
        animation->Play();
    GameObject* model = nullptr;
    // The final reward's scene is matched by name and takes its own model. Any other uses its
    // episode index, and an index outside the list shows no model.
    if (name == Manifest::Episode::kFinalRewardScene)
        model = finalRewardModel;
    else if (episodeRewardModels != nullptr && episode >= 0 && episode < episodeRewardModels->Length())
        model = (*episodeRewardModels)[episode];
    if (!IsAlive(model))
        co_return;
    auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(model));
    if (!IsAlive(copy))
        co_return;
    copy->set_name(model->get_name());
    ZizavEngine::Transform* at = copy->get_transform();
    // Parented without keeping its world place; position and rotation are then set relative to the
    // reveal root, so the copy follows the root's animation.
    at->SetParent(rewardRevealRoot->get_transform(), false);
    at->set_localPosition(Vector3 {0.0f, kRevealHeight, 0.0f});
    at->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    copy->SetActive(true);
    revealedReward = copy;
}

void LevelCompleteScreen::PlayRatingSparkles(ZizavEngine::Transform* holder)
{
    if (!IsAlive(holder))
        return;
    ++ratingSparkles;
    if (auto* systems = holder->get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::ParticleSystem>(), true))
        for (std::int32_t i = 0; i < systems->Length(); ++i)
            if (auto* system = plat::do2rur::As<ZizavEngine::ParticleSystem>((*systems)[i]); IsAlive(system))
                system->Play(false);
}

// Shows the large rating for one to three stars. ShowAgain calls it with no delay and animate
// false, which skips the entry clip and its 0.65 s wait.
plat::do2rur::Iterator LevelCompleteScreen::ShowStarRating(float delay, std::int32_t shownStars, bool animate)
{
    namespace Overlay = Manifest::LevelOverlay;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    ZizavEngine::Transform* root = get_transform()->Find(System::String::New(Overlay::kRatingPanel));
    // Zero stars, or a number above three, shows no rating at all. This also keeps the index into
    // images below within range.
    if (!IsAlive(root) || shownStars < 1 || shownStars > 3)
        co_return;
    ZizavEngine::Transform* background = root->Find(System::String::New(Overlay::kRatingBackground));
    ZizavEngine::Transform* holder = root->Find(System::String::New(Overlay::kRatingParticles));
    ZizavEngine::Transform* images[3] = {};
    for (int k = 0; k < 3; ++k)
        images[k] = root->Find(System::String::New(Overlay::kRatingImages[k]));
    const auto showRenderer = [](ZizavEngine::Transform* place, bool on) {
        if (auto* renderer = IsAlive(place) ? GetComponentOf<ZizavEngine::Renderer>(place->get_gameObject()) : nullptr)
            renderer->set_enabled(on);
    };
    const auto play = [](ZizavEngine::Transform* place, const char* clip) {
        if (auto* animation = IsAlive(place) ? GetComponentOf<ZizavEngine::Animation>(place->get_gameObject()) : nullptr)
            animation->Play(System::String::New(clip));
    };
    showRenderer(background, true);
    // One picture per star count, not one per star: for two stars only images[1] is drawn.
    for (int k = 0; k < 3; ++k)
        showRenderer(images[k], k + 1 == shownStars);
    ratingShown = shownStars;
    if (animate)
    {
        play(root, Overlay::kRatingInClip);
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.65f);
    }
    if (shownStars > 1)
        PlayRatingSparkles(holder);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
    // One or two stars end here after a single pop. Three stars go on to the glow and the repeated
    // sparkles.
    if (shownStars < 3)
    {
        play(images[shownStars - 1], Overlay::kRatingPopClip);
        co_return;
    }
    play(background, Overlay::kRatingGlowClip);
    play(images[2], Overlay::kRatingPopClip);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.73f);
    // Has no end of its own: the sparkles repeat every 0.7 s for as long as the particle holder
    // lives and the coroutine runs.
    while (IsAlive(holder))
    {
        PlayRatingSparkles(holder);
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.7f);
    }
}

void LevelCompleteScreen::OnEnable()
{
    if (GameConfig::get_Flag7())
        ScreenInput::add_OnInput(ScreenInput::InputEventHandler::Bind<&LevelCompleteScreen::OnScreenInput>(this));
    // Guards against adding the same listeners twice, which would make one press act twice.
    // OnDisable clears the flag again.
    if (!listening)
    {
        TypedEvent<KeyPressedEvent>::AddListener(this, &LevelCompleteScreen::OnKey);
        InputBlocker::add_OnCodeA(this, &LevelCompleteScreen::OnCode);
    }
    listening = true;
    // On the first enabling there is no result music yet. Later ones start it again after the
    // screen was switched off and on.
    if (IsAlive(resultMusic))
        if (ZizavEngine::AudioSource* music = GetComponentOf<ZizavEngine::AudioSource>(resultMusic); IsAlive(music))
            music->Play();
}

// Mirrors OnEnable. The input handler is bound again to the same method and object, which
// identifies the one to remove.
void LevelCompleteScreen::OnDisable()
{
    if (listening)
    {
        TypedEvent<KeyPressedEvent>::RemoveListener(this, &LevelCompleteScreen::OnKey);
        InputBlocker::remove_OnCodeA(this, &LevelCompleteScreen::OnCode);
    }
    listening = false;
    if (GameConfig::get_Flag7())
        ScreenInput::remove_OnInput(ScreenInput::InputEventHandler::Bind<&LevelCompleteScreen::OnScreenInput>(this));
}

// Chooses which objective the level should present, then asks for it. The value is set before the
// command is sent, so a listener that reads it on the command finds the new choice.
void LevelCompleteScreen::OnScreenInput(std::int32_t value)
{
    // Values 2 and 3 mean the first and second challenge in screen order, so 3 reads index 1.
    // Every other value falls through to the main objective.
    Challenge* challenge = (value == 2 || value == 3) && challenges != nullptr && value - 2 < challenges->Count() ? (*challenges)[value - 2] : nullptr;
    if (LevelManager* level = GenericSingleton<LevelManager>::GetInstance(); IsAlive(level))
    {
        // A challenge the level lacks shows the main objective.
        if (IsAlive(challenge))
            level->selectedObjectiveValue = challenge->get_Value();
        else if (mainObjective != nullptr)
            level->selectedObjectiveValue = mainObjective->value;
    }
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandShowObjective});
}

// The event hands back the object given at registration, which is always this class, so a static
// cast is enough. Once the screen is leaving, codes are ignored.
void LevelCompleteScreen::OnCode(System::Object* target, const CodeAEvent& event)
{
    if (auto* self = static_cast<LevelCompleteScreen*>(target); IsAlive(self) && !self->leaving)
        self->OnAdvanceCode(event.code);
}

void LevelCompleteScreen::OnKey(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* self = static_cast<LevelCompleteScreen*>(target); IsAlive(self) && !self->leaving)
        self->OnBackCode(event.keyCode);
}

// Decides what the next button leads to. Exactly one row entry matches the mode, and the others
// are switched off.
void LevelCompleteScreen::SetupNextButtons()
{
    if (!IsAlive(buttonsPanel))
        return;
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // A cutscene after the level comes before the next level, so a level with both gives mode 1.
    // Mode 0 is the plain next level, and mode 3 means neither is there.
    nextMode = flow != nullptr && flow->get_HasCutsceneAfterLevel() ? 1 : flow != nullptr && flow->get_HasNextLevel() ? 0
                                                                                                                      : 3;
    ZizavEngine::Transform* row = buttonsPanel->get_transform();
    for (std::int32_t position = 0; position < static_cast<std::int32_t>(std::size(Manifest::Episode::kNextEntries)); ++position)
    {
        ZizavEngine::Transform* entry = row->Find(System::String::New(Manifest::Episode::kNextEntries[position]));
        if (entry == nullptr)
            continue;
        entry->get_gameObject()->SetActive(position == nextMode);
        // The entry's name goes with it.
        if (position == 0 && IsAlive(nextLabel))
            nextLabel->get_gameObject()->SetActive(position == nextMode);
    }
    // Only done in cutscene mode, and after the loop has switched that entry on.
    if (nextMode == 1)
        SetupCutsceneEntry(flow, row->Find(System::String::New(Manifest::Episode::kNextEntries[1])));
}

void LevelCompleteScreen::Share()
{
    Notice::Show(Manifest::Notices::kNoShareText);
}

// Tests a square around the button's centre in world units and ignores depth. An inactive button
// is never hit, so hidden ones cannot take a press meant for what is shown instead.
bool LevelCompleteScreen::Hit(GameObject* button, Vector3 at)
{
    if (!IsAlive(button) || !button->get_activeInHierarchy())
        return false;
    const Vector3 centre = button->get_transform()->get_position();
    // With the fallback of 0.75, a button centred at x = 2 takes presses from 1.25 to 2.75, edges
    // included.
    const float half = buttonHalfSize > 0.0f ? buttonHalfSize : 0.75f;
    return std::fabs(at.x - centre.x) <= half && std::fabs(at.y - centre.y) <= half;
}

void LevelCompleteScreen::Update()
{
    if (!buttonsShown || leaving)
        return;
    const PointerRecord& pointer = GetPointerInput();
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    // A dialog over the screen takes the presses.
    if (!pointer.pressed || !IsAlive(level) || GuiManager::get_OpenDialogCount() > 0)
        return;
    // Presses arrive in screen coordinates and buttons are compared in world space. The conversion
    // goes through the level's grid, which is why a live level is required above.
    const Vector3 at = LevelBuildGrid(*level).ScreenToWorld(pointer);
    // The first button hit takes the press and the rest are not tried, so where squares overlap
    // the earlier one in this chain wins. Follow-up buttons come last.
    if (Hit(nextButton, at))
        OnAdvanceCode(1);
    else if (Hit(retryButton, at))
        Retry();
    else if (Hit(menuButton, at))
        ReturnToMenu();
    else if (Hit(rateButton, at))
        Rate();
    else if (IsAlive(shareButton) && Hit(shareButton->get_gameObject(), at))
        Share();
    else
        PressFollowUpButton(at);
}

void LevelCompleteScreen::PressFollowUpButton(Vector3 at)
{
    // The buttons of the follow-up panel that shows and the row's cutscene entry: only active ones
    // are found.
    ZizavEngine::Transform* root = get_transform()->Find(System::String::New(Manifest::FollowUp::kRoot));
    for (ZizavEngine::Transform* holder : {root, IsAlive(buttonsPanel) ? buttonsPanel->get_transform() : nullptr})
    {
        auto* buttons = IsAlive(holder) ? holder->get_gameObject()->GetComponentsInChildren(TypeOfClass<CallbackHolder>(), false) : nullptr;
        for (std::int32_t i = 0; buttons != nullptr && i < buttons->Length(); ++i)
            if (auto* button = plat::do2rur::As<CallbackHolder>((*buttons)[i]); IsAlive(button) && Hit(button->get_gameObject(), at))
            {
                button->Activate();
                // One press starts one action at most, even if several buttons lie under it.
                return;
            }
    }
}

// Codes from InputBlocker. Here 27 goes on to the next level, while the key code 27 in OnBackCode
// leaves the screen; the numbers belong to different events.
void LevelCompleteScreen::OnAdvanceCode(std::int32_t code)
{
    if (code == 1 || code == 27 || code == 28)
        NextLevel();
}

void LevelCompleteScreen::OnBackCode(std::int32_t code)
{
    if (code != 27)
        return;
    // Set before the command goes out, so a key or press handled during the send finds the screen
    // already leaving.
    leaving = true;
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandBack});
}

bool LevelCompleteScreen::NextLevel()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    // Logged before the flow moves on, so the event carries the name of the level just finished.
    // The other ways out keep this order too.
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kNextButtonName);
    // Takes the flow's answer: a refused move leaves the flag false, and the buttons keep working.
    leaving = flow->AdvanceToNextLevel();
    return leaving;
}

bool LevelCompleteScreen::Retry()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kRetryButtonName);
    leaving = flow->ReloadLevel();
    return leaving;
}

bool LevelCompleteScreen::ReturnToMenu()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kMenuButtonName);
    leaving = LevelFlowManager::ShowScreen2Unpaused();
    return leaving;
}

bool LevelCompleteScreen::GoToLevel(System::String* name)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    // The target level's name stands in for the button name, so the event tells where the player
    // went.
    LogButton(Utf8(flow->GetCurrentLevelName()), Utf8(name));
    leaving = flow->LoadEpisodeLevelByName(name);
    return leaving;
}

// Loads the level at once if its bundle is ready, and otherwise waits for the bundle in a
// coroutine. In the waiting case true means only that the wait has begun, not that the level will
// open.
bool LevelCompleteScreen::GoToSequenceLevel(System::String* name)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), Utf8(name));
    if (AssetBundleCache::IsLoaded(System::String::New(Manifest::Flow::kSequenceBundle)))
    {
        leaving = flow->LoadSequenceLevelIfOpen(name);
        return leaving;
    }
    // A second press while the bundle loads starts no second wait.
    leaving = true;
    StartCoroutine(WaitForBundleThenLoad(name));
    return true;
}

// Checks the bundle once per frame. The loading is started only if needed.
plat::do2rur::Iterator LevelCompleteScreen::WaitForBundleThenLoad(System::String* name)
{
    System::String* bundle = System::String::New(Manifest::Flow::kSequenceBundle);
    if (!AssetBundleCache::IsLoaded(bundle))
        AssetBundleCache::StartLoading(bundle);
    while (!AssetBundleCache::IsLoaded(bundle))
    {
        const ContentBundle* record = AssetBundleCache::Find(bundle);
        // A bundle that vanished or is no longer loading will not become ready by waiting, so the
        // loop ends instead of running forever.
        if (record == nullptr || record->State != ContentBundle::kLoading)
            break;
        co_yield nullptr;
    }
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // Replaces the flag GoToSequenceLevel set for the wait. If the load is refused, it turns false
    // and the buttons answer again.
    leaving = flow != nullptr && flow->LoadSequenceLevelIfOpen(name);
}

bool LevelCompleteScreen::PlayOutro()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kOutroButtonName);
    leaving = flow->PlayOutroCutscene();
    return leaving;
}

bool LevelCompleteScreen::PlayMidScene()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kMidSceneButtonName);
    leaving = flow->PlayMidCutscene(true);
    return leaving;
}

// Opens a panel over the screen and does not set leaving, so the results stay usable behind it.
// The press is logged even when no shop can be opened.
bool LevelCompleteScreen::OpenShop()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (leaving || flow == nullptr)
        return false;
    LogButton(Utf8(flow->GetCurrentLevelName()), LevelCompleteScreenNames::kShopButtonName);
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    if (!GameConfig::get_Flag7() || !IsAlive(host))
        return false;
    host->ForwardToPanel(nullptr, System::String::New(""));
    return true;
}

// Moves the third entry down and pins a badge to it. Each call adds to the current place, so
// calling it twice for the same entries would lower the entry by 8 and attach two badges.
void LevelCompleteScreen::LowerThirdEntry(plat::do2rur::Array<ZizavEngine::GameObject*>* entries)
{
    if (entries == nullptr || entries->Length() < 3)
        return;
    ZizavEngine::GameObject* third = (*entries)[2];
    if (!IsAlive(third))
        return;
    ZizavEngine::Transform* place = third->get_transform();
    // The step is turned by the entry's own rotation, so it goes down as the entry sees it. For an
    // entry turned by 180 degrees about z, it moves 4 units up in its parent.
    place->set_localPosition(place->get_localPosition() + place->get_localRotation() * ZizavEngine::Vector3 {0.0f, -4.0f, 0.0f});
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    if (catalog == nullptr || !IsAlive(catalog->badgePrefab))
        return;
    if (auto* badge = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(catalog->badgePrefab)); IsAlive(badge))
    {
        badge->get_transform()->set_parent(place);
        // Set after parenting, so the place is relative to the entry and not to the scene.
        badge->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -2.0f});
    }
}

// Brings the finished screen back from saved progress instead of replaying it: the stars come from
// what is stored for the scene, and nothing is paid or counted again.
void LevelCompleteScreen::ShowAgain()
{
    SetupNextButtons();
    const std::string scene = CurrentSceneNameText();
    const std::int32_t shown = GameProgress::GetInt(scene + Manifest::Progress::StarCountSuffix, 0);
    // The challenge stars: only those whose challenge is done keep their picture.
    for (std::int32_t i = 1; starObjects != nullptr && i < starObjects->Length(); ++i)
        if (GameObject* star = (*starObjects)[i]; IsAlive(star) && !GameProgress::IsIndexedStateSet(scene, i))
            if (ZizavEngine::Renderer* picture = GetComponentOf<ZizavEngine::Renderer>(star); IsAlive(picture))
                picture->set_enabled(false);
    // The rating is left out when one of the follow-up panels has something to show, as in
    // Sequence, where such a panel takes its place.
    if (!hasUnlockPanel && unlockedPartKey == 0 && milestoneReward == 0 && !hasPlacePanel)
        StartCoroutine(ShowStarRating(0.0f, shown, false));
}

// Reads the level's current count, so it must run after GrantHeldItem. With nothing found the
// whole view is hidden and its texts are left as they were.
void LevelCompleteScreen::ShowFoundItems()
{
    LevelManager* level = GenericSingleton<LevelManager>::GetInstance();
    const std::int32_t found = IsAlive(level) ? LevelHiddenItems(*level).get_FoundItemsCount() : 0;
    if (!IsAlive(foundItemsView))
        return;
    foundItemsView->SetActive(found > 0);
    if (found <= 0)
        return;
    const std::string text = std::string(Manifest::Episode::kFoundItemsPrefix) + std::to_string(found);
    ShowText(foundItemsShadow, text, false, kFoundItemsSize);
    ShowText(foundItemsLabel, text, true, kFoundItemsSize);
}

// Reports the achievements tied to the episode just played, then those for the machine. The
// conditions come from the flow, so the stars must already be saved when this runs.
void LevelCompleteScreen::ReportAchievements()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    // The catalog is taken from the flow, so this check covers a missing flow as well.
    if (reporter == nullptr || catalog == nullptr)
        return;
    const std::string returnScene = Utf8(flow->get_ReturnSceneName());
    const auto report = [&](bool earned, System::String* id) {
        if (earned && id != nullptr && !id->ToUtf8().empty())
            reporter->ReportProgress(id, 100.0);
    };
    // The episode is found by comparing its selection scene with the one the flow returns to;
    // episodes with another scene are skipped.
    for (std::int32_t e = 0; e < catalog->get_EpisodeCount(); ++e)
    {
        EpisodeData* episode = catalog->GetEpisode(e);
        if (episode == nullptr || Utf8(episode->get_SelectionSceneName()) != returnScene)
            continue;
        report(flow->get_IsLastLevel(), episode->get_AchievementA());
        report(flow->get_EpisodeCompleteWithThreeStars(), episode->get_AchievementB());
        report(flow->get_AllBonusLevelsHaveThreeStars(), episode->get_AchievementC());
    }
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
        ReportMachineAchievements(level->GetGameModeValueA());
}

// Checks the machine the player built. Both achievements are independent, so one machine can earn
// the two at once.
void LevelCompleteScreen::ReportMachineAchievements(ContraptionController* built)
{
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance();
    if (reporter == nullptr || !IsAlive(built))
        return;
    namespace Achievements = Manifest::Achievements;
    std::int32_t counted = 0;
    for (std::int32_t type : Achievements::kRotorMachineTypes)
        counted += built->CountPartsOfType(type);
    // The machine must contain the first listed type and consist of listed types alone. Five
    // listed parts out of five qualify; a sixth part of another type makes it 5 against 6 and does
    // not.
    if (built->CountPartsOfType(Achievements::kRotorMachineTypes[0]) >= 1 && counted >= built->GetPartCount())
        reporter->ReportProgress(System::String::New(Achievements::kRotorMachine), 100.0);
    // A machine without a core has nothing to ask.
    if (BasePart* core = built->FindPartOfType10(); IsAlive(core) && core->get_LinkedPart() == nullptr)
        reporter->ReportProgress(System::String::New(Achievements::kUnlinkedCore), 100.0);
}
}
