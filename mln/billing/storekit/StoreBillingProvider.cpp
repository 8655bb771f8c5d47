/*
 * Runs App Store purchases for the billing layer through StoreKit. Initialization is a chain:
 * initializeProvider requests product data, storeCatalogLoaded merges the answer into the virtual
 * catalog, the wallet may then migrate and check eligibility, and completeInitialization registers
 * with the shared observer and reports success. startPurchase needs the StoreKit products kept by
 * that load. Results arrive in storePurchaseDone, which pairs them with m_currentTransaction or a
 * catalog product, and finishPurchase closes them through the observer. Promoted purchases take a
 * side path, waiting in m_promotedPurchases until the app answers.
 */
#include "mln/billing/storekit/StoreBillingProvider.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/pf/UUID.h"
#include "mln/billing/BillingTransaction.h"
#include "mln/billing/BillingUtils.h"
#include "mln/billing/InternalProduct.h"
#include "mln/billing/storekit/StoreKitBillingObserver.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Logging.h"
#include "mln/core/Platform.h"
#include "mln/session/IdentitySessionBase.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace mln::billing
{
namespace
{
const char* const kStoreTag = "billing/iOSStore";

// The numbers follow StoreKit's period units, where 0 is a day; an unknown number also reads as
// "Day".
std::string periodUnitText(int unit)
{
    switch (unit)
    {
    case 1:
        return "Week";
    case 2:
        return "Month";
    case 3:
        return "Year";
    default:
        return "Day";
    }
}

// Mode 0 and any unknown mode give "PayAsYouGo".
std::string paymentModeText(int mode)
{
    switch (mode)
    {
    case 1:
        return "PayUpFront";
    case 2:
        return "FreeTrial";
    default:
        return "PayAsYouGo";
    }
}

std::string base64(const std::string& bytes)
{
    // Base64 writes 4 characters for each started group of 3 bytes, and EVP_EncodeBlock adds a
    // terminating zero, hence the extra 1. For 4 bytes this gives 4 * 2 + 1 = 9.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
        static_cast<int>(bytes.size()));
    // The returned length leaves out the terminating zero, so the resize cuts it off: 9 becomes 8
    // in the example above. Empty input ends as an empty string.
    text.resize(static_cast<size_t>(length));
    return text;
}
}

StoreBillingProvider::StoreBillingProvider(std::shared_ptr<CatalogService> catalogService, std::shared_ptr<WalletService> walletService)
    : BillingProvider(std::move(catalogService)), m_walletService(std::move(walletService))
{
}

StoreBillingProvider::~StoreBillingProvider()
{
    if (m_productsRequest)
    {
        // The delegate is detached before the cancel, so that a late answer is not delivered
        // through it while this object is going away.
        m_productsRequest->SetDelegate({});
        m_productsRequest->Cancel();
    }
}

void StoreBillingProvider::logOperation(const char* operation) const
{
    logInternalTag(4, kStoreTag, "%s %s", getName().c_str(), operation);
}

void StoreBillingProvider::logEvent(const std::map<std::string, std::string>& parameters) const
{
    std::string text;
    for (const auto& [key, value] : parameters)
        text += "[" + key + "] = " + value + "; ";
    logInternalTag(4, kStoreTag, "Event: %s", text.c_str());
}

bool StoreBillingProvider::isEnabled()
{
    // StoreKit answers no when payments are restricted on the device, for example by parental
    // controls.
    return plat::storekit::PaymentQueue::CanMakePayments();
}

void StoreBillingProvider::initializeProvider()
{
    logOperation("initializeProvider");
    // Stays set until completeInitialization; while it is set, storePurchaseDone drops pending
    // reports.
    m_initializing = true;
    // Being a set, it asks only once for a store name shared by several virtual products. Products
    // without an ITUNES name are not requested at all.
    std::set<std::string> identifiers;
    for (const VirtualProduct& product : virtualProducts())
    {
        const std::string name = product.storeProductName(Billing::ITUNES);
        if (!name.empty())
            identifiers.insert(name);
    }
    logInternalTag(4, kStoreTag, "request the App Store localized info for %lu products", static_cast<unsigned long>(identifiers.size()));
    // Initialization can be started again while a request is running. The old request is silenced
    // and cancelled first, so that its answer is not taken for that of the new one.
    if (m_productsRequest)
    {
        m_productsRequest->SetDelegate({});
        m_productsRequest->Cancel();
        m_productsRequest.reset();
    }
    m_productsRequest = std::make_shared<plat::storekit::ProductsRequest>(identifiers);
    // shared_from_this needs the provider to be owned by a shared_ptr already, so this cannot run
    // from the constructor. The delegate is attached before Start so that the answer has a
    // receiver.
    m_requestDelegate = std::make_shared<StoreKitBillingDelegate>(shared_from_this());
    m_productsRequest->SetDelegate(m_requestDelegate);
    m_productsRequest->Start();
}

std::string StoreBillingProvider::formatPrice(const std::string& price, const std::string& locale)
{
    return plat::storekit::FormatPrice(price, locale);
}

std::string StoreBillingProvider::getCurrencyCode(const plat::storekit::Product& product)
{
    return plat::storekit::CurrencyCode(product.priceLocale);
}

// Builds the property map that InternalProduct is made from. The introductory flag is only ever
// raised here, never cleared, so one flag can be passed through a whole loop and tells at the end
// whether any product had an introductory price.
std::map<std::string, std::string> StoreBillingProvider::storeDetails(const VirtualProduct& virtualProduct, const plat::storekit::Product& product,
    bool& introductory)
{
    // The optional fields are dereferenced unchecked; storeCatalogLoaded has to reject products
    // lacking them before calling.
    std::map<std::string, std::string> details {{"storeProductName", virtualProduct.storeProductName(Billing::ITUNES)},
        {"storeProductId", virtualProduct.storeProductId(Billing::ITUNES)}, {"localizedTitle", *product.localizedTitle},
        {"localizedPrice", formatPrice(*product.price, product.priceLocale)}, {"localizedDescr", *product.localizedDescription},
        {"unformattedPrice", *product.price}, {"currencyCode", getCurrencyCode(product)},
        {"countryCode", plat::storekit::CountryCode(product.priceLocale)}};
    // The store kit has subscription periods and introductory prices from system 11.2 on.
    if (core::Platform::systemVersionBelow(11, 2))
        return details;
    // Without a subscription period the two keys are absent rather than empty.
    if (product.subscriptionPeriod)
    {
        details["subscriptionPeriodUnit"] = periodUnitText(product.subscriptionPeriod->unit);
        details["subscriptionPeriodNumberOfUnits"] = std::to_string(product.subscriptionPeriod->numberOfUnits);
    }
    if (product.introductoryPrice)
    {
        const plat::storekit::ProductDiscount& intro = *product.introductoryPrice;
        details["introductorySubPeriodUnit"] = periodUnitText(intro.subscriptionPeriod.unit);
        details["introductorySubPeriodNumberOfUnits"] = std::to_string(intro.subscriptionPeriod.numberOfUnits);
        details["introductoryUnformattedPrice"] = intro.price;
        details["introductoryLocalizedPrice"] = formatPrice(intro.price, intro.priceLocale);
        details["introductoryPaymentMode"] = paymentModeText(intro.paymentMode);
        introductory = true;
    }
    return details;
}

// A null list means that the request failed and ends initialization with an error. An empty list
// is not an error: it leads to an empty merged catalog, and initialization goes on.
void StoreBillingProvider::storeCatalogLoaded(const std::vector<plat::storekit::ProductPtr>* products)
{
    logOperation("storeCatalogLoaded");
    // The request has been answered, so it is dropped here; otherwise the destructor or a new
    // initialization would cancel a finished request.
    m_productsRequest.reset();
    if (!products)
    {
        logInternalTag(1, kStoreTag, "%s", "No products received from StoreKit");
        initializationDone(STATUS_PROVIDER_ERROR, "No products received from StoreKit");
        return;
    }
    bool introductory = false;
    std::vector<Billing::Product> merged;
    for (const plat::storekit::ProductPtr& product : *products)
    {
        // One incomplete product fails the whole load, before setProducts is reached. The check
        // also guards the dereferences below and in storeDetails.
        if (!product || !product->productIdentifier || !product->price || !product->localizedTitle || !product->localizedDescription)
        {
            logInternalTag(1, kStoreTag, "%s", "Received a corrupt or incomplete product from StoreKit");
            initializationDone(STATUS_PROVIDER_ERROR, "Received a corrupt or incomplete product from StoreKit");
            return;
        }
        const std::string& identifier = *product->productIdentifier;
        // The loop does not stop at the first match, because several virtual products may share
        // one store name; each gets its own merged entry.
        for (const VirtualProduct& virtualProduct : virtualProducts())
        {
            if (virtualProduct.storeProductName(Billing::ITUNES) != identifier)
                continue;
            const auto details = storeDetails(virtualProduct, *product, introductory);
            // Keyed by the virtual name, not the store name, since startPurchase looks the product
            // up by its virtual name.
            m_storeProducts[virtualProduct.name] = product;
            merged.push_back(InternalProduct(virtualProduct, details));
        }
    }
    setProducts(merged);
    const std::vector<VirtualProduct>& catalog = virtualProducts();
    // Differing sizes are only logged. With 5 catalog entries and 4 merged, the missing one is
    // named in the log and initialization continues with 4. An entry without an ITUNES name was
    // never requested, so it counts as missing too.
    if (catalog.size() == merged.size())
        logInternalTag(4, kStoreTag, "fetched localized info for all %lu products", static_cast<unsigned long>(merged.size()));
    else
    {
        logInternalTag(2, kStoreTag, "original catalog size: %lu, merged catalog size: %lu ", static_cast<unsigned long>(catalog.size()),
            static_cast<unsigned long>(merged.size()));
        for (const VirtualProduct& virtualProduct : catalog)
        {
            const std::string name = virtualProduct.storeProductName(Billing::ITUNES);
            bool found = false;
            for (const Billing::Product& product : merged)
                found = found || product.getStoreProductName() == name;
            if (!found)
                logInternalTag(2, kStoreTag, "%s Rejected product from catalog: %s ", getName().c_str(), name.c_str());
        }
    }
    // The receipt may be empty, for instance when nothing was bought yet; it is passed on all the
    // same.
    const std::string receipt = getBase64Receipt();
    logInternalTag(4, kStoreTag, "app store receipt size is %lu", static_cast<unsigned long>(receipt.size()));
    if (m_walletService->isMigrationRequired())
    {
        // The callbacks hold the provider, so it stays alive until the wallet has answered. Both
        // of them lead to checkEligibility, so a failed migration does not stop initialization.
        auto self = shared_from_this();
        m_walletService->migrate(
            receipt, [self, introductory, receipt] { self->checkEligibility(introductory, receipt); },
            [self, introductory, receipt](Billing::ErrorCode, const std::string& message) {
                logInternalTag(2, kStoreTag, "Failed to migrate product: %s ", message.c_str());
                self->checkEligibility(introductory, receipt);
            });
    }
    else
        checkEligibility(introductory, receipt);
}

std::string StoreBillingProvider::getBase64Receipt()
{
    // A receipt that cannot be opened gives an empty string, which storePurchaseDone takes as "no
    // receipt".
    std::ifstream in(plat::storekit::AppStoreReceiptPath(), std::ios::binary);
    if (!in)
    {
        logInternalTag(2, kStoreTag, "%s getBase64Receipt(): No local receipt", getName().c_str());
        return std::string();
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return base64(bytes.str());
}

void StoreBillingProvider::checkEligibility(bool hasIntroductoryPrice, const std::string& receipt)
{
    // Eligibility matters only for introductory prices, so without one the wallet is not asked.
    if (!hasIntroductoryPrice)
    {
        completeInitialization();
        return;
    }
    auto self = shared_from_this();
    m_walletService->checkEligibility(
        receipt,
        [self](const std::vector<std::string>& names) {
            // The wallet answers with store product names, and the products it names lose their
            // introductory price. This happens before completeInitialization, so the success
            // report comes after the prices are settled.
            for (const std::string& name : names)
                for (const Billing::Product& product : self->getProducts())
                    if (product.getStoreProductName() == name)
                    {
                        product.disableIntroductoryPrice();
                        break;
                    }
            self->completeInitialization();
        },
        [self](Billing::ErrorCode, const std::string& message) {
            // A failed check is not fatal: the introductory prices stay as loaded and
            // initialization still succeeds.
            logInternalTag(2, kStoreTag, "Failed to check if product(s) are aligible for discounted price: %s ", message.c_str());
            self->completeInitialization();
        });
}

void StoreBillingProvider::completeInitialization()
{
    // The observer gets the provider while m_initializing is still set, so a pending report
    // arriving during registration is dropped. Success is reported last, when the observer is
    // connected and the flag is down.
    StoreKitBillingObserver::getInstance().setBillingProvider(shared_from_this());
    m_initializing = false;
    initializationDone(STATUS_SUCCESS, std::string());
}

// Returns nothing without a session, which lets the callers try again at the next payment instead
// of keeping a useless value.
std::optional<std::string> StoreBillingProvider::hashedValueFromAccountId()
{
    if (!m_session)
        return std::nullopt;
    const std::string account = m_session->getAccountId();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(account.data()), account.size(), digest);
    std::string text;
    for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i)
    {
        // A hyphen goes before every fourth byte except the first. The 32 bytes give 64 hex digits
        // in 8 groups, and with 7 hyphens the text is 71 characters long.
        if (i > 0 && i % 4 == 0)
            text += "-";
        // Two hex digits and the terminating zero.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        text += hex;
    }
    return text;
}

void StoreBillingProvider::startPurchase(std::shared_ptr<BillingTransaction> transaction)
{
    logOperation("startPurchase");
    // The purchase goes on without waiting for a result of this step.
    m_walletService->prepare(transaction, {}, {});
    const auto& properties = transaction->m_product.getProperties();
    const auto askToBuy = properties.find("simulatesAskToBuyInSandbox");
    // Only the exact text "true" turns the simulation on; a missing property or any other value
    // leaves it off.
    const bool simulateAskToBuy = askToBuy != properties.end() && askToBuy->second == "true";
    const std::string& name = transaction->m_product.getVirtualProductName();
    const auto found = m_storeProducts.find(name);
    // Happens when the catalog is not loaded or the store did not return this product. The failure
    // is reported before m_currentTransaction is touched.
    if (found == m_storeProducts.end())
    {
        purchaseFailed(transaction->m_product, Billing::PurchaseInfo::FAILED);
        return;
    }
    logInternalTag(4, kStoreTag, "Start to purchase %s", name.c_str());
    // Set before the payment is queued, so that storePurchaseDone can match the answer to this
    // transaction.
    m_currentTransaction = transaction;
    plat::storekit::Payment payment = plat::storekit::Payment::WithProduct(*found->second);
    // The hash is computed once and kept for later payments; while there is no session it stays
    // empty and is tried again.
    if (!m_hashedAccountId)
        m_hashedAccountId = hashedValueFromAccountId();
    payment.applicationUsername = m_hashedAccountId;
    payment.simulatesAskToBuyInSandbox = simulateAskToBuy;
    plat::storekit::PaymentQueue::Default().AddPayment(payment);
}

void StoreBillingProvider::storePurchaseDone(const plat::storekit::TransactionPtr& transaction, Billing::PurchaseInfo::PurchaseStatus status)
{
    logOperation("storePurchaseDone");
    // Pending reports during initialization are dropped whole: no analytics, no purchaseDone.
    if (status == Billing::PurchaseInfo::PENDING && m_initializing)
        return;
    const std::string receipt = getBase64Receipt();
    // A failure, like a cancellation, proves nothing with a receipt: it is reported without
    // one, so that a purchase refused before the first receipt exists still ends.
    if (receipt.empty() && status != Billing::PurchaseInfo::CANCELED && status != Billing::PurchaseInfo::FAILED)
        return;
    // A pending purchase already gives its StoreKit identifier to the running transaction;
    // finishPurchase later hands m_purchaseId to the observer.
    if (status == Billing::PurchaseInfo::PENDING && m_currentTransaction && transaction->transactionIdentifier)
        m_currentTransaction->setPurchaseId(*transaction->transactionIdentifier);
    if (transaction->payment.productIdentifier.empty())
    {
        logInternalTag(2, kStoreTag, "%s Received a corrupt product from StoreKit", getName().c_str());
        return;
    }
    const std::string productId = transaction->payment.productIdentifier;
    const std::string transactionId = transaction->transactionIdentifier.value_or("");
    // Restored identifiers are collected one by one here and handed over together in
    // storeRestoreDone.
    if (status == Billing::PurchaseInfo::PENDING)
        lang::analytics::log("fs_purchase_approval_sent", {{"product_id", productId}});
    else if (status == Billing::PurchaseInfo::RESTORED)
        m_restoredTransactionIds.push_back(transactionId);
    std::map<std::string, std::string> receiptData;
    // Decided by StoreKit's own transaction state, not by the status argument. In any other state
    // purchaseDone gets an empty map.
    if (transaction->transactionState == plat::storekit::TransactionState::kPurchased || transaction->transactionState == plat::storekit::TransactionState::kRestored)
    {
        receiptData["receipt-data"] = receipt;
        receiptData["product_id"] = productId;
        char date[64];
        // Rounded to whole seconds, yet "%f" still prints six decimals: 12.6 becomes "13.000000".
        // A missing date becomes "0.000000".
        std::snprintf(date, sizeof date, "%f", std::round(transaction->transactionDate.value_or(0.0)));
        receiptData["purchaseDate"] = date;
        // A restored transaction has an identifier of its own; the original one links it to the
        // first purchase.
        if (transaction->originalTransaction)
            receiptData["originalTransactionId"] = transaction->originalTransaction->transactionIdentifier.value_or("");
    }
    const std::map<std::string, std::string> event {{"action", "itunes_start_purchase_verification"}, {"product_id", productId},
        {"transaction_id", transactionId}, {"purchase_state", utils::purchaseStatusToString(status)}};
    lang::analytics::log("wallet_purchase_flow", event);
    logEvent(event);
    // The running transaction's product is preferred when its store name matches. Otherwise, as
    // for restored or promoted purchases, the first catalog product with that store name is taken.
    // If neither fits, purchaseDone is not called.
    const Billing::Product* chosen = nullptr;
    if (m_currentTransaction && m_currentTransaction->m_product.getStoreProductName() == productId)
        chosen = &m_currentTransaction->m_product;
    else
        for (const Billing::Product& product : getProducts())
            if (product.getStoreProductName() == productId)
            {
                chosen = &product;
                break;
            }
    // The report may drop the last holder of the current transaction: keep it until done.
    const std::shared_ptr<BillingTransaction> current = m_currentTransaction;
    if (chosen)
        purchaseDone(*chosen, status, transactionId, receiptData);
    m_currentTransaction.reset();
}

void StoreBillingProvider::finishPurchase(std::shared_ptr<BillingTransaction> transaction)
{
    logOperation("finishPurchase");
    const std::string identifier = transaction->m_purchaseId;
    const std::map<std::string, std::string> event {{"action", "itunes_finish_transaction"},
        {"product_id", transaction->m_product.getStoreProductName()}, {"transaction_id", identifier},
        {"purchase_state", utils::purchaseStatusToString(transaction->m_purchaseStatus)}};
    lang::analytics::log("wallet_purchase_flow", event);
    logEvent(event);
    StoreKitBillingObserver::getInstance().finishTransaction(identifier, transaction->m_purchaseStatus);
}

void StoreBillingProvider::restorePurchases()
{
    logOperation("restorePurchases");
    // Identifiers left from an earlier restore would be reported together with the new ones, so
    // they are cleared. The new restore starts in either case.
    if (!m_restoredTransactionIds.empty())
    {
        logInternalTag(2, kStoreTag, "%s Start restore purchases, but previous restore request is not finished yet.", getName().c_str());
        m_restoredTransactionIds.clear();
    }
    plat::storekit::PaymentQueue::Default().RestoreCompletedTransactions();
}

void StoreBillingProvider::storeRestoreDone(bool success)
{
    logOperation("storeRestoreDone");
    if (success)
    {
        // The list is copied and emptied before the report, so that a restore started from within
        // restoreDone begins with an empty list.
        const std::vector<std::string> ids = m_restoredTransactionIds;
        m_restoredTransactionIds.clear();
        restoreDone(ids);
    }
    else
        restoreFailed();
}

void StoreBillingProvider::checkPaymentQueue()
{
    logOperation("checkPaymentQueue");
    plat::storekit::PaymentQueue& queue = plat::storekit::PaymentQueue::Default();
    // Feeds the transactions now in the queue to the observer's update method, as if StoreKit had
    // just announced them.
    StoreKitBillingObserver::getInstance().UpdatedTransactions(queue, queue.Transactions());
}

// Decides about a purchase begun in the App Store. True lets it go on at once. False means either
// that the product is unknown and the purchase is ignored, or that the app is asked first and
// completePromotedPurchase settles it later.
bool StoreBillingProvider::canContinuePurchase(const plat::storekit::ProductPtr& product)
{
    logOperation("canContinuePurchase");
    const std::string identifier = product && product->productIdentifier ? *product->productIdentifier : std::string();
    const Billing::Product* found = nullptr;
    for (const Billing::Product& candidate : getProducts())
        if (candidate.getStoreProductName() == identifier)
        {
            found = &candidate;
            break;
        }
    if (!found)
    {
        logInternalTag(2, kStoreTag, "%s Product '%s' not found in catalog, user initiated purchase will be ignored", getName().c_str(), identifier.c_str());
        return false;
    }
    if (!m_promotedPurchaseHandler)
    {
        logInternalTag(4, kStoreTag, "%s Proceed with user initiated purchase of '%s' without app confirmation", getName().c_str(), identifier.c_str());
        return true;
    }
    pf::UUID uuid;
    const std::string id = uuid.generateUUID();
    // Stored before the event is posted, so that a handler answering at once already finds its
    // entry. The generated id is what the app must give back.
    m_promotedPurchases[id] = product;
    if (auto service = m_service.lock())
    {
        // The event runs later, when the handler may have been replaced or the catalog reloaded;
        // found points into that catalog, so the event carries copies.
        const auto handler = m_promotedPurchaseHandler;
        const Billing::Product copy = *found;
        service->postEvent([handler, copy, id] { handler(copy, id); });
    }
    // False holds the payment back for now. Once the app agrees, placeToPaymentQueue adds it;
    // returning true here as well would queue it twice.
    return false;
}

// Unlike startPurchase, this sets no m_currentTransaction, as there is no BillingTransaction for a
// promoted purchase. The product must not be null.
void StoreBillingProvider::placeToPaymentQueue(const plat::storekit::ProductPtr& product)
{
    logInternalTag(4, kStoreTag, "%s", "placeToPaymentQueue");
    plat::storekit::Payment payment = plat::storekit::Payment::WithProduct(*product);
    if (!m_hashedAccountId)
        m_hashedAccountId = hashedValueFromAccountId();
    payment.applicationUsername = m_hashedAccountId;
    plat::storekit::PaymentQueue::Default().AddPayment(payment);
}

void StoreBillingProvider::completePromotedPurchase(const std::string& purchaseId, bool proceed)
{
    logInternalTag(4, kStoreTag, "%s, continue: %s", "completePromotedPurchase", proceed ? "true" : "false");
    const auto found = m_promotedPurchases.find(purchaseId);
    // An unknown or already answered id is ignored.
    if (found == m_promotedPurchases.end())
        return;
    // The pointer is copied out because erasing the entry invalidates found. Erasing before
    // queueing means that one id can start at most one payment; a refusal just drops the entry.
    const plat::storekit::ProductPtr product = found->second;
    m_promotedPurchases.erase(found);
    if (proceed)
        placeToPaymentQueue(product);
}
}
