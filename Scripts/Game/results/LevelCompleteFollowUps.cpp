// The results screen's follow-ups: the star milestones, the one follow-up panel after the stars
// (the bonus level's unlock, a milestone, a part or a place), what a first completion unlocks,
// and the cutscene entry of the button row.
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"

#include "Content/Manifest/services/Analytics.h"
#include "Content/Manifest/levels/Episode.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/services/Progress.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/ui/TwoStateView.h"

#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;
namespace LevelCompleteScreenNames = Manifest::Analytics;
}

// Finds the milestone that the stars just earned have reached and returns its reward, or 0 if
// there is none. The total is read from GameProgress, so the gained stars must already be counted
// there before this runs. The matching group is kept in milestoneGroup, which ShowMilestonePanel
// later hands to the reward view; without a match that field is left as it was.
std::int32_t LevelCompleteScreen::CheckMilestoneReward(std::int32_t gained)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    const std::int32_t total = GameProgress::GetTotalStars() + GameProgress::GetCounterL();
    std::int32_t best = 0, reward = 0;
    MilestoneGroup* found = nullptr;
    for (std::int32_t g = 0; catalog != nullptr && catalog->milestoneGroups != nullptr && g < catalog->milestoneGroups->Length(); ++g)
    {
        MilestoneGroup* group = (*catalog->milestoneGroups)[g];
        // A group takes part only if it has thresholds and the progress flag stored under its key
        // is set.
        if (group == nullptr || group->thresholds == nullptr || !GameProgress::GetPrefixedBoolB(Utf8(group->key)))
            continue;
        for (std::int32_t i = 0; i < group->thresholds->Length(); ++i)
        {
            // With a total of 52 and 3 gained, a threshold of 50 counts because 49 < 50 <= 52,
            // while 49 does not, as it was reached earlier. With 0 gained the range is empty and
            // nothing matches. Over all groups the highest crossed threshold wins.
            const std::int32_t threshold = (*group->thresholds)[i];
            // Crossed by this showing's stars; a tie keeps the first.
            if (total - gained < threshold && threshold <= total && (found == nullptr || threshold > best))
            {
                best = threshold;
                // The rewards run parallel to the thresholds. A missing or shorter rewards array
                // gives 0, which ShowFollowUpPanel takes as no milestone when it finds it in
                // milestoneReward.
                reward = group->rewards != nullptr && i < group->rewards->Length() ? (*group->rewards)[i] : 0;
                found = group;
            }
        }
    }
    if (found == nullptr)
        return 0;
    milestoneGroup = found;
    // flow can't be null here: a group is found only through the catalog, and the catalog is read
    // only from a live flow.
    LogMilestoneReward(Utf8(flow->GetCurrentLevelName()), Utf8(found->key), std::to_string(reward));
    return reward;
}

namespace
{
namespace FollowUp = Manifest::FollowUp;

// A dead or null parent gives null instead of a search, so the lookups here can be chained and
// checked once at the end.
ZizavEngine::Transform* DeepChild(ZizavEngine::Transform* parent, const char* name)
{
    return IsAlive(parent) ? TransformSearch::FindDeepChild(parent, System::String::New(name)) : nullptr;
}

TwoStateView* ViewAt(ZizavEngine::Transform* parent, const char* name)
{
    ZizavEngine::Transform* place = DeepChild(parent, name);
    return IsAlive(place) ? GetComponentOf<TwoStateView>(place->get_gameObject()) : nullptr;
}

void PlayClip(ZizavEngine::Transform* place, const char* clip, bool loop = false)
{
    // A missing place or animation is skipped quietly, so callers pass the result of a lookup
    // straight in.
    auto* animation = IsAlive(place) ? GetComponentOf<ZizavEngine::Animation>(place->get_gameObject()) : nullptr;
    if (!IsAlive(animation))
        return;
    // The wrap mode belongs to the animation component and must be set before Play. A call without
    // loop leaves the mode as it is.
    if (loop)
        animation->set_wrapMode(static_cast<std::int32_t>(ZizavEngine::WrapMode::Loop));
    animation->Play(System::String::New(clip));
}

// Takes a pointer to a member of SharedContent, so the source is looked up in the catalog when the
// sound is due, not when the panel is scheduled. Nothing plays without a flow, a catalog, a live
// source or a sound manager.
void PlayPanelSound(ZizavEngine::AudioSource* SharedContent::*sound)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    LevelCatalog* catalog = flow != nullptr ? flow->get_LevelData() : nullptr;
    ZizavEngine::AudioSource* source = catalog != nullptr ? catalog->SharedSound(sound) : nullptr;
    if (IsAlive(source) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(source);
}

ZizavEngine::Transform* FollowUpRoot()
{
    GameObject* root = GameObject::Find(System::String::New(FollowUp::kRoot));
    return IsAlive(root) ? root->get_transform() : nullptr;
}

// Points the button on the child at a handler of the screen.
void PointButton(LevelCompleteScreen* screen, ZizavEngine::Transform* button, const char* method, System::Object* argument)
{
    CallbackHolder* holder = IsAlive(button) ? GetComponentOf<CallbackHolder>(button->get_gameObject()) : nullptr;
    if (!IsAlive(holder))
        return;
    // Replaces the holder's whole invocation. A null argument picks the constructor without one,
    // so the handler is then bound with no argument.
    holder->Invocation = argument != nullptr ? plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(screen), System::String::New(method), argument)
                                             : plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(screen), System::String::New(method));
}

void ShowLabelOn(ZizavEngine::Transform* place, const std::string& text)
{
    if (LevelText* label = IsAlive(place) ? GetComponentOf<LevelText>(place->get_gameObject()) : nullptr)
        LevelCompleteScreen::ShowText(label, text, true);
}

// A page of the panels: its locked state first where it has one, the title's pop, the sparkles,
// then the page itself with its decorations swaying.
plat::do2rur::Iterator OpenPage(float delay, System::String* pageName, ZizavEngine::AudioSource* SharedContent::*sound, const char* sceneTitle, float titleWait,
    const char* const* decorations)
{
    // The body resumes across several frames, so the objects found are checked again after the
    // waits. The name and decoration pointers are kept, not copied, and must outlive the
    // coroutine; the callers pass manifest constants. With a delay of 2 and a titleWait of 0.75,
    // the page shows at 2.75 seconds, or at 3.5 if it has a locked state.
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    PlayPanelSound(sound);
    ZizavEngine::Transform* root = FollowUpRoot();
    if (!IsAlive(root))
        co_return;
    // The part view sits under the same root as the pages, so both its states are hidden before a
    // page opens there.
    if (TwoStateView* part = ViewAt(root, FollowUp::kPartView); IsAlive(part))
        part->HideBoth();
    const std::string name = Utf8(pageName);
    TwoStateView* view = ViewAt(root, name.c_str());
    if (!IsAlive(view))
        co_return;
    if (view->HasAlternate())
    {
        view->ShowAlternate();
        PlayClip(root, FollowUp::kOpenClip);
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.75f);
    }
    ZizavEngine::Transform* title = nullptr;
    if (sceneTitle != nullptr)
    {
        GameObject* found = GameObject::Find(System::String::New(sceneTitle));
        // The title comes either from the whole scene by name or, when no name is given, from
        // inside the page's view. A title that isn't found only loses its pop; the page still
        // opens.
        title = IsAlive(found) ? found->get_transform() : nullptr;
    }
    else if (IsAlive(view))
        title = DeepChild(view->get_transform(), FollowUp::kUnlockTitle);
    PlayClip(title, FollowUp::kTitleClip);
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(titleWait);
    // The view may have been destroyed during the waits above, and everything from here on uses it
    // directly.
    if (!IsAlive(view))
        co_return;
    LevelCompleteScreen::PlayParticles(view->get_transform()->Find(System::String::New(FollowUp::kPageSparkles)));
    view->ShowDefault();
    // Exactly two names are read, so the decorations array must hold at least two.
    for (int k = 0; k < 2; ++k)
        PlayClip(DeepChild(view->get_transform(), decorations[k]), FollowUp::kSwayClip, true);
}

// A reward's view: shown with its value, the root grown in, its decorations swaying.
plat::do2rur::Iterator OpenRewardView(float delay, const char* viewName, std::int32_t value, MilestoneGroup* group)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    ZizavEngine::Transform* root = FollowUpRoot();
    // A dead root needs no check of its own: ViewAt then returns null and the coroutine ends.
    TwoStateView* view = ViewAt(root, viewName);
    if (!IsAlive(view))
        co_return;
    view->ShowDefault();
    view->SetValue(value);
    // Only a milestone brings a group. For a part, the title and the button keep what they already
    // have.
    if (group != nullptr)
    {
        ShowLabelOn(DeepChild(view->get_transform(), FollowUp::kMilestoneTitle), Utf8(group->title));
        ZizavEngine::Transform* button = DeepChild(view->get_transform(), FollowUp::kMilestoneButton);
        // Unlike PointButton, this keeps the invocation already on the button and changes only its
        // argument to the group's key. A button without an invocation stays as it is.
        if (CallbackHolder* holder = IsAlive(button) ? GetComponentOf<CallbackHolder>(button->get_gameObject()) : nullptr; IsAlive(holder) && holder->Invocation != nullptr)
            holder->Invocation->SetArgument(group->key);
    }
    PlayClip(root, FollowUp::kOpenClip);
    for (int k = 0; k < 2; ++k)
        PlayClip(DeepChild(view->get_transform(), FollowUp::kDecorations[k]), FollowUp::kSwayClip, true);
}
}

// Stores what the finished level unlocks and sets unlockedPartKey and hasPlacePanel, which
// ShowFollowUpPanel reads, so it has to run first. Without a live level only the completion is
// logged, and the place and the next level are not unlocked either.
void LevelCompleteScreen::SetUnlocks(LevelManager* level, const std::string& levelName)
{
    if (!IsAlive(level))
    {
        LogLevelComplete(levelName);
        return;
    }
    for (std::int32_t i = 0; level->partRewards != nullptr && i < level->partRewards->Length(); ++i)
        if (PartReward* reward = (*level->partRewards)[i]; reward != nullptr)
        {
            GameProgress::AddTypeCounts(std::to_string(reward->partType), reward->count, true);
            // Each reward's count is added, but the last one decides the panel. Part types 4 and 7
            // both get their counts, and the panel shows 7.
            unlockedPartKey = reward->partType;
        }
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance())
    {
        if (const std::string place = Utf8(flow->GetPlaceValue()); !place.empty())
        {
            GameProgress::SetPrefixedBool(place, true);
            GameProgress::EnsurePrefixedInt(FollowUp::kPlaceCounter);
            hasPlacePanel = true;
        }
        // The next level is opened here only in sequence mode and only if there is one.
        if (flow->get_Mode() == kSourceSequence && flow->get_HasNextLevel())
            GameProgress::SetPrefixedBoolB(Utf8(flow->GetNextSequenceKey()), true);
    }
    LogLevelComplete(levelName);
}

void LevelCompleteScreen::LogFollowUp(const std::string& levelName, const std::string& text)
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled())
    {
        AnalyticsParameters* values = AnalyticsParameters::Make();
        values->Set(LevelCompleteScreenNames::kLevelKey, levelName);
        values->Set(FollowUp::kFollowUpKey, text);
        reporter->LogEvent(FollowUp::kFollowUpEvent, values);
    }
}

// Starts at most one panel and returns whether it did. The order is the bonus unlock, then a
// milestone, a part and a place; a later one is dropped when an earlier one applies. Only the
// milestone and part branches move the caller's time forward.
bool LevelCompleteScreen::ShowFollowUpPanel(float& time)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    // Without a flow the bonus unlock can't be described, so the choice falls through to the other
    // panels.
    if (hasUnlockPanel && flow != nullptr)
    {
        const std::int32_t index = flow->get_BonusLevelIndex();
        const std::string label = Utf8(EpisodeSelectionScreen::GetLevelLabel(index));
        LevelRecord* bonus = flow->GetBonusLevelOfGroup();
        const std::int32_t episode = flow->get_CurrentEpisodeIndex();
        const char* pageName = episode == FollowUp::kPageAEpisode ? FollowUp::kBonusPages[0] : episode == FollowUp::kPageBEpisode ? FollowUp::kBonusPages[1]
                                                                                                                                  : FollowUp::kBonusPages[2];
        ZizavEngine::Transform* page = get_transform();
        // Walks down one named child at a time. A missing step turns page into null, and the
        // remaining steps keep it null.
        for (const char* step : FollowUp::kPagePath)
            page = IsAlive(page) ? page->Find(System::String::New(step)) : nullptr;
        page = IsAlive(page) ? page->Find(System::String::New(pageName)) : nullptr;
        if (IsAlive(page))
        {
            // Without a bonus record the play button keeps its current target, while the label is
            // still written.
            if (bonus != nullptr)
                PointButton(this, DeepChild(page, FollowUp::kPlayButton), FollowUp::kPlayMethod, bonus->name);
            ShowLabelOn(DeepChild(page, FollowUp::kPageLabel), label);
        }
        LogFollowUp(Utf8(flow->GetCurrentLevelName()), Utf8(flow->GetEpisodeName()) + FollowUp::kSeparator + label);
        // Runs even if the page wasn't found above, since OpenPage does its own search from the
        // follow-up root.
        StartCoroutine(ShowUnlockPanel(time, System::String::New(pageName)));
        return true;
    }
    if (milestoneReward != 0)
    {
        // From a time of 2.0, the panel gets a delay of 3.5 and the caller goes on with 3.0. The
        // part branch below counts the same way.
        time += 0.5f;
        StartCoroutine(ShowMilestonePanel(time + 1.0f));
        time += 0.5f;
        return true;
    }
    if (unlockedPartKey != 0)
    {
        time += 0.5f;
        StartCoroutine(ShowPartPanel(time + 1.0f));
        time += 0.5f;
        return true;
    }
    if (hasPlacePanel)
    {
        PointButton(this, DeepChild(get_transform(), FollowUp::kPlaceButton), FollowUp::kPlaceHandler, nullptr);
        StartCoroutine(ShowPlacePanel(time + 1.0f));
        return true;
    }
    return false;
}

plat::do2rur::Iterator LevelCompleteScreen::ShowUnlockPanel(float delay, System::String* pageName)
{
    return OpenPage(delay, pageName, &SharedContent::unlockPanelSound, nullptr, 0.75f, FollowUp::kDecorations);
}

plat::do2rur::Iterator LevelCompleteScreen::ShowPlacePanel(float delay)
{
    return OpenPage(delay, System::String::New(FollowUp::kPlacePage), &SharedContent::placePanelSound, FollowUp::kPlaceTitle, 0.6f, FollowUp::kPlaceDecorations);
}

// Not a coroutine itself: milestoneReward and milestoneGroup are read at the call, so changing
// them during the delay doesn't affect the panel.
plat::do2rur::Iterator LevelCompleteScreen::ShowMilestonePanel(float delay)
{
    return OpenRewardView(delay, FollowUp::kMilestoneView, milestoneReward, milestoneGroup);
}

plat::do2rur::Iterator LevelCompleteScreen::ShowPartPanel(float delay)
{
    return OpenRewardView(delay, FollowUp::kPartView, unlockedPartKey, nullptr);
}

// Sets up the cutscene button for the current level, or hides it. The flow is used unchecked, so
// the caller must pass a valid one.
void LevelCompleteScreen::SetupCutsceneEntry(LevelFlowManager* flow, ZizavEngine::Transform* entry)
{
    if (!IsAlive(entry))
        return;
    // A short episode plays no cutscene from here.
    if (flow->get_LevelCount() < 16)
    {
        entry->get_gameObject()->SetActive(false);
        return;
    }
    // The last level takes precedence over a mid-cutscene level. On other levels handler is null,
    // and the entry keeps its target and its visibility and is only moved.
    const char* handler = flow->get_IsLastLevel() ? Manifest::Episode::kOutroHandler : flow->get_IsMidCutsceneLevel() ? Manifest::Episode::kMidSceneHandler
                                                                                                                      : nullptr;
    if (handler != nullptr)
    {
        PointButton(this, entry, handler, nullptr);
        const std::string scene = Utf8(flow->GetCurrentSceneName());
        // With the flag on, the entry stays only if exactly 3 stars are stored for the scene; a
        // scene without a stored count reads as 0 and hides it.
        if (GameConfig::get_Flag8() && GameProgress::GetInt(scene + Manifest::Progress::StarCountSuffix, 0) != 3)
        {
            entry->get_gameObject()->SetActive(false);
            return;
        }
        System::String* cutscene = flow->get_IsLastLevel() ? flow->get_OutroSceneName() : flow->get_MidSceneName();
        // The cutscene is marked as seen as soon as the entry is offered, not when it is played.
        GameProgress::SetInt(Utf8(cutscene) + Manifest::Episode::kCutsceneSeenSuffix, 1);
    }
    // Back along its own forward axis, once for the screen.
    if (cutsceneEntryMoved)
        return;
    // Translate adds to the current position, so a second pass without this flag would put the
    // entry at -16 instead of -8. The hidden cases return earlier and leave the flag unset.
    cutsceneEntryMoved = true;
    entry->Translate(Vector3 {0.0f, 0.0f, -8.0f});
}
}
