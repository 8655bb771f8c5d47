#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/payment/Payment.h"

// Script entry points of the payment service's six answers, each given the callback handle first.
extern "C"
{
    typedef void (*MlnPaymentSuccessEntry)(void* handle, char* text);
    typedef void (*MlnPaymentProgressEntry)(void* handle, void* info);
    typedef void (*MlnPaymentPurchaseErrorEntry)(void* handle, int code, void* info);
    typedef void (*MlnPaymentExternalPurchaseEntry)(void* handle, void* product, char* text);
    typedef void (*MlnPaymentPurchaseSuccessEntry)(void* handle, void* info);
    typedef void (*MlnPaymentErrorEntry)(void* handle, int code, char* text);
}

// The payment service whose answers go to the script entry points connected to it; an answer
// for an entry point not connected is dropped. Texts reach scripts as the string callback's copies.
class SwigDirector_Payment : public mln::Payment, public Swig::Director
{
public:
    SwigDirector_Payment(const std::string& catalogJson, const std::string& providerName);
    SwigDirector_Payment(std::shared_ptr<mln::IdentitySessionBase> session, const std::string& bundleId,
        const std::string& providerName, bool cloud);

    void swig_connect_director(MlnPaymentSuccessEntry success, MlnPaymentProgressEntry progress,
        MlnPaymentPurchaseErrorEntry purchaseError, MlnPaymentExternalPurchaseEntry externalPurchase,
        MlnPaymentPurchaseSuccessEntry purchaseSuccess, MlnPaymentErrorEntry error);

    void onSuccessCallback(std::function<void(const std::string&)>* handle, const std::string& text) override;
    void onProgressCallback(std::function<void(const Info&)>* handle, const Info& info) override;
    void onPurchaseErrorCallback(std::function<void(ErrorCode, const Info&)>* handle, ErrorCode code,
        const Info& info) override;
    void onExternalPurchaseCallback(std::function<void(const Product&, const std::string&)>* handle,
        const Product& product, const std::string& text) override;
    void onPurchaseSuccessCallback(std::function<void(const Info&)>* handle, const Info& info) override;
    void onErrorCallback(std::function<void(ErrorCode, const std::string&)>* handle, ErrorCode code,
        const std::string& text) override;

private:
    MlnPaymentSuccessEntry m_Success = nullptr;
    MlnPaymentProgressEntry m_Progress = nullptr;
    MlnPaymentPurchaseErrorEntry m_PurchaseError = nullptr;
    MlnPaymentExternalPurchaseEntry m_ExternalPurchase = nullptr;
    MlnPaymentPurchaseSuccessEntry m_PurchaseSuccess = nullptr;
    MlnPaymentErrorEntry m_Error = nullptr;
};
