// The shop on the player against the backend program, where its purchases could be granted wrongly:
// a purchase asked of a parent grants nothing while it waits and its coins once approved; a bought
// pouch is paid once however long the game runs on; a receipt signed with a key the backend does
// not know grants nothing. Runs in a process of its own.
#include "Scripts/Game/shop/GameBillingTesting.h"

namespace shop_testing
{
namespace game_billing_receipts_startup_tests
{
namespace
{
// Every product the fixture lists, the large chest asked of a parent first.
void ListTheChestAsAskToBuy(plat::testing::BackendProcess& server)
{
    const Shop::StoreProduct& chest = Shop::kStoreProducts[1];
    server.Control("PUT", "documents",
        backend::json {{"collection", "catalog"}, {"key", chest.virtualName},
            {"value", {{"name", chest.virtualName}, {"id", chest.virtualName}, {"type", "CONSUMABLE"},
                          {"properties", backend::json::array({backend::json {{"type", "ITEM"}, {"name", chest.virtualName}, {"value", "1"}},
                                             backend::json {{"type", "CUSTOM"}, {"name", "simulatesAskToBuyInSandbox"}, {"value", "true"}}})},
                          {"itunesStoreProduct", {{"name", chest.storeName}, {"id", chest.storeName}}}}}});
}

TEST_F(GameBillingStartup, APendingPurchaseOrAForgedReceiptGrantsNothingAndAPurchaseIsPaidOnce)
{
    const Shop::StoreProduct& pouch = Shop::kStoreProducts[0];
    const Shop::StoreProduct& chest = Shop::kStoreProducts[1];
    ListTheChestAsAskToBuy(*server);
    Cobblecart::MainMenu* menu = nullptr;
    ReachTheShop(menu, 100);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(FramesUntil([&] { return PriceShown(Product(panel, 0, chest.itemCode)) == std::string("price:") + chest.price; }));
    const auto coins = [] { return Cobblecart::GameProgress::GetCurrencyB(); };

    // Asked of a parent: bought on the sheet, it waits, deferred, and pays nothing.
    ASSERT_TRUE(Tap(Product(panel, 0, chest.itemCode)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([&] {
        const auto open = plat::storekit::PaymentQueue::Default().Transactions();
        return !open.empty() && open.back()->transactionState == plat::storekit::TransactionState::kDeferred;
    }));
    ASSERT_TRUE(harness->Frames(120));
    EXPECT_EQ(100, coins());
    EXPECT_EQ(0, StoredPurchases());
    // Approved: validated and paid, once.
    ASSERT_TRUE(harness->Step([&] { ASSERT_TRUE(plat::storekit::AnswerAskToBuy(chest.storeName, true)); }));
    ASSERT_TRUE(FramesUntil([&] { return coins() == 100 + chest.coins; })) << coins();
    ASSERT_TRUE(FramesUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    ASSERT_TRUE(harness->Frames(120));
    EXPECT_EQ(100 + chest.coins, coins());
    EXPECT_EQ(1, StoredPurchases());
    ASSERT_TRUE(FramesUntil([&] { return !panel->purchaseOverlay->get_activeSelf(); }));

    // A pouch bought and finished is paid once and its wallet item used once, however long the
    // game runs on.
    const int beforePouch = coins();
    ASSERT_TRUE(Tap(Product(panel, 0, pouch.itemCode)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([&] { return coins() == beforePouch + pouch.coins; })) << coins();
    ASSERT_TRUE(FramesUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    const int usedAfterPouch = StoredUsed();
    // The shop's next product load looks for purchases with unused items: none is left to pay.
    ASSERT_TRUE(harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts(); }));
    ASSERT_TRUE(harness->Frames(240));
    EXPECT_EQ(beforePouch + pouch.coins, coins());
    EXPECT_EQ(2, StoredPurchases());
    EXPECT_EQ(usedAfterPouch, StoredUsed());
    ASSERT_TRUE(FramesUntil([&] { return !panel->purchaseOverlay->get_activeSelf(); }));

    // The store's receipt signed with a key the backend does not know: the wallet refuses it and
    // nothing is paid or kept.
    const int beforeForged = coins();
    plat::storekit::SetReceiptKey("not-the-stores-receipt-key");
    ASSERT_TRUE(Tap(Product(panel, 0, pouch.itemCode)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([&] { return !panel->purchaseOverlay->get_activeSelf(); }));
    ASSERT_TRUE(harness->Frames(240));
    EXPECT_EQ(beforeForged, coins());
    EXPECT_EQ(2, StoredPurchases());
    EXPECT_EQ(usedAfterPouch, StoredUsed());
}
}
}
}
