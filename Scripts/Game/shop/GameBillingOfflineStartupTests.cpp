// The shop on the cloud's billing when the backend goes away in the middle of a purchase. The
// engine starts once per process, so this lives apart from the shop suite.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/shop/GameBillingTesting.h"

namespace shop_testing
{
namespace game_billing_offline_startup_tests
{
namespace
{
// The backend stops after the store's sheet was shown: the bought product waits for a validation
// that cannot come in this session (the next start grants it), and the shop's back button must
// not leave the purchase overlay standing over every screen after it.
TEST_F(GameBillingStartup, TheShopsBackButtonTakesTheOverlayOfAPurchaseLeftWaitingOffline)
{
    Cobblecart::MainMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReachTheShop(menu, 100));
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(FramesUntil([&] { return PriceShown(Product(panel, 0, 36)) == "price:$0.99"; }));
    ASSERT_TRUE(Tap(Product(panel, 0, 36)));
    server->Stop();
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(harness->Frames(120));
    ASSERT_TRUE(panel->purchaseOverlay->get_activeSelf()) << "the purchase ended without its validation";
    ASSERT_TRUE(Tap(ChildOf(menu->shopPanel, Menus::kCloseButton)));
    EXPECT_FALSE(menu->shopPanel->get_activeSelf());
    EXPECT_FALSE(panel->purchaseOverlay->get_activeSelf()) << "the overlay stayed over the main menu";
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
}
}
}
}
