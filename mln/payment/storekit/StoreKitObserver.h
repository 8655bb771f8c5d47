#pragma once

#include "Platform/StoreKit/StoreKit.h"
#include "Tessel/lang/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace lang::event
{
class Link;
}

namespace mln::payment
{
class StorePaymentProvider;

const char* TransactionStateToString(plat::storekit::TransactionState state);
const char* TransactionErrorCodeToString(int code);

// The one observer of the store's payment queue for the whole process. It exists before any
// provider, so that purchases the store starts at launch are caught, and reports transactions
// to the provider once one is set.
class StoreKitObserver : public plat::storekit::PaymentTransactionObserver
{
public:
    static void startObserving();
    static StoreKitObserver& getInstance();
    // Registers the instance with the store's queue again (tests: after the store forgot its
    // observers, as a new process would start).
    static void observeAgain();

    StoreKitObserver();
    ~StoreKitObserver() override;

    void setPaymentProvider(const std::shared_ptr<StorePaymentProvider>& provider);
    void UpdatedTransactions(plat::storekit::PaymentQueue& queue,
        const std::vector<plat::storekit::TransactionPtr>& transactions) override;
    bool ShouldAddStorePayment(plat::storekit::PaymentQueue& queue, const plat::storekit::Payment& payment,
        const plat::storekit::ProductPtr& product) override;
    void RestoreCompletedTransactionsFinished(plat::storekit::PaymentQueue& queue) override;
    void RestoreCompletedTransactionsFailed(plat::storekit::PaymentQueue& queue, const plat::storekit::Error& error) override;
    void successfulTransaction(const plat::storekit::TransactionPtr& transaction, int status);
    void failedTransaction(const plat::storekit::TransactionPtr& transaction);
    void finishTransaction(const std::string& transactionId, int status);

    // Tests: whether the payment service's initialization has been heard since the last provider.
    bool paymentInitialized() const { return isPaymentInitialized; }

private:
    void onPaymentInitializationCompleted();

    std::weak_ptr<StorePaymentProvider> m_provider;
    std::vector<plat::storekit::ProductPtr> m_deferredPurchases;
    lang::Ptr<lang::event::Link> m_link;
    bool isPaymentInitialized = false;
};

// The delegate of the provider's product request; the provider detaches it before it goes.
class StoreKitDelegate : public plat::storekit::ProductsRequestDelegate
{
public:
    explicit StoreKitDelegate(StorePaymentProvider* provider)
        : m_provider(provider)
    {
    }
    void detach() { m_provider = nullptr; }
    void DidReceiveResponse(plat::storekit::ProductsRequest& request, const plat::storekit::ProductsResponse& response) override;
    void DidFail(plat::storekit::ProductsRequest& request, const plat::storekit::Error& error) override;

private:
    StorePaymentProvider* m_provider;
};

} // namespace mln::payment
