// The payment broker's service as a script on the player drives it: signed in against the
// backend program, a product bought through Payment is granted as one voucher, consumed once,
// given back by a restore; cancellations, broker refusals, a missing provider and a lost answer
// grant nothing twice; a purchase promoted in the App Store waits for the script's answer.
#include "Scripts/Binding/Payment.h"

#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/CloudSession.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Tools/Backend/Database.h"
#include "Tools/Backend/Faults.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace
{
using Cobblecart::GameServices;
using MlnBinding::Payment;

// Used both to create the service and to read its cached catalog, so the two must stay equal.
const char* const kBundleId = "com.cobblecart.game";

// What the script's callbacks heard; written on the player's thread between frames.
struct Heard
{
    // Both stay empty until an answer comes, so a case can tell success, error and silence apart.
    std::optional<std::string> success;
    std::optional<std::pair<Payment::ErrorCode, std::string>> error;
    bool Done() const { return success || error; }
};

// The Info objects are copies the callbacks stored, so a case can read them after the native call
// is over. Of the progress reports only the status is kept.
struct Bought
{
    std::optional<Payment::Info> success;
    std::optional<std::pair<Payment::ErrorCode, Payment::Info>> error;
    std::vector<Payment::Info::PurchaseStatus> progress;
    bool Done() const { return success || error; }
};

// Runs a Payment inside a signed-in player session. Work on the service goes through
// harness->Step, and FramesUntil lets frames pass until an answer has been heard. The helpers
// capture the caller's Heard or Bought by reference, so those must live until the answer arrives.
class PaymentStartup : public SignedInPlayerStartup
{
protected:
    Payment* payment = nullptr;
    // The App Store's folder, when a case uses the store.
    std::string storeFolder;

    // One product is consumable and one is not, which is what the restore case needs: the first is
    // used up and the second comes back.
    void SetUp() override
    {
        SignIn("/tmp/cobble-payment-XXXXXX", [this] {
            SetCatalog(backend::json::array({
                {{"productId", "gems"}, {"storeProductId", "com.cobblecart.gems"}, {"consumable", true},
                    {"productToken", "tok-gems"}, {"referencePrice", 0.99}, {"referenceName", "Gems"}},
                {{"productId", "unlock"}, {"storeProductId", "com.cobblecart.unlock"}, {"consumable", false},
                    {"productToken", "tok-unlock"}, {"referencePrice", 2}, {"referenceName", "Unlock"}},
            }));
        });
    }
    void TearDown() override
    {
        // The service is deleted as part of signing out, while its session can still be reached. A
        // case that already deleted it left null behind, and deleting null does nothing.
        SignOut([this] {
            delete payment;
            payment = nullptr;
        });
        plat::ui::AlertView::DismissAll();
        // Empty unless the case used the store. The folder is removed last, after the store has
        // been reset and pointed away from it.
        if (!storeFolder.empty())
        {
            plat::storekit::ResetStore();
            plat::storekit::SetStoreFolder("");
            std::filesystem::remove_all(storeFolder);
        }
    }
    // Writes the whole product list under the Simulator key, so a later call replaces the earlier
    // one. A case can withdraw a product this way while the app still holds its old catalog.
    void SetCatalog(const backend::json& products)
    {
        server->Control("PUT", "documents",
            backend::json {{"collection", "paymentCatalog"}, {"key", "Simulator"}, {"key2", ""}, {"value", {{"products", products}}}});
    }
    // The script's service of the signed-in session, initialized.
    void StartPayment(const std::string& provider, Heard& heard, bool stealth = true)
    {
        ASSERT_TRUE(harness->Step([&] {
            payment = new Payment(*GameServices::get_Session(), kBundleId, provider, true);
            if (stealth)
                payment->SetStealthMode();
            EXPECT_EQ(Payment::Accepted,
                payment->Initialize([&](const std::string& text) { heard.success = text; },
                    [&](Payment::ErrorCode code, const std::string& text) { heard.error.emplace(code, text); },
                    [](const Payment::Info&) {}));
        }));
        ASSERT_TRUE(FramesUntil([&] { return heard.Done(); }));
    }
    // Starts the purchase and returns without waiting, because some cases must tap a sheet or
    // watch the progress first.
    void Purchase(const std::string& productId, Bought& bought)
    {
        ASSERT_TRUE(harness->Step([&] {
            for (const Payment::Product& product : payment->GetCatalog())
            {
                if (product.GetId() != productId)
                    continue;
                EXPECT_EQ(Payment::Accepted,
                    payment->PurchaseProduct(
                        product, [&](const Payment::Info& info) { bought.success.emplace(info); },
                        [&](Payment::ErrorCode code, const Payment::Info& info) { bought.error.emplace(code, info); },
                        [&](const Payment::Info& info) { bought.progress.push_back(info.GetStatus()); }));
                // Leaves after the first match, so the failure below is reached only when the
                // catalog lacks the product.
                return;
            }
            ADD_FAILURE() << "no product " << productId;
        }));
    }
    // Uses EXPECT where StartPayment uses ASSERT, since a fatal assertion can only stand in a
    // function that returns nothing.
    Heard FetchWallet()
    {
        Heard heard;
        EXPECT_TRUE(harness->Step([&] {
            EXPECT_EQ(Payment::Accepted,
                payment->FetchWallet([&](const std::string& text) { heard.success = text; },
                    [&](Payment::ErrorCode code, const std::string& text) { heard.error.emplace(code, text); }));
        }));
        EXPECT_TRUE(FramesUntil([&] { return heard.Done(); }));
        return heard;
    }
    // The wallet's voucher of the product, as the script copies it.
    std::optional<Payment::Voucher> VoucherOf(const std::string& productId)
    {
        // Looks only at what the service holds at the moment, so a case fetches or restores the
        // wallet first. An empty result means the voucher is not there.
        std::optional<Payment::Voucher> found;
        EXPECT_TRUE(harness->Step([&] {
            for (const Payment::Voucher& voucher : payment->GetVouchers())
                if (voucher.GetProductId() == productId)
                    found.emplace(voucher);
        }));
        return found;
    }
    Heard Consume(const Payment::Voucher& voucher)
    {
        Heard heard;
        EXPECT_TRUE(harness->Step([&] {
            EXPECT_EQ(Payment::Accepted,
                payment->ConsumeVoucher(
                    voucher, [&](const std::string& text) { heard.success = text; },
                    [&](Payment::ErrorCode code, const std::string& text) { heard.error.emplace(code, text); }));
        }));
        EXPECT_TRUE(FramesUntil([&] { return heard.Done(); }));
        return heard;
    }
    // The player's vouchers as the backend keeps them.
    std::vector<backend::json> StoredVouchers()
    {
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        std::vector<backend::json> vouchers;
        for (const auto& entry : database->AllOf("vouchers", GameServices::get_Session()->PlayerId()))
            vouchers.push_back(entry.value);
        return vouchers;
    }
};

TEST_F(PaymentStartup, AScriptBuysAVoucherConsumesItOnceAndRestoreGivesBackWhatItOwns)
{
    Heard started;
    StartPayment("Simulator", started);
    // A successful initialization answers with the name of the provider.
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
    // The default of -1 makes a missing field fail the check, where a default of 0 would pass
    // unnoticed.
    EXPECT_EQ(0, StoredVouchers()[0].value("consumeCount", -1));

    // The wallet is asked for again so that VoucherOf sees the new voucher.
    ASSERT_EQ(std::optional<std::string>("Simulator"), FetchWallet().success);
    std::optional<Payment::Voucher> voucher = VoucherOf("gems");
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucherId, voucher->GetId());
    EXPECT_TRUE(voucher->IsConsumable());
    // Consuming answers with the id of the consumed voucher. The local copy in voucher stays
    // usable, which lets the second attempt below send the same one.
    EXPECT_EQ(std::optional<std::string>(voucherId), Consume(*voucher).success);
    EXPECT_FALSE(VoucherOf("gems"));
    // The same voucher a second time: the backend refuses, and it stays consumed once.
    const Heard again = Consume(*voucher);
    ASSERT_TRUE(again.error);
    EXPECT_EQ(Payment::Failed, again.error->first);
    // Only a part of the message is compared, so the rest of its wording may change.
    EXPECT_NE(std::string::npos, again.error->second.find("already consumed")) << again.error->second;
    ASSERT_EQ(1u, StoredVouchers().size());
    EXPECT_TRUE(StoredVouchers()[0].value("consumed", false));
    EXPECT_EQ(1, StoredVouchers()[0].value("consumeCount", 0));

    // A purchase that is not consumable, so there is something left for the restore to give back.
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
    // The new service starts without the old one's state, so what the restore shows comes from the
    // backend.
    StartPayment("Simulator", again2);
    ASSERT_TRUE(again2.success);
    Heard restored;
    std::vector<Payment::Info::PurchaseStatus> restoredReports;
    ASSERT_TRUE(harness->Step([&] {
        EXPECT_EQ(Payment::Accepted,
            payment->RestorePurchases([&](const std::string& text) { restored.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { restored.error.emplace(code, text); },
                [&](const Payment::Info& info) { restoredReports.push_back(info.GetStatus()); }));
        // Sent in the same step, before the first restore can be answered. It uses the do-nothing
        // callbacks, so its refusal cannot disturb what restored hears.
        EXPECT_EQ(Payment::Busy, payment->RestorePurchases());
    }));
    ASSERT_TRUE(FramesUntil([&] { return restored.Done(); }));
    EXPECT_EQ(std::optional<std::string>("Simulator"), restored.success);
    std::optional<Payment::Voucher> owned = VoucherOf("unlock");
    ASSERT_TRUE(owned);
    EXPECT_FALSE(owned->IsConsumable());
    // The gems were consumed, so the restore must not bring them back, though the backend still
    // stores them: one consumed voucher and one for unlock make the 2 below.
    EXPECT_FALSE(VoucherOf("gems"));
    EXPECT_EQ(2u, StoredVouchers().size());
    // The refused second restore has released its set as well; the pinned information callback is
    // not counted.
    ASSERT_TRUE(harness->Step([&] { EXPECT_EQ(0u, payment->PendingCallbackCount()); }));
}

TEST_F(PaymentStartup, FailedPurchasesGrantNothingAndALostAnswerGrantsOnce)
{
    // No such provider: the initialization fails and nothing can be bought.
    Heard missing;
    // Initialize still accepts the request, as StartPayment expects; the unknown provider is
    // reported later through the error callback.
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
    // Stealth is off here because the case needs the sheet to appear.
    StartPayment("Simulator", started, false);
    ASSERT_TRUE(started.success);
    Bought cancelled;
    Purchase("gems", cancelled);
    std::shared_ptr<plat::ui::AlertView> sheet;
    // The sheet appears some frames after the purchase starts, so the visible alerts are searched
    // again each time the condition is tried.
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& alert : plat::ui::AlertView::Visible())
            if (alert->Title() == "Payment Simulator")
                sheet = alert;
        return sheet != nullptr;
    }));
    EXPECT_EQ("Confirm purchase of gems", sheet->Message());
    // Button 1 is the cancelling one on this sheet, as the Cancelled code below confirms.
    ASSERT_TRUE(harness->Step([sheet] { sheet->TapButton(1); }));
    ASSERT_TRUE(FramesUntil([&] { return cancelled.Done(); }));
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(Payment::Cancelled, cancelled.error->first);
    EXPECT_EQ(Payment::Info::Canceled, cancelled.error->second.GetStatus());
    EXPECT_TRUE(StoredVouchers().empty());
    // From here on purchases must run without a sheet, as nobody would tap it.
    ASSERT_TRUE(harness->Step([this] { payment->SetStealthMode(); }));

    // The broker no longer sells the product the app holds.
    SetCatalog(backend::json::array());
    Bought refused;
    // The service still lists gems from its earlier catalog, so the purchase starts and the
    // refusal comes from the backend.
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
    // A count of 1 drops a single answer on the purchase path. The wallet and consume requests
    // later in the case go through.
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.path = "/paymentBroker/purchase";
    drop.count = 1;
    server->AddFault(drop);
    Bought lost;
    Purchase("gems", lost);
    // Waits for the Waiting status and not for Done, because with the answer lost the purchase has
    // no final result yet.
    ASSERT_TRUE(FramesUntil([&] { return std::find(lost.progress.begin(), lost.progress.end(), Payment::Info::Waiting) != lost.progress.end(); }));
    EXPECT_FALSE(lost.Done());
    // The backend did store the voucher before the answer was dropped, so the grant exists
    // although the script has not heard of it.
    EXPECT_EQ(1u, StoredVouchers().size());
    ASSERT_TRUE(FetchWallet().success);
    std::optional<Payment::Voucher> voucher = VoucherOf("gems");
    ASSERT_TRUE(voucher);
    EXPECT_TRUE(Consume(*voucher).success);
    ASSERT_EQ(1u, StoredVouchers().size());
    // The voucher of the lost purchase can be consumed like any other, and there is still exactly
    // one.
    EXPECT_EQ(1, StoredVouchers()[0].value("consumeCount", 0));
}

TEST_F(PaymentStartup, APurchasePromotedInTheStoreWaitsForTheScriptsAnswerAndIsGrantedOnce)
{
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/cobble-payment-store-XXXXXX";
    storeFolder = mkdtemp(pattern);
    plat::storekit::SetStoreFolder(storeFolder);
    plat::storekit::Product gems;
    // Must equal storeProductId in the catalog below; that link lets the script see the store's
    // product under its own id, gems.
    gems.productIdentifier = "com.cobblecart.gems";
    gems.price = "0.99";
    gems.localizedTitle = "Gems";
    gems.localizedDescription = "A handful of gems";
    gems.kind = plat::storekit::ProductKind::kConsumable;
    plat::storekit::SetProducts({gems});
    // Written directly because SetCatalog always uses the Simulator key and this case needs
    // iOSStore.
    server->Control("PUT", "documents",
        backend::json {{"collection", "paymentCatalog"}, {"key", "iOSStore"}, {"key2", ""},
            {"value", {{"products", backend::json::array({{{"productId", "gems"}, {"storeProductId", "com.cobblecart.gems"},
                                        {"consumable", true}, {"productToken", "tok-gems"}}})}}}});
    // Promoted before the service runs: the store holds it until the script's service takes it.
    plat::storekit::PromoteProduct("com.cobblecart.gems");

    Heard started;
    std::optional<std::pair<std::string, std::string>> promoted;
    // StartPayment is not used, as it has no external-purchase callback. The callback keeps two
    // strings and not the product, which is only borrowed during the call.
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
    // Nothing may be granted before the script has answered, even though the promotion has already
    // been reported.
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
    // On the store's sheet button 1 confirms, while on the simulator's sheet in the case above it
    // cancels.
    ASSERT_TRUE(harness->Step([sheet] { sheet->TapButton(1); }));
    ASSERT_TRUE(FramesUntil([&] { return StoredVouchers().size() == 1; }));
    // A second answer for the same purchase adds nothing.
    ASSERT_TRUE(harness->Step([&] { payment->CompleteExternalPurchase(promoted->second, true); }));
    // Something that must not happen gives no signal to wait for, so 30 frames of 1/60 second,
    // half a second of play, are run before counting again.
    for (int frame = 0; frame < 30; ++frame)
        ASSERT_TRUE(harness->Frames(1, 1.0f / 60.0f));
    EXPECT_EQ(1u, StoredVouchers().size());
}
}
