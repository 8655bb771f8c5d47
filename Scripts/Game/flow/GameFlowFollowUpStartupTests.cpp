// What follows a finished level on the results screen, on the player and the default data set:
// the star milestones, the bonus level's page, a milestone, a part and a new place in the
// rating's place, the button row's cutscene entry and its shop button.

#include "Scripts/Game/testing/GameFlowCommandsTesting.h"
#include "Scripts/Game/level/LevelSetup.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/menus/FollowUp.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/screens/SceneBehaviours.h"

#include <cmath>
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/ui/TwoStateView.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"

#include <functional>

namespace game_flow_follow_up_startup_tests
{
namespace
{
using namespace flow_testing;
using namespace flow_commands_testing;

// The results screen's follow-ups, on the flow suite's booted player.
class GameFlowFollowUpStartup : public GameFlowCommandsFixture
{
protected:
    // Looks for the name at any depth, but only below the follow-ups' root, so an object of the
    // same name elsewhere on the screen is not taken. Gives null when the root or the child is
    // missing; callers that use the result directly count on the panel being part of the screen.
    static ZizavEngine::Transform* FollowUpChild(Cobblecart::LevelCompleteScreen* screen, const char* name)
    {
        ZizavEngine::Transform* root = screen->get_transform()->Find(System::String::New(Manifest::FollowUp::kRoot));
        return root != nullptr ? Cobblecart::TransformSearch::FindDeepChild(root, System::String::New(name)) : nullptr;
    }
    // Builds on FollowUpChild and passes its null on, so a missing panel reaches the caller as a
    // null view. Shows accepts that; code that reads the view's objects itself has to check first.
    static Cobblecart::TwoStateView* FollowUpView(Cobblecart::LevelCompleteScreen* screen, const char* name)
    {
        ZizavEngine::Transform* place = FollowUpChild(screen, name);
        return place != nullptr ? Cobblecart::GetComponentOf<Cobblecart::TwoStateView>(place->get_gameObject()) : nullptr;
    }
    // The default object is a view's open side, the alternate one its locked side. A null view
    // counts as not showing, so a false result alone does not prove that the panel exists.
    static bool Shows(Cobblecart::TwoStateView* view) { return view != nullptr && view->defaultObject->get_activeSelf(); }
    // The level from its stored solution to the goal and the results screen's buttons, with a
    // look at the screen each frame from its first one: its follow-up panels open before the
    // buttons come in.
    static Cobblecart::LevelCompleteScreen* FinishLevelWatching(Cobblecart::LevelManager* level, const std::function<void(Cobblecart::LevelCompleteScreen*)>& look)
    {
        // The helper returns a pointer, and gtest's fatal ASSERT macros need a void function. The
        // steps here therefore use EXPECT and carry on after a failure, and a null result tells
        // the caller that the finish did not come through.
        Solution solution;
        std::string error;
        EXPECT_TRUE(ReadSolution(DataFolder(), Text(Cobblecart::LevelSetup::Of(level)->GetLevelName()), solution, error)) << error;
        EXPECT_TRUE(PlaceSolution(level, solution));
        EXPECT_TRUE(RunToGoal(level, solution, 2400));
        // Waits at most 1200 frames for the buttons. The screen is fetched anew each round because
        // it is null until the level has brought it up, and the look comes before the test for the
        // buttons, so the watcher also sees the frame in which they appear.
        for (int frame = 0; frame < 1200; ++frame)
        {
            Cobblecart::LevelCompleteScreen* screen = Cobblecart::LevelFinish::Of(level)->GetCompleteScreen();
            if (screen != nullptr)
                look(screen);
            if (screen != nullptr && screen->get_ButtonsShown())
                return screen;
            if (!s_Harness->Frames(1))
                return nullptr;
        }
        return nullptr;
    }
    // Judges the rating by what would be drawn, the renderer of its background, where
    // get_RatingShown gives the screen's own account. The tests check both, since one could change
    // without the other. A missing background or renderer reads as off.
    static bool RatingOn(Cobblecart::LevelCompleteScreen* screen)
    {
        ZizavEngine::Transform* rosette = Cobblecart::TransformSearch::FindDeepChild(screen->get_transform(), System::String::New(Manifest::LevelOverlay::kRatingBackground));
        auto* renderer = rosette != nullptr ? Cobblecart::GetComponentOf<ZizavEngine::Renderer>(rosette->get_gameObject()) : nullptr;
        return renderer != nullptr && renderer->get_enabled();
    }
};

// Calls CheckMilestoneReward directly with made-up gains. A threshold counts when it lies above
// the total before the gain and not above the total after it. With a total of 20 and thresholds 18
// and 20, a gain of 1 goes from 19 to 20 and earns 7; a gain of 2 starts on 18, which therefore
// does not count again; a gain of 3 starts at 17, crosses both and earns the higher one's 7.
TEST_F(GameFlowFollowUpStartup, AStarMilestoneCountsOnlyWhenThisShowingsStarsCrossItsThreshold)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::LevelCatalog* catalog = Flow()->get_LevelData();
        // Checked before anything shared is changed: a fatal failure leaves this lambda at once
        // and would skip the lines at its end that put the catalog and the progress store back.
        ASSERT_NE(nullptr, catalog);
        auto* group = plat::do2rur::New<Cobblecart::MilestoneGroup>();
        group->key = System::String::New("milestones.test");
        const int counterL = Cobblecart::GameProgress::GetCounterL();
        Cobblecart::GameProgress::SetCounterL(counterL + 10);
        // The milestones are measured against the stars and this counter together, so the
        // thresholds are set relative to the sum. That keeps the cases valid whatever progress the
        // store already holds. The counter has to be raised first, as the sum includes the ten
        // added to it.
        const int total = Cobblecart::GameProgress::GetTotalStars() + counterL + 10;
        group->thresholds = plat::do2rur::NewArray<std::int32_t>(2);
        group->rewards = plat::do2rur::NewArray<std::int32_t>(2);
        (*group->thresholds)[0] = total - 2, (*group->rewards)[0] = 5;
        (*group->thresholds)[1] = total, (*group->rewards)[1] = 7;
        // The catalog is shared by the whole suite. The array is replaced rather than written
        // into, so putting this pointer back restores the groups exactly.
        plat::do2rur::Array<Cobblecart::MilestoneGroup*>* saved = catalog->milestoneGroups;
        catalog->milestoneGroups = plat::do2rur::NewArray<Cobblecart::MilestoneGroup*>(1);
        (*catalog->milestoneGroups)[0] = group;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Milestone Screen"));
        // A screen on a bare object is enough here: the reward check is called by itself, without
        // a finished level or the screen's panels.
        Cobblecart::LevelCompleteScreen* screen = Cobblecart::AddComponentTo<Cobblecart::LevelCompleteScreen>(holder);
        // Off until the group's flag is set.
        EXPECT_EQ(0, screen->CheckMilestoneReward(1));
        // The flag is stored under the group's key, so this text has to match the key given to the
        // group above. With the flag unset the same gain of 1 earned nothing.
        Cobblecart::GameProgress::SetPrefixedBoolB("milestones.test", true);
        // gained, then the reward: none without new stars; the new total's threshold counts, the
        // old total's does not; the higher threshold wins.
        for (const auto& [gained, reward] : std::vector<std::pair<int, int>> {{0, 0}, {1, 7}, {2, 7}, {3, 7}})
            EXPECT_EQ(reward, screen->CheckMilestoneReward(gained)) << gained;
        (*group->thresholds)[1] = total + 1;
        // The upper threshold now lies one above the total, out of reach of any gain. With a total
        // of 20 the thresholds are 18 and 21: a gain of 2 starts on 18 and crosses nothing, a gain
        // of 3 starts at 17 and earns the lower one's 5.
        EXPECT_EQ(0, screen->CheckMilestoneReward(2));
        EXPECT_EQ(5, screen->CheckMilestoneReward(3));
        // The screen keeps the group whose threshold was crossed last, which is where the
        // milestone panel's title and key can come from.
        EXPECT_EQ(group, screen->get_MilestoneGroup());
        Cobblecart::GameProgress::SetPrefixedBoolB("milestones.test", false);
        Cobblecart::GameProgress::SetCounterL(counterL);
        catalog->milestoneGroups = saved;
        ZizavEngine::Object::Destroy(holder);
    }));
}

// The finish that brings the group's regular levels to the stars its bonus level needs: the
// bonus level's page comes in the rating's place, locked first, then open with the level's label,
// and its play button loads the bonus level.
TEST_F(GameFlowFollowUpStartup, AFinishThatOpensTheBonusLevelShowsItsPageInTheRatingsPlaceAndItsButtonPlaysIt)
{
    namespace FollowUp = Manifest::FollowUp;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeData* episode = flow->get_LevelData()->GetEpisode(0);
    ASSERT_NE(nullptr, episode->starRequirements);
    // The bounds below make the set-up possible. With at least one star needed, the count of stars
    // to hand out is not negative; with at most ten, the nine stars of three full levels can still
    // bring the group to one short.
    const int need = (*episode->starRequirements)[0];
    ASSERT_GE(need, 1);
    ASSERT_LE(need, 10);
    // One star short of the bonus level before the group's fourth level is finished.
    std::vector<std::pair<std::string, int>> saved;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Hands out one star less than needed over the first three levels, up to three each. If 8
        // are needed, 7 are left to give: the levels get 3, 3 and 1, and the fourth gets 0, so its
        // finish supplies the missing star.
        int left = need - 1;
        for (int index = 0; index < 4; ++index)
        {
            const std::string name = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, index));
            // Read before the stars are overwritten further down, so the last step of the test can
            // put them back.
            saved.emplace_back(name, Cobblecart::GameProgress::GetStars(name));
            const int stars = index < 3 ? std::min(3, left) : 0;
            left -= stars;
            // The first three levels are flagged, while the fourth has its completed mark cleared.
            // Without that, its finish would not count as a first completion, and the part given
            // below depends on one.
            if (index < 3)
                Cobblecart::GameProgress::SetSuffixFlagA(name);
            else
                Cobblecart::GameProgress::SetInt(name + Manifest::Progress::kCompletedSuffix, 0);
            Cobblecart::GameProgress::SetStars(name, stars);
        }
    }));
    Cobblecart::LevelManager* level = LoadLevel(3);
    ASSERT_NE(nullptr, level);
    // The bonus level has to be locked at this point, or the finish would open nothing and no page
    // would come. Indexes count from zero: level 3 is the group's fourth, level 4 its bonus level.
    ASSERT_FALSE(flow->get_IsBonusLevelUnlocked());
    // The first completion also gives a part: the bonus level's page still has the stage.
    constexpr int kPartType = 9;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The reward is put on the loaded level object, so it has to follow LoadLevel and be in
        // place before the finish.
        level->partRewards = plat::do2rur::NewArray<Cobblecart::PartReward*>(1);
        (*level->partRewards)[0] = plat::do2rur::New<Cobblecart::PartReward>();
        (*level->partRewards)[0]->partType = kPartType;
        (*level->partRewards)[0]->count = 1;
    }));
    // Events from earlier tests may already be recorded. Their count is the starting point for
    // reading the list later, so that just this finish's events are compared.
    const size_t followUpsBefore = NativeEvents(FollowUp::kFollowUpEvent).size();
    bool lockedFirst = false;
    bool chimed = false;
    bool openedFirst = false;
    Cobblecart::LevelCompleteScreen* screen = FinishLevelWatching(level, [&](Cobblecart::LevelCompleteScreen* shown) {
        Cobblecart::TwoStateView* watched = FollowUpView(shown, FollowUp::kBonusPages[2]);
        // The order of these two lines matters. The open side is noted first, so a frame in which
        // the page is already open cannot count as locked; lockedFirst can become true only on a
        // frame before the page has opened.
        openedFirst = openedFirst || Shows(watched);
        lockedFirst = lockedFirst || (!openedFirst && watched != nullptr && watched->alternateObject->get_activeSelf());
        // Noted on each frame and kept, because the sound may have ended by the time the buttons
        // are in and the checks begin.
        chimed = chimed || PlayingCopiesOf(FollowUp::kUnlockPanelSound) > 0;
    });
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(screen->get_HasUnlockPanel());
    EXPECT_TRUE(Cobblecart::LevelManager::IsLevelOpen(0, 4));

    Cobblecart::TwoStateView* page = FollowUpView(screen, FollowUp::kBonusPages[2]);
    ASSERT_NE(nullptr, page);
    ASSERT_NE(nullptr, page->alternateObject);
    // The other episodes' pages stay hidden.
    for (const char* other : {FollowUp::kBonusPages[0], FollowUp::kBonusPages[1]})
    {
        // Both sides are read directly instead of through Shows, which would miss a page standing
        // in its locked state. That is why the view itself must be there first.
        Cobblecart::TwoStateView* view = FollowUpView(screen, other);
        ASSERT_NE(nullptr, view) << other;
        EXPECT_FALSE(view->defaultObject->get_activeSelf() || view->alternateObject->get_activeSelf()) << other;
    }
    // The page may still be locked when the buttons come in, so the watch goes on for up to 600
    // frames. If it opened earlier the loop does not run, and the notes made during the finish
    // have to be enough.
    for (int frame = 0; frame < 600 && !Shows(page); ++frame)
    {
        lockedFirst = lockedFirst || page->alternateObject->get_activeSelf();
        chimed = chimed || PlayingCopiesOf(FollowUp::kUnlockPanelSound) > 0;
        ASSERT_TRUE(s_Harness->Frames(1));
    }
    ASSERT_TRUE(Shows(page));
    EXPECT_TRUE(lockedFirst);
    // The page opened with its chime.
    EXPECT_TRUE(chimed);
    // The part is still granted and remembered although the bonus page has the stage; just its
    // panel stays closed.
    EXPECT_EQ(kPartType, screen->get_UnlockedPartKey());
    EXPECT_FALSE(Shows(FollowUpView(screen, FollowUp::kPartView)));
    EXPECT_FALSE(page->alternateObject->get_activeSelf());
    // The page's label is the bonus level's, its title popped in, its decorations sway on.
    auto* label = Cobblecart::GetComponentOf<Cobblecart::LevelText>(
        Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kPageLabel))->get_gameObject());
    ASSERT_NE(nullptr, label);
    const std::string bonusLabel = Text(Cobblecart::EpisodeSelectionScreen::GetLevelLabel(4));
    EXPECT_EQ(bonusLabel, Text(label->text));
    ZizavEngine::Transform* title = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kUnlockTitle));
    ASSERT_NE(nullptr, title);
    // Gives the title's pop-in time to settle at full scale. The decorations are checked after the
    // same wait, which shows that their sway goes on beyond the opening.
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_NEAR(1.0f, title->get_localScale().x, 0.01f);
    for (const char* name : FollowUp::kDecorations)
    {
        ZizavEngine::Transform* decoration = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(name));
        ASSERT_NE(nullptr, decoration) << name;
        auto* sway = Cobblecart::GetComponentOf<ZizavEngine::Animation>(decoration->get_gameObject());
        ASSERT_NE(nullptr, sway) << name;
        EXPECT_TRUE(sway->IsPlaying(System::String::New(FollowUp::kSwayClip))) << name;
    }
    // The rating stays away, also when the flow shows the screen again.
    EXPECT_EQ(0, screen->get_RatingShown());
    EXPECT_FALSE(RatingOn(screen));
    // Showing the screen a second time must neither bring the rating back nor report the follow-up
    // again; the event count below is taken after this call and still has to be one.
    ASSERT_TRUE(s_Harness->Step([&] { screen->ShowAgain(); }));
    {
        // The page's plate is read off the last of them.
        DrawnFrames drawn;
        ASSERT_TRUE(s_Harness->Frames(5));
    }
    EXPECT_EQ(0, screen->get_RatingShown());
    const std::vector<plat::AnalyticsClient::Event> followUps = NativeEvents(FollowUp::kFollowUpEvent, followUpsBefore);
    ASSERT_EQ(1u, followUps.size());
    EXPECT_EQ(Text(flow->GetEpisodeName()) + FollowUp::kSeparator + bonusLabel, followUps[0].parameters.at(FollowUp::kFollowUpKey));
    // On screen: the page's plate in its colour beside the play button.
    {
        const Camera* camera = LevelCamera();
        ASSERT_NE(nullptr, camera);
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        // An empty capture has no pixels to sample, so its size is checked before the frame is
        // written out or read.
        ASSERT_GT(frame.width, 0u);
        if (const char* shot = std::getenv("COBBLE_FLOW_SHOT"))
            plat::WritePNG(std::string(shot) + ".bonus.png", frame);
        const ZizavEngine::Vector3 centre = page->get_transform()->get_position();
        // Samples the plate a little right of and below the page's centre. The test compares two
        // of the pixel's bytes with a margin instead of an exact colour: for 0xC8503CFF the top
        // byte is 200 and the one at bits 8 to 15 is 60, and 200 is more than 60 + 60, so it
        // passes. The casts to int keep the sum signed.
        const uint32_t plate = PixelAt(frame, *camera, ZizavEngine::Vector3 {centre.x + 1.1f, centre.y - 0.9f, centre.z});
        EXPECT_GT(int((plate >> 24) & 0xFF), int((plate >> 8) & 0xFF) + 60) << std::hex << plate;
    }
    // Its play button, tapped, plays the bonus level.
    ZizavEngine::Transform* play = Cobblecart::TransformSearch::FindDeepChild(page->get_transform(), System::String::New(FollowUp::kPlayButton));
    ASSERT_NE(nullptr, play);
    const ZizavEngine::Vector3 at = play->get_position();
    ASSERT_TRUE(Tap(ScreenOf(at.x, at.y)));
    // Passing the finished level lets the wait tell it from the new one. It is still the current
    // level when the tap lands, and would otherwise be taken for the bonus level.
    Cobblecart::LevelManager* bonus = WaitForBuilding(level);
    ASSERT_NE(nullptr, bonus);
    EXPECT_EQ(4, Cobblecart::LevelSetup::Of(bonus)->get_LevelIndex());
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const auto& [name, stars] : saved)
            Cobblecart::GameProgress::SetStars(name, stars);
    }));
}

// A first completion's other follow-ups, one at a time in the rating's place: a star milestone
// before a part the level gives, a part before a new place; with none the rating shows.
TEST_F(GameFlowFollowUpStartup, AMilestoneComesBeforeAPartAndAPartBeforeANewPlaceEachInTheRatingsPlace)
{
    namespace FollowUp = Manifest::FollowUp;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(4);
    ASSERT_NE(nullptr, flow);
    const std::string first = Text(Cobblecart::LevelCatalog::GetLevelNameOf(0, 0));
    const char* groupKey = "followups.test";
    const char* placeKey = "followups.place";
    constexpr int kPartType = 7;
    Cobblecart::LevelCatalog* catalog = flow->get_LevelData();
    // The catalog's groups and the flow's place table are shared with other tests. Both are
    // replaced below and put back in the last step.
    plat::do2rur::Array<Cobblecart::MilestoneGroup*>* savedGroups = catalog->milestoneGroups;
    Cobblecart::PlaceTable* savedPlaces = flow->placeTable;
    auto* group = plat::do2rur::New<Cobblecart::MilestoneGroup>();
    group->key = System::String::New(groupKey);
    group->title = System::String::New("Star Club");
    group->thresholds = plat::do2rur::NewArray<std::int32_t>(1);
    group->rewards = plat::do2rur::NewArray<std::int32_t>(1);
    (*group->rewards)[0] = 7;
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->milestoneGroups = plat::do2rur::NewArray<Cobblecart::MilestoneGroup*>(1);
        (*catalog->milestoneGroups)[0] = group;
    }));
    const struct
    {
        bool milestone;
        bool part;
        bool place;
        // The view expected in the rating's place, or null when the rating itself should show.
        // Each row drops the follow-up that won the row before, so the next in rank has to come
        // forward.
        const char* shown;
    } cases[] = {
        {true, true, true, FollowUp::kMilestoneView},
        {false, true, true, FollowUp::kPartView},
        {false, false, true, FollowUp::kPlacePage},
        {false, false, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shown != nullptr ? c.shown : "the rating");
        // The level finished for the first time once more.
        ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::GameProgress::SetInt(first + Manifest::Progress::kCompletedSuffix, 0); }));
        Cobblecart::LevelManager* level = LoadLevel(0);
        ASSERT_NE(nullptr, level);
        // Taken anew for each case because the store keeps adding up. Starting from 0, the two
        // cases with a part leave 2 and then 4, and the last two have to stay at 4.
        const int partsBefore = Cobblecart::GameProgress::GetTypeCountA(std::to_string(kPartType));
        ASSERT_TRUE(s_Harness->Step([&] {
            // The milestone at the stars' total: the completion star reaches it.
            (*group->thresholds)[0] = Cobblecart::GameProgress::GetTotalStars() + Cobblecart::GameProgress::GetCounterL();
            // The group stays in the catalog for all the cases and its flag decides whether it
            // counts, so a case without a milestone needs no other change to it.
            Cobblecart::GameProgress::SetPrefixedBoolB(groupKey, c.milestone);
            level->partRewards = plat::do2rur::NewArray<Cobblecart::PartReward*>(c.part ? 1 : 0);
            if (c.part)
            {
                (*level->partRewards)[0] = plat::do2rur::New<Cobblecart::PartReward>();
                (*level->partRewards)[0]->partType = kPartType;
                (*level->partRewards)[0]->count = 2;
            }
            // Cleared first, so that a case without a place does not inherit the table built for
            // the case before.
            flow->placeTable = nullptr;
            if (c.place)
            {
                flow->placeTable = plat::do2rur::As<Cobblecart::PlaceTable>(ZizavEngine::ScriptableObject::CreateInstance(Cobblecart::TypeOfClass<Cobblecart::PlaceTable>()));
                flow->placeTable->entries = plat::do2rur::NewArray<Cobblecart::PlaceEntry*>(1);
                auto* entry = plat::do2rur::New<Cobblecart::PlaceEntry>();
                // The entry is matched by the level's name as the flow gives it, which is why the
                // table is built after the level has loaded.
                entry->name = flow->GetCurrentLevelName();
                entry->value = System::String::New(placeKey);
                (*flow->placeTable->entries)[0] = entry;
            }
            // A place is new only once: each case that has one leaves this flag true. Without the
            // reset the second and third cases would have no new place to offer.
            Cobblecart::GameProgress::SetPrefixedBool(placeKey, false);
        }));
        // The milestone's button gets the group's key: it starts with an empty argument, given as
        // the screen comes up, before any panel opens.
        Cobblecart::CallbackHolder* milestoneButton = nullptr;
        bool placeChimed = false;
        const char* views[3] = {FollowUp::kMilestoneView, FollowUp::kPartView, FollowUp::kPlacePage};
        Cobblecart::LevelCompleteScreen* screen = FinishLevelWatching(level, [&](Cobblecart::LevelCompleteScreen* shown) {
            // Done on the first look alone. The screen later writes the group's key into this
            // invocation, and replacing it again on a later frame would lose the key.
            if (milestoneButton == nullptr)
            {
                milestoneButton = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(FollowUpChild(shown, FollowUp::kMilestoneButton)->get_gameObject());
                if (milestoneButton != nullptr)
                    milestoneButton->Invocation = plat::do2rur::New<Cobblecart::MethodInvocation>(static_cast<ZizavEngine::Component*>(shown), System::String::New(FollowUp::kPlayMethod), System::String::New(""));
            }
            placeChimed = placeChimed || PlayingCopiesOf(FollowUp::kPlacePanelSound) > 0;
        });
        ASSERT_NE(nullptr, screen);
        ASSERT_NE(nullptr, milestoneButton);
        // Ends the wait on the rating or on any of the three panels, not just the expected one. A
        // wrong choice then fails the comparisons below and names the view, instead of using up
        // the 600 frames.
        const auto anyShown = [&] {
            bool shown = screen->get_RatingShown() > 0;
            for (const char* name : views)
                shown = shown || Shows(FollowUpView(screen, name));
            return shown;
        };
        for (int frame = 0; frame < 600 && !anyShown(); ++frame)
        {
            placeChimed = placeChimed || PlayingCopiesOf(FollowUp::kPlacePanelSound) > 0;
            ASSERT_TRUE(s_Harness->Frames(1));
        }
        // Only the new place's page opens with its chime.
        EXPECT_EQ(c.shown != nullptr && std::string(c.shown) == FollowUp::kPlacePage, placeChimed);
        // More time after the first panel has come up: a second one that wrongly followed it would
        // be seen by the checks below, and the place title's pop-in can settle at full scale.
        ASSERT_TRUE(s_Harness->Frames(60));
        for (const char* name : views)
            EXPECT_EQ(c.shown != nullptr && std::string(c.shown) == name, Shows(FollowUpView(screen, name))) << name;
        EXPECT_EQ(c.shown == nullptr, screen->get_RatingShown() > 0);
        EXPECT_EQ(c.shown == nullptr, RatingOn(screen));
        // Rank decides what is shown, not what is earned. In the first case the milestone has the
        // stage, yet the part's key is 7, its count has grown by 2 and the place is marked as
        // found.
        EXPECT_EQ(c.part ? kPartType : 0, screen->get_UnlockedPartKey());
        EXPECT_EQ(partsBefore + (c.part ? 2 : 0), Cobblecart::GameProgress::GetTypeCountA(std::to_string(kPartType)));
        EXPECT_EQ(c.place, screen->get_HasPlacePanel());
        EXPECT_EQ(c.place, Cobblecart::GameProgress::GetPrefixedBool(placeKey));
        const auto valueOf = [&](const char* view) { return Text(FollowUpView(screen, view)->valueLabel->text); };
        if (c.milestone)
        {
            EXPECT_EQ("+7", valueOf(FollowUp::kMilestoneView));
            auto* title = Cobblecart::GetComponentOf<Cobblecart::LevelText>(FollowUpChild(screen, FollowUp::kMilestoneTitle)->get_gameObject());
            EXPECT_EQ("Star Club", Text(title->text));
            // Reads the argument back from the invocation the test itself gave the button, which
            // shows that the screen changed that one and did not leave its first argument in
            // place.
            plat::do2rur::Array<Cobblecart::ParameterSlot*>* slots = milestoneButton->Invocation->RefreshParameters();
            ASSERT_EQ(1, slots->Length());
            EXPECT_EQ(groupKey, Text(plat::do2rur::As<System::String>((*slots)[0]->objectValue)));
        }
        else if (c.part)
            EXPECT_EQ(std::string(FollowUp::kPartPrefix) + std::to_string(kPartType), valueOf(FollowUp::kPartView));
        else if (c.place)
        {
            auto* placeButton = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(FollowUpChild(screen, FollowUp::kPlaceButton)->get_gameObject());
            ASSERT_NE(nullptr, placeButton->Invocation);
            EXPECT_EQ(FollowUp::kPlaceHandler, Text(placeButton->Invocation->methodName));
            ZizavEngine::Transform* title = FollowUpChild(screen, FollowUp::kPlaceTitle);
            EXPECT_NEAR(1.0f, title->get_localScale().x, 0.01f);
        }
        // Shown again, the screen leaves the rating to a follow-up that had the stage.
        if (c.shown != nullptr)
        {
            // Left out for the last case, where the rating had the stage itself and so has no
            // reason to stay away.
            ASSERT_TRUE(s_Harness->Step([&] { screen->ShowAgain(); }));
            ASSERT_TRUE(s_Harness->Frames(5));
            EXPECT_EQ(0, screen->get_RatingShown());
        }
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        catalog->milestoneGroups = savedGroups;
        flow->placeTable = savedPlaces;
        Cobblecart::GameProgress::SetPrefixedBoolB(groupKey, false);
    }));
}

// The button row's cutscene entry where the episode plays a cutscene after the level (the data
// set's episode names none: the test gives it an outro and the row its entry): hidden in a short
// episode and, while the eighth setting holds, until the level has three stars; otherwise it plays
// the outro, marks the cutscene offered and stands back once.
TEST_F(GameFlowFollowUpStartup, TheCutsceneEntryOfTheButtonRowPlaysTheOutroOnlyInALongEpisodeAndWithTheStarsTheSettingAsks)
{
    namespace Episode = Manifest::Episode;
    Cobblecart::LevelFlowManager* flow = EnterEpisodeAfter(0);
    ASSERT_NE(nullptr, flow);
    Cobblecart::EpisodeData* episode = flow->get_LevelData()->GetEpisode(0);
    const int count = episode->ListedLevelCount();
    // The test needs a long episode for its main cases and makes the short one itself, by cutting
    // the list to ten records.
    ASSERT_GE(count, 16);
    plat::do2rur::Array<Cobblecart::LevelRecord*>* allLevels = episode->levels;
    System::String* savedOutro = episode->outroSceneName;
    const bool savedFlag8 = Cobblecart::GameConfig::get_Settings()->Flag8;
    const char* outro = "FinaleScene";
    const std::string offered = std::string(outro) + Episode::kCutsceneSeenSuffix;
    // The screen's row with its cutscene entry, checked and gone within one frame.
    const auto showRow = [&](const std::function<void(Cobblecart::LevelCompleteScreen*, ZizavEngine::GameObject*)>& check) {
        // Builds the least that SetupNextButtons works on: a screen, its row and one entry under
        // the row, named by the manifest. A fatal failure inside check returns from check alone,
        // so both objects are still destroyed.
        return s_Harness->Step([&] {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Row Screen"));
            Cobblecart::LevelCompleteScreen* screen = Cobblecart::AddComponentTo<Cobblecart::LevelCompleteScreen>(holder);
            screen->buttonsPanel = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Row"));
            auto* entry = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Episode::kNextEntries[1]));
            entry->get_transform()->SetParent(screen->buttonsPanel->get_transform(), false);
            Cobblecart::AddComponentTo<Cobblecart::CallbackHolder>(entry);
            check(screen, entry);
            // The row is not a child of the screen's object and needs a call of its own; the entry
            // goes with the row as its child.
            ZizavEngine::Object::Destroy(screen->buttonsPanel);
            ZizavEngine::Object::Destroy(holder);
        });
    };

    // The last regular level of a ten-level episode: the cutscene follows, yet the entry hides.
    ASSERT_NE(nullptr, LoadLevel(8));
    ASSERT_TRUE(showRow([&](Cobblecart::LevelCompleteScreen* screen, ZizavEngine::GameObject* entry) {
        episode->levels = plat::do2rur::NewArray<Cobblecart::LevelRecord*>(10);
        for (int i = 0; i < 10; ++i)
            (*episode->levels)[i] = (*allLevels)[i];
        episode->outroSceneName = System::String::New(outro);
        // The episode is entered again after each change to its data in this test, here and after
        // the restoring lines, so that the flow works from the data as it now stands.
        flow->EnterEpisode(0);
        screen->SetupNextButtons();
        // The mode still says that a cutscene comes next. It is the short episode that hides the
        // entry, not the lack of an outro.
        EXPECT_EQ(1, screen->get_NextMode());
        EXPECT_FALSE(entry->get_activeSelf());
        episode->levels = allLevels;
        flow->EnterEpisode(0);
    }));

    // The same place as index 8 in the ten-level list: the last record is the bonus level, so the
    // last regular one is two below the count. With 16 levels that is index 14.
    Cobblecart::LevelManager* level = LoadLevel(count - 2);
    ASSERT_NE(nullptr, level);
    const std::string name = Text(Cobblecart::LevelSetup::Of(level)->GetLevelName());
    const struct
    {
        bool flag8;
        int stars;
        // The first case shows that a single star is enough with the setting off; the other two,
        // with it on, stand on either side of the three-star limit.
        bool shown;
    } cases[] = {{false, 1, true}, {true, 2, false}, {true, 3, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flag8) + " " + std::to_string(c.stars));
        ASSERT_TRUE(showRow([&](Cobblecart::LevelCompleteScreen* screen, ZizavEngine::GameObject* entry) {
            Cobblecart::GameConfig::get_Settings()->Flag8 = c.flag8;
            Cobblecart::GameProgress::SetStars(name, c.stars);
            // A case that shows the entry leaves this mark at 1, so it is cleared each time.
            // Otherwise the second case, which must not set it, would find the first one's mark.
            Cobblecart::GameProgress::SetInt(offered, 0);
            episode->outroSceneName = System::String::New(outro);
            flow->EnterEpisode(0);
            ASSERT_TRUE(flow->get_HasCutsceneAfterLevel());
            // Read before the first set-up, which moves the entry. From a rest of 0 it has to
            // stand at -8 after both calls, where a shift repeated on the second call would give
            // -16.
            const float restZ = entry->get_transform()->get_position().z;
            // Shown twice, as the flow shows a finished screen again.
            screen->SetupNextButtons();
            screen->SetupNextButtons();
            EXPECT_EQ(1, screen->get_NextMode());
            EXPECT_EQ(c.shown, entry->get_activeSelf());
            EXPECT_EQ(c.shown ? 1 : 0, Cobblecart::GameProgress::GetInt(offered, 0));
            auto* button = Cobblecart::GetComponentOf<Cobblecart::CallbackHolder>(entry);
            ASSERT_NE(nullptr, button->Invocation);
            EXPECT_EQ(Episode::kOutroHandler, Text(button->Invocation->methodName));
            // The handler is set and found on its target in the hidden case too: hiding the entry
            // does not leave its button without a command.
            EXPECT_TRUE(button->Invocation->get_IsResolved());
            EXPECT_NEAR(c.shown ? restZ - 8.0f : restZ, entry->get_transform()->get_position().z, 1e-4f);
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfig::get_Settings()->Flag8 = savedFlag8;
        Cobblecart::GameProgress::SetStars(name, 3);
        episode->outroSceneName = savedOutro;
        flow->EnterEpisode(0);
    }));
}

// The results screen's shop button opens the shop only while the seventh switch offers it.
TEST_F(GameFlowFollowUpStartup, TheResultsScreensShopButtonOpensTheShopOnlyWithTheSeventhSwitch)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    Cobblecart::LevelManager* level = LoadLevel(0);
    ASSERT_NE(nullptr, level);
    Cobblecart::LevelCompleteScreen* screen = FinishLevel(level);
    ASSERT_NE(nullptr, screen);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
        // The settings object is shared, so the switch is saved, tried both ways and put back
        // within the same step.
        const bool flag7 = config->Flag7;
        config->Flag7 = false;
        EXPECT_FALSE(screen->OpenShop());
        config->Flag7 = true;
        // With the switch on, the answer depends on whether a living panel host is stored, since
        // that is what shows the shop. The expected value is worked out from the host, so the
        // check holds with or without one.
        EXPECT_EQ(Cobblecart::IsAlive(Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()), screen->OpenShop());
        config->Flag7 = flag7;
    }));
}
} // namespace
} // namespace game_flow_follow_up_startup_tests
