// A cycling banner of the game's framed placement on its display timers. Runs in a process of its
// own (the services are the process's); the other ad networks' cases have sources of their own.
#include "Scripts/Game/ads/GameAdNetworksTesting.h"

namespace ad_networks_testing
{
namespace game_ad_framed_banner_cycle_startup_tests
{
namespace
{
// A cycling banner of the framed placement: once the game shows it, the display timer takes it
// off the screen after its display time and brings it back after its interval (on the player's
// clock), and the game hears each state and size; the game's hide ends the cycle.
TEST_F(GameAdFramedBannerStartup, TheFramedBannerCyclesOnItsDisplayTimersUntilTheGameHidesIt)
{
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
}
}
}
