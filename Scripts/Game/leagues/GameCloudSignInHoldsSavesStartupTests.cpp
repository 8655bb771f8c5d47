// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"

#include <functional>
#include <string>

namespace cloud_testing
{
namespace game_cloud_sign_in_holds_saves_startup_tests
{
namespace
{
using Cobblecart::GameProgress;

// The backend's link of the next sign-in, held until the case answers it.
std::function<void(const std::string&)> s_HeldLink;
std::string s_HeldPlayer;

// A new login of the services (a new session, as the player's logout of Facebook makes) holds
// the progress store's automatic saves while it is in flight; its end opens the store's profile
// again, and what changed meanwhile is saved at the next frame's end.
TEST_F(GameCloudStartup, ASignInInFlightHoldsTheProgressSavesUntilItsEnd)
{
    constexpr const char* kKey = "cobble.test.heldDuringSignIn";
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    // The boot's own sign-in, a new session's too, freed the saves at its end.
    ASSERT_TRUE(GameProgress::get_IsInitialized());
    ASSERT_EQ(0, GameServices::get_SignInResult());
    // The next login stays in flight until its backend link is answered.
    Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
        s_HeldPlayer = "backend-" + client.get_SessionPlayerId();
        s_HeldLink = std::move(answer);
    });
    ASSERT_TRUE(harness->Step([&] {
        GameServices::RestartSession();
        GameProgress::SetInt(kKey, 7);
    }));
    const std::int32_t saves = GameProgress::get_SaveCount();
    ASSERT_TRUE(FramesUntil([] { return s_HeldLink != nullptr; }));
    ASSERT_TRUE(harness->Frames(3));
    ASSERT_FALSE(GameServices::get_IsSignInOver()) << GameServices::get_SignInResult();
    EXPECT_FALSE(GameProgress::get_IsInitialized());
    ASSERT_NE(nullptr, GameProgress::get_Store());
    EXPECT_TRUE(GameProgress::get_Store()->get_IsDirty()) << "saved while the login was in flight";
    EXPECT_EQ(saves, GameProgress::get_SaveCount());
    ASSERT_TRUE(harness->Step([] { s_HeldLink(s_HeldPlayer); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(harness->Frames(2));
    EXPECT_EQ(0, GameServices::get_SignInResult());
    EXPECT_TRUE(GameServices::get_IsReady());
    // The same (default) profile stays open: no new store, its value kept and now saved.
    EXPECT_EQ("", GameProgress::get_ProfileName());
    EXPECT_TRUE(GameProgress::get_IsInitialized());
    EXPECT_FALSE(GameProgress::get_Store()->get_IsDirty());
    EXPECT_LT(saves, GameProgress::get_SaveCount());
    EXPECT_EQ(7, GameProgress::GetInt(kKey, 0));

    // The login's end opens the profile the player preferences name.
    Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
        answer("backend-" + client.get_SessionPlayerId());
    });
    ASSERT_TRUE(harness->Step([] {
        ZizavEngine::PlayerPrefs::SetString(System::String::New(Manifest::Social::kProgressProfileKey), System::String::New("kept"));
        GameServices::RestartSession();
    }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    EXPECT_EQ("kept", GameProgress::get_ProfileName());
    EXPECT_TRUE(GameProgress::get_IsInitialized());
    EXPECT_EQ(0, GameProgress::GetInt(kKey, 0));
}
}
}
}
