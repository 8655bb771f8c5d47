/*
 * Connects the store's payment queue and its product requests to a billing provider that both
 * classes hold weakly. Observation can begin with no provider present, and setBillingProvider
 * supplies one later. Queue callbacks then arrive at the observer, while the answers to a products
 * request arrive at a delegate built for one provider.
 */
#pragma once

#include "Platform/StoreKit/StoreKit.h"
#include "Tessel/lang/Object.h"
#include "mln/billing/Billing.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lang::event
{
class Link;
}

namespace mln::billing
{
class StoreBillingProvider;

std::string BillingTransactionStateToString(plat::storekit::TransactionState state);
std::string BillingTransactionErrorCodeToString(int code);

// Answers one products request for the provider, which it holds weakly.
class StoreKitBillingDelegate : public plat::storekit::ProductsRequestDelegate
{
public:
    explicit StoreKitBillingDelegate(const std::shared_ptr<StoreBillingProvider>& provider);
    void DidReceiveResponse(plat::storekit::ProductsRequest& request, const plat::storekit::ProductsResponse& response) override;
    void DidFail(plat::storekit::ProductsRequest& request, const plat::storekit::Error& error) override;

private:
    // Weak, so a request still in flight does not keep the provider alive; it has to be locked
    // before use, and an empty result means the provider is gone.
    std::weak_ptr<StoreBillingProvider> m_provider;
};

// The one observer of the store's payment queue, for the life of the process. It exists before
// any provider, and holds back purchases the store starts until the billing service is ready.
class StoreKitBillingObserver : public plat::storekit::PaymentTransactionObserver
{
public:
    static StoreKitBillingObserver& getInstance();
    static void startObserving();

    void setBillingProvider(const std::shared_ptr<StoreBillingProvider>& provider);
    void UpdatedTransactions(plat::storekit::PaymentQueue& queue, const std::vector<plat::storekit::TransactionPtr>& transactions) override;
    void RestoreCompletedTransactionsFailed(plat::storekit::PaymentQueue& queue, const plat::storekit::Error& error) override;
    void RestoreCompletedTransactionsFinished(plat::storekit::PaymentQueue& queue) override;
    // In StoreKit, true lets the payment into the queue at once, and false leaves it to the app to
    // add later or drop.
    bool ShouldAddStorePayment(plat::storekit::PaymentQueue& queue, const plat::storekit::Payment& payment,
        const plat::storekit::ProductPtr& product) override;
    void successfulTransaction(const plat::storekit::TransactionPtr& transaction, Billing::PurchaseInfo::PurchaseStatus status);
    void failedTransaction(const plat::storekit::TransactionPtr& transaction);
    // StoreKit delivers an unfinished transaction again on a later launch, so finishing belongs
    // after the purchase has been dealt with.
    void finishTransaction(const std::string& transactionId, Billing::PurchaseInfo::PurchaseStatus status);

    StoreKitBillingObserver();

private:
    void initializationCompleted();
    std::shared_ptr<StoreBillingProvider> provider();

    std::mutex m_mutex;
    std::weak_ptr<StoreBillingProvider> m_provider;
    std::vector<plat::storekit::ProductPtr> m_deferredPurchases;
    lang::Ptr<lang::event::Link> m_link;
    bool isPaymentInitialized = false;
};
}
