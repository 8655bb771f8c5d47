// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_mraid_banner_startup_tests
{
namespace
{
// The ad server's MRAID banner for the game's framed placement: its creative expands (the game
// hears EXPANDED) and closes (the banner goes: HIDDEN); shown again it resizes, opens a link (the
// game opens it) and closes from its resized state (HIDDEN).
TEST_F(GameCloudStartup, AnMraidBannerOfTheGamesFramedPlacementExpandsClosesResizesAndOpensAndTheGameHearsEach)
{
    std::string why;
    if (!plat::web::WebPage::EngineAvailable(&why))
        GTEST_SKIP() << "the web engine cannot start here: " << why;
    const char* framed = Cobblecart::AdPlacements::kFramed;
    // The bridge tells viewability as the text "true" or "false", and answers each request with
    // its state change once the game took it: the creative goes on from those, never from a
    // pause, which a loaded machine's slow frames outlast.
    backend.SetAdContent("mraid.html",
        "<html><body style='margin:0;background:#0000ff'><script>"
        "var shows = 0; function later(f) { setTimeout(f, 300); }"
        "mraid.addEventListener('viewableChange', function(v) {"
        "  if (String(v) != 'true') return; shows++;"
        "  if (shows == 1) mraid.expand();"
        "  if (shows == 2) { mraid.setResizeProperties({width: 200, height: 100, offsetX: 0, offsetY: 0}); mraid.resize(); }"
        "});"
        "mraid.addEventListener('stateChange', function(state) {"
        "  if (state == 'expanded') later(function() { mraid.close(); });"
        "  if (state == 'resized') later(function() { var size = mraid.getCurrentPosition();"
        "      mraid.open('https://shop.example/mraid?' + mraid.getState() + '&' + size.width + 'x' + size.height);"
        "      later(function() { mraid.close(); }); });"
        "});"
        "</script></body></html>");
    backend.SetAd(framed, R"({"type": "ad", "adType": "banner", "contentType": "rich-media", "content": "{content}/mraid.html", "adId": "m1", "richMediaStandard": "mraid"})");
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(FramesUntil(AtMainMenu));
    Cobblecart::AdsService* ads = GameServices::get_Ads();
    ASSERT_NE(nullptr, ads);
    ASSERT_TRUE(FramesUntil([&] { return ads->getState(framed) == 3; }, 6000));
    s_HeardStates.clear();
    s_MraidOpened.clear();
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::AddListener(nullptr, &HearAdState);
    const plat::URLOpener openerBefore = plat::SetURLOpener(&RecordMraidPage);
    const auto heard = [&] {
        std::vector<std::int32_t> states;
        for (const auto& [name, state] : s_HeardStates)
            if (name == framed)
                states.push_back(state);
        return states;
    };
    // As the level's pause screen shows it: straight through the service.
    bool shown = false;
    ASSERT_TRUE(harness->Step([&] { shown = ads->show(framed); }));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return heard().size() >= 3; }, 3000));
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 0}), heard());
    EXPECT_TRUE(s_MraidOpened.empty());
    // Shown again: resized in place (the game hears nothing of it), the link it opens carries
    // the creative's own state and size, and its close from the resized state hides it.
    ASSERT_TRUE(harness->Step([&] { shown = ads->show(framed); }));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(FramesUntil([&] { return heard().size() >= 5; }, 3000));
    EXPECT_EQ((std::vector<std::int32_t> {1, 2, 0, 1, 0}), heard());
    EXPECT_EQ((std::vector<std::string> {"https://shop.example/mraid?resized&200x100"}), s_MraidOpened);
    FramesUntil([] { return false; }, 30);
    EXPECT_EQ(5u, heard().size());
    EXPECT_EQ(1u, s_MraidOpened.size());
    plat::SetURLOpener(openerBefore);
    Cobblecart::TypedEvent<Cobblecart::AdStateChangedEvent>::RemoveListener(nullptr, &HearAdState);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
