/*
 * Passes the events of the store's payment queue and of a product request on to a
 * StorePaymentProvider. The provider sets itself here once its catalog has loaded; transactions
 * reported while none is set are ignored and left unfinished, and checkPaymentQueue() can send
 * them through UpdatedTransactions() later. Purchases started in the App Store are held instead,
 * until the payment initialization event arrives. The observer keeps the provider weakly and so
 * has to lock it for each event, while the delegate keeps a plain pointer that detach() clears.
 */
#include "mln/payment/storekit/StoreKitObserver.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/core/Logging.h"
#include "mln/payment/PaymentProvider.h"
#include "mln/payment/storekit/StorePaymentProvider.h"

#include <set>

namespace mln::payment
{
namespace
{
const char* const storeObserverTag = "Payment/StoreKitObserver";
const char* const storeDelegateTag = "Payment/StoreKitDelegate";
}

const char* TransactionStateToString(plat::storekit::TransactionState state)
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
    // Takes in the purchasing state and any value not listed above.
    default:
        return "TransactionStatePurchasing";
    }
}

const char* TransactionErrorCodeToString(int code)
{
    static const char* const names[] = {"ErrorUnknown", "ErrorClientInvalid", "ErrorPaymentCancelled",
        "ErrorPaymentInvalid", "ErrorPaymentNotAllowed", "ErrorStoreProductNotAvailable",
        "ErrorCloudServicePermissionDenied", "ErrorCloudServiceNetworkConnectionFailed", "ErrorCloudServiceRevoked"};
    // The code is the index into the table: 2 gives "ErrorPaymentCancelled", while -1 and 9 give
    // "ErrorOther". The bound 8 is the last index of the nine names and must change with them.
    if (code < 0 || code > 8)
        return "ErrorOther";
    return names[code];
}

void StoreKitObserver::startObserving()
{
    // Called for its side effect: the first use creates the observer and adds it to the queue.
    getInstance();
}

namespace
{
// Never released: the store's queue holds its observers weakly.
const std::shared_ptr<StoreKitObserver>& storeObserverInstance()
{
    static const std::shared_ptr<StoreKitObserver> instance = [] {
        auto observer = std::make_shared<StoreKitObserver>();
        // Done outside the constructor, since the queue takes a shared pointer and none exists
        // until make_shared has returned.
        plat::storekit::PaymentQueue::Default().AddTransactionObserver(observer);
        return observer;
    }();
    return instance;
}
}

StoreKitObserver& StoreKitObserver::getInstance()
{
    return *storeObserverInstance();
}

void StoreKitObserver::observeAgain()
{
    auto& queue = plat::storekit::PaymentQueue::Default();
    // Removing first keeps the observer from being entered twice. That matters even on first use,
    // when creating the instance has just added it.
    queue.RemoveTransactionObserver(storeObserverInstance());
    queue.AddTransactionObserver(storeObserverInstance());
}

StoreKitObserver::StoreKitObserver()
    : m_link(lang::event::getGlobalEventProcessor().doListen(
          PaymentProvider::PAYMENT_INITIALIZATION_COMPLETED, [this] { onPaymentInitializationCompleted(); }))
{
}

// Defined here because the header only declares Link, and destroying m_link there could meet an
// incomplete type.
StoreKitObserver::~StoreKitObserver() = default;

void StoreKitObserver::onPaymentInitializationCompleted()
{
    auto provider = m_provider.lock();
    // Without a provider the flag stays false and the held purchases stay in the list for a later
    // event.
    if (!provider)
        return;
    isPaymentInitialized = true;
    // The list is moved out first, so a purchase deferred during the loop goes into the emptied
    // member and does not disturb the iteration.
    const std::vector<plat::storekit::ProductPtr> held = std::move(m_deferredPurchases);
    m_deferredPurchases.clear();
    for (const auto& product : held)
    {
        // A refusal needs no action here: the provider has either reported an unknown product or
        // kept this one for the app's decision.
        if (provider->canContinuePurchase(product))
            provider->placeToPaymentQueue(product);
    }
}

void StoreKitObserver::setPaymentProvider(const std::shared_ptr<StorePaymentProvider>& provider)
{
    m_provider = provider;
    // A new provider has to hear its own initialization event. The provider therefore sets itself
    // before it calls initializationDone(); the other way round, this line could wipe out an event
    // already received. Held purchases are kept.
    isPaymentInitialized = false;
}

void StoreKitObserver::UpdatedTransactions(plat::storekit::PaymentQueue& queue,
    const std::vector<plat::storekit::TransactionPtr>& transactions)
{
    // The lock is held through the loop, so the provider cannot go away between two transactions
    // of one batch.
    auto provider = m_provider.lock();
    if (!provider)
        return;
    logInternalTag(4, storeObserverTag, "updatedTransactions(), count: %lu ", static_cast<unsigned long>(transactions.size()));
    // Lives for one call, so repeated restores are recognized within a batch but not across
    // batches.
    std::set<std::string> restoredOriginals;
    for (const auto& transaction : transactions)
    {
        logInternalTag(4, storeObserverTag, "updated transaction '%s' in state '%s'",
            transaction->transactionIdentifier.value_or("").c_str(), TransactionStateToString(transaction->transactionState));
        switch (transaction->transactionState)
        {
        case plat::storekit::TransactionState::kPurchased:
            successfulTransaction(transaction, Payment::Info::PURCHASE_SUCCEEDED);
            break;
        case plat::storekit::TransactionState::kFailed:
            failedTransaction(transaction);
            break;
        case plat::storekit::TransactionState::kRestored:
        {
            const auto& original = transaction->originalTransaction;
            const std::optional<std::string> originalId = original ? original->transactionIdentifier : std::nullopt;
            // Of three restored transactions with the originals 10, 10 and 11, the first and third
            // are reported. The second is finished on the spot, as the provider will not hear of
            // it and could not finish it later. Without an original id a transaction is reported
            // in any case.
            if (originalId && restoredOriginals.count(*originalId) != 0)
            {
                queue.FinishTransaction(transaction);
                break;
            }
            successfulTransaction(transaction, Payment::Info::PURCHASE_RESTORED);
            if (originalId)
                restoredOriginals.insert(*originalId);
            break;
        }
        case plat::storekit::TransactionState::kDeferred:
            // A purchase waiting for approval takes the same path as a successful one; the status
            // tells the provider the difference.
            successfulTransaction(transaction, Payment::Info::PURCHASE_PENDING);
            break;
        default:
            break;
        }
    }
}

void StoreKitObserver::successfulTransaction(const plat::storekit::TransactionPtr& transaction, int status)
{
    if (auto provider = m_provider.lock())
        provider->storePurchaseDone(transaction, static_cast<Payment::Info::PurchaseStatus>(status));
}

void StoreKitObserver::failedTransaction(const plat::storekit::TransactionPtr& transaction)
{
    auto provider = m_provider.lock();
    if (!provider)
        return;
    // A failure without error details counts as code 0, "ErrorUnknown", and so as failed, not
    // cancelled.
    const int code = transaction->error ? transaction->error->code : 0;
    logInternalTag(2, storeObserverTag, "failed transaction '%s' with error code: '%s'",
        transaction->transactionIdentifier.value_or("").c_str(), TransactionErrorCodeToString(code));
    // Code 2 is the cancelled payment of the table above, which the provider is told apart from a
    // real failure.
    provider->storePurchaseDone(transaction, code == 2 ? Payment::Info::PURCHASE_CANCELED : Payment::Info::PURCHASE_FAILED);
}

void StoreKitObserver::RestoreCompletedTransactionsFinished(plat::storekit::PaymentQueue&)
{
    // The restored transactions themselves came through UpdatedTransactions(); this reports that
    // the run is over, and the provider answers with the ids it gathered.
    if (auto provider = m_provider.lock())
        provider->storeRestoreDone(true);
}

void StoreKitObserver::RestoreCompletedTransactionsFailed(plat::storekit::PaymentQueue&, const plat::storekit::Error& error)
{
    auto provider = m_provider.lock();
    if (!provider)
        return;
    logInternalTag(2, storeObserverTag, "Failed to restore completed transactions: '%s'", error.localizedDescription.c_str());
    provider->storeRestoreDone(false);
}

void StoreKitObserver::finishTransaction(const std::string& transactionId, int)
{
    auto provider = m_provider.lock();
    if (!provider)
        return;
    logInternalTag(4, storeObserverTag, "finishing transaction '%s'", transactionId.c_str());
    auto& queue = plat::storekit::PaymentQueue::Default();
    for (const auto& transaction : queue.Transactions())
    {
        // A transaction that has no identifier yet cannot match, not even an empty id.
        if (transaction->transactionIdentifier && *transaction->transactionIdentifier == transactionId)
        {
            queue.FinishTransaction(transaction);
            // Leaves at once, so the loop does not go on over a list that finishing may have
            // changed.
            return;
        }
    }
    logInternalTag(4, storeObserverTag, "finishTransaction: unknown transaction: %s", transactionId.c_str());
}

bool StoreKitObserver::ShouldAddStorePayment(plat::storekit::PaymentQueue&, const plat::storekit::Payment&,
    const plat::storekit::ProductPtr& product)
{
    logInternalTag(4, storeObserverTag, "User initiated purchase of '%s' from the App Store.",
        product && product->productIdentifier ? product->productIdentifier->c_str() : "");
    auto provider = m_provider.lock();
    // True lets the store add the payment itself. False stops it, and the purchase can still be
    // queued later through placeToPaymentQueue().
    if (provider && isPaymentInitialized)
        return provider->canContinuePurchase(product);
    m_deferredPurchases.push_back(product);
    return false;
}

void StoreKitDelegate::DidReceiveResponse(plat::storekit::ProductsRequest&, const plat::storekit::ProductsResponse& response)
{
    if (m_provider)
    {
        // The provider gets a pointer into the response, good for the length of this call.
        m_provider->storeCatalogLoaded(&response.products);
        logInternalTag(4, storeDelegateTag, "Product identifiers accepted by Apple :");
        for (const auto& product : response.products)
            logInternalTag(4, storeDelegateTag, "%s", product && product->productIdentifier ? product->productIdentifier->c_str() : "");
    }
    if (!response.invalidProductIdentifiers.empty())
    {
        std::string list = "(";
        for (size_t i = 0; i < response.invalidProductIdentifiers.size(); ++i)
            list += (i ? ", " : "") + response.invalidProductIdentifiers[i];
        list += ")";
        logInternalTag(2, storeDelegateTag, "Product identifiers rejected by Apple : %s", list.c_str());
    }
}

void StoreKitDelegate::DidFail(plat::storekit::ProductsRequest&, const plat::storekit::Error& error)
{
    logInternalTag(2, storeDelegateTag, "In-App Store unavailable : %s", error.description.c_str());
    // Null stands for a failed request. An empty list would be a valid answer: the provider would
    // reject its whole catalog and still become ready.
    if (m_provider)
        m_provider->storeCatalogLoaded(nullptr);
}

} // namespace mln::payment
