// A purchase the store took before the wallet could validate it, over two starts of the player
// on one home (COBBLE_BILLING_HOME): the first start is killed before the validation, the next
// finds the open transaction and grants it once. Each phase boots the player in a process of its
// own; the engine starts once per process, so the phases live apart from the shop suite.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/shop/GameBillingTesting.h"

namespace shop_testing
{
namespace game_billing_restart_startup_tests
{
namespace
{
class GameBillingRestart : public GameBillingStartup
{
};

// The player is killed after the store took the payment and before the wallet could validate it
// (the backend is unreachable for it meanwhile): the transaction stays open at the store.
TEST_F(GameBillingRestart, FirstStartBuysAndIsKilledBeforeTheValidation)
{
    ASSERT_FALSE(home.empty());
    backend::Fault unreachable;
    unreachable.path = "stores/itunes/purchase";
    unreachable.status = 503;
    unreachable.body = "{}";
    server->AddFault(unreachable);
    Cobblecart::MainMenu* menu = nullptr;
    ReachTheShop(menu, 100);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(Tap(Product(panel, 0, 36)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& request : server->Requests())
            if (request.path.find("stores/itunes/purchase") != std::string::npos)
                return true;
        return false;
    }));
    ASSERT_TRUE(harness->Frames(10));
    ASSERT_EQ(1u, plat::storekit::PaymentQueue::Default().Transactions().size());
    EXPECT_EQ(plat::storekit::TransactionState::kPurchased, plat::storekit::PaymentQueue::Default().Transactions()[0]->transactionState);
    EXPECT_EQ(100, Cobblecart::GameProgress::GetCurrencyB());
    EXPECT_EQ(0, StoredPurchases());
    // Killed: nothing ends in order (the backend goes with its parent, its state stays).
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// The next start finds the open transaction, has the wallet validate it and grants it once.
TEST_F(GameBillingRestart, SecondStartFinishesTheTransactionAndGrantsItOnce)
{
    ASSERT_FALSE(home.empty());
    ASSERT_EQ(1u, plat::storekit::PaymentQueue::Default().Transactions().size());
    Cobblecart::MainMenu* menu = nullptr;
    ReachTheShop(menu, 100);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(FramesUntil([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::GameProgress::GetCurrencyB() == 600; })) << Cobblecart::GameProgress::GetCurrencyB();
    EXPECT_EQ(1, StoredPurchases());
    EXPECT_EQ(1, StoredUsed());
    ASSERT_TRUE(harness->Frames(30));
    EXPECT_EQ(600, Cobblecart::GameProgress::GetCurrencyB());
}
}
}
}
