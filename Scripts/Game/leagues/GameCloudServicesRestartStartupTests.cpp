// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_services_restart_startup_tests
{
namespace
{
// A session restart replaces the ads service while the panel made for the old one lives on. The
// counts taken before the restart are the baseline: one ad request and one ready report must each
// become two.
TEST_F(GameCloudStartup, AfterAServicesRestartTheNewAdsServiceKnowsThePromotionPanelsPlacementAndDeliversItsContent)
{
    namespace Promo = Manifest::Promo;
    plat::testing::LocalHttpServer files;
    // Done before Boot, so that the ad is already there when the panel's placement first asks for
    // one.
    ServePromotionContent(backend, files, bundle);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::StateToggleHost* host = Cobblecart::StateToggleHost::get_Instance();
    ASSERT_TRUE(IsAlive(host));
    ASSERT_TRUE(FramesUntil([&] { return IsAlive(host->panel) && host->panel->contentReady && !host->panel->contentBlocked; }));
    // Kept to compare after the restart: content shown by a newly made panel would not prove that
    // the old one was registered again.
    Cobblecart::PromoPanel* panel = host->panel;
    ASSERT_EQ(3, GameServices::get_Ads()->getState(Promo::kPlacement));
    ASSERT_EQ(1u, AdRequestsFor(backend, Promo::kPlacement));
    ASSERT_EQ(1u, backend.RequestsTo("/adcontent/promo.json").size());

    ASSERT_TRUE(harness->Step([] { GameServices::RestartSession(); }));
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsReady(); }));
    // Asked for again after the restart, as the service goes with its session.
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    // Ready only once the panel's content handler took the ad's content.
    EXPECT_TRUE(FramesUntil([&] { return ads->getState(Promo::kPlacement) == 3; })) << "the new service knows the panel's placement";
    EXPECT_EQ(2u, AdRequestsFor(backend, Promo::kPlacement));
    ASSERT_TRUE(FramesUntil([&] { return panel->contentReady && !panel->contentBlocked; }));
    EXPECT_EQ(panel, host->panel) << "the same panel, not a new one";
    std::vector<std::string> ids;
    for (const Cobblecart::PromoItem& item : panel->get_Items())
        ids.push_back(item.data.id);
    EXPECT_EQ((std::vector<std::string> {"gear", "star"}), ids);
    ASSERT_TRUE(FramesUntil([&] { return backend.AdCallsTo("track/ready").size() >= 2; }));
    // Index 1 is the second report, the new service's; index 0 came before the restart.
    EXPECT_EQ("promo-1", backend.AdCallsTo("track/ready").at(1).Field("adId"));
    // The message is evaluated only when the expectation fails, and then the list has a first
    // element.
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
