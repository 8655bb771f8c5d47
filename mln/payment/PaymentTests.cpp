/*
 * Runs the payment service against a test backend, with the simulator in the place of the store,
 * from initialization through purchase, wallet, consumption and restore to the catalog cache. The
 * fixture sets the catalog, registers a player and listens to analytics before a test creates its
 * service. Its helpers start one asynchronous call, pump updates until a callback fills an
 * outcome, and return or fill that outcome. The tests then compare three views that have to agree:
 * what the service reports, what the backend stores and what the device's recovery list holds. The
 * last tests need no player and check how the factory makes, keeps and drops providers.
 */
#include "mln/payment/Payment.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/UI/AlertView.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "Tools/Backend/Faults.h"
#include "mln/billing/Catalog.h"
#include "mln/core/Exception.h"
#include "mln/payment/PaymentImpl.h"
#include "mln/payment/PaymentProviderFactory.h"
#include "mln/payment/SimulatorPaymentProvider.h"
#include "mln/payment/Wallet.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
const char* const paymentBundleId = "com.cobble.cart";
// The two products differ where the tests need it. One is consumable and the other is not, and
// only the second has a price under providerData, which takes the place of its referencePrice.
const char* const paymentCatalogText = "{\"products\":["
                                       "{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\",\"consumable\":true,"
                                       "\"productToken\":\"tok-gems\",\"referencePrice\":0.99,\"referenceName\":\"Gems\"},"
                                       "{\"productId\":\"unlock\",\"storeProductId\":\"com.cobble.unlock\",\"consumable\":false,"
                                       "\"productToken\":\"tok-unlock\",\"referencePrice\":2,\"referenceName\":\"Unlock\","
                                       "\"providerData\":{\"price\":\"2 coins\"}}]}";

// Both members empty means that no answer has come yet. An answer with an empty text still counts
// as one.
struct Outcome
{
    std::optional<std::string> success;
    std::optional<std::pair<Payment::ErrorCode, std::string>> error;
    bool done() const { return success || error; }
};

// Progress reports do not end the wait: a purchase is done when its success or error callback has
// run.
struct PurchaseOutcome
{
    std::vector<Payment::Info::PurchaseStatus> progress;
    std::optional<Payment::Info> success;
    std::optional<std::pair<Payment::ErrorCode, Payment::Info>> error;
    bool done() const { return success || error; }
};

// Keeps the parameters of the purchase flow events in order of arrival, so heard[0] belongs to the
// first broker request and heard[1] to its retry.
class WalletEvents : public lang::analytics::Listener
{
public:
    void onAnalyticsEvent(const lang::analytics::Event& event) override
    {
        if (event.name == "wallet_purchase_flow")
            heard.push_back(event.parameters);
    }
    std::vector<std::map<std::string, std::string>> heard;
};

class PaymentServiceTests : public testing::CloudFixture
{
protected:
    std::shared_ptr<Session> session;
    WalletEvents analytics;

    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        // Alerts are shared by the whole process, and one left by an earlier test would be taken
        // for the dialog of this one.
        plat::ui::AlertView::DismissAll();
        // The listener is registered by address, so TearDown has to remove it before the fixture
        // is destroyed.
        lang::analytics::addListener(&analytics);
        backend.SetPaymentCatalog("Simulator", paymentCatalogText);
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        // Either answer ends the wait, so a refused registration does not run into the time limit.
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        lang::analytics::removeListener(&analytics);
        plat::ui::AlertView::DismissAll();
        // The session goes before the base class takes down the environment it was created in.
        session.reset();
        CloudFixture::TearDown();
    }
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }

    // The success and error callbacks write to a local, which is why the function pumps until one
    // of them has run. The progress callback copies the pointer instead, since it may be called
    // later, so a vector passed in has to outlive the service's use of it.
    Outcome Initialize(Payment& payment, std::vector<Payment::Info::PurchaseStatus>* progress = nullptr)
    {
        Outcome outcome;
        EXPECT_EQ(Payment::ERROR_NONE,
            payment.initialize([&](const std::string& text) { outcome.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { outcome.error = std::make_pair(code, text); },
                [progress](const Payment::Info& info) {
                    if (progress)
                        progress->push_back(info.getStatus());
                }));
        EXPECT_TRUE(PumpUntil([&] { return outcome.done(); }));
        return outcome;
    }
    // With stealth a purchase or restore goes through without a dialog. Tests that want to tap the
    // dialog's buttons pass false.
    std::unique_ptr<Payment> CloudPayment(bool stealth = true)
    {
        auto payment = std::make_unique<Payment>(session, paymentBundleId, "Simulator", true);
        if (stealth)
            payment->setStealthMode();
        const Outcome outcome = Initialize(*payment);
        EXPECT_EQ(std::optional<std::string>("Simulator"), outcome.success);
        return payment;
    }
    const Payment::Product& CatalogProduct(const Payment& payment, const std::string& id)
    {
        for (const Payment::Product& product : payment.getCatalog())
        {
            if (product.getId() == id)
                return product;
        }
        // A wrong id in a test stops it here, before a purchase is started.
        throw std::runtime_error("no product " + id);
    }
    // The outcome must outlive the purchase: the service keeps its callbacks until it ends.
    void Purchase(Payment& payment, const std::string& productId, PurchaseOutcome& outcome,
        std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        // This overload hands out the transaction id through a reference, and the id has to be set
        // by the time the call returns.
        std::string transactionId;
        EXPECT_EQ(Payment::ERROR_NONE,
            payment.purchaseProduct(
                CatalogProduct(payment, productId), [&outcome](const Payment::Info& info) { outcome.success.emplace(info); },
                [&outcome](Payment::ErrorCode code, const Payment::Info& info) { outcome.error.emplace(code, info); },
                transactionId, [&outcome](const Payment::Info& info) { outcome.progress.push_back(info.getStatus()); }));
        EXPECT_FALSE(transactionId.empty());
        // The result of the wait is not checked, because a test may expect the purchase to stay
        // open. The caller looks at the outcome instead.
        PumpUntil([&] { return outcome.done(); }, limit);
    }
    // On success the text is the provider's name, here Simulator.
    Outcome FetchWallet(Payment& payment)
    {
        Outcome outcome;
        EXPECT_EQ(Payment::ERROR_NONE,
            payment.fetchWallet([&](const std::string& text) { outcome.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { outcome.error = std::make_pair(code, text); }));
        EXPECT_TRUE(PumpUntil([&] { return outcome.done(); }));
        return outcome;
    }
    // On success the text is the id of the consumed voucher.
    Outcome Consume(Payment& payment, const Payment::Voucher& voucher)
    {
        Outcome outcome;
        EXPECT_EQ(Payment::ERROR_NONE,
            payment.consumeVoucher(
                voucher, [&](const std::string& text) { outcome.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { outcome.error = std::make_pair(code, text); }));
        EXPECT_TRUE(PumpUntil([&] { return outcome.done(); }));
        return outcome;
    }
    // The player's vouchers as the backend keeps them.
    std::vector<backend::json> StoredVouchers()
    {
        // The values are copied out, so the caller can look at them after the visit to the
        // database has ended.
        return backend.Inspect([&](backend::Database& db) {
            std::vector<backend::json> vouchers;
            for (const auto& entry : db.AllOf("vouchers", PlayerId()))
                vouchers.push_back(entry.value);
            return vouchers;
        });
    }
    // Reads the list through a Wallet of its own, apart from the one the payment service works
    // with.
    std::vector<std::string> RecoveryList()
    {
        core::AsyncServiceBase service("RecoveryListTest");
        Wallet wallet(session, "Simulator", service);
        return wallet.getUnconsumedVouchers();
    }
};

TEST_F(PaymentServiceTests, ABrokeredPurchaseGrantsOneVoucherThatIsConsumedOnce)
{
    auto payment = CloudPayment();
    EXPECT_TRUE(payment->isInitialized());
    // An uninitialized cloud service reports 4, and a completed initialization adds 3.
    EXPECT_EQ(7, payment->getCapabilities());
    ASSERT_EQ(2u, payment->getCatalog().size());
    // With no price from the provider, the number in referencePrice is given as text.
    EXPECT_EQ("0.99", CatalogProduct(*payment, "gems").getPrice());
    EXPECT_EQ("Gems", CatalogProduct(*payment, "gems").getName());
    EXPECT_EQ("2 coins", CatalogProduct(*payment, "unlock").getPrice());
    // The catalog is cached per bundle and provider.
    const auto cached = Payment::getCachedCatalog(paymentBundleId, "Simulator");
    ASSERT_EQ(2u, cached.size());
    EXPECT_EQ("gems", cached[0].getId());
    EXPECT_EQ("0.99", cached[0].getPrice());
    // The provider's name is part of the cache key, so the same bundle has nothing stored under
    // another provider.
    EXPECT_TRUE(Payment::getCachedCatalog(paymentBundleId, "iOSStore").empty());

    PurchaseOutcome bought;
    Purchase(*payment, "gems", bought);
    ASSERT_TRUE(bought.success);
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_SUCCEEDED}), bought.progress);
    EXPECT_EQ("gems", bought.success->getProductId());
    EXPECT_FALSE(bought.success->getReceiptId().empty());
    // The id in the purchase answer is the reference for the checks below: analytics, wallet,
    // consumption and recovery list have to name the same voucher.
    const std::string voucherId = bought.success->getVoucherId();
    ASSERT_FALSE(voucherId.empty());
    ASSERT_EQ(1u, analytics.heard.size());
    EXPECT_EQ("payment_broker_purchase_request_completed", analytics.heard[0].at("action"));
    EXPECT_EQ("200", analytics.heard[0].at("http_status"));
    EXPECT_EQ(voucherId, analytics.heard[0].at("voucher_id"));
    EXPECT_EQ("Purchased", analytics.heard[0].at("receipt_status"));
    // Analytics carries the store's product id here, not the app's own id gems.
    EXPECT_EQ("com.cobble.gems", analytics.heard[0].at("provider_id"));

    EXPECT_EQ(std::optional<std::string>("Simulator"), FetchWallet(*payment).success);
    ASSERT_EQ(1u, payment->getVouchers().size());
    // This is a copy, because the consumption empties the service's list and the same voucher is
    // offered a second time below.
    const Payment::Voucher voucher = payment->getVouchers()[0];
    EXPECT_EQ(voucherId, voucher.getId());
    EXPECT_EQ("gems", voucher.getProductId());
    EXPECT_TRUE(voucher.isConsumable());
    EXPECT_EQ(Payment::Voucher::PURCHASE, voucher.getSourceType());

    EXPECT_EQ(std::optional<std::string>(voucherId), Consume(*payment, voucher).success);
    EXPECT_TRUE(payment->getVouchers().empty());
    // An answered consumption has removed its record, so the next start has nothing to repeat.
    EXPECT_TRUE(RecoveryList().empty());
    // A second consumption of the same voucher is refused by the server.
    const Outcome again = Consume(*payment, voucher);
    ASSERT_TRUE(again.error);
    EXPECT_EQ(Payment::ERROR_FAILED, again.error->first);
    // Only a part of the message is looked for, so the text around it may change.
    EXPECT_NE(std::string::npos, again.error->second.find("already consumed"));

    const auto stored = StoredVouchers();
    ASSERT_EQ(1u, stored.size());
    EXPECT_TRUE(stored[0].value("consumed", false));
    // The count is still 1, so the refused second attempt changed nothing on the server.
    EXPECT_EQ(1, stored[0].value("consumeCount", 0));
    // The failed consumption keeps its record until the next start recovers or drops it.
    EXPECT_EQ((std::vector<std::string> {voucherId}), RecoveryList());
}

TEST_F(PaymentServiceTests, ANonConsumableVoucherIsNeverConsumed)
{
    auto payment = CloudPayment();
    PurchaseOutcome boughtunlock;
    Purchase(*payment, "unlock", boughtunlock);
    ASSERT_TRUE(boughtunlock.success);
    ASSERT_TRUE(FetchWallet(*payment).success);
    ASSERT_EQ(1u, payment->getVouchers().size());
    // The refusal is the return value itself. No request is started, so there is no callback to
    // wait for.
    EXPECT_EQ(Payment::ERROR_FAILED, payment->consumeVoucher(payment->getVouchers()[0], nullptr, nullptr));
    EXPECT_TRUE(Logged("consumeVoucher() called for non-consumable voucher: unlock"));
    // The refusal comes before a record is written. Otherwise the next start would find a voucher
    // in the list that must not be consumed.
    EXPECT_TRUE(RecoveryList().empty());
}

TEST_F(PaymentServiceTests, APurchaseCancelledInTheStoreDialogGrantsNothing)
{
    auto payment = CloudPayment(false);
    // The Purchase helper would pump until the answer, but the dialog has to be tapped in between,
    // so the call is made directly.
    PurchaseOutcome outcome;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->purchaseProduct(
            CatalogProduct(*payment, "gems"), [&](const Payment::Info& info) { outcome.success.emplace(info); },
            [&](Payment::ErrorCode code, const Payment::Info& info) { outcome.error.emplace(code, info); }, nullptr));
    ASSERT_TRUE(PumpUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    // The last visible alert is the newest one.
    const auto alert = plat::ui::AlertView::Visible().back();
    EXPECT_EQ("Payment Simulator", alert->Title());
    EXPECT_EQ("Confirm purchase of gems", alert->Message());
    // Button 1 cancels and button 0 confirms, for the purchase dialog as for the restore dialog.
    ASSERT_TRUE(alert->TapButton(1));
    ASSERT_TRUE(PumpUntil([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(Payment::ERROR_CANCELLED, outcome.error->first);
    EXPECT_EQ(Payment::Info::PURCHASE_CANCELED, outcome.error->second.getStatus());
    // The cancellation is settled on the device: the broker is not asked at all.
    EXPECT_TRUE(backend.RequestsTo("/paymentBroker/purchase").empty());
    EXPECT_TRUE(StoredVouchers().empty());

    // Confirming the dialog buys.
    PurchaseOutcome confirmed;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->purchaseProduct(
            CatalogProduct(*payment, "gems"), [&](const Payment::Info& info) { confirmed.success.emplace(info); },
            [&](Payment::ErrorCode code, const Payment::Info& info) { confirmed.error.emplace(code, info); }, nullptr));
    ASSERT_TRUE(PumpUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    ASSERT_TRUE(plat::ui::AlertView::Visible().back()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return confirmed.done(); }));
    EXPECT_TRUE(confirmed.success);
    EXPECT_EQ(1u, StoredVouchers().size());
}

TEST_F(PaymentServiceTests, AnAnswerToTheDialogOfAServiceAlreadyGoneReachesNothing)
{
    // Both dialogs are tried, since purchase and restore each leave one open that can outlive its
    // service.
    for (const bool restore : {false, true})
    {
        SCOPED_TRACE(restore ? "restore" : "purchase");
        auto payment = CloudPayment(false);
        if (restore)
            ASSERT_EQ(Payment::ERROR_NONE, payment->restorePurchases(nullptr, nullptr, nullptr));
        else
        {
            ASSERT_EQ(Payment::ERROR_NONE,
                payment->purchaseProduct(
                    CatalogProduct(*payment, "gems"), [](const Payment::Info&) {},
                    [](Payment::ErrorCode, const Payment::Info&) {}, nullptr));
        }
        ASSERT_TRUE(PumpUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
        // The alert is held here so that it can still be tapped once the service is gone.
        const auto orphan = plat::ui::AlertView::Visible().back();
        payment.reset();
        // The player answers after the game dropped its payment service.
        ASSERT_TRUE(orphan->TapButton(0));
        // A late effect of the tap gets time to show before the requests are counted.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_TRUE(backend.RequestsTo("/paymentBroker/purchase").empty());
    }

    // The next service's dialog still answers its own purchase.
    auto payment = CloudPayment(false);
    // The two unanswered dialogs must leave nothing behind that would block this service or answer
    // in its place.
    PurchaseOutcome bought;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->purchaseProduct(
            CatalogProduct(*payment, "gems"), [&](const Payment::Info& info) { bought.success.emplace(info); },
            [&](Payment::ErrorCode code, const Payment::Info& info) { bought.error.emplace(code, info); }, nullptr));
    ASSERT_TRUE(PumpUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
    ASSERT_TRUE(plat::ui::AlertView::Visible().back()->TapButton(0));
    ASSERT_TRUE(PumpUntil([&] { return bought.done(); }));
    EXPECT_TRUE(bought.success);
}

TEST_F(PaymentServiceTests, ABrokerRefusalFailsThePurchaseAndGrantsNothing)
{
    auto payment = CloudPayment();
    // The backend's catalog changed since: the token the app holds is no longer sold.
    backend.SetPaymentCatalog("Simulator", "{\"products\":[]}");
    // The service loaded its catalog before the change, so it still offers gems and sends the old
    // token. The refusal therefore comes from the broker and not from a check on the device.
    PurchaseOutcome outcome;
    Purchase(*payment, "gems", outcome);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(Payment::ERROR_FAILED, outcome.error->first);
    EXPECT_EQ(Payment::Info::PURCHASE_FAILED, outcome.error->second.getStatus());
    EXPECT_TRUE(outcome.error->second.getVoucherId().empty());
    EXPECT_TRUE(StoredVouchers().empty());
    ASSERT_EQ(1u, analytics.heard.size());
    EXPECT_EQ("Failed", analytics.heard[0].at("receipt_status"));
    // Analytics writes a fixed text where there is no voucher, while the purchase info keeps the
    // id empty.
    EXPECT_EQ("not available", analytics.heard[0].at("voucher_id"));
}

TEST_F(PaymentServiceTests, ANetworkFailureWaitsAndTheRetryGrantsOnce)
{
    auto payment = CloudPayment();
    // The broker grants, but its answer never reaches the app.
    backend::Fault drop;
    drop.kind = backend::Fault::Kind::Drop;
    drop.path = "/paymentBroker/purchase";
    // Only the first matching request is hit, so the retry gets its answer.
    drop.count = 1;
    backend.AddFault(drop);
    PurchaseOutcome waiting;
    // The short limit is meant to run out: with the answer lost, neither callback runs and the
    // purchase stays open.
    Purchase(*payment, "gems", waiting, std::chrono::milliseconds(1500));
    EXPECT_FALSE(waiting.done());
    ASSERT_TRUE(PumpUntil([&] { return !analytics.heard.empty(); }));
    // The app received no answer, and analytics reports that as a 500.
    EXPECT_EQ("500", analytics.heard[0].at("http_status"));
    // The voucher already exists on the server although the app does not know it. This is what
    // makes a second grant possible if the receipt were not recognized.
    EXPECT_EQ(1u, StoredVouchers().size());

    // The transaction is validated again after its 30 seconds; the same receipt is not granted twice.
    auto& queue = *payment->impl()->queue;
    ASSERT_EQ(1u, queue.transactions().size());
    // The waiting transaction stays in the queue, and the retry starts from there.
    EXPECT_EQ(Payment::Info::PURCHASE_WAITING, queue.transactions()[0]->getPurchaseStatus());
    // Moves the timers ahead by 30.5 seconds in one step, just past the 30 of the retry, without
    // the test waiting that long.
    lang::event::process(30.5f);
    ASSERT_TRUE(PumpUntil([&] { return analytics.heard.size() == 2; }));
    // The event can be heard before the transaction leaves the queue, so this waits a little more.
    // The check below reports a failure.
    PumpUntil([&] { return queue.transactions().empty(); });
    EXPECT_TRUE(queue.transactions().empty());
    EXPECT_EQ("200", analytics.heard[1].at("http_status"));
    EXPECT_EQ("Purchased", analytics.heard[1].at("receipt_status"));
    EXPECT_EQ(1u, StoredVouchers().size());
    ASSERT_TRUE(FetchWallet(*payment).success);
    // Two validations of one receipt end in one voucher, on the server and in the wallet.
    EXPECT_EQ(1u, payment->getVouchers().size());
}

TEST_F(PaymentServiceTests, RestoreGivesBackTheWalletTheServerKeeps)
{
    auto payment = CloudPayment();
    PurchaseOutcome boughtunlock;
    Purchase(*payment, "unlock", boughtunlock);
    ASSERT_TRUE(boughtunlock.success);
    Outcome restored;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->restorePurchases([&](const std::string& text) { restored.success = text; },
            [&](Payment::ErrorCode code, const std::string& text) { restored.error = std::make_pair(code, text); }, nullptr));
    // The first restore is still running, and a second one is turned down rather than queued.
    EXPECT_EQ(Payment::ERROR_IN_PROGRESS, payment->restorePurchases(nullptr, nullptr, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return restored.done(); }));
    EXPECT_EQ(std::optional<std::string>("Simulator"), restored.success);
    // No wallet fetch is made by the test: the restore itself has filled the list.
    ASSERT_EQ(1u, payment->getVouchers().size());
    EXPECT_EQ("unlock", payment->getVouchers()[0].getProductId());
    EXPECT_FALSE(payment->getVouchers()[0].isConsumable());
}

TEST_F(PaymentServiceTests, TheSimulatorsRestoreDialogDecidesTheRestore)
{
    auto payment = CloudPayment(false);
    // The same service is refused first and confirmed second, so a declined restore must not leave
    // it marked as in progress.
    for (const bool confirm : {false, true})
    {
        Outcome restored;
        ASSERT_EQ(Payment::ERROR_NONE,
            payment->restorePurchases([&](const std::string& text) { restored.success = text; },
                [&](Payment::ErrorCode code, const std::string& text) { restored.error = std::make_pair(code, text); },
                nullptr));
        ASSERT_TRUE(PumpUntil([] { return !plat::ui::AlertView::Visible().empty(); }));
        const auto alert = plat::ui::AlertView::Visible().back();
        EXPECT_EQ("Restore non-consumable items", alert->Message());
        ASSERT_TRUE(alert->TapButton(confirm ? 0 : 1));
        ASSERT_TRUE(PumpUntil([&] { return restored.done(); }));
        if (confirm)
            EXPECT_EQ(std::optional<std::string>("Simulator"), restored.success);
        else
        {
            ASSERT_TRUE(restored.error);
            // A declined restore counts as a plain failure, unlike a declined purchase, which
            // reports ERROR_CANCELLED.
            EXPECT_EQ(Payment::ERROR_FAILED, restored.error->first);
            EXPECT_EQ("Failed to restore purchases from provider.", restored.error->second);
        }
    }
}

TEST_F(PaymentServiceTests, InitializationRefusalsAndAnUnknownProvider)
{
    // The constructor accepts an unknown provider name. The name is resolved during
    // initialization.
    auto payment = std::make_unique<Payment>(session, paymentBundleId, "Nope", true);
    // A missing success callback is refused at once and leaves the service free for the proper
    // attempt that follows.
    EXPECT_EQ(Payment::ERROR_INVALID_ARGUMENT, payment->initialize(
                                                   nullptr, [](Payment::ErrorCode, const std::string&) {},
                                                   [](const Payment::Info&) {}));
    // The call itself returns ERROR_NONE, as the helper expects, and the missing provider is
    // reported through the error callback.
    const Outcome outcome = Initialize(*payment);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(Payment::ERROR_FAILED, outcome.error->first);
    EXPECT_EQ("Payment provider is not available.", outcome.error->second);
    EXPECT_EQ("", payment->getProviderName());
    EXPECT_TRUE(payment->getCatalog().empty());
    EXPECT_FALSE(payment->isEnabled());

    // A missing session is a mistake of the caller and throws, while the other refusals here are
    // error codes.
    EXPECT_THROW(Payment(nullptr, paymentBundleId, "Simulator", true), Exception);

    auto busy = std::make_unique<Payment>(session, paymentBundleId, "Simulator", true);
    auto ignore = [](const std::string&) {};
    auto ignoreError = [](Payment::ErrorCode, const std::string&) {};
    auto ignoreInfo = [](const Payment::Info&) {};
    // This only starts the initialization. No updates are pumped before the next checks, so they
    // all see the service halfway.
    EXPECT_EQ(Payment::ERROR_NONE, busy->initialize(ignore, ignoreError, ignoreInfo));
    EXPECT_EQ(Payment::ERROR_IN_PROGRESS, busy->initialize(ignore, ignoreError, ignoreInfo));
    EXPECT_TRUE(busy->getCatalog().empty());
    EXPECT_EQ(Payment::ERROR_NOT_INITIALIZED, busy->fetchWallet(ignore, ignoreError));
    // The refused calls in between must not have disturbed the initialization under way.
    ASSERT_TRUE(PumpUntil([&] { return busy->isInitialized(); }));
}

TEST_F(PaymentServiceTests, ACatalogThatFailsToLoadIsReported)
{
    // The status is 200 but the body is not JSON, so the failure comes from reading the catalog
    // and not from the transport.
    backend.Override("GET", "/providers/Simulator/products", 200, "<html>");
    auto payment = std::make_unique<Payment>(session, paymentBundleId, "Simulator", true);
    const Outcome outcome = Initialize(*payment);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(Payment::ERROR_FAILED, outcome.error->first);
    // A position of 0 means that the text begins with this prefix. The reason after it is left
    // open.
    EXPECT_EQ(0u, outcome.error->second.find("Failed to fetch catalog: ")) << outcome.error->second;
    EXPECT_FALSE(payment->isInitialized());
}

TEST_F(PaymentServiceTests, RefreshesDuringAPurchaseLeaveOneConsistentWallet)
{
    auto payment = CloudPayment();
    PurchaseOutcome bought;
    // The purchase is not waited for, so the wallet refreshes below overlap with it.
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->purchaseProduct(
            CatalogProduct(*payment, "gems"), [&](const Payment::Info& info) { bought.success.emplace(info); },
            [&](Payment::ErrorCode code, const Payment::Info& info) { bought.error.emplace(code, info); }, nullptr));
    int refreshed = 0;
    for (int i = 0; i < 4; ++i)
    {
        // Unlike restores, several fetches may run at once, and all four are accepted. Both
        // callbacks count, so the wait ends when the fourth has been answered in either way.
        ASSERT_EQ(Payment::ERROR_NONE, payment->fetchWallet([&](const std::string&) { ++refreshed; },
                                           [&](Payment::ErrorCode, const std::string&) { ++refreshed; }));
    }
    ASSERT_TRUE(PumpUntil([&] { return bought.done() && refreshed == 4; }));
    ASSERT_TRUE(bought.success);
    // Some of the earlier fetches may have been answered before the voucher was granted. This one
    // starts after the purchase has ended and has to show the final state.
    ASSERT_TRUE(FetchWallet(*payment).success);
    std::vector<std::string> ids;
    for (const auto& voucher : payment->getVouchers())
        ids.push_back(voucher.getId());
    std::vector<std::string> stored;
    for (const auto& voucher : StoredVouchers())
    {
        // The wallet is compared with the unconsumed vouchers. A voucher without the field counts
        // as unconsumed.
        if (!voucher.value("consumed", false))
            stored.push_back(voucher.value("id", ""));
    }
    // Comparing the vectors checks the order as well, and a voucher listed twice would fail here
    // too.
    EXPECT_EQ(stored, ids);
    EXPECT_EQ((std::vector<std::string> {bought.success->getVoucherId()}), ids);
}

TEST_F(PaymentServiceTests, EachSelectionAndReloadRewritesTheCachedCatalog)
{
    std::vector<std::string> cachedIds;
    // Joins id and price into one text, such as gems=0.99, so one comparison covers the products,
    // their order and their prices.
    auto cached = [&](const std::string& catalogName, const std::string& providerName) {
        std::vector<std::string> ids;
        for (const Payment::Product& product : Payment::getCachedCatalog(catalogName, providerName))
            ids.push_back(product.getId() + "=" + product.getPrice());
        return ids;
    };
    EXPECT_TRUE(cached(paymentBundleId, "Simulator").empty());
    auto payment = CloudPayment();
    EXPECT_EQ((std::vector<std::string> {"gems=0.99", "unlock=2 coins"}), cached(paymentBundleId, "Simulator"));

    // A reload takes the server's new catalog, writes it to the cache and answers the provider's name.
    backend.SetPaymentCatalog("Simulator",
        "{\"products\":[{\"productId\":\"gems\",\"storeProductId\":\"com.cobble.gems\",\"consumable\":true,"
        "\"productToken\":\"tok-gems\",\"referencePrice\":1.5}]}");
    Outcome reloaded;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->fetchCatalog([&](const std::string& text) { reloaded.success = text; },
            [&](Payment::ErrorCode code, const std::string& text) { reloaded.error = std::make_pair(code, text); }));
    ASSERT_TRUE(PumpUntil([&] { return reloaded.done(); }));
    EXPECT_EQ(std::optional<std::string>("Simulator"), reloaded.success);
    // The new catalog replaces the old one instead of being merged into it: unlock is gone.
    ASSERT_EQ(1u, payment->getCatalog().size());
    EXPECT_EQ((std::vector<std::string> {"gems=1.5"}), cached(paymentBundleId, "Simulator"));
    EXPECT_TRUE(payment->isInitialized());

    // A reload that fails keeps the catalog and the cache, and the service stays ready.
    backend.Override("GET", "/providers/Simulator/products", 200, "<html>");
    Outcome failed;
    ASSERT_EQ(Payment::ERROR_NONE,
        payment->fetchCatalog([&](const std::string& text) { failed.success = text; },
            [&](Payment::ErrorCode code, const std::string& text) { failed.error = std::make_pair(code, text); }));
    ASSERT_TRUE(PumpUntil([&] { return failed.done(); }));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(Payment::ERROR_FAILED, failed.error->first);
    // A failed reload gives this fixed text, whereas a failed initialization appends the reason to
    // its own.
    EXPECT_EQ("Failed to reload catalog", failed.error->second);
    EXPECT_EQ(1u, payment->getCatalog().size());
    EXPECT_EQ((std::vector<std::string> {"gems=1.5"}), cached(paymentBundleId, "Simulator"));
    EXPECT_TRUE(payment->isInitialized());

    // The key is the two names joined by one ':', whatever they hold; entries of another shape read as none.
    {
        // The entries are written straight into the registry, and the block ends the accessor
        // before the cache is read below.
        util::RegistryAccessor accessor(true);
        util::JSON& module = accessor.registry()[Payment::Impl::registryKey];
        // The product has no price, so it reads as p= with nothing after the sign.
        module["a:b:Simulator"] = util::toJSON(R"({"products":[{"productId":"p","productType":"NONCONSUMABLE"}]})");
        // Here products is an object where a list is expected, and in the next entry the whole
        // value is a list. Both have to read as an empty catalog and not as an error.
        module["odd:Simulator"] = util::toJSON(R"({"products":{"productId":"p"}})");
        module["flat:Simulator"] = util::toJSON(R"([1])");
    }
    // The first two rows split the names differently but join to the same key, a:b:Simulator, and
    // so find the same entry. The third joins to a:b: and finds nothing.
    const struct
    {
        const char* catalogName;
        const char* providerName;
        std::vector<std::string> ids;
    } keys[] = {
        {"a:b", "Simulator", {"p="}},
        {"a", "b:Simulator", {"p="}},
        {"a:b", "", {}},
        {"odd", "Simulator", {}},
        {"flat", "Simulator", {}},
        {"none", "Simulator", {}},
    };
    for (const auto& key : keys)
        EXPECT_EQ(key.ids, cached(key.catalogName, key.providerName)) << key.catalogName << " / " << key.providerName;
}

TEST_F(PaymentServiceTests, OnlyAWalletDrivenInitializationAnnouncesItsCompletion)
{
    for (const bool cloud : {true, false})
    {
        SCOPED_TRACE(cloud ? "cloud" : "device");
        // Declared before the listener and the service, because the callbacks of both write to it
        // and it has to outlive them.
        std::vector<std::string> order;
        auto link = lang::event::getGlobalEventProcessor().doListen(
            payment::PaymentProvider::PAYMENT_INITIALIZATION_COMPLETED, [&] { order.push_back("announced"); });
        Payment payment(session, paymentBundleId, "Simulator", cloud);
        // The cloud service goes from 4 to 7 and the device one from 0 to 3, so the initialization
        // adds 3 in both modes.
        EXPECT_EQ(cloud ? 4 : 0, payment.getCapabilities());
        ASSERT_EQ(Payment::ERROR_NONE,
            payment.initialize([&](const std::string& name) { order.push_back("success " + name); },
                [&](Payment::ErrorCode, const std::string& text) { order.push_back("error " + text); },
                [](const Payment::Info&) {}));
        // The initialization has only been started, and no update has run yet.
        EXPECT_FALSE(payment.isEnabled());
        ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
        // The wait above ends at the first entry. The extra time lets an announcement follow, or
        // shows that none does.
        PumpFor(std::chrono::milliseconds(50));
        // The game's success callback runs before the announcement, so listeners to the event find
        // it already informed.
        if (cloud)
            EXPECT_EQ((std::vector<std::string> {"success Simulator", "announced"}), order);
        else
            EXPECT_EQ((std::vector<std::string> {"success Simulator"}), order);
        EXPECT_EQ(cloud ? 7 : 3, payment.getCapabilities());
        EXPECT_TRUE(payment.isEnabled());

        // Initializing again selects anew: until it completes the service is not ready.
        order.clear();
        ASSERT_EQ(Payment::ERROR_NONE,
            payment.initialize([&](const std::string& name) { order.push_back("success " + name); },
                [&](Payment::ErrorCode, const std::string& text) { order.push_back("error " + text); },
                [](const Payment::Info&) {}));
        // These checks run before the next update: the old catalog is dropped when initialize is
        // called, not when the new one arrives.
        EXPECT_FALSE(payment.isInitialized());
        EXPECT_TRUE(payment.getCatalog().empty());
        EXPECT_FALSE(payment.isEnabled());
        ASSERT_TRUE(PumpUntil([&] { return !order.empty(); }));
        PumpFor(std::chrono::milliseconds(50));
        // The second round gives the same number of entries as the first, so initializing again
        // does not announce twice.
        EXPECT_EQ(cloud ? 2u : 1u, order.size());
        EXPECT_TRUE(payment.isInitialized());
        EXPECT_EQ(2u, payment.getCatalog().size());
        EXPECT_EQ(cloud ? 7 : 3, payment.getCapabilities());
    }
}

TEST_F(PaymentServiceTests, LocalModeChecksPurchasesOnTheDevice)
{
    // This constructor takes the catalog as text and no session, so there is neither a wallet nor
    // a server catalog behind the service.
    Payment payment(paymentCatalogText, "Simulator");
    EXPECT_EQ(8, payment.getCapabilities());
    auto ignore = [](const std::string&) {};
    auto ignoreError = [](Payment::ErrorCode, const std::string&) {};
    // Before the initialization the state is what gets reported. The same call gives
    // ERROR_NOT_SUPPORTED once the service is ready.
    EXPECT_EQ(Payment::ERROR_NOT_INITIALIZED, payment.fetchCatalog(ignore, ignoreError));
    payment.setStealthMode();
    EXPECT_EQ(std::optional<std::string>("Simulator"), Initialize(payment).success);
    // As in the other modes the initialization adds 3, here to 8.
    EXPECT_EQ(11, payment.getCapabilities());
    EXPECT_TRUE(payment.isEnabled());
    EXPECT_EQ(Payment::ERROR_NOT_SUPPORTED, payment.fetchCatalog(ignore, ignoreError));
    EXPECT_EQ(Payment::ERROR_NOT_SUPPORTED, payment.fetchWallet(ignore, ignoreError));

    PurchaseOutcome bought;
    Purchase(payment, "gems", bought);
    ASSERT_TRUE(bought.success);
    // Vouchers come from the broker, which is not asked in this mode, so a successful purchase has
    // no voucher id.
    EXPECT_TRUE(bought.success->getVoucherId().empty());
    EXPECT_TRUE(backend.RequestsTo("/paymentBroker/purchase").empty());

    // A product that is not in the catalog is refused at once.
    bool called = false;
    // The preset value shows that a refused purchase leaves the caller's string as it was.
    std::string transactionId = "kept";
    EXPECT_EQ(Payment::ERROR_FAILED,
        payment.purchaseProduct(
            Payment::Product("{\"productId\":\"ghost\",\"consumable\":true}"), [&](const Payment::Info&) { called = true; },
            [&](Payment::ErrorCode, const Payment::Info&) { called = true; }, transactionId, nullptr));
    EXPECT_EQ("kept", transactionId);
    PumpFor(std::chrono::milliseconds(50));
    // The error is only the return value. Calling back as well would report the same failure
    // twice.
    EXPECT_FALSE(called);
    EXPECT_TRUE(Logged("Product 'ghost' not found"));
    EXPECT_TRUE(Logged("Status for product 'ghost' () changed to 'PURCHASE_FAILED'"));
}

TEST(PaymentFactory, WithoutTheStoresPaymentClassOnlyTheSimulatorIsMade)
{
    core::AsyncServiceBase service("FactoryTest");
    // Its content does not matter here: the factory needs a catalog to make a provider for.
    auto catalog = std::make_shared<Catalog>("[]", service);
    // The switch acts on the whole process. It is set back before the first ASSERT, since a
    // failure there would leave the class absent for later tests.
    plat::SetClassAbsent("SKPayment", true);
    EXPECT_EQ(nullptr, payment::PaymentProviderFactory::getProvider("", catalog));
    EXPECT_EQ(nullptr, payment::PaymentProviderFactory::getProvider("iOSStore", catalog));
    auto simulator = payment::PaymentProviderFactory::getProvider("Simulator", catalog);
    plat::SetClassAbsent("SKPayment", false);
    ASSERT_NE(nullptr, simulator);
    EXPECT_EQ("Simulator", simulator->getName());
    // The factory keeps its providers beyond the test, so each one made here has to be handed
    // back.
    payment::PaymentProviderFactory::removeProvider(simulator);
    // With the class back the store's provider is made again.
    auto store = payment::PaymentProviderFactory::getProvider("", catalog);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ("iOSStore", store->getName());
    payment::PaymentProviderFactory::removeProvider(store);
}

TEST(PaymentFactory, ProvidersAreKeptPerNameAndCatalog)
{
    EXPECT_EQ((std::vector<std::string> {"iOSStore", "Simulator"}), payment::PaymentProviderFactory::getProviderNames());
    core::AsyncServiceBase service("FactoryTest");
    // The two catalogs have the same content but are different objects, and the factory tells them
    // apart by object.
    auto first = std::make_shared<Catalog>("[]", service);
    auto second = std::make_shared<Catalog>("[]", service);
    // An empty name stands for the store.
    auto store = payment::PaymentProviderFactory::getProvider("", first);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ("iOSStore", store->getName());
    // With no catalog given, the factory returns a provider of that name that it already keeps.
    EXPECT_EQ(store, payment::PaymentProviderFactory::getProvider("iOSStore", nullptr));
    payment::PaymentProviderFactory::removeProvider(store);
    EXPECT_EQ(nullptr, payment::PaymentProviderFactory::getProvider("Nope", first));
    // With no catalog and no simulator kept, nothing is made.
    EXPECT_EQ(nullptr, payment::PaymentProviderFactory::getProvider("Simulator", nullptr));
    auto one = payment::PaymentProviderFactory::getProvider("Simulator", first);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(one, payment::PaymentProviderFactory::getProvider("Simulator", first));
    EXPECT_EQ(one, payment::PaymentProviderFactory::getProvider("Simulator", nullptr));
    auto two = payment::PaymentProviderFactory::getProvider("Simulator", second);
    // The same name with another catalog gives a second provider beside the first.
    EXPECT_NE(one, two);
    payment::PaymentProviderFactory::removeProvider(one);
    auto three = payment::PaymentProviderFactory::getProvider("Simulator", first);
    // The removed provider is still held by one, so its address cannot be used again and the
    // comparison really shows a new object.
    EXPECT_NE(one, three);
    payment::PaymentProviderFactory::removeProvider(two);
    payment::PaymentProviderFactory::removeProvider(three);
    // With both remaining simulators removed, the lookup without a catalog finds nothing again.
    EXPECT_EQ(nullptr, payment::PaymentProviderFactory::getProvider("Simulator", nullptr));
}
}
}
