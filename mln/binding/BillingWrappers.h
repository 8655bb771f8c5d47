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

    // The store's records. Copy constructors report a null source with the record's own text and
    // make nothing; getters take a live record and hand records, vectors and maps by their address
    // inside it, valid while it lives. A null pointer given to a delete is ignored.
    void* _Mln_new_Billing_Price_0();
    void* _Mln_new_Billing_Price_1(void* other);
    void _Mln_delete_Billing_Price(void* price);
    char* _Mln_Billing_Price_CurrencyCode_get(void* price);
    long long _Mln_Billing_Price_PriceAmountMicros_get(void* price);
    char* _Mln_Billing_Price_ToString(void* price);

    void* _Mln_new_Billing_CatalogPrice_0();
    void* _Mln_new_Billing_CatalogPrice_1(void* other);
    void _Mln_delete_Billing_CatalogPrice(void* price);
    char* _Mln_Billing_CatalogPrice_CountryCode_get(void* price);
    char* _Mln_Billing_CatalogPrice_LocalizedPrice_get(void* price);
    void* _Mln_Billing_CatalogPrice_Upcast(void* price);

    void* _Mln_new_Billing_IntroductoryPrice_0();
    void* _Mln_new_Billing_IntroductoryPrice_1(void* other);
    void _Mln_delete_Billing_IntroductoryPrice(void* price);
    int _Mln_Billing_IntroductoryPrice_PaymentMode_get(void* price);
    void* _Mln_Billing_IntroductoryPrice_DiscountPeriod_get(void* price);
    void* _Mln_Billing_IntroductoryPrice_Upcast(void* price);

    void* _Mln_new_Billing_SubscriptionPeriod_0();
    void* _Mln_new_Billing_SubscriptionPeriod_1(void* other);
    void _Mln_delete_Billing_SubscriptionPeriod(void* period);
    void _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit);
    int _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(void* period);
    void _Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(void* period, int count);
    int _Mln_Billing_SubscriptionPeriod_NumberOfUnits_get(void* period);

    void* _Mln_new_Billing_PurchaseDetails_0();
    void* _Mln_new_Billing_PurchaseDetails_1(void* other);
    void _Mln_delete_Billing_PurchaseDetails(void* details);
    char* _Mln_Billing_PurchaseDetails_PurchaseId_get(void* details);
    char* _Mln_Billing_PurchaseDetails_VirtualProductId_get(void* details);
    char* _Mln_Billing_PurchaseDetails_StoreProductId_get(void* details);
    char* _Mln_Billing_PurchaseDetails_StoreId_get(void* details);
    char* _Mln_Billing_PurchaseDetails_ReceiptId_get(void* details);
    int _Mln_Billing_PurchaseDetails_Store_get(void* details);
    long long _Mln_Billing_PurchaseDetails_Created_get(void* details);
    long long _Mln_Billing_PurchaseDetails_Purchased_get(void* details);
    void* _Mln_Billing_PurchaseDetails_Price_get(void* details);
    void* _Mln_Billing_PurchaseDetails_UsdPrice_get(void* details);

    void* _Mln_new_Billing_Product(void* other);
    void _Mln_delete_Billing_Product(void* product);
    char* _Mln_Billing_Product_GetVirtualProductName(void* product);
    char* _Mln_Billing_Product_GetVirtualProductId(void* product);
    char* _Mln_Billing_Product_GetStoreProductName(void* product);
    char* _Mln_Billing_Product_GetStoreProductId(void* product);
    int _Mln_Billing_Product_GetProductType(void* product);
    void* _Mln_Billing_Product_GetPrice(void* product);
    void* _Mln_Billing_Product_GetSubscriptionPeriod(void* product);
    unsigned int _Mln_Billing_Product_IsEligibleForIntroductoryPrice(void* product);
    void* _Mln_Billing_Product_GetIntroductoryPrice(void* product);
    void* _Mln_Billing_Product_GetItems(void* product);
    void* _Mln_Billing_Product_GetProperties(void* product);
    char* _Mln_Billing_Product_ToString(void* product);

    void* _Mln_new_Billing_Consumable(void* other);
    void _Mln_delete_Billing_Consumable(void* consumable);
    void* _Mln_Billing_Consumable_GetItems(void* consumable);
    char* _Mln_Billing_Consumable_GetVirtualProductName(void* consumable);
    char* _Mln_Billing_Consumable_GetStoreProductName(void* consumable);
    void* _Mln_Billing_Consumable_GetPurchaseDetails(void* consumable);
    char* _Mln_Billing_Consumable_ToString(void* consumable);

    void* _Mln_new_Billing_Consumable_Item_0();
    void* _Mln_new_Billing_Consumable_Item_1(void* other);
    void _Mln_delete_Billing_Consumable_Item(void* item);
    char* _Mln_Billing_Consumable_Item_Name_get(void* item);
    int _Mln_Billing_Consumable_Item_Amount_get(void* item);
    int _Mln_Billing_Consumable_Item_Used_get(void* item);

    void* _Mln_new_Billing_NonConsumable(void* other);
    void _Mln_delete_Billing_NonConsumable(void* nonConsumable);
    char* _Mln_Billing_NonConsumable_GetVirtualProductName(void* nonConsumable);
    char* _Mln_Billing_NonConsumable_GetStoreProductName(void* nonConsumable);
    void* _Mln_Billing_NonConsumable_GetPurchaseDetails(void* nonConsumable);
    char* _Mln_Billing_NonConsumable_ToString(void* nonConsumable);

    void* _Mln_new_Billing_Subscription(void* other);
    void _Mln_delete_Billing_Subscription(void* subscription);
    char* _Mln_Billing_Subscription_GetVirtualProductName(void* subscription);
    char* _Mln_Billing_Subscription_GetStoreProductName(void* subscription);
    void* _Mln_Billing_Subscription_GetSubscriptionPeriods(void* subscription);
    unsigned int _Mln_Billing_Subscription_IsActive(void* subscription);
    char* _Mln_Billing_Subscription_ToString(void* subscription);

    void* _Mln_new_Billing_Subscription_Period_0();
    void* _Mln_new_Billing_Subscription_Period_1(void* other);
    void _Mln_delete_Billing_Subscription_Period(void* period);
    long long _Mln_Billing_Subscription_Period_Start_get(void* period);
    long long _Mln_Billing_Subscription_Period_End_get(void* period);
    void* _Mln_Billing_Subscription_Period_Price_get(void* period);
    void* _Mln_Billing_Subscription_Period_UsdPrice_get(void* period);

    void* _Mln_new_Billing_PurchaseInfo_0(void* other);
    void* _Mln_new_Billing_PurchaseInfo_1(int status, void* product);
    void* _Mln_new_Billing_PurchaseInfo_2(int status, void* product, const char* transactionId,
        const char* purchaseId);
    void _Mln_delete_Billing_PurchaseInfo(void* info);
    int _Mln_Billing_PurchaseInfo_GetStatus(void* info);
    char* _Mln_Billing_PurchaseInfo_GetTransactionId(void* info);
    char* _Mln_Billing_PurchaseInfo_GetPurchaseId(void* info);
    void* _Mln_Billing_PurchaseInfo_GetReceiptData(void* info);
    void* _Mln_Billing_PurchaseInfo_GetProduct(void* info);
}
