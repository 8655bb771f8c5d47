#include "Scripts/Binding/privacy/Summary.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace summary_proxy
{
const char* const kTag = "Summary";

void* newService(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_Summary(&holder);
}

void requirePresent(bool present)
{
    if (!present)
        throw ArgumentNullError("A summary answer has no callback to go to", "callback");
}
}

// Response.

Summary::Response::Response()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Summary_Response_0()), true)
{
}

Summary::Response::Response(SummaryState state, std::int64_t requested, std::int64_t completed,
    std::int64_t estimatedCompletion, const std::string& id, const std::string& url, const std::string& details)
{
    MlnSdkPInvoke::Ensure();
    Adopt(MlnSdkPInvoke::Mln_new_Summary_Response_1(state, requested, completed, estimatedCompletion, id.c_str(), url.c_str(),
        details.c_str()));
}

Summary::Response::Response(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Summary::Response::SummaryState Summary::Response::GetState() const
{
    CheckDisposed();
    return static_cast<SummaryState>(MlnSdkPInvoke::Mln_Summary_Response_State_get(nativePtr));
}

void Summary::Response::SetState(SummaryState value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Summary_Response_State_set(nativePtr, value);
}

#define SUMMARY_RESPONSE_TIME(Field)                                         \
    std::int64_t Summary::Response::Get##Field() const                       \
    {                                                                        \
        CheckDisposed();                                                     \
        return MlnSdkPInvoke::Mln_Summary_Response_##Field##_get(nativePtr); \
    }                                                                        \
    void Summary::Response::Set##Field(std::int64_t value)                   \
    {                                                                        \
        CheckDisposed();                                                     \
        MlnSdkPInvoke::Mln_Summary_Response_##Field##_set(nativePtr, value); \
    }
SUMMARY_RESPONSE_TIME(Requested)
SUMMARY_RESPONSE_TIME(Completed)
SUMMARY_RESPONSE_TIME(EstimatedCompletion)
#undef SUMMARY_RESPONSE_TIME

#define SUMMARY_RESPONSE_TEXT(Field)                                                      \
    std::string Summary::Response::Get##Field() const                                     \
    {                                                                                     \
        CheckDisposed();                                                                  \
        std::string value = MlnSdkPInvoke::Mln_Summary_Response_##Field##_get(nativePtr); \
        MlnSdkPendingException::ThrowIfPending();                                         \
        return value;                                                                     \
    }                                                                                     \
    void Summary::Response::Set##Field(const std::string& value)                          \
    {                                                                                     \
        CheckDisposed();                                                                  \
        MlnSdkPInvoke::Mln_Summary_Response_##Field##_set(nativePtr, value.c_str());      \
        MlnSdkPendingException::ThrowIfPending();                                         \
    }
SUMMARY_RESPONSE_TEXT(Id)
SUMMARY_RESPONSE_TEXT(Url)
SUMMARY_RESPONSE_TEXT(Details)
#undef SUMMARY_RESPONSE_TEXT

// The service.

Summary::Summary(const Session& session)
    : Summary(session.Identity())
{
}

Summary::Summary(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Summary((MlnSdkPInvoke::Ensure(), summary_proxy::newService(session)))
{
}

Summary::Summary(void* made)
    : MlnSdkDirectorProxy(made, true)
{
    MlnSdkPendingException::ThrowIfPending();
    ConnectDirector();
}

void Summary::ConnectDirector()
{
    MlnSdkPInvoke::Mln_Summary_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback);
}

std::uintptr_t Summary::RegisterRequest(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!onSuccess)
        throw ArgumentError("A summary request needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentError("A summary request needs an error callback", "onError");
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    group->Add(onSuccess).Add(onError);
    const std::uintptr_t handle = RegisterCallbackSet(std::move(group));
    if (isDisposed)
    {
        UnregisterCallbackSet(handle);
        throw ObjectDisposedError(kProxyName);
    }
    return handle;
}

void Summary::RequestSummary(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = MlnSdkCallbackTable::AsHandle(RegisterRequest(onSuccess, onError));
    MlnSdkPInvoke::Mln_Summary_RequestSummary(nativePtr, handle, handle);
}

void Summary::OnSuccessCallback(const SuccessCallback& callback, const Response& response)
{
    MlnSdkPendingException::ThrowIfPending();
    summary_proxy::requirePresent(static_cast<bool>(callback));
    callback(response);
}

void Summary::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    summary_proxy::requirePresent(static_cast<bool>(callback));
    callback(code, message);
}

void Summary::DirectorOnSuccessCallback(void* handle, void* response)
{
    Dispatch<SuccessCallback>(handle, summary_proxy::kTag, [response](const SuccessCallback& callback) {
        const Response view(response, false);
        OnSuccessCallback(callback, view);
    });
}

void Summary::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, summary_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}
}
