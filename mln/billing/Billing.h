/*
 * Declares the service object an app talks to and the value types it hands out. A caller
 * constructs the service with a session, runs initialize, takes a Product from getProducts and
 * passes it to purchase; what the player owns is read through getSubscriptions, getConsumables and
 * getNonConsumables. Results of requests arrive through the callbacks passed with them, not as
 * return values. The larger value types keep their data behind an m_impl pointer, and apart from
 * PurchaseInfo their constructors are protected, so an app works with copies of objects it was
 * given.
 */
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

// The billing service: sells the game's in-app products through a store provider, has the
// backend's wallet validate every receipt and reads what the player owns from that wallet.
// Every outcome reaches the app through a callback posted on the event queue (the update).
class Billing
{
public:
    enum ErrorCode : int32_t
    {
        ERROR_NETWORK = 1,
        ERROR_SERVICE = 2,
        ERROR_PROVIDER_SELECTION = 3,
        ERROR_PURCHASE_CANCELED = 6,
        ERROR_WALLET_MIGRATION = 7,
        ERROR_FAILED = 8,
        ERROR_INSUFFICIENT_ITEMS = 9,
    };

    // BillingProvider::getProvider yields one of the last three; DEFAULT is the value where no
    // store has been named, as in the constructor's default argument and a fresh PurchaseDetails.
    enum Provider : int32_t
    {
        DEFAULT = 0,
        GOOGLE_PLAY = 1,
        ITUNES = 2,
        SIMULATOR = 3,
    };

    enum ProductType : int32_t
    {
        CONSUMABLE = 0,
        NON_CONSUMABLE = 1,
        SUBSCRIPTION = 2,
    };

    struct Price
    {
        std::string currencyCode;
        // Whole millionths of the currency unit, which avoids rounding in sums: 1990000 with
        // currencyCode EUR prints as 1.99 EUR.
        uint64_t priceAmountMicros = 0;
        // "1.99 EUR": two decimals, a blank, the currency.
        std::string toString() const;
    };

    // Copying one into a plain Price keeps the currency and amount and drops the country and the
    // localized text. toString is inherited and not virtual, so it knows nothing of
    // localizedPrice.
    struct CatalogPrice : Price
    {
        std::string countryCode;
        std::string localizedPrice;
    };

    // The length is the unit taken numberOfUnits times: MONTH with 3 is a quarter of a year. A
    // default object is zero days long.
    struct SubscriptionPeriod
    {
        enum PeriodUnit : int32_t
        {
            DAY = 0,
            WEEK = 1,
            MONTH = 2,
            YEAR = 3,
        };
        PeriodUnit timePeriodUnit = DAY;
        int32_t numberOfUnits = 0;
    };

    struct IntroductoryPrice : CatalogPrice
    {
        enum PaymentMode : int32_t
        {
            PAY_AS_YOU_GO = 0,
            PAY_UP_FRONT = 1,
            FREE_TRIAL = 2,
        };
        // Set in the body because localizedPrice belongs to the base class and cannot appear in
        // this class's initializer list. The text stands until a real price is assigned.
        IntroductoryPrice() { localizedPrice = "N/A"; }
        PaymentMode paymentMode = PAY_AS_YOU_GO;
        SubscriptionPeriod discountPeriod;
    };

    struct PurchaseDetails
    {
        std::string purchaseId;
        std::string virtualProductId;
        std::string storeProductId;
        std::string storeId;
        std::string receiptId;
        Provider store = DEFAULT;
        // Seconds since 1970.
        int64_t created = 0;
        int64_t purchased = 0;
        Price price;
        Price usdPrice;
    };

    class Consumable
    {
    public:
        struct Item
        {
            std::string name;
            int32_t amount = 0;
            int32_t used = 0;
        };
        struct Impl;

        Consumable(const Consumable& other);
        Consumable& operator=(const Consumable& other);
        virtual ~Consumable();

        const std::vector<Item>& getItems() const;
        const PurchaseDetails& getPurchaseDetails() const;
        const std::string& getVirtualProductName() const;
        const std::string& getStoreProductName() const;
        std::string toString() const;

    protected:
        Consumable();
        // A raw pointer, so copying, assignment and destruction are declared by hand: the implicit
        // versions would copy just the address and leave two objects with one Impl.
        Impl* m_impl;
    };

    class NonConsumable
    {
    public:
        struct Impl;

        NonConsumable(const NonConsumable& other);
        // Takes its argument by value, unlike the sibling classes: the copy is made before the
        // body runs, so a copy that throws leaves the target as it was.
        NonConsumable& operator=(NonConsumable other);
        virtual ~NonConsumable();

        const PurchaseDetails& getPurchaseDetails() const;
        const std::string& getVirtualProductName() const;
        const std::string& getStoreProductName() const;
        std::string toString() const;

    protected:
        NonConsumable();
        Impl* m_impl;
    };

    class Subscription
    {
    public:
        struct Period
        {
            // Seconds since 1970.
            int64_t start = 0;
            int64_t end = 0;
            Price price;
            Price usdPrice;
        };
        struct Impl;

        Subscription(const Subscription& other);
        Subscription& operator=(const Subscription& other);
        virtual ~Subscription();

        const std::vector<Period>& getSubscriptionPeriods() const;
        const std::string& getVirtualProductName() const;
        const std::string& getStoreProductName() const;
        // Marked available by the wallet and paid up to now (the server's time when known).
        bool isActive() const;
        std::string toString() const;

    protected:
        Subscription();
        Impl* m_impl;
    };

    // A virtual product of the catalog joined with the store's data for it.
    class Product
    {
    public:
        struct Impl;

        Product(const Product& other);
        Product& operator=(const Product& other);
        virtual ~Product();

        const std::string& getVirtualProductName() const;
        const std::string& getVirtualProductId() const;
        ProductType getProductType() const;
        const std::string& getStoreProductName() const;
        const std::string& getStoreProductId() const;
        const std::string& getLocalizedTitle() const;
        const std::string& getLocalizedDescription() const;
        const CatalogPrice& getPrice() const;
        // Throws mln::Exception for other than subscription products.
        const SubscriptionPeriod& getSubscriptionPeriod() const;
        // Throws mln::Exception when the product is not eligible.
        const IntroductoryPrice& getIntroductoryPrice() const;
        bool isEligibleForIntroductoryPrice() const;
        const std::map<std::string, unsigned int>& getItems() const;
        const std::map<std::string, std::string>& getProperties() const;
        // Can be const because constness covers the m_impl pointer and not the Impl it points to;
        // holding a const Product is therefore no promise that its data stays unchanged.
        void disableIntroductoryPrice() const;
        std::string toString() const;

    protected:
        explicit Product(Impl* impl);
        Impl* m_impl;
    };

    class PurchaseInfo
    {
    public:
        enum PurchaseStatus : int32_t
        {
            SUCCEEDED = 0,
            FAILED = 1,
            CANCELED = 2,
            PENDING = 3,
            RESTORED = 4,
            WAITING = 5,
            EXPIRED = 6,
            REFUNDED = 7,
            UNAVAILABLE = 8,
        };
        struct Impl;

        PurchaseInfo(PurchaseStatus status, const Product& product);
        PurchaseInfo(PurchaseStatus status, const Product& product, const std::string& transactionId, const std::string& purchaseId);
        PurchaseInfo(const PurchaseInfo& other);
        // Copies can be made but not assigned over, so a container operation that shifts elements,
        // such as vector::erase, does not compile for this type.
        PurchaseInfo& operator=(const PurchaseInfo&) = delete;
        // Not virtual, unlike the other value classes with an m_impl, so do not derive from this
        // class and delete through a base pointer.
        ~PurchaseInfo();

        PurchaseStatus getStatus() const;
        const std::string& getTransactionId() const;
        const std::string& getPurchaseId() const;
        const std::map<std::string, std::string>& getReceiptData() const;
        const Product& getProduct() const;

    private:
        Impl* m_impl;
    };

    using SuccessCallback = core::ErasedCall<>;
    using ErrorCallback = core::ErasedCall<ErrorCode, const std::string&>;
    using PurchaseSuccessCallback = core::ErasedCall<const PurchaseInfo&>;
    using PurchaseErrorCallback = core::ErasedCall<ErrorCode, const PurchaseInfo&>;
    using PromotedPurchaseCallback = core::ErasedCall<const Product&, const std::string&>;
    using ConsumeSuccessCallback = core::ErasedCall<const std::map<std::string, uint32_t>&>;

    // Throws mln::Exception "Payment: Identity is null." without a session.
    explicit Billing(std::shared_ptr<IdentitySessionBase> session, Provider provider = DEFAULT, bool migrationRequired = false);
    virtual ~Billing();
    // m_impl is a shared pointer, so a copied service would be a second handle on the same Impl
    // rather than a service of its own.
    Billing(const Billing&) = delete;
    Billing& operator=(const Billing&) = delete;

    // Slots the script binding overrides to reach scripts; the handle is the binding's own.
    virtual void onConsumeSuccessCallback(void* handle, const std::map<std::string, uint32_t>& consumed);
    virtual void onPurchaseSuccessCallback(void* handle, const PurchaseInfo& info);
    virtual void onSuccessCallback(void* handle);
    virtual void onPurchaseErrorCallback(void* handle, ErrorCode code, const PurchaseInfo& info);
    virtual void onPromotedPurchaseCallback(void* handle, const Product& product, const std::string& id);
    virtual void onErrorCallback(void* handle, ErrorCode code, const std::string& message);

    static bool isSupported();
    // Starts observing the store's payment queue before any billing object exists.
    static void preInitProvider();

    // onTransactionUpdated is separate from the callbacks given to purchase and receives a
    // PurchaseInfo of its own. onPromotedPurchase may be left out; it then defaults to an empty
    // call.
    void initialize(const SuccessCallback& onSuccess, const ErrorCallback& onError, const PurchaseSuccessCallback& onTransactionUpdated,
        const PromotedPurchaseCallback& onPromotedPurchase = PromotedPurchaseCallback());
    bool isInitialized() const;
    bool isEnabled() const;
    const std::vector<Product>& getProducts() const;
    void purchase(const Product& product, const PurchaseSuccessCallback& onSuccess, const PurchaseErrorCallback& onError);
    void restorePurchases(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void consume(const Consumable& consumable, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError);
    // Selects by name and amount instead of by purchase; the argument count alone tells the two
    // overloads apart. Both report a map from string to unsigned count.
    void consume(const std::string& itemName, uint32_t amount, const ConsumeSuccessCallback& onSuccess, const ErrorCallback& onError);
    const std::vector<Subscription>& getSubscriptions() const;
    const std::vector<Consumable>& getConsumables() const;
    const std::vector<NonConsumable>& getNonConsumables() const;
    void setHeadlessMode(bool approve = true);
    // Passes on the provider's mln::Exception when it does not support these.
    void completePromotedPurchase(const std::string& id, bool proceed);
    // A provider without support throws here instead of answering false, so a caller needs a catch
    // as well as a test of the result.
    bool purchasesRestoredAutomatically();

    class Impl;

private:
    // shared_ptr works with the incomplete Impl because it stores its deleter when the object is
    // created.
    std::shared_ptr<Impl> m_impl;
};
}
