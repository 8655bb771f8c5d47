/*
 * Drives the payment queue with a recording store, a handler that holds its validations and a
 * listener that collects reports, so each test chooses when a store result or a verdict arrives.
 * Reports and timers run only when events are processed, which lets the tests check what has not
 * happened yet. Further tests cover the transaction alone, the reading of the broker's answers,
 * and the local handler with the simulator provider.
 */
#include "mln/payment/PaymentQueue.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/billing/Catalog.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/payment/CloudPurchaseHandler.h"
#include "mln/payment/LocalPurchaseHandler.h"
#include "mln/payment/PaymentProviderFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace mln::payment
{
namespace
{
// The queue matches by the product id \"gems\"; the store's own id appears only in the receipt
// data.
const Payment::Product queueGems("{\"productId\":\"gems\",\"storeProductId\":\"com.gems\",\"consumable\":true}");

// A store that records what the queue asks of it and reports what the test says.
class RecordingProvider : public PaymentProvider
{
public:
    explicit RecordingProvider(std::shared_ptr<CatalogService> catalog, std::string name = "Recording")
        : PaymentProvider(std::move(catalog)), m_name(std::move(name))
    {
    }
    std::string getName() const override { return m_name; }
    std::string startPurchase(const PaymentTransaction& transaction) override
    {
        // Records the id the transaction has before the queue replaces it with the store's answer.
        started.push_back(transaction.getId());
        // Reports the failure before this call returns, so the queue is entered again while its
        // own startPurchase is still running.
        if (failAtOnce)
            purchaseFailed(transaction.getProduct(), Payment::Info::PURCHASE_FAILED);
        // Empty unless a test sets it, and then the transaction keeps its own id.
        return nextId;
    }
    void finishPurchase(const PaymentTransaction& transaction) override
    {
        // Taken at the moment of finishing, which shows whether the queue set the store's id
        // before it called.
        finished.push_back(transaction.getPurchaseId());
    }
    bool canRestorePurchases() override { return true; }
    void initializeProvider() override {}
    // Plays the store's answer for the one test product, with a small receipt that a test can
    // recognise.
    void report(Payment::Info::PurchaseStatus status, const std::string& storeId)
    {
        purchaseDone(queueGems, status, storeId, {{"productId", "com.gems"}});
    }

    std::string nextId;
    bool failAtOnce = false;
    std::vector<std::string> started;
    std::vector<std::string> finished;

private:
    std::string m_name;
};

// Keeps each validation for the test to answer.
class HeldHandler : public PurchaseHandler
{
public:
    void validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback) override
    {
        // The completion is copied, so a test can call it later, and even more than once.
        held.push_back({std::move(transaction), callback});
    }
    struct Held
    {
        std::shared_ptr<PaymentTransaction> transaction;
        Completion callback;
    };
    std::vector<Held> held;
};

// Stores the reports in the order they are delivered; tests clear the list between their parts.
class Reports : public PaymentQueueListener
{
public:
    void onPaymentTransactionUpdated(const Purchase& purchase) override { heard.push_back(purchase); }
    std::vector<Purchase> heard;
};

class PaymentQueueTests : public ::testing::Test
{
protected:
    // Declared first, since the catalog and the queue are built with it, and so destroyed after
    // them.
    core::AsyncServiceBase service {"PaymentQueueTest"};
    std::shared_ptr<Catalog> catalog = std::make_shared<Catalog>("[]", service);
    std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>(catalog);
    // The queue takes ownership below. This plain pointer only lets the tests look into the
    // handler, and is valid as long as the queue lives.
    HeldHandler* handler = new HeldHandler;
    Reports reports;
    std::shared_ptr<PaymentQueue> queue = std::make_shared<PaymentQueue>(reports, provider, std::unique_ptr<PurchaseHandler>(handler), service);

    // Connects the store to the queue; the results a test reports travel along this link.
    void SetUp() override { provider->setPaymentProviderListener(queue); }
    // Delivers leftover reports while the listener they point to still exists.
    void TearDown() override { lang::event::process(0.0f); }
    // Runs one pass of events first, so reports posted by the queue are included, then reduces
    // what was heard so far to the statuses.
    std::vector<Payment::Info::PurchaseStatus> Heard()
    {
        lang::event::process(0.0f);
        std::vector<Payment::Info::PurchaseStatus> statuses;
        for (const auto& purchase : reports.heard)
            statuses.push_back(purchase.status);
        return statuses;
    }
};

TEST_F(PaymentQueueTests, AStartedPurchaseRunsFromTheStoreThroughValidationToItsFinish)
{
    const std::string id = queue->startPurchase(queueGems);
    // The provider gave no id, so this is the one the transaction made for itself.
    EXPECT_EQ(36u, id.size());
    provider->report(Payment::Info::PURCHASE_SUCCEEDED, "store-1");
    // Nothing is reported before the verdict.
    EXPECT_TRUE(Heard().empty());
    ASSERT_EQ(1u, handler->held.size());
    EXPECT_EQ(id, handler->held[0].transaction->getId());
    EXPECT_EQ("store-1", handler->held[0].transaction->getPurchaseId());
    EXPECT_EQ("com.gems", handler->held[0].transaction->getReceiptData().at("productId"));
    // Set between the store's result and the verdict, where a real handler would fill it in. The
    // report must carry it.
    handler->held[0].transaction->setVoucherId("v");
    handler->held[0].callback(handler->held[0].transaction, TransactionStatus::PURCHASED);
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_SUCCEEDED}), Heard());
    EXPECT_EQ(id, reports.heard[0].transactionId);
    EXPECT_EQ("v", reports.heard[0].voucherId);
    EXPECT_EQ("store-1", reports.heard[0].purchaseId);
    // The store is told to finish with its own id, not with the transaction's.
    EXPECT_EQ((std::vector<std::string> {"store-1"}), provider->finished);
    EXPECT_TRUE(queue->transactions().empty());
    // A verdict for a transaction that is no longer open does nothing.
    handler->held[0].callback(handler->held[0].transaction, TransactionStatus::FAILED);
    EXPECT_EQ(1u, Heard().size());
}

TEST_F(PaymentQueueTests, VerdictsBecomeStatusesAndPendingOnesWaitAndAreAskedAgain)
{
    // The verdict is a plain number so that the table can also hold a value the enum does not
    // name.
    const struct
    {
        int verdict;
        Payment::Info::PurchaseStatus status;
    } cases[] = {
        {1, Payment::Info::PURCHASE_FAILED},
        {3, Payment::Info::PURCHASE_EXPIRED},
        {4, Payment::Info::PURCHASE_REFUNDED},
        // An unknown verdict leaves the status the store gave.
        {9, Payment::Info::PURCHASE_RESTORED},
    };
    for (const auto& c : cases)
    {
        reports.heard.clear();
        handler->held.clear();
        // Nothing was started, so the queue makes a transaction for each restored purchase. The
        // store id differs in every round.
        provider->report(Payment::Info::PURCHASE_RESTORED, "restored-" + std::to_string(c.verdict));
        ASSERT_EQ(1u, handler->held.size());
        handler->held[0].callback(handler->held[0].transaction, static_cast<TransactionStatus>(c.verdict));
        // The verdict replaces the restored status: verdict 3, for example, must be heard as
        // expired and nothing else.
        EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {c.status}), Heard()) << c.verdict;
        EXPECT_TRUE(queue->transactions().empty());
    }

    reports.heard.clear();
    handler->held.clear();
    queue->startPurchase(queueGems);
    provider->report(Payment::Info::PURCHASE_SUCCEEDED, "s");
    handler->held[0].callback(handler->held[0].transaction, TransactionStatus::PENDING);
    // The pending verdict is heard as waiting, and the transaction is still open.
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_WAITING}), Heard());
    // The timer asks again after 30 seconds, not before.
    lang::event::process(29.0f);
    EXPECT_EQ(1u, handler->held.size());
    // A delay that has run out is dispatched by the next pass.
    lang::event::process(1.5f);
    lang::event::process(0.0f);
    ASSERT_EQ(2u, handler->held.size());
    handler->held[1].callback(handler->held[1].transaction, TransactionStatus::PENDING);
    // Waiting is reported once; the timer runs again.
    EXPECT_EQ(1u, Heard().size());
    // The second pending verdict started a fresh delay, so the full time has to pass again.
    lang::event::process(30.5f);
    lang::event::process(0.0f);
    ASSERT_EQ(3u, handler->held.size());
    handler->held[2].callback(handler->held[2].transaction, TransactionStatus::PURCHASED);
    // Three verdicts gave two reports, because the second waiting was held back.
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_WAITING, Payment::Info::PURCHASE_SUCCEEDED}),
        Heard());
    EXPECT_TRUE(queue->transactions().empty());
}

TEST_F(PaymentQueueTests, StoreResultsFindTheirTransaction)
{
    // A store id of its own becomes the transaction's id.
    provider->nextId = "store-given";
    // The id returned to the caller is already the store's.
    EXPECT_EQ("store-given", queue->startPurchase(queueGems));
    provider->nextId.clear();
    // Pending: reported, kept open without a purchase id; the later success finds it by product.
    provider->report(Payment::Info::PURCHASE_PENDING, "late");
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_PENDING}), Heard());
    // A pending result is not validated, and its store id is not kept on the transaction.
    ASSERT_EQ(1u, queue->transactions().size());
    EXPECT_EQ("", queue->transactions()[0]->getPurchaseId());
    provider->report(Payment::Info::PURCHASE_SUCCEEDED, "late");
    ASSERT_EQ(1u, handler->held.size());
    // The same transaction as at the start, not a new one made for the result.
    EXPECT_EQ("store-given", handler->held[0].transaction->getId());
    handler->held[0].callback(handler->held[0].transaction, TransactionStatus::PURCHASED);
    // Delivers the report of the success now, so that it does not land in the list cleared for the
    // next part.
    Heard();

    // A cancelled purchase is reported with the purchase id it had, then finished with the store's.
    reports.heard.clear();
    queue->startPurchase(queueGems);
    provider->report(Payment::Info::PURCHASE_CANCELED, "cancelled");
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_CANCELED}), Heard());
    EXPECT_EQ("", reports.heard[0].purchaseId);
    EXPECT_EQ("cancelled", provider->finished.back());
    EXPECT_TRUE(queue->transactions().empty());

    // Two open purchases of one product: a result with an unknown store id goes to the first.
    const std::string first = queue->startPurchase(queueGems);
    // Same product, started later, so it stands second in the list.
    queue->startPurchase(queueGems);
    provider->report(Payment::Info::PURCHASE_FAILED, "unknown");
    lang::event::process(0.0f);
    EXPECT_EQ(first, reports.heard.back().transactionId);
    // Only the second purchase is left open.
    ASSERT_EQ(1u, queue->transactions().size());

    // A failure reported from inside startPurchase finishes the new transaction at once.
    provider->report(Payment::Info::PURCHASE_FAILED, "");
    // The result above carries no store id and ends the purchase that was left over, so the next
    // part begins with an empty queue.
    Heard();
    EXPECT_TRUE(queue->transactions().empty());
    provider->failAtOnce = true;
    reports.heard.clear();
    const std::string failed = queue->startPurchase(queueGems);
    // The id seen by the store, the returned id and the reported id must agree, although the
    // transaction was already closed when startPurchase returned.
    EXPECT_EQ(failed, provider->started.back());
    EXPECT_EQ((std::vector<Payment::Info::PurchaseStatus> {Payment::Info::PURCHASE_FAILED}), Heard());
    EXPECT_EQ(failed, reports.heard[0].transactionId);
    EXPECT_TRUE(queue->transactions().empty());
}

TEST_F(PaymentQueueTests, TransactionsOfAnotherProviderAreNeverMatched)
{
    queue->startPurchase(queueGems);
    ASSERT_EQ(1u, queue->transactions().size());
    // Shares the catalog and the service with the first provider but has another name and a queue
    // of its own.
    auto other = std::make_shared<RecordingProvider>(catalog, "Other");
    Reports otherReports;
    auto otherQueue = std::make_shared<PaymentQueue>(otherReports, other, std::make_unique<HeldHandler>(), service);
    other->setPaymentProviderListener(otherQueue);
    // The second queue has nothing open, so it makes a transaction, reports it and finishes it.
    // The first queue has an open purchase of the same product, which must stay untouched.
    other->report(Payment::Info::PURCHASE_CANCELED, "x");
    EXPECT_EQ(1u, queue->transactions().size());
    // This pass delivers the reports of both queues, so it has to come before the count on the
    // next line.
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(1u, otherReports.heard.size());
}

TEST(PaymentTransaction, ANewTransactionAndItsDocument)
{
    // Keeps bare addresses, so recording a call does not keep a transaction alive.
    class Listener : public PaymentTransactionListener
    {
    public:
        void verifyTransaction(std::shared_ptr<PaymentTransaction> transaction) override { verified.push_back(transaction.get()); }
        std::vector<PaymentTransaction*> verified;
    } listener;
    auto transaction = std::make_shared<PaymentTransaction>(listener, "Simulator", queueGems);
    auto other = std::make_shared<PaymentTransaction>(listener, "Simulator", queueGems);
    EXPECT_NE(transaction->getId(), other->getId());
    // A transaction counts as failed until the store says otherwise.
    EXPECT_EQ(Payment::Info::PURCHASE_FAILED, transaction->getPurchaseStatus());
    const util::JSON document = transaction->toJSON();
    // The document holds the status as a number; 1 is the failed status checked above.
    EXPECT_EQ(1, document.getInteger("status"));
    EXPECT_EQ("", document.getString("receiptId"));
    EXPECT_EQ("", document.getString("purchaseId"));
    EXPECT_EQ("", document["receipt"].getString("id"));
    // Receipt data is written as an empty object even when there is none.
    EXPECT_TRUE(document["receipt"]["data"].asObject().empty());
    EXPECT_EQ("gems", document["product"].getString("productId"));
    transaction->setId("mine");
    EXPECT_EQ("mine", transaction->toJSON().getString("id"));

    transaction->startTimer(1.0f);
    other->startTimer(1.0f);
    PaymentTransaction* gone = other.get();
    // Drops the last reference while its timer is still running. The timer must neither keep the
    // transaction alive nor call for it.
    other.reset();
    lang::event::process(1.5f);
    // The first pass lets the delay run out and this one dispatches it, so only the surviving
    // transaction asks for validation.
    lang::event::process(0.0f);
    EXPECT_EQ((std::vector<PaymentTransaction*> {transaction.get()}), listener.verified);
    (void)gone;
}

TEST(PaymentCloudHandler, TheBrokersAnswerBecomesAVerdict)
{
    core::AsyncServiceBase service("CloudHandlerTest");
    class Listener : public PaymentTransactionListener
    {
    public:
        void verifyTransaction(std::shared_ptr<PaymentTransaction>) override {}
    } listener;
    // No request is sent here; the tests pass each answer straight to requestFinished, so the
    // first argument can be null.
    CloudPurchaseHandler handler(nullptr, service);
    // Only status 200 is read: the same body with 201 stays pending and leaves both ids empty.
    // Receipt states are compared with their exact case, so \"purchased\" is unknown and stays
    // pending. A voucher id is taken even without a receipt, and members of the wrong type are
    // ignored. Pending is the answer to everything unclear, which makes the queue ask again
    // instead of failing the purchase.
    const struct
    {
        int status;
        const char* answer;
        TransactionStatus verdict;
        const char* receiptId;
        const char* voucherId;
        bool obsolete;
    } cases[] = {
        {200, R"({"receipt":{"status":"Purchased","receiptId":"r"},"voucher":{"id":"v"}})", TransactionStatus::PURCHASED, "r", "v", false},
        {201, R"({"receipt":{"status":"Purchased","receiptId":"r"},"voucher":{"id":"v"}})", TransactionStatus::PENDING, "", "", false},
        {200, R"({"receipt":{"status":"purchased"}})", TransactionStatus::PENDING, "", "", false},
        {200, R"({"receipt":{"status":"Undelivered"}})", TransactionStatus::PENDING, "", "", true},
        {200, R"({"receipt":{"status":"Failed","receiptId":"f"}})", TransactionStatus::FAILED, "f", "", false},
        {200, R"({"receipt":{"status":"Expired"}})", TransactionStatus::EXPIRED, "", "", false},
        {200, R"({"receipt":{"status":"Cancelled"}})", TransactionStatus::CANCELLED, "", "", false},
        {200, R"({"voucher":{"id":"only"}})", TransactionStatus::PENDING, "", "only", false},
        {200, R"({"receipt":{"status":1,"receiptId":2},"voucher":{"id":3}})", TransactionStatus::PENDING, "", "", false},
        {200, R"([1,2])", TransactionStatus::PENDING, "", "", false},
        {500, "null", TransactionStatus::PENDING, "", "", false},
    };
    for (const auto& c : cases)
    {
        // New for each case, so a warning from one answer is not counted for the next.
        lang::testing::RecordingLogListener log;
        auto transaction = std::make_shared<PaymentTransaction>(listener, "Simulator", queueGems);
        std::vector<TransactionStatus> verdicts;
        handler.requestFinished(c.status, util::toJSON(c.answer), transaction,
            [&](std::shared_ptr<PaymentTransaction> done, TransactionStatus verdict) {
                EXPECT_EQ(transaction, done);
                verdicts.push_back(verdict);
            });
        // Compares the whole list, so a completion called twice or not at all also fails.
        EXPECT_EQ((std::vector<TransactionStatus> {c.verdict}), verdicts) << c.answer;
        EXPECT_EQ(c.receiptId, transaction->getReceiptId()) << c.answer;
        EXPECT_EQ(c.voucherId, transaction->getVoucherId()) << c.answer;
        bool warned = false;
        for (const auto& event : log.events())
            warned = warned || (event.priority == 2 && event.message.find("Obsolete receipt status") == 0);
        EXPECT_EQ(c.obsolete, warned) << c.answer;
    }
}
}
}

namespace mln::payment
{
namespace
{
// The provider is looked up by the name stored in the transaction, so the simulator must be
// registered before the handler runs.
TEST(PaymentLocalHandler, TheProviderOfThePurchaseDecidesOnTheUpdateThread)
{
    core::AsyncServiceBase service("LocalHandlerTest");
    auto catalog = std::make_shared<Catalog>("[]", service);
    // Passing a catalog lets the factory create and register the provider; without one it could
    // only return an existing provider.
    auto provider = PaymentProviderFactory::getProvider("Simulator", catalog);
    class Listener : public PaymentTransactionListener
    {
    public:
        void verifyTransaction(std::shared_ptr<PaymentTransaction>) override {}
    } listener;
    lang::testing::RecordingLogListener log;
    std::vector<TransactionStatus> verdicts;
    {
        // Lives until all verdicts are in, because a destroyed handler no longer answers.
        LocalPurchaseHandler handler;
        for (int i = 0; i < 10; ++i)
        {
            // The last of the ten, i equal to 9, names a provider that is not registered. It must
            // fail while the other nine succeed.
            handler.validate(std::make_shared<PaymentTransaction>(listener, i == 9 ? "Unknown" : "Simulator", queueGems),
                [&](std::shared_ptr<PaymentTransaction>, TransactionStatus status) { verdicts.push_back(status); });
        }
        // Nothing may be called back from inside validate; verdicts arrive only while events are
        // processed.
        EXPECT_TRUE(verdicts.empty());
        // The verdicts may need many passes. The limit turns a missing one into a failed test
        // instead of an endless loop.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (verdicts.size() < 10 && std::chrono::steady_clock::now() < end)
            lang::event::process(0.0f);
    }
    ASSERT_EQ(10u, verdicts.size());
    // Only the counts are checked, since the order of the verdicts is not part of the rule.
    EXPECT_EQ(9, std::count(verdicts.begin(), verdicts.end(), TransactionStatus::PURCHASED));
    EXPECT_EQ(1, std::count(verdicts.begin(), verdicts.end(), TransactionStatus::FAILED));
    bool logged = false;
    for (const auto& event : log.events())
        logged = logged || (event.tag == "LocalPurchaseHandler" && event.message == "provider 'Unknown' not found");
    EXPECT_TRUE(logged);

    // A handler destroyed right after a validation calls nothing back.
    bool called = false;
    {
        LocalPurchaseHandler handler;
        handler.validate(std::make_shared<PaymentTransaction>(listener, "Simulator", queueGems),
            [&](std::shared_ptr<PaymentTransaction>, TransactionStatus) { called = true; });
    }
    // The handler is already gone, so whatever it had left to deliver must be dropped in this
    // pass.
    lang::event::process(0.0f);
    EXPECT_FALSE(called);
    // The registry shares ownership and would keep the provider and its catalog after this test,
    // whose service is local.
    PaymentProviderFactory::removeProvider(provider);
}
}
}
