/*
 * Carries StoreKit's callbacks to the billing provider. The delegate passes on the answer to a
 * products request; the observer, one for the whole process, translates transaction states into
 * purchase statuses and forwards the ends of restores. Both hold the provider weakly and forward
 * nothing once it is gone. Purchases begun in the App Store wait in a list until billing reports
 * that its initialization is complete. The provider pointer, that flag and the list share one
 * mutex, which is released before the provider is called.
 */
#include "mln/billing/storekit/StoreKitBillingObserver.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "mln/billing/BillingProvider.h"
#include "mln/billing/storekit/StoreBillingProvider.h"
#include "mln/core/Logging.h"

#include <set>

namespace mln::billing
{
namespace
{
const char* const kDelegateTag = "billing/StoreKitBillingDelegate";
const char* const kObserverTag = "billing/StoreKitBillingObserver";
}

// The default covers purchasing and any state not named above it, so a new state would be logged
// as purchasing.
std::string BillingTransactionStateToString(plat::storekit::TransactionState state)
{
    switch (state)
    {
    case plat::storekit::TransactionState::kPurchased:
        return "TransactionStatePurchased";
    case plat::storekit::TransactionState::kFailed:
        return "TransactionStateFailed";
    case plat::storekit::TransactionState::kRestored:
        return "TransactionStateRestored";
    case plat::storekit::TransactionState::kDeferred:
        return "TransactionStateDeferred";
    default:
        return "TransactionStatePurchasing";
    }
}

std::string BillingTransactionErrorCodeToString(int code)
{
    // The position in the table is the error code, so the order matters and the bound below must
    // grow with it: 8 gives the last text, while 9 or -1 gives "ErrorOther".
    static const char* const texts[] = {"ErrorUnknown", "ErrorClientInvalid", "ErrorPaymentCancelled", "ErrorPaymentInvalid", "ErrorPaymentNotAllowed",
        "ErrorStoreProductNotAvailable", "ErrorCloudServicePermissionDenied", "ErrorCloudServiceNetworkConnectionFailed", "ErrorCloudServiceRevoked"};
    return code >= 0 && code <= 8 ? texts[code] : "ErrorOther";
}

// The provider owns a delegate through a shared_ptr member; a strong pointer back would form a
// cycle that keeps both alive.
StoreKitBillingDelegate::StoreKitBillingDelegate(const std::shared_ptr<StoreBillingProvider>& provider)
    : m_provider(provider)
{
}

void StoreKitBillingDelegate::DidReceiveResponse(plat::storekit::ProductsRequest&, const plat::storekit::ProductsResponse& response)
{
    logInternalTag(4, kDelegateTag, "Product identifiers accepted by Apple :");
    // A null product or one without an identifier is logged as an empty line and still handed on;
    // judging it is left to the provider.
    for (const auto& product : response.products)
        logInternalTag(4, kDelegateTag, "%s", product && product->productIdentifier ? product->productIdentifier->c_str() : "");
    if (!response.invalidProductIdentifiers.empty())
    {
        logInternalTag(2, kDelegateTag, "%lu product identifiers rejected by Apple :", static_cast<unsigned long>(response.invalidProductIdentifiers.size()));
        for (const std::string& identifier : response.invalidProductIdentifiers)
            logInternalTag(2, kDelegateTag, "%s", identifier.c_str());
    }
    // The locked pointer keeps the provider alive during the call. An empty list is passed as a
    // non-null pointer, which the provider tells apart from a failed request.
    if (auto provider = m_provider.lock())
        provider->storeCatalogLoaded(&response.products);
}

void StoreKitBillingDelegate::DidFail(plat::storekit::ProductsRequest&, const plat::storekit::Error& error)
{
    logInternalTag(2, kDelegateTag, "In-App Store unavailable : %s", error.description.c_str());
    if (auto provider = m_provider.lock())
        provider->storeCatalogLoaded(nullptr);
}

namespace
{
// Created once and never destroyed: the payment queue holds it weakly.
const std::shared_ptr<StoreKitBillingObserver>& instancePointer()
{
    // Initialization of a local static runs once, even when several threads arrive together. The
    // shared_ptr itself lives on the heap and is never deleted, so the queue's weak reference
    // stays valid until the process ends.
    static std::shared_ptr<StoreKitBillingObserver>* instance = [] {
        auto* observer = new std::shared_ptr<StoreKitBillingObserver>(std::make_shared<StoreKitBillingObserver>());
        plat::storekit::PaymentQueue::Default().AddTransactionObserver(*observer);
        return observer;
    }();
    return *instance;
}
}

StoreKitBillingObserver& StoreKitBillingObserver::getInstance()
{
    return *instancePointer();
}

void StoreKitBillingObserver::startObserving()
{
    // Adding the observer again changes nothing, except after the store kit forgot its
    // observers (a store reloaded as at a new start, in the tests).
    plat::storekit::PaymentQueue::Default().AddTransactionObserver(instancePointer());
}

StoreKitBillingObserver::StoreKitBillingObserver()
{
    // The bare this in the lambda relies on the instance never being destroyed.
    m_link = lang::event::getGlobalEventProcessor().doListen(BillingProvider::BILLING_INITIALIZATION_COMPLETED, [this] { initializationCompleted(); });
}

// Returns an owning pointer, or null when the provider is gone. The mutex is free again on return,
// so callers can use the provider without holding it, but must not call this while they hold it.
std::shared_ptr<StoreBillingProvider> StoreKitBillingObserver::provider()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_provider.lock();
}

void StoreKitBillingObserver::setBillingProvider(const std::shared_ptr<StoreBillingProvider>& provider)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_provider = provider;
    // A new provider has to complete its own initialization first. Deferred purchases are not
    // cleared, so those already waiting go to the new provider.
    isPaymentInitialized = false;
}

void StoreKitBillingObserver::UpdatedTransactions(plat::storekit::PaymentQueue& queue, const std::vector<plat::storekit::TransactionPtr>& transactions)
{
    // Nothing is reported or finished without a provider; StoreKit keeps unfinished transactions
    // in its queue.
    if (!provider())
        return;
    logInternalTag(4, kObserverTag, "updatedTransactions(), count: %lu ", static_cast<unsigned long>(transactions.size()));
    // Original ids reported in this call only; the next batch starts empty and may report the same
    // purchase again.
    std::set<std::string> originals;
    for (const plat::storekit::TransactionPtr& transaction : transactions)
    {
        logInternalTag(4, kObserverTag, "updated transaction '%s' in state '%s'", transaction->transactionIdentifier.value_or("").c_str(),
            BillingTransactionStateToString(transaction->transactionState).c_str());
        switch (transaction->transactionState)
        {
        case plat::storekit::TransactionState::kPurchased:
            successfulTransaction(transaction, Billing::PurchaseInfo::SUCCEEDED);
            break;
        case plat::storekit::TransactionState::kFailed:
            failedTransaction(transaction);
            break;
        case plat::storekit::TransactionState::kRestored:
        {
            const std::optional<std::string> original = transaction->originalTransaction ? transaction->originalTransaction->transactionIdentifier : std::nullopt;
            // Finishing the duplicate removes it from the queue without a second report. A copy
            // whose original or original id is missing cannot be compared and is reported.
            if (original && originals.count(*original))
            {
                // A second restored copy of one purchase in this batch.
                queue.FinishTransaction(transaction);
                break;
            }
            successfulTransaction(transaction, Billing::PurchaseInfo::RESTORED);
            if (original)
                originals.insert(*original);
            break;
        }
        case plat::storekit::TransactionState::kDeferred:
            // Despite the method's name this is no success yet: the status PENDING tells the
            // provider so.
            successfulTransaction(transaction, Billing::PurchaseInfo::PENDING);
            break;
        default:
            break;
        }
    }
}

void StoreKitBillingObserver::successfulTransaction(const plat::storekit::TransactionPtr& transaction, Billing::PurchaseInfo::PurchaseStatus status)
{
    // Asked again for each transaction, as the provider may go away in the middle of a batch.
    if (auto live = provider())
        live->storePurchaseDone(transaction, status);
}

void StoreKitBillingObserver::failedTransaction(const plat::storekit::TransactionPtr& transaction)
{
    auto live = provider();
    if (!live)
        return;
    // A failure without an error object counts as code 0: it is logged as "ErrorUnknown" and
    // reported as FAILED.
    const int code = transaction->error ? transaction->error->code : 0;
    logInternalTag(2, kObserverTag, "failed transaction '%s' with error code: '%s'", transaction->transactionIdentifier.value_or("").c_str(),
        BillingTransactionErrorCodeToString(code).c_str());
    // 2 is "ErrorPaymentCancelled" in the table above; other codes are reported as failures.
    live->storePurchaseDone(transaction, code == 2 ? Billing::PurchaseInfo::CANCELED : Billing::PurchaseInfo::FAILED);
}

// The status has no influence here. An id the queue does not hold is logged and changes nothing,
// and a transaction without an id never matches.
void StoreKitBillingObserver::finishTransaction(const std::string& transactionId, Billing::PurchaseInfo::PurchaseStatus)
{
    if (!provider())
        return;
    logInternalTag(4, kObserverTag, "finishing transaction '%s'", transactionId.c_str());
    plat::storekit::PaymentQueue& queue = plat::storekit::PaymentQueue::Default();
    for (const plat::storekit::TransactionPtr& transaction : queue.Transactions())
    {
        if (transaction->transactionIdentifier && *transaction->transactionIdentifier == transactionId)
        {
            queue.FinishTransaction(transaction);
            // Only the first match is finished, and leaving at once avoids walking on through a
            // list that finishing may have changed.
            return;
        }
    }
    logInternalTag(4, kObserverTag, "finishTransaction: unknown transaction: %s", transactionId.c_str());
}

void StoreKitBillingObserver::RestoreCompletedTransactionsFailed(plat::storekit::PaymentQueue&, const plat::storekit::Error& error)
{
    auto live = provider();
    if (!live)
        return;
    logInternalTag(2, kObserverTag, "Failed to restore completed transactions: '%s'", error.localizedDescription.c_str());
    live->storeRestoreDone(false);
}

void StoreKitBillingObserver::RestoreCompletedTransactionsFinished(plat::storekit::PaymentQueue&)
{
    if (auto live = provider())
        live->storeRestoreDone(true);
}

// Returning true lets StoreKit add the payment itself; false holds it back, and the product is
// then kept here until initialization completes.
bool StoreKitBillingObserver::ShouldAddStorePayment(plat::storekit::PaymentQueue&, const plat::storekit::Payment& payment,
    const plat::storekit::ProductPtr& product)
{
    logInternalTag(4, kObserverTag, "User initiated purchase of '%s' from the App Store.", payment.productIdentifier.c_str());
    // Fetched before the lock below, because provider() takes the same mutex and std::mutex must
    // not be locked twice by one thread.
    auto live = provider();
    bool initialized = false;
    {
        // The flag is read and the product stored under one lock. Otherwise
        // initializationCompleted could empty the list in between, and the product would wait for
        // another initialization.
        std::lock_guard<std::mutex> lock(m_mutex);
        initialized = isPaymentInitialized;
        if (!live || !initialized)
        {
            m_deferredPurchases.push_back(product);
            return false;
        }
    }
    return live->canContinuePurchase(product);
}

void StoreKitBillingObserver::initializationCompleted()
{
    auto live = provider();
    // Without a provider the flag stays false and the deferred purchases stay in the list.
    if (!live)
        return;
    std::vector<plat::storekit::ProductPtr> deferred;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        isPaymentInitialized = true;
        // Swapping takes the whole list while the lock is held, so the provider can be called
        // after it is released and no product is handled twice.
        deferred.swap(m_deferredPurchases);
    }
    // StoreKit was told false for these, so it will not add the payments itself; each one the
    // provider accepts has to be queued here.
    for (const plat::storekit::ProductPtr& product : deferred)
        if (live->canContinuePurchase(product))
            live->placeToPaymentQueue(product);
}
}
