/*
 * Drives AdsSdkView and compares the exact order of what its listener hears. The first tests use
 * ScriptedAdapter, whose delegate the test calls by hand; the later ones use the networks' own
 * adapters against simulated networks in plat::ads. SdkListener turns calls into short texts,
 * where state 3 is ready, 1 shown, 0 hidden and 4 failed. The simulated networks and the adapter
 * registry are process-wide, so the fixtures reset or re-register them around tests, and several
 * checks allow for a network that an earlier test has started.
 */
#include "mln/ads/AdsSdkView.h"

#include "Platform/Ads/AdColony.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Ads/IronSource.h"
#include "Platform/Ads/Vungle.h"
#include "Platform/Ads/ZizavAds.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "mln/ads/AdsError.h"
#include "mln/ads/Config.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

namespace mln::ads
{
namespace
{
// Writes the calls down as texts in the order they come. The overrides with empty bodies leave no
// trace, so a test cannot tell whether they were called.
struct SdkListener : ViewListener
{
    std::vector<std::string> calls;
    void stateChanged(View*, Ads::State state, const std::string& placement) override
    {
        // Ready and failed states arrive here without a placement, so their texts end in a blank:
        // "state 3 ".
        calls.push_back("state " + std::to_string(state) + " " + placement);
    }
    void sizeChanged(View*, int w, int h, const std::string& placement) override
    {
        calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h) + " " + placement);
    }
    void linkClicked(View*, const std::string& linkId, const std::string& placement) override { calls.push_back("click " + linkId + " " + placement); }
    void linkClickedVideo(View*, int, const std::string&, const std::string&) override {}
    void adDisplayed(View*, const std::string& adId, const std::string& placement) override { calls.push_back("displayed " + adId + " " + placement); }
    void videoAdDisplayed(View*, int percent, const std::string& id, const std::string& placement) override
    {
        calls.push_back("video " + std::to_string(percent) + " " + id + " " + placement);
    }
    void track3rdParty(View*, const std::string&, const std::string&) override {}
    void openUrlRequested(View*, const std::string&, bool, const std::string&) override {}
    void loadingFailed(View*, int code, const std::string& message) override { calls.push_back("failed " + std::to_string(code) + " " + message); }
    void openAppStoreRequested(const std::string&) override {}
};

// A network adapter the test plays: it keeps what it was given and reports when told.
struct ScriptedAdapter : AdsSdkInterface
{
    // The newest adapter, while it is alive. The view's AdsSdk owns it, so this pointer is good
    // just as long as that view keeps it.
    static inline ScriptedAdapter* last = nullptr;
    // The ad types the factory was asked for; static, so it outlives a test and SetUp() clears it.
    static inline std::vector<int> made;
    AdsSdkInterfaceDelegate* delegate = nullptr;
    std::map<std::string, std::string> config;
    std::vector<std::string> calls;
    ScriptedAdapter() { last = this; }
    ~ScriptedAdapter() override
    {
        // A newer adapter may exist when an older one is destroyed, and its pointer must stay.
        if (last == this)
            last = nullptr;
    }
    void setDelegate(AdsSdkInterfaceDelegate* d) override { delegate = d; }
    void load(const std::map<std::string, std::string>& c) override
    {
        config = c;
        calls.push_back("load");
    }
    void poke() override { calls.push_back("poke"); }
    void present() override { calls.push_back("present"); }
    void dismiss() override { calls.push_back("dismiss"); }
};

void RegisterScripted()
{
    // AdsSdk::load() appends "Sdk" to the configured name, so a test writes "Scripted" to reach
    // this factory.
    registerAdsSdkClass("ScriptedSdk", [](int adType) -> std::unique_ptr<AdsSdkInterface> {
        ScriptedAdapter::made.push_back(adType);
        return std::make_unique<ScriptedAdapter>();
    });
}

View::Params SdkAd(const std::string& sdkConfig, const std::string& adType = "interstitial", bool rewardable = false)
{
    View::Params params = {{"type", "otherSDK"}, {"adType", adType}, {"sdkConfig", sdkConfig}};
    if (rewardable)
        params["rewardable"] = "true";
    return params;
}

class AdsSdkViewTests : public testing::CloudFixture
{
protected:
    SdkListener listener;
    void SetUp() override
    {
        CloudFixture::SetUp();
        RegisterScripted();
        ScriptedAdapter::made.clear();
    }
};

TEST(AdsError, EveryCodeHasItsTextAndOthersAreUnknown)
{
    // The table covers -1 to -10 and then 0, -11 and 5, which lie outside that range and share one
    // text.
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{-1, "internal error"}, {-2, "invalid config"}, {-3, "no fill"}, {-4, "expired"}, {-5, "watchdog"}, {-6, "loading failed"},
        {-7, "no such sdk"}, {-8, "parse error"}, {-9, "show failed"}, {-10, "vast load failed"}, {0, "unknown"}, {-11, "unknown"}, {5, "unknown"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, errorAsString(c.code)) << c.code;
}

TEST(AdsSdkView, ItTakesOutsideNetworksInterstitialsAndBannersWithTheirConfiguration)
{
    // The configuration has to be present but is not parsed at this point: "[]" is accepted here
    // and fails later in load().
    EXPECT_TRUE(AdsSdkView::canHandle(SdkAd("[]")));
    EXPECT_TRUE(AdsSdkView::canHandle(SdkAd("[]", "banner")));
    EXPECT_FALSE(AdsSdkView::canHandle(SdkAd("[]", "video")));
    EXPECT_FALSE(AdsSdkView::canHandle({{"type", "OtherSDK"}, {"adType", "banner"}, {"sdkConfig", "[]"}}));
    EXPECT_FALSE(AdsSdkView::canHandle({{"type", "otherSDK"}, {"adType", "banner"}}));
}

TEST_F(AdsSdkViewTests, TheFirstNetworksConfigurationReachesItsAdapterAsTextsAndItsReportsMoveTheView)
{
    AdsSdkView view(&listener);
    View::Params ad = SdkAd(R"([{"sdk": "Scripted", "config": {"zoneId": "z1", "appId": "a1", "count": 5, "test": true}, "adId": "ad7", "linkId": "l7"},
        {"sdk": "Other"}])");
    ad["sessionDepth"] = "3";
    view.load(ad);
    ASSERT_NE(nullptr, ScriptedAdapter::last);
    ScriptedAdapter& adapter = *ScriptedAdapter::last;
    EXPECT_EQ((std::vector<int> {AdsSdk::INTERSTITIAL}), ScriptedAdapter::made);
    // Number and boolean have become texts, sessionDepth was merged in from the view's parameters,
    // and the SDK version was added by the view.
    EXPECT_EQ((std::map<std::string, std::string> {{"appId", "a1"}, {"count", "5"}, {"sessionDepth", "3"}, {"test", "true"},
                  {"valmoSdkVersion", Config::sdkVersion()}, {"zoneId", "z1"}}),
        adapter.config);
    EXPECT_TRUE(view.isLoading());
    // The refused call still stores the placement, yet the readiness report that follows comes
    // without it.
    EXPECT_FALSE(view.show("p")) << "not ready";

    adapter.delegate->onAdReady(true);
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    listener.calls.clear();
    EXPECT_TRUE(view.show("p"));
    // Refused because show() itself set visible; the adapter has not reported onAdShown() yet.
    EXPECT_FALSE(view.show("p")) << "already visible";
    EXPECT_FALSE(view.hide("p")) << "an interstitial is not hidden by the game";
    EXPECT_EQ((std::vector<std::string> {"load", "present"}), adapter.calls);
    adapter.delegate->onAdShown();
    adapter.delegate->onClick();
    adapter.delegate->onAdSizeChanged(320, 50);
    adapter.delegate->onAdHidden(true);
    // onAdShown() names the ad before it reports the state, hence "displayed" ahead of "state 1".
    EXPECT_EQ((std::vector<std::string> {"displayed ad7 p", "state 1 p", "click l7 p", "size 320x50 p", "state 0 p"}), listener.calls);
    // The network has another ad: the used view stays as it is.
    listener.calls.clear();
    adapter.delegate->onAdReady(true);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(Logged("onAdReady while ad is hidden"));
    // Errors pass through with their texts.
    adapter.delegate->onAdError(WATCHDOG);
    // A code given with a message keeps that message, even an empty one, while the call above
    // looked its text up by code.
    adapter.delegate->onAdError(42, "");
    EXPECT_EQ((std::vector<std::string> {"failed -5 watchdog", "failed 42 "}), listener.calls);
}

TEST_F(AdsSdkViewTests, ARewardedAdReportsHowMuchWasWatchedAndUnknownOrEmptyNetworksFail)
{
    const struct
    {
        bool completed;
        const char* report;
    } cases[] = {{true, "video 100 r1 p"}, {false, "video 0 r1 p"}};
    for (const auto& c : cases)
    {
        listener.calls.clear();
        AdsSdkView view(&listener);
        view.load(SdkAd(R"([{"sdk": "Scripted", "adId": "r1"}])", "interstitial", true));
        EXPECT_EQ(AdsSdk::REWARDED_VIDEO, view.adType);
        ScriptedAdapter::last->delegate->onAdReady(true);
        ASSERT_TRUE(view.show("p"));
        ScriptedAdapter::last->delegate->onAdShown();
        ScriptedAdapter::last->delegate->onAdHidden(c.completed);
        // No "displayed" line for a rewarded ad: the percentage takes its place and comes at
        // closing, before the hidden state.
        EXPECT_EQ((std::vector<std::string> {"state 3 ", "state 1 p", c.report, "state 0 p"}), listener.calls);
    }
    // A banner stays a banner, rewardable or not, and the game may hide it.
    {
        AdsSdkView view(&listener);
        view.load(SdkAd(R"([{"sdk": "Scripted"}])", "banner", true));
        EXPECT_EQ(AdsSdk::BANNER, view.adType);
        ScriptedAdapter::last->delegate->onAdReady(true);
        ASSERT_TRUE(view.show("b"));
        EXPECT_TRUE(view.hide("b"));
        // For a banner hide() goes through to the adapter as dismiss(); an interstitial is refused
        // before reaching it.
        EXPECT_EQ("dismiss", ScriptedAdapter::last->calls.back());
    }
    listener.calls.clear();
    AdsSdkView view(&listener);
    view.load(SdkAd(R"([{"sdk": "Nowhere"}])"));
    view.load(SdkAd("[]"));
    view.load(SdkAd("{not json"));
    // Five reports from three loads: the unknown network gives an error and a failed state, the
    // empty array a failed state alone, and the text that does not parse leaves the entry of the
    // first load in place, so "Nowhere" is tried and fails again.
    EXPECT_EQ((std::vector<std::string> {"failed -7 no such sdk", "state 4 ", "state 4 ", "failed -7 no such sdk", "state 4 "}), listener.calls);
    EXPECT_TRUE(Logged("Error parsing sdkConfig"));
}

TEST_F(AdsSdkViewTests, ANetworkWhoseAdapterClassThePlatformLacksIsNoSuchSdk)
{
    for (const char* name : {"ScriptedSdk", "IronSrcSdk"})
    {
        listener.calls.clear();
        plat::SetClassAbsent(name, true);
        AdsSdkView view(&listener);
        // Cuts the three letters "Sdk" that load() will append: "IronSrcSdk" gives "IronSrc".
        const std::string network = std::string(name).substr(0, std::string(name).size() - 3);
        view.load(SdkAd("[{\"sdk\": \"" + network + "\"}]"));
        // The registry is process-wide, so the mark is lifted right after the load, and later
        // tests find the class again.
        plat::SetClassAbsent(name, false);
        EXPECT_EQ((std::vector<std::string> {"failed -7 no such sdk", "state 4 "}), listener.calls) << name;
    }
    // The scripted factory was registered all along; the registry lookup turned the request away
    // before it could run.
    EXPECT_TRUE(ScriptedAdapter::made.empty());
}

// Adds a key window with a root view controller, which the network adapters use to present their
// ads, and clears the simulated network before and after a test.
class IronSourceTests : public AdsSdkViewTests
{
protected:
    std::shared_ptr<plat::ui::Window> window;
    void SetUp() override
    {
        AdsSdkViewTests::SetUp();
        plat::ads::IronSource::Reset();
        window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {320, 240}});
        window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
        window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        plat::ui::Application::Shared().Reset();
        plat::ads::IronSource::Reset();
        AdsSdkViewTests::TearDown();
    }
};

TEST_F(IronSourceTests, InterstitialsLoadShowOverTheGameAndCloseThroughTheNetworksOneDelegate)
{
    AdsSdkView view(&listener);
    view.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": "key-1"}, "adId": "i1", "linkId": "l1"}])"));
    // This network answers within load(), so readiness is there without waiting.
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    // Started once per process, by the first interstitial load.
    const std::vector<std::string> keys = plat::ads::IronSource::State().appKeys;
    // One key if this test started the network, none if an earlier test did; the copy is compared
    // after the second load.
    EXPECT_LE(keys.size(), 1u);
    listener.calls.clear();
    ASSERT_TRUE(view.show("p"));
    EXPECT_EQ("interstitial", plat::ads::IronSource::State().showing);
    EXPECT_EQ(window->RootViewController(), plat::ads::IronSource::State().presenter);
    plat::ads::IronSource::UserClicks();
    // The flag makes no difference to the reports here, as an interstitial has no watched
    // percentage.
    plat::ads::IronSource::UserCloses(false);
    EXPECT_EQ((std::vector<std::string> {"displayed i1 p", "state 1 p", "click l1 p", "state 0 p"}), listener.calls);

    // A second view with another key: the network is not started again. Without fill it fails.
    listener.calls.clear();
    plat::ads::IronSource::State().interstitialFill = false;
    AdsSdkView second(&listener);
    // The first view is still alive with its adapter attached. Its onAdError() passes errors on
    // without looking at the flags, while its onAdReady() stops at dismissed; that gives two
    // errors and one failed state.
    second.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": "key-2"}}])"));
    EXPECT_EQ(keys, plat::ads::IronSource::State().appKeys);
    // Both loaded adapters hear the network's one failure; the used view ignores the readiness NO.
    EXPECT_EQ((std::vector<std::string> {"failed 509 No ads to show", "failed 509 No ads to show", "state 4 "}), listener.calls);

    listener.calls.clear();
    AdsSdkView empty(&listener);
    empty.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": ""}}])"));
    AdsSdkView banner(&listener);
    // The adapter class exists but makes nothing for a banner, and load() reports that just like
    // an unknown network.
    banner.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": "key-1"}}])", "banner"));
    EXPECT_EQ((std::vector<std::string> {"failed -2 invalid config", "state 4 ", "failed -7 no such sdk", "state 4 "}), listener.calls);
}

TEST_F(IronSourceTests, ARewardedVideoIsReadyWhenTheNetworkHasOneAndOnlyAWatchedOneEarnsItsReward)
{
    const struct
    {
        bool watched;
        const char* report;
    } cases[] = {{true, "video 100 r1 p"}, {false, "video 0 r1 p"}};
    for (const auto& c : cases)
    {
        listener.calls.clear();
        AdsSdkView view(&listener);
        view.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": "key-1"}, "adId": "r1"}])", "interstitial", true));
        // Unlike the interstitial, a load does not answer by itself; the report comes when the
        // network announces a video.
        EXPECT_TRUE(listener.calls.empty()) << "nothing available yet";
        EXPECT_FALSE(view.show("p"));
        plat::ads::IronSource::SetRewardedAvailable(true);
        ASSERT_TRUE(view.show("p"));
        EXPECT_EQ("rewardedVideo", plat::ads::IronSource::State().showing);
        plat::ads::IronSource::UserCloses(c.watched);
        EXPECT_EQ((std::vector<std::string> {"state 3 ", "state 1 p", c.report, "state 0 p"}), listener.calls);
        // The network's next video does not revive the used view.
        listener.calls.clear();
        plat::ads::IronSource::SetRewardedAvailable(true);
        EXPECT_TRUE(listener.calls.empty());
        // Withdrawn so that the next round starts with nothing available.
        plat::ads::IronSource::SetRewardedAvailable(false);
    }
    // Shown when the network has nothing after all: a show failure.
    listener.calls.clear();
    AdsSdkView view(&listener);
    view.load(SdkAd(R"([{"sdk": "IronSrc", "config": {"appId": "key-1"}}])", "interstitial", true));
    plat::ads::IronSource::SetRewardedAvailable(true);
    // Written straight into the state instead of through SetRewardedAvailable(), so the adapter is
    // not told and the view still counts as ready.
    plat::ads::IronSource::State().rewardedAvailable = false;
    // show() returns true once the adapter has been asked; the failure comes through the reports.
    ASSERT_TRUE(view.show("p"));
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "failed -9 show failed", "state 4 "}), listener.calls);
}
class ZizavAdsTests : public IronSourceTests
{
protected:
    void SetUp() override
    {
        IronSourceTests::SetUp();
        plat::ads::ZizavAds::Reset();
    }
    void TearDown() override
    {
        plat::ads::ZizavAds::Reset();
        IronSourceTests::TearDown();
    }
};

TEST_F(ZizavAdsTests, APlacementIsReportedReadyOnceShowsWithItsSessionDepthOnceAndItsFinishStateIsTheReward)
{
    View::Params ad = SdkAd(R"([{"sdk": "ZizavAds", "config": {"appId": "g1", "zoneId": "rewardedVideo"}, "adId": "z1"}])", "interstitial", true);
    ad["sessionDepth"] = "3";
    // In this test 3 is the waiting state and 0 the ready one.
    plat::ads::ZizavAds::SetPlacementState("rewardedVideo", 3);
    AdsSdkView view(&listener);
    view.load(ad);
    EXPECT_TRUE(listener.calls.empty()) << "waiting: the status is checked every 2 s";
    // 2500 ms span at least one check of the 2 s cycle, so a wrong report would have shown up.
    PumpFor(std::chrono::milliseconds(2500));
    EXPECT_TRUE(listener.calls.empty());
    // Ready through the network's callback, then through the status check: reported once.
    plat::ads::ZizavAds::SetPlacementState("rewardedVideo", 0);
    PumpFor(std::chrono::milliseconds(2500));
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);

    ASSERT_TRUE(view.show("p"));
    EXPECT_EQ(window->RootViewController(), plat::ads::ZizavAds::State().presenter);
    plat::ads::ZizavAds::UserClicks();
    plat::ads::ZizavAds::UserFinishes(1);
    // The entry has no linkId, so two blanks stand in "click  p". Finish state 1 earns 0 percent;
    // state 2 further down earns 100.
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "state 1 p", "click  p", "video 0 z1 p", "state 0 p"}), listener.calls);
    const auto& committed = plat::ads::ZizavAds::State().committed;
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(3, committed.back().ordinal) << "the session depth goes with the first show";

    listener.calls.clear();
    AdsSdkView again(&listener);
    again.load(SdkAd(R"([{"sdk": "ZizavAds", "config": {"appId": "g1", "zoneId": "rewardedVideo"}, "adId": "z2"}])", "interstitial", true));
    plat::ads::ZizavAds::SetPlacementState("rewardedVideo", 0);
    // Counted before the show, since committed refers to the live list and would grow with it.
    const size_t commits = committed.size();
    ASSERT_TRUE(again.show("p"));
    EXPECT_EQ(commits, plat::ads::ZizavAds::State().committed.size()) << "no depth: nothing committed";
    plat::ads::ZizavAds::UserFinishes(2);
    EXPECT_EQ("video 100 z2 p", listener.calls.at(listener.calls.size() - 2));

    // Missing keys, a disabled placement and no fill.
    listener.calls.clear();
    AdsSdkView noZone(&listener);
    noZone.load(SdkAd(R"([{"sdk": "ZizavAds", "config": {"appId": "g1"}}])"));
    // State 2 is a disabled placement, reported as a bad configuration, and state 4 one without
    // fill, reported as -3.
    plat::ads::ZizavAds::SetPlacementState("off", 2);
    AdsSdkView disabled(&listener);
    disabled.load(SdkAd(R"([{"sdk": "ZizavAds", "config": {"appId": "g1", "zoneId": "off"}}])"));
    plat::ads::ZizavAds::SetPlacementState("empty", 4);
    AdsSdkView unfilled(&listener);
    unfilled.load(SdkAd(R"([{"sdk": "ZizavAds", "config": {"appId": "g1", "zoneId": "empty"}}])"));
    EXPECT_EQ((std::vector<std::string> {"failed -2 invalid config", "state 4 ", "failed -2 invalid config", "state 4 ", "failed -3 no fill", "state 4 "}),
        listener.calls);
}
// Clears three more networks before a test. It has no TearDown() of its own, so their state stays
// until the next SetUp() of this fixture.
class OtherNetworksTests : public IronSourceTests
{
protected:
    void SetUp() override
    {
        IronSourceTests::SetUp();
        plat::ads::VungleSDK::sharedSDK().Reset();
        plat::ads::FBAdSettings::Reset();
        plat::ads::AdColony::Reset();
    }
};

TEST_F(OtherNetworksTests, VungleStartsWithItsZonesServesTheFirstAndReportsClicksAndCompletionOnClose)
{
    plat::ads::VungleSDK& vungle = plat::ads::VungleSDK::sharedSDK();
    AdsSdkView view(&listener);
    // The blanks around the zone names are part of the test: they are trimmed, and "zoneA" is the
    // one loaded.
    View::Params ad = SdkAd(R"([{"sdk": "Vungle", "config": {"appId": "v-app", "zoneId": "  zoneA, zoneB"}, "adId": "v1", "linkId": "vl"}])",
        "interstitial", true);
    ad["sessionDepth"] = "4";
    view.load(ad);
    // The network may have started in an earlier test: the start or the placement load is asked.
    ASSERT_FALSE(vungle.starts.empty() && vungle.loads.empty());
    // A start in this test has to be finished by hand before the placement is loaded; a network
    // started earlier loads it at once.
    if (!vungle.starts.empty())
    {
        EXPECT_EQ("v-app", vungle.starts.back());
        vungle.Initialize();
    }
    EXPECT_EQ("zoneA", vungle.loads.back());
    vungle.SetPlayable("zoneB", true);
    EXPECT_TRUE(listener.calls.empty()) << "another zone's ad";
    vungle.SetPlayable("zoneA", true);
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    ASSERT_TRUE(view.show("p"));
    ASSERT_EQ(1u, vungle.plays.size());
    EXPECT_EQ(4, vungle.plays[0].at("VunglePlayAdOptionKeyOrdinal"));
    EXPECT_EQ(window->RootViewController(), vungle.presenter);
    // Playable again while the ad is on screen: no second "state 3 " may appear.
    vungle.SetPlayable("zoneA", true);
    // Not watched to the end but clicked; this network tells of both at closing, so the click
    // comes right before the percentage.
    vungle.UserCloses(false, true);
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "state 1 p", "click vl p", "video 0 v1 p", "state 0 p"}), listener.calls);

    listener.calls.clear();
    AdsSdkView noZones(&listener);
    // Blanks and commas alone leave no zone name.
    noZones.load(SdkAd(R"([{"sdk": "Vungle", "config": {"appId": "v-app", "zoneId": " , ,"}}])"));
    EXPECT_EQ((std::vector<std::string> {"failed -8 parse error", "state 4 "}), listener.calls);
    EXPECT_TRUE(Logged("Failed to parse zones"));
}

TEST_F(OtherNetworksTests, FacebookChoosesItsPlacementAndTestModeAndReportsTheShowBeforeTheNetworkShowsIt)
{
    AdsSdkView view(&listener);
    view.load(SdkAd(R"([{"sdk": "FBAudienceNetwork", "config": {"appId": "620137452061938", "zoneId": "fb-zone"}, "adId": "f1"}])"));
    ASSERT_EQ(1u, plat::ads::FBAd::LiveAds().size());
    plat::ads::FBAd& ad = *plat::ads::FBAd::LiveAds().front();
    EXPECT_EQ("FBInterstitialAd", ad.className);
    EXPECT_EQ("fb-zone", ad.placementId);
    EXPECT_EQ(6, plat::ads::FBAdSettings::logLevel);
    EXPECT_EQ(1u, plat::ads::FBAdSettings::testDevices.size());
    ad.Loaded();
    // The ad object is told nothing between this call and the click, so the shown reports come
    // from the show itself.
    ASSERT_TRUE(view.show("p"));
    EXPECT_EQ(window->RootViewController(), ad.presenter);
    ad.UserClicks();
    ad.UserCloses();
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "displayed f1 p", "state 1 p", "click  p", "state 0 p"}), listener.calls);

    // A rewarded video: "testing" swaps the keys, COPPA marks the requests, completion is the reward.
    listener.calls.clear();
    // The settings are static and still hold what the first ad set.
    plat::ads::FBAdSettings::Reset();
    AdsSdkView rewarded(&listener);
    rewarded.load(SdkAd(R"([{"sdk": "FBAudienceNetwork", "config": {"appId": "fb-app", "zoneId": "testing", "coppaEnabled": "true", "markup": "bid"},
        "adId": "f2"}])",
        "interstitial", true));
    plat::ads::FBAd& video = *plat::ads::FBAd::LiveAds().back();
    EXPECT_EQ("FBRewardedVideoAd", video.className);
    // The placement now comes from appId, where the first ad took it from zoneId.
    EXPECT_EQ("fb-app", video.placementId);
    EXPECT_EQ("bid", video.bidPayload);
    EXPECT_TRUE(plat::ads::FBAdSettings::childDirected);
    EXPECT_EQ(6, plat::ads::FBAdSettings::logLevel);
    video.Loaded();
    ASSERT_TRUE(rewarded.show("p"));
    // The completion arrives before the close and is remembered: it turns into 100 when the ad
    // closes.
    video.VideoCompletes();
    video.UserCloses();
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "state 1 p", "video 100 f2 p", "state 0 p"}), listener.calls);

    listener.calls.clear();
    AdsSdkView empty(&listener);
    empty.load(SdkAd(R"([{"sdk": "FBAudienceNetwork", "config": {"appId": "", "zoneId": ""}}])"));
    AdsSdkView banner(&listener);
    banner.load(SdkAd(R"([{"sdk": "FBAudienceNetwork", "config": {"appId": "a", "zoneId": "b"}}])", "banner"));
    EXPECT_EQ((std::vector<std::string> {"failed -2 invalid config", "state 4 ", "failed -7 no such sdk", "state 4 "}), listener.calls);
}

TEST_F(OtherNetworksTests, AdColonyIsConfiguredOnceWithItsZonesAndItsBannersAreDismissedByTheGame)
{
    AdsSdkView view(&listener);
    view.load(SdkAd(R"([{"sdk": "AdColony", "config": {"appId": "ac-app", "zoneId": "z1,z2"}}])", "banner"));
    plat::ads::AdColony::Network& network = plat::ads::AdColony::State();
    // Configuration happens once per process. After an earlier test has done it nothing is
    // pending, and the request has already gone out.
    if (!network.pendingConfigurations.empty())
    {
        EXPECT_EQ((std::vector<std::string> {"z1", "z2"}), network.configuredZones);
        plat::ads::AdColony::CompleteConfiguration({"z1", "z2"});
    }
    ASSERT_EQ((std::vector<std::string> {"z1"}), network.requests);
    plat::ads::AdColony::Fill();
    EXPECT_EQ((std::vector<std::string> {"state 3 "}), listener.calls);
    ASSERT_TRUE(view.show("b"));
    plat::ads::AdColony::State().last->UserClicks();
    // Hiding a banner cancels the network's ad, and the hidden state is reported from that, with
    // no user closing it.
    EXPECT_TRUE(view.hide("b"));
    EXPECT_TRUE(network.last->cancelled);
    EXPECT_EQ((std::vector<std::string> {"state 3 ", "displayed  b", "state 1 b", "click  b", "state 0 b"}), listener.calls);

    // A zone the network was not configured with; a request without fill; an expired ad.
    listener.calls.clear();
    AdsSdkView unknown(&listener);
    // The network was configured with z1 and z2, so z9 is turned down as a bad configuration.
    unknown.load(SdkAd(R"([{"sdk": "AdColony", "config": {"appId": "ac-app", "zoneId": "z9"}}])"));
    AdsSdkView unfilled(&listener);
    unfilled.load(SdkAd(R"([{"sdk": "AdColony", "config": {"appId": "ac-app", "zoneId": "z2"}}])"));
    plat::ads::AdColony::FailRequests(plat::ads::AdColonyError {2, "no fill", "try later"});
    AdsSdkView expiring(&listener);
    expiring.load(SdkAd(R"([{"sdk": "AdColony", "config": {"appId": "ac-app", "zoneId": "z1"}}])"));
    plat::ads::AdColony::Fill();
    // The ad had been ready and not shown, so dismissed is not set and the loss of readiness is
    // reported as failed.
    plat::ads::AdColony::State().last->Expire();
    EXPECT_EQ((std::vector<std::string> {"failed -2 invalid config", "state 4 ", "failed -3 no fill", "state 4 ", "state 3 ", "failed -4 expired",
                  "state 4 "}),
        listener.calls);
}
}
}
