// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_vast_wrapper_startup_tests
{
namespace
{
// The ad server's VAST wrapper for the game's rewarded placement: the chain is followed to its
// inline ad, the video plays over the game with each event tracked once, the companion end card
// follows it, takes a click (its click-through goes to the game's opener and its click tracking
// is called) and its close ends the ad with the reward the game hears.
TEST_F(GameCloudStartup, AVastWrapperOfTheGamesRewardedPlacementPlaysItsVideoThenItsEndCardTakesTheClickAndTheGameIsRewarded)
{
    std::string why;
    // The skip comes before the boot, the reward listener and the URL opener are set up, so
    // leaving here has nothing to undo.
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* rewarded = Cobblecart::AdPlacements::kP3;
    std::string error;
    plat::MediaClipLayout layout;
    layout.frameCount = 25;
    const std::vector<uint8_t> clip = plat::MediaClipWriter::Encode(layout, &error);
    ASSERT_FALSE(clip.empty()) << error;
    // The ad documents name absolute addresses under this prefix, so each fetch and tracking call
    // reaches the backend fake and can be counted: "t-" and "start" give a call found later as
    // "/t-start".
    const std::string content = backend.ServerUrl() + "/adcontent/";
    // The string is built from the clip's two ends, not from a C string, so zero bytes in the
    // video do not cut it short.
    backend.SetAdContent("bars.mp4", std::string(clip.begin(), clip.end()));
    backend.SetAdContent("card.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='320' height='480'><rect width='320' height='480' fill='#ff0000'/></svg>");
    std::string tracking;
    // "skip" gets an address like the others, so that its absence at the end shows it was not
    // called, not that it had nowhere to go.
    for (const char* event : {"start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "skip"})
        tracking += std::string("<Tracking event=\"") + event + "\">" + content + "t-" + event + "</Tracking>";
    const std::string companion = "<Creative><CompanionAds><Companion width=\"320\" height=\"480\"><StaticResource creativeType=\"image/png\">" + content +
                                  "card.svg</StaticResource><TrackingEvents><Tracking event=\"creativeView\">" + content +
                                  "t-card-view</Tracking></TrackingEvents><CompanionClickThrough>https://shop.example/card</CompanionClickThrough>"
                                  "<CompanionClickTracking>" +
                                  content + "t-card-click</CompanionClickTracking></Companion></CompanionAds></Creative>";
    backend.SetAdContent("inline.xml", "<VAST><Ad><InLine><Impression>" + content + "t-impression</Impression><Creatives><Creative><Linear><TrackingEvents>" + tracking +
                                           "</TrackingEvents><MediaFiles><MediaFile type=\"video/mp4\" delivery=\"progressive\">" + content +
                                           "bars.mp4</MediaFile></MediaFiles></Linear></Creative>" + companion + "</Creatives></InLine></Ad></VAST>");
    backend.SetAdContent("wrapper.xml", "<VAST><Ad><Wrapper><Impression>" + content + "t-wrapper-impression</Impression><VASTAdTagURI>" + content +
                                            "inline.xml</VASTAdTagURI></Wrapper></Ad></VAST>");
    util::JSON ad(util::JSON::TYPE_OBJECT);
    // The ad's own content is already a wrapper, so the chain has two hops: this content names
    // wrapper.xml, which names inline.xml. Only the second wrapper carries an impression, hence
    // one wrapper impression in the counts below.
    for (const auto& [key, value] : std::map<std::string, std::string> {{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"adId", "v7"},
             {"rewardable", "true"}, {"content", "<VAST><Ad><Wrapper><VASTAdTagURI>" + content + "wrapper.xml</VASTAdTagURI></Wrapper></Ad></VAST>"}})
        ad[key] = value;
    backend.SetAd(rewarded, ad.toString(false));
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    // Showing waits for state 3. The counts after it prove that both documents and the video were
    // fetched once before the ad is shown.
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(rewarded) == 3; }, 6000));
    for (const char* document : {"/wrapper.xml", "/inline.xml", "/bars.mp4"})
        EXPECT_EQ(1u, backend.RequestsTo(document).size()) << document;
    // These lists outlive the test body, so they are emptied before the listener and the opener
    // can add to them.
    s_HeardRewards.clear();
    s_MraidOpened.clear();
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::AddListener(nullptr, &HearAdReward);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordMraidPage);
    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = Cobblecart::AdPlacements::Show(rewarded); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(1u, plat::ScreenLayers::Shown().size()) << "the video is over the game";
    // The card's view call is awaited along with the video's last event, since the card only
    // follows the video.
    ASSERT_TRUE(FramesUntil([&] { return !backend.RequestsTo("/t-complete").empty() && !backend.RequestsTo("/t-card-view").empty(); }, 6000));
    // The card's picture, then a click in its middle.
    ASSERT_TRUE(FramesUntil(
        [&] {
            // The layers are read again on each frame and may be empty. The pixel tested is
            // halfway through the buffer: for a 320 by 480 picture that is index 76800 of 153600,
            // the start of row 240. The colour is the card's opaque red, alpha first.
            const auto layers = plat::ScreenLayers::Shown();
            return !layers.empty() && layers.back().image->pixels[layers.back().image->pixels.size() / 2] == 0xFFFF0000u;
        },
        3000));
    // The layer is copied, so its size stays usable after the list it came from is gone.
    const auto card = plat::ScreenLayers::Shown().back();
    ASSERT_TRUE(harness->Step([&] {
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, card.width / 2.0, card.height / 2.0);
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, card.width / 2.0, card.height / 2.0);
    }));
    // The click has two separate effects, the page handed to the opener and the tracking call, so
    // both are awaited.
    ASSERT_TRUE(FramesUntil([&] { return !s_MraidOpened.empty() && !backend.RequestsTo("/t-card-click").empty(); }, 3000));
    EXPECT_EQ((std::vector<std::string> {"https://shop.example/card"}), s_MraidOpened);
    EXPECT_TRUE(s_HeardRewards.empty()) << "not before the card is closed";
    // The card's close button ends the ad, rewarded.
    auto* controller = dynamic_cast<mln::ads::SignetWebViewController*>(mln::ads::AdsUtils::getCurrentViewController());
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(controller->closeButtonShown());
    // The button's frame is multiplied by the screen's scale to get pointer coordinates. With an
    // origin of 280, a width of 40 and a scale of 2, x is (280 + 20) * 2 = 600. Without a screen
    // or a positive scale the factor is 1.
    const double scale = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() > 0 ? plat::ui::Screen::Main()->Scale() : 1.0;
    const plat::ui::Rect button = controller->closeButton()->Frame();
    const double x = (button.origin.x + button.size.width / 2) * scale, y = (button.origin.y + button.size.height / 2) * scale;
    ASSERT_TRUE(harness->Step([&] {
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseBegan, x, y);
        plat::ScreenLayers::Pointer(plat::ui::kTouchPhaseEnded, x, y);
    }));
    ASSERT_TRUE(FramesUntil([&] { return !s_HeardRewards.empty() && plat::ScreenLayers::Shown().empty(); }, 3000));
    // The condition is never true, so this just lets up to 60 frames pass. The wait above ends at
    // the first reward; the second one, or a repeated tracking call, needs this time to show up
    // before the exact checks.
    FramesUntil([] { return false; }, 60);
    // Watched to its end, then confirmed by the ad server's tracking answer.
    EXPECT_EQ((std::vector<std::int32_t> {1, 2}), s_HeardRewards);
    EXPECT_EQ(0, ads->getState(rewarded));
    plat::SetURLOpener(openerBefore);
    Cobblecart::TypedEvent<Cobblecart::AdRewardResultEvent>::RemoveListener(nullptr, &HearAdReward);
    // The leading slash keeps "/t-impression" apart from "t-wrapper-impression", so each is
    // counted alone.
    for (const char* event : {"impression", "wrapper-impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete", "card-view", "card-click"})
        EXPECT_EQ(1u, backend.RequestsTo(std::string("/t-") + event).size()) << event;
    // Closing the end card after a finished video does not count as skipping it.
    EXPECT_TRUE(backend.RequestsTo("/t-skip").empty());
    // The message is evaluated only when the check fails, so the first problem is not read from an
    // empty list.
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
