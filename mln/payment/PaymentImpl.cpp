#include "mln/payment/PaymentImpl.h"

#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Optional.h"
#include "Tessel/lang/Throwable.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/billing/ApCatalog.h"
#include "mln/billing/Catalog.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/payment/CloudPurchaseHandler.h"
#include "mln/payment/LocalPurchaseHandler.h"
#include "mln/payment/PaymentProviderFactory.h"

#include <algorithm>

namespace mln
{
namespace
{
const char* const paymentTag = "Payment";
constexpr int32_t PAYMENT_CAN_RESTORE = 1;
constexpr int32_t PAYMENT_RESTORE_ON_REQUEST = 2;
constexpr int32_t PAYMENT_CLOUD = 4;
constexpr int32_t PAYMENT_LOCAL_CATALOG = 8;

// The statuses 0, 1, 4, 6 and 7 count toward a running restore.
bool paymentCountsForRestore(Payment::Info::PurchaseStatus status)
{
    const int value = static_cast<int>(status);
    return value >= 0 && value <= 7 && ((0xd3 >> value) & 1) != 0;
}
}

const char* const Payment::Impl::registryKey = "com.valmo.mln.payment";

Payment::Impl::Impl(const std::string& catalogJson, const std::string& providerName)
    : core::AsyncServiceBase("Payment"), capabilities(PAYMENT_LOCAL_CATALOG), catalogName("local"), providerName(providerName)
{
    catalog = std::make_shared<Catalog>(catalogJson, *this);
    finishConstruction(std::make_unique<payment::LocalPurchaseHandler>());
}

Payment::Impl::Impl(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId,
    const std::string& providerName, bool cloud)
    : core::AsyncServiceBase("Payment"), capabilities(cloud ? PAYMENT_CLOUD : 0), session(std::move(session)), catalogName(bundleId), providerName(providerName)
{
    catalog = std::make_shared<ApCatalog>(this->session, catalogName, *this);
    std::unique_ptr<payment::PurchaseHandler> handler;
    if (cloud)
        handler = std::make_unique<payment::CloudPurchaseHandler>(this->session, *this);
    else
        handler = std::make_unique<payment::LocalPurchaseHandler>();
    finishConstruction(std::move(handler));
}

void Payment::Impl::finishConstruction(std::unique_ptr<payment::PurchaseHandler> handler)
{
    provider = payment::PaymentProviderFactory::getProvider(providerName, catalog);
    queue = std::make_shared<payment::PaymentQueue>(*this, provider, std::move(handler), *this);
}

Payment::Impl::~Impl()
{
    onShutdown();
    if (provider)
        payment::PaymentProviderFactory::removeProvider(provider);
    stopHttp();
}

Payment::ErrorCode Payment::Impl::initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress, const ExternalPurchaseCallback& onExternalPurchase)
{
    if (busy.load())
        return ERROR_IN_PROGRESS;
    if (!onSuccess || !onError || !onProgress)
        return ERROR_INVALID_ARGUMENT;
    initialized = false;
    busy.store(true);
    try
    {
        initSuccessCallback = onSuccess;
        progressCallback = onProgress;
        initErrorCallback = onError;
        externalPurchaseCallback = onExternalPurchase;
        restoreSuccessCallback = onSuccess;
        restoreErrorCallback = onError;
        pendingPurchases.clear();
        initializePaymentProvider();
        return ERROR_NONE;
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "initialize", e.what());
        busy.store(false);
        return ERROR_FAILED;
    }
}

void Payment::Impl::initializePaymentProvider()
{
    if (!provider)
    {
        onPaymentError(ERROR_FAILED, "Payment provider is not available.");
        return;
    }
    try
    {
        provider->setPaymentProviderListener(queue);
        provider->setExternalPurchaseHandler(externalPurchaseCallback);
        provider->initialize(shared_from_this(), session,
            [this](payment::PaymentProvider::PaymentProviderStatus status, const std::string& text) {
                onProviderInitializationDone(status, text);
            });
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s: %s", "initializePaymentProvider", e.what());
        onPaymentError(ERROR_FAILED, e.what());
    }
}

void Payment::Impl::onProviderInitializationDone(payment::PaymentProvider::PaymentProviderStatus status,
    const std::string& text)
{
    if (catalogReloading)
    {
        catalogReloading = false;
        if (status == payment::PaymentProvider::PROVIDER_READY)
            onCatalogReloadSuccess();
        else
            onCatalogReloadError(ERROR_FAILED, "Failed to reload catalog");
        return;
    }
    if (status == payment::PaymentProvider::PROVIDER_CATALOG_FAILED)
    {
        onPaymentError(ERROR_FAILED, text.empty() ? "Failed to load catalog" : text);
        return;
    }
    if (status == payment::PaymentProvider::PROVIDER_FAILED)
    {
        onPaymentError(ERROR_FAILED, text.empty() ? "Failed to select an initialized provider" : text);
        return;
    }
    if (status != payment::PaymentProvider::PROVIDER_READY)
    {
        onPaymentError(ERROR_FAILED, "Unknown error");
        return;
    }
    try
    {
        provider->checkPaymentQueue();
        onPaymentProviderSelected(provider->getName());
    }
    catch (const lang::Exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s: %s", "onProviderInitializationDone", e.what());
        onPaymentError(ERROR_NOT_INITIALIZED, "Failed to select provider.");
    }
}

void Payment::Impl::onPaymentError(ErrorCode code, const std::string& text)
{
    busy.store(false);
    if (initErrorCallback)
        postEvent([this, code, text] { initErrorCallback(code, text); });
}

void Payment::Impl::onPaymentProviderSelected(const std::string& name)
{
    try
    {
        initialized = false;
        saveCatalog();
        if (wallet && wallet->getPaymentProviderName() != name)
            wallet.reset();
        if ((capabilities & PAYMENT_CLOUD) != 0 && !wallet)
            wallet = std::make_unique<Wallet>(session, name, *this);
        if (provider->canRestorePurchases())
        {
            capabilities |= PAYMENT_CAN_RESTORE;
            if (provider->getRestoreType() != 1)
            {
                startRestore();
                return;
            }
            capabilities |= PAYMENT_RESTORE_ON_REQUEST;
        }
        if ((capabilities & PAYMENT_CLOUD) != 0)
        {
            const SuccessCallback onSuccess = initSuccessCallback;
            const ErrorCallback onError = initErrorCallback;
            wallet->fetch([this, onSuccess, onError](const std::vector<Voucher>& vouchers) { onInitializeCompleted(onSuccess, onError, vouchers); },
                [this, onError](int code, const std::string& text) { onWalletError(onError, code, text, ERROR_FAILED); });
            return;
        }
        initialized = true;
        busy.store(false);
        if (initSuccessCallback)
            postEvent([this, name] { initSuccessCallback(name); });
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "onPaymentProviderSelected", e.what());
        busy.store(false);
        restoring = false;
        if (initErrorCallback)
        {
            const std::string text = e.what();
            postEvent([this, text] { initErrorCallback(ERROR_FAILED, text); });
        }
    }
}

void Payment::Impl::onInitializeCompleted(const SuccessCallback& onSuccess, const ErrorCallback&,
    const std::vector<Voucher>&)
{
    initialized = true;
    recoverPendingVouchers();
    busy.store(false);
    if (onSuccess)
        postEvent([this, onSuccess] { onSuccess(wallet ? wallet->getPaymentProviderName() : std::string()); });
    lang::event::getGlobalEventProcessor().enqueue(0, 0.0f, payment::PaymentProvider::PAYMENT_INITIALIZATION_COMPLETED);
}

void Payment::Impl::onWalletError(const ErrorCallback& onError, int, const std::string& text, ErrorCode errorCode)
{
    busy.store(false);
    if (onError)
        postEvent([onError, errorCode, text] { onError(errorCode, text); });
}

void Payment::Impl::saveCatalog()
{
    util::RegistryAccessor accessor(true);
    util::JSON products(util::JSON::TYPE_ARRAY);
    for (const Product& product : provider->getCatalog())
        products.asArray().push_back(util::toJSON(product.toJSON()));
    util::JSON entry(util::JSON::TYPE_OBJECT);
    entry["products"] = products;
    const std::string key = catalogName + ":" + provider->getName();
    util::JSON& module = accessor.registry()[registryKey];
    if (module.getType() != util::JSON::TYPE_OBJECT)
        module = util::JSON(util::JSON::TYPE_OBJECT);
    module[key] = entry;
}

std::vector<Payment::Product> Payment::Impl::getCachedCatalog(const std::string& catalogName,
    const std::string& providerName)
{
    util::RegistryAccessor accessor(false);
    const std::string name = providerName.empty() ? payment::PaymentProviderFactory::getProviderNames().at(0) : providerName;
    const std::string key = catalogName + ":" + name;
    std::vector<Product> products;
    const util::JSON& root = accessor.registry();
    if (root.getType() != util::JSON::TYPE_OBJECT)
        return products;
    auto module = root.tryGetJSON(registryKey);
    if (!module || module->getType() != util::JSON::TYPE_OBJECT)
        return products;
    auto entry = module->tryGetJSON(key);
    if (!entry || entry->getType() != util::JSON::TYPE_OBJECT)
        return products;
    auto list = entry->tryGetJSON("products");
    if (!list || list->getType() != util::JSON::TYPE_ARRAY)
        return products;
    for (const util::JSON& element : list->asArray())
        products.emplace_back(element.toString(false));
    return products;
}

Payment::ErrorCode Payment::Impl::fetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!provider || !initialized)
        return ERROR_NOT_INITIALIZED;
    if (!session || (capabilities & PAYMENT_LOCAL_CATALOG) != 0)
        return ERROR_NOT_SUPPORTED;
    catalogSuccessCallback = onSuccess;
    catalogErrorCallback = onError;
    catalogReloading = true;
    try
    {
        provider->initialize(shared_from_this(), session,
            [this](payment::PaymentProvider::PaymentProviderStatus status, const std::string& text) {
                onProviderInitializationDone(status, text);
            });
        return ERROR_NONE;
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "fetchCatalog", e.what());
        return ERROR_FAILED;
    }
}

void Payment::Impl::onCatalogReloadSuccess()
{
    saveCatalog();
    if (catalogSuccessCallback)
        postEvent([this] { catalogSuccessCallback(provider->getName()); });
}

void Payment::Impl::onCatalogReloadError(ErrorCode code, const std::string& text)
{
    if (catalogErrorCallback)
        postEvent([this, code, text] { catalogErrorCallback(code, text); });
}

bool Payment::Impl::isEnabled() const
{
    if (!provider || !initialized)
        return false;
    try
    {
        return provider->isEnabled();
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "isEnabled", e.what());
        return false;
    }
}

Payment::ErrorCode Payment::Impl::purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
    const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress)
{
    if (!provider || !initialized)
        return ERROR_NOT_INITIALIZED;
    if (!onSuccess || !onError)
        return ERROR_INVALID_ARGUMENT;
    if (!isEnabled())
        return ERROR_FAILED;
    try
    {
        const std::string productId = product.getId();
        const std::string id = buy(productId);
        if (id == productId)
        {
            logInternalTag(4, paymentTag, "%s : error: product not found", "purchaseProduct");
            return ERROR_FAILED;
        }
        PurchaseCallbacks& entry = pendingPurchases[id];
        entry.onSuccess = onSuccess;
        entry.onError = onError;
        entry.onProgress = onProgress;
        transactionId = id;
        return ERROR_NONE;
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "purchaseProduct", e.what());
        return ERROR_FAILED;
    }
}

std::string Payment::Impl::buy(const std::string& productId)
{
    logInternalTag(4, paymentTag, "Purchasing product '%s'", productId.c_str());
    for (const Product& product : provider->getCatalog())
    {
        if (product.getId() == productId)
            return queue->startPurchase(product);
    }
    logInternalTag(4, paymentTag, "Product '%s' not found", productId.c_str());
    const payment::Purchase failed(Info::PURCHASE_FAILED, productId);
    static_cast<payment::PaymentQueueListener*>(this)->onPaymentTransactionUpdated(failed);
    return productId;
}

void Payment::Impl::onPaymentTransactionUpdated(const payment::Purchase& purchase)
{
    logInternalTag(4, paymentTag, "Status for product '%s' (%s) changed to '%s'", purchase.productId.c_str(),
        purchase.receiptId.c_str(), payment::Purchase::statusToString(purchase.status).c_str());
    bool restoreComplete = false;
    if (restoring && paymentCountsForRestore(purchase.status))
    {
        if (restorePendingIds.empty())
            restoreEarlyIds.push_back(purchase.purchaseId);
        else
        {
            auto found = std::find(restorePendingIds.begin(), restorePendingIds.end(), purchase.purchaseId);
            if (found != restorePendingIds.end())
            {
                restorePendingIds.erase(found);
                restoreComplete = restorePendingIds.empty();
            }
        }
    }
    if (purchase.status == Info::PURCHASE_EXPIRED || purchase.status == Info::PURCHASE_REFUNDED)
        logInternalTag(4, paymentTag, "Purchase is not valid any more: %s",
            payment::Purchase::statusToString(purchase.status).c_str());
    else
        onPurchaseStatusChanged(purchase);
    if (restoreComplete)
        completeRestore(true);
}

void Payment::Impl::onPurchaseStatusChanged(const payment::Purchase& purchase)
{
    ProgressCallback onProgress = restoreProgressCallback ? restoreProgressCallback : progressCallback;
    PurchaseSuccessCallback onSuccess;
    PurchaseErrorCallback onError;
    auto entry = pendingPurchases.find(purchase.transactionId);
    if (entry != pendingPurchases.end())
    {
        onSuccess = entry->second.onSuccess;
        onError = entry->second.onError;
        if (entry->second.onProgress)
            onProgress = entry->second.onProgress;
    }
    if (onProgress)
        postEvent([onProgress, purchase] { onProgress(Info(purchase)); });
    if (purchase.status == Info::PURCHASE_SUCCEEDED && onSuccess)
        postEvent([onSuccess, purchase] { onSuccess(Info(purchase)); });
    else if (purchase.status == Info::PURCHASE_FAILED && onError)
        postEvent([onError, purchase] { onError(ERROR_FAILED, Info(purchase)); });
    else if (purchase.status == Info::PURCHASE_CANCELED && onError)
        postEvent([onError, purchase] { onError(ERROR_CANCELLED, Info(purchase)); });
    if (entry != pendingPurchases.end() && purchase.status != Info::PURCHASE_PENDING && purchase.status != Info::PURCHASE_WAITING)
        pendingPurchases.erase(entry);
}

Payment::ErrorCode Payment::Impl::restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
    const ProgressCallback& onProgress)
{
    if (!provider || !initialized)
        return ERROR_NOT_INITIALIZED;
    if (busy.load())
        return ERROR_IN_PROGRESS;
    busy.store(true);
    restoreSuccessCallback = onSuccess;
    restoreErrorCallback = onError;
    restoreProgressCallback = onProgress;
    try
    {
        if (restoring)
            throw Exception("Attempt to restore when previous restore request is not finished");
        logInternalTag(4, paymentTag, "Restoring purchases");
        startRestore();
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "restorePurchases", e.what());
        busy.store(false);
        return ERROR_FAILED;
    }
    return ERROR_NONE;
}

void Payment::Impl::startRestore()
{
    if (restoring)
        throw Exception("Attempt to restore when previous restore request is not finished");
    restoring = true;
    restorePendingIds.clear();
    restoreEarlyIds.clear();
    provider->restore([this](const std::vector<std::string>& ids) { onProviderRestoreDone(ids); },
        [this] { onProviderRestoreFailed(); });
}

void Payment::Impl::onProviderRestoreDone(const std::vector<std::string>& ids)
{
    restorePendingIds = ids;
    for (const std::string& early : restoreEarlyIds)
    {
        auto found = std::find(restorePendingIds.begin(), restorePendingIds.end(), early);
        if (found != restorePendingIds.end())
            restorePendingIds.erase(found);
    }
    restoreEarlyIds.clear();
    if (restorePendingIds.empty())
        completeRestore(true);
}

void Payment::Impl::onProviderRestoreFailed()
{
    completeRestore(false);
}

void Payment::Impl::completeRestore(bool success)
{
    logInternalTag(4, paymentTag, "Restore completed with status %d", success ? 1 : 0);
    restoring = false;
    restoreProgressCallback = nullptr;
    onRestoreDone(success);
}

void Payment::Impl::onRestoreDone(bool success)
{
    std::string failure = "Failed to restore purchases from provider.";
    if (success && wallet)
    {
        try
        {
            const SuccessCallback onSuccess = restoreSuccessCallback;
            const ErrorCallback onError = restoreErrorCallback;
            wallet->fetch([this, onSuccess](const std::vector<Voucher>& vouchers) { onWalletFetched(onSuccess, vouchers); },
                [this, onError](int code, const std::string& text) { onWalletError(onError, code, text, ERROR_FAILED); });
            return;
        }
        catch (const std::exception& e)
        {
            logInternalTag(2, paymentTag, "Exception in %s : %s", "onRestoreDone", e.what());
            failure = e.what();
        }
    }
    else if (success)
    {
        busy.store(false);
        initialized = true;
        if (restoreSuccessCallback)
            postEvent([this] { restoreSuccessCallback(providerName); });
        return;
    }
    busy.store(false);
    if (restoreErrorCallback)
        postEvent([this, failure] { restoreErrorCallback(ERROR_FAILED, failure); });
}

Payment::ErrorCode Payment::Impl::fetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!session || (capabilities & PAYMENT_CLOUD) == 0)
        return ERROR_NOT_SUPPORTED;
    if (!provider || !initialized)
        return ERROR_NOT_INITIALIZED;
    try
    {
        wallet->fetch([this, onSuccess](const std::vector<Voucher>& vouchers) { onWalletFetched(onSuccess, vouchers); },
            [this, onError](int code, const std::string& text) { onWalletError(onError, code, text, ERROR_FAILED); });
        return ERROR_NONE;
    }
    catch (const std::exception& e)
    {
        logInternalTag(2, paymentTag, "Exception in %s : %s", "fetchWallet", e.what());
        return ERROR_FAILED;
    }
}

void Payment::Impl::onWalletFetched(const SuccessCallback& onSuccess, const std::vector<Voucher>&)
{
    if (!initialized)
    {
        initialized = true;
        recoverPendingVouchers();
    }
    busy.store(false);
    if (onSuccess)
        postEvent([this, onSuccess] { onSuccess(wallet ? wallet->getPaymentProviderName() : std::string()); });
}

const std::vector<Payment::Voucher>& Payment::Impl::getVouchers() const
{
    return wallet ? wallet->getVouchers() : emptyVouchers;
}

Payment::ErrorCode Payment::Impl::consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess,
    const ErrorCallback& onError)
{
    if (!session || (capabilities & PAYMENT_CLOUD) == 0)
        return ERROR_NOT_SUPPORTED;
    if (!wallet || !initialized)
        return ERROR_NOT_INITIALIZED;
    if (!voucher.isConsumable())
    {
        logInternalTag(1, paymentTag, "consumeVoucher() called for non-consumable voucher: %s", voucher.getProductId().c_str());
        return ERROR_FAILED;
    }
    wallet->saveUnconsumedVoucher(voucher.getId());
    try
    {
        wallet->consumeVoucher(
            voucher.getId(),
            [this, onSuccess](const std::string& voucherId, const std::vector<Voucher>& vouchers) {
                onConsumeSuccess(onSuccess, voucherId, vouchers);
            },
            [this, onError](int code, const std::string& text) { onConsumeError(onError, code, text, ERROR_FAILED); });
        return ERROR_NONE;
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, paymentTag, "Exception in %s : %s", "consumeVoucher", e.what());
        return ERROR_FAILED;
    }
}

void Payment::Impl::onConsumeSuccess(const SuccessCallback& onSuccess, const std::string& voucherId,
    const std::vector<Voucher>&)
{
    if (wallet)
        wallet->removeUnconsumedVoucher(voucherId);
    if (onSuccess)
        postEvent([onSuccess, voucherId] { onSuccess(voucherId); });
}

void Payment::Impl::onConsumeError(const ErrorCallback& onError, int code, const std::string& text, ErrorCode errorCode)
{
    logInternalTag(4, paymentTag, "onConsumeError() Server response is %d, error code %d", code, static_cast<int>(errorCode));
    if (onError)
        postEvent([onError, errorCode, text] { onError(errorCode, text); });
}

void Payment::Impl::recoverPendingVouchers()
{
    if (!wallet)
        return;
    const std::vector<std::string> recorded = wallet->getUnconsumedVouchers();
    for (const std::string& id : recorded)
    {
        // The wallet leaves recorded vouchers out of its list, so they are looked for among the
        // ones it holds back as well; otherwise no interrupted consumption would ever finish.
        const Voucher* match = nullptr;
        for (const auto* list : {&wallet->getVouchers(), &wallet->getPendingVouchers()})
        {
            for (const Voucher& voucher : *list)
            {
                if (!match && voucher.getId() == id && voucher.isConsumable())
                    match = &voucher;
            }
        }
        if (match)
        {
            const Voucher copy = *match;
            consumeVoucher(copy, nullptr, nullptr);
        }
        else
            wallet->removeUnconsumedVoucher(id);
    }
}

void Payment::Impl::setStealthMode()
{
    if (provider)
        provider->setStealthMode();
}

void Payment::Impl::completeExternalPurchase(const std::string& productId, bool proceed)
{
    if (provider)
        provider->completeExternalPurchase(productId, proceed);
}

} // namespace mln
