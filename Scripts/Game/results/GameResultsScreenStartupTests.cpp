// The results screen on the player and the default data set: its timed star sequence with its
// panels, coins, experience flights, time display, doubler offer, share and rating buttons, the
// leaderboard score a level with a leaderboard reports, its lowered third entry, and its star
// chimes, result tune and held item.
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Game/level/LevelObjectives.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/testing/GameFlowTesting.h"
#include "Scripts/Game/common/TimeFormatter.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/services/RatePrompt.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/level/Challenge.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelTimerSettings.h"
#include "Scripts/Game/results/RatePrompt.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/dialogs/Notice.h"
#include "Scripts/Game/ui/ObjectiveView.h"
#include "Scripts/Game/level/ObjectiveIcons.h"
#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/collectibles/HiddenItem.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Scripts/Game/level/LevelSceneLayout.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace game_results_screen_startup_tests
{
namespace
{
// Counts the coins that reach the counter.
class ArrivalCount : public Cobblecart::FlyToCounterListener
{
    DO2RUR_CLASS(ArrivalCount, Cobblecart::FlyToCounterListener)
public:
    DO2RUR_FIELD(Public, std::int32_t, arrived)
    void OnItemArrived(std::int32_t count) override { arrived += count; }
    DO2RUR_END
};
}

DO2RUR_DEFINE(ArrivalCount, "CobblecartTests.dll", "", "ArrivalCount")

namespace
{
DO2RUR_ASSEMBLY(RegisterResultsScreenTestScripts, "CobblecartTests.dll")
{
    a.Reg<ArrivalCount>();
}

using namespace flow_testing;

class GameResultsScreenStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_RegisterMore = &RegisterResultsScreenTestScripts;
        // Scores reach the platform's game services.
        s_WithGameKit = true;
        // Its checks look at the screens' objects, never at their pictures.
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }
};

// The experience of a finished level, of one challenge and of both, as the test's table sets them.
constexpr const char* kExperienceKeys[3] = {"LevelCompleted", "LevelChallengeCompleted", "LevelAllChallengesCompleted"};
constexpr int kExperienceAmounts[3] = {11, 13, 17};
}

namespace
{
// Where a panel stands between two marks of its slide: at the first, on the way, at the second.
enum class SlidePhase
{
    kFrom,
    kMoving,
    kTo,
    kElsewhere,
};

SlidePhase PhaseOf(float y, float from, float to)
{
    if (std::fabs(y - from) < 1e-3f)
        return SlidePhase::kFrom;
    if (std::fabs(y - to) < 1e-3f)
        return SlidePhase::kTo;
    return (y - from) * (y - to) < 0.0f ? SlidePhase::kMoving : SlidePhase::kElsewhere;
}

// One leg of a panel's timeline: from `start` to `end` seconds into the sequence it is at
// `phase` of its slide between `from` and `to`.
struct SlideLeg
{
    float start;
    float end;
    float from;
    float to;
    SlidePhase phase;
};

// What the results screen showed at which time of its sequence (seconds from its timeline's
// start; -1 for never).
struct SequenceWatch
{
    float shown[3] = {-1.0f, -1.0f, -1.0f};
    float clip[3] = {-1.0f, -1.0f, -1.0f};
    float sparkles[3] = {-1.0f, -1.0f, -1.0f};
    float chime[3] = {-1.0f, -1.0f, -1.0f};
    float shakeMoved = -1.0f;
    float rating = -1.0f;
    float buttonsShown = -1.0f;
    // Each objective view's first pulse, and when their touch areas came on.
    float pulsed[3] = {-1.0f, -1.0f, -1.0f};
    float touchable = -1.0f;
    // When the experience meter ran again after being held through the stars, the changes it
    // announced while held, and those it announced by then.
    float experienceResumed = -1.0f;
    int announcedHeld = 0;
    int announced = 0;
    std::vector<std::string> faults;
};

int s_ExperienceAnnouncements = 0;
void HearExperience(System::Object*, const Cobblecart::ExperienceChangedEvent&)
{
    ++s_ExperienceAnnouncements;
}

bool SparklesPlaying(ZizavEngine::GameObject* star)
{
    auto* systems = star->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::ParticleSystem>(), true);
    for (std::int32_t i = 0; systems != nullptr && i < systems->Length(); ++i)
        if (auto* system = plat::do2rur::As<ZizavEngine::ParticleSystem>((*systems)[i]); system != nullptr && system->get_isPlaying())
            return true;
    return false;
}

// Watches the results screen frame by frame: where its panels stand against the legs of their
// slides, and when each star, clip, sparkle, chime, shake, the rating and the buttons came.
struct SequenceWatcher
{
    SequenceWatch seen;
    std::function<int(const char*)> chimesOf;
    Cobblecart::LevelCompleteScreen* screen = nullptr;
    ZizavEngine::Transform* plate = nullptr;
    ZizavEngine::Vector3 plateRest {};
    std::vector<SlideLeg> legs[3];
    ZizavEngine::GameObject* panels[3] = {};
    int chimesBefore[3] = {};
    int announcementsBefore = 0;
    bool timerShown = false;

    bool Begin(Cobblecart::LevelCompleteScreen* shown, bool keepsTimer)
    {
        screen = shown;
        timerShown = keepsTimer;
        panels[0] = screen->resultPanel;
        panels[1] = screen->recordPanel;
        panels[2] = screen->buttonsPanel;
        ZizavEngine::GameObject* target = ZizavEngine::GameObject::Find(System::String::New(Manifest::Episode::kShakeTarget));
        if (target == nullptr)
            return false;
        plate = target->get_transform();
        plateRest = plate->get_localPosition();
        announcementsBefore = s_ExperienceAnnouncements;
        return true;
    }

    // The rests as the screen took them, and the times its star times give.
    void MakeLegs()
    {
        const float T2 = screen->get_StarTime(2);
        const float result = screen->get_ResultPanelRest().y, record = screen->get_RecordPanelRest().y, row = screen->get_ButtonsPanelRest().y;
        const float low = record - (timerShown ? 1.6f : 0.0f);
        legs[0] = {{0.0f, 1.5f, result + 12.0f, result, SlidePhase::kFrom}, {1.5f, 1.8f, result + 12.0f, result, SlidePhase::kMoving}, {1.8f, 1e9f, result + 12.0f, result, SlidePhase::kTo}};
        legs[1] = {{0.0f, 1.5f, record + 12.0f, low, SlidePhase::kFrom}, {1.5f, 1.8f, record + 12.0f, low, SlidePhase::kMoving}, {1.8f, T2 + 0.3f, record + 12.0f, low, SlidePhase::kTo},
            {T2 + 0.3f, T2 + 0.6f, low, low - 12.5f, SlidePhase::kMoving}, {T2 + 0.6f, 1e9f, low, low - 12.5f, SlidePhase::kTo}};
        legs[2] = {{0.0f, T2 + 1.5f, row - 5.0f, row, SlidePhase::kFrom}, {T2 + 1.5f, T2 + 1.75f, row - 5.0f, row, SlidePhase::kMoving}, {T2 + 1.75f, 1e9f, row - 5.0f, row, SlidePhase::kTo}};
    }

    void Sample()
    {
        if (screen->get_TimelineStart() <= 0.0f)
            return;
        const float t = ZizavEngine::Time::get_time() - screen->get_TimelineStart();
        if (legs[0].empty())
            MakeLegs();
        // Two frames of slack at each edge of a leg.
        constexpr float slack = 2.5f / 60.0f;
        for (int p = 0; p < 3; ++p)
            for (const SlideLeg& leg : legs[p])
                if (t > leg.start + slack && t < leg.end - slack && PhaseOf(panels[p]->get_transform()->get_position().y, leg.from, leg.to) != leg.phase)
                    seen.faults.push_back("panel " + std::to_string(p) + " at " + std::to_string(t) + " s stands at " + std::to_string(panels[p]->get_transform()->get_position().y));
        for (int k = 0; k < 3; ++k)
        {
            ZizavEngine::GameObject* star = (*screen->starObjects)[k];
            auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(star);
            if (seen.shown[k] < 0.0f && star->get_activeSelf())
                seen.shown[k] = t;
            if (seen.clip[k] < 0.0f && animation != nullptr && animation->IsPlaying(System::String::New(Manifest::Episode::kStarClips[k])))
                seen.clip[k] = t;
            if (seen.sparkles[k] < 0.0f && SparklesPlaying(star))
                seen.sparkles[k] = t;
            const int chimes = chimesOf(Manifest::FollowUp::kStarSounds[k]);
            if (seen.chime[k] < 0.0f && chimes > chimesBefore[k])
                seen.chime[k] = t;
            chimesBefore[k] = chimes;
        }
        const ZizavEngine::Vector3 at = plate->get_localPosition();
        const bool moved = std::fabs(at.x - plateRest.x) + std::fabs(at.y - plateRest.y) > 1e-5f;
        if (moved && seen.shakeMoved < 0.0f)
            seen.shakeMoved = t;
        if (moved && !screen->get_Busy())
            seen.faults.push_back("the shake target is off its place at " + std::to_string(t) + " s with no star effect running");
        if (seen.rating < 0.0f && screen->get_RatingShown() > 0)
            seen.rating = t;
        if (seen.buttonsShown < 0.0f && screen->get_ButtonsShown())
            seen.buttonsShown = t;
        for (int k = 0; k < 3; ++k)
        {
            Cobblecart::ObjectiveView* view = (*screen->objectiveViews)[k];
            if (seen.pulsed[k] < 0.0f && view->get_Pulses() > 0)
                seen.pulsed[k] = t;
            if (view->get_Touchable() && seen.touchable < 0.0f)
                seen.touchable = t;
            if (view->get_Touchable() && !screen->get_ButtonsShown())
                seen.faults.push_back("view " + std::to_string(k) + " is touchable at " + std::to_string(t) + " s, before the buttons");
        }
        if (screen->doublerButton->get_gameObject()->get_activeSelf() && !screen->get_ButtonsShown())
            seen.faults.push_back("the doubler's offer is up at " + std::to_string(t) + " s, before the buttons");
        Cobblecart::ExperienceMeter* meter = Cobblecart::ExperienceMeter::get_Instance();
        if (seen.experienceResumed < 0.0f && meter->get_IsUpdating())
            seen.experienceResumed = t;
        if (seen.experienceResumed < 0.0f)
            seen.announcedHeld = s_ExperienceAnnouncements - announcementsBefore;
        seen.announced = s_ExperienceAnnouncements - announcementsBefore;
        if (seen.experienceResumed >= 0.0f && !meter->get_IsUpdating())
            seen.faults.push_back("the experience meter is held again at " + std::to_string(t) + " s");
    }
};

// A case of the results screen's timeline: the progress before the run and what the run misses,
// the completion star's time, how each star appears and the coins paid.
struct SequenceCase
{
    const char* name;
    bool fresh;        // the level's results cleared before the run
    bool onlyTimeHeld; // of the challenges only the time star held from before
    bool missPickup;   // the run misses the pickup star
    bool missTime;     // the run misses the time star
    bool hideTimer;    // the level shows no timer
    float t0;
    // How each star appears: 0 hidden, 1 at once, 2 at its time, 3 a quarter second after it.
    int appear[3];
    int coins;
    // The objectives' experience first earned (0, 1, 2 or 3 of them), and whether the rating
    // button shows in the share button's place.
    int experienceKeys;
    bool rate;
};

// The level's records and objectives as the case wants them before its run.
::testing::AssertionResult PrepareSequenceRun(plat::testing::LifecycleHarness& harness, Cobblecart::LevelManager* level, const SequenceCase& c)
{
    const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
    auto* timed = plat::do2rur::As<Cobblecart::TimedChallenge>(Cobblecart::LevelObjectives(*level).FindObjective(2));
    if (timed == nullptr)
        return ::testing::AssertionFailure() << "the level has no time star";
    const bool stepped = harness.Step([&] {
        if (c.fresh)
        {
            for (int k = 0; k < 3; ++k)
            {
                Cobblecart::GameProgress::SetIndexedState(name, k, false, false);
                std::string key = Manifest::Progress::kEventCountFormat;
                key.replace(key.find("{0}"), 3, std::to_string(k));
                key.replace(key.find("{1}"), 3, name);
                Cobblecart::GameProgress::DeleteKey(key);
            }
            Cobblecart::GameProgress::DeleteKey(Manifest::RatePrompt::kAnsweredKey);
            Cobblecart::GameProgress::DeleteKey(name + Manifest::Progress::kCompletedSuffix);
            Cobblecart::GameProgress::SetStars(name, 0);
        }
        if (c.onlyTimeHeld)
        {
            Cobblecart::GameProgress::SetIndexedState(name, 1, false, false);
            Cobblecart::GameProgress::SetIndexedState(name, 2, true, true);
        }
        if (c.missPickup)
            Cobblecart::LevelSceneLayout::Of(level)->pickupObject = nullptr;
        if (c.missTime)
            timed->time = 0.001f;
        if (c.hideTimer)
            Cobblecart::LevelTimerSettings::Of(level)->keepTimerDisplay = false;
        for (int k = 0; k < 3; ++k)
            Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, kExperienceKeys[k], std::to_string(kExperienceAmounts[k]));
    });
    return stepped ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the step failed";
}

// Each star against the case: hidden, at once without its effect, or at its time with its clip,
// sparkles, chime and the pulse of its view; the shake after the first effect and put back.
void CheckStars(const SequenceWatcher& watcher, const SequenceCase& c)
{
    const SequenceWatch& seen = watcher.seen;
    Cobblecart::LevelCompleteScreen* screen = watcher.screen;
    EXPECT_NEAR(c.t0, screen->get_StarTime(0), 1e-4f);
    EXPECT_NEAR(c.t0 + 0.7f, screen->get_StarTime(1), 1e-4f);
    EXPECT_NEAR(c.t0 + 1.4f, screen->get_StarTime(2), 1e-4f);
    // Each wait resumes on the first frame past its end: an effect's later steps, three waits
    // deep, may each come a frame late.
    constexpr float frameSlack = 2.5f / 60.0f;
    constexpr float effectSlack = 3.5f / 60.0f;
    int chime = screen->get_Stars() - screen->get_StarsThisRun();
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE("star " + std::to_string(k));
        const float due = c.appear[k] == 1 ? 0.0f : screen->get_StarTime(k) + (c.appear[k] == 3 ? 0.25f : 0.0f);
        if (c.appear[k] == 0)
        {
            EXPECT_LT(seen.shown[k], 0.0f);
            EXPECT_LT(seen.pulsed[k], 0.0f);
            continue;
        }
        ASSERT_GE(seen.shown[k], 0.0f);
        EXPECT_NEAR(due, seen.shown[k], frameSlack);
        if (c.appear[k] == 1)
        {
            // Held from before: at once, without its clip or sparkles.
            EXPECT_LT(seen.clip[k], 0.0f);
            EXPECT_LT(seen.sparkles[k], 0.0f);
            EXPECT_LT(seen.pulsed[k], 0.0f);
            continue;
        }
        // The star's view pulses 0.1 s after its chime.
        EXPECT_NEAR(due + 0.6f, seen.pulsed[k], effectSlack + 1.0f / 60.0f);
        EXPECT_NEAR(due, seen.clip[k], frameSlack);
        EXPECT_NEAR(due + 0.5f, seen.sparkles[k], effectSlack);
        ASSERT_LT(chime, 3);
        EXPECT_NEAR(due + 0.5f, seen.chime[chime], effectSlack) << "chime " << chime;
        ++chime;
    }
    EXPECT_EQ(screen->get_Stars(), chime);
    EXPECT_EQ(screen->get_StarsThisRun(), screen->get_Shakes());
    const float firstEffect = c.appear[0] == 3 ? c.t0 + 0.25f : c.t0;
    EXPECT_NEAR(firstEffect + 0.5f, seen.shakeMoved, effectSlack);
    EXPECT_NEAR(watcher.plateRest.x, watcher.plate->get_localPosition().x, 1e-5f);
    EXPECT_NEAR(watcher.plateRest.y, watcher.plate->get_localPosition().y, 1e-5f);
    // The rating after the last star, the buttons last of all; the experience meter runs again
    // as they come.
    EXPECT_NEAR(screen->get_StarTime(2) + 1.0f, seen.rating, frameSlack);
    EXPECT_NEAR(screen->get_StarTime(2) + 1.75f, seen.buttonsShown, frameSlack);
    EXPECT_NEAR(screen->get_StarTime(2) + 1.5f, seen.experienceResumed, frameSlack);
    // Held, the meter announced none of the gains; running again it announced where it stands.
    EXPECT_EQ(0, seen.announcedHeld);
    EXPECT_LE(1, seen.announced);
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(seen.shown[k], seen.buttonsShown);
}

bool PlayingClip(ZizavEngine::Transform* place, const char* clip)
{
    auto* animation = place != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Animation>(place->get_gameObject()) : nullptr;
    return animation != nullptr && animation->IsPlaying(System::String::New(clip));
}

// What the row shows once it is in: the views' touch areas, the doubler's offer with its animated
// children playing, and the share button or, while the player may still rate, the rating button.
void CheckButtonRow(plat::testing::LifecycleHarness& harness, const SequenceWatcher& watcher, Cobblecart::LevelManager* level, const SequenceCase& c)
{
    const SequenceWatch& seen = watcher.seen;
    Cobblecart::LevelCompleteScreen* screen = watcher.screen;
    EXPECT_NEAR(seen.buttonsShown, seen.touchable, 1e-4f);
    Cobblecart::ObjectiveView* first = (*screen->objectiveViews)[0];
    EXPECT_EQ(Cobblecart::ObjectiveIcons::Of(level)->mainGoalItem, first->get_Objective());
    EXPECT_EQ(c.fresh, first->get_RewardVisible());
    Cobblecart::DoublerButton* doubler = screen->doublerButton;
    // Offline no video ever loads: the offer is not shown rather than wait for one.
    Cobblecart::Cooldown* cooldown = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
    ASSERT_NE(nullptr, cooldown);
    const bool videoReady = cooldown->get_IsReady() && !Cobblecart::Cooldown::get_IsActive();
    EXPECT_EQ(videoReady, doubler->get_OfferReady());
    EXPECT_EQ(videoReady, doubler->get_gameObject()->get_activeSelf());
    EXPECT_EQ(screen, doubler->get_Owner());
    EXPECT_EQ(1, doubler->get_Refreshes());
    EXPECT_EQ(2, screen->get_OfferRestarts());
    ZizavEngine::Transform* offer = screen->doublerOfferRoot->get_transform()->get_parent();
    if (videoReady)
    {
        EXPECT_TRUE(PlayingClip(offer->Find(System::String::New(Manifest::Episode::kDoublerHalo)), Manifest::Episode::kDoublerHaloClip));
        EXPECT_TRUE(PlayingClip(offer->Find(System::String::New(Manifest::Episode::kDoublerGlint)), Manifest::Episode::kDoublerGlintClip));
    }
    else if (!Cobblecart::Cooldown::get_IsActive())
    {
        // A video that loads later brings the offer; a failed load leaves the next screen without it.
        ASSERT_TRUE(harness.Step([&] { cooldown->OnAdLoaded(); }));
        EXPECT_TRUE(doubler->get_gameObject()->get_activeSelf());
        EXPECT_TRUE(doubler->get_OfferReady());
        auto* word = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(doubler->label->get_gameObject());
        ASSERT_NE(nullptr, word);
        EXPECT_EQ(Manifest::Episode::kDoublerOfferText, Text(word->get_text()));
        ASSERT_TRUE(harness.Step([&] { cooldown->OnAdFailed(); }));
    }
    EXPECT_EQ(c.rate, screen->rateButton->get_activeSelf());
    EXPECT_EQ(c.rate, screen->get_RateButtonShown());
    EXPECT_EQ(!c.rate, screen->shareButton->get_gameObject()->get_activeSelf());
}

// The run time in the time display and its shadow under it, or both dark on a level without a
// timer; the best time's own label in either case.
void CheckTimeDisplay(Cobblecart::LevelCompleteScreen* screen, const SequenceCase& c)
{
    ZizavEngine::GameObject* display = screen->timeLabel->get_gameObject();
    ZizavEngine::Transform* shadow = display->get_transform()->Find(System::String::New(Manifest::Episode::kTimeShadow));
    ASSERT_NE(nullptr, shadow);
    auto* shown = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(display);
    auto* under = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(shadow->get_gameObject());
    EXPECT_EQ(!c.hideTimer, screen->get_TimeShown());
    if (c.hideTimer)
    {
        EXPECT_TRUE(shown == nullptr || Text(shown->get_text()).empty());
        for (ZizavEngine::GameObject* place : {display, shadow->get_gameObject()})
            if (auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(place))
            {
                EXPECT_FALSE(renderer->get_enabled());
            }
    }
    else
    {
        const std::string text = Cobblecart::TimeFormatter::FormatText(screen->get_RunTime());
        ASSERT_NE(nullptr, shown);
        ASSERT_NE(nullptr, under);
        EXPECT_EQ(text, Text(shown->get_text()));
        EXPECT_EQ(text, Text(under->get_text()));
        // Moved 1.4 down from where it waited, to just under the time.
        EXPECT_NEAR(0.03f, shadow->get_localPosition().x, 1e-4f);
        EXPECT_NEAR(-0.03f, shadow->get_localPosition().y, 1e-4f);
    }
    EXPECT_EQ(Cobblecart::TimeFormatter::FormatText(screen->get_BestTime()), Text(screen->bestTimeLabel->text));
    EXPECT_EQ(screen->get_IsNewBestTime(), screen->newRecordBadge->get_activeSelf());
}
}

// The results screen's timeline on the first level of the data set, finished by its stored
// solution: first finishes with and without the time star, and repeats of all three stars, on a
// level hiding its timer, without the time star held from before and holding only it. At each
// frame the three panels stand where their slides put them, each star appears at its time with
// its clip, and its chime, shake and sparkles follow half a second later; a held star appears at
// once without any; the coins and experience of objectives first met fly from their stars, the
// coins into the coin counter; a repeat pays nothing; the experience meter is held until the
// buttons come, last; an episode level, having no leaderboard, reports no score.
TEST_F(GameResultsScreenStartup, TheResultsScreenPlaysItsTimedStarSequenceWithPanelsCoinsAndButtonsLast)
{
    namespace Episode = Manifest::Episode;
    const int allCoins = Episode::kRewardDefaults[0] + Episode::kRewardDefaults[1] + Episode::kRewardDefaults[2];
    const SequenceCase cases[] = {
        {"first finish", true, false, false, false, false, 2.2f, {3, 3, 3}, allCoins, 3, false},
        {"repeat finish", false, false, false, false, false, 2.0f, {2, 2, 2}, 0, 0, false},
        {"repeat on a level hiding its timer", false, false, false, false, true, 2.0f, {2, 2, 2}, 0, 0, false},
        {"repeat without the time star", false, false, false, true, false, 2.0f, {2, 2, 1}, 0, 0, false},
        // The held time star keeps its own place; the pickup's star stays hidden.
        {"repeat holding only the time star", false, true, true, true, false, 2.0f, {2, 0, 1}, 0, 0, false},
        // No time star ever: the rating button takes the share button's place.
        {"first finish without the time star", true, false, false, true, false, 2.2f, {3, 3, 0}, Episode::kRewardDefaults[0] + Episode::kRewardDefaults[1], 2, true},
    };
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::AddListener(nullptr, &HearExperience);
    struct Unlisten
    {
        ~Unlisten() { Cobblecart::TypedEvent<Cobblecart::ExperienceChangedEvent>::RemoveListener(nullptr, &HearExperience); }
    } unlisten;
    // The boost's manager as the feeding screen leaves it behind: offline its video never loads.
    ZizavEngine::GameObject* boostHolder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        if (Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance() == nullptr)
        {
            boostHolder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Boost"));
            Cobblecart::AddComponentTo<Cobblecart::Cooldown>(boostHolder);
        }
    }));
    for (const SequenceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Cobblecart::LevelManager* level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
        ASSERT_TRUE(PrepareSequenceRun(*s_Harness, level, c));
        const std::int32_t coinsBefore = Cobblecart::GameProgress::GetCounterF();
        Cobblecart::ExperienceMeter* meter = Cobblecart::ExperienceMeter::get_Instance();
        const std::int32_t pointsBefore = meter->get_Points(), flightsBefore = meter->get_Flights();
        const size_t scoresBefore = plat::gamekit::GameCenterFake::ReportedScores().size();
        // The coin counter of the heads-up strip, which the player keeps across its scenes.
        ASSERT_TRUE(s_Harness->Step([] { ASSERT_NE(nullptr, Cobblecart::SlotPanel::get_Instance()); }));
        ASSERT_TRUE(s_Harness->Frames(1));
        Cobblecart::SavedValueLabelA* counter = Cobblecart::SavedValueLabelA::get_Instance();
        ASSERT_TRUE(Cobblecart::IsAlive(counter));
        Cobblecart::FlyToCounter* flights = counter->get_FlyerSpawner();
        ASSERT_NE(nullptr, flights);
        ArrivalCount* arrivals = nullptr;
        Cobblecart::FlyToCounterListener* listener = flights->listener;
        ASSERT_TRUE(s_Harness->Step([&] {
            arrivals = Cobblecart::AddComponentTo<ArrivalCount>(counter->get_gameObject());
            flights->listener = arrivals;
        }));
        ASSERT_NE(nullptr, arrivals);

        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        ASSERT_TRUE(RunToGoal(level, solution, 2400));
        SequenceWatcher watcher;
        watcher.chimesOf = [](const char* clip) { return PlayingCopiesOf(clip); };
        Cobblecart::LevelCompleteScreen* screen = nullptr;
        for (int frame = 0; frame < 1200 && (screen == nullptr || !screen->get_ButtonsShown() || frame < 30); ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            if (screen == nullptr && (screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen()) != nullptr)
            {
                ASSERT_TRUE(watcher.Begin(screen, Cobblecart::LevelTimerSettings::Of(level)->get_KeepsTimerDisplay()));
            }
            if (screen != nullptr)
                watcher.Sample();
        }
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(screen->get_ButtonsShown());
        for (const std::string& fault : watcher.seen.faults)
            ADD_FAILURE() << fault;
        CheckStars(watcher, c);
        CheckButtonRow(*s_Harness, watcher, level, c);
        CheckTimeDisplay(screen, c);

        // The experience of each objective first met, once per level, added to the meter and
        // flown from its star.
        int experience = 0;
        for (int k = 0; k < c.experienceKeys; ++k)
            experience += kExperienceAmounts[k];
        EXPECT_EQ(c.experienceKeys, screen->get_ExperienceFlights());
        EXPECT_EQ(experience, screen->get_ExperienceEarned());
        EXPECT_EQ(c.experienceKeys, meter->get_Flights() - flightsBefore);
        EXPECT_EQ(pointsBefore + experience, meter->get_Points());
        EXPECT_TRUE(meter->get_IsUpdating());
        EXPECT_EQ(scoresBefore, plat::gamekit::GameCenterFake::ReportedScores().size());

        // The coins of a first finish fly to the counter and arrive; a repeat pays nothing.
        EXPECT_EQ(c.coins, screen->get_CoinsEarned());
        EXPECT_EQ(coinsBefore + c.coins, Cobblecart::GameProgress::GetCounterF());
        EXPECT_EQ(c.coins, screen->get_CoinsFlown());
        for (int frame = 0; frame < 600 && (flights->get_PendingLaunches() > 0 || flights->get_FlyingCount() > 0); ++frame)
            ASSERT_TRUE(s_Harness->Frames(1));
        EXPECT_EQ(c.coins, arrivals->arrived);
        ASSERT_TRUE(s_Harness->Step([&] {
            flights->listener = listener;
            ZizavEngine::Object::Destroy(arrivals);
        }));
    }
    if (boostHolder != nullptr)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(boostHolder); }));
    }
}

// A level with a leaderboard (a sequence level, whose title names its board) reports its run
// time in hundredths as its score when its results come, through the platform's social
// interface.
TEST_F(GameResultsScreenStartup, ASequenceLevelReportsItsRunTimeInHundredthsOnItsLeaderboard)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ASSERT_NE(nullptr, catalog);
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    // The episode's first level, played as the one level of a sequence.
    Cobblecart::LevelRecord* record = Cobblecart::LevelSetup::Of(level)->get_LevelRecord();
    ASSERT_NE(nullptr, record);
    ASSERT_FALSE(Text(record->title).empty());
    plat::do2rur::Array<Cobblecart::LevelRecord*>* savedSequence = catalog->sequenceLevels;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(1);
        (*catalog->sequenceLevels)[0] = record;
        ASSERT_TRUE(Flow()->LoadSequenceLevel(record->name));
    }));
    Cobblecart::LevelManager* sequence = WaitForBuilding(level);
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(Text(record->title), Text(Flow()->GetSequenceLevelTitle()));
    const size_t scoresBefore = plat::gamekit::GameCenterFake::ReportedScores().size();
    // Scores reach the platform only for a signed-in player.
    namespace GC = ZizavEngine::SocialPlatforms::GameCenter;
    ASSERT_TRUE(s_Harness->Step([] {
        plat::gamekit::LocalPlayerFake::SetAuthenticated(true, "G:local");
        GC::GameCenterPlatform::GetLocalPlayer();
        GC::GameCenterPlatform::PopulateLocalUser();
    }));
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(record->name), solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(sequence, solution));
    ASSERT_TRUE(RunToGoal(sequence, solution, 2400));
    Cobblecart::LevelCompleteScreen* screen = WaitForResults(sequence);
    ASSERT_NE(nullptr, screen);
    plat::gamekit::GameCenterFake::WaitForCompletions();
    const std::vector<plat::gamekit::Score> scores = plat::gamekit::GameCenterFake::ReportedScores();
    ASSERT_EQ(scoresBefore + 1, scores.size());
    EXPECT_EQ(Text(record->title), scores.back().leaderboardIdentifier);
    EXPECT_EQ(static_cast<std::int64_t>(screen->get_RunTime() * 100.0f), scores.back().value);
    EXPECT_GT(scores.back().value, 0);
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->sequenceLevels = savedSequence;
        plat::gamekit::LocalPlayerFake::SetAuthenticated(false);
        GC::GameCenterPlatform::PopulateLocalUser();
    }));
}

namespace
{
// What the shell was asked to open; nothing is opened.
std::vector<std::string> s_OpenedUrls;
bool RecordUrl(const char* url)
{
    s_OpenedUrls.push_back(url != nullptr ? url : "<null>");
    return true;
}
}

// On a level whose time star the player never earned the rating button stands in the share
// button's place; pressing it opens the store's rating page once, takes the button away and
// counts as the player's answer, so the game does not ask again.
TEST_F(GameResultsScreenStartup, TheRatingButtonOpensTheStoresRatingPageOnceAndIsNotOfferedAgain)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    const SequenceCase c {"first finish without the time star", true, false, false, true, false, 2.2f, {3, 3, 0}, 0, 2, true};
    ASSERT_TRUE(PrepareSequenceRun(*s_Harness, level, c));
    Solution solution;
    std::string error;
    ASSERT_TRUE(ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error)) << error;
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(screen->rateButton->get_activeSelf());
    ASSERT_TRUE(Cobblecart::RatingPrompt::CanShow());
    s_OpenedUrls.clear();
    const plat::URLOpener previous = plat::SetURLOpener(&RecordUrl);
    const ZizavEngine::Vector3 at = screen->rateButton->get_transform()->get_position();
    ASSERT_TRUE(Press(ScreenOf(at.x, at.y)));
    ASSERT_TRUE(Release());
    ASSERT_TRUE(Press(ScreenOf(at.x, at.y)));
    ASSERT_TRUE(Release());
    plat::SetURLOpener(previous);
    ASSERT_EQ(1u, s_OpenedUrls.size());
    // With a browser to open the page no notice comes.
    EXPECT_EQ(nullptr, Cobblecart::Notice::get_Open());
    const std::string path = Cobblecart::ExternalLinks::PathOf(Cobblecart::RatePrompt::kStoreRatingLink);
    EXPECT_EQ(path, s_OpenedUrls[0].substr(s_OpenedUrls[0].size() - std::min(path.size(), s_OpenedUrls[0].size())));
    EXPECT_FALSE(screen->rateButton->get_activeSelf());
    EXPECT_FALSE(Cobblecart::RatingPrompt::CanShow());
    // The same finish again offers the share button instead.
    level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(PrepareSequenceRun(*s_Harness, level, SequenceCase {"again", false, false, false, true, false, 2.0f, {2, 2, 0}, 0, 0, false}));
    ASSERT_TRUE(PlaceSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    screen = WaitForResults(level);
    ASSERT_NE(nullptr, screen);
    EXPECT_FALSE(screen->rateButton->get_activeSelf());
    EXPECT_FALSE(screen->get_RateButtonShown());
    EXPECT_TRUE(screen->shareButton->get_gameObject()->get_activeSelf());
    // Nothing here takes a share: its press shows the notice, which holds the screen's buttons
    // until its OK closes it.
    const ZizavEngine::Vector3 share = screen->shareButton->get_transform()->get_position();
    ASSERT_TRUE(Press(ScreenOf(share.x, share.y)));
    ASSERT_TRUE(Release());
    Cobblecart::MessageDialog* notice = Cobblecart::Notice::get_Open();
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(Manifest::Notices::kNoShareText, Text(notice->bodyText->get_text()));
    auto* loading = Cobblecart::GenericSingleton<Cobblecart::LoadingScreen>::GetInstance();
    ASSERT_NE(nullptr, loading);
    const std::int32_t loads = loading->get_LoadCount();
    const ZizavEngine::Vector3 menu = screen->menuButton->get_transform()->get_position();
    ASSERT_TRUE(Press(ScreenOf(menu.x, menu.y)));
    ASSERT_TRUE(Release());
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(loads, loading->get_LoadCount());
    EXPECT_EQ(notice, Cobblecart::Notice::get_Open());
    ASSERT_TRUE(PointerTesting::TapShownObject(*s_Harness, notice->get_transform()->Find(System::String::New(Manifest::Notices::kButton))->get_gameObject()));
    EXPECT_EQ(nullptr, Cobblecart::Notice::get_Open());
}

// The experience meter, held while the stars come, runs again also when the player leaves the
// results early: at once, before the stars' timeline began, and during it.
TEST_F(GameResultsScreenStartup, LeavingTheResultsEarlyLeavesTheExperienceMeterRunning)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    for (const float leaveAt : {-1.0f, 0.5f})
    {
        SCOPED_TRACE(leaveAt);
        Cobblecart::LevelManager* level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        ASSERT_TRUE(RunToGoal(level, solution, 2400));
        Cobblecart::LevelCompleteScreen* screen = nullptr;
        for (int frame = 0; frame < 600; ++frame)
        {
            ASSERT_TRUE(s_Harness->Frames(1));
            screen = screen != nullptr ? screen : Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
            const bool begun = screen != nullptr && screen->get_TimelineStart() > 0.0f;
            if (screen != nullptr && (leaveAt < 0.0f ? !begun : begun && ZizavEngine::Time::get_time() - screen->get_TimelineStart() >= leaveAt))
                break;
        }
        ASSERT_NE(nullptr, screen);
        EXPECT_FALSE(Cobblecart::ExperienceMeter::get_Instance()->get_IsUpdating());
        ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::Dispatch<Cobblecart::CodeAEvent>(28); }));
        Cobblecart::LevelManager* next = WaitForBuilding(level);
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(1, Cobblecart::LevelSetup::Of(next)->get_LevelIndex());
        // Past the time the buttons would have come in.
        ASSERT_TRUE(s_Harness->Frames(360));
        EXPECT_TRUE(Cobblecart::ExperienceMeter::get_Instance()->get_IsUpdating());
    }
}

// A bonus level (every fifth) counts its objectives' experience under the bonus kinds, each once.
TEST_F(GameResultsScreenStartup, ABonusLevelsObjectivesGiveTheBonusExperienceOnce)
{
    constexpr const char* kBonusKeys[3] = {"BonusLevelCompleted", "BonusLevelChallengeCompleted", "BonusLevelAllChallengesCompleted"};
    constexpr int kBonusAmounts[3] = {19, 23, 29};
    ASSERT_NE(nullptr, EnterEpisodeAfter(4));
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Cobblecart::LevelManager* level = LoadLevel(4);
        ASSERT_NE(nullptr, level);
        const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
        const auto countKey = [&](int kind) {
            std::string key = Manifest::Progress::kEventCountFormat;
            key.replace(key.find("{0}"), 3, std::to_string(kind));
            key.replace(key.find("{1}"), 3, name);
            return key;
        };
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int kind = 0; kind < 6 && run == 0; ++kind)
                Cobblecart::GameProgress::DeleteKey(countKey(kind));
            for (int k = 0; k < 3; ++k)
                Cobblecart::GameDataTable::SetValue(Cobblecart::ExperienceMeter::ExperienceAmountTable, kBonusKeys[k], std::to_string(kBonusAmounts[k]));
        }));
        Cobblecart::ExperienceMeter* meter = Cobblecart::ExperienceMeter::get_Instance();
        const std::int32_t pointsBefore = meter->get_Points();
        Solution solution;
        std::string error;
        ASSERT_TRUE(ReadSolution(DataFolder(), name, solution, error)) << error;
        ASSERT_TRUE(PlaceSolution(level, solution));
        ASSERT_TRUE(RunToGoal(level, solution, 2400));
        Cobblecart::LevelCompleteScreen* screen = WaitForResults(level);
        ASSERT_NE(nullptr, screen);
        const int challenges = screen->get_Stars() - 1;
        const bool met[3] = {true, challenges >= 1, challenges >= 2};
        int expected = 0;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(0, Cobblecart::GameProgress::GetEventCount(k, name)) << k;
            EXPECT_EQ(met[k] ? 1 : 0, Cobblecart::GameProgress::GetEventCount(k + 3, name)) << k;
            expected += met[k] && run == 0 ? kBonusAmounts[k] : 0;
        }
        EXPECT_EQ(expected, screen->get_ExperienceEarned());
        EXPECT_EQ(pointsBefore + expected, meter->get_Points());
    }
}

// The third entry goes down by four along its up axis and carries the catalogue's badge in
// front of it; with fewer than three entries nothing moves.
TEST_F(GameResultsScreenStartup, TheResultsScreenLowersItsThirdEntryWithTheCataloguesBadge)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
    ZizavEngine::GameObject* savedBadge = catalog->badgePrefab;
    const struct
    {
        int entries;
        bool badge;
    } cases[] = {{2, true}, {3, false}, {3, true}, {4, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.entries << " " << c.badge);
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* badge = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBadge"));
            catalog->badgePrefab = c.badge ? badge : nullptr;
            auto* entries = plat::do2rur::NewArray<ZizavEngine::GameObject*>(c.entries);
            for (int i = 0; i < c.entries; ++i)
            {
                (*entries)[i] = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Entry"));
                (*entries)[i]->get_transform()->set_localPosition(ZizavEngine::Vector3 {1.0f, 2.0f, 3.0f});
            }
            // A quarter turn about z: the entry's up is the world's -x.
            ZizavEngine::GameObject* third = c.entries >= 3 ? (*entries)[2] : nullptr;
            if (third != nullptr)
                third->get_transform()->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.70710678f, 0.70710678f});
            Cobblecart::LevelCompleteScreen::LowerThirdEntry(entries);
            for (int i = 0; i < c.entries; ++i)
            {
                const ZizavEngine::Vector3 at = (*entries)[i]->get_transform()->get_localPosition();
                const bool lowered = i == 2;
                EXPECT_NEAR(lowered ? 5.0f : 1.0f, at.x, 1e-4f) << i;
                EXPECT_NEAR(2.0f, at.y, 1e-4f) << i;
                EXPECT_NEAR(3.0f, at.z, 1e-4f) << i;
                EXPECT_EQ(lowered && c.badge ? 1 : 0, (*entries)[i]->get_transform()->get_childCount()) << i;
            }
            if (third != nullptr && c.badge)
            {
                ZizavEngine::Transform* shown = third->get_transform()->GetChild(0);
                const ZizavEngine::Vector3 local = shown->get_localPosition();
                EXPECT_NEAR(0.0f, local.x, 1e-4f);
                EXPECT_NEAR(0.0f, local.y, 1e-4f);
                EXPECT_NEAR(-2.0f, local.z, 1e-4f);
                EXPECT_NE(badge, shown->get_gameObject());
            }
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] { catalog->badgePrefab = savedBadge; }));
}

// Finishing the first level: each animated star plays the catalogue's next star chime (a repeat
// run starts at a later entry), the result tune of the star count then loops at the screen in the
// level music's place, and a scene holding the tagged marker gets the catalogue's held item.
TEST_F(GameResultsScreenStartup, TheResultsScreenPlaysTheSharedStarChimesAndResultTuneAndGrantsTheHeldItem)
{
    namespace FollowUp = Manifest::FollowUp;
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    if (CurrentLevel() == nullptr)
    {
        ASSERT_NE(nullptr, OpenLevelScene());
    }
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::SharedContent* shared = Flow()->get_LevelData()->sharedContent;
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, shared->starSounds);
    ASSERT_NE(nullptr, shared->resultClips);
    ASSERT_EQ(3, shared->starSounds->Length());
    ASSERT_EQ(3, shared->resultClips->Length());
    auto* held = Cobblecart::GetComponentOf<Cobblecart::HiddenItem>(Flow()->get_LevelData()->hiddenItemHolder);
    ASSERT_NE(nullptr, held);
    const std::string key = Text(held->itemKey);
    EXPECT_EQ(Manifest::Level::kHiddenItemKeys[0], key);
    const std::int32_t itemsBefore = Cobblecart::GameProgress::GetItemCount(key);
    const std::int32_t foundBefore = Cobblecart::LevelHiddenItems(*level).get_FoundItemsCount();
    ZizavEngine::GameObject* marker = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        marker = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("HeldItemMarker"));
        marker->set_tag(System::String::New(FollowUp::kHeldItemTag));
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(FollowUp::kHeldItemChild));
        child->get_transform()->SetParent(marker->get_transform());
    }));

    Solution solution;
    ASSERT_TRUE(PlaceStoredSolution(level, solution));
    ASSERT_TRUE(RunToGoal(level, solution, 2400));
    bool heard[3] = {false, false, false};
    Cobblecart::LevelCompleteScreen* screen = nullptr;
    for (int frame = 0; frame < 1200 && screen == nullptr; ++frame)
    {
        for (int k = 0; k < 3; ++k)
            heard[k] = heard[k] || PlayingCopiesOf(FollowUp::kStarSounds[k]) > 0;
        Cobblecart::LevelCompleteScreen* shown = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
        if (shown != nullptr && shown->get_ButtonsShown())
            screen = shown;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    // The marker serves this finish only.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(marker); }));
    ASSERT_NE(nullptr, screen);
    const int stars = screen->get_Stars();
    const int first = stars - screen->get_StarsThisRun();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(k >= first && k < stars, heard[k]) << "chime " << k << " of " << first << " to " << stars;
    EXPECT_EQ(stars, screen->get_SoundIndex());
    EXPECT_EQ(itemsBefore + 1, Cobblecart::GameProgress::GetItemCount(key));
    EXPECT_EQ(foundBefore + 1, Cobblecart::LevelHiddenItems(*level).get_FoundItemsCount());

    // The tune comes after the last star; the level's music is stopped for it.
    for (int frame = 0; frame < 600 && screen->get_ResultMusic() == nullptr; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    ZizavEngine::GameObject* music = screen->get_ResultMusic();
    ASSERT_NE(nullptr, music);
    auto* tune = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(music);
    ASSERT_NE(nullptr, tune);
    EXPECT_EQ(FollowUp::kResultClips[stars - 1], Text(tune->get_clip()->get_name()));
    EXPECT_TRUE(tune->get_isPlaying());
    EXPECT_TRUE(tune->get_loop());
    EXPECT_EQ(screen->get_transform(), music->get_transform()->get_parent());
    if (ZizavEngine::GameObject* levelMusic = Cobblecart::LevelMusic::get_MusicSource(*level); Cobblecart::IsAlive(levelMusic))
    {
        auto* source = Cobblecart::GetComponentOf<ZizavEngine::AudioSource>(levelMusic);
        EXPECT_FALSE(Cobblecart::IsAlive(source) && source->get_isPlaying());
    }
}
}
