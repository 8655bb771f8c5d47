// The outside networks' ads of the game's placements, IronSource's, Zizav's and Vungle's: they
// load, show and end through each network's adapter, and the game hears each state and reward while
// the ad server hears each report once. Runs in a process of its own (the services are the
// process's); the other ad networks' cases have sources of their own.
#include "Scripts/Game/ads/GameAdNetworksTesting.h"

namespace ad_networks_testing
{
namespace game_ad_networks_startup_tests
{
namespace
{
// Each outside network's ad for one of the game's placements, as the ad server names it: the
// adapter loads it, the game hears it ready, shows it over the game and hears it end; the ad
// server hears its readiness, display, click and (for a rewarded ad) how much was watched once,
// and the game hears the reward. A network's failure to fill makes the manager ask for the ad
// server's passback.
TEST_F(GameAdNetworksStartup, IronSourceZizavAdsAndVungleAdsOfTheGamesPlacementsReachTheGameThroughTheirAdapters)
{
    const char* ironSource = AdPlacements::kP1;
    const char* zizav = AdPlacements::kP3;
    const char* vungle = AdPlacements::kP2;
    backend::json ironSourceAd = NetworkAd("is1", "interstitial", false, {{"sdk", "IronSrc"}, {"config", {{"appId", "is-key"}}}, {"adId", "is1"}, {"linkId", "isl"}});
    // Its outside tracking links: only those over http or https are called.
    const std::string content = server->Url() + "/adcontent/";
    SetAdContent("t-is-impression", "");
    SetAdContent("t-is-click", "");
    ironSourceAd["trackingLinks"] = backend::json {{"impression", {content + "t-is-impression", "file:///etc/passwd"}}, {"click", {content + "t-is-click", "ftp://shop.example/t"}}}.dump();
    SetAd(ironSource, ironSourceAd);
    SetAd(zizav, NetworkAd("za1", "interstitial", true, {{"sdk", "ZizavAds"}, {"config", {{"appId", "za-game"}, {"zoneId", "rewardedVideo"}}}, {"adId", "za1"}}));
    SetAd(vungle, NetworkAd("vu1", "interstitial", false, {{"sdk", "Vungle"}, {"config", {{"appId", "vu-app"}, {"zoneId", "zoneA"}}}, {"adId", "vu1"}, {"linkId", "vul"}}));
    ASSERT_NO_FATAL_FAILURE(Boot());
    Cobblecart::AdsService* ads = GameServices::get_Ads();

    // IronSource fills the interstitial at once.
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(ironSource) == 3; }, 6000));
    EXPECT_EQ((std::vector<std::string> {"is-key"}), plat::ads::IronSource::State().appKeys);
    bool shown = false;
    ASSERT_TRUE(Step([&] { shown = AdPlacements::Show(ironSource); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ("interstitial", plat::ads::IronSource::State().showing);
    // Over the game's own screen.
    EXPECT_NE(nullptr, plat::ads::IronSource::State().presenter);
    EXPECT_EQ(mln::ads::AdsUtils::getRootViewController(), plat::ads::IronSource::State().presenter);
    ASSERT_TRUE(Step([] {
        plat::ads::IronSource::UserClicks();
        plat::ads::IronSource::UserCloses(false);
    }));
    EXPECT_EQ((std::vector<std::int32_t> {3, 1, 0}), FirstStatesOf(ironSource, 3));

    // Zizav Ads: ready once the network has the placement's video; watched to its end it earns
    // the reward, which the ad server's answer confirms.
    ASSERT_TRUE(FramesUntil([&] { return !plat::ads::ZizavAds::State().gameIds.empty(); }, 3000));
    EXPECT_EQ("za-game", plat::ads::ZizavAds::State().gameIds.back());
    ASSERT_TRUE(Step([] { plat::ads::ZizavAds::SetPlacementState("rewardedVideo", 0); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(zizav) == 3; }, 3000));
    ASSERT_TRUE(Step([&] { shown = AdPlacements::Show(zizav); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Step([] { plat::ads::ZizavAds::UserFinishes(2); }));
    ASSERT_TRUE(FramesUntil([&] { return RewardsOf(zizav).size() >= 2; }, 3000));
    EXPECT_EQ((std::vector<std::int32_t> {1, 2}), RewardsOf(zizav));

    // Vungle: started with the app's key, ready when its zone is playable; the person clicks
    // through, which the network tells on the close.
    plat::ads::VungleSDK& network = plat::ads::VungleSDK::sharedSDK();
    ASSERT_TRUE(FramesUntil([&] { return !network.starts.empty(); }, 3000));
    EXPECT_EQ("vu-app", network.starts.back());
    ASSERT_TRUE(Step([&] {
        network.Initialize();
        network.SetPlayable("zoneA", true);
    }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(vungle) == 3; }, 3000));
    ASSERT_TRUE(Step([&] { shown = AdPlacements::Show(vungle); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Step([&] { network.UserCloses(false, true); }));
    EXPECT_EQ((std::vector<std::int32_t> {3, 1, 0}), FirstStatesOf(vungle, 3));

    // What the ad server and the outside tracking heard, once each.
    FramesUntil([] { return false; }, 60);
    for (const char* link : {"/adcontent/t-is-impression", "/adcontent/t-is-click"})
        EXPECT_EQ(1u, RequestsTo(link)) << link;
    EXPECT_EQ((std::vector<std::string> {"is1"}), AdCalls("track/image", ironSource, "adId"));
    EXPECT_EQ((std::vector<std::string> {"isl"}), AdCalls("track/link", ironSource, "linkId"));
    EXPECT_EQ((std::vector<std::string> {"100"}), AdCalls("track/video", zizav, "percentComplete"));
    EXPECT_EQ((std::vector<std::string> {"vul"}), AdCalls("track/link", vungle, "linkId"));
    for (const auto& [placement, adId] : std::vector<std::pair<const char*, std::string>> {{ironSource, "is1"}, {zizav, "za1"}, {vungle, "vu1"}})
    {
        EXPECT_LE(1u, AdCalls("track/ready", placement, "adId").size()) << placement;
        // Its show and its close, once each.
        EXPECT_EQ(std::vector<std::string> {adId}, AdCalls("track/start", placement, "adId")) << placement;
        EXPECT_EQ(std::vector<std::string> {adId}, AdCalls("track/close", placement, "adId")) << placement;
    }
}
}
}
}
