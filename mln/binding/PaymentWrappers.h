#pragma once

#include "mln/binding/Containers.h"
#include "mln/binding/PaymentDirector.h"

// The payment service's exports: texts are NUL-terminated 8-bit texts (a null one reports
// "null string"), objects and containers their addresses, callbacks the script side's handles,
// flags 32-bit words (non-zero is true). Text results are the string callback's copies.
extern "C"
{
    void* _Mln_new_Payment_0(const char* first, const char* second);
    void* _Mln_new_Payment_1(const char* first);
    void* _Mln_new_Payment_2(void* session, const char* first, const char* second, unsigned int cloud);
    void* _Mln_new_Payment_3(void* session, const char* first, const char* second);
    void* _Mln_new_Payment_4(void* session, const char* first);
    void _Mln_delete_Payment(void* payment);
    unsigned int _Mln_Payment_IsSupported();
    void _Mln_Payment_PreInitProvider();
    void* _Mln_Payment_GetProviders();
    int _Mln_Payment_Initialize(void* payment, void* success, void* error, void* progress);
    int _Mln_Payment_InitializeWithExternalPurchaseCallback(void* payment, void* success, void* error, void* progress,
        void* externalPurchase);
    unsigned int _Mln_Payment_IsInitialized(void* payment);
    unsigned int _Mln_Payment_IsEnabled(void* payment);
    int _Mln_Payment_GetCapabilities(void* payment);
    char* _Mln_Payment_GetProviderName(void* payment);
    int _Mln_Payment_FetchCatalog_0(void* payment, void* success, void* error);
    int _Mln_Payment_FetchCatalog_1(void* payment, void* success);
    int _Mln_Payment_FetchCatalog_2(void* payment);
    void* _Mln_Payment_GetCachedCatalog_0(const char* first, const char* second);
    void* _Mln_Payment_GetCachedCatalog_1(const char* first);
    void* _Mln_Payment_GetCatalog(void* payment);
    int _Mln_Payment_PurchaseProduct_0(void* payment, void* product, void* success, void* error, void* progress);
    int _Mln_Payment_PurchaseProduct_1(void* payment, void* product, void* success, void* error);
    int _Mln_Payment_PurchaseProduct_2(void* payment, void* product, void* success, void* error, char** output,
        void* progress);
    int _Mln_Payment_PurchaseProduct_3(void* payment, void* product, void* success, void* error, char** output);
    int _Mln_Payment_RestorePurchases_0(void* payment, void* success, void* error, void* progress);
    int _Mln_Payment_RestorePurchases_1(void* payment, void* success, void* error);
    int _Mln_Payment_RestorePurchases_2(void* payment, void* success);
    int _Mln_Payment_RestorePurchases_3(void* payment);
    int _Mln_Payment_FetchWallet_0(void* payment, void* success, void* error);
    int _Mln_Payment_FetchWallet_1(void* payment, void* success);
    int _Mln_Payment_FetchWallet_2(void* payment);
    void* _Mln_Payment_GetVouchers(void* payment);
    int _Mln_Payment_ConsumeVoucher_0(void* payment, void* voucher, void* success, void* error);
    int _Mln_Payment_ConsumeVoucher_1(void* payment, void* voucher, void* success);
    int _Mln_Payment_ConsumeVoucher_2(void* payment, void* voucher);
    void _Mln_Payment_SetStealthMode(void* payment);
    void _Mln_Payment_CompleteExternalPurchase(void* payment, const char* identifier, unsigned int proceed);
    void _Mln_Payment_director_connect(void* payment, MlnPaymentSuccessEntry success, MlnPaymentProgressEntry progress,
        MlnPaymentPurchaseErrorEntry purchaseError, MlnPaymentExternalPurchaseEntry externalPurchase,
        MlnPaymentPurchaseSuccessEntry purchaseSuccess, MlnPaymentErrorEntry error);

    void _Mln_Payment_OnSuccessCallback(void* payment, void* handle, const char* text);
    void _Mln_Payment_OnSuccessCallbackSwigExplicitPayment(void* payment, void* handle, const char* text);
    void _Mln_Payment_OnProgressCallback(void* payment, void* handle, void* info);
    void _Mln_Payment_OnProgressCallbackSwigExplicitPayment(void* payment, void* handle, void* info);
    void _Mln_Payment_OnPurchaseErrorCallback(void* payment, void* handle, int code, void* info);
    void _Mln_Payment_OnPurchaseErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, void* info);
    void _Mln_Payment_OnExternalPurchaseCallback(void* payment, void* handle, void* product, const char* text);
    void _Mln_Payment_OnExternalPurchaseCallbackSwigExplicitPayment(void* payment, void* handle, void* product,
        const char* text);
    void _Mln_Payment_OnPurchaseSuccessCallback(void* payment, void* handle, void* info);
    void _Mln_Payment_OnPurchaseSuccessCallbackSwigExplicitPayment(void* payment, void* handle, void* info);
    void _Mln_Payment_OnErrorCallback(void* payment, void* handle, int code, const char* text);
    void _Mln_Payment_OnErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, const char* text);

    void* _Mln_new_Payment_Info(void* info);
    void _Mln_delete_Payment_Info(void* info);
    int _Mln_Payment_Info_GetStatus(void* info);
    char* _Mln_Payment_Info_GetTransactionId(void* info);
    char* _Mln_Payment_Info_GetProductId(void* info);
    char* _Mln_Payment_Info_GetReceiptId(void* info);
    char* _Mln_Payment_Info_GetPurchaseId(void* info);
    char* _Mln_Payment_Info_GetVoucherId(void* info);
    char* _Mln_Payment_Info_StatusToString(int status);

    void* _Mln_new_Payment_SubscriptionPeriod();
    void _Mln_delete_Payment_SubscriptionPeriod(void* period);
    void _Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(void* period, unsigned int count);
    unsigned int _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(void* period);
    void _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit);
    int _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(void* period);

    void* _Mln_new_Payment_Product_0(void* product);
    void* _Mln_new_Payment_Product_1(const char* json);
    void _Mln_delete_Payment_Product(void* product);
    char* _Mln_Payment_Product_GetId(void* product);
    char* _Mln_Payment_Product_GetProviderId(void* product);
    int _Mln_Payment_Product_GetProductType(void* product);
    char* _Mln_Payment_Product_GetToken(void* product);
    char* _Mln_Payment_Product_GetName(void* product);
    char* _Mln_Payment_Product_GetReferenceName(void* product);
    char* _Mln_Payment_Product_GetPrice(void* product);
    char* _Mln_Payment_Product_GetUnformattedPrice(void* product);
    char* _Mln_Payment_Product_GetCurrencyCode(void* product);
    char* _Mln_Payment_Product_GetCountryCode(void* product);
    int _Mln_Payment_Product_GetReferencePrice(void* product);
    char* _Mln_Payment_Product_GetDescription(void* product);
    void* _Mln_Payment_Product_GetProviderData(void* product);
    char* _Mln_Payment_Product_GetProviderDataString(void* product);
    void* _Mln_Payment_Product_GetClientData(void* product);
    char* _Mln_Payment_Product_GetClientDataString(void* product);
    void* _Mln_Payment_Product_GetSubscriptionPeriod(void* product);
    char* _Mln_Payment_Product_ToJson(void* product);
    char* _Mln_Payment_Product_TypeToString(int type);
    void _Mln_Payment_Product_SetProviderInfo_0(void* product, const char* name, const char* price,
        const char* description, const char* unformattedPrice, const char* currencyCode, const char* countryCode);
    void _Mln_Payment_Product_SetProviderInfo_1(void* product, const char* name, const char* price,
        const char* description, const char* unformattedPrice, const char* currencyCode);
    void _Mln_Payment_Product_SetProviderInfo_2(void* product, const char* name, const char* price,
        const char* description, const char* unformattedPrice);
    void _Mln_Payment_Product_SetProviderInfo_3(void* product, const char* name, const char* price,
        const char* description);
    void _Mln_Payment_Product_SetSubscriptionInfo(void* product, int unit, unsigned int count);

    void* _Mln_new_Payment_Voucher_0(void* voucher);
    void* _Mln_new_Payment_Voucher_1(const char* id, const char* productId, unsigned int consumable,
        unsigned int autorenewable, const char* clientData, int sourceType, const char* sourceId,
        unsigned long long expirationTime);
    void* _Mln_new_Payment_Voucher_2(const char* id, const char* productId, unsigned int consumable,
        unsigned int autorenewable, const char* clientData, int sourceType, const char* sourceId);
    void _Mln_delete_Payment_Voucher(void* voucher);
    unsigned int _Mln_Payment_Voucher_IsConsumable(void* voucher);
    unsigned int _Mln_Payment_Voucher_IsAutorenewable(void* voucher);
    char* _Mln_Payment_Voucher_GetId(void* voucher);
    char* _Mln_Payment_Voucher_GetProductId(void* voucher);
    void* _Mln_Payment_Voucher_GetClientData(void* voucher);
    char* _Mln_Payment_Voucher_GetClientDataString(void* voucher);
    int _Mln_Payment_Voucher_GetSourceType(void* voucher);
    char* _Mln_Payment_Voucher_GetSourceId(void* voucher);
    unsigned long long _Mln_Payment_Voucher_GetExpirationTime(void* voucher);
    char* _Mln_Payment_Voucher_TypeToString(int type);
}
