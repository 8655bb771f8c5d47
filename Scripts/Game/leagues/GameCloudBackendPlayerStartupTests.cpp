// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace cloud_testing
{
namespace game_cloud_backend_player_startup_tests
{
namespace
{
// The sign-in of a new player registers it, stores its refresh token once and links it to the
// backend; the next start restores the same player; an offline start ends with its code and keeps
// the last backend player; an identity of the older service is migrated.
TEST_F(GameCloudStartup, TheSignInRegistersRestoresMigratesOrGoesOnOfflineWithTheLastBackendPlayer)
{
    using Cobblecart::BackendClient;
    using Cobblecart::GameProgress;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    const std::string first = GameServices::get_Session()->PlayerId();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(1, GameServices::get_SignInMode());
    const std::string token = StoredToken();
    EXPECT_EQ(GameServices::get_Session()->GetRefreshToken(), token);
    EXPECT_FALSE(token.empty());
    // The backend's player is kept in the client, the progress store, the preferences and the
    // cloud player's private data.
    const std::string backendPlayer = "backend-" + first;
    EXPECT_EQ(backendPlayer, BackendClient::get_Instance().get_PlayerId());
    EXPECT_EQ(first, BackendClient::get_Instance().get_SessionPlayerId());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());
    EXPECT_EQ(backendPlayer, ZizavEngine::PlayerPrefs::GetString(System::String::New(Manifest::Social::kBackendPlayerKey), System::String::New(""))->ToUtf8());
    EXPECT_NE(std::string::npos, backend.PlayerRecord(first).find(backendPlayer)) << backend.PlayerRecord(first);
    EXPECT_EQ(backendPlayer, GameServices::get_Session()->PrivateValue(Manifest::Social::kBackendPrivateKey));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    // A token an older release left among the preferences moves to the secure storage.
    System::String* tokenKey = System::String::New(Manifest::Social::kRefreshTokenKey);
    ASSERT_TRUE(MlnBinding::SecureText::Write(Manifest::Social::kRefreshTokenKey, ""));
    ZizavEngine::PlayerPrefs::SetString(tokenKey, System::String::New(token.c_str()));
    EXPECT_EQ(token, GameServices::ReadStoredToken());
    EXPECT_EQ(token, StoredToken());
    EXPECT_EQ("none", ZizavEngine::PlayerPrefs::GetString(tokenKey, System::String::New("none"))->ToUtf8());

    // The next start restores the stored session: the same player, the token kept as it was.
    ASSERT_TRUE(RestartServices());
    ASSERT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(first, GameServices::get_Session()->PlayerId());
    EXPECT_EQ(token, StoredToken());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());

    // Offline: the attempt ends with its code, and the stored backend player is the one played.
    s_Online = false;
    GameProgress::set_BackendPlayer("");
    ASSERT_TRUE(RestartServices());
    EXPECT_FALSE(GameServices::get_IsReady());
    EXPECT_EQ(GameServices::kOffline, GameServices::get_SignInResult());
    EXPECT_EQ(backendPlayer, GameProgress::get_BackendPlayer());
    EXPECT_EQ("", GameServices::get_PlayerIdentifier()->ToUtf8());

    // With no session to restore, an identity of the older service becomes the player.
    s_Online = true;
    GameServices::Shutdown();
    mln::removeSessionRefreshToken();
    {
        util::RegistryAccessor framework(true);
        framework.registry()["cloud"]["ValmoIdentityRefreshToken"] = backend.AddIdentity();
    }
    const std::size_t registrations = backend.RequestsTo("sessions/register").size();
    GameServices::Initialize(Parameters());
    GameServices::BeginSignIn();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady()) << GameServices::get_SignInResult();
    EXPECT_EQ(1u, backend.RequestsTo("sessions/migrate").size());
    EXPECT_EQ(registrations, backend.RequestsTo("sessions/register").size());
    const std::string migrated = GameServices::get_Session()->PlayerId();
    EXPECT_FALSE(migrated.empty());
    EXPECT_NE(first, migrated);
    EXPECT_EQ("backend-" + migrated, BackendClient::get_Instance().get_PlayerId());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
