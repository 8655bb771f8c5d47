#include "mln/payment/PaymentProvider.h"

#include "mln/billing/PaymentCatalogService.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"

namespace mln::payment
{

lang::event::Event<void()> PaymentProvider::PAYMENT_INITIALIZATION_COMPLETED;

PaymentProvider::PaymentProvider(std::shared_ptr<CatalogService> catalogService)
    : m_catalogService(std::move(catalogService))
{
}

PaymentProvider::~PaymentProvider() = default;

void PaymentProvider::log(const char* operation) const
{
    logInternalTag(4, tag(), "%s", operation);
}

int PaymentProvider::getRestoreType()
{
    log("getRestoreType");
    throw Exception("Restore not supported for " + getName());
}

bool PaymentProvider::identifiesByTransactionId()
{
    return false;
}

void PaymentProvider::checkPaymentQueue()
{
}

bool PaymentProvider::validReceipt(const PaymentTransaction&)
{
    return true;
}

bool PaymentProvider::isEnabled()
{
    return true;
}

void PaymentProvider::setStealthMode()
{
}

void PaymentProvider::completeExternalPurchase(const std::string&, bool)
{
    log("completeExternalPurchase");
    throw Exception("completeExternalPurchase not supported for " + getName());
}

void PaymentProvider::restorePurchases()
{
    log("restorePurchases");
    throw Exception("Restore not supported for " + getName());
}

void PaymentProvider::setPaymentProviderListener(const std::shared_ptr<PaymentProviderListener>& listener)
{
    log("setPaymentProviderListener");
    m_listener = listener;
}

void PaymentProvider::setExternalPurchaseHandler(const ExternalPurchaseHandler& handler)
{
    log("setExternalPurchaseHandler");
    m_externalPurchaseHandler = handler;
}

void PaymentProvider::initialize(const std::shared_ptr<core::AsyncServiceBase>& service,
    const std::shared_ptr<IdentitySessionBase>& session, const InitializationCallback& done)
{
    log("initialize");
    m_service = service;
    m_session = session;
    m_initializationCallback = done;
    m_catalogService->fetch(
        getName(), [this](const std::vector<Payment::Product>& products) { catalogLoaded(products); },
        [this](const std::string& error) { catalogLoadingFailed(error); });
}

const std::vector<Payment::Product>& PaymentProvider::getCatalog() const
{
    log("getCatalog");
    return m_catalog;
}

void PaymentProvider::restore(std::function<void(const std::vector<std::string>&)> onDone, std::function<void()> onFailed)
{
    log("restore");
    m_restoreDoneCallback = std::move(onDone);
    m_restoreFailedCallback = std::move(onFailed);
    restorePurchases();
}

std::shared_ptr<CatalogService> PaymentProvider::getCatalogService()
{
    return m_catalogService;
}

void PaymentProvider::catalogLoaded(const std::vector<Payment::Product>& products)
{
    log("catalogLoaded");
    m_catalog = products;
    initializeProvider();
}

void PaymentProvider::catalogLoadingFailed(const std::string& error)
{
    logInternalTag(4, tag(), "%s: '%s'", "catalogLoadingFailed", error.c_str());
    initializationDone(PROVIDER_CATALOG_FAILED, error);
}

void PaymentProvider::setCatalog(const std::vector<Payment::Product>& products)
{
    log("setCatalog");
    m_catalog = products;
}

void PaymentProvider::initializationDone(PaymentProviderStatus status, const std::string& message)
{
    log("initializationDone");
    m_catalogService->updateCatalog(getName(), m_catalog, m_rejectedProductIds);
    if (!m_initializationCallback)
    {
        logInternalTag(1, tag(), "%s callback not set", getName().c_str());
        return;
    }
    auto service = m_service.lock();
    if (!service)
        return;
    service->postEvent([this, status, message] { m_initializationCallback(status, message); });
}

void PaymentProvider::purchaseDone(const Payment::Product& product, Payment::Info::PurchaseStatus status,
    const std::string& transactionId, const std::map<std::string, std::string>& receiptData)
{
    log("purchaseDone");
    auto listener = m_listener.lock();
    if (!listener)
    {
        logInternalTag(1, tag(), "%s purchase listener not set", getName().c_str());
        return;
    }
    listener->onProviderPurchaseDone(ProviderPurchase(status, product, transactionId, receiptData));
}

void PaymentProvider::purchaseFailed(const Payment::Product& product, Payment::Info::PurchaseStatus status)
{
    log("purchaseFailed");
    auto listener = m_listener.lock();
    if (!listener)
    {
        logInternalTag(1, tag(), "%s purchase listener not set", getName().c_str());
        return;
    }
    listener->onProviderPurchaseDone(ProviderPurchase(status, product));
}

void PaymentProvider::restoreDone(const std::vector<std::string>& productIds)
{
    log("restoreDone");
    if (!m_restoreDoneCallback)
    {
        logInternalTag(1, tag(), "%s callback not set", getName().c_str());
        return;
    }
    auto service = m_service.lock();
    if (!service)
        return;
    service->postEvent([this, productIds] { m_restoreDoneCallback(productIds); });
}

void PaymentProvider::restoreFailed()
{
    log("restoreFailed");
    if (!m_restoreFailedCallback)
    {
        logInternalTag(1, tag(), "%s callback not set", getName().c_str());
        return;
    }
    auto service = m_service.lock();
    if (!service)
        return;
    service->postEvent([this] { m_restoreFailedCallback(); });
}

void PaymentProvider::addRejectedProduct(std::string productId)
{
    logInternalTag(4, tag(), "%s %s: store product id %s ", getName().c_str(), "addRejectedProduct", productId.c_str());
    m_rejectedProductIds.push_back(std::move(productId));
}

} // namespace mln::payment
