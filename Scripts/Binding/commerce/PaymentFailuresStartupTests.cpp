// Cancellations, broker refusals, a missing provider and a lost answer grant nothing twice; a lost
// answer is asked for again after thirty seconds. Runs in
// a process of its own; the other payment cases have sources of their own.
#include "Scripts/Binding/commerce/PaymentStartupTesting.h"

namespace payment_testing
{
namespace payment_failures_startup_tests
{
namespace
{
TEST_F(PaymentStartup, FailedPurchasesGrantNothingAndALostAnswerGrantsOnce)
{
    // No such provider: the initialization fails and nothing can be bought.
    Heard missing;
    StartPayment("Nope", missing);
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(Payment::Failed, missing.error->first);
    EXPECT_EQ("Payment provider is not available.", missing.error->second);
    ASSERT_TRUE(harness->Step([this] {
        EXPECT_TRUE(payment->GetCatalog().empty());
        EXPECT_FALSE(payment->IsEnabled());
        delete payment;
        payment = nullptr;
    }));

    // The person cancels on the simulator's sheet.
    Heard started;
    StartPayment("Simulator", started, false);
    ASSERT_TRUE(started.success);
    Bought cancelled;
    Purchase("gems", cancelled);
    std::shared_ptr<plat::ui::AlertView> sheet;
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& alert : plat::ui::AlertView::Visible())
            if (alert->Title() == "Payment Simulator")
                sheet = alert;
        return sheet != nullptr;
    }));
    EXPECT_EQ("Confirm purchase of gems", sheet->Message());
    ASSERT_TRUE(harness->Step([sheet] { sheet->TapButton(1); }));
    ASSERT_TRUE(FramesUntil([&] { return cancelled.Done(); }));
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(Payment::Cancelled, cancelled.error->first);
    EXPECT_EQ(Payment::Info::Canceled, cancelled.error->second.GetStatus());
    EXPECT_TRUE(StoredVouchers().empty());
    ASSERT_TRUE(harness->Step([this] { payment->SetStealthMode(); }));

    // The broker no longer sells the product the app holds.
    SetCatalog(backend::json::array());
    Bought refused;
    Purchase("gems", refused);
    ASSERT_TRUE(FramesUntil([&] { return refused.Done(); }));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(Payment::Failed, refused.error->first);
    EXPECT_EQ(Payment::Info::Failed, refused.error->second.GetStatus());
    EXPECT_TRUE(refused.error->second.GetVoucherId().empty());
    EXPECT_TRUE(StoredVouchers().empty());

    // The broker grants, but its answer is lost: the purchase waits, the wallet holds one voucher.
    SetCatalog(backend::json::array({{{"productId", "gems"}, {"storeProductId", "com.cobblecart.gems"},
        {"consumable", true}, {"productToken", "tok-gems"}, {"referencePrice", 0.99}}}));
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.path = "/paymentBroker/purchase";
    drop.count = 1;
    server->AddFault(drop);
    Bought lost;
    Purchase("gems", lost);
    ASSERT_TRUE(FramesUntil([&] { return std::find(lost.progress.begin(), lost.progress.end(), Payment::Info::Waiting) != lost.progress.end(); }));
    EXPECT_FALSE(lost.Done());
    EXPECT_EQ(1u, StoredVouchers().size());
    // Thirty seconds on, the transaction asks the broker again: the grant it lost is reported once
    // and the wallet still holds one voucher.
    ASSERT_TRUE(FramesUntil([&] { return lost.Done(); }, 20000));
    ASSERT_TRUE(lost.success);
    EXPECT_EQ("gems", lost.success->GetProductId());
    EXPECT_EQ(1u, StoredVouchers().size());
    ASSERT_TRUE(FetchWallet().success);
    std::optional<Payment::Voucher> voucher = VoucherOf("gems");
    ASSERT_TRUE(voucher);
    EXPECT_TRUE(Consume(*voucher).success);
    ASSERT_EQ(1u, StoredVouchers().size());
    EXPECT_EQ(1, StoredVouchers()[0].value("consumeCount", 0));
}
}
}
}
