#pragma once

#include "Tessel/lang/Event.h"
#include "mln/billing/Billing.h"
#include "mln/billing/CatalogService.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
namespace core
{
class AsyncServiceBase;
}

namespace billing
{
class BillingTransaction;
class BillingProviderListener;

// The base of the store providers: loads the virtual product catalog, keeps what the store
// sells, reports purchases to the billing queue and restores to the billing service.
class BillingProvider
{
public:
    enum Status
    {
        STATUS_SUCCESS = 0,
        STATUS_PROVIDER_ERROR = 1,
        STATUS_CATALOG_ERROR = 2,
    };

    struct ProviderPurchase
    {
        ProviderPurchase(Billing::PurchaseInfo::PurchaseStatus status, const Billing::Product& product, const std::string& purchaseId,
            const std::map<std::string, std::string>& receiptData)
            : status(status), product(product), purchaseId(purchaseId), receiptData(receiptData)
        {
        }
        Billing::PurchaseInfo::PurchaseStatus status;
        const Billing::Product& product;
        std::string purchaseId;
        std::map<std::string, std::string> receiptData;
    };

    // Raised by the billing service once its initialization completed.
    static const lang::event::Event<void()> BILLING_INITIALIZATION_COMPLETED;

    explicit BillingProvider(std::shared_ptr<CatalogService> catalogService);
    virtual ~BillingProvider();

    virtual std::string getName() const = 0;
    virtual Billing::Provider getProviderType() = 0;
    virtual void startPurchase(std::shared_ptr<BillingTransaction> transaction) = 0;
    virtual void finishPurchase(std::shared_ptr<BillingTransaction> transaction) = 0;
    virtual bool purchasesRestoredAutomatically();
    virtual bool usesDeveloperPayload() { return false; }
    virtual void checkPaymentQueue() {}
    virtual bool validReceipt(const BillingTransaction&) { return true; }
    virtual bool isEnabled() { return true; }
    virtual void setHeadlessMode(bool) {}
    virtual void completePromotedPurchase(const std::string& purchaseId, bool proceed);
    virtual void initializeProvider() = 0;
    virtual void restorePurchases();

    void initialize(std::weak_ptr<core::AsyncServiceBase> service, std::shared_ptr<IdentitySessionBase> session,
        const std::function<void(Status, const std::string&)>& callback);
    const std::vector<Billing::Product>& getProducts() const { return m_products; }
    void setProducts(const std::vector<Billing::Product>& products);
    Billing::Provider getProvider();
    void catalogLoaded(const std::vector<VirtualProduct>& products);
    void catalogLoadingFailed(Billing::ErrorCode code, const std::string& message);
    void initializationDone(Status status, const std::string& message);
    void setBillingProviderListener(const std::shared_ptr<BillingProviderListener>& listener);
    void setPromotedPurchaseHandler(const std::function<void(const Billing::Product&, const std::string&)>& handler);
    void purchaseDone(const Billing::Product& product, Billing::PurchaseInfo::PurchaseStatus status, const std::string& purchaseId,
        const std::map<std::string, std::string>& receiptData);
    void purchaseFailed(const Billing::Product& product, Billing::PurchaseInfo::PurchaseStatus status);
    void restore(std::function<void(const std::vector<std::string>&)> onSuccess, std::function<void()> onFailure);
    void restoreDone(const std::vector<std::string>& purchaseIds);
    void restoreFailed();

protected:
    void log(const char* operation) const;
    const std::vector<VirtualProduct>& virtualProducts() const { return m_virtualProducts; }

    std::shared_ptr<CatalogService> m_catalogService;
    std::weak_ptr<core::AsyncServiceBase> m_service;
    std::function<void(const Billing::Product&, const std::string&)> m_promotedPurchaseHandler;
    std::vector<VirtualProduct> m_virtualProducts;
    std::vector<Billing::Product> m_products;
    std::shared_ptr<IdentitySessionBase> m_session;
    std::weak_ptr<BillingProviderListener> m_listener;
    std::function<void(Status, const std::string&)> m_initializationCallback;
    std::function<void(const std::vector<std::string>&)> m_restoreSuccessCallback;
    std::function<void()> m_restoreFailureCallback;
};

class BillingProviderListener
{
public:
    virtual void onProviderPurchaseDone(const BillingProvider::ProviderPurchase& purchase) = 0;

protected:
    ~BillingProviderListener() = default;
};
}
}
