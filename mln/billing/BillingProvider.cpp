/*
 * Carries the steps that store providers share: it loads the catalog, keeps the products this
 * store has a name for, and reports how initialization, purchases and restores ended. initialize
 * has to come first, since it stores the service that later results are posted through.
 * Initialization and restore results go through that service's event queue, while purchase results
 * go straight to the listener. Service and listener are held weakly, so a result that arrives
 * after its receiver has gone is dropped.
 */
#include "mln/billing/BillingProvider.h"

#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"

#include <algorithm>

namespace mln::billing
{
const lang::event::Event<void()> BillingProvider::BILLING_INITIALIZATION_COMPLETED;

BillingProvider::BillingProvider(std::shared_ptr<CatalogService> catalogService)
    : m_catalogService(std::move(catalogService))
{
}

BillingProvider::~BillingProvider() = default;

void BillingProvider::log(const char* operation) const
{
    logInternalTag(4, "Billing/" + getName(), "%s", operation);
}

bool BillingProvider::purchasesRestoredAutomatically()
{
    log("purchasesRestoredAutomatically");
    throw Exception("Restore not supported for " + getName());
}

void BillingProvider::completePromotedPurchase(const std::string&, bool)
{
    log("completePromotedPurchase");
    throw Exception("completePromotedPurchase not supported for " + getName());
}

void BillingProvider::restorePurchases()
{
    log("restorePurchases");
    throw Exception("Restore not supported for " + getName());
}

void BillingProvider::initialize(std::weak_ptr<core::AsyncServiceBase> service, std::shared_ptr<IdentitySessionBase> session,
    const std::function<void(Status, const std::string&)>& callback)
{
    log("initialize");
    m_service = std::move(service);
    m_session = std::move(session);
    m_initializationCallback = callback;
    // Comes after the assignments because both answers can end in initializationDone, which needs
    // the callback and the service. The lambdas hold a plain this, so the provider has to be alive
    // when the catalog answers.
    m_catalogService->fetch([this](const std::vector<VirtualProduct>& products) { catalogLoaded(products); },
        [this](Billing::ErrorCode code, const std::string& message) { catalogLoadingFailed(code, message); });
}

void BillingProvider::setProducts(const std::vector<Billing::Product>& products)
{
    log("setProducts");
    if (&products != &m_products)
        m_products = products;
}

Billing::Provider BillingProvider::getProvider()
{
    const std::string name = getName();
    if (name == "iOSStore")
        return Billing::ITUNES;
    if (name == "GooglePlay")
        return Billing::GOOGLE_PLAY;
    // Any other name counts as the simulator, so a new store needs its own branch above or its
    // products are filtered by the simulator's names. DEFAULT is not returned.
    return Billing::SIMULATOR;
}

void BillingProvider::catalogLoaded(const std::vector<VirtualProduct>& products)
{
    log("catalogLoaded");
    m_virtualProducts = products;
    const Billing::Provider kind = getProvider();
    // Of three products where the second has no name for this store, the first and third remain,
    // in order. This precedes initializeProvider so that it starts from the filtered list.
    m_virtualProducts.erase(std::remove_if(m_virtualProducts.begin(), m_virtualProducts.end(),
                                [kind](const VirtualProduct& product) { return product.storeProductName(kind).empty(); }),
        m_virtualProducts.end());
    initializeProvider();
}

// The error code is dropped: whatever went wrong, the callback sees STATUS_CATALOG_ERROR and the
// message, and initializeProvider is not run.
void BillingProvider::catalogLoadingFailed(Billing::ErrorCode, const std::string& message)
{
    logInternalTag(4, "Billing/" + getName(), "%s: '%s'", "catalogLoadingFailed", message.c_str());
    initializationDone(STATUS_CATALOG_ERROR, message);
}

void BillingProvider::initializationDone(Status status, const std::string& message)
{
    log("initializationDone");
    if (!m_initializationCallback)
    {
        logInternalTag(1, "Billing/" + getName(), "%s callback not set", getName().c_str());
        return;
    }
    // Emptied on success and failure alike, so whatever a provider needs from the list later has
    // to be copied before it gets here.
    m_virtualProducts.clear();
    auto service = m_service.lock();
    if (!service)
        return;
    // Status and message are copied into the event, but the callback member is read when the event
    // runs.
    service->postEvent([this, status, message] { m_initializationCallback(status, message); });
}

void BillingProvider::setBillingProviderListener(const std::shared_ptr<BillingProviderListener>& listener)
{
    log("setBillingProviderListener");
    m_listener = listener;
}

void BillingProvider::setPromotedPurchaseHandler(const std::function<void(const Billing::Product&, const std::string&)>& handler)
{
    log("setPromotedPurchaseHandler");
    m_promotedPurchaseHandler = handler;
}

void BillingProvider::purchaseDone(const Billing::Product& product, Billing::PurchaseInfo::PurchaseStatus status,
    const std::string& purchaseId, const std::map<std::string, std::string>& receiptData)
{
    log("purchaseDone");
    auto listener = m_listener.lock();
    if (!listener)
    {
        logInternalTag(1, "Billing/" + getName(), "%s purchase listener not set", getName().c_str());
        return;
    }
    listener->onProviderPurchaseDone(ProviderPurchase(status, product, purchaseId, receiptData));
}

void BillingProvider::purchaseFailed(const Billing::Product& product, Billing::PurchaseInfo::PurchaseStatus status)
{
    log("purchaseFailed");
    auto listener = m_listener.lock();
    if (!listener)
    {
        logInternalTag(1, "Billing/" + getName(), "%s purchase listener not set", getName().c_str());
        return;
    }
    // Failures use the same listener method with an empty purchase id and no receipt data, so the
    // status is what tells them apart.
    listener->onProviderPurchaseDone(ProviderPurchase(status, product, std::string(), {}));
}

void BillingProvider::restore(std::function<void(const std::vector<std::string>&)> onSuccess, std::function<void()> onFailure)
{
    log("restore");
    m_restoreSuccessCallback = std::move(onSuccess);
    m_restoreFailureCallback = std::move(onFailure);
    // Runs after both callbacks are stored, so a provider may finish within the call. If the base
    // version throws, neither callback runs.
    restorePurchases();
}

void BillingProvider::restoreDone(const std::vector<std::string>& purchaseIds)
{
    log("restoreDone");
    if (!m_restoreSuccessCallback)
    {
        logInternalTag(1, "Billing/" + getName(), "%s callback not set", getName().c_str());
        return;
    }
    auto service = m_service.lock();
    if (!service)
        return;
    // An empty id list still counts as success and is delivered like any other.
    service->postEvent([this, purchaseIds] { m_restoreSuccessCallback(purchaseIds); });
}

void BillingProvider::restoreFailed()
{
    log("restoreFailed");
    if (!m_restoreFailureCallback)
    {
        logInternalTag(1, "Billing/" + getName(), "%s callback not set", getName().c_str());
        return;
    }
    auto service = m_service.lock();
    if (!service)
        return;
    service->postEvent([this] { m_restoreFailureCallback(); });
}
}
