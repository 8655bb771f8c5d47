#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "mln/billing/Billing.h"

#include <map>
#include <memory>
#include <string>

namespace lang::event
{
class Link;
}

namespace mln::billing
{
class BillingTransaction;
class BillingProvider;

class BillingQueueListener
{
public:
    virtual void onBillingTransactionUpdated(Billing::PurchaseInfo info) = 0;

protected:
    ~BillingQueueListener() = default;
};

class BillingTransactionListener
{
public:
    virtual void verifyTransaction(std::shared_ptr<BillingTransaction> transaction) = 0;

protected:
    ~BillingTransactionListener() = default;
};

// One store purchase on its way through the billing queue.
class BillingTransaction : public std::enable_shared_from_this<BillingTransaction>
{
public:
    // Seconds after which an undecided transaction is validated again.
    static constexpr float PURCHASE_TIMEOUT = 30.0f;

    BillingTransaction(BillingTransactionListener& listener, Billing::Provider provider, const Billing::Product& product);
    virtual ~BillingTransaction();
    BillingTransaction(const BillingTransaction&) = delete;
    BillingTransaction& operator=(const BillingTransaction&) = delete;

    void setPurchaseId(const std::string& purchaseId) { m_purchaseId = purchaseId; }
    void setReceiptData(const std::map<std::string, std::string>& receiptData) { m_receiptData = receiptData; }
    void setPurchaseStatus(Billing::PurchaseInfo::PurchaseStatus status) { m_purchaseStatus = status; }
    // Validates again after `seconds` of update time.
    void startTimer(float seconds);
    void timeout();

    lang::event::Event<void()> m_timerEvent;
    std::string m_transactionId;
    std::string m_developerPayload;
    Billing::Provider m_provider;
    Billing::Product m_product;
    Billing::PurchaseInfo::PurchaseStatus m_purchaseStatus = Billing::PurchaseInfo::FAILED;
    std::string m_purchaseId;
    bool m_statusReported = false;
    std::map<std::string, std::string> m_receiptData;
    lang::Ptr<lang::event::Link> m_timerLink;
    BillingTransactionListener& m_listener;
};
}
