#include "mln/billing/BillingQueue.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/billing/BillingBackendTest.h"
#include "mln/billing/InternalProduct.h"

#include <gtest/gtest.h>

namespace mln::billing
{
namespace
{
using Status = Billing::PurchaseInfo::PurchaseStatus;

// A store that does what the test says: it records what the queue starts and finishes, and
// may refuse a purchase from inside its start.
class ScriptedProvider : public BillingProvider
{
public:
    ScriptedProvider()
        : BillingProvider(nullptr) {}
    std::string getName() const override { return "iOSStore"; }
    Billing::Provider getProviderType() override { return Billing::ITUNES; }
    void startPurchase(std::shared_ptr<BillingTransaction> transaction) override
    {
        started.push_back(transaction->m_transactionId);
        if (refuseInside)
            purchaseFailed(transaction->m_product, Billing::PurchaseInfo::FAILED);
    }
    void finishPurchase(std::shared_ptr<BillingTransaction> transaction) override
    {
        finished.push_back(transaction->m_transactionId);
        finishedPurchaseIds.push_back(transaction->m_purchaseId);
    }
    bool usesDeveloperPayload() override { return developerPayload; }
    void initializeProvider() override {}

    bool refuseInside = false;
    bool developerPayload = false;
    std::vector<std::string> started;
    std::vector<std::string> finished;
    std::vector<std::string> finishedPurchaseIds;
};

struct Report
{
    Status status;
    std::string transactionId;
    std::string purchaseId;
    std::string product;
    bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Report& report)
{
    return out << report.status << " " << report.transactionId << " " << report.purchaseId << " " << report.product;
}

struct Reports : BillingQueueListener
{
    std::vector<Report> received;
    void onBillingTransactionUpdated(Billing::PurchaseInfo info) override
    {
        received.push_back({info.getStatus(), info.getTransactionId(), info.getPurchaseId(), info.getProduct().getVirtualProductName()});
    }
};

Billing::Product product(const std::string& name)
{
    VirtualProduct virtualProduct;
    virtualProduct.name = name;
    virtualProduct.id = "virtual-" + name;
    return InternalProduct(virtualProduct, {{"storeProductName", "com.cobble." + name}, {"storeProductId", "store-" + name}});
}

const std::map<std::string, std::string> kReceipt {{"receipt-data", "UkVD"}, {"purchaseDate", "1700000000"}};

// The billing queue over a scripted store and the wallet service of a signed-in player at the
// backend program, whose validation answers the test sets.
class BillingQueueTests : public testing::BillingBackendTest
{
protected:
    std::shared_ptr<WalletService> wallet;
    std::shared_ptr<ScriptedProvider> provider;
    Reports reports;
    std::shared_ptr<BillingQueue> queue;
    const Billing::Product gems = product("gems");
    const Billing::Product unlock = product("unlock");

    void SetUp() override
    {
        BillingBackendTest::SetUp();
        wallet = std::make_shared<WalletService>(session, *service, false);
        provider = std::make_shared<ScriptedProvider>();
        queue = std::make_shared<BillingQueue>(reports, provider, wallet, *service);
        provider->setBillingProviderListener(queue);
    }

    void TearDown() override
    {
        ShutDown();
        queue.reset();
        provider.reset();
        wallet.reset();
        BillingBackendTest::TearDown();
    }

    bool Queued(const std::string& transactionId) const
    {
        for (const auto& transaction : queue->transactions())
            if (transaction->m_transactionId == transactionId)
                return true;
        return false;
    }
};

TEST_F(BillingQueueTests, AStoreReportWithoutAnIdMatchesTheOldestPurchaseWithoutOne)
{
    const std::string first = queue->startPurchase(gems);
    const std::string second = queue->startPurchase(unlock);
    EXPECT_EQ((std::vector<std::string> {first, second}), provider->started);
    provider->purchaseFailed(unlock, Status::CANCELED);
    Settle();
    // Matched by the empty purchase id, not by the product reported.
    EXPECT_EQ((std::vector<Report> {{Status::CANCELED, first, "", "gems"}}), reports.received);
    EXPECT_EQ((std::vector<std::string> {first}), provider->finished);
    EXPECT_FALSE(Queued(first));
    EXPECT_TRUE(Queued(second));
}

TEST_F(BillingQueueTests, ARestoreTheQueueDoesNotKnowBecomesATransactionOfItsOwn)
{
    const std::string bought = queue->startPurchase(gems);
    Answer("stores/itunes/restore", 200, R"({"status": "OK"})");
    provider->purchaseDone(gems, Status::RESTORED, "r1", kReceipt);
    ASSERT_TRUE(PumpUntil([&] { return !reports.received.empty(); }));
    ASSERT_EQ(1u, reports.received.size());
    EXPECT_EQ(Status::SUCCEEDED, reports.received[0].status);
    EXPECT_EQ("r1", reports.received[0].purchaseId);
    EXPECT_NE(bought, reports.received[0].transactionId);
    EXPECT_TRUE(Queued(bought));
    EXPECT_EQ(1u, queue->transactions().size());
}

TEST_F(BillingQueueTests, WithDeveloperPayloadsAnUnmatchedPayloadIsNotMatchedOtherwise)
{
    provider->developerPayload = true;
    const std::string bought = queue->startPurchase(gems);
    queue->transactions()[0]->setPurchaseId("p1");
    // "p1" is nobody's payload: a transaction of its own, although the purchase id and the product match.
    provider->purchaseDone(gems, Status::CANCELED, "p1", {});
    Settle();
    ASSERT_EQ(1u, reports.received.size());
    EXPECT_EQ(Status::CANCELED, reports.received[0].status);
    EXPECT_NE(bought, reports.received[0].transactionId);
    // The report goes out before the store's id is taken over; only the finish at the store carries it.
    EXPECT_EQ("", reports.received[0].purchaseId);
    EXPECT_EQ("p1", provider->finishedPurchaseIds.back());
    EXPECT_TRUE(Queued(bought));
    // Without an id the report is matched as by any store: here by the product.
    provider->purchaseFailed(gems, Status::FAILED);
    Settle();
    ASSERT_EQ(2u, reports.received.size());
    EXPECT_EQ(Report({Status::FAILED, bought, "p1", "gems"}), reports.received[1]);
    EXPECT_TRUE(queue->transactions().empty());
}

TEST_F(BillingQueueTests, APendingPurchaseStaysQueuedAndIsValidatedWhenTheStoreReportsItBought)
{
    const struct Case
    {
        const char* name;
        bool storeSetsTheId;
        const Billing::Product& reported;
    } cases[] = {{"matched by the product", false, gems}, {"matched by the purchase id, whatever product is named", true, unlock}};
    for (const Case& c : cases)
    {
        reports.received.clear();
        const std::string bought = queue->startPurchase(gems);
        provider->purchaseDone(gems, Status::PENDING, "p9", kReceipt);
        Settle();
        EXPECT_EQ((std::vector<Report> {{Status::PENDING, bought, "", "gems"}}), reports.received) << c.name;
        ASSERT_TRUE(Queued(bought)) << c.name;
        if (c.storeSetsTheId)
            queue->transactions()[0]->setPurchaseId("p9");
        Answer("stores/itunes/purchase", 200, R"({"status": "OK"})");
        provider->purchaseDone(c.reported, Status::SUCCEEDED, "p9", kReceipt);
        ASSERT_TRUE(PumpUntil([&] { return reports.received.size() == 2; })) << c.name;
        EXPECT_EQ(Report({Status::SUCCEEDED, bought, "p9", "gems"}), reports.received[1]) << c.name;
        EXPECT_TRUE(queue->transactions().empty()) << c.name;
    }
}

TEST_F(BillingQueueTests, AnUndecidedValidationIsReportedWaitingOnceAndTriedAgainOnTheTimer)
{
    const struct Case
    {
        const char* name;
        bool pendingFirst;
        std::vector<Status> reported;
    } cases[] = {
        {"bought at once", false, {Status::WAITING, Status::SUCCEEDED}},
        {"pending first", true, {Status::PENDING, Status::SUCCEEDED}},
    };
    for (const Case& c : cases)
    {
        reports.received.clear();
        const std::string bought = queue->startPurchase(gems);
        if (c.pendingFirst)
            provider->purchaseDone(gems, Status::PENDING, "", {});
        const size_t before = server->Requests().size();
        const auto validations = [&] {
            size_t count = 0;
            const auto requests = server->Requests();
            for (size_t i = before; i < requests.size(); ++i)
                count += requests[i].path.find("stores/itunes/purchase") != std::string::npos;
            return count;
        };
        testing::FinishedValidations finished;
        // Not a server error, which the HTTP layer would hold back the retry for.
        Answer("stores/itunes/purchase", 404, "busy", 2);
        provider->purchaseDone(gems, Status::SUCCEEDED, "p5", kReceipt);
        ASSERT_TRUE(PumpUntil([&] { return finished.count == 1; })) << c.name;
        // Not before the timer.
        lang::event::process(BillingTransaction::PURCHASE_TIMEOUT - 1.0f);
        Settle();
        EXPECT_EQ(1u, validations()) << c.name;
        lang::event::process(1.5f);
        ASSERT_TRUE(PumpUntil([&] { return finished.count == 2; })) << c.name;
        EXPECT_EQ(2u, validations()) << c.name;
        Answer("stores/itunes/purchase", 200, R"({"status": "OK"})");
        lang::event::process(BillingTransaction::PURCHASE_TIMEOUT + 0.5f);
        ASSERT_TRUE(PumpUntil([&] { return !Queued(bought); })) << c.name;
        Settle();
        std::vector<Status> statuses;
        for (const Report& report : reports.received)
        {
            EXPECT_EQ(bought, report.transactionId) << c.name;
            statuses.push_back(report.status);
        }
        EXPECT_EQ(c.reported, statuses) << c.name;
    }
}

TEST_F(BillingQueueTests, VerdictsCloseOnlyQueuedTransactions)
{
    const struct Case
    {
        WalletService::TransactionStatus verdict;
        Status reported;
    } cases[] = {
        {WalletService::TRANSACTION_VALID, Status::SUCCEEDED},
        {WalletService::TRANSACTION_INVALID, Status::FAILED},
        {WalletService::TRANSACTION_EXPIRED, Status::EXPIRED},
        {WalletService::TRANSACTION_CANCELLED, Status::REFUNDED},
        {static_cast<WalletService::TransactionStatus>(7), Status::RESTORED},
    };
    for (const Case& c : cases)
    {
        reports.received.clear();
        const std::string bought = queue->startPurchase(gems);
        const auto transaction = queue->transactions().back();
        transaction->setPurchaseStatus(Status::RESTORED);
        queue->close(transaction, c.verdict);
        // A second verdict for a finished transaction changes nothing.
        queue->close(transaction, WalletService::TRANSACTION_VALID);
        Settle();
        EXPECT_EQ((std::vector<Report> {{c.reported, bought, "", "gems"}}), reports.received) << c.verdict;
        EXPECT_EQ(bought, provider->finished.back()) << c.verdict;
        EXPECT_FALSE(Queued(bought)) << c.verdict;
    }
}

TEST_F(BillingQueueTests, AStoreRefusingInsideItsStartFinishesThePurchaseBeforeItsIdReturns)
{
    provider->refuseInside = true;
    const std::string refused = queue->startPurchase(gems);
    EXPECT_EQ((std::vector<std::string> {refused}), provider->finished);
    EXPECT_TRUE(queue->transactions().empty());
    EXPECT_TRUE(reports.received.empty());
    Settle();
    EXPECT_EQ((std::vector<Report> {{Status::FAILED, refused, "", "gems"}}), reports.received);
}
}
}
