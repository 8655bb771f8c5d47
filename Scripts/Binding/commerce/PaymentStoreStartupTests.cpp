// A script buys through the App Store's provider: the catalog joins the backend's products with the
// store's, a purchase goes through the store's sheet and the broker's validation to one voucher,
// and a new service of the same player restores the unlock. Runs in a process of its own; the
// other payment cases have sources of their own.
#include "Scripts/Binding/commerce/PaymentStartupTesting.h"

#include <filesystem>

namespace payment_testing
{
namespace payment_store_startup_tests
{
namespace
{
const char* const kStoreProvider = "iOSStore";

TEST_F(PaymentStartup, AScriptBuysOnTheAppStoresSheetAndANewServiceRestoresTheUnlock)
{
    char pattern[] = "/tmp/cobble-payment-store-XXXXXX";
    storeFolder = mkdtemp(pattern);
    plat::storekit::SetStoreFolder(storeFolder);
    plat::storekit::Product gems;
    gems.productIdentifier = "com.cobblecart.gems";
    gems.price = "0.99";
    gems.localizedTitle = "Gems";
    gems.localizedDescription = "A handful of gems";
    gems.kind = plat::storekit::ProductKind::kConsumable;
    plat::storekit::Product unlock;
    unlock.productIdentifier = "com.cobblecart.unlock";
    unlock.price = "2.99";
    unlock.localizedTitle = "Unlock";
    unlock.localizedDescription = "Every level";
    unlock.kind = plat::storekit::ProductKind::kNonConsumable;
    plat::storekit::SetProducts({gems, unlock});
    server->Control("PUT", "documents",
        backend::json {{"collection", "paymentCatalog"}, {"key", kStoreProvider}, {"key2", ""},
            {"value",
                {{"products",
                    backend::json::array({{{"productId", "gems"}, {"storeProductId", "com.cobblecart.gems"}, {"consumable", true},
                                              {"productToken", "tok-gems"}},
                        {{"productId", "unlock"}, {"storeProductId", "com.cobblecart.unlock"}, {"consumable", false},
                            {"productToken", "tok-unlock"}}})}}}});

    Heard started;
    StartPayment(kStoreProvider, started, false);
    ASSERT_EQ(std::optional<std::string>(kStoreProvider), started.success);
    // The catalog carries the store's names and prices beside the backend's ids.
    ASSERT_TRUE(harness->Step([&] {
        ASSERT_EQ(2u, payment->GetCatalog().size());
        for (const Payment::Product& product : payment->GetCatalog())
        {
            if (product.GetId() == "unlock")
            {
                EXPECT_EQ("Unlock", product.GetName());
                EXPECT_EQ("2.99", product.GetUnformattedPrice());
            }
        }
    }));

    // The store's sheet asks the person; the broker validates and the player owns one voucher.
    Bought bought;
    Purchase("unlock", bought);
    std::shared_ptr<plat::ui::AlertView> sheet;
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& alert : plat::ui::AlertView::Visible())
            if (alert->Title() == plat::storekit::kPurchaseSheetTitle)
                sheet = alert;
        return sheet != nullptr;
    }));
    EXPECT_TRUE(StoredVouchers().empty());
    ASSERT_TRUE(harness->Step([sheet] { sheet->TapButton(1); }));
    ASSERT_TRUE(FramesUntil([&] { return bought.Done(); }));
    ASSERT_TRUE(bought.success);
    EXPECT_EQ("unlock", bought.success->GetProductId());
    EXPECT_FALSE(bought.success->GetVoucherId().empty());
    EXPECT_TRUE(std::filesystem::exists(plat::storekit::AppStoreReceiptPath()));
    ASSERT_EQ(1u, StoredVouchers().size());

    // A new service of the same player restores through the store what the wallet keeps.
    ASSERT_TRUE(harness->Step([this] {
        delete payment;
        payment = nullptr;
    }));
    Heard again;
    StartPayment(kStoreProvider, again, false);
    ASSERT_EQ(std::optional<std::string>(kStoreProvider), again.success);
    Heard restored;
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(Payment::Accepted,
            payment->RestorePurchases([&](const std::string& text) { restored.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { restored.error.emplace(code, text); },
                [](const Payment::Info&) {}));
    }));
    ASSERT_TRUE(FramesUntil([&] { return restored.Done(); }));
    EXPECT_EQ(std::optional<std::string>(kStoreProvider), restored.success);
    std::optional<Payment::Voucher> owned = VoucherOf("unlock");
    ASSERT_TRUE(owned);
    EXPECT_FALSE(owned->IsConsumable());
    EXPECT_EQ(1u, StoredVouchers().size());
}
}
}
}
