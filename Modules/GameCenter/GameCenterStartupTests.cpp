// The player on the default data set with and without the game-services framework: scripts
// sign in and report progress through the Social API, and the results reach them
// from the player loop, one per frame. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_center_startup_tests
{
namespace
{
namespace GC = ZizavEngine::SocialPlatforms::GameCenter;
using plat::gamekit::GameCenterFake;
using plat::gamekit::LocalPlayerFake;

// A function-local static, built on the first call. The callbacks below all write to this one
// list, so it shows the order in which answers arrived across different requests.
std::vector<std::string>& Results()
{
    static std::vector<std::string> s_Results;
    return s_Results;
}

void SignedIn(bool success)
{
    Results().push_back(success ? "signed in" : "not signed in");
}

void Reported(bool success)
{
    Results().push_back(success ? "reported" : "not reported");
}

// The callbacks run inside a frame and the checks after it, so what was delivered is kept in
// statics between the two.
plat::do2rur::Array<GC::AchievementInfo*>* s_Descriptions = nullptr;
plat::do2rur::Array<GC::AchievementProgress*>* s_Achievements = nullptr;
GC::GenericLeaderboard* s_Board = nullptr;

void DescriptionsLoaded(plat::do2rur::Array<GC::AchievementInfo*>* descriptions)
{
    s_Descriptions = descriptions;
    Results().push_back("descriptions");
}

void AchievementsLoaded(plat::do2rur::Array<GC::AchievementProgress*>* achievements)
{
    s_Achievements = achievements;
    Results().push_back("achievements");
}

void BoardLoaded(bool success)
{
    Results().push_back(success ? "board" : "no board");
}

// The back end's records come back to scripts as their objects through the player loop: the
// achievement descriptions, the player's achievements and a leaderboard's scores.
void CheckTheRecordsArriveAsScriptObjects(plat::testing::LifecycleHarness& harness)
{
    using plat::gamekit::Score;
    plat::gamekit::Achievement earned("meadow.finished");
    // The get_completed check at the end rests on this value of 100.
    earned.percentComplete = 100.0;
    GameCenterFake::SetAchievements({earned});
    GameCenterFake::SetDescriptions({{"meadow.finished", "Meadow", "Finished the meadow", "Finish the meadow", false, 10}});
    Score top("meadow.time");
    top.value = 4200;
    top.playerID = "G:1";
    top.formattedValue = "42.00";
    Score mine("meadow.time");
    mine.value = 4300;
    // The player's own score of 4300 is both second in the list and given separately, so the load
    // has to yield two scores and a local player score.
    GameCenterFake::SetLeaderboard("meadow.time", {"Meadow times", {top, mine}, mine});
    Results().clear();
    ASSERT_TRUE(harness.Step([] {
        GC::SocialApi::LoadAchievementDescriptions(GC::DescriptionsCallback::Bind<&DescriptionsLoaded>());
        GC::SocialApi::LoadAchievements(GC::AchievementsCallback::Bind<&AchievementsLoaded>());
        s_Board = dynamic_cast<GC::GenericLeaderboard*>(GC::SocialApi::NewLeaderboard());
        // A fatal assertion in the lambda leaves only the lambda. With a null board no "board"
        // entry is recorded, so the comparison of the three names fails before s_Board is used.
        ASSERT_NE(nullptr, s_Board);
        s_Board->set_boardId(System::String::New("meadow.time"));
        s_Board->LoadScores(GC::BoolCallback::Bind<&BoardLoaded>());
    }));
    // Stops as soon as all three answers are in. The bound of 20 frames turns a lost answer into a
    // failed comparison below instead of an endless wait.
    for (int frame = 0; frame < 20 && Results().size() < 3; ++frame)
    {
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(harness.Frames(1));
    }
    // The test does not depend on which load answers first, so it compares a sorted copy.
    std::vector<std::string> heard = Results();
    std::sort(heard.begin(), heard.end());
    ASSERT_EQ(std::vector<std::string>({"achievements", "board", "descriptions"}), heard);

    ASSERT_NE(nullptr, s_Descriptions);
    ASSERT_EQ(1, s_Descriptions->Length());
    EXPECT_EQ("meadow.finished", (*s_Descriptions)[0]->get_achievementId()->ToUtf8());
    EXPECT_EQ("Meadow", (*s_Descriptions)[0]->get_title()->ToUtf8());
    EXPECT_EQ(10, (*s_Descriptions)[0]->get_points());
    ASSERT_NE(nullptr, s_Achievements);
    ASSERT_EQ(1, s_Achievements->Length());
    EXPECT_EQ("meadow.finished", (*s_Achievements)[0]->get_achievementId()->ToUtf8());
    EXPECT_TRUE((*s_Achievements)[0]->get_completed());
    ASSERT_NE(nullptr, s_Board->get_scores());
    ASSERT_EQ(2, s_Board->get_scores()->Length());
    EXPECT_EQ(4200, (*s_Board->get_scores())[0]->get_scoreValue());
    // No rank was set on the score above; first place in the list has to come out as rank 1.
    EXPECT_EQ(1, (*s_Board->get_scores())[0]->get_rank());
    EXPECT_EQ("42.00", (*s_Board->get_scores())[0]->get_displayText()->ToUtf8());
    EXPECT_EQ(4300, s_Board->get_localPlayerScore()->get_scoreValue());
    EXPECT_EQ("Meadow times", s_Board->get_title()->ToUtf8());
}

TEST(GameCenterStartup, ScriptsSignInAndReportProgressAndHearBackFromThePlayerLoop)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::HarnessOptions options = bundle.Options();
    // The framework has to be in the profile before the harness is built, because the harness
    // takes these options in its constructor.
    options.profile.frameworks.insert(plat::gamekit::kGameKitFramework);
    GameCenterFake::Reset();
    LocalPlayerFake::Reset();
    {
        // The inner braces end the harness's life before the fakes are reset at the bottom, so the
        // player is gone by the time their state is cleared.
        plat::testing::LifecycleHarness harness(options);
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        ASSERT_TRUE(harness.Step([] { GC::SocialApi::get_LocalPlayer()->Authenticate(GC::BoolCallback::Bind<&SignedIn>()); }));
        EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
        ASSERT_TRUE(harness.Step([] { LocalPlayerFake::FinishSignIn(true); }));
        GameCenterFake::WaitForCompletions();
        // The kit has answered, but its result is only queued: nothing is heard until the next
        // frame delivers it.
        EXPECT_TRUE(Results().empty());
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(std::vector<std::string>({"signed in"}), Results());

        ASSERT_TRUE(harness.Step([] {
            EXPECT_TRUE(GC::SocialApi::get_LocalPlayer()->get_signedIn());
            EXPECT_EQ("Local Player", GC::GameCenterPlatform::GetLocalPlayer()->get_alias()->ToUtf8());
            GC::SocialApi::ReportProgress(System::String::New("meadow.finished"), 100.0, GC::BoolCallback::Bind<&Reported>());
        }));
        // The preliminary load, then the report.
        GameCenterFake::WaitForCompletions();
        GameCenterFake::WaitForCompletions();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(std::vector<std::string>({"signed in", "reported"}), Results());
        // Only the report itself counts here; the load that goes before it leaves no entry.
        ASSERT_EQ(1u, GameCenterFake::Reported().size());
        EXPECT_EQ("meadow.finished", GameCenterFake::Reported()[0].identifier);
        EXPECT_EQ(100.0, GameCenterFake::Reported()[0].percentComplete);
        // A fatal failure inside the helper returns from the helper alone. The wrapper makes it
        // end this test as well.
        ASSERT_NO_FATAL_FAILURE(CheckTheRecordsArriveAsScriptObjects(harness));

        // Terminate is called by hand because the abort reason has to be read while the harness
        // still exists.
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    GameCenterFake::Reset();
    LocalPlayerFake::Reset();
}
}
}
