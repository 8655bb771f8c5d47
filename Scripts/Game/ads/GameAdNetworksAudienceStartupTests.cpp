// The outside networks' ads of the game's placements, Audience Network's and AdColony's, through
// their adapters. Runs in a process of its own (the services are the process's); the other ad
// networks' cases have sources of their own.
#include "Scripts/Game/ads/GameAdNetworksTesting.h"

namespace ad_networks_testing
{
namespace game_ad_networks_audience_startup_tests
{
namespace
{
TEST_F(GameAdNetworksStartup, AudienceNetworkAndAdColonyAdsOfTheGamesPlacementsReachTheGameThroughTheirAdapters)
{
    const char* facebook = AdPlacements::kP1;
    const char* adColony = AdPlacements::kP3;
    SetAd(facebook, NetworkAd("fb1", "interstitial", false, {{"sdk", "FBAudienceNetwork"}, {"config", {{"appId", "fb-app"}, {"zoneId", "fb-zone"}}}, {"adId", "fb1"}}));
    SetAd(adColony, NetworkAd("ac1", "interstitial", true, {{"sdk", "AdColony"}, {"config", {{"appId", "ac-app"}, {"zoneId", "z1"}}}, {"adId", "ac1"}}));
    // An ad the network fails to fill: the ad server's passback is asked for at once.
    const char* unfilled = AdPlacements::kP4;
    backend::json unfilledAd = NetworkAd("fb2", "interstitial", false, {{"sdk", "FBAudienceNetwork"}, {"config", {{"appId", "fb-app"}, {"zoneId", "fb-empty"}}}});
    unfilledAd["passback"] = "fb-fallback";
    SetAd(unfilled, unfilledAd);
    // No ad for this one, and the time until the next may come.
    const char* empty = AdPlacements::kP2;
    SetAd(empty, backend::json {{"nextAvailableSeconds", "2"}});
    ASSERT_NO_FATAL_FAILURE(Boot());
    Cobblecart::AdsService* ads = GameServices::get_Ads();

    // Audience Network: the interstitial of the configured placement loads when the network
    // answers; the display goes to the ad server before the network shows it.
    plat::ads::FBAd* ad = nullptr;
    ASSERT_TRUE(FramesUntil([&] { return (ad = LiveAd("fb-zone")) != nullptr; }, 6000));
    EXPECT_EQ("FBInterstitialAd", ad->className);
    EXPECT_EQ("fb-zone", ad->placementId);
    ASSERT_TRUE(Step([&] { ad->Loaded(); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(facebook) == 3; }, 3000));
    bool shown = false;
    ASSERT_TRUE(Step([&] { shown = AdPlacements::Show(facebook); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Step([&] {
        ad->UserClicks();
        ad->UserCloses();
    }));
    EXPECT_EQ((std::vector<std::int32_t> {3, 1, 0}), FirstStatesOf(facebook, 3));

    // AdColony: configured with the zone, then filled; the network closes the video at its end:
    // the reward, confirmed by the ad server's answer.
    plat::ads::AdColony::Network& network = plat::ads::AdColony::State();
    ASSERT_TRUE(FramesUntil([&] { return !network.pendingConfigurations.empty(); }, 3000));
    EXPECT_EQ((std::vector<std::string> {"z1"}), network.configuredZones);
    ASSERT_TRUE(Step([] { plat::ads::AdColony::CompleteConfiguration({"z1"}); }));
    ASSERT_EQ((std::vector<std::string> {"z1"}), network.requests);
    ASSERT_TRUE(Step([] { plat::ads::AdColony::Fill(); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(adColony) == 3; }, 3000));
    ASSERT_TRUE(Step([&] { shown = AdPlacements::Show(adColony); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(Step([&] { network.last->UserCloses(); }));
    ASSERT_TRUE(FramesUntil([&] { return RewardsOf(adColony).size() >= 2; }, 3000));
    FramesUntil([] { return false; }, 60);
    EXPECT_EQ((std::vector<std::int32_t> {1, 2}), RewardsOf(adColony));
    EXPECT_EQ((std::vector<std::int32_t> {3, 1, 0}), FirstStatesOf(adColony, 3));

    EXPECT_EQ((std::vector<std::string> {"fb1"}), AdCalls("track/image", facebook, "adId"));
    // The network's failure reaches the manager, which asks for the passback.
    plat::ads::FBAd* failing = nullptr;
    ASSERT_TRUE(FramesUntil([&] { return (failing = LiveAd("fb-empty")) != nullptr; }));
    const std::size_t before = AdCalls("ad", unfilled, "pi").size();
    ASSERT_TRUE(Step([&] { failing->Failed(1001, "No fill"); }));
    ASSERT_TRUE(FramesUntil([&] { return AdCalls("ad", unfilled, "pi").size() > before; }, 3000));
    EXPECT_EQ("fb-fallback", AdCalls("ad", unfilled, "pi").back());
    EXPECT_TRUE(StatesOf(unfilled).empty()) << "never ready";

    // The placement without an ad asks again each time the answer's wait is over (on the player's
    // clock, which the frames advance by 1/60 s): never within 100 frames of its last request,
    // and then within the wait.
    const std::size_t asked = AdCalls("ad", empty, "ctx").size();
    ASSERT_LE(1u, asked);
    ASSERT_TRUE(FramesUntil([&] { return AdCalls("ad", empty, "ctx").size() > asked; }, 6000));
    FramesUntil([] { return false; }, 100);
    EXPECT_EQ(asked + 1, AdCalls("ad", empty, "ctx").size());
    EXPECT_TRUE(FramesUntil([&] { return AdCalls("ad", empty, "ctx").size() > asked + 1; }, 3000));
    EXPECT_TRUE(StatesOf(empty).empty());
    EXPECT_EQ((std::vector<std::string> {"100"}), AdCalls("track/video", adColony, "percentComplete"));
    for (const auto& [placement, adId] : std::vector<std::pair<const char*, std::string>> {{facebook, "fb1"}, {adColony, "ac1"}})
    {
        EXPECT_EQ(std::vector<std::string> {adId}, AdCalls("track/start", placement, "adId")) << placement;
        EXPECT_EQ(std::vector<std::string> {adId}, AdCalls("track/close", placement, "adId")) << placement;
    }
}
}
}
}
