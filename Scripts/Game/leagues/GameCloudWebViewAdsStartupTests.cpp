// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_web_view_ads_startup_tests
{
namespace
{
// A new session (the services restart) brings a new ads service: the promotion panel made for the
// old one registers its placement with it, the new service fetches the panel's ad and its content
// reaches the panel again.
// The ad server's image ad for the game's interstitial and its rich-media ad for another of the
// game's placements: each loads, shows over the game in the web view (the page's colour read back
// from the game's presented frame) and goes; the page reports its impression once.
TEST_F(GameCloudStartup, AnImageAdAndARichMediaAdOfTheGamesPlacementsShowOverTheGamesFrameInTheWebView)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    namespace Ads = Cobblecart;
    const char* image = Ads::AdPlacements::kP1;
    const char* page = Ads::AdPlacements::kP4;
    backend.SetAdContent("red.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4000' height='4000'><rect width='4000' height='4000' fill='#ff0000'/></svg>");
    backend.SetAdContent("page.html", "<html><body style='margin:0;background:#00ff00'><script>"
                                      "Valmo.Platform.WebView.onVisibilityChanged = function(v) { if (v) Valmo.Vantor.Ads.trackImpression('rm1'); };"
                                      "</script></body></html>");
    backend.SetAd(image, R"({"type": "ad", "adType": "interstitial", "contentType": "image", "content": "{content}/red.svg", "adId": "i1", "link": "https://shop.example/"})");
    backend.SetAd(page, R"({"type": "ad", "adType": "interstitial", "contentType": "rich-media", "content": "{content}/page.html", "adId": "r1", "richMediaStandard": "valmo"})");
    plat::SetPresentCapture(true);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Ads::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(image) == 3 && ads->getState(page) == 3; }, 6000));
    EXPECT_EQ(1u, backend.RequestsTo("/red.svg").size());
    EXPECT_EQ(1u, backend.RequestsTo("/page.html").size());

    // The colour at the middle of the game's presented frame.
    const auto centre = [] {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        return frame.Empty() ? 0u : frame.Pixel(frame.width / 2, frame.height / 2) | 0xffu;
    };
    ASSERT_TRUE(FramesUntil([&] { return centre() != 0u; }, 60));
    const std::uint32_t game = centre();
    EXPECT_NE(0xff0000ffu, game);
    EXPECT_NE(0x00ff00ffu, game);

    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = Ads::AdPlacements::Show(image); }));
    ASSERT_TRUE(shown);
    EXPECT_EQ(1, ads->getState(image));
    ASSERT_TRUE(FramesUntil([&] { return centre() == 0xff0000ffu; }, 3000)) << std::hex << centre();
    ASSERT_TRUE(harness->Step([&] { ads->hide(image); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(image) != 1 && centre() == game; }, 600)) << std::hex << centre();

    ASSERT_TRUE(harness->Step([&] { shown = Ads::AdPlacements::Show(page); }));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return centre() == 0x00ff00ffu; }, 3000)) << std::hex << centre();
    const auto impressions = [&] {
        size_t count = 0;
        for (const auto& call : backend.AdCallsTo("track/image"))
            count += call.Field("adId") == "rm1" ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(FramesUntil([&] { return impressions() > 0; }, 3000));
    // A rich-media interstitial is closed by the person, with its close button.
    auto* controller = dynamic_cast<mln::ads::SignetWebViewController*>(mln::ads::AdsUtils::getCurrentViewController());
    ASSERT_NE(nullptr, controller);
    ASSERT_TRUE(controller->closeButtonShown());
    ASSERT_TRUE(harness->Step([&] { controller->onCloseClicked(); }));
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(page) != 1 && centre() == game; }, 600)) << std::hex << centre();
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ(1u, impressions());
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
    plat::SetPresentCapture(false);
}
}
}
}
