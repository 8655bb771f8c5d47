/*
 * Sells the catalog's products through StoreKit. initializeProvider() asks the store about the
 * catalog, and storeCatalogLoaded() merges the answer, sets this provider on the observer and
 * reports it ready. startPurchase() then queues a payment, whose outcome comes back from the
 * observer through storePurchaseDone(), and finishPurchase() finally removes the transaction from
 * the store's queue. Purchases started in the App Store enter through canContinuePurchase() and
 * may wait there for the app's decision. Catalog ids and store ids differ: m_storeProducts is
 * keyed by the former, while the store's events carry the latter.
 */
#include "mln/payment/storekit/StorePaymentProvider.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/pf/UUID.h"
#include "Tessel/util/JSON.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/payment/PaymentTransaction.h"
#include "mln/payment/storekit/StoreKitObserver.h"
#include "mln/session/IdentitySessionBase.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

namespace mln::payment
{
namespace
{
const char* const storeProviderTag = "Payment/iOSStore";

// The map sorts by key, so the text has a fixed order, such as "[action] = x; [product_id] = y; ".
std::string eventText(const std::map<std::string, std::string>& parameters)
{
    std::string text;
    for (const auto& [key, value] : parameters)
        text += "[" + key + "] = " + value + "; ";
    return text;
}
}

StorePaymentProvider::StorePaymentProvider(const std::shared_ptr<CatalogService>& catalogService)
    : PaymentProvider(catalogService)
{
}

StorePaymentProvider::~StorePaymentProvider()
{
    if (m_productsRequest)
    {
        // The request is silenced before it is cancelled. The delegate is shared and may outlive
        // this object, so its plain pointer back is cleared as well.
        m_productsRequest->SetDelegate({});
        m_productsRequest->Cancel();
    }
    if (m_productsRequestDelegate)
        m_productsRequestDelegate->detach();
}

void StorePaymentProvider::logOperation(const char* operation) const
{
    logInternalTag(4, storeProviderTag, "%s %s", getProviderName().c_str(), operation);
}

bool StorePaymentProvider::isEnabled()
{
    return plat::storekit::PaymentQueue::CanMakePayments();
}

void StorePaymentProvider::initializeProvider()
{
    logOperation("initializeProvider");
    // Until the catalog has loaded, storePurchaseDone() ignores pending purchases. A failed load
    // leaves this set.
    m_waitingForCatalog = true;
    // A set, so that two catalog entries with the same store id ask for it once.
    std::set<std::string> identifiers;
    for (const Payment::Product& product : getCatalog())
        identifiers.insert(product.getProviderId());
    // A second initialization drops the first request and detaches its delegate, so a late answer
    // to the old request cannot be taken for the new one.
    if (m_productsRequest)
    {
        m_productsRequest->SetDelegate({});
        m_productsRequest->Cancel();
        m_productsRequest.reset();
    }
    if (m_productsRequestDelegate)
        m_productsRequestDelegate->detach();
    m_productsRequest = std::make_shared<plat::storekit::ProductsRequest>(identifiers);
    m_productsRequestDelegate = std::make_shared<StoreKitDelegate>(this);
    m_productsRequest->SetDelegate(m_productsRequestDelegate);
    // Started last, with the delegate in place, so that no answer can come before there is someone
    // to receive it.
    m_productsRequest->Start();
}

void StorePaymentProvider::storeCatalogLoaded(const std::vector<plat::storekit::ProductPtr>* products)
{
    logOperation("storeCatalogLoaded");
    // Cleared on failure too: the request has been answered, and the destructor has nothing left
    // to cancel.
    m_productsRequest.reset();
    if (!products)
    {
        logInternalTag(1, storeProviderTag, "%s", "No products received from StoreKit");
        initializationDone(PROVIDER_FAILED, "No products received from StoreKit");
        return;
    }
    // A copy, because match points into it for the length of the loop body and the catalog itself
    // is replaced at the end.
    const std::vector<Payment::Product> oldCatalog = getCatalog();
    std::vector<Payment::Product> merged;
    for (const auto& storeProduct : *products)
    {
        // One incomplete product fails the whole initialization, even if others were merged before
        // it. The catalog and the observer's provider are then left as they were.
        if (!storeProduct || !storeProduct->productIdentifier || !storeProduct->price || !storeProduct->localizedTitle || !storeProduct->localizedDescription)
        {
            logInternalTag(1, storeProviderTag, "%s", "Received a corrupt or incomplete product from StoreKit");
            initializationDone(PROVIDER_FAILED, "Received a corrupt or incomplete product from StoreKit");
            return;
        }
        const Payment::Product* match = nullptr;
        for (const Payment::Product& product : oldCatalog)
        {
            if (product.getProviderId() == *storeProduct->productIdentifier)
            {
                match = &product;
                break;
            }
        }
        // The store named a product that the catalog does not list; it is skipped without an
        // error.
        if (!match)
            continue;
        match->setProviderInfo(*storeProduct->localizedTitle, formatPrice(*storeProduct->price, storeProduct->priceLocale),
            *storeProduct->localizedDescription, *storeProduct->price, getCurrencyCode(*storeProduct),
            plat::storekit::CountryCode(storeProduct->priceLocale));
        // Keyed by the catalog's own id, which is what startPurchase() has at hand.
        m_storeProducts[match->getId()] = storeProduct;
        // Subscription periods came with system 11.2.
        if (storeProduct->subscriptionPeriod && !core::Platform::systemVersionBelow(11, 2))
        {
            const int unit = storeProduct->subscriptionPeriod->unit;
            // Units 1 to 3 are taken over by number; 0 and anything outside that range become DAY.
            match->setSubscriptionInfo(unit >= 1 && unit <= 3 ? static_cast<Payment::SubscriptionPeriod::PeriodUnit>(unit)
                                                              : Payment::SubscriptionPeriod::DAY,
                static_cast<uint32_t>(storeProduct->subscriptionPeriod->numberOfUnits));
        }
        // Copied after both setters, so the merged entry carries the store's title, price and
        // period.
        merged.push_back(*match);
    }
    // With a catalog of a, b and c and a store answer of a and c, the sizes differ and b is noted
    // as rejected. Equal sizes skip the search.
    if (merged.size() != oldCatalog.size())
    {
        logInternalTag(4, storeProviderTag, "original catalog size: %lu, merged catalog size: %lu ",
            static_cast<unsigned long>(oldCatalog.size()), static_cast<unsigned long>(merged.size()));
        for (const Payment::Product& product : oldCatalog)
        {
            bool kept = false;
            for (const Payment::Product& entry : merged)
                kept = kept || entry.getProviderId() == product.getProviderId();
            if (kept)
                continue;
            logInternalTag(4, storeProviderTag, "%s Rejected product from catalog: %s ", getProviderName().c_str(),
                product.getProviderId().c_str());
            addRejectedProduct(product.getProviderId());
        }
    }
    // The new catalog follows the order of the store's answer, not that of the old catalog.
    setCatalog(merged);
    // Must come before initializationDone(): setting a provider resets the observer's initialized
    // flag, and the completion event is ignored while no provider is set. The provider has to be
    // owned by a shared pointer for this.
    StoreKitObserver::getInstance().setPaymentProvider(shared_from_this());
    m_waitingForCatalog = false;
    initializationDone(PROVIDER_READY, "");
}

std::string StorePaymentProvider::formatPrice(const std::string& price, const std::string& locale)
{
    return plat::storekit::FormatPrice(price, locale);
}

std::string StorePaymentProvider::getCurrencyCode(const plat::storekit::Product& product)
{
    return plat::storekit::CurrencyCode(product.priceLocale);
}

// Gives the SHA-256 of the account id in lower-case hex with a dash after every four bytes but the
// last: 32 bytes make 8 groups of 8 digits, 71 characters with the 7 dashes. Without a session
// there is no value.
std::optional<std::string> StorePaymentProvider::hashedValueFromAccountId() const
{
    if (!m_session)
        return std::nullopt;
    const std::string accountId = m_session->getAccountId();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(accountId.data()), accountId.size(), digest);
    std::string text;
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
    {
        if (i != 0 && i % 4 == 0)
            text += "-";
        // Two digits and the terminating zero.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

void StorePaymentProvider::addPayment(const plat::storekit::ProductPtr& product)
{
    plat::storekit::Payment payment = plat::storekit::Payment::WithProduct(*product);
    // Worked out once and kept for later payments. If there was no session it is still unset, and
    // the next payment tries again.
    if (!m_hashedAccountId)
        m_hashedAccountId = hashedValueFromAccountId();
    // Ties the payment to the account without giving the store the account id itself.
    payment.applicationUsername = m_hashedAccountId;
    plat::storekit::PaymentQueue::Default().AddPayment(payment);
}

std::string StorePaymentProvider::startPurchase(const PaymentTransaction& transaction)
{
    logOperation("startPurchase");
    auto found = m_storeProducts.find(transaction.getProduct().getId());
    // The store did not offer this product when the catalog was loaded, so the purchase fails
    // without reaching the queue.
    if (found == m_storeProducts.end())
    {
        purchaseFailed(transaction.getProduct(), Payment::Info::PURCHASE_FAILED);
        return "";
    }
    logInternalTag(4, storeProviderTag, "%s startPurchase()", getProviderName().c_str());
    // Set before the payment is queued, so that an event coming straight back finds it. The cast
    // removes the const of the parameter, since storePurchaseDone() writes the purchase id into
    // the transaction.
    m_currentTransaction = std::const_pointer_cast<PaymentTransaction>(transaction.shared_from_this());
    addPayment(found->second);
    // The store has assigned no id yet; it arrives with the transaction's events.
    return "";
}

void StorePaymentProvider::placeToPaymentQueue(const plat::storekit::ProductPtr& product)
{
    logInternalTag(4, storeProviderTag, "%s", "placeToPaymentQueue");
    // Leaves m_currentTransaction alone, since a purchase started in the App Store comes without a
    // PaymentTransaction.
    addPayment(product);
}

std::string StorePaymentProvider::getBase64Receipt(const plat::storekit::TransactionPtr&) const
{
    // The receipt is one file for the whole app, so the transaction passed in plays no part. A
    // missing file and an empty one give the same empty result.
    std::ifstream in(plat::storekit::AppStoreReceiptPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        logInternalTag(2, storeProviderTag, "%s getBase64Receipt(): No local receipt", getProviderName().c_str());
        return "";
    }
    // The store's standard alphabet: the framework's codec writes the URL-safe one.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // Base64 turns every started group of 3 bytes into 4 characters, and the encoder adds a
    // terminating zero. For 5 bytes the buffer holds 4 * 2 + 1 = 9 characters and the returned
    // length is 8.
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // Cuts off the terminating zero, which the length does not count.
    text.resize(static_cast<size_t>(length));
    return text;
}

void StorePaymentProvider::storePurchaseDone(const plat::storekit::TransactionPtr& transaction,
    Payment::Info::PurchaseStatus status)
{
    logOperation("storePurchaseDone");
    // Returns before m_currentTransaction is touched, so nothing is lost for the report that
    // follows once the catalog is there.
    if (status == Payment::Info::PURCHASE_PENDING && m_waitingForCatalog)
        return;
    auto current = m_currentTransaction.lock();
    // The purchase now waits for approval, so the app's transaction gets the store's id while it
    // can still be reached.
    if (status == Payment::Info::PURCHASE_PENDING && current && transaction->transactionIdentifier)
        current->setPurchaseId(*transaction->transactionIdentifier);
    // Any report that gets this far ends the link, a pending one included; a later report for the
    // same purchase works from the store's data alone.
    m_currentTransaction.reset();
    const std::string& productId = transaction->payment.productIdentifier;
    if (productId.empty())
    {
        logInternalTag(2, storeProviderTag, "%s Received a corrupt product from StoreKit", getProviderName().c_str());
        return;
    }
    const std::string transactionId = transaction->transactionIdentifier.value_or("");
    // Noted before the catalog lookup, so the list given to restoreDone() also holds transactions
    // whose product the catalog lacks.
    if (status == Payment::Info::PURCHASE_RESTORED)
        m_restoredTransactionIds.push_back(transactionId);
    const Payment::Product* product = nullptr;
    for (const Payment::Product& entry : getCatalog())
    {
        if (entry.getProviderId() == productId)
        {
            product = &entry;
            break;
        }
    }
    // Without a catalog entry there is no product to report, so purchaseDone() is not called and
    // the transaction is not finished here.
    if (!product)
        return;
    std::map<std::string, std::string> receiptData;
    // Pending, failed and cancelled purchases go on with empty receipt data.
    if (transaction->transactionState == plat::storekit::TransactionState::kPurchased || transaction->transactionState == plat::storekit::TransactionState::kRestored)
    {
        receiptData["receipt-data"] = getBase64Receipt(transaction);
        receiptData["product_id"] = productId;
    }
    const std::map<std::string, std::string> parameters = {{"product_id", productId}, {"transaction_id", transactionId},
        {"purchase_state", Payment::Info::statusToString(status)}, {"action", "itunes_start_purchase_verification"}};
    lang::analytics::log("wallet_purchase_flow", parameters);
    logInternalTag(4, storeProviderTag, "Event: %s", eventText(parameters).c_str());
    // The pointer leads into the catalog; the copy stays valid even if handling the purchase
    // replaces the catalog.
    const Payment::Product reported = *product;
    purchaseDone(reported, status, transactionId, receiptData);
    if (status == Payment::Info::PURCHASE_PENDING)
        lang::analytics::log("fs_purchase_approval_sent", {{"product_id", productId}});
}

void StorePaymentProvider::finishPurchase(const PaymentTransaction& transaction)
{
    logOperation("finishPurchase");
    const std::map<std::string, std::string> parameters = {{"action", "itunes_finish_transaction"},
        {"product_id", transaction.getProduct().getProviderId()}, {"transaction_id", transaction.getPurchaseId()},
        {"purchase_state", Payment::Info::statusToString(transaction.getPurchaseStatus())}};
    lang::analytics::log("wallet_purchase_flow", parameters);
    logInternalTag(4, storeProviderTag, "Event: %s", eventText(parameters).c_str());
    // The purchase id is the store's transaction id, by which the observer searches the queue. If
    // it is not found there, the observer logs that and does nothing else.
    StoreKitObserver::getInstance().finishTransaction(transaction.getPurchaseId(), transaction.getPurchaseStatus());
}

void StorePaymentProvider::restorePurchases()
{
    logOperation("restorePurchases");
    // Ids can be left from a restore still running or from a failed one, as only a success clears
    // them. They are dropped so that the next result holds the new run alone.
    if (!m_restoredTransactionIds.empty())
    {
        logInternalTag(2, storeProviderTag, "%s Start restore purchases, but previous restore request is not finished yet.",
            getProviderName().c_str());
        m_restoredTransactionIds.clear();
    }
    plat::storekit::PaymentQueue::Default().RestoreCompletedTransactions();
}

void StorePaymentProvider::storeRestoreDone(bool success)
{
    logOperation("storeRestoreDone");
    if (success)
    {
        restoreDone(m_restoredTransactionIds);
        m_restoredTransactionIds.clear();
        return;
    }
    restoreFailed();
}

void StorePaymentProvider::checkPaymentQueue()
{
    logOperation("checkPaymentQueue");
    auto& queue = plat::storekit::PaymentQueue::Default();
    // Replays what the queue holds now as if it had just changed, which reaches transactions that
    // came before a provider was set. The observer reports to the provider it holds at that
    // moment.
    StoreKitObserver::getInstance().UpdatedTransactions(queue, queue.Transactions());
}

bool StorePaymentProvider::canContinuePurchase(const plat::storekit::ProductPtr& storeProduct)
{
    logInternalTag(4, storeProviderTag, "%s %s", getProviderName().c_str(), "canContinuePurchase");
    // A missing product or identifier becomes an empty id and normally ends in the branch for
    // unknown products.
    const std::string productId = storeProduct && storeProduct->productIdentifier ? *storeProduct->productIdentifier : "";
    const Payment::Product* product = nullptr;
    for (const Payment::Product& entry : getCatalog())
    {
        if (entry.getProviderId() == productId)
        {
            product = &entry;
            break;
        }
    }
    if (!product)
    {
        logInternalTag(2, storeProviderTag, "%s Product '%s' not found in catalog, user initiated purchase will be ignored",
            getProviderName().c_str(), productId.c_str());
        // purchaseFailed() needs a product, so a minimal one is built that carries the store's id
        // under "storeProductId".
        util::JSON unknown(util::JSON::TYPE_OBJECT);
        unknown["productId"] = "unknown";
        unknown["consumable"] = true;
        unknown["storeProductId"] = productId;
        purchaseFailed(Payment::Product(unknown.toString(false)), static_cast<Payment::Info::PurchaseStatus>(8));
        return false;
    }
    if (m_externalPurchaseHandler)
    {
        const std::string id = pf::UUID().generateUUID();
        // Parks the product under a fresh id, which the handler receives and passes back to
        // completeExternalPurchase().
        m_appStorePurchases[id] = storeProduct;
        if (auto service = m_service.lock())
        {
            std::weak_ptr<StorePaymentProvider> weak = weak_from_this();
            const Payment::Product copy = *product;
            // The handler runs from the service's event, not inside the store's callback. The weak
            // pointer lets the event pass without effect if the provider is gone by then, and the
            // product is copied because the catalog may have changed.
            service->postEvent([weak, copy, id] {
                if (auto self = weak.lock())
                {
                    // Looked at again, as the handler may have been taken away since the event was
                    // posted.
                    if (self->m_externalPurchaseHandler)
                        self->m_externalPurchaseHandler(copy, id);
                }
            });
        }
        // The store must not go on by itself: the payment is queued later, if the app agrees.
        return false;
    }
    logInternalTag(4, storeProviderTag, "%s Proceed with user initiated purchase of '%s' without app confirmation",
        getProviderName().c_str(), productId.c_str());
    return true;
}

void StorePaymentProvider::completeExternalPurchase(const std::string& productId, bool proceed)
{
    logInternalTag(4, storeProviderTag, "%s, continue: %s", "completeExternalPurchase", proceed ? "true" : "false");
    // Despite its name the parameter is the id made up in canContinuePurchase(), not a product id.
    auto found = m_appStorePurchases.find(productId);
    if (found == m_appStorePurchases.end())
        return;
    const plat::storekit::ProductPtr product = found->second;
    if (proceed)
        placeToPaymentQueue(product);
    // Yes or no, the answer uses up the id: a second call with it finds nothing and cannot queue
    // the payment twice.
    m_appStorePurchases.erase(found);
}

} // namespace mln::payment
