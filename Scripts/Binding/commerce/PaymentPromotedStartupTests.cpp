// A purchase promoted in the App Store waits for the script's answer. Runs in a process of its own;
// the other payment cases have sources of their own.
#include "Scripts/Binding/commerce/PaymentStartupTesting.h"

namespace payment_testing
{
namespace payment_promoted_startup_tests
{
namespace
{
TEST_F(PaymentStartup, APurchasePromotedInTheStoreWaitsForTheScriptsAnswerAndIsGrantedOnce)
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
    plat::storekit::SetProducts({gems});
    server->Control("PUT", "documents",
        backend::json {{"collection", "paymentCatalog"}, {"key", "iOSStore"}, {"key2", ""},
            {"value", {{"products", backend::json::array({{{"productId", "gems"}, {"storeProductId", "com.cobblecart.gems"},
                                        {"consumable", true}, {"productToken", "tok-gems"}}})}}}});
    // Promoted before the service runs: the store holds it until the script's service takes it.
    plat::storekit::PromoteProduct("com.cobblecart.gems");

    Heard started;
    std::optional<std::pair<std::string, std::string>> promoted;
    ASSERT_TRUE(harness->Step([&] {
        payment = new Payment(*GameServices::get_Session(), kBundleId, "iOSStore", true);
        EXPECT_EQ(Payment::Accepted,
            payment->InitializeWithExternalPurchaseCallback([&](const std::string& text) { started.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { started.error.emplace(code, text); },
                [](const Payment::Info&) {},
                [&](const Payment::Product& product, const std::string& id) { promoted.emplace(product.GetId(), id); }));
    }));
    ASSERT_TRUE(FramesUntil([&] { return started.Done(); }));
    ASSERT_EQ(std::optional<std::string>("iOSStore"), started.success);
    ASSERT_TRUE(FramesUntil([&] { return promoted.has_value(); }));
    EXPECT_EQ("gems", promoted->first);
    EXPECT_TRUE(StoredVouchers().empty());

    // The script says yes; the store's sheet asks the person, whose purchase is granted once.
    ASSERT_TRUE(harness->Step([&] { payment->CompleteExternalPurchase(promoted->second, true); }));
    std::shared_ptr<plat::ui::AlertView> sheet;
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& alert : plat::ui::AlertView::Visible())
            if (alert->Title() == plat::storekit::kPurchaseSheetTitle)
                sheet = alert;
        return sheet != nullptr;
    }));
    ASSERT_TRUE(harness->Step([sheet] { sheet->TapButton(1); }));
    ASSERT_TRUE(FramesUntil([&] { return StoredVouchers().size() == 1; }));
    // A second answer for the same purchase adds nothing.
    ASSERT_TRUE(harness->Step([&] { payment->CompleteExternalPurchase(promoted->second, true); }));
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(harness->Frames(1, 1.0f / 60.0f));
    EXPECT_EQ(1u, StoredVouchers().size());
}
}
}
}
