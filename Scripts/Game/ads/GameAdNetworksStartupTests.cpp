// The game's ad placements against the backend program's ad server: a banner of the framed
// placement tells the game the size it takes and asks it to run the actions of its links; the
// outside networks' ads of the game's placements load, show and end through each network's
// adapter, and the game hears each state and reward while the ad server hears each report once.
// Each case runs in a process of its own (the services are the process's).
#include "Platform/Ads/AdColony.h"
#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Ads/IronSource.h"
#include "Platform/Ads/Vungle.h"
#include "Platform/Ads/ZizavAds.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/WebView/WebPage.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/ads/LevelAdPlacement.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Tools/Backend/Codec.h"
#include "Tools/Backend/Settings.h"
#include "mln/ads/AdsUtils.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Cobblecart::AdPlacements;
using Cobblecart::GameServices;

// What the game heard of its placements, by kind, in order.
std::vector<std::pair<std::string, std::int32_t>> s_States;
std::vector<std::pair<std::string, std::int32_t>> s_Rewards;
std::vector<std::string> s_Sizes;
std::vector<std::string> s_Actions;
std::vector<std::string> s_Opened;
// The one action a listener of the game runs.
const char* const kRunAction = "coins";

void HearState(System::Object*, const Cobblecart::AdStateChangedEvent& event)
{
    s_States.emplace_back(*event.name, event.state);
}
void HearReward(System::Object*, const Cobblecart::AdRewardResultEvent& event)
{
    s_Rewards.emplace_back(*event.name, event.result);
}
void HearSize(System::Object*, const Cobblecart::AdSizeChangedEvent& event)
{
    s_Sizes.push_back(*event.name + " " + std::to_string(event.width) + "x" + std::to_string(event.height));
}
void HearAction(System::Object*, const Cobblecart::AdActionInvokedEvent& event)
{
    s_Actions.push_back(*event.name + " " + *event.action);
    if (*event.action == kRunAction)
        *event.handled = true;
}
bool RecordOpened(const char* url)
{
    s_Opened.push_back(url != nullptr ? url : "(null)");
    return true;
}

class GameAdNetworksStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    plat::URLOpener m_OpenerBefore = nullptr;

    void SetUp() override
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        server = std::make_unique<plat::testing::BackendProcess>();
        s_States.clear();
        s_Rewards.clear();
        s_Sizes.clear();
        s_Actions.clear();
        s_Opened.clear();
        Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::AddListener(nullptr, &HearState);
        Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::AddListener(nullptr, &HearReward);
        Cobblecart::TypedEvent<Cobblecart::AdSizeChangedEvent>::AddListener(nullptr, &HearSize);
        Cobblecart::TypedEvent<Cobblecart::AdActionInvokedEvent>::AddListener(nullptr, &HearAction);
        m_OpenerBefore = plat::SetURLOpener(&RecordOpened);
    }
    void TearDown() override
    {
        plat::SetURLOpener(m_OpenerBefore);
        Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::RemoveListener(nullptr, &HearState);
        Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::RemoveListener(nullptr, &HearReward);
        Cobblecart::TypedEvent<Cobblecart::AdSizeChangedEvent>::RemoveListener(nullptr, &HearSize);
        Cobblecart::TypedEvent<Cobblecart::AdActionInvokedEvent>::RemoveListener(nullptr, &HearAction);
        BackendPlayerTest::TearDown();
        GameServices::SetBackendAddress("");
    }
    void SetAd(const std::string& placement, const backend::json& ad)
    {
        server->Control("PUT", "documents", backend::json {{"collection", "ads"}, {"key", placement}, {"key2", ""}, {"value", ad}});
    }
    void SetAdContent(const std::string& name, const std::string& bytes)
    {
        server->Control("PUT", "documents",
            backend::json {{"collection", "adContents"}, {"key", name}, {"key2", ""}, {"value", {{"bytes", backend::Base64Url(bytes, true)}}}});
    }
    // A network's ad as the ad server gives it: the network's configuration as JSON text.
    static backend::json NetworkAd(const std::string& adId, const std::string& adType, bool rewardable, const backend::json& network)
    {
        backend::json ad {{"type", "otherSDK"}, {"adType", adType}, {"adId", adId}, {"sdkConfig", backend::json::array({network}).dump()}};
        if (rewardable)
            ad["rewardable"] = "true";
        return ad;
    }
    void Boot()
    {
        mln::IdentitySessionParameters parameters;
        parameters.ServerUrl = server->Url();
        parameters.ClientId = backend::Settings().clientId;
        parameters.ClientSecret = backend::Settings().clientSecret;
        parameters.ClientVersion = "1.0.0";
        parameters.BuildId = "test";
        parameters.DistributionChannel = "AppStore";
        GameServices::SetSessionParameters(&parameters);
        GameServices::SetBackendAddress(server->Url());
        bundle = CopyDataSetBundle("/tmp/cobble-adnet-XXXXXX");
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootPlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(GameServices::get_IsReady());
        ASSERT_NE(nullptr, GameServices::get_Ads());
    }
    // The ad server's log: the value of `field` of each call to `path` for `placement`.
    std::vector<std::string> AdCalls(const std::string& path, const std::string& placement, const std::string& field)
    {
        std::vector<std::string> values;
        auto database = server->OpenDatabase();
        backend::Database::Transaction read(*database, false);
        for (const backend::json& call : database->Entries("adCalls"))
        {
            if (call.value("path", "") != path)
                continue;
            std::string ctx, value;
            for (const auto& pair : call["fields"])
            {
                if (pair[0] == "ctx")
                    ctx = pair[1];
                if (pair[0] == field)
                    value = pair[1];
            }
            if (ctx == placement)
                values.push_back(value);
        }
        return values;
    }
    std::vector<std::int32_t> StatesOf(const std::string& placement) const
    {
        std::vector<std::int32_t> states;
        for (const auto& [name, state] : s_States)
            if (name == placement)
                states.push_back(state);
        return states;
    }
    // The first `count` states the game heard of the placement, once it heard as many.
    std::vector<std::int32_t> FirstStatesOf(const std::string& placement, std::size_t count)
    {
        if (!FramesUntil([&] { return StatesOf(placement).size() >= count; }, 3000))
            return StatesOf(placement);
        const std::vector<std::int32_t> states = StatesOf(placement);
        return std::vector<std::int32_t>(states.begin(), states.begin() + static_cast<std::ptrdiff_t>(count));
    }
    std::vector<std::int32_t> RewardsOf(const std::string& placement) const
    {
        std::vector<std::int32_t> rewards;
        for (const auto& [name, result] : s_Rewards)
            if (name == placement)
                rewards.push_back(result);
        return rewards;
    }
    bool Step(const std::function<void()>& step) { return harness->Step(step); }
    // The network's live ad of a placement of its own, or null.
    static plat::ads::FBAd* LiveAd(const std::string& placementId)
    {
        for (plat::ads::FBAd* each : plat::ads::FBAd::LiveAds())
            if (each->placementId == placementId)
                return each;
        return nullptr;
    }
    std::size_t RequestsTo(const std::string& path)
    {
        std::size_t count = 0;
        for (const auto& request : server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

// The ad server's rich-media banner for the framed placement: shown, it tells the game the pixels
// it takes; its links' actions are offered to the game: one the game does not run opens the
// link's address instead, the one it runs takes the banner away (the game hears it leave the
// screen) and opens nothing.
TEST_F(GameAdNetworksStartup, TheFramedBannerTellsTheGameItsSizeAndTheActionsOfItsLinksGoToTheGameFirst)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* framed = AdPlacements::kFramed;
    SetAdContent("actions.html", "<html><body style='margin:0;background:#0000ff'><script>"
                                 "function later(f) { setTimeout(f, 300); }"
                                 "mraid.addEventListener('viewableChange', function(v) {"
                                 "  if (String(v) != 'true') return;"
                                 "  mraid.open('valmo://unknown;https://shop.example/instead');"
                                 "  later(function() { mraid.open('valmo://" +
                                     std::string(kRunAction) +
                                     ";https://shop.example/never'); });"
                                     "});"
                                     "</script></body></html>");
    SetAd(framed, backend::json {{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}, {"content", "{content}/actions.html"}, {"adId", "b1"},
                      {"richMediaStandard", "mraid"}});
    ASSERT_NO_FATAL_FAILURE(Boot());
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(framed) == 3; }, 6000));
    s_States.clear();

    // The frame the game laid out, in pixels, as the ad request gave it.
    const std::vector<std::string> widths = AdCalls("ad", framed, "vw"), heights = AdCalls("ad", framed, "vh");
    ASSERT_FALSE(widths.empty());
    ASSERT_FALSE(heights.empty());
    EXPECT_LT(0, std::stoi(widths[0]));
    const std::string size = std::string(framed) + " " + widths[0] + "x" + heights[0];
    // The game's own layout of that frame has the same rectangle.
    const AdPlacements::Frame frame = AdPlacements::get_LastFrame();
    const Cobblecart::LevelAdPlacement::Rect rect = Cobblecart::LevelAdPlacement::get_PlacementRect();
    EXPECT_LT(0.0f, frame.width);
    EXPECT_EQ((std::vector<float> {frame.x, frame.y, frame.width, frame.height}), (std::vector<float> {rect.x, rect.y, rect.width, rect.height}));
    bool shown = false;
    ASSERT_TRUE(Step([&] { shown = ads->show(framed); }));
    ASSERT_TRUE(shown);
    ASSERT_EQ(1u, s_Sizes.size());
    EXPECT_EQ(size, s_Sizes[0]);
    ASSERT_TRUE(FramesUntil([&] { return s_Actions.size() >= 2 && StatesOf(framed).size() >= 2; }, 3000));
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ((std::vector<std::string> {std::string(framed) + " unknown", std::string(framed) + " " + kRunAction}), s_Actions);
    EXPECT_EQ((std::vector<std::string> {"https://shop.example/instead"}), s_Opened);
    // Shown, then gone with the action the game ran.
    EXPECT_EQ((std::vector<std::int32_t> {1, 0}), StatesOf(framed));
    EXPECT_EQ((std::vector<std::string> {size, std::string(framed) + " 0x0"}), s_Sizes);
    EXPECT_EQ(0, ads->getState(framed));
}

// A cycling banner of the framed placement: once the game shows it, the display timer takes it
// off the screen after its display time and brings it back after its interval (on the player's
// clock), and the game hears each state and size; the game's hide ends the cycle.
TEST_F(GameAdNetworksStartup, TheFramedBannerCyclesOnItsDisplayTimersUntilTheGameHidesIt)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* framed = AdPlacements::kFramed;
    SetAdContent("cycle.html", "<html><body style='margin:0;background:#00ff00'></body></html>");
    SetAd(framed, backend::json {{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}, {"content", "{content}/cycle.html"}, {"adId", "c1"},
                      {"adDisplaySeconds", "2"}, {"adDisplayIntervalSeconds", "2"}});
    ASSERT_NO_FATAL_FAILURE(Boot());
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(framed) == 3; }, 6000));
    s_States.clear();
    const std::vector<std::string> widths = AdCalls("ad", framed, "vw"), heights = AdCalls("ad", framed, "vh");
    ASSERT_FALSE(widths.empty());
    const std::string size = std::string(framed) + " " + widths[0] + "x" + heights[0], gone = std::string(framed) + " 0x0";

    bool shown = false;
    ASSERT_TRUE(Step([&] { shown = ads->show(framed); }));
    ASSERT_TRUE(shown);
    // Up for its two seconds (120 frames), not fewer than 100.
    FramesUntil([] { return false; }, 100);
    EXPECT_EQ((std::vector<std::int32_t> {1}), StatesOf(framed));
    ASSERT_TRUE(FramesUntil([&] { return StatesOf(framed).size() >= 2; }, 600));
    // Down for its interval, then up again.
    FramesUntil([] { return false; }, 100);
    EXPECT_EQ((std::vector<std::int32_t> {1, 0}), StatesOf(framed));
    ASSERT_TRUE(FramesUntil([&] { return StatesOf(framed).size() >= 3; }, 600));
    EXPECT_EQ((std::vector<std::int32_t> {1, 0, 1}), StatesOf(framed));
    EXPECT_EQ((std::vector<std::string> {size, gone, size}), s_Sizes);
    // The game's hide ends the cycle.
    ASSERT_TRUE(Step([&] { ads->hide(framed); }));
    ASSERT_TRUE(FramesUntil([&] { return StatesOf(framed).size() >= 4; }, 600));
    FramesUntil([] { return false; }, 400);
    EXPECT_EQ((std::vector<std::int32_t> {1, 0, 1, 0}), StatesOf(framed));
    EXPECT_EQ((std::vector<std::string> {size, gone, size, gone}), s_Sizes);
    // Each show and close reported once.
    EXPECT_EQ((std::vector<std::string> {"c1", "c1"}), AdCalls("track/start", framed, "adId"));
    EXPECT_EQ((std::vector<std::string> {"c1", "c1"}), AdCalls("track/close", framed, "adId"));
}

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
