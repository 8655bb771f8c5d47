// The shop on the player sells through the cloud's billing: signed in against the backend
// program, its prices come from the local store kit, a product bought on the store's purchase
// sheet is validated by the backend's wallet and granted once. Runs in a process of its own.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/GameBillingTesting.h"

namespace shop_testing
{
namespace game_billing_startup_tests
{
namespace
{
TEST_F(GameBillingStartup, TheShopBuysOnTheStoresSheetAndTheWalletGrantsOnce)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(LoadSceneAlone(*harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
    ASSERT_NE(nullptr, menu);
    // The shop's service takes the session's billing, which loads the catalog and the store's products.
    ASSERT_NE(nullptr, Cobblecart::Billing::get_Session());
    ASSERT_TRUE(harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts(); }));
    auto* cloud = dynamic_cast<Cobblecart::CloudBilling*>(Cobblecart::Billing::get_Current());
    ASSERT_NE(nullptr, cloud);
    ASSERT_TRUE(FramesUntil([&] { return cloud->Proxy().IsInitialized() && Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->productsKnown; }));
    ASSERT_TRUE(harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(100); }));
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    // The prices are the store kit's, formatted for the store's locale.
    ASSERT_TRUE(FramesUntil([&] { return PriceShown(Product(panel, 0, 36)) == "price:$0.99"; }))
        << PriceShown(Product(panel, 0, 36)) << " products " << cloud->GetProducts().size() << " card " << (Product(panel, 0, 36) != nullptr)
        << " open " << menu->shopPanel->get_activeSelf() << " price " << Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LocalizedPriceOf(36);

    // Cancelled on the sheet: nothing is granted.
    ASSERT_TRUE(Tap(Product(panel, 0, 36)));
    ASSERT_TRUE(AnswerSheet("Cancel"));
    ASSERT_TRUE(FramesUntil([&] { return !panel->purchaseOverlay->get_activeSelf(); }));
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(0, StoredPurchases());

    // Bought: the wallet validates the receipt, the shop consumes the purchase and pays the coins.
    ASSERT_TRUE(Tap(Product(panel, 0, 36)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::GameProgress::GetCurrencyB() == 600; })) << Cobblecart::GameProgress::GetCurrencyB();
    EXPECT_EQ(1, StoredPurchases());
    EXPECT_TRUE(FramesUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    // A permanent product is owned once the wallet holds it.
    ASSERT_TRUE(Tap(Product(panel, 0, 23)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::PanelHost::IsOwned(23); }));
    EXPECT_EQ(2, StoredPurchases());
}
}
}
}
