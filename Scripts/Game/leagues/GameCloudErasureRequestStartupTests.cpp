// A case of the game's online services against the local backend, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_erasure_request_startup_tests
{
namespace
{
// The signed-in player opens the account's privacy page from the credits and presses its erasure
// button: the backend files the erasure. At the next sign-in the erasure dialog names it, and its
// button withdraws it.
TEST_F(GameCloudStartup, AnErasureRequestedOnTheAccountsPrivacyPageIsShownAtTheNextSignInAndItsButtonCancelsIt)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::BackendClient::get_Instance().get_IsPlayerKnown(); }));
    GameServices* holder = Cobblecart::GenericSingleton<GameServices>::GetStoredInstance();
    ASSERT_NE(nullptr, holder);
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    const std::string player = GameServices::get_Session()->PlayerId();
    EXPECT_EQ("", backend.ErasureState(player));

    ASSERT_TRUE(harness->Step([] { Cobblecart::CreditsActions::OpenPrivacyPage(); }));
    mln::ads::SignetWebViewController* page = mln::PrivacyWeb::shownPage();
    ASSERT_NE(nullptr, page);
    // The page has drawn its button (red: request the erasure) in its middle.
    const auto buttonPixel = [&] {
        const plat::web::WebFrame frame = page->page().LatestFrame();
        return frame.serial == 0 ? 0u : frame.Pixel(frame.width / 2 - frame.width / 5, frame.height * 6 / 10);
    };
    ASSERT_TRUE(FramesUntil([&] { return buttonPixel() == 0xFFB91C1Cu; })) << std::hex << buttonPixel();
    const plat::web::WebFrame shown = page->page().LatestFrame();
    const int x = static_cast<int>(shown.width / 2), y = static_cast<int>(shown.height * 6 / 10);
    ASSERT_TRUE(harness->Step([&] {
        page->page().PointerMove(x, y);
        page->page().PointerButton(x, y, true);
        page->page().PointerButton(x, y, false);
    }));
    ASSERT_TRUE(FramesUntil([&] { return backend.ErasureState(player) == "SCHEDULED"; }));
    // The page answers with the erasure filed: its button now withdraws it (blue).
    EXPECT_TRUE(FramesUntil([&] { return buttonPixel() == 0xFF2563EBu; })) << std::hex << buttonPixel();
    ASSERT_TRUE(harness->Step([&] { page->onCloseClicked(); }));
    ASSERT_TRUE(FramesUntil([] { return mln::PrivacyWeb::shownPage() == nullptr; }));

    ASSERT_TRUE(RestartServices());
    ASSERT_EQ(player, GameServices::get_Session()->PlayerId());
    ASSERT_TRUE(FramesUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    auto alert = plat::ui::AlertView::Visible().back();
    EXPECT_NE(std::string::npos, alert->Title().find("will be erased on")) << alert->Title();
    EXPECT_EQ((std::vector<std::string> {"Cancel Erasure"}), alert->Buttons());
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(alert->TapButton(0)); }));
    ASSERT_TRUE(FramesUntil([&] { return !holder->get_ErasureBusy(); }));
    EXPECT_EQ("", backend.ErasureState(player));
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
