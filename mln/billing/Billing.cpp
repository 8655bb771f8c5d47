#include "mln/billing/Billing.h"

#include "Tessel/lang/EventProcessor.h"
#include "mln/billing/BillingProviderFactory.h"
#include "mln/billing/BillingQueue.h"
#include "mln/billing/BillingUtils.h"
#include "mln/billing/CatalogService.h"
#include "mln/billing/WalletService.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"

#include <algorithm>
#include <atomic>

namespace mln
{
namespace
{
const char* const kBillingTag = "Billing";

void logException(const char* operation, const std::exception& e)
{
    logInternalTag(2, kBillingTag, "Exception in %s : %s", operation, e.what());
}
}

class Billing::Impl : public billing::BillingQueueListener, public core::AsyncServiceBase, public std::enable_shared_from_this<Billing::Impl>
{
public:
    struct PendingPurchase
    {
        PurchaseSuccessCallback onSuccess;
        PurchaseErrorCallback onError;
    };

    Impl(std::shared_ptr<IdentitySessionBase> session, Provider provider, bool migrationRequired)
        : core::AsyncServiceBase("Billing"), m_session(std::move(session))
    {
        m_catalogService = std::make_shared<billing::CatalogService>(m_session, *this);
        m_walletService = std::make_shared<billing::WalletService>(m_session, *this, migrationRequired);
        m_provider = billing::BillingProviderFactory::getProvider(provider, m_catalogService, m_walletService);
        m_queue = std::make_shared<billing::BillingQueue>(*this, m_provider, m_walletService, *this);
    }

    ~Impl() override
    {
        onShutdown();
        stopHttp();
    }

    void post(core::ErasedCall<> fn) { postEvent(std::move(fn)); }

    void onPaymentError(ErrorCode code, const std::string& message)
    {
        m_blocking = false;
        if (m_onError)
        {
            const auto onError = m_onError;
            post([onError, code, message] { onError(code, message); });
        }
    }

    void initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const PurchaseSuccessCallback& onTransactionUpdated,
        const PromotedPurchaseCallback& onPromotedPurchase)
    {
        try
        {
            if (m_blocking)
                throw Exception("Blocking operation is ongoing");
            m_initialized = false;
            m_blocking = true;
            m_onInitialized = onSuccess;
            m_onError = onError;
            m_onTransactionUpdated = onTransactionUpdated;
            m_onPromotedPurchase = onPromotedPurchase;
            initializeBillingProvider();
        }
        catch (const std::exception& e)
        {
            logException("initialize", e);
            m_blocking = false;
            if (onError)
            {
                const std::string message = std::string("Failed to initialize: ") + e.what();
                post([onError, message] { onError(ERROR_FAILED, message); });
            }
        }
    }

    void initializeBillingProvider()
    {
        if (!m_provider)
        {
            onPaymentError(ERROR_FAILED, "Payment provider is not available.");
            return;
        }
        try
        {
            m_provider->setBillingProviderListener(m_queue);
            m_provider->setPromotedPurchaseHandler(m_onPromotedPurchase);
            std::weak_ptr<core::AsyncServiceBase> service = std::static_pointer_cast<core::AsyncServiceBase>(shared_from_this());
            m_provider->initialize(service, m_session,
                [this](billing::BillingProvider::Status status, const std::string& message) { onProviderInitializationDone(status, message); });
        }
        catch (const std::exception& e)
        {
            logInternalTag(2, kBillingTag, "Exception in %s: %s", "initializeBillingProvider", e.what());
            onPaymentError(ERROR_FAILED, e.what());
        }
    }

    void onProviderInitializationDone(billing::BillingProvider::Status status, const std::string& message)
    {
        switch (status)
        {
        case billing::BillingProvider::STATUS_SUCCESS:
            try
            {
                m_provider->checkPaymentQueue();
            }
            catch (const std::exception& e)
            {
                logInternalTag(2, kBillingTag, "Exception in %s: %s", "onProviderInitializationDone", e.what());
                onPaymentError(ERROR_PROVIDER_SELECTION, "Failed to select provider.");
                return;
            }
            onBillingProviderSelected();
            return;
        case billing::BillingProvider::STATUS_PROVIDER_ERROR:
            onPaymentError(ERROR_FAILED, message.empty() ? "Failed to select an initialized provider" : message);
            return;
        case billing::BillingProvider::STATUS_CATALOG_ERROR:
            onPaymentError(ERROR_FAILED, message.empty() ? "Failed to load catalog" : message);
            return;
        }
        onPaymentError(ERROR_FAILED, "Unknown error");
    }

    void onBillingProviderSelected()
    {
        try
        {
            if (m_provider->purchasesRestoredAutomatically())
            {
                restorePurchases(
                    true, [this] { completeProviderInitialization(); },
                    [this](ErrorCode, const std::string& message) {
                        logInternalTag(2, kBillingTag, "Auto-restore failed:  %s", message.c_str());
                        completeProviderInitialization();
                    });
                return;
            }
        }
        catch (const std::exception& e)
        {
            logException("onBillingProviderSelected", e);
        }
        completeProviderInitialization();
    }

    void completeProviderInitialization()
    {
        try
        {
            m_walletService->fetch(
                [this] {
                    m_initialized = true;
                    m_blocking = false;
                    if (m_onInitialized)
                        post(m_onInitialized);
                    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, billing::BillingProvider::BILLING_INITIALIZATION_COMPLETED);
                },
                [this](ErrorCode code, const std::string& message) { onPaymentError(code, message); });
        }
        catch (const std::exception& e)
        {
            logException("completeProviderInitialization", e);
            onPaymentError(ERROR_FAILED, e.what());
        }
    }

    void throwIfNotInitialized() const
    {
        if (!m_initialized)
            throw Exception("Billing object is not initialized.");
    }

    bool isEnabled() const
    {
        if (!m_provider || !m_initialized)
            return false;
        try
        {
            return m_provider->isEnabled();
        }
        catch (const std::exception& e)
        {
            logException("isEnabled", e);
            return false;
        }
    }

    void purchase(const Product& product, const PurchaseSuccessCallback& onSuccess, const PurchaseErrorCallback& onError)
    {
        try
        {
            throwIfNotInitialized();
            if (!isEnabled())
                throw Exception("Payments are disabled for this device.");
            logInternalTag(4, kBillingTag, "Purchasing virtual product '%s'", product.getVirtualProductName().c_str());
            const auto& products = m_provider->getProducts();
            if (std::none_of(products.begin(), products.end(),
                    [&](const Product& candidate) { return candidate.getVirtualProductName() == product.getVirtualProductName(); }))
            {
                logInternalTag(4, kBillingTag, "%s : error: product not found", "purchase");
                throw Exception("Product not found.");
            }
            const std::string transactionId = m_queue->startPurchase(product);
            m_pendingPurchases[transactionId] = PendingPurchase {onSuccess, onError};
        }
        catch (const std::exception& e)
        {
            logException("purchase", e);
            if (onError)
            {
                const PurchaseInfo info(PurchaseInfo::FAILED, product);
                post([onError, info] { onError(ERROR_FAILED, info); });
            }
        }
    }

    void onBillingTransactionUpdated(PurchaseInfo info) override
    {
        const PurchaseInfo::PurchaseStatus status = info.getStatus();
        const std::string statusText = billing::utils::purchaseStatusToString(status);
        logInternalTag(4, kBillingTag, "Status for virtual product '%s' changed to '%s'", info.getProduct().getVirtualProductName().c_str(), statusText.c_str());
        bool restoreSettled = false;
        if (m_restoreInProgress && (status == PurchaseInfo::SUCCEEDED || status == PurchaseInfo::FAILED || status == PurchaseInfo::RESTORED || status == PurchaseInfo::EXPIRED || status == PurchaseInfo::REFUNDED))
        {
            const std::string& id = info.getPurchaseId();
            if (m_restoreAwaitedIds.empty())
                m_restoreSettledIds.push_back(id);
            else
            {
                m_restoreAwaitedIds.erase(std::remove(m_restoreAwaitedIds.begin(), m_restoreAwaitedIds.end(), id), m_restoreAwaitedIds.end());
                restoreSettled = m_restoreAwaitedIds.empty();
            }
        }
        if (status == PurchaseInfo::EXPIRED || status == PurchaseInfo::REFUNDED)
            logInternalTag(4, kBillingTag, "Purchase is not valid any more: %s", statusText.c_str());
        else
            onPurchaseStatusChanged(info);
        if (restoreSettled)
            onRestoreDone(true);
    }

    void onPurchaseStatusChanged(const PurchaseInfo& info)
    {
        const PurchaseInfo::PurchaseStatus status = info.getStatus();
        logInternalTag(4, kBillingTag, "onPurchaseStatusChanged(): Status for product '%s' changed to '%s'",
            info.getProduct().getVirtualProductName().c_str(), billing::utils::purchaseStatusToString(status).c_str());
        PurchaseSuccessCallback onSuccess = m_restoreInProgress ? PurchaseSuccessCallback() : m_onTransactionUpdated;
        PurchaseErrorCallback onError;
        const auto pending = m_pendingPurchases.find(info.getTransactionId());
        if (pending != m_pendingPurchases.end())
        {
            if (pending->second.onSuccess)
                onSuccess = pending->second.onSuccess;
            onError = pending->second.onError;
            if (status == PurchaseInfo::WAITING)
                return;
            m_pendingPurchases.erase(pending);
        }
        switch (status)
        {
        case PurchaseInfo::SUCCEEDED:
        case PurchaseInfo::PENDING:
            if (onSuccess)
                post([onSuccess, info] { onSuccess(info); });
            break;
        case PurchaseInfo::FAILED:
            if (onError)
                post([onError, info] { onError(ERROR_FAILED, info); });
            break;
        case PurchaseInfo::CANCELED:
            if (onError)
                post([onError, info] { onError(ERROR_PURCHASE_CANCELED, info); });
            break;
        default:
            break;
        }
    }

    void restorePurchases(bool automatic, const SuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        bool started = false;
        try
        {
            if (!automatic)
                throwIfNotInitialized();
            if (m_restoreInProgress)
                throw Exception("Attempt to restore when previous restore request is not finished");
            if (!m_provider)
                throw Exception("Payment provider is not available.");
            m_onRestoreSuccess = onSuccess;
            m_onRestoreError = onError;
            m_restoreInProgress = true;
            started = true;
            m_restoreAwaitedIds.clear();
            m_restoreSettledIds.clear();
            m_provider->restore([this](const std::vector<std::string>& ids) { onProviderRestoreDone(ids); }, [this] { onRestoreDone(false); });
        }
        catch (const std::exception& e)
        {
            logException("restorePurchases", e);
            // A provider that threw runs no restore: this one ends here, with its error alone, and
            // the next may start.
            if (started)
            {
                m_restoreInProgress = false;
                m_onRestoreSuccess = SuccessCallback();
                m_onRestoreError = ErrorCallback();
                m_restoreAwaitedIds.clear();
                m_restoreSettledIds.clear();
            }
            if (onError)
            {
                const std::string message = std::string("Failed to restore purchases: ") + e.what();
                post([onError, message] { onError(ERROR_FAILED, message); });
            }
        }
    }

    void onProviderRestoreDone(const std::vector<std::string>& ids)
    {
        m_restoreAwaitedIds = ids;
        for (const std::string& settled : m_restoreSettledIds)
            m_restoreAwaitedIds.erase(std::remove(m_restoreAwaitedIds.begin(), m_restoreAwaitedIds.end(), settled), m_restoreAwaitedIds.end());
        m_restoreSettledIds.clear();
        if (m_restoreAwaitedIds.empty())
            onRestoreDone(true);
    }

    void onRestoreDone(bool success)
    {
        logInternalTag(4, kBillingTag, "Restore completed with status: success = %s", success ? "true" : "false");
        m_restoreInProgress = false;
        if (success)
        {
            if (m_onRestoreSuccess)
                post(m_onRestoreSuccess);
        }
        else if (m_onRestoreError)
        {
            const auto onError = m_onRestoreError;
            post([onError] { onError(ERROR_FAILED, "Failed to restore purchases"); });
        }
    }

    template<class Consume>
    void consume(Consume&& start, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError)
    {
        try
        {
            throwIfNotInitialized();
            start(
                [this, onSuccess](const std::map<std::string, unsigned int>& consumed) {
                    if (onSuccess)
                    {
                        const std::map<std::string, uint32_t> copy(consumed.begin(), consumed.end());
                        post([onSuccess, copy] { onSuccess(copy); });
                    }
                },
                [this, onError](ErrorCode code, const std::string& message) {
                    if (onError)
                        post([onError, code, message] { onError(code, message); });
                });
        }
        catch (const std::exception& e)
        {
            logException("consume", e);
            if (onError)
            {
                const std::string message = std::string("Failed to consume purchases: ") + e.what();
                post([onError, message] { onError(ERROR_FAILED, message); });
            }
        }
    }

    std::atomic<bool> m_blocking {false};
    bool m_initialized = false;
    std::shared_ptr<IdentitySessionBase> m_session;
    std::shared_ptr<billing::CatalogService> m_catalogService;
    std::shared_ptr<billing::WalletService> m_walletService;
    PurchaseSuccessCallback m_onTransactionUpdated;
    SuccessCallback m_onInitialized;
    ErrorCallback m_onError;
    PromotedPurchaseCallback m_onPromotedPurchase;
    SuccessCallback m_onRestoreSuccess;
    ErrorCallback m_onRestoreError;
    std::map<std::string, PendingPurchase> m_pendingPurchases;
    std::shared_ptr<billing::BillingQueue> m_queue;
    std::shared_ptr<billing::BillingProvider> m_provider;
    bool m_restoreInProgress = false;
    std::vector<std::string> m_restoreAwaitedIds;
    std::vector<std::string> m_restoreSettledIds;
};

namespace
{
std::shared_ptr<Billing::Impl> makeImpl(std::shared_ptr<IdentitySessionBase> session, Billing::Provider provider, bool migrationRequired)
{
    if (!session)
        throw Exception("Payment: Identity is null.");
    return std::make_shared<Billing::Impl>(std::move(session), provider, migrationRequired);
}

const std::vector<Billing::Product>& noProducts()
{
    static const std::vector<Billing::Product>* none = new std::vector<Billing::Product>();
    return *none;
}
}

Billing::Billing(std::shared_ptr<IdentitySessionBase> session, Provider provider, bool migrationRequired)
    : m_impl(makeImpl(std::move(session), provider, migrationRequired))
{
}

Billing::~Billing() = default;

void Billing::onConsumeSuccessCallback(void*, const std::map<std::string, uint32_t>&) {}
void Billing::onPurchaseSuccessCallback(void*, const PurchaseInfo&) {}
void Billing::onSuccessCallback(void*) {}
void Billing::onPurchaseErrorCallback(void*, ErrorCode, const PurchaseInfo&) {}
void Billing::onPromotedPurchaseCallback(void*, const Product&, const std::string&) {}
void Billing::onErrorCallback(void*, ErrorCode, const std::string&) {}

bool Billing::isSupported()
{
    return billing::BillingProviderFactory::isPaymentSupported();
}

void Billing::preInitProvider()
{
    billing::BillingProviderFactory::preInitDefaultProvider();
}

void Billing::initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const PurchaseSuccessCallback& onTransactionUpdated,
    const PromotedPurchaseCallback& onPromotedPurchase)
{
    m_impl->initialize(onSuccess, onError, onTransactionUpdated, onPromotedPurchase);
}

bool Billing::isInitialized() const
{
    return m_impl->m_initialized;
}

bool Billing::isEnabled() const
{
    return m_impl->isEnabled();
}

const std::vector<Billing::Product>& Billing::getProducts() const
{
    return m_impl->m_provider ? m_impl->m_provider->getProducts() : noProducts();
}

void Billing::purchase(const Product& product, const PurchaseSuccessCallback& onSuccess, const PurchaseErrorCallback& onError)
{
    m_impl->purchase(product, onSuccess, onError);
}

void Billing::restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->restorePurchases(false, onSuccess, onError);
}

void Billing::consume(const Consumable& consumable, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    auto wallet = m_impl->m_walletService;
    m_impl->consume([wallet, &consumable](auto done, auto failed) { wallet->consume(consumable, done, failed); }, onSuccess, onError);
}

void Billing::consume(const std::string& itemName, uint32_t amount, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    auto wallet = m_impl->m_walletService;
    m_impl->consume([wallet, &itemName, amount](auto done, auto failed) { wallet->consume(itemName, amount, done, failed); }, onSuccess, onError);
}

const std::vector<Billing::Subscription>& Billing::getSubscriptions() const
{
    return m_impl->m_walletService->getSubscriptions();
}

const std::vector<Billing::Consumable>& Billing::getConsumables() const
{
    return m_impl->m_walletService->getConsumables();
}

const std::vector<Billing::NonConsumable>& Billing::getNonConsumables() const
{
    return m_impl->m_walletService->getNonConsumables();
}

void Billing::setHeadlessMode(bool approve)
{
    if (m_impl->m_provider)
        m_impl->m_provider->setHeadlessMode(approve);
}

void Billing::completePromotedPurchase(const std::string& id, bool proceed)
{
    if (m_impl->m_provider)
        m_impl->m_provider->completePromotedPurchase(id, proceed);
}

bool Billing::purchasesRestoredAutomatically()
{
    return m_impl->m_provider ? m_impl->m_provider->purchasesRestoredAutomatically() : false;
}
}
