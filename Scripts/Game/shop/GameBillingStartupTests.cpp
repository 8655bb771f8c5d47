// The shop on the player sells through the cloud's billing: signed in against the backend
// program, its prices come from the local store kit, a product bought on the store's purchase
// sheet is validated by the backend's wallet and granted once. Runs in a process of its own.
#include "Scripts/Game/testing/GameShopTesting.h"

#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Game/shop/StoreProducts.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/BillingProxy.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace shop_testing
{
namespace
{
using Cobblecart::GameServices;

void ScriptedReachability(System::Object* target, Cobblecart::InternetCheck::Answer answer)
{
    answer(target, true);
}

class GameBillingStartup : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;
    std::string storeFolder;
    std::string home;
    static constexpr const char* kHomeVariable = "COBBLE_BILLING_HOME";

    void SetUp() override
    {
        // The shop's own tests sell through a simulated store; this one through the cloud.
        Cobblecart::Billing::set_Current(nullptr);
        // Taps find what the presented frames show.
        SetPresentReadbackGLES(true);
        Cobblecart::SetPointerProvider(&ScriptedPointer);
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
            answer("backend-" + client.get_SessionPlayerId());
        });
        // The phases of a restart share one home, with the store's and the backend's state in it.
        home = std::getenv(kHomeVariable) != nullptr ? std::getenv(kHomeVariable) : "";
        if (home.empty())
        {
            char pattern[] = "/tmp/cobble-storekit-XXXXXX";
            storeFolder = mkdtemp(pattern);
            server = std::make_unique<plat::testing::BackendProcess>();
        }
        else
        {
            storeFolder = home + "/store";
            server = std::make_unique<plat::testing::BackendProcess>(home + "/backend");
        }
        plat::storekit::SetStoreFolder(storeFolder);
        for (const Shop::StoreProduct& entry : Shop::kStoreProducts)
        {
            server->Control("PUT", "documents",
                backend::json {{"collection", "catalog"}, {"key", entry.virtualName},
                    {"value", {{"name", entry.virtualName}, {"id", entry.virtualName}, {"type", entry.permanent ? "NON_CONSUMABLE" : "CONSUMABLE"},
                                  {"properties", backend::json::array({backend::json {{"type", "ITEM"}, {"name", entry.virtualName}, {"value", "1"}}})},
                                  {"itunesStoreProduct", {{"name", entry.storeName}, {"id", entry.storeName}}}}}});
        }
        plat::storekit::SetProducts(Cobblecart::StoreProductsOfTheShop());
    }
    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        SetPresentReadbackGLES(false);
        Cobblecart::SetPointerProvider(nullptr);
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::BackendLinkWrapper::set_Linker(nullptr);
        plat::ui::AlertView::DismissAll();
        if (home.empty())
        {
            plat::storekit::ResetStore();
            std::filesystem::remove_all(storeFolder);
        }
        plat::storekit::SetStoreFolder("");
        server.reset();
    }

    void Boot()
    {
        mln::IdentitySessionParameters parameters;
        parameters.ServerUrl = server->Url();
        parameters.ClientId = backend::Settings().clientId;
        parameters.ClientSecret = backend::Settings().clientSecret;
        parameters.ClientVersion = "1.0.0";
        parameters.BuildId = "test";
        parameters.DistributionChannel = "AppStore";
        GameServices::SetSessionParameters(&parameters);
        bundle = CopyDataSetBundle("/tmp/cobble-billing-XXXXXX");
        harness = NewGameHarness(*bundle, kHomeVariable);
        ASSERT_TRUE(BootPlayer(*harness));
    }
    bool FramesUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            if (!harness->Frames(1, 1.0f / 60.0f))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // The person's answer on the store's purchase sheet.
    bool AnswerSheet(const char* button)
    {
        std::shared_ptr<plat::ui::AlertView> sheet;
        FramesUntil([&] {
            for (const auto& alert : plat::ui::AlertView::Visible())
                if (alert->Title() == plat::storekit::kPurchaseSheetTitle)
                    sheet = alert;
            return sheet != nullptr;
        });
        if (!sheet)
            return false;
        for (size_t i = 0; i < sheet->Buttons().size(); ++i)
            if (sheet->Buttons()[i] == button)
                return harness->Step([sheet, i] { sheet->TapButton(static_cast<int>(i)); });
        return false;
    }
    // Signed in, at the main menu, with the shop's products from the cloud's billing.
    void ReachTheShop(Cobblecart::MainMenu*& menu, int coins)
    {
        Boot();
        ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(GameServices::get_IsReady());
        ASSERT_TRUE(LoadSceneAlone(*harness, Menus::kMainMenuScene));
        menu = WaitForMenu(*harness, {.maxFrames = 3000, .framesAfter = 1});
        ASSERT_NE(nullptr, menu);
        ASSERT_TRUE(harness->Step([coins] { Cobblecart::GameProgress::SetCurrencyB(coins); }));
        ASSERT_TRUE(harness->Step([] { Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->LoadProducts(); }));
        auto* cloud = dynamic_cast<Cobblecart::CloudBilling*>(Cobblecart::Billing::get_Current());
        ASSERT_NE(nullptr, cloud);
        ASSERT_TRUE(FramesUntil([&] { return cloud->Proxy().IsInitialized() && Cobblecart::GenericSingleton<Cobblecart::PanelHost>::GetStoredInstance()->productsKnown; }));
    }
    int StoredUsed()
    {
        int used = 0;
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        for (const auto& entry : database->All("wallet"))
            for (const auto& item : entry.value["record"].value("items", backend::json::array()))
                used += item.value("used", 0);
        return used;
    }
    int StoredPurchases()
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        return static_cast<int>(database->All("receipts").size());
    }
    ::testing::AssertionResult Tap(ZizavEngine::GameObject* object) { return TapShownObject(*harness, object); }
};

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
