// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_failed_sign_in_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, AFailedSignInLetsTheBootGoOnOffline)
{
    backend.Override("POST", "sessions/register", 500, "{}", -1);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(GameServices::kRegisterFailed, GameServices::get_SignInResult());
    EXPECT_TRUE(GameServices::get_IsUnavailable());
    EXPECT_EQ(nullptr, GameServices::get_Storage());
    ASSERT_TRUE(FramesUntil(AtMainMenu)) << "the boot went on offline";
    CloudStorage::Get(System::String::New("garage"), Read, Failed);
    ASSERT_TRUE(harness->Frames(5));
    EXPECT_TRUE(s_Read.empty());
    EXPECT_EQ(0, s_Failures);
}
}
}
}
