// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_facebook_login_startup_tests
{
namespace
{
// A logged-in Facebook account is linked to the new player and the stored token cleared; a
// further session's player finds the account taken and signs in as the player it belongs to;
// logging out of Facebook makes a new session of the stored token (none: a new player).
TEST_F(GameCloudStartup, AFacebookLoginLinksTheAccountOrSignsInAsThePlayerItBelongsTo)
{
    ScriptedSocialSdk social;
    social.loggedIn = true;
    social.token = "fb-token-1";
    social.userId = "fb-user-1";
    backend.SetFacebookUser(social.token, social.userId);
    Cobblecart::SocialSdk::set_Current(&social);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady()) << GameServices::get_SignInResult();
    const std::string owner = GameServices::get_Session()->PlayerId();
    EXPECT_EQ(owner, backend.PlayerIdOfNetwork("facebook", social.userId));
    EXPECT_EQ(2, GameServices::get_SignInMode());
    EXPECT_EQ("", StoredToken());
    EXPECT_EQ(social.token, Cobblecart::BackendClient::get_Instance().get_NetworkToken());
    EXPECT_EQ(social.userId, Cobblecart::BackendClient::get_Instance().get_NetworkUserId());
    EXPECT_EQ("backend-" + owner, Cobblecart::BackendClient::get_Instance().get_PlayerId());

    // No stored token: the new session registers another player, whose link of the account is
    // refused, so the session logs in with the account and is its owner's again.
    const std::size_t registrations = backend.RequestsTo("sessions/register").size();
    ASSERT_TRUE(harness->Step([] { GameServices::RestartSession(); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    EXPECT_EQ(registrations + 1, backend.RequestsTo("sessions/register").size());
    EXPECT_EQ(1u, backend.RequestsTo("sessions/login").size());
    EXPECT_EQ(owner, GameServices::get_Session()->PlayerId());
    EXPECT_EQ(2, GameServices::get_SignInMode());
    EXPECT_EQ("backend-" + owner, Cobblecart::BackendClient::get_Instance().get_PlayerId());

    // Logging out of Facebook: a new session, and with no stored token a new player without it.
    ASSERT_TRUE(harness->Step([&] {
        social.loggedIn = false;
        Cobblecart::TypedEvent<Cobblecart::SocialLoggedOutEvent>::Send(Cobblecart::SocialLoggedOutEvent {});
    }));
    EXPECT_FALSE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    const std::string fresh = GameServices::get_Session()->PlayerId();
    EXPECT_NE(owner, fresh);
    EXPECT_EQ(1, GameServices::get_SignInMode());
    EXPECT_EQ("backend-" + fresh, Cobblecart::BackendClient::get_Instance().get_PlayerId());
    EXPECT_EQ(GameServices::get_Session()->GetRefreshToken(), StoredToken());
    Cobblecart::SocialSdk::set_Current(nullptr);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
