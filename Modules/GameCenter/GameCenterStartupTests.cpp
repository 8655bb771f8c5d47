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

#include <string>
#include <vector>

namespace game_center_startup_tests
{
namespace
{
namespace GC = ZizavEngine::SocialPlatforms::GameCenter;
using plat::gamekit::GameCenterFake;
using plat::gamekit::LocalPlayerFake;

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

TEST(GameCenterStartup, ScriptsSignInAndReportProgressAndHearBackFromThePlayerLoop)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::HarnessOptions options = bundle.Options();
    options.profile.frameworks.insert(plat::gamekit::kGameKitFramework);
    GameCenterFake::Reset();
    LocalPlayerFake::Reset();
    {
        plat::testing::LifecycleHarness harness(options);
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        ASSERT_TRUE(harness.Step([] { GC::SocialApi::get_LocalPlayer()->Authenticate(GC::BoolCallback::Bind<&SignedIn>()); }));
        EXPECT_EQ(1, LocalPlayerFake::AuthenticationsStarted());
        ASSERT_TRUE(harness.Step([] { LocalPlayerFake::FinishSignIn(true); }));
        GameCenterFake::WaitForCompletions();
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
        ASSERT_EQ(1u, GameCenterFake::Reported().size());
        EXPECT_EQ("meadow.finished", GameCenterFake::Reported()[0].identifier);
        EXPECT_EQ(100.0, GameCenterFake::Reported()[0].percentComplete);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    GameCenterFake::Reset();
    LocalPlayerFake::Reset();
}
}
}
