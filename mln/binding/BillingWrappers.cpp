#include "mln/binding/BillingWrappers.h"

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

void* newDirector(void* session, int provider, bool migrationRequired)
{
    if (!given(session, kNullSession))
        return nullptr;
    const std::shared_ptr<mln::IdentitySessionBase> identity =
        *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session);
    return static_cast<Billing*>(
        new SwigDirector_Billing(identity, static_cast<Billing::Provider>(provider), migrationRequired));
}

// Each handle becomes a completion that calls the service's hook virtually, so a director's
// override answers the script.
Billing::SuccessCallback successOf(Billing* self, void* handle)
{
    return Billing::SuccessCallback([self, handle] { self->onSuccessCallback(handle); });
}

Billing::ErrorCallback errorOf(Billing* self, void* handle)
{
    return Billing::ErrorCallback([self, handle](Billing::ErrorCode code, const std::string& message) {
        self->onErrorCallback(handle, code, message);
    });
}

Billing::PurchaseSuccessCallback purchaseSuccessOf(Billing* self, void* handle)
{
    return Billing::PurchaseSuccessCallback(
        [self, handle](const Billing::PurchaseInfo& info) { self->onPurchaseSuccessCallback(handle, info); });
}

Billing::PurchaseErrorCallback purchaseErrorOf(Billing* self, void* handle)
{
    return Billing::PurchaseErrorCallback([self, handle](Billing::ErrorCode code, const Billing::PurchaseInfo& info) {
        self->onPurchaseErrorCallback(handle, code, info);
    });
}

Billing::PromotedPurchaseCallback promotedOf(Billing* self, void* handle)
{
    return Billing::PromotedPurchaseCallback([self, handle](const Billing::Product& product, const std::string& id) {
        self->onPromotedPurchaseCallback(handle, product, id);
    });
}

Billing::ConsumeSuccessCallback consumeSuccessOf(Billing* self, void* handle)
{
    return Billing::ConsumeSuccessCallback(
        [self, handle](const Consumed& consumed) { self->onConsumeSuccessCallback(handle, consumed); });
}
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
}
