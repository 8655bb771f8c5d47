#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The SDK's store service as scripts hold it: the store's products, purchases validated by the
// backend's wallet, and what the wallet says the player owns. Every request answers later, inside
// Application::Update, through the callbacks it was given. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Billing : public MlnSdkDirectorProxy<Billing, &MlnSdkPInvoke::Mln_delete_Billing>
{
public:
    static constexpr const char* kProxyName = "Billing";
    enum Provider : std::int32_t
    {
        Default = 0,
        GooglePlay = 1,
        AppStore = 2,
        Simulator = 3,
    };
    enum ErrorCode : std::int32_t
    {
        ErrorNetwork = 1,
        ErrorService = 2,
        ErrorProviderSelection = 3,
        ErrorPurchaseCanceled = 6,
        ErrorWalletMigration = 7,
        ErrorFailed = 8,
        ErrorInsufficientItems = 9,
    };
    // Scoped: its values share their names with the record classes.
    enum class ProductType : std::int32_t
    {
        Consumable = 0,
        NonConsumable = 1,
        Subscription = 2,
    };

    // The price records share one native record across their levels: each level keeps its own
    // pointer and disposed flag, the root alone whether the record is owned, and the record is
    // deleted once, by the most-derived level's delete.
    class Price
    {
    public:
        static constexpr const char* kProxyName = "Price";
        // An owned record: no currency, amount 0.
        Price();
        Price(void* nativePtr, bool ownsNative);
        Price(const Price& other);
        Price(Price&& other) noexcept;
        Price& operator=(const Price&) = delete;
        virtual ~Price();
        virtual void Dispose();
        static void* GetNativePtr(const Price* price) { return price ? price->pricePtr : nullptr; }

        std::string CurrencyCode() const;
        std::int64_t PriceAmountMicros() const;
        std::string ToString() const;

    protected:
        void DisposePrice();
        void CheckPrice() const;
        void* pricePtr = nullptr;
        bool priceDisposed = false;
        bool ownsNative = false;
    };

    class CatalogPrice : public Price
    {
    public:
        static constexpr const char* kProxyName = "CatalogPrice";
        CatalogPrice();
        CatalogPrice(void* nativePtr, bool ownsNative);
        CatalogPrice(const CatalogPrice& other);
        CatalogPrice(CatalogPrice&& other) noexcept;
        ~CatalogPrice() override;
        void Dispose() override;
        static void* GetNativePtr(const CatalogPrice* price) { return price ? price->catalogPtr : nullptr; }

        std::string CountryCode() const;
        std::string LocalizedPrice() const;

    protected:
        void DisposeCatalog();
        void* catalogPtr = nullptr;
        bool catalogDisposed = false;
    };

    class SubscriptionPeriod
        : public MlnSdkProxy<SubscriptionPeriod, &MlnSdkPInvoke::Mln_delete_Billing_SubscriptionPeriod, &MlnSdkPInvoke::Mln_new_Billing_SubscriptionPeriod_1>
    {
    public:
        static constexpr const char* kProxyName = "SubscriptionPeriod";
        enum PeriodUnit : std::int32_t
        {
            Day = 0,
            Week = 1,
            Month = 2,
            Year = 3,
        };
        // An owned record: no units of days.
        SubscriptionPeriod();
        SubscriptionPeriod(void* nativePtr, bool ownsNative);

        // Read and written as properties; any value is stored unchecked.
        PeriodUnit TimePeriodUnit() const;
        void TimePeriodUnit(PeriodUnit unit);
        std::int32_t NumberOfUnits() const;
        void NumberOfUnits(std::int32_t count);
    };

    class IntroductoryPrice : public CatalogPrice
    {
    public:
        static constexpr const char* kProxyName = "IntroductoryPrice";
        enum PaymentModeType : std::int32_t
        {
            PayAsYouGo = 0,
            PayUpFront = 1,
            FreeTrial = 2,
        };
        // An owned record whose localized price reads "N/A".
        IntroductoryPrice();
        IntroductoryPrice(void* nativePtr, bool ownsNative);
        IntroductoryPrice(const IntroductoryPrice& other);
        IntroductoryPrice(IntroductoryPrice&& other) noexcept;
        ~IntroductoryPrice() override;
        void Dispose() override;
        static void* GetNativePtr(const IntroductoryPrice* price) { return price ? price->introductoryPtr : nullptr; }

        std::int32_t PaymentMode() const;
        // A view of the period inside this record.
        std::optional<SubscriptionPeriod> DiscountPeriod() const;

    private:
        void DisposeIntroductory();
        void* introductoryPtr = nullptr;
        bool introductoryDisposed = false;
    };

    class PurchaseDetails
        : public MlnSdkProxy<PurchaseDetails, &MlnSdkPInvoke::Mln_delete_Billing_PurchaseDetails, &MlnSdkPInvoke::Mln_new_Billing_PurchaseDetails_1>
    {
    public:
        static constexpr const char* kProxyName = "PurchaseDetails";
        // An owned record: empty texts, numbers 0.
        PurchaseDetails();
        PurchaseDetails(void* nativePtr, bool ownsNative);

        std::string PurchaseId() const;
        std::string VirtualProductId() const;
        std::string StoreProductId() const;
        std::string StoreId() const;
        std::string ReceiptId() const;
        Provider Store() const;
        // Seconds since 1970.
        std::int64_t Created() const;
        std::int64_t Purchased() const;
        // Views of the prices inside this record.
        std::optional<Billing::Price> Price() const;
        std::optional<Billing::Price> UsdPrice() const;
    };

    class Product : public MlnSdkProxy<Product, &MlnSdkPInvoke::Mln_delete_Billing_Product, &MlnSdkPInvoke::Mln_new_Billing_Product>
    {
    public:
        static constexpr const char* kProxyName = "Product";
        Product(void* nativePtr, bool ownsNative);

        std::string GetVirtualProductName() const;
        std::string GetVirtualProductId() const;
        std::string GetStoreProductName() const;
        std::string GetStoreProductId() const;
        // The SDK's number, unchanged also outside the three types.
        ProductType GetProductType() const;
        // Views inside this product.
        CatalogPrice GetPrice() const;
        SubscriptionPeriod GetSubscriptionPeriod() const;
        bool IsEligibleForIntroductoryPrice() const;
        IntroductoryPrice GetIntroductoryPrice() const;
        std::map<std::string, std::uint32_t> GetItems() const;
        std::map<std::string, std::string> GetProperties() const;
        std::string ToString() const;
    };

    class Consumable : public MlnSdkProxy<Consumable, &MlnSdkPInvoke::Mln_delete_Billing_Consumable, &MlnSdkPInvoke::Mln_new_Billing_Consumable>
    {
    public:
        static constexpr const char* kProxyName = "Consumable";
        class Item : public MlnSdkProxy<Item, &MlnSdkPInvoke::Mln_delete_Billing_Consumable_Item, &MlnSdkPInvoke::Mln_new_Billing_Consumable_Item_1>
        {
        public:
            static constexpr const char* kProxyName = "Item";
            // An owned record: no name, amounts 0.
            Item();
            Item(void* nativePtr, bool ownsNative);

            std::string Name() const;
            std::int32_t Amount() const;
            std::int32_t Used() const;
        };
        Consumable(void* nativePtr, bool ownsNative);

        // Owned copies of the items.
        std::vector<Item> GetItems() const;
        std::string GetVirtualProductName() const;
        std::string GetStoreProductName() const;
        PurchaseDetails GetPurchaseDetails() const;
        std::string ToString() const;
    };

    class NonConsumable : public MlnSdkProxy<NonConsumable, &MlnSdkPInvoke::Mln_delete_Billing_NonConsumable, &MlnSdkPInvoke::Mln_new_Billing_NonConsumable>
    {
    public:
        static constexpr const char* kProxyName = "NonConsumable";
        NonConsumable(void* nativePtr, bool ownsNative);

        std::string GetVirtualProductName() const;
        std::string GetStoreProductName() const;
        PurchaseDetails GetPurchaseDetails() const;
        std::string ToString() const;
    };

    class Subscription : public MlnSdkProxy<Subscription, &MlnSdkPInvoke::Mln_delete_Billing_Subscription, &MlnSdkPInvoke::Mln_new_Billing_Subscription>
    {
    public:
        static constexpr const char* kProxyName = "Subscription";
        class Period : public MlnSdkProxy<Period, &MlnSdkPInvoke::Mln_delete_Billing_Subscription_Period, &MlnSdkPInvoke::Mln_new_Billing_Subscription_Period_1>
        {
        public:
            static constexpr const char* kProxyName = "Period";
            // An owned record: start and end 0.
            Period();
            Period(void* nativePtr, bool ownsNative);

            // Seconds since 1970.
            std::int64_t Start() const;
            std::int64_t End() const;
            std::optional<Billing::Price> Price() const;
            std::optional<Billing::Price> UsdPrice() const;
        };
        Subscription(void* nativePtr, bool ownsNative);

        std::string GetVirtualProductName() const;
        std::string GetStoreProductName() const;
        // Owned copies of the periods.
        std::vector<Period> GetSubscriptionPeriods() const;
        bool IsActive() const;
        std::string ToString() const;
    };

    class PurchaseInfo : public MlnSdkProxy<PurchaseInfo, &MlnSdkPInvoke::Mln_delete_Billing_PurchaseInfo, &MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_0>
    {
    public:
        static constexpr const char* kProxyName = "PurchaseInfo";
        enum PurchaseStatus : std::int32_t
        {
            Succeeded = 0,
            Failed = 1,
            Canceled = 2,
            Pending = 3,
            Restored = 4,
            Waiting = 5,
            Expired = 6,
            Refunded = 7,
            Unavailable = 8,
        };
        PurchaseInfo(void* nativePtr, bool ownsNative);
        // Owned records holding a copy of the product; a disposed product is refused.
        PurchaseInfo(PurchaseStatus status, const Product& product);
        PurchaseInfo(PurchaseStatus status, const Product& product, MlnSdkText transactionId, MlnSdkText purchaseId);

        PurchaseStatus GetStatus() const;
        std::string GetTransactionId() const;
        std::string GetPurchaseId() const;
        std::map<std::string, std::string> GetReceiptData() const;
        // A view of the product copy inside this record.
        Product GetProduct() const;
    };

    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;
    // The records handed to these are valid only during the call; copy them to keep them.
    using PurchaseSuccessCallback = std::function<void(const PurchaseInfo& info)>;
    using PurchaseErrorCallback = std::function<void(ErrorCode code, const PurchaseInfo& info)>;
    using PromotedPurchaseCallback = std::function<void(const Product& product, const std::string& id)>;
    using ConsumeSuccessCallback = std::function<void(const std::map<std::string, std::uint32_t>& items)>;

    // `migrationRequired` is the wallet's migration flag. A disposed session raises the
    // null-reference error, one whose holder was released the native side's null-argument error.
    Billing(const Session& session, Provider provider, bool migrationRequired);
    Billing(const Session& session, Provider provider);
    explicit Billing(const Session& session);
    // Deletes the native service, then forgets every callback still registered.
    using MlnSdkDirectorProxy::Dispose;

    static bool IsSupported();
    static void PreInitProvider();

    // The purchase and promoted-purchase callbacks answer every later store report for as long as
    // this service lives.
    void Initialize(const SuccessCallback& onInitialized, const ErrorCallback& onError, const PurchaseSuccessCallback& onPurchase,
        const PromotedPurchaseCallback& onPromotedPurchase);
    void Initialize(const SuccessCallback& onInitialized, const ErrorCallback& onError, const PurchaseSuccessCallback& onPurchase);
    bool IsInitialized() const;
    bool IsEnabled() const;
    // False, and no products, before initialization selected a store.
    bool PurchasesRestoredAutomatically();
    std::vector<Product> GetProducts() const;
    // Each request refuses a null callback with the argument error before anything is registered;
    // a request its export refused (a released record, a null text) frees its handle again.
    void Purchase(const Product& product, const PurchaseSuccessCallback& onSuccess, const PurchaseErrorCallback& onError);
    void RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::vector<Subscription> GetSubscriptions() const;
    std::vector<Consumable> GetConsumables() const;
    std::vector<NonConsumable> GetNonConsumables() const;
    void Consume(const Consumable& consumable, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError);
    void Consume(MlnSdkText name, std::uint32_t amount, const ConsumeSuccessCallback& onSuccess,
        const ErrorCallback& onError);
    void SetHeadlessMode(bool headless);
    void SetHeadlessMode();
    // True starts the payment the store held back, false drops it.
    void CompletePromotedPurchase(MlnSdkText id, bool proceed);

    // The director's callbacks in the order the native side takes them.
    using DirectorConsumeSuccessDelegate = void (*)(void* handle, void* items);
    using DirectorPurchaseSuccessDelegate = void (*)(void* handle, void* info);
    using DirectorSuccessDelegate = void (*)(void* handle);
    using DirectorPurchaseErrorDelegate = void (*)(void* handle, int code, void* info);
    using DirectorPromotedPurchaseDelegate = void (*)(void* handle, void* product, char* id);
    using DirectorErrorDelegate = void (*)(void* handle, int code, char* message);

    // The invoke steps of the native callbacks: a failure pending on this thread is raised first
    // (not for the initialization's success, which carries nothing), then a missing callback
    // raises the null-argument error; the callback runs last.
    static void OnConsumeSuccessCallback(const ConsumeSuccessCallback& callback, const std::map<std::string, std::uint32_t>& items);
    static void OnPurchaseSuccessCallback(const PurchaseSuccessCallback& callback, const PurchaseInfo& info);
    static void OnSuccessCallback(const SuccessCallback& callback);
    static void OnPurchaseErrorCallback(const PurchaseErrorCallback& callback, ErrorCode code, const PurchaseInfo& info);
    static void OnPromotedPurchaseCallback(const PromotedPurchaseCallback& callback, const Product& product, const std::string& id);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    // The group of an initialization: it answers every later store report, so no answer ends it.
    struct Initialization;

    Billing(void* nativePtr, bool ownsNative);
    void ConnectDirector();
    // Refuses a null callback, then registers the group and checks the disposed state; a refused
    // request leaves no group behind.
    template<class... Callbacks>
    void* RegisterRequest(std::shared_ptr<MlnSdkCallbackSet> group, const Callbacks&... callbacks);
    static bool Lasting(const MlnSdkCallbackSet& group);
    // After a request's export: a failure it reported frees the request's handle, then is raised.
    void Refused(void* handle);

    // The entry points: each hands one answer to its invoke step.

    static void DirectorOnConsumeSuccessCallback(void* handle, void* items);
    static void DirectorOnPurchaseSuccessCallback(void* handle, void* info);
    static void DirectorOnSuccessCallback(void* handle);
    static void DirectorOnPurchaseErrorCallback(void* handle, int code, void* info);
    static void DirectorOnPromotedPurchaseCallback(void* handle, void* product, char* id);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);

    DirectorConsumeSuccessDelegate directorDelegate0 = nullptr;
    DirectorPurchaseSuccessDelegate directorDelegate1 = nullptr;
    DirectorSuccessDelegate directorDelegate2 = nullptr;
    DirectorPurchaseErrorDelegate directorDelegate3 = nullptr;
    DirectorPromotedPurchaseDelegate directorDelegate4 = nullptr;
    DirectorErrorDelegate directorDelegate5 = nullptr;
};
}
