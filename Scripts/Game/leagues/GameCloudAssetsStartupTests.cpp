// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_assets_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheGamesContentComesFromTheCloudsAssetsServiceOfTheSession)
{
    using Cobblecart::Assets;
    backend.SetAsset("promo/content.json", R"({"items": []})");
    backend.SetAsset("promo/sheet.png", std::string(2048, 'p'));
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    Assets* assets = GameServices::get_Assets();
    ASSERT_NE(nullptr, assets);
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    auto* names = plat::do2rur::NewArray<System::String*>(2);
    (*names)[0] = System::String::New("promo/sheet.png");
    (*names)[1] = System::String::New("promo/content.json");
    s_Assets = {};
    assets->Load(names, nullptr, &AssetsLoaded, &AssetsFailed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    ASSERT_EQ((std::vector<std::string> {"promo/content.json", "promo/sheet.png"}), s_Assets.names);
    EXPECT_EQ(R"({"items": []})", FileBytes(s_Assets.values[0]));
    EXPECT_EQ(std::string(2048, 'p'), FileBytes(s_Assets.values[1]));

    s_Assets = {};
    assets->LoadMetadata(names, nullptr, &AssetsLoaded, &AssetsFailed);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    ASSERT_EQ(2u, s_Assets.values.size());
    EXPECT_EQ(32u, s_Assets.values[0].size());

    auto* unknown = plat::do2rur::NewArray<System::String*>(1);
    (*unknown)[0] = System::String::New("promo/gone.png");
    s_Assets = {};
    assets->Load(unknown, nullptr, &AssetsLoaded, &AssetsFailed, nullptr);
    ASSERT_TRUE(FramesUntil([] { return s_Assets.done; }));
    EXPECT_EQ(-1, s_Assets.code);
    EXPECT_EQ((std::vector<std::string> {"promo/gone.png"}), s_Assets.failed);

    // A new session's services bring a new assets service; offline there is none.
    ASSERT_TRUE(RestartServices());
    EXPECT_NE(nullptr, GameServices::get_Assets());
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_Assets());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
