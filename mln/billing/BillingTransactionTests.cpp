#include "mln/billing/BillingTransaction.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/billing/InternalProduct.h"

#include <gtest/gtest.h>

namespace mln::billing
{
namespace
{
struct Verifications : BillingTransactionListener
{
    std::vector<std::shared_ptr<BillingTransaction>> asked;
    void verifyTransaction(std::shared_ptr<BillingTransaction> transaction) override { asked.push_back(transaction); }
};

std::shared_ptr<BillingTransaction> newTransaction(Verifications& listener)
{
    VirtualProduct gems;
    gems.name = "gems";
    return std::make_shared<BillingTransaction>(listener, Billing::ITUNES, InternalProduct(gems, {}));
}

TEST(BillingTransaction, ANewTransactionIsFailedUnreportedAndNamedByAFreshId)
{
    Verifications listener;
    const auto first = newTransaction(listener);
    const auto second = newTransaction(listener);
    EXPECT_EQ(Billing::PurchaseInfo::FAILED, first->m_purchaseStatus);
    EXPECT_EQ(Billing::ITUNES, first->m_provider);
    EXPECT_EQ("gems", first->m_product.getVirtualProductName());
    EXPECT_TRUE(first->m_purchaseId.empty());
    EXPECT_TRUE(first->m_developerPayload.empty());
    EXPECT_TRUE(first->m_receiptData.empty());
    EXPECT_FALSE(first->m_statusReported);
    EXPECT_EQ(36u, first->m_transactionId.size());
    EXPECT_NE(first->m_transactionId, second->m_transactionId);
}

TEST(BillingTransaction, TheTimerAsksForValidationOnceItsTimeHasPassedAndNotAfterTheTransactionIsGone)
{
    Verifications listener;
    auto transaction = newTransaction(listener);
    transaction->startTimer(BillingTransaction::PURCHASE_TIMEOUT);
    lang::event::process(BillingTransaction::PURCHASE_TIMEOUT - 1.0f);
    lang::event::process(0.0f);
    EXPECT_TRUE(listener.asked.empty());
    lang::event::process(1.5f);
    lang::event::process(0.0f);
    ASSERT_EQ(1u, listener.asked.size());
    EXPECT_EQ(transaction, listener.asked[0]);
    listener.asked.clear();

    // Two timers queue two expiries of one event; both reach the latest listener.
    transaction->startTimer(1.0f);
    transaction->startTimer(5.0f);
    lang::event::process(1.5f);
    lang::event::process(0.0f);
    EXPECT_EQ(1u, listener.asked.size());
    listener.asked.clear();

    // Destroyed with a timer armed: its expiry finds no handler.
    transaction->startTimer(1.0f);
    transaction.reset();
    lang::event::process(10.0f);
    lang::event::process(0.0f);
    EXPECT_TRUE(listener.asked.empty());
}
}
}
