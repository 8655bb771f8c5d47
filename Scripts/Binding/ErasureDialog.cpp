/*
 * Drives the native erasure dialog and returns its answers to script callbacks. Initialize and
 * Show each store a callback group and pass its handle to the native dialog, and the static
 * Director functions use that handle to find the group again. Dispose deletes the native dialog
 * and drops the groups still waiting, after which new calls on the object throw.
 */
#include "Scripts/Binding/ErasureDialog.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/PrivacyWrappers.h"

namespace MlnBinding
{
// One group serves both kinds of call: Initialize fills onSuccess and onError, Show only
// onDismissed. The fields left empty are never expected to be answered.
struct ErasureDialog::CallbackGroup
{
    ErasureDialog* owner = nullptr;
    InitSuccessCallback onSuccess;
    DialogDismissedCallback onDismissed;
    ErrorCallback onError;
};

namespace erasure_dialog_proxy
{
const char* const kTag = "ErasureDialog";

// Guards against an answer arriving for a field its call left empty, such as an error for a group
// added by Show.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("An erasure dialog answer has no callback to go to", "callback");
    return callback;
}
}

ErasureDialog::ErasureDialog(const Session& session, const std::string& locale)
    : ErasureDialog(session.Identity(), locale)
{
}

ErasureDialog::ErasureDialog(const Session& session)
    : ErasureDialog(session.Identity(), std::string())
{
}

ErasureDialog::ErasureDialog(const std::shared_ptr<mln::IdentitySessionBase>& session, const std::string& locale)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    // The locale pointer belongs to the caller's string, which lives until this constructor
    // returns.
    nativePtr = _Mln_new_ErasureDialog_0(&holder, locale.c_str());
    // Stops here if creation failed, before the answer functions are connected to the dialog.
    MlnSdkPendingException::ThrowIfPending();
    _Mln_ErasureDialog_director_connect(nativePtr, &DirectorOnInitSuccessCallback, &DirectorOnDialogDismissedCallback,
        &DirectorOnErrorCallback);
}

ErasureDialog::~ErasureDialog()
{
    Dispose();
}

void ErasureDialog::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_ErasureDialog(nativePtr);
    nativePtr = nullptr;
    // Takes the flag along with the groups; no other line of this class sets it.
    pendingCalls.RemoveAll(isDisposed);
}

void ErasureDialog::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.ErasureDialog");
}

size_t ErasureDialog::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

// Does not check the callbacks, because an empty one is normal here; each public method checks
// those it needs.
std::uintptr_t ErasureDialog::AddCallback(InitSuccessCallback onSuccess, DialogDismissedCallback onDismissed, ErrorCallback onError)
{
    auto group = std::make_shared<CallbackGroup>();
    group->owner = this;
    group->onSuccess = std::move(onSuccess);
    group->onDismissed = std::move(onDismissed);
    group->onError = std::move(onError);
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    // A group added to a disposed dialog is removed again before the error is thrown, so nothing
    // is left waiting.
    if (isDisposed)
    {
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.ErasureDialog");
    }
    return handle;
}

void ErasureDialog::Initialize(const InitSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    if (!onSuccess)
        throw ArgumentNullError("Initialize needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentNullError("Initialize needs an error callback", "onError");
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(onSuccess, nullptr, onError));
    // One handle is passed twice, once for each possible answer, since both callbacks sit in the
    // same group.
    _Mln_ErasureDialog_Initialize(nativePtr, handle, handle);
}

void ErasureDialog::Show(const DialogDismissedCallback& onDismissed)
{
    if (!onDismissed)
        throw ArgumentNullError("Show needs a dismissed callback", "onDismissed");
    // If the dialog is disposed, AddCallback throws while the arguments are evaluated and the
    // native call is not made.
    _Mln_ErasureDialog_Show(nativePtr, MlnSdkCallbackTable::AsHandle(AddCallback(nullptr, onDismissed, nullptr)));
}

bool ErasureDialog::GetErasureCompleted() const
{
    // Without this a disposed dialog would pass its null pointer to the native side.
    CheckDisposed();
    return _Mln_ErasureDialog_GetErasureCompleted(nativePtr) != 0;
}

// Needs no dialog, so it can be asked before one is created.
bool ErasureDialog::IsSupported()
{
    return _Mln_ErasureDialog_IsSupported() != 0;
}

void ErasureDialog::DirectorOnInitSuccessCallback(void* handle)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, erasure_dialog_proxy::kTag,
        [](CallbackGroup& group) { erasure_dialog_proxy::present(group.onSuccess)(); });
}

void ErasureDialog::DirectorOnDialogDismissedCallback(void* handle)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, erasure_dialog_proxy::kTag,
        [](CallbackGroup& group) { erasure_dialog_proxy::present(group.onDismissed)(); });
}

void ErasureDialog::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, erasure_dialog_proxy::kTag, [code, &text](CallbackGroup& group) {
        // Of the three answers only this one checks for a pending failure, and it does so before
        // the callback gets the text.
        MlnSdkPendingException::ThrowIfPending();
        erasure_dialog_proxy::present(group.onError)(static_cast<ErrorCode>(code), text);
    });
}
}
