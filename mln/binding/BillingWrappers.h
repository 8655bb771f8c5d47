#pragma once

#include "mln/billing/Billing.h"
#include "mln/binding/BindingRuntime.h"

// Script entry points of the store service's answers, each given the callback handle first;
// records and maps pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnBillingRecordEntry)(void* handle, void* record);
    typedef void (*MlnBillingDoneEntry)(void* handle);
    typedef void (*MlnBillingPurchaseErrorEntry)(void* handle, int code, void* info);
    typedef void (*MlnBillingPromotedEntry)(void* handle, void* product, char* id);
    typedef void (*MlnBillingErrorEntry)(void* handle, int code, char* message);
}

// The store service whose answers go to the connected script entry points; an answer for an
// entry point not connected is dropped.
class SwigDirector_Billing : public mln::Billing, public Swig::Director
{
public:
    using mln::Billing::Billing;

    void swig_connect_director(MlnBillingRecordEntry consumeSuccess, MlnBillingRecordEntry purchaseSuccess,
        MlnBillingDoneEntry success, MlnBillingPurchaseErrorEntry purchaseError, MlnBillingPromotedEntry promotedPurchase,
        MlnBillingErrorEntry error);

    void onConsumeSuccessCallback(void* handle, const std::map<std::string, uint32_t>& consumed) override;
    void onPurchaseSuccessCallback(void* handle, const PurchaseInfo& info) override;
    void onSuccessCallback(void* handle) override;
    void onPurchaseErrorCallback(void* handle, ErrorCode code, const PurchaseInfo& info) override;
    void onPromotedPurchaseCallback(void* handle, const Product& product, const std::string& id) override;
    void onErrorCallback(void* handle, ErrorCode code, const std::string& message) override;

private:
    MlnBillingRecordEntry m_ConsumeSuccess = nullptr;
    MlnBillingRecordEntry m_PurchaseSuccess = nullptr;
    MlnBillingDoneEntry m_Success = nullptr;
    MlnBillingPurchaseErrorEntry m_PurchaseError = nullptr;
    MlnBillingPromotedEntry m_PromotedPurchase = nullptr;
    MlnBillingErrorEntry m_Error = nullptr;
};

// The store service. The session is the address of a heap shared pointer; null reports and makes
// nothing. Vectors are the service's own, valid until it reloads them.
extern "C"
{
    void* _Mln_new_Billing_0(void* session, int provider, unsigned int migrationRequired);
    void* _Mln_new_Billing_1(void* session, int provider);
    void* _Mln_new_Billing_2(void* session);
    void _Mln_delete_Billing(void* billing);
    unsigned int _Mln_Billing_IsSupported();
    void _Mln_Billing_PreInitProvider();
    void _Mln_Billing_Initialize_0(void* billing, void* success, void* error, void* purchase, void* promoted);
    void _Mln_Billing_Initialize_1(void* billing, void* success, void* error, void* purchase);
    unsigned int _Mln_Billing_IsInitialized(void* billing);
    unsigned int _Mln_Billing_IsEnabled(void* billing);
    unsigned int _Mln_Billing_PurchasesRestoredAutomatically(void* billing);
    void* _Mln_Billing_GetProducts(void* billing);
    void* _Mln_Billing_GetSubscriptions(void* billing);
    void* _Mln_Billing_GetConsumables(void* billing);
    void* _Mln_Billing_GetNonConsumables(void* billing);
    void _Mln_Billing_Purchase(void* billing, void* product, void* success, void* error);
    void _Mln_Billing_RestorePurchases(void* billing, void* success, void* error);
    void _Mln_Billing_Consume_0(void* billing, void* consumable, void* success, void* error);
    void _Mln_Billing_Consume_1(void* billing, const char* name, unsigned int amount, void* success, void* error);
    void _Mln_Billing_SetHeadlessMode_0(void* billing, unsigned int approve);
    void _Mln_Billing_SetHeadlessMode_1(void* billing);
    void _Mln_Billing_CompletePromotedPurchase(void* billing, const char* id, unsigned int proceed);
    void _Mln_Billing_director_connect(void* billing, MlnBillingRecordEntry consumeSuccess,
        MlnBillingRecordEntry purchaseSuccess, MlnBillingDoneEntry success, MlnBillingPurchaseErrorEntry purchaseError,
        MlnBillingPromotedEntry promotedPurchase, MlnBillingErrorEntry error);

    void _Mln_Billing_OnConsumeSuccessCallback(void* billing, void* handle, void* consumed);
    void _Mln_Billing_OnConsumeSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* consumed);
    void _Mln_Billing_OnPurchaseSuccessCallback(void* billing, void* handle, void* info);
    void _Mln_Billing_OnPurchaseSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* info);
    void _Mln_Billing_OnSuccessCallback(void* billing, void* handle);
    void _Mln_Billing_OnSuccessCallbackSwigExplicitBilling(void* billing, void* handle);
    void _Mln_Billing_OnPurchaseErrorCallback(void* billing, void* handle, int code, void* info);
    void _Mln_Billing_OnPurchaseErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, void* info);
    void _Mln_Billing_OnPromotedPurchaseCallback(void* billing, void* handle, void* product, const char* id);
    void _Mln_Billing_OnPromotedPurchaseCallbackSwigExplicitBilling(void* billing, void* handle, void* product,
        const char* id);
    void _Mln_Billing_OnErrorCallback(void* billing, void* handle, int code, const char* message);
    void _Mln_Billing_OnErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, const char* message);
}
