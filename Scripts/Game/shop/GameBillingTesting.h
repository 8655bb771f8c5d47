// The booted player of the billing suites: the shop signed in against the backend program, its
// store kit on a folder of its own, or on the restart phases' home (COBBLE_BILLING_HOME).
#pragma once

#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/testing/GameShopTesting.h"

#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/shop/StoreProducts.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/commerce/Billing.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace shop_testing
{
using Cobblecart::GameServices;

class GameBillingStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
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
        BackendPlayerTest::TearDown();
        SetPresentReadbackGLES(false);
        Cobblecart::SetPointerProvider(nullptr);
        plat::ui::AlertView::DismissAll();
        if (home.empty())
        {
            plat::storekit::ResetStore();
            std::filesystem::remove_all(storeFolder);
        }
        plat::storekit::SetStoreFolder("");
    }

    void Boot()
    {
        mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        GameServices::SetSessionParameters(parameters);
        // A restart's phase may end killed, without its tear-down: its copy goes with the home.
        bundle = CopyDataSetBundle(home.empty() ? "/tmp/cobble-billing-XXXXXX" : (home + "/bundle-XXXXXX").c_str());
        harness = NewGameHarness(*bundle, kHomeVariable);
        ASSERT_TRUE(BootGamePlayer(*harness));
        ASSERT_TRUE(SpendPromptChances(*harness));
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
} // namespace shop_testing
