#include "mln/payment/Payment.h"

#include "mln/core/Exception.h"
#include "mln/payment/PaymentImpl.h"
#include "mln/payment/PaymentProviderFactory.h"

namespace mln
{

bool Payment::isSupported()
{
    return payment::PaymentProviderFactory::isPaymentSupported();
}

void Payment::preInitProvider()
{
    payment::PaymentProviderFactory::preInitDefaultProvider();
}

std::vector<std::string> Payment::getProviders()
{
    return payment::PaymentProviderFactory::getProviderNames();
}

std::vector<Payment::Product> Payment::getCachedCatalog(const std::string& catalogName, const std::string& providerName)
{
    return Impl::getCachedCatalog(catalogName, providerName);
}

Payment::Payment(const std::string& catalogJson, const std::string& providerName)
    : m_impl(new Impl(catalogJson, providerName))
{
}

namespace
{
std::shared_ptr<IdentitySessionBase> paymentSessionOrThrow(std::shared_ptr<IdentitySessionBase> session)
{
    if (!session)
        throw Exception("Payment: Identity is null.");
    return session;
}
}

Payment::Payment(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId,
    const std::string& providerName, bool cloud)
    : m_impl(new Impl(paymentSessionOrThrow(std::move(session)), bundleId, providerName, cloud))
{
}

Payment::~Payment() = default;

Payment::ErrorCode Payment::initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress)
{
    return m_impl->initialize(onSuccess, onError, onProgress, ExternalPurchaseCallback());
}

Payment::ErrorCode Payment::initializeWithExternalPurchaseCallback(const SuccessCallback& onSuccess,
    const ErrorCallback& onError, const ProgressCallback& onProgress, const ExternalPurchaseCallback& onExternalPurchase)
{
    return m_impl->initialize(onSuccess, onError, onProgress, onExternalPurchase);
}

bool Payment::isInitialized() const
{
    return m_impl->initialized;
}

bool Payment::isEnabled() const
{
    return m_impl->isEnabled();
}

int32_t Payment::getCapabilities() const
{
    return m_impl->capabilities;
}

std::string Payment::getProviderName() const
{
    return m_impl->provider ? m_impl->provider->getName() : std::string();
}

Payment::ErrorCode Payment::fetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    return m_impl->fetchCatalog(onSuccess, onError);
}

const std::vector<Payment::Product>& Payment::getCatalog() const
{
    if (m_impl->provider && m_impl->initialized)
        return m_impl->provider->getCatalog();
    return m_impl->emptyCatalog;
}

Payment::ErrorCode Payment::purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, const ProgressCallback& onProgress)
{
    std::string transactionId;
    return m_impl->purchaseProduct(product, onSuccess, onError, transactionId, onProgress);
}

Payment::ErrorCode Payment::purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress)
{
    return m_impl->purchaseProduct(product, onSuccess, onError, transactionId, onProgress);
}

Payment::ErrorCode Payment::restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress)
{
    return m_impl->restorePurchases(onSuccess, onError, onProgress);
}

Payment::ErrorCode Payment::fetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    return m_impl->fetchWallet(onSuccess, onError);
}

const std::vector<Payment::Voucher>& Payment::getVouchers() const
{
    return m_impl->getVouchers();
}

Payment::ErrorCode Payment::consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    return m_impl->consumeVoucher(voucher, onSuccess, onError);
}

void Payment::setStealthMode()
{
    m_impl->setStealthMode();
}

void Payment::completeExternalPurchase(const std::string& productId, bool proceed)
{
    m_impl->completeExternalPurchase(productId, proceed);
}

void Payment::onSuccessCallback(std::function<void(const std::string&)>*, const std::string&) {}
void Payment::onProgressCallback(std::function<void(const Info&)>*, const Info&) {}
void Payment::onPurchaseErrorCallback(std::function<void(ErrorCode, const Info&)>*, ErrorCode, const Info&) {}
void Payment::onExternalPurchaseCallback(std::function<void(const Product&, const std::string&)>*, const Product&,
    const std::string&)
{
}
void Payment::onPurchaseSuccessCallback(std::function<void(const Info&)>*, const Info&) {}
void Payment::onErrorCallback(std::function<void(ErrorCode, const std::string&)>*, ErrorCode, const std::string&) {}

} // namespace mln
