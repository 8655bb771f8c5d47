#include "mln/binding/PaymentDirector.h"

#include "mln/binding/BindingRuntime.h"

SwigDirector_Payment::SwigDirector_Payment(const std::string& catalogJson, const std::string& providerName)
    : mln::Payment(catalogJson, providerName)
{
}

SwigDirector_Payment::SwigDirector_Payment(std::shared_ptr<mln::IdentitySessionBase> session,
    const std::string& bundleId, const std::string& providerName, bool cloud)
    : mln::Payment(std::move(session), bundleId, providerName, cloud)
{
}

void SwigDirector_Payment::swig_connect_director(MlnPaymentSuccessEntry success, MlnPaymentProgressEntry progress,
    MlnPaymentPurchaseErrorEntry purchaseError, MlnPaymentExternalPurchaseEntry externalPurchase,
    MlnPaymentPurchaseSuccessEntry purchaseSuccess, MlnPaymentErrorEntry error)
{
    m_Success = success;
    m_Progress = progress;
    m_PurchaseError = purchaseError;
    m_ExternalPurchase = externalPurchase;
    m_PurchaseSuccess = purchaseSuccess;
    m_Error = error;
}

void SwigDirector_Payment::onSuccessCallback(std::function<void(const std::string&)>* handle, const std::string& text)
{
    if (m_Success)
        m_Success(handle, mln::binding::toScriptString(text));
}

void SwigDirector_Payment::onProgressCallback(std::function<void(const Info&)>* handle, const Info& info)
{
    if (m_Progress)
        m_Progress(handle, const_cast<Info*>(&info));
}

void SwigDirector_Payment::onPurchaseErrorCallback(std::function<void(ErrorCode, const Info&)>* handle, ErrorCode code,
    const Info& info)
{
    if (m_PurchaseError)
        m_PurchaseError(handle, static_cast<int>(code), const_cast<Info*>(&info));
}

void SwigDirector_Payment::onExternalPurchaseCallback(std::function<void(const Product&, const std::string&)>* handle,
    const Product& product, const std::string& text)
{
    if (m_ExternalPurchase)
        m_ExternalPurchase(handle, const_cast<Product*>(&product), mln::binding::toScriptString(text));
}

void SwigDirector_Payment::onPurchaseSuccessCallback(std::function<void(const Info&)>* handle, const Info& info)
{
    if (m_PurchaseSuccess)
        m_PurchaseSuccess(handle, const_cast<Info*>(&info));
}

void SwigDirector_Payment::onErrorCallback(std::function<void(ErrorCode, const std::string&)>* handle, ErrorCode code,
    const std::string& text)
{
    if (m_Error)
        m_Error(handle, static_cast<int>(code), mln::binding::toScriptString(text));
}
