/*
 * Signs a player in, seeds the backend with a two-product catalog and wraps the calls of one
 * Payment service so that a test can start, drive and inspect it. Calls into the service are made
 * inside harness steps; the answers arrive in later frames, so helpers that wait run frames until
 * a Heard is done. Purchase alone does not wait, because a test may first have to press a button
 * on a sheet. StoredVouchers reads the backend's own database, which lets a test compare what the
 * service reported with what was really granted.
 */
#pragma once

// The payment broker's service as a script on the player drives it, signed in against the backend
// program: what the script's callbacks heard, and the fixture the payment cases share. Each case
// boots the player, so each is a source of its own: no run of a source boots it twice.

#include "Scripts/Binding/commerce/Payment.h"

#include "Platform/StoreKit/LocalStore.h"
#include "Platform/StoreKit/StoreKit.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/SignedInStartupTesting.h"
#include "Scripts/Game/services/SectionLoader.h"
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

namespace payment_testing
{
using Cobblecart::GameServices;
using MlnBinding::Payment;

const char* const kBundleId = "com.cobblecart.game";

// What the script's callbacks heard; written on the player's thread between frames.
struct Heard
{
    // Both members stay empty until an answer comes, so an empty pair means the request is still
    // open, not that it failed.
    std::optional<std::string> success;
    std::optional<std::pair<Payment::ErrorCode, std::string>> error;
    bool Done() const { return success || error; }
};

// The purchase counterpart of Heard. Progress reports are gathered in order of arrival and do not
// count as an answer: a purchase that has reported Waiting is still not Done.
struct Bought
{
    std::optional<Payment::Info> success;
    std::optional<std::pair<Payment::ErrorCode, Payment::Info>> error;
    std::vector<Payment::Info::PurchaseStatus> progress;
    bool Done() const { return success || error; }
};

class PaymentStartup : public SignedInPlayerStartup
{
protected:
    // Owned by the fixture through a plain pointer. A test that deletes the service early has to
    // set this back to null, as TearDown deletes whatever it still holds.
    Payment* payment = nullptr;
    // The App Store's folder, when a case uses the store.
    std::string storeFolder;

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
        SignOut([this] {
            delete payment;
            payment = nullptr;
        });
        // The list of visible alerts is static, not part of the fixture, so a sheet that a failed
        // test left open has to be closed here.
        plat::ui::AlertView::DismissAll();
        if (!storeFolder.empty())
        {
            // The store is reset and pointed away from the folder before the folder is deleted, so
            // it no longer refers to a path that is gone.
            plat::storekit::ResetStore();
            plat::storekit::SetStoreFolder("");
            std::filesystem::remove_all(storeFolder);
        }
    }
    void SetCatalog(const backend::json& products)
    {
        // Writes the document for the Simulator provider only; tests of another provider put their
        // own under that provider's key. Passing an empty array withdraws the products at the
        // backend, while a service already running still holds the catalog it fetched.
        server->Control("PUT", "documents",
            backend::json {{"collection", "paymentCatalog"}, {"key", "Simulator"}, {"key2", ""}, {"value", {{"products", products}}}});
    }
    // The script's service of the signed-in session, initialized.
    void StartPayment(const std::string& provider, Heard& heard, bool stealth = true)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so callers check
        // heard themselves before going on.
        ASSERT_TRUE(harness->Step([&] {
            payment = new Payment(*GameServices::get_Session(), kBundleId, provider, true);
            // Has to be chosen before a purchase is made: without stealth mode the simulator shows
            // its confirmation sheet and the purchase waits for a button.
            if (stealth)
                payment->SetStealthMode();
            EXPECT_EQ(Payment::Accepted,
                payment->Initialize([&](const std::string& text) { heard.success = text; },
                    [&](Payment::ErrorCode code, const std::string& text) { heard.error.emplace(code, text); },
                    [](const Payment::Info&) {}));
        }));
        // An error ends the wait as well as a success does, which is how a test with an unknown
        // provider gets its answer.
        ASSERT_TRUE(FramesUntil([&] { return heard.Done(); }));
    }
    void Purchase(const std::string& productId, Bought& bought)
    {
        // The callbacks keep references to bought after this helper returns, so the caller's
        // object must live until the purchase has ended.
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
                // Leaves the step's lambda once the product is found; the failure below is reached
                // only when no catalog entry has the id.
                return;
            }
            ADD_FAILURE() << "no product " << productId;
        }));
    }
    Heard FetchWallet()
    {
        Heard heard;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a Heard.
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
        // Empty when the wallet has no such voucher. If several match, the last one wins, since
        // emplace replaces the earlier copy.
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
        // Needs a signed-in session, whose player id selects the rows. Values are copied out while
        // the transaction is open, so the result stays valid after the database is closed.
        auto database = server->OpenDatabase();
        backend::Database::Transaction transaction(*database, false);
        std::vector<backend::json> vouchers;
        for (const auto& entry : database->AllOf("vouchers", GameServices::get_Session()->PlayerId()))
            vouchers.push_back(entry.value);
        return vouchers;
    }
};
} // namespace payment_testing
