#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "mln/payment/Payment.h"

#include <map>
#include <memory>
#include <string>

namespace lang::event
{
class Link;
}
namespace util
{
class JSON;
}

namespace mln
{
namespace payment
{
class PaymentTransaction;

class PaymentTransactionListener
{
public:
    virtual void verifyTransaction(std::shared_ptr<PaymentTransaction> transaction) = 0;

protected:
    ~PaymentTransactionListener() = default;
};

// One purchase as the payment queue follows it, with a one-shot timer that asks the queue to
// verify it again.
class PaymentTransaction : public std::enable_shared_from_this<PaymentTransaction>
{
public:
    static const float PURCHASE_TIMEOUT;

    PaymentTransaction(PaymentTransactionListener& listener, const std::string& providerName,
        const Payment::Product& product);
    virtual ~PaymentTransaction();
    PaymentTransaction(const PaymentTransaction&) = delete;
    PaymentTransaction& operator=(const PaymentTransaction&) = delete;

    const std::string& getId() const { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    const std::string& getProviderName() const { return m_providerName; }
    const std::string& getVoucherId() const { return m_voucherId; }
    void setVoucherId(const std::string& id) { m_voucherId = id; }
    const Payment::Product& getProduct() const { return m_product; }
    const std::string& getReceiptId() const { return m_receiptId; }
    void setReceiptId(const std::string& id) { m_receiptId = id; }
    Payment::Info::PurchaseStatus getPurchaseStatus() const { return m_purchaseStatus; }
    void setPurchaseStatus(Payment::Info::PurchaseStatus status) { m_purchaseStatus = status; }
    const std::string& getPurchaseId() const { return m_purchaseId; }
    void setPurchaseId(const std::string& id) { m_purchaseId = id; }
    const std::map<std::string, std::string>& getReceiptData() const { return m_receiptData; }
    void setReceiptData(const std::map<std::string, std::string>& data) { m_receiptData = data; }

    void startTimer(float seconds);
    void timeout();
    util::JSON toJSON();

    // Read and set by the queue's status report only.
    bool reported = false;

private:
    lang::event::Event<void()> m_timeoutEvent;
    PaymentTransactionListener& m_listener;
    std::string m_id;
    std::string m_providerName;
    std::string m_voucherId;
    Payment::Product m_product;
    std::string m_receiptId;
    Payment::Info::PurchaseStatus m_purchaseStatus = Payment::Info::PURCHASE_FAILED;
    std::string m_purchaseId;
    std::map<std::string, std::string> m_receiptData;
    lang::Ptr<lang::event::Link> m_timerLink;
};

} // namespace payment
} // namespace mln
