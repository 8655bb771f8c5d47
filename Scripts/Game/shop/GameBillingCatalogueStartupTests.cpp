// The shop's catalogue when the backend could not answer for it, on the booted player against
// the local backend, in a process of its own (the engine starts once per process).
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/shop/GameBillingTesting.h"

#include <algorithm>

namespace shop_testing
{
namespace game_billing_catalogue_startup_tests
{
namespace
{
std::size_t CatalogueRequests(plat::testing::BackendProcess& server)
{
    const auto requests = server.Requests();
    return static_cast<std::size_t>(
        std::count_if(requests.begin(), requests.end(), [](const auto& request) { return request.path.find("/player/catalog") != std::string::npos; }));
}

// The backend cannot answer for the catalogue when the shop first opens (as while it is down or
// restarting): the shop shows its products sold out. Once the backend answers again, the shop
// opened again asks for the catalogue again, shows the prices and sells.
TEST_F(GameBillingStartup, AfterTheCatalogueCouldNotBeLoadedTheShopOpenedAgainAsksAgainShowsThePricesAndSells)
{
    backend::Fault down;
    down.kind = backend::Fault::Kind::Status;
    down.path = "/player/catalog";
    down.status = 503;
    down.body = "{}";
    down.count = -1;
    server->AddFault(down);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_TRUE(LoadSceneAlone(*harness, Menus::kMainMenuScene));
    Cobblecart::MainMenu* menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(harness->Step([] { Cobblecart::GameProgress::SetCurrencyB(100); }));
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    auto* panel = Cobblecart::GetComponentOf<Cobblecart::ShopPanel>(menu->shopPanel);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(FramesUntil([&] { return CatalogueRequests(*server) >= 1; }));
    auto* cloud = dynamic_cast<Cobblecart::CloudBilling*>(Cobblecart::Billing::get_Current());
    ASSERT_NE(nullptr, cloud);
    ASSERT_TRUE(harness->Frames(60));
    EXPECT_FALSE(cloud->Proxy().IsInitialized());
    EXPECT_EQ("unavailable", PriceShown(Product(panel, 0, 36)));
    const std::size_t asked = CatalogueRequests(*server);

    // The backend answers again; the shop is closed and opened again.
    server->Control("DELETE", "faults", backend::json::object());
    ASSERT_TRUE(Tap(ChildOf(panel->get_gameObject(), Menus::kCloseButton)));
    ASSERT_TRUE(harness->Frames(30));
    ASSERT_TRUE(Tap(ChildOf(menu->mainPanel, Menus::kShopButton)));
    ASSERT_TRUE(FramesUntil([&] { return PriceShown(Product(panel, 0, 36)) == "price:$0.99"; })) << PriceShown(Product(panel, 0, 36));
    EXPECT_GT(CatalogueRequests(*server), asked);

    ASSERT_TRUE(Tap(Product(panel, 0, 36)));
    ASSERT_TRUE(AnswerSheet("Buy"));
    ASSERT_TRUE(FramesUntil([] { return Cobblecart::GameProgress::GetCurrencyB() == 600; })) << Cobblecart::GameProgress::GetCurrencyB();
    EXPECT_EQ(1, StoredPurchases());
}
}
}
}
