#include "mln/binding/PaymentWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"

#include <cmath>
#include <limits>

using mln::Payment;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullInfo = "mln::Payment::Info const & type is null";
const char* const kNullProduct = "mln::Payment::Product const & type is null";
const char* const kNullVoucher = "mln::Payment::Voucher const & type is null";

Payment* service(void* payment)
{
    return static_cast<Payment*>(payment);
}

// Each handle becomes a completion that calls the service's hook virtually, so a director's
// override answers the script.
Payment::SuccessCallback successOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onSuccessCallback, handle);
}

Payment::ErrorCallback errorOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onErrorCallback, handle);
}

Payment::ProgressCallback progressOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onProgressCallback, handle);
}

Payment::PurchaseSuccessCallback purchaseSuccessOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onPurchaseSuccessCallback, handle);
}

Payment::PurchaseErrorCallback purchaseErrorOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onPurchaseErrorCallback, handle);
}

Payment::ExternalPurchaseCallback externalPurchaseOf(Payment* payment, void* handle)
{
    return mln::binding::adapt(payment, &Payment::onExternalPurchaseCallback, handle);
}

// The first null text of the list reports; later ones are not looked at.
bool textsGiven(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
    {
        if (text == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullString, nullptr);
            return false;
        }
    }
    return true;
}

void* newDirector(void* session, const char* first, const char* second, bool cloud)
{
    if (session == nullptr)
    {
        reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullSession, nullptr);
        return nullptr;
    }
    // One more owner for the call; the service keeps its own.
    std::shared_ptr<mln::IdentitySessionBase> identity = *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session);
    if (!textsGiven({first, second}))
        return nullptr;
    // A holder without a session is refused by the service's throw; the script side gets a report.
    try
    {
        return static_cast<Payment*>(new SwigDirector_Payment(identity, first, second, cloud));
    }
    catch (const mln::Exception& error)
    {
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, error.what(), "session");
        return nullptr;
    }
}

int purchase(void* payment, void* product, void* success, void* error, char** output, bool withOutput, void* progress,
    bool withProgress)
{
    if (product == nullptr)
    {
        reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullProduct, nullptr);
        return 0;
    }
    Payment* self = service(payment);
    const auto& chosen = *static_cast<const Payment::Product*>(product);
    const Payment::ProgressCallback onProgress = withProgress ? progressOf(self, progress) : Payment::ProgressCallback();
    if (!withOutput)
        return self->purchaseProduct(chosen, purchaseSuccessOf(self, success), purchaseErrorOf(self, error), onProgress);
    std::string started;
    const int code = self->purchaseProduct(chosen, purchaseSuccessOf(self, success), purchaseErrorOf(self, error), started, onProgress);
    if (output != nullptr)
        *output = toScriptString(started);
    return code;
}

int restore(void* payment, void* success, bool withSuccess, void* error, bool withError, void* progress, bool withProgress)
{
    Payment* self = service(payment);
    return self->restorePurchases(withSuccess ? successOf(self, success) : Payment::SuccessCallback(),
        withError ? errorOf(self, error) : Payment::ErrorCallback(),
        withProgress ? progressOf(self, progress) : Payment::ProgressCallback());
}

int consume(void* payment, void* voucher, void* success, bool withSuccess, void* error, bool withError)
{
    if (voucher == nullptr)
    {
        reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullVoucher, nullptr);
        return 0;
    }
    Payment* self = service(payment);
    return self->consumeVoucher(*static_cast<const Payment::Voucher*>(voucher),
        withSuccess ? successOf(self, success) : Payment::SuccessCallback(),
        withError ? errorOf(self, error) : Payment::ErrorCallback());
}

const Payment::Info& info(void* record)
{
    return *static_cast<const Payment::Info*>(record);
}

const Payment::Product& product(void* record)
{
    return *static_cast<const Payment::Product*>(record);
}

const Payment::Voucher& voucher(void* record)
{
    return *static_cast<const Payment::Voucher*>(record);
}

void* mapAddress(const std::map<std::string, std::string>& map)
{
    return const_cast<std::map<std::string, std::string>*>(&map);
}

void setProviderInfo(void* record, const char* name, const char* price, const char* description,
    const char* unformattedPrice, const char* currencyCode, const char* countryCode)
{
    if (!textsGiven({name, price, description, unformattedPrice, currencyCode, countryCode}))
        return;
    product(record).setProviderInfo(name, price, description, unformattedPrice, currencyCode, countryCode);
}

// Runs an SDK constructor that reads a text as JSON and throws on one it cannot take; the refusal
// is reported for the script to raise and nothing is made.
template<typename Make>
auto refusedJson(Make&& make, const char* paramName) -> decltype(make())
{
    try
    {
        return make();
    }
    catch (const std::exception& error)
    {
        reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), paramName);
        return nullptr;
    }
}

void* newVoucher(const char* id, const char* productId, unsigned int consumable, unsigned int autorenewable,
    const char* clientData, int sourceType, const char* sourceId, unsigned long long expirationTime)
{
    if (!textsGiven({id, productId, clientData, sourceId}))
        return nullptr;
    return refusedJson(
        [&] {
            return new Payment::Voucher(id, productId, consumable != 0, autorenewable != 0, clientData,
                static_cast<Payment::Voucher::SourceType>(sourceType), sourceId, expirationTime);
        },
        "clientData");
}
}

extern "C"
{
    void* _Mln_new_Payment_0(const char* first, const char* second)
    {
        if (!textsGiven({first, second}))
            return nullptr;
        return refusedJson([&] { return static_cast<Payment*>(new SwigDirector_Payment(first, second)); }, "first");
    }

    void* _Mln_new_Payment_1(const char* first)
    {
        return _Mln_new_Payment_0(first, "");
    }

    void* _Mln_new_Payment_2(void* session, const char* first, const char* second, unsigned int cloud)
    {
        return newDirector(session, first, second, cloud != 0);
    }

    void* _Mln_new_Payment_3(void* session, const char* first, const char* second)
    {
        return newDirector(session, first, second, true);
    }

    void* _Mln_new_Payment_4(void* session, const char* first)
    {
        return newDirector(session, first, "", true);
    }

    void _Mln_delete_Payment(void* payment)
    {
        delete service(payment);
    }

    unsigned int _Mln_Payment_IsSupported()
    {
        return Payment::isSupported() ? 1 : 0;
    }

    void _Mln_Payment_PreInitProvider()
    {
        Payment::preInitProvider();
    }

    void* _Mln_Payment_GetProviders()
    {
        return new std::vector<std::string>(Payment::getProviders());
    }

    int _Mln_Payment_Initialize(void* payment, void* success, void* error, void* progress)
    {
        Payment* self = service(payment);
        return self->initialize(successOf(self, success), errorOf(self, error), progressOf(self, progress));
    }

    int _Mln_Payment_InitializeWithExternalPurchaseCallback(void* payment, void* success, void* error, void* progress,
        void* externalPurchase)
    {
        Payment* self = service(payment);
        return self->initializeWithExternalPurchaseCallback(successOf(self, success), errorOf(self, error),
            progressOf(self, progress), externalPurchaseOf(self, externalPurchase));
    }

    unsigned int _Mln_Payment_IsInitialized(void* payment)
    {
        return service(payment)->isInitialized() ? 1 : 0;
    }

    unsigned int _Mln_Payment_IsEnabled(void* payment)
    {
        return service(payment)->isEnabled() ? 1 : 0;
    }

    int _Mln_Payment_GetCapabilities(void* payment)
    {
        return service(payment)->getCapabilities();
    }

    char* _Mln_Payment_GetProviderName(void* payment)
    {
        return toScriptString(service(payment)->getProviderName());
    }

    int _Mln_Payment_FetchCatalog_0(void* payment, void* success, void* error)
    {
        Payment* self = service(payment);
        return self->fetchCatalog(successOf(self, success), errorOf(self, error));
    }

    int _Mln_Payment_FetchCatalog_1(void* payment, void* success)
    {
        Payment* self = service(payment);
        return self->fetchCatalog(successOf(self, success), Payment::ErrorCallback());
    }

    int _Mln_Payment_FetchCatalog_2(void* payment)
    {
        return service(payment)->fetchCatalog(Payment::SuccessCallback(), Payment::ErrorCallback());
    }

    void* _Mln_Payment_GetCachedCatalog_0(const char* first, const char* second)
    {
        if (!textsGiven({first, second}))
            return nullptr;
        return new std::vector<Payment::Product>(Payment::getCachedCatalog(first, second));
    }

    void* _Mln_Payment_GetCachedCatalog_1(const char* first)
    {
        return _Mln_Payment_GetCachedCatalog_0(first, "");
    }

    void* _Mln_Payment_GetCatalog(void* payment)
    {
        return const_cast<std::vector<Payment::Product>*>(&service(payment)->getCatalog());
    }

    int _Mln_Payment_PurchaseProduct_0(void* payment, void* product, void* success, void* error, void* progress)
    {
        return purchase(payment, product, success, error, nullptr, false, progress, true);
    }

    int _Mln_Payment_PurchaseProduct_1(void* payment, void* product, void* success, void* error)
    {
        return purchase(payment, product, success, error, nullptr, false, nullptr, false);
    }

    int _Mln_Payment_PurchaseProduct_2(void* payment, void* product, void* success, void* error, char** output,
        void* progress)
    {
        return purchase(payment, product, success, error, output, true, progress, true);
    }

    int _Mln_Payment_PurchaseProduct_3(void* payment, void* product, void* success, void* error, char** output)
    {
        return purchase(payment, product, success, error, output, true, nullptr, false);
    }

    int _Mln_Payment_RestorePurchases_0(void* payment, void* success, void* error, void* progress)
    {
        return restore(payment, success, true, error, true, progress, true);
    }

    int _Mln_Payment_RestorePurchases_1(void* payment, void* success, void* error)
    {
        return restore(payment, success, true, error, true, nullptr, false);
    }

    int _Mln_Payment_RestorePurchases_2(void* payment, void* success)
    {
        return restore(payment, success, true, nullptr, false, nullptr, false);
    }

    int _Mln_Payment_RestorePurchases_3(void* payment)
    {
        return restore(payment, nullptr, false, nullptr, false, nullptr, false);
    }

    int _Mln_Payment_FetchWallet_0(void* payment, void* success, void* error)
    {
        Payment* self = service(payment);
        return self->fetchWallet(successOf(self, success), errorOf(self, error));
    }

    int _Mln_Payment_FetchWallet_1(void* payment, void* success)
    {
        Payment* self = service(payment);
        return self->fetchWallet(successOf(self, success), Payment::ErrorCallback());
    }

    int _Mln_Payment_FetchWallet_2(void* payment)
    {
        return service(payment)->fetchWallet(Payment::SuccessCallback(), Payment::ErrorCallback());
    }

    void* _Mln_Payment_GetVouchers(void* payment)
    {
        return const_cast<std::vector<Payment::Voucher>*>(&service(payment)->getVouchers());
    }

    int _Mln_Payment_ConsumeVoucher_0(void* payment, void* voucher, void* success, void* error)
    {
        return consume(payment, voucher, success, true, error, true);
    }

    int _Mln_Payment_ConsumeVoucher_1(void* payment, void* voucher, void* success)
    {
        return consume(payment, voucher, success, true, nullptr, false);
    }

    int _Mln_Payment_ConsumeVoucher_2(void* payment, void* voucher)
    {
        return consume(payment, voucher, nullptr, false, nullptr, false);
    }

    void _Mln_Payment_SetStealthMode(void* payment)
    {
        service(payment)->setStealthMode();
    }

    void _Mln_Payment_CompleteExternalPurchase(void* payment, const char* identifier, unsigned int proceed)
    {
        if (!textsGiven({identifier}))
            return;
        // A provider without purchases started in the store refuses the answer by throwing.
        try
        {
            service(payment)->completeExternalPurchase(identifier, proceed != 0);
        }
        catch (const mln::Exception& error)
        {
            reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), "identifier");
        }
    }

    void _Mln_Payment_director_connect(void* payment, MlnPaymentSuccessEntry success, MlnPaymentProgressEntry progress,
        MlnPaymentPurchaseErrorEntry purchaseError, MlnPaymentExternalPurchaseEntry externalPurchase,
        MlnPaymentPurchaseSuccessEntry purchaseSuccess, MlnPaymentErrorEntry error)
    {
        if (auto* director = dynamic_cast<SwigDirector_Payment*>(service(payment)))
            director->swig_connect_director(success, progress, purchaseError, externalPurchase, purchaseSuccess, error);
    }

    void _Mln_Payment_OnSuccessCallback(void* payment, void* handle, const char* text)
    {
        if (textsGiven({text}))
            service(payment)->onSuccessCallback(static_cast<std::function<void(const std::string&)>*>(handle), text);
    }

    void _Mln_Payment_OnSuccessCallbackSwigExplicitPayment(void* payment, void* handle, const char* text)
    {
        if (textsGiven({text}))
            service(payment)->Payment::onSuccessCallback(static_cast<std::function<void(const std::string&)>*>(handle), text);
    }

    void _Mln_Payment_OnProgressCallback(void* payment, void* handle, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->onProgressCallback(static_cast<std::function<void(const Payment::Info&)>*>(handle), info(record));
    }

    void _Mln_Payment_OnProgressCallbackSwigExplicitPayment(void* payment, void* handle, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->Payment::onProgressCallback(static_cast<std::function<void(const Payment::Info&)>*>(handle), info(record));
    }

    void _Mln_Payment_OnPurchaseErrorCallback(void* payment, void* handle, int code, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->onPurchaseErrorCallback(static_cast<std::function<void(Payment::ErrorCode, const Payment::Info&)>*>(handle),
            static_cast<Payment::ErrorCode>(code), info(record));
    }

    void _Mln_Payment_OnPurchaseErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->Payment::onPurchaseErrorCallback(
            static_cast<std::function<void(Payment::ErrorCode, const Payment::Info&)>*>(handle), static_cast<Payment::ErrorCode>(code),
            info(record));
    }

    void _Mln_Payment_OnExternalPurchaseCallback(void* payment, void* handle, void* record, const char* text)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullProduct, nullptr);
        if (textsGiven({text}))
            service(payment)->onExternalPurchaseCallback(
                static_cast<std::function<void(const Payment::Product&, const std::string&)>*>(handle), product(record), text);
    }

    void _Mln_Payment_OnExternalPurchaseCallbackSwigExplicitPayment(void* payment, void* handle, void* record, const char* text)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullProduct, nullptr);
        if (textsGiven({text}))
            service(payment)->Payment::onExternalPurchaseCallback(
                static_cast<std::function<void(const Payment::Product&, const std::string&)>*>(handle), product(record), text);
    }

    void _Mln_Payment_OnPurchaseSuccessCallback(void* payment, void* handle, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->onPurchaseSuccessCallback(static_cast<std::function<void(const Payment::Info&)>*>(handle), info(record));
    }

    void _Mln_Payment_OnPurchaseSuccessCallbackSwigExplicitPayment(void* payment, void* handle, void* record)
    {
        if (record == nullptr)
            return reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
        service(payment)->Payment::onPurchaseSuccessCallback(static_cast<std::function<void(const Payment::Info&)>*>(handle),
            info(record));
    }

    void _Mln_Payment_OnErrorCallback(void* payment, void* handle, int code, const char* text)
    {
        if (textsGiven({text}))
            service(payment)->onErrorCallback(static_cast<std::function<void(Payment::ErrorCode, const std::string&)>*>(handle),
                static_cast<Payment::ErrorCode>(code), text);
    }

    void _Mln_Payment_OnErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, const char* text)
    {
        if (textsGiven({text}))
            service(payment)->Payment::onErrorCallback(
                static_cast<std::function<void(Payment::ErrorCode, const std::string&)>*>(handle), static_cast<Payment::ErrorCode>(code), text);
    }

    void* _Mln_new_Payment_Info(void* record)
    {
        if (record == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullInfo, nullptr);
            return nullptr;
        }
        return new Payment::Info(info(record));
    }

    void _Mln_delete_Payment_Info(void* record)
    {
        delete static_cast<Payment::Info*>(record);
    }

    int _Mln_Payment_Info_GetStatus(void* record)
    {
        return info(record).getStatus();
    }

    char* _Mln_Payment_Info_GetTransactionId(void* record)
    {
        return toScriptString(info(record).getTransactionId());
    }

    char* _Mln_Payment_Info_GetProductId(void* record)
    {
        return toScriptString(info(record).getProductId());
    }

    char* _Mln_Payment_Info_GetReceiptId(void* record)
    {
        return toScriptString(info(record).getReceiptId());
    }

    char* _Mln_Payment_Info_GetPurchaseId(void* record)
    {
        return toScriptString(info(record).getPurchaseId());
    }

    char* _Mln_Payment_Info_GetVoucherId(void* record)
    {
        return toScriptString(info(record).getVoucherId());
    }

    char* _Mln_Payment_Info_StatusToString(int status)
    {
        return toScriptString(Payment::Info::statusToString(static_cast<Payment::Info::PurchaseStatus>(status)));
    }

    void* _Mln_new_Payment_SubscriptionPeriod()
    {
        return new Payment::SubscriptionPeriod();
    }

    void _Mln_delete_Payment_SubscriptionPeriod(void* period)
    {
        delete static_cast<Payment::SubscriptionPeriod*>(period);
    }

    void _Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(void* period, unsigned int count)
    {
        if (period != nullptr)
            static_cast<Payment::SubscriptionPeriod*>(period)->numberOfUnits = count;
    }

    unsigned int _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(void* period)
    {
        return static_cast<Payment::SubscriptionPeriod*>(period)->numberOfUnits;
    }

    void _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit)
    {
        if (period != nullptr)
            static_cast<Payment::SubscriptionPeriod*>(period)->timePeriodUnit = static_cast<Payment::SubscriptionPeriod::PeriodUnit>(unit);
    }

    int _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(void* period)
    {
        return static_cast<Payment::SubscriptionPeriod*>(period)->timePeriodUnit;
    }

    void* _Mln_new_Payment_Product_0(void* record)
    {
        if (record == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullProduct, nullptr);
            return nullptr;
        }
        return new Payment::Product(product(record));
    }

    void* _Mln_new_Payment_Product_1(const char* json)
    {
        if (!textsGiven({json}))
            return nullptr;
        return new Payment::Product(std::string(json));
    }

    void _Mln_delete_Payment_Product(void* record)
    {
        delete static_cast<Payment::Product*>(record);
    }

    char* _Mln_Payment_Product_GetId(void* record)
    {
        return toScriptString(product(record).getId());
    }

    char* _Mln_Payment_Product_GetProviderId(void* record)
    {
        return toScriptString(product(record).getProviderId());
    }

    int _Mln_Payment_Product_GetProductType(void* record)
    {
        return product(record).getProductType();
    }

    char* _Mln_Payment_Product_GetToken(void* record)
    {
        return toScriptString(product(record).getToken());
    }

    char* _Mln_Payment_Product_GetName(void* record)
    {
        return toScriptString(product(record).getName());
    }

    char* _Mln_Payment_Product_GetReferenceName(void* record)
    {
        return toScriptString(product(record).getReferenceName());
    }

    char* _Mln_Payment_Product_GetPrice(void* record)
    {
        return toScriptString(product(record).getPrice());
    }

    char* _Mln_Payment_Product_GetUnformattedPrice(void* record)
    {
        return toScriptString(product(record).getUnformattedPrice());
    }

    char* _Mln_Payment_Product_GetCurrencyCode(void* record)
    {
        return toScriptString(product(record).getCurrencyCode());
    }

    char* _Mln_Payment_Product_GetCountryCode(void* record)
    {
        return toScriptString(product(record).getCountryCode());
    }

    int _Mln_Payment_Product_GetReferencePrice(void* record)
    {
        // The 32-bit result drops the fraction; a price outside its range saturates rather than
        // wrapping into another number.
        const float price = product(record).getReferencePrice();
        if (std::isnan(price))
            return 0;
        if (price >= static_cast<float>(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (price <= static_cast<float>(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return static_cast<int>(price);
    }

    char* _Mln_Payment_Product_GetDescription(void* record)
    {
        return toScriptString(product(record).getDescription());
    }

    void* _Mln_Payment_Product_GetProviderData(void* record)
    {
        return mapAddress(product(record).getProviderData());
    }

    char* _Mln_Payment_Product_GetProviderDataString(void* record)
    {
        return toScriptString(product(record).getProviderDataString());
    }

    void* _Mln_Payment_Product_GetClientData(void* record)
    {
        return mapAddress(product(record).getClientData());
    }

    char* _Mln_Payment_Product_GetClientDataString(void* record)
    {
        return toScriptString(product(record).getClientDataString());
    }

    void* _Mln_Payment_Product_GetSubscriptionPeriod(void* record)
    {
        return const_cast<Payment::SubscriptionPeriod*>(&product(record).getSubscriptionPeriod());
    }

    char* _Mln_Payment_Product_ToJson(void* record)
    {
        return toScriptString(product(record).toJSON());
    }

    char* _Mln_Payment_Product_TypeToString(int type)
    {
        return toScriptString(Payment::Product::typeToString(static_cast<Payment::Product::ProductType>(type)));
    }

    void _Mln_Payment_Product_SetProviderInfo_0(void* record, const char* name, const char* price, const char* description,
        const char* unformattedPrice, const char* currencyCode, const char* countryCode)
    {
        setProviderInfo(record, name, price, description, unformattedPrice, currencyCode, countryCode);
    }

    void _Mln_Payment_Product_SetProviderInfo_1(void* record, const char* name, const char* price, const char* description,
        const char* unformattedPrice, const char* currencyCode)
    {
        setProviderInfo(record, name, price, description, unformattedPrice, currencyCode, "");
    }

    void _Mln_Payment_Product_SetProviderInfo_2(void* record, const char* name, const char* price, const char* description,
        const char* unformattedPrice)
    {
        setProviderInfo(record, name, price, description, unformattedPrice, "", "");
    }

    void _Mln_Payment_Product_SetProviderInfo_3(void* record, const char* name, const char* price, const char* description)
    {
        setProviderInfo(record, name, price, description, "", "", "");
    }

    void _Mln_Payment_Product_SetSubscriptionInfo(void* record, int unit, unsigned int count)
    {
        product(record).setSubscriptionInfo(static_cast<Payment::SubscriptionPeriod::PeriodUnit>(unit), count);
    }

    void* _Mln_new_Payment_Voucher_0(void* record)
    {
        if (record == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, kNullVoucher, nullptr);
            return nullptr;
        }
        return new Payment::Voucher(voucher(record));
    }

    void* _Mln_new_Payment_Voucher_1(const char* id, const char* productId, unsigned int consumable,
        unsigned int autorenewable, const char* clientData, int sourceType, const char* sourceId,
        unsigned long long expirationTime)
    {
        return newVoucher(id, productId, consumable, autorenewable, clientData, sourceType, sourceId, expirationTime);
    }

    void* _Mln_new_Payment_Voucher_2(const char* id, const char* productId, unsigned int consumable,
        unsigned int autorenewable, const char* clientData, int sourceType, const char* sourceId)
    {
        return newVoucher(id, productId, consumable, autorenewable, clientData, sourceType, sourceId, 0);
    }

    void _Mln_delete_Payment_Voucher(void* record)
    {
        delete static_cast<Payment::Voucher*>(record);
    }

    unsigned int _Mln_Payment_Voucher_IsConsumable(void* record)
    {
        return voucher(record).isConsumable() ? 1 : 0;
    }

    unsigned int _Mln_Payment_Voucher_IsAutorenewable(void* record)
    {
        return voucher(record).isAutorenewable() ? 1 : 0;
    }

    char* _Mln_Payment_Voucher_GetId(void* record)
    {
        return toScriptString(voucher(record).getId());
    }

    char* _Mln_Payment_Voucher_GetProductId(void* record)
    {
        return toScriptString(voucher(record).getProductId());
    }

    void* _Mln_Payment_Voucher_GetClientData(void* record)
    {
        return mapAddress(voucher(record).getClientData());
    }

    char* _Mln_Payment_Voucher_GetClientDataString(void* record)
    {
        return toScriptString(voucher(record).getClientDataString());
    }

    int _Mln_Payment_Voucher_GetSourceType(void* record)
    {
        return voucher(record).getSourceType();
    }

    char* _Mln_Payment_Voucher_GetSourceId(void* record)
    {
        return toScriptString(voucher(record).getSourceId());
    }

    unsigned long long _Mln_Payment_Voucher_GetExpirationTime(void* record)
    {
        return voucher(record).getExpirationTime();
    }

    char* _Mln_Payment_Voucher_TypeToString(int type)
    {
        return toScriptString(Payment::Voucher::typeToString(static_cast<Payment::Voucher::SourceType>(type)));
    }
}
