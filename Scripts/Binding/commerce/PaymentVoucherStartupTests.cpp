// A product bought through Payment is granted as one voucher, consumed once and given back by a
// restore. Runs in a process of its own; the other payment cases have sources of their own.
#include "Scripts/Binding/commerce/PaymentStartupTesting.h"

namespace payment_testing
{
namespace payment_voucher_startup_tests
{
namespace
{
TEST_F(PaymentStartup, AScriptBuysAVoucherConsumesItOnceAndRestoreGivesBackWhatItOwns)
{
    Heard started;
    StartPayment("Simulator", started);
    ASSERT_EQ(std::optional<std::string>("Simulator"), started.success);
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_TRUE(payment->IsInitialized());
        EXPECT_EQ(Payment::kWallet, payment->GetCapabilities() & Payment::kWallet);
        EXPECT_EQ(2u, payment->GetCatalog().size());
        // The catalog is cached on the device per bundle and provider.
        EXPECT_EQ(2u, Payment::GetCachedCatalog(kBundleId, "Simulator").size());
    }));

    Bought gems;
    Purchase("gems", gems);
    ASSERT_TRUE(FramesUntil([&] { return gems.Done(); }));
    ASSERT_TRUE(gems.success);
    const std::string voucherId = gems.success->GetVoucherId();
    ASSERT_FALSE(voucherId.empty());
    EXPECT_EQ("gems", gems.success->GetProductId());
    ASSERT_EQ(1u, StoredVouchers().size());
    EXPECT_EQ(0, StoredVouchers()[0].value("consumeCount", -1));

    ASSERT_EQ(std::optional<std::string>("Simulator"), FetchWallet().success);
    std::optional<Payment::Voucher> voucher = VoucherOf("gems");
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucherId, voucher->GetId());
    EXPECT_TRUE(voucher->IsConsumable());
    EXPECT_EQ(std::optional<std::string>(voucherId), Consume(*voucher).success);
    EXPECT_FALSE(VoucherOf("gems"));
    // The same voucher a second time: the backend refuses, and it stays consumed once.
    const Heard again = Consume(*voucher);
    ASSERT_TRUE(again.error);
    EXPECT_EQ(Payment::Failed, again.error->first);
    EXPECT_NE(std::string::npos, again.error->second.find("already consumed")) << again.error->second;
    ASSERT_EQ(1u, StoredVouchers().size());
    EXPECT_TRUE(StoredVouchers()[0].value("consumed", false));
    EXPECT_EQ(1, StoredVouchers()[0].value("consumeCount", 0));

    Bought unlock;
    Purchase("unlock", unlock);
    ASSERT_TRUE(FramesUntil([&] { return unlock.Done(); }));
    ASSERT_TRUE(unlock.success);
    // A new service of the same player restores what the wallet keeps.
    ASSERT_TRUE(harness->Step([this] {
        delete payment;
        payment = nullptr;
    }));
    Heard again2;
    StartPayment("Simulator", again2);
    ASSERT_TRUE(again2.success);
    Heard restored;
    std::vector<Payment::Info::PurchaseStatus> restoredReports;
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(Payment::Accepted,
            payment->RestorePurchases([&](const std::string& text) { restored.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { restored.error.emplace(code, text); },
                [&](const Payment::Info& info) { restoredReports.push_back(info.GetStatus()); }));
        EXPECT_EQ(Payment::Busy, payment->RestorePurchases());
    }));
    ASSERT_TRUE(FramesUntil([&] { return restored.Done(); }));
    EXPECT_EQ(std::optional<std::string>("Simulator"), restored.success);
    std::optional<Payment::Voucher> owned = VoucherOf("unlock");
    ASSERT_TRUE(owned);
    EXPECT_FALSE(owned->IsConsumable());
    EXPECT_FALSE(VoucherOf("gems"));
    EXPECT_EQ(2u, StoredVouchers().size());
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, payment->PendingCallbackCount()); }));
}
}
}
}
