#pragma once

#include "mln/core/ErasedCall.h"
#include "Tessel/lang/Event.h"
#include "mln/payment/Payment.h"
#include "mln/payment/Purchase.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class CatalogService;
class IdentitySessionBase;
namespace core
{
class AsyncServiceBase;
}

namespace payment
{
class PaymentTransaction;

class PaymentProviderListener
{
public:
    virtual void onProviderPurchaseDone(const ProviderPurchase& purchase) = 0;

protected:
    ~PaymentProviderListener() = default;
};

// The base of the store back ends: the catalog loaded through the catalog service before the
// provider starts, the initialization handshake, the restore callbacks and the listener (the
// payment queue) that hears of purchases.
class PaymentProvider
{
public:
    enum PaymentProviderStatus : int32_t
    {
        PROVIDER_READY = 0,
        PROVIDER_FAILED = 1,
        PROVIDER_CATALOG_FAILED = 2,
    };
    using InitializationCallback = core::ErasedCall<PaymentProviderStatus, const std::string&>;
    using ExternalPurchaseHandler = core::ErasedCall<const Payment::Product&, const std::string&>;

    static lang::event::Event<void()> PAYMENT_INITIALIZATION_COMPLETED;

    explicit PaymentProvider(std::shared_ptr<CatalogService> catalogService);
    virtual ~PaymentProvider();
    PaymentProvider(const PaymentProvider&) = delete;
    PaymentProvider& operator=(const PaymentProvider&) = delete;

    virtual std::string getName() const = 0;
    virtual std::string startPurchase(const PaymentTransaction& transaction) = 0;
    virtual void finishPurchase(const PaymentTransaction& transaction) = 0;
    virtual int getRestoreType();
    virtual bool canRestorePurchases() = 0;
    virtual bool identifiesByTransactionId();
    virtual void checkPaymentQueue();
    virtual bool validReceipt(const PaymentTransaction& transaction);
    virtual bool isEnabled();
    virtual void setStealthMode();
    virtual void completeExternalPurchase(const std::string& productId, bool proceed);
    virtual void initializeProvider() = 0;
    virtual void restorePurchases();

    void setPaymentProviderListener(const std::shared_ptr<PaymentProviderListener>& listener);
    void setExternalPurchaseHandler(const ExternalPurchaseHandler& handler);
    void initialize(const std::shared_ptr<core::AsyncServiceBase>& service,
        const std::shared_ptr<IdentitySessionBase>& session, const InitializationCallback& done);
    const std::vector<Payment::Product>& getCatalog() const;
    void restore(std::function<void(const std::vector<std::string>&)> onDone, std::function<void()> onFailed);
    std::shared_ptr<CatalogService> getCatalogService();

    void catalogLoaded(const std::vector<Payment::Product>& products);
    void catalogLoadingFailed(const std::string& error);

protected:
    void setCatalog(const std::vector<Payment::Product>& products);
    void initializationDone(PaymentProviderStatus status, const std::string& message);
    void purchaseDone(const Payment::Product& product, Payment::Info::PurchaseStatus status,
        const std::string& transactionId, const std::map<std::string, std::string>& receiptData);
    void purchaseFailed(const Payment::Product& product, Payment::Info::PurchaseStatus status);
    void restoreDone(const std::vector<std::string>& productIds);
    void restoreFailed();
    void addRejectedProduct(std::string productId);

    void log(const char* operation) const;
    std::string tag() const { return "Payment/" + getName(); }

    ExternalPurchaseHandler m_externalPurchaseHandler;
    std::weak_ptr<core::AsyncServiceBase> m_service;
    std::shared_ptr<IdentitySessionBase> m_session;

private:
    std::shared_ptr<CatalogService> m_catalogService;
    std::vector<Payment::Product> m_catalog;
    std::vector<std::string> m_rejectedProductIds;
    std::weak_ptr<PaymentProviderListener> m_listener;
    InitializationCallback m_initializationCallback;
    std::function<void(const std::vector<std::string>&)> m_restoreDoneCallback;
    std::function<void()> m_restoreFailedCallback;
};

} // namespace payment
} // namespace mln
