#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

namespace payment
{
class Purchase;
}

// The store-payment service: a payment provider chosen by name, its product catalog (cached in
// the registry), purchases validated by the payment broker or on the device, restores, and in
// cloud mode the player's voucher wallet. Every outcome is posted to the update thread.
class Payment
{
public:
    enum ErrorCode : int32_t
    {
        ERROR_NONE = 0,
        ERROR_NOT_INITIALIZED = 1,
        ERROR_NOT_SUPPORTED = 2,
        ERROR_INVALID_ARGUMENT = 3,
        ERROR_IN_PROGRESS = 4,
        ERROR_CANCELLED = 5,
        ERROR_FAILED = 6,
    };

    struct SubscriptionPeriod
    {
        enum PeriodUnit : int32_t
        {
            DAY = 0,
            WEEK = 1,
            MONTH = 2,
            YEAR = 3,
        };
        SubscriptionPeriod() = default;
        uint32_t numberOfUnits = 0;
        PeriodUnit timePeriodUnit = DAY;
    };

    // One product the service can sell; copies go through its JSON document.
    class Product
    {
    public:
        enum ProductType : int32_t
        {
            CONSUMABLE = 0,
            NONCONSUMABLE = 1,
            AUTORENEWABLE = 2,
        };
        class Impl;

        explicit Product(const std::string& json);
        Product(const Product& other);
        Product& operator=(Product other);
        ~Product();

        std::string toJSON() const;
        void setProviderInfo(const std::string& name, const std::string& price, const std::string& description,
            const std::string& unformattedPrice = "", const std::string& currencyCode = "",
            const std::string& countryCode = "") const;
        void setSubscriptionInfo(SubscriptionPeriod::PeriodUnit unit, uint32_t numberOfUnits) const;
        static std::string typeToString(ProductType type);

        const std::string& getId() const;
        const std::string& getProviderId() const;
        ProductType getProductType() const;
        const std::string& getToken() const;
        const std::string& getClientDataString() const;
        const std::string& getProviderDataString() const;
        const std::string& getName() const;
        const std::string& getReferenceName() const;
        float getReferencePrice() const;
        const std::string& getDescription() const;
        const std::string& getPrice() const;
        const std::string& getUnformattedPrice() const;
        const std::string& getCurrencyCode() const;
        const std::string& getCountryCode() const;
        const std::map<std::string, std::string>& getProviderData() const;
        const std::map<std::string, std::string>& getClientData() const;
        const SubscriptionPeriod& getSubscriptionPeriod() const;

    private:
        Impl* m_impl;
    };

    // The public view of one transaction report.
    class Info
    {
    public:
        enum PurchaseStatus : int32_t
        {
            PURCHASE_SUCCEEDED = 0,
            PURCHASE_FAILED = 1,
            PURCHASE_CANCELED = 2,
            PURCHASE_PENDING = 3,
            PURCHASE_RESTORED = 4,
            PURCHASE_WAITING = 5,
            PURCHASE_EXPIRED = 6,
            PURCHASE_REFUNDED = 7,
        };
        class Impl;

        explicit Info(const payment::Purchase& purchase);
        Info(const Info& other);
        Info& operator=(const Info& other) = delete;
        ~Info();

        PurchaseStatus getStatus() const;
        const std::string& getProductId() const;
        const std::string& getReceiptId() const;
        const std::string& getTransactionId() const;
        const std::string& getPurchaseId() const;
        const std::string& getVoucherId() const;
        static std::string statusToString(PurchaseStatus status);

    private:
        Impl* m_impl;
    };

    // One entitlement of the player's wallet on the server.
    class Voucher
    {
    public:
        enum SourceType : int32_t
        {
            PURCHASE = 0,
            REWARD = 1,
            DONATION = 2,
            CODES = 3,
            OTHER = 4,
        };
        class Impl;

        Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
            const std::string& clientData, SourceType sourceType, const std::string& sourceId,
            uint64_t expirationTime = 0);
        Voucher(const Voucher& other);
        Voucher& operator=(Voucher other);
        ~Voucher();

        const std::string& getId() const;
        const std::string& getProductId() const;
        bool isConsumable() const;
        bool isAutorenewable() const;
        const std::map<std::string, std::string>& getClientData() const;
        const std::string& getClientDataString() const;
        SourceType getSourceType() const;
        const std::string& getSourceId() const;
        uint64_t getExpirationTime() const;
        static std::string typeToString(SourceType type);

    private:
        Impl* m_impl;
    };

    class Impl;

    using SuccessCallback = core::ErasedCall<const std::string&>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;
    using ProgressCallback = core::ErasedCall<const Info&>;
    using PurchaseSuccessCallback = core::ErasedCall<const Info&>;
    using PurchaseErrorCallback = core::ErasedCall<ErrorCode, const Info&>;
    using ExternalPurchaseCallback = core::ErasedCall<const Product&, const std::string&>;

    static bool isSupported();
    static void preInitProvider();
    static std::vector<std::string> getProviders();
    static std::vector<Product> getCachedCatalog(const std::string& catalogName, const std::string& providerName);

    // Local mode: the catalog is the given JSON text; purchases are checked on the device.
    Payment(const std::string& catalogJson, const std::string& providerName);
    // Session mode; throws mln::Exception "Payment: Identity is null." without a session.
    Payment(std::shared_ptr<IdentitySessionBase> session, const std::string& bundleId, const std::string& providerName,
        bool cloud);
    virtual ~Payment();
    Payment(const Payment&) = delete;
    Payment& operator=(const Payment&) = delete;

    ErrorCode initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const ProgressCallback& onProgress);
    ErrorCode initializeWithExternalPurchaseCallback(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress, const ExternalPurchaseCallback& onExternalPurchase);
    bool isInitialized() const;
    bool isEnabled() const;
    int32_t getCapabilities() const;
    std::string getProviderName() const;
    ErrorCode fetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    const std::vector<Product>& getCatalog() const;
    ErrorCode purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
        const PurchaseErrorCallback& onError, const ProgressCallback& onProgress);
    ErrorCode purchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
        const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress);
    ErrorCode restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress);
    ErrorCode fetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    const std::vector<Voucher>& getVouchers() const;
    ErrorCode consumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void setStealthMode();
    void completeExternalPurchase(const std::string& productId, bool proceed);

    // The binding's slots; empty here.
    virtual void onSuccessCallback(std::function<void(const std::string&)>* handle, const std::string& text);
    virtual void onProgressCallback(std::function<void(const Info&)>* handle, const Info& info);
    virtual void onPurchaseErrorCallback(std::function<void(ErrorCode, const Info&)>* handle, ErrorCode code,
        const Info& info);
    virtual void onExternalPurchaseCallback(std::function<void(const Product&, const std::string&)>* handle,
        const Product& product, const std::string& text);
    virtual void onPurchaseSuccessCallback(std::function<void(const Info&)>* handle, const Info& info);
    virtual void onErrorCallback(std::function<void(ErrorCode, const std::string&)>* handle, ErrorCode code,
        const std::string& text);

    // Tests.
    const std::shared_ptr<Impl>& impl() const { return m_impl; }

private:
    std::shared_ptr<Impl> m_impl;
};

std::string subscriptionPeriodToJSON(Payment::SubscriptionPeriod period);
Payment::SubscriptionPeriod subscriptionPeriodFromJSON(const std::string& json);

} // namespace mln
