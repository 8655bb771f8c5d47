/*
 * Carries calls from a scripted terms dialog to the native one and brings its answers back to the
 * callbacks. Every public constructor ends in the private one that takes the native pointer, which
 * raises a reported failure and then connects the three static director entries. Initialize and
 * Show register their callbacks as a group and pass its handle along; the native side returns that
 * handle to a director entry, which dispatches to the callback of the matching type. The On...
 * steps then check the callback and run it.
 */
#include "Scripts/Binding/privacy/TosDialog.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace tos_dialog_proxy
{
const char* const kTag = "TosDialog";

void requirePresent(bool present)
{
    if (!present)
        throw ArgumentNullError("A terms dialog answer has no callback to go to", "callback");
}

// The export reads the session through a holder that lives during the call.
template<typename Make>
void* madeOn(const std::shared_ptr<mln::IdentitySessionBase>& session, const Make& make)
{
    MlnSdkPInvoke::Ensure();
    // The export gets the address of this shared_ptr, not of the session, so a null session
    // arrives as a valid pointer to an empty holder. The copy also keeps the session alive until
    // make returns.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return make(&holder);
}
}

TosDialog::TosDialog(const Session& session, const std::string& text)
    : TosDialog(session.Identity(), text)
{
}

TosDialog::TosDialog(const Session& session)
    : TosDialog(session.Identity())
{
}

// The lambda runs inside madeOn, so the pointer from text.c_str() stays valid for the whole export
// call.
TosDialog::TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& text)
    : TosDialog(tos_dialog_proxy::madeOn(session, [&](void* holder) { return MlnSdkPInvoke::Mln_new_TosDialog_0(holder, text.c_str()); }))
{
}

TosDialog::TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : TosDialog(tos_dialog_proxy::madeOn(session, [](void* holder) { return MlnSdkPInvoke::Mln_new_TosDialog_1(holder); }))
{
}

TosDialog::TosDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const Consents::Consent& consent)
    : TosDialog(tos_dialog_proxy::madeOn(session, [&](void* holder) {
        return MlnSdkPInvoke::Mln_new_TosDialog_2(holder, Consents::Consent::GetNativePtr(&consent));
    }))
{
}

// The base owns the pointer before the check runs, so a throw here still unwinds through the
// base's destructor. The director is connected only once no failure is pending.
TosDialog::TosDialog(void* made)
    : MlnSdkDirectorProxy(made, true)
{
    MlnSdkPendingException::ThrowIfPending();
    ConnectDirector();
}

void TosDialog::ConnectDirector()
{
    const DirectorInitSuccessDelegate initSuccess = &DirectorOnInitSuccessCallback;
    const DirectorDialogDismissedDelegate dismissed = &DirectorOnDialogDismissedCallback;
    const DirectorErrorDelegate error = &DirectorOnErrorCallback;
    // The order of the arguments matters: the first two entries have the same type, so swapping
    // them would compile and send each state answer to the wrong entry.
    MlnSdkPInvoke::Mln_TosDialog_director_connect(nativePtr, initSuccess, dismissed, error);
}

// Puts all callbacks of one request in one group under a single handle, so the request counts as
// one pending entry however many callbacks it has.
template<class... Callbacks>
std::uintptr_t TosDialog::RegisterRequest(const Callbacks&... callbacks)
{
    auto group = std::make_shared<MlnSdkCallbackSet>(this);
    (group->Add(callbacks), ...);
    const std::uintptr_t handle = RegisterCallbackSet(std::move(group));
    // Tested after registering, so that a dispose landing during the registration is noticed too.
    // The group is taken out again before the throw, leaving nothing pending.
    if (isDisposed)
    {
        UnregisterCallbackSet(handle);
        throw ObjectDisposedError(kProxyName);
    }
    return handle;
}

void TosDialog::Initialize(const InitSuccessCallback& onInitSuccess, const ErrorCallback& onError)
{
    if (!onInitSuccess)
        throw ArgumentError("Initialize needs a success callback", "onInitSuccess");
    if (!onError)
        throw ArgumentError("Initialize needs an error callback", "onError");
    // The same handle goes in twice, once for success and once for error; whichever answer comes
    // picks its own callback out of the group by type.
    void* handle = MlnSdkCallbackTable::AsHandle(RegisterRequest(onInitSuccess, onError));
    MlnSdkPInvoke::Mln_TosDialog_Initialize(nativePtr, handle, handle);
}

TosDialog::TosState TosDialog::GetTosState() const
{
    CheckDisposed();
    return static_cast<TosState>(MlnSdkPInvoke::Mln_TosDialog_GetTosState(nativePtr));
}

// Takes no error callback, so its group holds just the dismissed one. A null callback is refused
// before the disposal check in RegisterRequest, so it raises the argument error even on a disposed
// dialog.
void TosDialog::Show(const DialogDismissedCallback& onDismissed)
{
    if (!onDismissed)
        throw ArgumentError("Show needs a dismissed callback", "onDismissed");
    MlnSdkPInvoke::Mln_TosDialog_Show(nativePtr, MlnSdkCallbackTable::AsHandle(RegisterRequest(onDismissed)));
}

std::string TosDialog::TosConsentIdentifier()
{
    // Needed here because this can be called before any dialog was made.
    MlnSdkPInvoke::Ensure();
    return MlnSdkPInvoke::Mln_TosDialog_TosConsentIdentifier();
}

bool TosDialog::IsSupported()
{
    return MlnSdkPInvoke::Mln_TosDialog_IsSupported() != 0;
}

void TosDialog::OnInitSuccessCallback(const InitSuccessCallback& callback, TosState state)
{
    tos_dialog_proxy::requirePresent(static_cast<bool>(callback));
    callback(state);
}

void TosDialog::OnDialogDismissedCallback(const DialogDismissedCallback& callback, TosState state)
{
    tos_dialog_proxy::requirePresent(static_cast<bool>(callback));
    callback(state);
}

void TosDialog::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    // Comes before the callback check, so a pending report wins even when the callback is missing.
    // The two state steps above have no such check.
    MlnSdkPendingException::ThrowIfPending();
    tos_dialog_proxy::requirePresent(static_cast<bool>(callback));
    callback(code, message);
}

void TosDialog::DirectorOnInitSuccessCallback(void* handle, int state)
{
    // The type argument selects the callback. Both state answers are void(TosState), and only
    // their distinct delegate types keep them apart.
    Dispatch<InitSuccessCallback>(handle, tos_dialog_proxy::kTag,
        [state](const InitSuccessCallback& callback) { OnInitSuccessCallback(callback, static_cast<TosState>(state)); });
}

void TosDialog::DirectorOnDialogDismissedCallback(void* handle, int state)
{
    Dispatch<DialogDismissedCallback>(handle, tos_dialog_proxy::kTag,
        [state](const DialogDismissedCallback& callback) { OnDialogDismissedCallback(callback, static_cast<TosState>(state)); });
}

void TosDialog::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    // The lambda holds the text by reference, so it must run before this function returns.
    Dispatch<ErrorCallback>(handle, tos_dialog_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}
}
