// The ad server's rich-media banner of the game's framed placement: it tells the game the size it
// takes and asks it to run the actions of its links. Runs in a process of its own (the services
// are the process's); the other ad networks' cases have sources of their own.
#include "Scripts/Game/ads/GameAdNetworksTesting.h"

namespace ad_networks_testing
{
namespace game_ad_framed_banner_actions_startup_tests
{
namespace
{
// The ad server's rich-media banner for the framed placement: shown, it tells the game the pixels
// it takes; its links' actions are offered to the game: one the game does not run opens the
// link's address instead, the one it runs takes the banner away (the game hears it leave the
// screen) and opens nothing.
TEST_F(GameAdFramedBannerStartup, TheFramedBannerTellsTheGameItsSizeAndTheActionsOfItsLinksGoToTheGameFirst)
{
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
}
}
}
