#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The payment broker's service as scripts hold it: a catalog sold through a payment provider,
// purchases, restores and the player's wallet of vouchers. Every request answers later, inside
// Application::Update, through the callbacks it was given; a request refused at once
// returns its code and never calls them. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Payment : public MlnSdkDirectorProxy<Payment, &MlnSdkPInvoke::Mln_delete_Payment>
{
public:
    static constexpr const char* kProxyName = "Payment";
    enum ErrorCode : std::int32_t
    {
        Accepted = 0,
        NotInitialized = 1,
        NotSupported = 2,
        MissingCallback = 3,
        Busy = 4,
        Cancelled = 5,
        Failed = 6,
    };
    // The bits of GetCapabilities.
    static constexpr std::int32_t kProviderFeature = 1;
    static constexpr std::int32_t kWallet = 4;
    static constexpr std::int32_t kWithoutSession = 8;

    // Each record proxy owns its native record, or views one inside another object (then valid
    // only while that object lives).
    class Info : public MlnSdkProxy<Info, &MlnSdkPInvoke::Mln_delete_Payment_Info, &MlnSdkPInvoke::Mln_new_Payment_Info>
    {
    public:
        static constexpr const char* kProxyName = "Info";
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
        };
        Info(void* nativePtr, bool ownsNative);

        PurchaseStatus GetStatus() const;
        std::string GetTransactionId() const;
        std::string GetProductId() const;
        std::string GetReceiptId() const;
        std::string GetPurchaseId() const;
        std::string GetVoucherId() const;
        static std::string StatusToString(PurchaseStatus status);
    };

    class SubscriptionPeriod : public MlnSdkProxy<SubscriptionPeriod, &MlnSdkPInvoke::Mln_delete_Payment_SubscriptionPeriod>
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
        // A new record: no units of days.
        SubscriptionPeriod();
        SubscriptionPeriod(void* nativePtr, bool ownsNative);
        SubscriptionPeriod(const SubscriptionPeriod&) = delete;
        SubscriptionPeriod& operator=(const SubscriptionPeriod&) = delete;
        SubscriptionPeriod(SubscriptionPeriod&&) noexcept = default;

        std::uint32_t NumberOfUnits() const;
        PeriodUnit TimePeriodUnit() const;
    };

    class Product : public MlnSdkProxy<Product, &MlnSdkPInvoke::Mln_delete_Payment_Product, &MlnSdkPInvoke::Mln_new_Payment_Product_0>
    {
    public:
        static constexpr const char* kProxyName = "Product";
        enum ProductType : std::int32_t
        {
            Consumable = 0,
            NonConsumable = 1,
            AutoRenewable = 2,
        };
        Product(void* nativePtr, bool ownsNative);
        // Read from the JSON text ToJson writes.
        explicit Product(const std::string& json);

        std::string GetId() const;
        std::string GetProviderId() const;
        ProductType GetProductType() const;
        std::string GetToken() const;
        std::string GetName() const;
        std::string GetReferenceName() const;
        std::string GetPrice() const;
        std::string GetUnformattedPrice() const;
        std::string GetCurrencyCode() const;
        std::string GetCountryCode() const;
        std::int32_t GetReferencePrice() const;
        std::string GetDescription() const;
        std::map<std::string, std::string> GetProviderData() const;
        std::string GetProviderDataString() const;
        std::map<std::string, std::string> GetClientData() const;
        std::string GetClientDataString() const;
        // A view of the period inside this product.
        SubscriptionPeriod GetSubscriptionPeriod() const;
        std::string ToJson() const;
        static std::string TypeToString(ProductType type);
        void SetProviderInfo(const std::string& name, const std::string& price, const std::string& description);
        void SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
            const std::string& unformattedPrice);
        void SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
            const std::string& unformattedPrice, const std::string& currencyCode);
        void SetProviderInfo(const std::string& name, const std::string& price, const std::string& description,
            const std::string& unformattedPrice, const std::string& currencyCode, const std::string& countryCode);
    };

    class Voucher : public MlnSdkProxy<Voucher, &MlnSdkPInvoke::Mln_delete_Payment_Voucher, &MlnSdkPInvoke::Mln_new_Payment_Voucher_0>
    {
    public:
        static constexpr const char* kProxyName = "Voucher";
        enum SourceType : std::int32_t
        {
            Purchase = 0,
            Reward = 1,
            Donation = 2,
            Codes = 3,
            Other = 4,
        };
        Voucher(void* nativePtr, bool ownsNative);
        Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
            const std::string& clientData, SourceType sourceType, const std::string& sourceId);
        Voucher(const std::string& id, const std::string& productId, bool consumable, bool autorenewable,
            const std::string& clientData, SourceType sourceType, const std::string& sourceId,
            std::uint64_t expirationTime);

        bool IsConsumable() const;
        bool IsAutorenewable() const;
        std::string GetId() const;
        std::string GetProductId() const;
        std::map<std::string, std::string> GetClientData() const;
        std::string GetClientDataString() const;
        SourceType GetSourceType() const;
        std::string GetSourceId() const;
        std::uint64_t GetExpirationTime() const;
        static std::string TypeToString(SourceType type);
    };

    // Six types of their own: a purchase's group holds a progress and a purchase-success callback
    // of one signature, and each answer takes the callback of exactly its type.
    using SuccessCallback = MlnSdkDelegate<struct SuccessTag, void(const std::string& text)>;
    using ErrorCallback = MlnSdkDelegate<struct ErrorTag, void(ErrorCode code, const std::string& message)>;
    using ProgressCallback = MlnSdkDelegate<struct ProgressTag, void(const Info& info)>;
    using PurchaseSuccessCallback = MlnSdkDelegate<struct PurchaseSuccessTag, void(const Info& info)>;
    using PurchaseErrorCallback = MlnSdkDelegate<struct PurchaseErrorTag, void(ErrorCode code, const Info& info)>;
    // A purchase the provider started itself; the product is valid only during the call.
    using ExternalPurchaseCallback = MlnSdkDelegate<struct ExternalPurchaseTag, void(const Product& product, const std::string& text)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorSuccessDelegate = void (*)(void* handle, char* text);
    using DirectorProgressDelegate = void (*)(void* handle, void* info);
    using DirectorPurchaseErrorDelegate = void (*)(void* handle, int code, void* info);
    using DirectorExternalPurchaseDelegate = void (*)(void* handle, void* product, char* text);
    using DirectorPurchaseSuccessDelegate = void (*)(void* handle, void* info);
    using DirectorErrorDelegate = void (*)(void* handle, int code, char* text);

    // Local mode: the catalog is the JSON text, purchases are checked on the device.
    explicit Payment(const std::string& catalogJson);
    Payment(const std::string& catalogJson, const std::string& providerName);
    // The session's broker; `wallet` gives the voucher wallet.
    Payment(const Session& session, const std::string& bundleId);
    Payment(const Session& session, const std::string& bundleId, const std::string& providerName);
    Payment(const Session& session, const std::string& bundleId, const std::string& providerName, bool wallet);
    // Adopts a native service and connects its director.
    Payment(void* nativePtr, bool ownsNative);
    ~Payment();
    // Deletes the native service, then forgets every callback still waiting for it and the
    // initialization's standing ones.
    void Dispose();

    static bool IsSupported();
    static void PreInitProvider();
    static std::vector<std::string> GetProviders();
    static std::vector<Product> GetCachedCatalog(const std::string& catalogName);
    static std::vector<Product> GetCachedCatalog(const std::string& catalogName, const std::string& providerName);

    // The information callback answers every later purchase report until the next initialization.
    ErrorCode Initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const ProgressCallback& onInfo);
    ErrorCode InitializeWithExternalPurchaseCallback(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onInfo, const ExternalPurchaseCallback& onExternalPurchase);
    bool IsInitialized() const;
    bool IsEnabled() const;
    std::int32_t GetCapabilities() const;
    std::string GetProviderName() const;
    ErrorCode FetchCatalog();
    ErrorCode FetchCatalog(const SuccessCallback& onSuccess);
    ErrorCode FetchCatalog(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::vector<Product> GetCatalog() const;
    ErrorCode PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
        const PurchaseErrorCallback& onError, const ProgressCallback& onProgress);
    // `transactionId` receives the identifier of the purchase the call started.
    ErrorCode PurchaseProduct(const Product& product, const PurchaseSuccessCallback& onSuccess,
        const PurchaseErrorCallback& onError, std::string& transactionId, const ProgressCallback& onProgress);
    ErrorCode RestorePurchases();
    ErrorCode RestorePurchases(const SuccessCallback& onSuccess);
    ErrorCode RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    ErrorCode RestorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress);
    ErrorCode FetchWallet();
    ErrorCode FetchWallet(const SuccessCallback& onSuccess);
    ErrorCode FetchWallet(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::vector<Voucher> GetVouchers() const;
    ErrorCode ConsumeVoucher(const Voucher& voucher);
    ErrorCode ConsumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess);
    ErrorCode ConsumeVoucher(const Voucher& voucher, const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void SetStealthMode();
    void CompleteExternalPurchase(const std::string& productId, bool proceed);

    // The invoke steps of the six answers: each first throws a failure pending on this thread,
    // then refuses a missing callback; a record is handed on as an owning copy.
    static void OnSuccessCallback(const SuccessCallback& callback, const std::string& text);
    static void OnProgressCallback(const ProgressCallback& callback, const Info& info);
    static void OnPurchaseErrorCallback(const PurchaseErrorCallback& callback, ErrorCode code, const Info& info);
    static void OnExternalPurchaseCallback(const ExternalPurchaseCallback& callback, const Product& product, const std::string& text);
    static void OnPurchaseSuccessCallback(const PurchaseSuccessCallback& callback, const Info& info);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& text);

private:
    void ConnectDirector();
    // The request's group registered after its callbacks were checked; forgotten again unless the
    // service accepted the request.
    template<class... Callbacks>
    std::uintptr_t RegisterRequest(const Callbacks&... callbacks);
    ErrorCode Finish(std::uintptr_t handle, int code);
    // One request: its group registered, the native call made with its handle, a pending native
    // exception thrown when asked, and the group forgotten unless the call was accepted.
    template<typename NativeCall, class... Callbacks>
    ErrorCode Request(const NativeCall& call, bool throwPending, const Callbacks&... callbacks);
    void FreeInitializationHandles();

    static void DirectorOnSuccessCallback(void* handle, char* text);
    static void DirectorOnProgressCallback(void* handle, void* info);
    static void DirectorOnPurchaseErrorCallback(void* handle, int code, void* info);
    static void DirectorOnExternalPurchaseCallback(void* handle, void* product, char* text);
    static void DirectorOnPurchaseSuccessCallback(void* handle, void* info);
    static void DirectorOnErrorCallback(void* handle, int code, char* text);

    DirectorSuccessDelegate directorDelegate0 = nullptr;
    DirectorProgressDelegate directorDelegate1 = nullptr;
    DirectorPurchaseErrorDelegate directorDelegate2 = nullptr;
    DirectorExternalPurchaseDelegate directorDelegate3 = nullptr;
    DirectorPurchaseSuccessDelegate directorDelegate4 = nullptr;
    DirectorErrorDelegate directorDelegate5 = nullptr;
    // The initialization's standing callbacks, registered as themselves: no answer frees them.
    std::uintptr_t infoCallbackHandle = 0;
    std::uintptr_t externalPurchaseHandle = 0;
};
}
