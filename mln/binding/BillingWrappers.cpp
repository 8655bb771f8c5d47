#include "mln/binding/BillingWrappers.h"

#include "mln/binding/CallbackAdapter.h"

using mln::Billing;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace billing_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullProduct = "mln::Billing::Product const & type is null";
const char* const kNullConsumable = "mln::Billing::Consumable const & type is null";
const char* const kNullInfo = "mln::Billing::PurchaseInfo const & type is null";
const char* const kNullPrice = "mln::Billing::Price const & type is null";
const char* const kNullCatalogPrice = "mln::Billing::CatalogPrice const & type is null";
const char* const kNullIntroductoryPrice = "mln::Billing::IntroductoryPrice const & type is null";
const char* const kNullSubscriptionPeriod = "mln::Billing::SubscriptionPeriod const & type is null";
const char* const kNullDetails = "mln::Billing::PurchaseDetails const & type is null";
const char* const kNullItem = "mln::Billing::Consumable::Item const & type is null";
const char* const kNullNonConsumable = "mln::Billing::NonConsumable const & type is null";
const char* const kNullSubscription = "mln::Billing::Subscription const & type is null";
const char* const kNullPeriod = "mln::Billing::Subscription::Period const & type is null";
const char* const kNullConsumed = "std::map< std::string,uint32_t,std::less< std::string > > const & type is null";

using Consumed = std::map<std::string, uint32_t>;

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

Billing* service(void* address)
{
    return static_cast<Billing*>(address);
}

// A holder without a session is refused like a null one: the service would throw for it, and no
// exception may leave an export.
void* newDirector(void* session, int provider, bool migrationRequired)
{
    const auto* holder = static_cast<const std::shared_ptr<mln::IdentitySessionBase>*>(session);
    if (!given(holder != nullptr && *holder ? holder : nullptr, kNullSession))
        return nullptr;
    const std::shared_ptr<mln::IdentitySessionBase> identity = *holder;
    return static_cast<Billing*>(
        new SwigDirector_Billing(identity, static_cast<Billing::Provider>(provider), migrationRequired));
}

// Each handle becomes a completion that calls the service's hook virtually, so a director's
// override answers the script.
Billing::SuccessCallback successOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::SuccessCallback>(self, &Billing::onSuccessCallback, handle);
}

Billing::ErrorCallback errorOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::ErrorCallback>(self, &Billing::onErrorCallback, handle);
}

Billing::PurchaseSuccessCallback purchaseSuccessOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::PurchaseSuccessCallback>(self, &Billing::onPurchaseSuccessCallback, handle);
}

Billing::PurchaseErrorCallback purchaseErrorOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::PurchaseErrorCallback>(self, &Billing::onPurchaseErrorCallback, handle);
}

Billing::PromotedPurchaseCallback promotedOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::PromotedPurchaseCallback>(self, &Billing::onPromotedPurchaseCallback, handle);
}

Billing::ConsumeSuccessCallback consumeSuccessOf(Billing* self, void* handle)
{
    return mln::binding::adapt<Billing::ConsumeSuccessCallback>(self, &Billing::onConsumeSuccessCallback, handle);
}

template<class Record>
Record& record(void* address)
{
    return *static_cast<Record*>(address);
}

template<class Record>
void* copyOf(void* source, const char* message)
{
    if (!given(source, message))
        return nullptr;
    return new Record(record<Record>(source));
}

// The SDK hands records out const; scripts read them through the same address.
template<class Value>
void* addressOf(const Value& value)
{
    return const_cast<Value*>(&value);
}

using Price = Billing::Price;
using CatalogPrice = Billing::CatalogPrice;
using IntroductoryPrice = Billing::IntroductoryPrice;
using SubscriptionPeriod = Billing::SubscriptionPeriod;
using PurchaseDetails = Billing::PurchaseDetails;
using Product = Billing::Product;
using Consumable = Billing::Consumable;
using Item = Billing::Consumable::Item;
using NonConsumable = Billing::NonConsumable;
using Subscription = Billing::Subscription;
using Period = Billing::Subscription::Period;
using PurchaseInfo = Billing::PurchaseInfo;
}

void SwigDirector_Billing::swig_connect_director(MlnBillingRecordEntry consumeSuccess,
    MlnBillingRecordEntry purchaseSuccess, MlnBillingDoneEntry success, MlnBillingPurchaseErrorEntry purchaseError,
    MlnBillingPromotedEntry promotedPurchase, MlnBillingErrorEntry error)
{
    m_ConsumeSuccess = consumeSuccess;
    m_PurchaseSuccess = purchaseSuccess;
    m_Success = success;
    m_PurchaseError = purchaseError;
    m_PromotedPurchase = promotedPurchase;
    m_Error = error;
}

void SwigDirector_Billing::onConsumeSuccessCallback(void* handle, const std::map<std::string, uint32_t>& consumed)
{
    if (m_ConsumeSuccess)
        m_ConsumeSuccess(handle, const_cast<std::map<std::string, uint32_t>*>(&consumed));
}

void SwigDirector_Billing::onPurchaseSuccessCallback(void* handle, const PurchaseInfo& info)
{
    if (m_PurchaseSuccess)
        m_PurchaseSuccess(handle, const_cast<PurchaseInfo*>(&info));
}

void SwigDirector_Billing::onSuccessCallback(void* handle)
{
    if (m_Success)
        m_Success(handle);
}

void SwigDirector_Billing::onPurchaseErrorCallback(void* handle, ErrorCode code, const PurchaseInfo& info)
{
    if (m_PurchaseError)
        m_PurchaseError(handle, static_cast<int>(code), const_cast<PurchaseInfo*>(&info));
}

void SwigDirector_Billing::onPromotedPurchaseCallback(void* handle, const Product& product, const std::string& id)
{
    if (m_PromotedPurchase)
        m_PromotedPurchase(handle, const_cast<Product*>(&product), toScriptString(id));
}

void SwigDirector_Billing::onErrorCallback(void* handle, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(handle, static_cast<int>(code), toScriptString(message));
}

extern "C"
{
    void* _Mln_new_Billing_0(void* session, int provider, unsigned int migrationRequired)
    {
        return billing_wrappers::newDirector(session, provider, migrationRequired != 0);
    }

    void* _Mln_new_Billing_1(void* session, int provider)
    {
        return billing_wrappers::newDirector(session, provider, false);
    }

    void* _Mln_new_Billing_2(void* session)
    {
        return billing_wrappers::newDirector(session, 0, false);
    }

    void _Mln_delete_Billing(void* billing)
    {
        delete billing_wrappers::service(billing);
    }

    unsigned int _Mln_Billing_IsSupported()
    {
        return Billing::isSupported() ? 1 : 0;
    }

    void _Mln_Billing_PreInitProvider()
    {
        Billing::preInitProvider();
    }

    void _Mln_Billing_Initialize_0(void* billing, void* success, void* error, void* purchase, void* promoted)
    {
        Billing* self = billing_wrappers::service(billing);
        self->initialize(billing_wrappers::successOf(self, success), billing_wrappers::errorOf(self, error),
            billing_wrappers::purchaseSuccessOf(self, purchase), billing_wrappers::promotedOf(self, promoted));
    }

    void _Mln_Billing_Initialize_1(void* billing, void* success, void* error, void* purchase)
    {
        Billing* self = billing_wrappers::service(billing);
        self->initialize(billing_wrappers::successOf(self, success), billing_wrappers::errorOf(self, error),
            billing_wrappers::purchaseSuccessOf(self, purchase), Billing::PromotedPurchaseCallback());
    }

    unsigned int _Mln_Billing_IsInitialized(void* billing)
    {
        return billing_wrappers::service(billing)->isInitialized() ? 1 : 0;
    }

    unsigned int _Mln_Billing_IsEnabled(void* billing)
    {
        return billing_wrappers::service(billing)->isEnabled() ? 1 : 0;
    }

    unsigned int _Mln_Billing_PurchasesRestoredAutomatically(void* billing)
    {
        return billing_wrappers::service(billing)->purchasesRestoredAutomatically() ? 1 : 0;
    }

    void* _Mln_Billing_GetProducts(void* billing)
    {
        return const_cast<std::vector<Billing::Product>*>(&billing_wrappers::service(billing)->getProducts());
    }

    void* _Mln_Billing_GetSubscriptions(void* billing)
    {
        return const_cast<std::vector<Billing::Subscription>*>(&billing_wrappers::service(billing)->getSubscriptions());
    }

    void* _Mln_Billing_GetConsumables(void* billing)
    {
        return const_cast<std::vector<Billing::Consumable>*>(&billing_wrappers::service(billing)->getConsumables());
    }

    void* _Mln_Billing_GetNonConsumables(void* billing)
    {
        return const_cast<std::vector<Billing::NonConsumable>*>(&billing_wrappers::service(billing)->getNonConsumables());
    }

    void _Mln_Billing_Purchase(void* billing, void* product, void* success, void* error)
    {
        if (!billing_wrappers::given(product, billing_wrappers::kNullProduct))
            return;
        Billing* self = billing_wrappers::service(billing);
        self->purchase(*static_cast<const Billing::Product*>(product), billing_wrappers::purchaseSuccessOf(self, success),
            billing_wrappers::purchaseErrorOf(self, error));
    }

    void _Mln_Billing_RestorePurchases(void* billing, void* success, void* error)
    {
        Billing* self = billing_wrappers::service(billing);
        self->restorePurchases(billing_wrappers::successOf(self, success), billing_wrappers::errorOf(self, error));
    }

    void _Mln_Billing_Consume_0(void* billing, void* consumable, void* success, void* error)
    {
        if (!billing_wrappers::given(consumable, billing_wrappers::kNullConsumable))
            return;
        Billing* self = billing_wrappers::service(billing);
        self->consume(*static_cast<const Billing::Consumable*>(consumable),
            billing_wrappers::consumeSuccessOf(self, success), billing_wrappers::errorOf(self, error));
    }

    void _Mln_Billing_Consume_1(void* billing, const char* name, unsigned int amount, void* success, void* error)
    {
        if (!billing_wrappers::given(name, billing_wrappers::kNullString))
            return;
        Billing* self = billing_wrappers::service(billing);
        self->consume(std::string(name), amount, billing_wrappers::consumeSuccessOf(self, success),
            billing_wrappers::errorOf(self, error));
    }

    void _Mln_Billing_SetHeadlessMode_0(void* billing, unsigned int approve)
    {
        billing_wrappers::service(billing)->setHeadlessMode(approve != 0);
    }

    void _Mln_Billing_SetHeadlessMode_1(void* billing)
    {
        billing_wrappers::service(billing)->setHeadlessMode(true);
    }

    void _Mln_Billing_CompletePromotedPurchase(void* billing, const char* id, unsigned int proceed)
    {
        if (billing_wrappers::given(id, billing_wrappers::kNullString))
            billing_wrappers::service(billing)->completePromotedPurchase(id, proceed != 0);
    }

    void _Mln_Billing_director_connect(void* billing, MlnBillingRecordEntry consumeSuccess,
        MlnBillingRecordEntry purchaseSuccess, MlnBillingDoneEntry success, MlnBillingPurchaseErrorEntry purchaseError,
        MlnBillingPromotedEntry promotedPurchase, MlnBillingErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_Billing*>(billing_wrappers::service(billing)))
            director->swig_connect_director(consumeSuccess, purchaseSuccess, success, purchaseError, promotedPurchase,
                error);
    }

    void _Mln_Billing_OnConsumeSuccessCallback(void* billing, void* handle, void* consumed)
    {
        if (billing_wrappers::given(consumed, billing_wrappers::kNullConsumed))
            billing_wrappers::service(billing)->onConsumeSuccessCallback(handle,
                *static_cast<const billing_wrappers::Consumed*>(consumed));
    }

    void _Mln_Billing_OnConsumeSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* consumed)
    {
        if (billing_wrappers::given(consumed, billing_wrappers::kNullConsumed))
            billing_wrappers::service(billing)->Billing::onConsumeSuccessCallback(handle,
                *static_cast<const billing_wrappers::Consumed*>(consumed));
    }

    void _Mln_Billing_OnPurchaseSuccessCallback(void* billing, void* handle, void* info)
    {
        if (billing_wrappers::given(info, billing_wrappers::kNullInfo))
            billing_wrappers::service(billing)->onPurchaseSuccessCallback(handle,
                *static_cast<const Billing::PurchaseInfo*>(info));
    }

    void _Mln_Billing_OnPurchaseSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* info)
    {
        if (billing_wrappers::given(info, billing_wrappers::kNullInfo))
            billing_wrappers::service(billing)->Billing::onPurchaseSuccessCallback(handle,
                *static_cast<const Billing::PurchaseInfo*>(info));
    }

    void _Mln_Billing_OnSuccessCallback(void* billing, void* handle)
    {
        billing_wrappers::service(billing)->onSuccessCallback(handle);
    }

    void _Mln_Billing_OnSuccessCallbackSwigExplicitBilling(void* billing, void* handle)
    {
        billing_wrappers::service(billing)->Billing::onSuccessCallback(handle);
    }

    void _Mln_Billing_OnPurchaseErrorCallback(void* billing, void* handle, int code, void* info)
    {
        if (billing_wrappers::given(info, billing_wrappers::kNullInfo))
            billing_wrappers::service(billing)->onPurchaseErrorCallback(handle, static_cast<Billing::ErrorCode>(code),
                *static_cast<const Billing::PurchaseInfo*>(info));
    }

    void _Mln_Billing_OnPurchaseErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, void* info)
    {
        if (billing_wrappers::given(info, billing_wrappers::kNullInfo))
            billing_wrappers::service(billing)->Billing::onPurchaseErrorCallback(handle,
                static_cast<Billing::ErrorCode>(code), *static_cast<const Billing::PurchaseInfo*>(info));
    }

    void _Mln_Billing_OnPromotedPurchaseCallback(void* billing, void* handle, void* product, const char* id)
    {
        if (billing_wrappers::given(product, billing_wrappers::kNullProduct) &&
            billing_wrappers::given(id, billing_wrappers::kNullString))
            billing_wrappers::service(billing)->onPromotedPurchaseCallback(handle,
                *static_cast<const Billing::Product*>(product), id);
    }

    void _Mln_Billing_OnPromotedPurchaseCallbackSwigExplicitBilling(void* billing, void* handle, void* product,
        const char* id)
    {
        if (billing_wrappers::given(product, billing_wrappers::kNullProduct) &&
            billing_wrappers::given(id, billing_wrappers::kNullString))
            billing_wrappers::service(billing)->Billing::onPromotedPurchaseCallback(handle,
                *static_cast<const Billing::Product*>(product), id);
    }

    void _Mln_Billing_OnErrorCallback(void* billing, void* handle, int code, const char* message)
    {
        if (billing_wrappers::given(message, billing_wrappers::kNullString))
            billing_wrappers::service(billing)->onErrorCallback(handle, static_cast<Billing::ErrorCode>(code), message);
    }

    void _Mln_Billing_OnErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, const char* message)
    {
        if (billing_wrappers::given(message, billing_wrappers::kNullString))
            billing_wrappers::service(billing)->Billing::onErrorCallback(handle, static_cast<Billing::ErrorCode>(code),
                message);
    }

    void* _Mln_new_Billing_Price_0()
    {
        return new billing_wrappers::Price();
    }

    void* _Mln_new_Billing_Price_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Price>(other, billing_wrappers::kNullPrice);
    }

    void _Mln_delete_Billing_Price(void* price)
    {
        delete static_cast<billing_wrappers::Price*>(price);
    }

    char* _Mln_Billing_Price_CurrencyCode_get(void* price)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Price>(price).currencyCode);
    }

    long long _Mln_Billing_Price_PriceAmountMicros_get(void* price)
    {
        return static_cast<long long>(billing_wrappers::record<billing_wrappers::Price>(price).priceAmountMicros);
    }

    char* _Mln_Billing_Price_ToString(void* price)
    {
        const std::string text = billing_wrappers::record<billing_wrappers::Price>(price).toString();
        return toScriptString(text);
    }

    void* _Mln_new_Billing_CatalogPrice_0()
    {
        return new billing_wrappers::CatalogPrice();
    }

    void* _Mln_new_Billing_CatalogPrice_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::CatalogPrice>(other, billing_wrappers::kNullCatalogPrice);
    }

    void _Mln_delete_Billing_CatalogPrice(void* price)
    {
        delete static_cast<billing_wrappers::CatalogPrice*>(price);
    }

    char* _Mln_Billing_CatalogPrice_CountryCode_get(void* price)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::CatalogPrice>(price).countryCode);
    }

    char* _Mln_Billing_CatalogPrice_LocalizedPrice_get(void* price)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::CatalogPrice>(price).localizedPrice);
    }

    void* _Mln_Billing_CatalogPrice_Upcast(void* price)
    {
        return static_cast<billing_wrappers::Price*>(static_cast<billing_wrappers::CatalogPrice*>(price));
    }

    void* _Mln_new_Billing_IntroductoryPrice_0()
    {
        return new billing_wrappers::IntroductoryPrice();
    }

    void* _Mln_new_Billing_IntroductoryPrice_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::IntroductoryPrice>(other,
            billing_wrappers::kNullIntroductoryPrice);
    }

    void _Mln_delete_Billing_IntroductoryPrice(void* price)
    {
        delete static_cast<billing_wrappers::IntroductoryPrice*>(price);
    }

    int _Mln_Billing_IntroductoryPrice_PaymentMode_get(void* price)
    {
        return billing_wrappers::record<billing_wrappers::IntroductoryPrice>(price).paymentMode;
    }

    void* _Mln_Billing_IntroductoryPrice_DiscountPeriod_get(void* price)
    {
        return &billing_wrappers::record<billing_wrappers::IntroductoryPrice>(price).discountPeriod;
    }

    void* _Mln_Billing_IntroductoryPrice_Upcast(void* price)
    {
        return static_cast<billing_wrappers::CatalogPrice*>(static_cast<billing_wrappers::IntroductoryPrice*>(price));
    }

    void* _Mln_new_Billing_SubscriptionPeriod_0()
    {
        return new billing_wrappers::SubscriptionPeriod();
    }

    void* _Mln_new_Billing_SubscriptionPeriod_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::SubscriptionPeriod>(other,
            billing_wrappers::kNullSubscriptionPeriod);
    }

    void _Mln_delete_Billing_SubscriptionPeriod(void* period)
    {
        delete static_cast<billing_wrappers::SubscriptionPeriod*>(period);
    }

    void _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit)
    {
        if (period != nullptr)
            billing_wrappers::record<billing_wrappers::SubscriptionPeriod>(period).timePeriodUnit =
                static_cast<billing_wrappers::SubscriptionPeriod::PeriodUnit>(unit);
    }

    int _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(void* period)
    {
        return billing_wrappers::record<billing_wrappers::SubscriptionPeriod>(period).timePeriodUnit;
    }

    void _Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(void* period, int count)
    {
        if (period != nullptr)
            billing_wrappers::record<billing_wrappers::SubscriptionPeriod>(period).numberOfUnits = count;
    }

    int _Mln_Billing_SubscriptionPeriod_NumberOfUnits_get(void* period)
    {
        return billing_wrappers::record<billing_wrappers::SubscriptionPeriod>(period).numberOfUnits;
    }

    void* _Mln_new_Billing_PurchaseDetails_0()
    {
        return new billing_wrappers::PurchaseDetails();
    }

    void* _Mln_new_Billing_PurchaseDetails_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::PurchaseDetails>(other, billing_wrappers::kNullDetails);
    }

    void _Mln_delete_Billing_PurchaseDetails(void* details)
    {
        delete static_cast<billing_wrappers::PurchaseDetails*>(details);
    }

    char* _Mln_Billing_PurchaseDetails_PurchaseId_get(void* details)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).purchaseId);
    }

    char* _Mln_Billing_PurchaseDetails_VirtualProductId_get(void* details)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).virtualProductId);
    }

    char* _Mln_Billing_PurchaseDetails_StoreProductId_get(void* details)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).storeProductId);
    }

    char* _Mln_Billing_PurchaseDetails_StoreId_get(void* details)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).storeId);
    }

    char* _Mln_Billing_PurchaseDetails_ReceiptId_get(void* details)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).receiptId);
    }

    int _Mln_Billing_PurchaseDetails_Store_get(void* details)
    {
        return billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).store;
    }

    long long _Mln_Billing_PurchaseDetails_Created_get(void* details)
    {
        return billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).created;
    }

    long long _Mln_Billing_PurchaseDetails_Purchased_get(void* details)
    {
        return billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).purchased;
    }

    void* _Mln_Billing_PurchaseDetails_Price_get(void* details)
    {
        return &billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).price;
    }

    void* _Mln_Billing_PurchaseDetails_UsdPrice_get(void* details)
    {
        return &billing_wrappers::record<billing_wrappers::PurchaseDetails>(details).usdPrice;
    }

    void* _Mln_new_Billing_Product(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Product>(other, billing_wrappers::kNullProduct);
    }

    void _Mln_delete_Billing_Product(void* product)
    {
        delete static_cast<billing_wrappers::Product*>(product);
    }

    char* _Mln_Billing_Product_GetVirtualProductName(void* product)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Product>(product).getVirtualProductName());
    }

    char* _Mln_Billing_Product_GetVirtualProductId(void* product)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Product>(product).getVirtualProductId());
    }

    char* _Mln_Billing_Product_GetStoreProductName(void* product)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Product>(product).getStoreProductName());
    }

    char* _Mln_Billing_Product_GetStoreProductId(void* product)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Product>(product).getStoreProductId());
    }

    int _Mln_Billing_Product_GetProductType(void* product)
    {
        return billing_wrappers::record<billing_wrappers::Product>(product).getProductType();
    }

    void* _Mln_Billing_Product_GetPrice(void* product)
    {
        return billing_wrappers::addressOf(billing_wrappers::record<billing_wrappers::Product>(product).getPrice());
    }

    void* _Mln_Billing_Product_GetSubscriptionPeriod(void* product)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::Product>(product).getSubscriptionPeriod());
    }

    unsigned int _Mln_Billing_Product_IsEligibleForIntroductoryPrice(void* product)
    {
        return billing_wrappers::record<billing_wrappers::Product>(product).isEligibleForIntroductoryPrice() ? 1 : 0;
    }

    void* _Mln_Billing_Product_GetIntroductoryPrice(void* product)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::Product>(product).getIntroductoryPrice());
    }

    void* _Mln_Billing_Product_GetItems(void* product)
    {
        return billing_wrappers::addressOf(billing_wrappers::record<billing_wrappers::Product>(product).getItems());
    }

    void* _Mln_Billing_Product_GetProperties(void* product)
    {
        return billing_wrappers::addressOf(billing_wrappers::record<billing_wrappers::Product>(product).getProperties());
    }

    char* _Mln_Billing_Product_ToString(void* product)
    {
        const std::string text = billing_wrappers::record<billing_wrappers::Product>(product).toString();
        return toScriptString(text);
    }

    void* _Mln_new_Billing_Consumable(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Consumable>(other, billing_wrappers::kNullConsumable);
    }

    void _Mln_delete_Billing_Consumable(void* consumable)
    {
        delete static_cast<billing_wrappers::Consumable*>(consumable);
    }

    void* _Mln_Billing_Consumable_GetItems(void* consumable)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::Consumable>(consumable).getItems());
    }

    char* _Mln_Billing_Consumable_GetVirtualProductName(void* consumable)
    {
        return toScriptString(
            billing_wrappers::record<billing_wrappers::Consumable>(consumable).getVirtualProductName());
    }

    char* _Mln_Billing_Consumable_GetStoreProductName(void* consumable)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Consumable>(consumable).getStoreProductName());
    }

    void* _Mln_Billing_Consumable_GetPurchaseDetails(void* consumable)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::Consumable>(consumable).getPurchaseDetails());
    }

    char* _Mln_Billing_Consumable_ToString(void* consumable)
    {
        const std::string text = billing_wrappers::record<billing_wrappers::Consumable>(consumable).toString();
        return toScriptString(text);
    }

    void* _Mln_new_Billing_Consumable_Item_0()
    {
        return new billing_wrappers::Item();
    }

    void* _Mln_new_Billing_Consumable_Item_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Item>(other, billing_wrappers::kNullItem);
    }

    void _Mln_delete_Billing_Consumable_Item(void* item)
    {
        delete static_cast<billing_wrappers::Item*>(item);
    }

    char* _Mln_Billing_Consumable_Item_Name_get(void* item)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::Item>(item).name);
    }

    int _Mln_Billing_Consumable_Item_Amount_get(void* item)
    {
        return billing_wrappers::record<billing_wrappers::Item>(item).amount;
    }

    int _Mln_Billing_Consumable_Item_Used_get(void* item)
    {
        return billing_wrappers::record<billing_wrappers::Item>(item).used;
    }

    void* _Mln_new_Billing_NonConsumable(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::NonConsumable>(other, billing_wrappers::kNullNonConsumable);
    }

    void _Mln_delete_Billing_NonConsumable(void* nonConsumable)
    {
        delete static_cast<billing_wrappers::NonConsumable*>(nonConsumable);
    }

    char* _Mln_Billing_NonConsumable_GetVirtualProductName(void* nonConsumable)
    {
        return toScriptString(
            billing_wrappers::record<billing_wrappers::NonConsumable>(nonConsumable).getVirtualProductName());
    }

    char* _Mln_Billing_NonConsumable_GetStoreProductName(void* nonConsumable)
    {
        return toScriptString(
            billing_wrappers::record<billing_wrappers::NonConsumable>(nonConsumable).getStoreProductName());
    }

    void* _Mln_Billing_NonConsumable_GetPurchaseDetails(void* nonConsumable)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::NonConsumable>(nonConsumable).getPurchaseDetails());
    }

    char* _Mln_Billing_NonConsumable_ToString(void* nonConsumable)
    {
        const std::string text = billing_wrappers::record<billing_wrappers::NonConsumable>(nonConsumable).toString();
        return toScriptString(text);
    }

    void* _Mln_new_Billing_Subscription(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Subscription>(other, billing_wrappers::kNullSubscription);
    }

    void _Mln_delete_Billing_Subscription(void* subscription)
    {
        delete static_cast<billing_wrappers::Subscription*>(subscription);
    }

    char* _Mln_Billing_Subscription_GetVirtualProductName(void* subscription)
    {
        return toScriptString(
            billing_wrappers::record<billing_wrappers::Subscription>(subscription).getVirtualProductName());
    }

    char* _Mln_Billing_Subscription_GetStoreProductName(void* subscription)
    {
        return toScriptString(
            billing_wrappers::record<billing_wrappers::Subscription>(subscription).getStoreProductName());
    }

    void* _Mln_Billing_Subscription_GetSubscriptionPeriods(void* subscription)
    {
        return billing_wrappers::addressOf(
            billing_wrappers::record<billing_wrappers::Subscription>(subscription).getSubscriptionPeriods());
    }

    unsigned int _Mln_Billing_Subscription_IsActive(void* subscription)
    {
        return billing_wrappers::record<billing_wrappers::Subscription>(subscription).isActive() ? 1 : 0;
    }

    char* _Mln_Billing_Subscription_ToString(void* subscription)
    {
        const std::string text = billing_wrappers::record<billing_wrappers::Subscription>(subscription).toString();
        return toScriptString(text);
    }

    void* _Mln_new_Billing_Subscription_Period_0()
    {
        return new billing_wrappers::Period();
    }

    void* _Mln_new_Billing_Subscription_Period_1(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::Period>(other, billing_wrappers::kNullPeriod);
    }

    void _Mln_delete_Billing_Subscription_Period(void* period)
    {
        delete static_cast<billing_wrappers::Period*>(period);
    }

    long long _Mln_Billing_Subscription_Period_Start_get(void* period)
    {
        return billing_wrappers::record<billing_wrappers::Period>(period).start;
    }

    long long _Mln_Billing_Subscription_Period_End_get(void* period)
    {
        return billing_wrappers::record<billing_wrappers::Period>(period).end;
    }

    void* _Mln_Billing_Subscription_Period_Price_get(void* period)
    {
        return &billing_wrappers::record<billing_wrappers::Period>(period).price;
    }

    void* _Mln_Billing_Subscription_Period_UsdPrice_get(void* period)
    {
        return &billing_wrappers::record<billing_wrappers::Period>(period).usdPrice;
    }

    void* _Mln_new_Billing_PurchaseInfo_0(void* other)
    {
        return billing_wrappers::copyOf<billing_wrappers::PurchaseInfo>(other, billing_wrappers::kNullInfo);
    }

    void* _Mln_new_Billing_PurchaseInfo_1(int status, void* product)
    {
        if (!billing_wrappers::given(product, billing_wrappers::kNullProduct))
            return nullptr;
        return new billing_wrappers::PurchaseInfo(static_cast<billing_wrappers::PurchaseInfo::PurchaseStatus>(status),
            billing_wrappers::record<billing_wrappers::Product>(product));
    }

    void* _Mln_new_Billing_PurchaseInfo_2(int status, void* product, const char* transactionId,
        const char* purchaseId)
    {
        if (!billing_wrappers::given(product, billing_wrappers::kNullProduct) ||
            !billing_wrappers::given(transactionId, billing_wrappers::kNullString) ||
            !billing_wrappers::given(purchaseId, billing_wrappers::kNullString))
            return nullptr;
        return new billing_wrappers::PurchaseInfo(static_cast<billing_wrappers::PurchaseInfo::PurchaseStatus>(status),
            billing_wrappers::record<billing_wrappers::Product>(product), transactionId, purchaseId);
    }

    void _Mln_delete_Billing_PurchaseInfo(void* info)
    {
        delete static_cast<billing_wrappers::PurchaseInfo*>(info);
    }

    int _Mln_Billing_PurchaseInfo_GetStatus(void* info)
    {
        return billing_wrappers::record<billing_wrappers::PurchaseInfo>(info).getStatus();
    }

    char* _Mln_Billing_PurchaseInfo_GetTransactionId(void* info)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseInfo>(info).getTransactionId());
    }

    char* _Mln_Billing_PurchaseInfo_GetPurchaseId(void* info)
    {
        return toScriptString(billing_wrappers::record<billing_wrappers::PurchaseInfo>(info).getPurchaseId());
    }

    void* _Mln_Billing_PurchaseInfo_GetReceiptData(void* info)
    {
        return billing_wrappers::addressOf(billing_wrappers::record<billing_wrappers::PurchaseInfo>(info).getReceiptData());
    }

    void* _Mln_Billing_PurchaseInfo_GetProduct(void* info)
    {
        return billing_wrappers::addressOf(billing_wrappers::record<billing_wrappers::PurchaseInfo>(info).getProduct());
    }
}
