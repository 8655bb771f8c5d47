#include "Scripts/Binding/privacy/ErasureDialog.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace erasure_dialog_proxy
{
const char* const kTag = "ErasureDialog";

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("An erasure dialog answer has no callback to go to", "callback");
    return callback;
}

// The native dialog keeps a shared reference of its own to the session; without a locale it
// takes the device's.
void* newDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string* locale)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return locale != nullptr ? MlnSdkPInvoke::Mln_new_ErasureDialog_0(&holder, locale->c_str()) : MlnSdkPInvoke::Mln_new_ErasureDialog_1(&holder);
}
}

ErasureDialog::ErasureDialog(const Session& session, const std::string& locale)
    : ErasureDialog(session.Identity(), locale)
{
}

ErasureDialog::ErasureDialog(const Session& session)
    : ErasureDialog(session.Identity())
{
}

ErasureDialog::ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale)
    : ErasureDialog(erasure_dialog_proxy::newDialog(session, &locale), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

ErasureDialog::ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : ErasureDialog(erasure_dialog_proxy::newDialog(session, nullptr), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

ErasureDialog::ErasureDialog(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void ErasureDialog::ConnectDirector()
{
    directorDelegate0 = &DirectorOnInitSuccessCallback;
    directorDelegate1 = &DirectorOnDialogDismissedCallback;
    directorDelegate2 = &DirectorOnErrorCallback;
    MlnSdkPInvoke::Mln_ErasureDialog_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2);
}

void ErasureDialog::Initialize(const InitSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_ErasureDialog_Initialize(nativePtr, handle, handle);
}

void ErasureDialog::Show(const DialogDismissedCallback& onDismissed)
{
    MlnSdkPInvoke::Mln_ErasureDialog_Show(nativePtr, Register(onDismissed));
}

bool ErasureDialog::GetErasureCompleted() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_ErasureDialog_GetErasureCompleted(nativePtr);
}

bool ErasureDialog::IsSupported()
{
    return MlnSdkPInvoke::Mln_ErasureDialog_IsSupported();
}

void ErasureDialog::OnInitSuccessCallback(const InitSuccessCallback& callback)
{
    erasure_dialog_proxy::present(callback)();
}

void ErasureDialog::OnDialogDismissedCallback(const DialogDismissedCallback& callback)
{
    erasure_dialog_proxy::present(callback)();
}

void ErasureDialog::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    erasure_dialog_proxy::present(callback)(code, message);
}

void ErasureDialog::DirectorOnInitSuccessCallback(void* handle)
{
    Dispatch<InitSuccessCallback>(handle, erasure_dialog_proxy::kTag, [](const InitSuccessCallback& callback) { OnInitSuccessCallback(callback); });
}

void ErasureDialog::DirectorOnDialogDismissedCallback(void* handle)
{
    Dispatch<DialogDismissedCallback>(handle, erasure_dialog_proxy::kTag,
        [](const DialogDismissedCallback& callback) { OnDialogDismissedCallback(callback); });
}

void ErasureDialog::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, erasure_dialog_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}
}
