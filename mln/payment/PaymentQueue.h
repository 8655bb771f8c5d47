/*
 * Declares the queue of open purchases and the two interfaces it works with: the listener that
 * receives reports and the handler that judges store results. The queue is itself the listener of
 * its provider and of its transactions, so store results and timer wake-ups both enter here. It
 * owns the handler, shares the provider, and only refers to the listener and the service.
 */
#pragma once

#include "mln/core/ErasedCall.h"
#include "mln/payment/PaymentProvider.h"
#include "mln/payment/PaymentTransaction.h"
#include "mln/payment/Purchase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
namespace core
{
class AsyncServiceBase;
}

namespace payment
{

// Hears of status changes through events posted to the service, not from inside the queue's own
// calls. One purchase can bring several reports, for example waiting and then succeeded.
class PaymentQueueListener
{
public:
    virtual void onPaymentTransactionUpdated(const Purchase& purchase) = 0;

protected:
    // Not virtual and not public, so nobody can delete a listener through this interface.
    ~PaymentQueueListener() = default;
};

// Validates a finished store purchase and calls the completion once, on the update thread.
class PurchaseHandler
{
public:
    using Completion = core::ErasedCall<std::shared_ptr<PaymentTransaction>, TransactionStatus>;
    // Virtual because the queue owns its handler through a pointer to this base.
    virtual ~PurchaseHandler() = default;
    virtual void validate(std::shared_ptr<PaymentTransaction> transaction, const Completion& callback) = 0;
};

// The open purchases of one provider, each carried from its start through validation to its
// report and its finish at the store.
class PaymentQueue : public PaymentTransactionListener, public PaymentProviderListener
{
public:
    PaymentQueue(PaymentQueueListener& listener, std::shared_ptr<PaymentProvider> provider,
        std::unique_ptr<PurchaseHandler> handler, core::AsyncServiceBase& service);
    ~PaymentQueue();
    // Transactions and validation completions point back to this very object, so it must not be
    // copied.
    PaymentQueue(const PaymentQueue&) = delete;
    PaymentQueue& operator=(const PaymentQueue&) = delete;

    std::string startPurchase(const Payment::Product& product);
    void verifyTransaction(std::shared_ptr<PaymentTransaction> transaction) override;
    void onProviderPurchaseDone(const ProviderPurchase& purchase) override;
    void close(std::shared_ptr<PaymentTransaction> transaction, TransactionStatus status);
    void reportStatus(std::shared_ptr<PaymentTransaction> transaction);
    void finishTransaction(std::shared_ptr<PaymentTransaction> transaction);
    std::shared_ptr<PaymentTransaction> findTransactionByTxId(const std::string& id);
    std::shared_ptr<PaymentTransaction> findTransactionByProviderTxId(const std::string& id);
    std::shared_ptr<PaymentTransaction> findTransactionByProductId(const std::string& id);

    // Tests.
    const std::vector<std::shared_ptr<PaymentTransaction>>& transactions() const { return m_transactions; }

private:
    std::shared_ptr<PaymentTransaction> newTransaction(const Payment::Product& product);
    std::shared_ptr<PaymentTransaction> find(const char* what,
        const std::function<bool(const PaymentTransaction&)>& matches);

    // Must outlive the queue and also the reports already posted, which hold its address.
    PaymentQueueListener& m_listener;
    std::unique_ptr<PurchaseHandler> m_handler;
    std::shared_ptr<PaymentProvider> m_provider;
    core::AsyncServiceBase& m_service;
    // In the order of creation, which decides between equal matches. An entry stays until
    // finishTransaction removes it.
    std::vector<std::shared_ptr<PaymentTransaction>> m_transactions;
};

} // namespace payment
} // namespace mln
