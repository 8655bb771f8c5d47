// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_ads_service_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheAdPlacementsAndThePromotionPanelsContentComeFromTheCloudsAdsServiceOfTheSession)
{
    namespace Promo = Manifest::Promo;
    plat::testing::LocalHttpServer files;
    const std::string content = ServePromotionContent(backend, files, bundle);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    EXPECT_EQ(nullptr, dynamic_cast<Cobblecart::LocalAdsService*>(ads));

    // The game's placements were registered with the service and asked the ad server for ads.
    ASSERT_TRUE(FramesUntil([&] { return backend.AdCallsTo("ad").size() >= 8; }));
    std::set<std::string> asked;
    for (const auto& call : backend.AdCallsTo("ad"))
        asked.insert(call.Field("ctx"));
    for (const char* name : {Cobblecart::AdPlacements::kContent[0], Cobblecart::AdPlacements::kContent[3], Cobblecart::AdPlacements::kP1,
             Cobblecart::AdPlacements::kP4, Cobblecart::AdPlacements::kFramed})
        EXPECT_EQ(1u, asked.count(name)) << name;
    // Without an ad of their own they are not available.
    EXPECT_EQ(4, ads->getState(Cobblecart::AdPlacements::kP1));

    // The host's panel of the main menu registered its placement; the ad's content reaches it
    // and it loads.
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(FramesUntil([&] { return IsAlive(host->panel) && host->panel->contentReady && !host->panel->contentBlocked; }));
    EXPECT_EQ(1u, backend.RequestsTo("/adcontent/promo.json").size());
    std::vector<std::string> ids;
    for (const Cobblecart::PromoItem& item : host->panel->get_Items())
        ids.push_back(item.data.id);
    EXPECT_EQ((std::vector<std::string> {"gear", "star"}), ids);
    EXPECT_EQ(content, Cobblecart::PromoPanel::Downloader().ReadCachedText(Promo::kContentFile));
    EXPECT_EQ(3, ads->getState(Promo::kPlacement));
    ASSERT_TRUE(FramesUntil([&] { return !backend.AdCallsTo("track/ready").empty(); }));
    EXPECT_EQ("promo-1", backend.AdCallsTo("track/ready").at(0).Field("adId"));
    EXPECT_EQ(1u, backend.AdCallsTo("track/download").size());

    // The services go with the session, and the ads service with them.
    GameServices::DisposeServices();
    EXPECT_EQ(nullptr, GameServices::get_Ads());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
