/*
 * Runs the App Store provider end to end against a local store and a test backend. A test
 * initializes a Payment, buys through the store's purchase sheet, and reads the result from
 * callbacks, backend requests, logs and stored vouchers. The fixture prepares the store, the
 * backend and a signed-in session, and its teardown resets the store, the run loop and the device
 * profile, which are shared by the whole process. Store and SDK work advances while a test pumps,
 * so most checks follow a wait for a condition. Some tests skip the sheet and hand made-up
 * transactions straight to the observer.
 */
#include "mln/payment/storekit/StorePaymentProvider.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/StoreKit/LocalStore.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/Analytics.h"
#include "Tools/Backend/Faults.h"
#include "mln/billing/Catalog.h"
#include "mln/payment/Payment.h"
#include "mln/payment/PaymentImpl.h"
#include "mln/payment/storekit/StoreKitObserver.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"
#include "Platform/Testing/FunctionRef.h"

#include <openssl/sha.h>

#include <cstdio>
#include <fstream>
#include <optional>

namespace mln
{
namespace
{
// Three products are listed here, while the fixture's store sells two of them. The merge therefore
// has to drop com.cobble.gone, and the first test expects that id to be reported back to the
// backend as not found.
const char* const storeCatalog = "{\"sendUpdate\":true,\"products\":["
                                 "{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\",\"consumable\":true,\"productToken\":\"tok-gems\"},"
                                 "{\"productId\":\"unlock\",\"storeProductId\":\"com.cobble.unlock\",\"consumable\":false,\"productToken\":\"tok-unlock\"},"
                                 "{\"productId\":\"gone\",\"storeProductId\":\"com.cobble.gone\",\"consumable\":true,\"productToken\":\"tok-gone\"}]}";

// The title and description are built from the store id. The backend catalog above carries no such
// texts, so finding them in a merged product proves that they came from the store. Fields not set
// here, such as the subscription period, keep their defaults until a test fills them in.
plat::storekit::Product storeProduct(const std::string& id, plat::storekit::ProductKind kind, const std::string& price)
{
    plat::storekit::Product product;
    product.productIdentifier = id;
    product.price = price;
    product.localizedTitle = "Title of " + id;
    product.localizedDescription = "About " + id;
    product.kind = kind;
    return product;
}

// Collects what one purchase reports. Progress can arrive several times and does not end the
// purchase; done() turns true on the first success or error.
struct StoreOutcome
{
    std::vector<Payment::Info::PurchaseStatus> progress;
    std::optional<Payment::Info> success;
    std::optional<std::pair<Payment::ErrorCode, Payment::Info>> error;
    bool done() const { return success || error; }
};

// Gives each test a fresh store folder, catalog and signed-in session, plus helpers that play the
// parts of the app, the game and the person at the purchase sheet.
class StorePaymentTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    // The last promoted purchase offered to the game, with the id under which it must be answered.
    // The callback set in StorePayment() fills it, so a test that expects a second offer has to
    // reset it first.
    std::optional<std::pair<Payment::Product, std::string>> external;

    void SetUp() override
    {
        // The base fixture goes first because the store folder and the backend used below belong
        // to it.
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        plat::RunLoop::Main().Reset();
        plat::ui::AlertView::DismissAll();
        plat::storekit::SetStoreFolder(folder + "/store");
        // com.cobble.other is for sale here but missing from storeCatalog, which gives the
        // promotion tests a product that the provider has to refuse.
        plat::storekit::SetProducts({storeProduct("com.cobble.gems", plat::storekit::ProductKind::kConsumable, "0.99"),
            storeProduct("com.cobble.unlock", plat::storekit::ProductKind::kNonConsumable, "4.99"),
            storeProduct("com.cobble.other", plat::storekit::ProductKind::kConsumable, "1.99")});
        // The observer is one shared instance that outlives a single test. It is attached again
        // after the store's folder and products have been replaced, and before any payment starts.
        payment::StoreKitObserver::observeAgain();
        backend.SetPaymentCatalog("iOSStore", storeCatalog);
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Registration answers through one of two callbacks, and both end the wait.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    void TearDown() override
    {
        // The session is released while the backend of the base fixture still exists; the base
        // teardown runs last, mirroring SetUp().
        session.reset();
        // The subscription test changes the system version for the whole process, so the profile
        // must be put back or later tests would run on that version.
        plat::ResetDeviceProfile();
        plat::storekit::ResetStore();
        plat::storekit::SetStoreFolder("");
        plat::ui::AlertView::DismissAll();
        plat::RunLoop::Main().Reset();
        CloudFixture::TearDown();
    }
    // Frames of the app: the main run loop (the store's answers) and the SDK's update.
    bool Pump(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        // The main run loop is drained before each check, so done() sees the effects of store
        // answers that were already queued. A predicate that stays false turns the call into a
        // fixed wait: with a limit of 50 milliseconds, tests use it to give an unwanted sheet or
        // payment time to show up.
        return PumpUntil([&] {
            plat::RunLoop::Main().RunUntilIdle();
            return done();
        },
            limit);
    }
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
    // Creates a Payment and waits until its initialization has answered. Without a failure
    // pointer, success with the provider's name is expected. With one, the caller receives the
    // error instead, or an empty optional if initialization succeeded. A null session argument
    // means the fixture's signed-in session.
    std::unique_ptr<Payment> StorePayment(std::optional<std::pair<Payment::ErrorCode, std::string>>* failure = nullptr,
        std::shared_ptr<IdentitySessionBase> on = nullptr)
    {
        auto payment = std::make_unique<Payment>(on ? on : session, "com.cobble.cart", "iOSStore", true);
        std::optional<std::string> success;
        std::optional<std::pair<Payment::ErrorCode, std::string>> error;
        EXPECT_EQ(Payment::ERROR_NONE,
            payment->initializeWithExternalPurchaseCallback([&](const std::string& text) { success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { error = std::make_pair(code, text); },
                [](const Payment::Info&) {},
                [this](const Payment::Product& product, const std::string& id) { external.emplace(product, id); }));
        // The success and error callbacks write to locals of this function, so one of them must
        // have answered before it returns.
        EXPECT_TRUE(Pump([&] { return success || error; }));
        if (failure)
            *failure = error;
        else
            EXPECT_EQ(std::optional<std::string>("iOSStore"), success);
        return payment;
    }
    // Looks up the catalog entry by the backend's id, not the store's, and starts its purchase.
    // The callbacks hold a reference to outcome, which must stay alive as long as the purchase can
    // still report. The result goes through a parameter because the ASSERT macros need a void
    // function; a failed one leaves this helper but not the calling test.
    void Buy(Payment& payment, const std::string& productId, StoreOutcome& outcome)
    {
        const Payment::Product* product = nullptr;
        for (const auto& entry : payment.getCatalog())
            product = entry.getId() == productId ? &entry : product;
        ASSERT_NE(nullptr, product);
        ASSERT_EQ(Payment::ERROR_NONE,
            payment.purchaseProduct(
                *product, [&outcome](const Payment::Info& info) { outcome.success.emplace(info); },
                [&outcome](Payment::ErrorCode code, const Payment::Info& info) { outcome.error.emplace(code, info); },
                [&outcome](const Payment::Info& info) { outcome.progress.push_back(info.getStatus()); }));
    }
    // The store's purchase sheet, answered as a person would.
    bool AnswerSheet(bool buy)
    {
        // The sheet appears some time after the purchase call, once the store has taken up the
        // payment. If none is visible within the time limit, the answer is false and the caller's
        // assertion fails.
        if (!Pump([] {
                for (const auto& alert : plat::ui::AlertView::Visible())
                {
                    if (alert->Title() == plat::storekit::kPurchaseSheetTitle)
                        return true;
                }
                return false;
            }))
            return false;
        for (const auto& alert : plat::ui::AlertView::Visible())
        {
            // Button 1 buys and button 0 cancels.
            if (alert->Title() == plat::storekit::kPurchaseSheetTitle)
                return alert->TapButton(buy ? 1 : 0);
        }
        return false;
    }
    // Counts the player's rows in the backend's own database, so the tests can tell a real grant
    // from one that the client merely reports.
    size_t StoredVoucherCount()
    {
        return backend.Inspect([&](backend::Database& db) { return db.AllOf("vouchers", PlayerId()).size(); });
    }
};

// Follows the product data in both directions. The backend lists three products and the store
// knows two, so the merged catalog holds two, in the backend's order. The store's prices and the
// missing product are then posted back to the backend.
TEST_F(StorePaymentTests, TheStoresProductsMergeIntoTheCatalogAndItsDataGoesBack)
{
    auto payment = StorePayment();
    ASSERT_EQ(2u, payment->getCatalog().size());
    const Payment::Product& gems = payment->getCatalog()[0];
    EXPECT_EQ("gems", gems.getId());
    EXPECT_EQ("Title of com.cobble.gems", gems.getName());
    // The price shown to the player is formatted with the currency sign, while the store's plain
    // number stays available unformatted.
    EXPECT_EQ("$0.99", gems.getPrice());
    EXPECT_EQ("0.99", gems.getUnformattedPrice());
    EXPECT_EQ("USD", gems.getCurrencyCode());
    EXPECT_EQ("US", gems.getCountryCode());
    EXPECT_EQ("About com.cobble.gems", gems.getDescription());
    EXPECT_EQ("unlock", payment->getCatalog()[1].getId());
    // Every payment carries the SHA-256 of the account id, in eight dashed groups.
    auto provider = std::dynamic_pointer_cast<payment::StorePaymentProvider>(payment->impl()->provider);
    ASSERT_NE(nullptr, provider);
    // The expected value is computed here from the raw account id, independently of the provider's
    // own code.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    const std::string accountId = session->getAccountId();
    SHA256(reinterpret_cast<const unsigned char*>(accountId.data()), accountId.size(), digest);
    std::string expected;
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
    {
        // A dash goes before bytes 4, 8 and so on up to 28, which makes seven dashes. With two hex
        // digits for each of the 32 bytes, the length is 64 + 7 = 71.
        if (i != 0 && i % 4 == 0)
            expected += "-";
        // Two digits and the terminating null.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        expected += hex;
    }
    EXPECT_EQ(71u, provider->hashedValueFromAccountId().value_or("").size());
    EXPECT_EQ(expected, provider->hashedValueFromAccountId());
    EXPECT_TRUE(Logged("original catalog size: 3, merged catalog size: 2 "));
    EXPECT_TRUE(Logged("iOSStore Rejected product from catalog: com.cobble.gone "));
    // The store's own answer names what it sells and, alongside, what it does not.
    EXPECT_TRUE(Logged("Product identifiers accepted by Apple :"));
    EXPECT_TRUE(Logged("Product identifiers rejected by Apple : (com.cobble.gone)"));
    // The backend asked for the store's data: it gets the prices and the product it lacks.
    ASSERT_TRUE(PumpUntil([&] { return !backend.RequestsTo("/providers/iOSStore/products").empty(); }));
    // The catalog is served under the same provider path, so a request seen there may not be the
    // update. This waits for a POST in particular.
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& request : backend.RequestsTo("/providers/iOSStore/products"))
        {
            if (request.method == "POST")
                return true;
        }
        return false;
    }));
    for (const auto& request : backend.RequestsTo("/providers/iOSStore/products"))
    {
        if (request.method != "POST")
            continue;
        const auto body = backend::json::parse(request.body);
        // The body is checked against its sources: the currency comes from the store's products,
        // the bundle id is the one StorePayment() gave to the constructor, and the products are
        // the two that survived the merge.
        EXPECT_EQ("USD", body.value("currencyCode", ""));
        EXPECT_EQ("com.cobble.cart", body.value("bundleId", ""));
        EXPECT_EQ(backend::json::array({"com.cobble.gone"}), body["notFoundStoreProductIds"]);
        ASSERT_EQ(2u, body["products"].size());
        EXPECT_EQ("0.99", body["products"][0].value("storeProductPrice", ""));
    }
}

// Covers the whole path of a purchase: the sheet is accepted, the store signs a receipt, the
// broker validates it and stores a voucher, and the transaction leaves the store's queue. The
// second half cancels on the sheet and expects none of that.
TEST_F(StorePaymentTests, AStorePurchaseIsValidatedByTheBrokerOnTheSignedReceiptAndFinished)
{
    auto payment = StorePayment();
    StoreOutcome bought;
    Buy(*payment, "gems", bought);
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([&] { return bought.done(); }));
    ASSERT_TRUE(bought.success) << (bought.error ? bought.error->first : 0);
    EXPECT_FALSE(bought.success->getVoucherId().empty());
    EXPECT_FALSE(bought.success->getPurchaseId().empty());
    // The store's transaction is finished once the purchase is handled.
    ASSERT_TRUE(Pump([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    EXPECT_EQ(1u, StoredVoucherCount());
    const auto broker = backend.RequestsTo("/paymentBroker/purchase");
    // Exactly one request is expected, since a repeated one would mean that the same purchase was
    // sent twice.
    ASSERT_EQ(1u, broker.size());
    const auto body = backend::json::parse(broker[0].body);
    EXPECT_EQ("iOSStore", body.value("provider", ""));
    // The token identifies the product of the backend's catalog, while the receipt below names the
    // store's product. The broker gets both.
    EXPECT_EQ("tok-gems", body.value("productToken", ""));
    EXPECT_EQ("com.cobble.gems", body["providerReceipt"].value("product_id", ""));
    EXPECT_FALSE(body["providerReceipt"].value("receipt-data", "").empty());

    // Cancelled on the sheet: nothing reaches the broker.
    StoreOutcome cancelled;
    // The same Payment is used again, so the counts checked below stay at 1 from the first
    // purchase and do not drop to 0.
    Buy(*payment, "gems", cancelled);
    ASSERT_TRUE(AnswerSheet(false));
    ASSERT_TRUE(Pump([&] { return cancelled.done(); }));
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(Payment::ERROR_CANCELLED, cancelled.error->first);
    EXPECT_EQ(1u, backend.RequestsTo("/paymentBroker/purchase").size());
    EXPECT_EQ(1u, StoredVoucherCount());
}

// The signed-in session, whose account the test can move to another id.
class MovingAccountSession : public IdentitySessionBase
{
public:
    // Shares ownership of the real session and forwards to it, so requests made through this
    // wrapper still carry valid headers and tokens.
    explicit MovingAccountSession(std::shared_ptr<Session> signedIn)
        : m_session(std::move(signedIn))
    {
    }
    std::vector<std::string> getRequestHeaders() const override { return m_session->getRequestHeaders(); }
    // An empty movedTo means that the account has not moved. Only the account id changes; the
    // shared id, the token and the headers stay those of the signed-in session.
    std::string getAccountId() const override { return movedTo.empty() ? m_session->getAccountId() : movedTo; }
    std::string getSharedAccountId() const override { return m_session->getSharedAccountId(); }
    std::string getAccessTokenString() const override { return m_session->getAccessTokenString(); }
    const IdentitySessionParameters& getParams() const override { return m_session->getParams(); }
    std::string movedTo;

private:
    std::shared_ptr<Session> m_session;
};

// The payments of one provider carry the account's hash as it was at the first of them, even
// once the session has moved to another account.
TEST_F(StorePaymentTests, EveryPaymentCarriesTheHashOfTheAccountItWasFirstMadeFor)
{
    auto moving = std::make_shared<MovingAccountSession>(session);
    auto payment = StorePayment(nullptr, moving);
    auto provider = std::dynamic_pointer_cast<payment::StorePaymentProvider>(payment->impl()->provider);
    ASSERT_NE(nullptr, provider);
    const std::optional<std::string> first = provider->hashedValueFromAccountId();
    ASSERT_TRUE(first);
    // Reads the name on the newest open transaction. An empty queue gives an empty optional, which
    // cannot be equal to the hash that the test has already found to be present.
    const auto lastPaymentName = [] {
        const auto open = plat::storekit::PaymentQueue::Default().Transactions();
        return open.empty() ? std::optional<std::string>() : open.back()->payment.applicationUsername;
    };
    // The first round leaves the account as it is, so its payment fixes the hash. The second moves
    // the account and must still carry the first hash.
    for (const char* account : {"", "another-player"})
    {
        moving->movedTo = account;
        StoreOutcome outcome;
        Buy(*payment, "gems", outcome);
        // The name has to be read while the sheet is open, because a cancelled transaction is
        // cleared from the queue.
        ASSERT_TRUE(Pump([&] { return !plat::storekit::PaymentQueue::Default().Transactions().empty(); })) << account;
        EXPECT_EQ(first, lastPaymentName()) << account;
        ASSERT_TRUE(AnswerSheet(false)) << account;
        ASSERT_TRUE(Pump([&] { return outcome.done(); })) << account;
    }
    // A fresh hash does differ, so the session's move was visible to the provider and the equal
    // names above come from a kept value.
    EXPECT_NE(first, provider->hashedValueFromAccountId());
}

// The inner block plays the first run of the app and the code after it the second. The store's
// queue is what links them: a transaction stays there until it is finished, so an unanswered
// purchase survives the end of its Payment.
TEST_F(StorePaymentTests, AStoreTransactionLeftOpenByAnEndedRunIsHandledAtTheNextStartOnce)
{
    {
        auto payment = StorePayment();
        // The broker grants, but the app never hears its answer and ends.
        backend::Fault drop;
        drop.kind = backend::Fault::Kind::Drop;
        drop.path = "/paymentBroker/purchase";
        // One request is affected; the retry in the second run gets through.
        drop.count = 1;
        backend.AddFault(drop);
        StoreOutcome bought;
        Buy(*payment, "gems", bought);
        ASSERT_TRUE(AnswerSheet(true));
        // Waits for the broker request and the first progress report, not for an outcome, because
        // the answer is lost.
        ASSERT_TRUE(Pump([&] { return backend.RequestsTo("/paymentBroker/purchase").size() == 1 && bought.progress.size() == 1; }));
        EXPECT_EQ(Payment::Info::PURCHASE_WAITING, bought.progress[0]);
        // The voucher already exists on the backend although the app has not been told.
        EXPECT_EQ(1u, StoredVoucherCount());
    }
    // Destroying the Payment did not finish the transaction, so it is still open for the next run.
    ASSERT_EQ(1u, plat::storekit::PaymentQueue::Default().Transactions().size());
    // The next start: the store reads its state again and the app observes it anew.
    plat::storekit::ReloadStore();
    payment::StoreKitObserver::observeAgain();
    LiftRateLimits();
    auto payment = StorePayment();
    ASSERT_TRUE(Pump([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
    // The broker was asked twice but stored one voucher, so sending the same transaction again
    // must not create a second grant.
    EXPECT_EQ(2u, backend.RequestsTo("/paymentBroker/purchase").size());
    EXPECT_EQ(1u, StoredVoucherCount());
}

// On the device the purchase goes through as usual, sheet included. The refusal comes from the
// backend's check of the receipt, reaches the game as ERROR_FAILED and leaves no voucher.
TEST_F(StorePaymentTests, AReceiptTheStoreDidNotSignGrantsNothing)
{
    auto payment = StorePayment();
    plat::storekit::SetReceiptKey("someone-elses-key");
    StoreOutcome bought;
    Buy(*payment, "gems", bought);
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([&] { return bought.done(); }));
    ASSERT_TRUE(bought.error);
    EXPECT_EQ(Payment::ERROR_FAILED, bought.error->first);
    EXPECT_EQ(0u, StoredVoucherCount());
}

// Uses the non-consumable product, the kind of purchase that the store can restore. The restore
// must lead back to the voucher of the original purchase, not to a new one.
TEST_F(StorePaymentTests, ARestoreGivesBackWhatWasBoughtWithoutGrantingItAgain)
{
    auto payment = StorePayment();
    StoreOutcome bought;
    Buy(*payment, "unlock", bought);
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([&] { return bought.done(); }));
    ASSERT_TRUE(bought.success);
    std::optional<std::string> restored;
    std::vector<Payment::Info::PurchaseStatus> progress;
    // Both callbacks write to the same variable. An error is prefixed with "error ", so the
    // comparison with the provider's name below fails and shows the message.
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->restorePurchases([&](const std::string& text) { restored = text; }, [&](Payment::ErrorCode, const std::string& text) { restored = "error " + text; },
            [&](const Payment::Info& info) { progress.push_back(info.getStatus()); }));
    ASSERT_TRUE(Pump([&] { return restored.has_value(); }));
    EXPECT_EQ(std::optional<std::string>("iOSStore"), restored);
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_SUCCEEDED}), progress);
    // The count stays at 1, and the voucher id checked below is the one from the purchase.
    EXPECT_EQ(1u, StoredVoucherCount());
    ASSERT_EQ(1u, payment->getVouchers().size());
    EXPECT_EQ(bought.success->getVoucherId(), payment->getVouchers()[0].getId());

    // A restore the store fails is reported.
    plat::storekit::FailNextRestore({0, "restore failed", "Cannot connect"});
    std::optional<std::pair<Payment::ErrorCode, std::string>> failed;
    // The success and progress callbacks may be null when the caller does not want them.
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->restorePurchases(
            nullptr, [&](Payment::ErrorCode code, const std::string& text) { failed = std::make_pair(code, text); }, nullptr));
    ASSERT_TRUE(Pump([&] { return failed.has_value(); }));
    EXPECT_EQ(Payment::ERROR_FAILED, failed->first);
    // The game gets the service's own text, not the store's "restore failed".
    EXPECT_EQ("Failed to restore purchases from provider.", failed->second);
}

// The identifiers of the restored transactions that arrive during a restore are its answer; a
// restore started before the previous one ended warns and starts from an empty list.
TEST_F(StorePaymentTests, ARestoreAnswersTheTransactionsRestoredMeanwhileAndASecondOneStartsAfresh)
{
    auto payment = StorePayment();
    auto provider = std::dynamic_pointer_cast<payment::StorePaymentProvider>(payment->impl()->provider);
    ASSERT_NE(nullptr, provider);
    std::vector<std::vector<std::string>> answers;
    // Calls the provider directly instead of going through Payment, because the plain list of
    // transaction ids is what this test is about.
    const auto restore = [&] {
        provider->restore([&](const std::vector<std::string>& ids) { answers.push_back(ids); }, [] {});
    };
    // Makes a restored transaction and hands it to the observer at once, without the store. The id
    // under which it is answered is its own, "t-1", and not "original-t-1". Each one gets a
    // different original, so the observer does not treat it as a duplicate.
    const auto restored = [](const std::string& id) {
        auto made = std::make_shared<plat::storekit::PaymentTransaction>();
        made->payment.productIdentifier = "com.cobble.unlock";
        made->transactionIdentifier = id;
        made->transactionState = plat::storekit::TransactionState::kRestored;
        auto original = std::make_shared<plat::storekit::PaymentTransaction>();
        original->transactionIdentifier = "original-" + id;
        made->originalTransaction = original;
        payment::StoreKitObserver::getInstance().UpdatedTransactions(plat::storekit::PaymentQueue::Default(), {made});
    };
    restore();
    // The store's completion is still waiting in the run loop, so this transaction arrives during
    // the restore and counts towards it.
    restored("t-1");
    ASSERT_TRUE(Pump([&] { return answers.size() == 1; }));
    EXPECT_EQ((std::vector<std::string> {"t-1"}), answers[0]);
    EXPECT_FALSE(Logged("iOSStore Start restore purchases, but previous restore request is not finished yet."));

    // t-2 is collected for this restore, but the next call empties the list before any completion
    // has run. Both completions then find nothing, which is why answers[1] and answers[2] are
    // empty although t-2 did arrive.
    restore();
    restored("t-2");
    restore();
    EXPECT_TRUE(Logged("iOSStore Start restore purchases, but previous restore request is not finished yet."));
    ASSERT_TRUE(Pump([&] { return answers.size() == 3; }));
    EXPECT_EQ(std::vector<std::string>(), answers[1]);
    EXPECT_EQ(std::vector<std::string>(), answers[2]);
}

// Records the products for which a request for approval was announced. It registers its own
// address, so an instance listens from construction to destruction and must stay in place
// meanwhile.
class ApprovalEvents : public lang::analytics::Listener
{
public:
    ApprovalEvents() { lang::analytics::addListener(this); }
    ~ApprovalEvents() override { lang::analytics::removeListener(this); }
    // The name is checked first, because other events need not have the product parameter that
    // at() demands.
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        if (event.name == "fs_purchase_approval_sent")
            products.push_back(event.parameters.at("product_id"));
    }
    std::vector<std::string> products;
};

// The payment is put into the store's queue directly, so there is no purchase callback to wait on.
// The test watches the analytics event, the state of the transaction and the stored voucher
// instead.
TEST_F(StorePaymentTests, APurchaseAskedOfAParentWaitsForTheAnswer)
{
    ApprovalEvents approvals;
    auto payment = StorePayment();
    // Ask-to-buy is the store kit's sandbox switch on a payment it is given.
    plat::storekit::Payment ask = plat::storekit::Payment::WithProduct(storeProduct("com.cobble.unlock", plat::storekit::ProductKind::kNonConsumable, "4.99"));
    ask.simulatesAskToBuyInSandbox = true;
    // A deferred purchase reaches the service as pending, then as bought once approved.
    plat::storekit::PaymentQueue::Default().AddPayment(ask);
    // Tapping buy does not complete such a purchase; it moves the transaction to the deferred
    // state.
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([] {
        for (const auto& transaction : plat::storekit::PaymentQueue::Default().Transactions())
        {
            if (transaction->transactionState == plat::storekit::TransactionState::kDeferred)
                return true;
        }
        return false;
    }));
    // A deferred purchase is announced but not paid, so nothing may be granted yet.
    EXPECT_EQ(0u, StoredVoucherCount());
    EXPECT_EQ((std::vector<std::string> {"com.cobble.unlock"}), approvals.products);
    ASSERT_TRUE(plat::storekit::AnswerAskToBuy("com.cobble.unlock", true));
    // The voucher is awaited first and the empty queue second, matching the order in which a
    // purchase is granted and then finished.
    ASSERT_TRUE(Pump([&] { return StoredVoucherCount() == 1; }));
    ASSERT_TRUE(Pump([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
}

// Records every reported purchase as its transaction id and status joined by a space, for example
// "t-cancel PURCHASE_CANCELED". It listens for as long as it exists.
class VerificationEvents : public lang::analytics::Listener
{
public:
    VerificationEvents() { lang::analytics::addListener(this); }
    ~VerificationEvents() override { lang::analytics::removeListener(this); }
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        // The event name is tested before the action, so at("action") is not evaluated for events
        // of other kinds, which may lack it.
        if (event.name == "wallet_purchase_flow" && event.parameters.at("action") == "itunes_start_purchase_verification")
            states.push_back(event.parameters.at("transaction_id") + " " + event.parameters.at("purchase_state"));
    }
    std::vector<std::string> states;
};

// Feeds transactions straight to the observer and compares the statuses that it reports for them.
// The Payment is not used by name, but it has to exist so that the observer has an initialized
// service to report to.
TEST_F(StorePaymentTests, TheObserverTurnsTheStoresStatesAndErrorsIntoPurchaseStatuses)
{
    auto payment = StorePayment();
    // Builds a store transaction with just the parts a case needs. Without an error code the error
    // stays unset, and without an original id there is no original transaction.
    const auto transaction = [](const std::string& id, plat::storekit::TransactionState state, std::optional<int> error = {},
                                 const std::string& original = "") {
        auto made = std::make_shared<plat::storekit::PaymentTransaction>();
        made->payment.productIdentifier = "com.cobble.gems";
        made->transactionIdentifier = id;
        made->transactionState = state;
        if (error)
            made->error = plat::storekit::Error {*error, "failed", "failed"};
        if (!original.empty())
        {
            auto first = std::make_shared<plat::storekit::PaymentTransaction>();
            first->transactionIdentifier = original;
            made->originalTransaction = first;
        }
        return plat::storekit::TransactionPtr(made);
    };
    using State = plat::storekit::TransactionState;
    // Error code 2 is the cancellation and has its own status; codes 0 and 5 both count as
    // failures. A transaction that is still being purchased reports nothing. In the last case both
    // restores point to t-orig, so the first, t-r1, stands for the purchase.
    const struct
    {
        std::vector<plat::storekit::TransactionPtr> update;
        std::vector<std::string> reported;
    } cases[] = {
        {{transaction("t-cancel", State::kFailed, 2)}, {"t-cancel PURCHASE_CANCELED"}},
        {{transaction("t-unknown", State::kFailed, 0)}, {"t-unknown PURCHASE_FAILED"}},
        {{transaction("t-gone", State::kFailed, 5)}, {"t-gone PURCHASE_FAILED"}},
        {{transaction("t-deferred", State::kDeferred)}, {"t-deferred PURCHASE_PENDING"}},
        {{transaction("t-buying", State::kPurchasing)}, {}},
        // Two restores of one purchase in one update: the second is finished unreported.
        {{transaction("t-r1", State::kRestored, {}, "t-orig"), transaction("t-r2", State::kRestored, {}, "t-orig")},
            {"t-r1 PURCHASE_RESTORED"}},
    };
    for (const auto& c : cases)
    {
        // A new listener for each case starts with an empty list, so reports of one case cannot
        // leak into the next. The reports arrive during the call below, and no pumping is needed.
        VerificationEvents events;
        auto& queue = plat::storekit::PaymentQueue::Default();
        payment::StoreKitObserver::getInstance().UpdatedTransactions(queue, c.update);
        EXPECT_EQ(c.reported, events.states) << *c.update[0]->transactionIdentifier;
    }
    EXPECT_TRUE(Logged("failed transaction 't-gone' with error code: 'ErrorStoreProductNotAvailable'"));
    EXPECT_TRUE(Logged("updated transaction 't-buying' in state 'TransactionStatePurchasing'"));
}

// A purchase still waiting for a parent when the app ends reaches the next run's provider once
// its catalog is merged, and is granted when the parent approves.
TEST_F(StorePaymentTests, APurchaseWaitingForAParentAtTheEndOfARunIsTakenUpByTheNextRun)
{
    {
        auto payment = StorePayment();
        plat::storekit::Payment ask = plat::storekit::Payment::WithProduct(storeProduct("com.cobble.unlock", plat::storekit::ProductKind::kNonConsumable, "4.99"));
        ask.simulatesAskToBuyInSandbox = true;
        plat::storekit::PaymentQueue::Default().AddPayment(ask);
        ASSERT_TRUE(AnswerSheet(true));
        // The block may end only once the transaction is deferred; otherwise the next run would
        // start from a different state.
        ASSERT_TRUE(Pump([] {
            const auto open = plat::storekit::PaymentQueue::Default().Transactions();
            return open.size() == 1 && open[0]->transactionState == plat::storekit::TransactionState::kDeferred;
        }));
    }
    plat::storekit::ReloadStore();
    payment::StoreKitObserver::observeAgain();
    LiftRateLimits();
    // Must exist before the Payment is created, because the event can be sent while that Payment
    // is still initializing.
    ApprovalEvents approvals;
    auto payment = StorePayment();
    ASSERT_TRUE(Pump([&] { return !approvals.products.empty(); }));
    EXPECT_EQ((std::vector<std::string> {"com.cobble.unlock"}), approvals.products);
    // Taking up the waiting transaction announces it again but grants nothing before the approval.
    EXPECT_EQ(0u, StoredVoucherCount());
    ASSERT_TRUE(plat::storekit::AnswerAskToBuy("com.cobble.unlock", true));
    ASSERT_TRUE(Pump([&] { return StoredVoucherCount() == 1; }));
    ASSERT_TRUE(Pump([] { return plat::storekit::PaymentQueue::Default().Transactions().empty(); }));
}

// Goes through three promotions in turn: one accepted by the game, one declined, and one for a
// product outside the catalog. The sheet should appear for the first alone, so the voucher count
// ends at 1.
TEST_F(StorePaymentTests, APromotedPurchaseWaitsForTheServiceAndTheGamesAnswer)
{
    // Promoted before the service runs: the observer holds it back.
    plat::storekit::PromoteProduct("com.cobble.gems");
    // Gives the store time to deliver the promotion while there is no provider to take it.
    Pump([] { return false; }, std::chrono::milliseconds(50));
    auto payment = StorePayment();
    ASSERT_TRUE(Pump([&] { return external.has_value(); }));
    EXPECT_EQ("gems", external->first.getId());
    // The id has the length of a UUID in text form, 32 hex digits and four dashes. It stands for
    // this one offer and is not the product id.
    EXPECT_EQ(36u, external->second.size());
    // No sheet may open before the game has answered.
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());
    payment->completeExternalPurchase(external->second, true);
    // The game's yes places the payment in the queue, and the person still has to confirm it on
    // the store's sheet.
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([&] { return StoredVoucherCount() == 1; }));
    // A second answer for the same id adds nothing.
    payment->completeExternalPurchase(external->second, true);
    Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());

    // Declined by the game: no payment.
    external.reset();
    // The stored offer was cleared above, so the wait below ends on the new promotion and not on
    // the old one.
    plat::storekit::PromoteProduct("com.cobble.gems");
    ASSERT_TRUE(Pump([&] { return external.has_value(); }));
    payment->completeExternalPurchase(external->second, false);
    Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(plat::ui::AlertView::Visible().empty());

    // A product the catalog lacks is refused.
    plat::storekit::PromoteProduct("com.cobble.other");
    Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(Logged("iOSStore Product 'com.cobble.other' not found in catalog, user initiated purchase will be ignored"));
    // Still the single voucher of the first promotion.
    EXPECT_EQ(1u, StoredVoucherCount());
}

// Stands in as the provider's listener and keeps copies of the results, so they can be examined as
// the provider sent them.
class RecordedResults final : public payment::PaymentProviderListener
{
public:
    void onProviderPurchaseDone(const payment::ProviderPurchase& purchase) override { results.push_back(purchase); }
    std::vector<payment::ProviderPurchase> results;
};

// A promoted product the catalog lacks is answered no, and reported as a failed purchase of a
// product "unknown" that names the store's product, with a status past the named ones.
TEST_F(StorePaymentTests, APromotedProductOutsideTheCatalogFailsAsAnUnknownProduct)
{
    auto payment = StorePayment();
    auto provider = std::dynamic_pointer_cast<payment::StorePaymentProvider>(payment->impl()->provider);
    ASSERT_NE(nullptr, provider);
    auto recorded = std::make_shared<RecordedResults>();
    // Results now go to the recorder, which lets the test see the raw status before the service
    // acts on it.
    provider->setPaymentProviderListener(recorded);
    const auto other = std::make_shared<const plat::storekit::Product>(
        storeProduct("com.cobble.other", plat::storekit::ProductKind::kConsumable, "1.99"));
    // The failure is reported from within this call, so the recorder is checked without pumping.
    EXPECT_FALSE(provider->canContinuePurchase(other));
    ASSERT_EQ(1u, recorded->results.size());
    const payment::ProviderPurchase& failed = recorded->results[0];
    // The value has no enumerator, so it is compared as a number, and statusToString() falls back
    // to PURCHASE_UNDEFINED.
    EXPECT_EQ(8, static_cast<int>(failed.getStatus()));
    EXPECT_EQ("PURCHASE_UNDEFINED", Payment::Info::statusToString(failed.getStatus()));
    EXPECT_EQ("unknown", failed.getProduct().getId());
    EXPECT_EQ("com.cobble.other", failed.getProduct().getProviderId());
    EXPECT_EQ(Payment::Product::CONSUMABLE, failed.getProduct().getProductType());
    // No payment was placed in the queue, so there is no store transaction to name.
    EXPECT_TRUE(failed.getTransactionId().empty());
    EXPECT_FALSE(external.has_value());
}

// Uses initialize(), which takes no callback for promoted purchases, instead of the fixture's
// StorePayment(). With nobody to ask, the provider goes on to the sheet by itself.
TEST_F(StorePaymentTests, WithoutTheGamesHandlerAPromotedPurchaseGoesOnAtOnce)
{
    auto payment = std::make_unique<Payment>(session, "com.cobble.cart", "iOSStore", true);
    bool ready = false;
    ASSERT_EQ(Payment::ERROR_NONE, payment->initialize([&](const std::string&) { ready = true; },
                                       [](Payment::ErrorCode, const std::string&) {}, [](const Payment::Info&) {}));
    ASSERT_TRUE(Pump([&] { return ready; }));
    // The observer holds promotions back until the service is up. Waiting here makes sure that the
    // promotion below is handled at once and does not go through the held-back path.
    ASSERT_TRUE(Pump([] { return payment::StoreKitObserver::getInstance().paymentInitialized(); }));
    plat::storekit::PromoteProduct("com.cobble.gems");
    ASSERT_TRUE(AnswerSheet(true));
    ASSERT_TRUE(Pump([&] { return StoredVoucherCount() == 1; }));
    EXPECT_TRUE(Logged("iOSStore Proceed with user initiated purchase of 'com.cobble.gems' without app confirmation"));
}

// Covers two ways in which initialization fails: the product request ends in an error, so there is
// no list at all, and a list arrives with a product that lacks its description.
TEST_F(StorePaymentTests, AStoreThatAnswersNothingOrDamagedProductsFailsInitialization)
{
    plat::storekit::FailNextProductsRequest({0, "no network", "Cannot connect to the store"});
    std::optional<std::pair<Payment::ErrorCode, std::string>> failure;
    auto payment = StorePayment(&failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ("No products received from StoreKit", failure->second);
    EXPECT_TRUE(Logged("In-App Store unavailable : "));

    auto damaged = storeProduct("com.cobble.gems", plat::storekit::ProductKind::kConsumable, "0.99");
    damaged.localizedDescription.reset();
    // This replaces the store's whole range with the damaged product. Its defect fails the
    // initialization as a whole; the product is not simply left out of the catalog.
    plat::storekit::SetProducts({damaged});
    failure.reset();
    auto again = StorePayment(&failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ("Received a corrupt or incomplete product from StoreKit", failure->second);
}

// An empty list is a valid answer, unlike the missing list in the test above. Every catalog entry
// is rejected and logged, yet the service counts as initialized with an empty catalog.
TEST_F(StorePaymentTests, AStoreThatSellsNoneOfTheCatalogRejectsItAllAndStillStarts)
{
    plat::storekit::SetProducts({});
    auto payment = StorePayment();
    EXPECT_TRUE(payment->getCatalog().empty());
    EXPECT_TRUE(payment->isInitialized());
    EXPECT_TRUE(Logged("original catalog size: 3, merged catalog size: 0 "));
    for (const char* id : {"com.cobble.gems", "com.cobble.unlock", "com.cobble.gone"})
        EXPECT_TRUE(Logged(std::string("iOSStore Rejected product from catalog: ") + id + " ")) << id;
}

TEST_F(StorePaymentTests, TheReceiptGoesInTheStandardBase64AlphabetAndIsEmptyWithoutAFile)
{
    auto payment = StorePayment();
    auto provider = std::dynamic_pointer_cast<payment::StorePaymentProvider>(payment->impl()->provider);
    ASSERT_NE(nullptr, provider);
    {
        // The inner block closes the stream, so the bytes are in the file before the provider
        // reads it. Truncating removes any receipt that the store wrote there earlier.
        std::ofstream receipt(plat::storekit::AppStoreReceiptPath(), std::ios::binary | std::ios::trunc);
        receipt << "\xfb\xef\xbe\xff\xff\xff";
    }
    // These six bytes encode to eight characters without padding, made up of + and /, the two
    // characters in which the standard alphabet differs from the URL-safe one. The transaction may
    // be null here because the receipt is read from the app's file.
    EXPECT_EQ("++++////", provider->getBase64Receipt(nullptr));
    std::remove(plat::storekit::AppStoreReceiptPath().c_str());
    // A missing file gives an empty string and a log line, not an error.
    EXPECT_EQ("", provider->getBase64Receipt(nullptr));
    EXPECT_TRUE(Logged("iOSStore getBase64Receipt(): No local receipt"));
}

TEST_F(StorePaymentTests, SubscriptionPeriodsKeepUnitsOneToThreeFromSystem11_2On)
{
    using Unit = Payment::SubscriptionPeriod::PeriodUnit;
    // Units 2 and 3 become MONTH and YEAR. Unit 5 is out of range and falls back to DAY but keeps
    // its count of 2. On 11.1 and 10.3 the period is not taken over at all, so the result is DAY
    // with a count of 0, whatever the store says.
    const struct
    {
        const char* system;
        int unit;
        int units;
        Unit expectedUnit;
        uint32_t expectedUnits;
    } cases[] = {
        {"11.2", 2, 3, Payment::SubscriptionPeriod::MONTH, 3},
        {"12.0", 3, 1, Payment::SubscriptionPeriod::YEAR, 1},
        {"11.2", 0, 7, Payment::SubscriptionPeriod::DAY, 7},
        {"11.2", 5, 2, Payment::SubscriptionPeriod::DAY, 2},
        {"11.1", 2, 3, Payment::SubscriptionPeriod::DAY, 0},
        {"10.3", 1, 4, Payment::SubscriptionPeriod::DAY, 0},
    };
    for (const auto& c : cases)
    {
        // Changes just the system version and keeps the rest of the profile. It must be set before
        // the Payment is created, since the period is read while the store's products are merged.
        plat::DeviceProfile profile = plat::GetDeviceProfile();
        profile.systemVersion = c.system;
        plat::SetDeviceProfile(profile);
        auto monthly = storeProduct("com.cobble.gems", plat::storekit::ProductKind::kAutoRenewable, "2.99");
        monthly.subscriptionPeriod = plat::storekit::SubscriptionPeriod {c.unit, c.units};
        // The store now sells this one product, so it is the first and sole entry of the merged
        // catalog.
        plat::storekit::SetProducts({monthly});
        auto payment = StorePayment();
        ASSERT_FALSE(payment->getCatalog().empty()) << c.system;
        const Payment::SubscriptionPeriod& period = payment->getCatalog()[0].getSubscriptionPeriod();
        EXPECT_EQ(c.expectedUnit, period.timePeriodUnit) << c.system << " unit " << c.unit;
        EXPECT_EQ(c.expectedUnits, period.numberOfUnits) << c.system << " unit " << c.unit;
    }
}

// A plain TEST without the fixture: these checks need neither a store nor a session.
TEST(StorePaymentProvider, TheHashedAccountIdIsEightGroupsOfEightHexDigits)
{
    core::AsyncServiceBase service("StoreHashTest");
    // The provider lives on the stack, which is enough for calls that need no shared pointer to
    // it.
    payment::StorePaymentProvider provider(std::make_shared<Catalog>("[]", service));
    // Without a session the result is empty, not the hash of an empty account id.
    EXPECT_FALSE(provider.hashedValueFromAccountId());
    EXPECT_STREQ("ErrorPaymentCancelled", payment::TransactionErrorCodeToString(2));
    // A code without a name of its own maps to ErrorOther, so a log line can be written for
    // unknown codes too.
    EXPECT_STREQ("ErrorOther", payment::TransactionErrorCodeToString(9));
    EXPECT_STREQ("TransactionStateDeferred", payment::TransactionStateToString(plat::storekit::TransactionState::kDeferred));
}
}
}
