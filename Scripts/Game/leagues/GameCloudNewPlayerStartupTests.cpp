// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_new_player_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheBootSignsANewPlayerInWhoseStorageKeepsAValue)
{
    const std::string configuration = R"({"offers": true})";
    backend.SetAppConfiguration(configuration);
    backend.SetClockOffsetSeconds(600);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    // The services made for the session fetched the remote configuration.
    ASSERT_NE(nullptr, GameServices::get_AppConfiguration());
    EXPECT_TRUE(FramesUntil([&] { return GameServices::get_RemoteConfiguration() == configuration; }));
    // And the network time: the game's clock asks it for the cloud's signed time.
    ASSERT_NE(nullptr, GameServices::get_NetworkTime());
    s_ServerSeconds = -1;
    GameServices::get_NetworkTime()->Sync(
        nullptr, [](System::Object*, std::int64_t seconds) { s_ServerSeconds = seconds; },
        [](System::Object*, std::int32_t, const std::string&) { s_ServerSeconds = 0; });
    ASSERT_TRUE(FramesUntil([] { return s_ServerSeconds >= 0; }));
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(now + 600), static_cast<double>(s_ServerSeconds), 60.0);
    EXPECT_TRUE(GameServices::get_IsReady());
    EXPECT_EQ(0, GameServices::get_SignInResult());
    ASSERT_NE(nullptr, GameServices::get_Session());
    const std::string player = GameServices::get_Session()->PlayerId();
    EXPECT_FALSE(player.empty());
    EXPECT_FALSE(backend.PlayerRecord(player).empty());
    ASSERT_TRUE(FramesUntil(AtMainMenu)) << "the boot went on after the sign-in";
    // The session's calls name the build of the game's configuration.
    Cobblecart::GameConfigData* config = Cobblecart::GameConfig::get_Settings();
    std::size_t named = 0;
    for (const auto& request : backend.Requests())
        for (const auto& [header, value] : request.headers)
            if (header == "Valmo-App-Env")
            {
                const util::JSON environment = util::toJSON(util::Base64::decode(value));
                EXPECT_EQ(Text(config->BuildId), environment.getString("buildId")) << request.path;
                EXPECT_EQ(Text(config->ClientVersion), environment.getString("clientVersion")) << request.path;
                EXPECT_EQ(Text(config->Text2), environment.getString("distChannel")) << request.path;
                ++named;
            }
    EXPECT_GT(named, 0u);

    CloudStorage::Set(System::String::New("garage"), System::String::New("rover,crane"), Stored, Failed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return !s_Stored.empty() || s_Failures > 0; }));
    EXPECT_EQ("garage", s_Stored);
    CloudStorage::Get(System::String::New("garage"), Read, Failed);
    ASSERT_TRUE(FramesUntil([] { return !s_Read.empty() || s_Failures > 0; }));
    EXPECT_EQ("rover,crane", s_Read);
    EXPECT_EQ(0, s_Failures);
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
}
