/*
 * Passes erasure requests to the native service and brings each answer back to the callbacks given
 * with the request. A request stores its callbacks as a group in pendingCalls and sends the
 * group's handle to the native side, which returns it to one of the static Director functions.
 * These look the group up by that handle and call the matching callback. The constructor has to
 * connect these functions before any request can be answered.
 */
#include "Scripts/Binding/Eraser.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/PrivacyWrappers.h"

namespace MlnBinding
{
// The callbacks of one request. Either onSuccess or onCancelled is left empty, depending on the
// kind of request.
struct Eraser::CallbackGroup
{
    Eraser* owner = nullptr;
    SuccessCallback onSuccess;
    CancelSuccessCallback onCancelled;
    ErrorCallback onError;
};

namespace eraser_proxy
{
const char* const kTag = "Eraser";

// Turns an empty callback into the null-argument error; calling an empty std::function would throw
// std::bad_function_call instead.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("An erasure answer has no callback to go to", "callback");
    return callback;
}
}

// Erasure.

Eraser::Erasure::Erasure()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Eraser_Erasure_0()), true)
{
}

// The comma expression makes Ensure run before the native record is created, inside the
// initializer where no statement could stand.
Eraser::Erasure::Erasure(ErasureState state, std::int64_t created, std::int64_t lastModified, std::int64_t scheduledErasure)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), _Mln_new_Eraser_Erasure_1(state, created, lastModified, scheduledErasure)), true)
{
}

// With owns false the proxy is only a view, and the record stays with whoever created it.
Eraser::Erasure::Erasure(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

Eraser::Erasure::ErasureState Eraser::Erasure::GetState() const
{
    // Must come first, as the native getter would otherwise be handed the pointer of a released
    // record.
    CheckDisposed();
    return static_cast<ErasureState>(_Mln_Eraser_Erasure_State_get(nativePtr));
}

void Eraser::Erasure::SetState(ErasureState state)
{
    _Mln_Eraser_Erasure_State_set(nativePtr, state);
}

std::int64_t Eraser::Erasure::GetCreated() const
{
    CheckDisposed();
    return _Mln_Eraser_Erasure_Created_get(nativePtr);
}

void Eraser::Erasure::SetCreated(std::int64_t value)
{
    _Mln_Eraser_Erasure_Created_set(nativePtr, value);
}

std::int64_t Eraser::Erasure::GetLastModified() const
{
    CheckDisposed();
    return _Mln_Eraser_Erasure_LastModified_get(nativePtr);
}

void Eraser::Erasure::SetLastModified(std::int64_t value)
{
    _Mln_Eraser_Erasure_LastModified_set(nativePtr, value);
}

std::int64_t Eraser::Erasure::GetScheduledErasure() const
{
    CheckDisposed();
    return _Mln_Eraser_Erasure_ScheduledErasure_get(nativePtr);
}

void Eraser::Erasure::SetScheduledErasure(std::int64_t value)
{
    _Mln_Eraser_Erasure_ScheduledErasure_set(nativePtr, value);
}

// The eraser.

Eraser::Eraser(const Session& session)
    : Eraser(session.Identity())
{
}

Eraser::Eraser(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkPInvoke::Ensure();
    // The native constructor takes the address of a shared_ptr, so a local copy is passed and the
    // caller's const one is left alone.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    nativePtr = _Mln_new_Eraser(&holder);
    // Native code reports a failure, such as a null session, as pending. Raising it here keeps a
    // failed object from being connected.
    MlnSdkPendingException::ThrowIfPending();
    _Mln_Eraser_director_connect(nativePtr, &DirectorOnSuccessCallback, &DirectorOnErrorCallback, &DirectorOnCancelSuccessCallback);
}

Eraser::~Eraser()
{
    Dispose();
}

void Eraser::Dispose()
{
    // Makes a second call harmless, so the destructor can follow an explicit Dispose.
    if (isDisposed)
        return;
    _Mln_delete_Eraser(nativePtr);
    nativePtr = nullptr;
    // The flag is handed over here because nothing else in this class sets it.
    pendingCalls.RemoveAll(isDisposed);
}

size_t Eraser::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

std::uintptr_t Eraser::AddCallback(SuccessCallback onSuccess, CancelSuccessCallback onCancelled, ErrorCallback onError)
{
    // Cancel requests fill only onCancelled and the others only onSuccess, so one of the two is
    // enough. The reported name suits both, since every public request calls that parameter
    // onSuccess.
    if (!onSuccess && !onCancelled)
        throw ArgumentNullError("An erasure request needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentNullError("An erasure request needs an error callback", "onError");
    auto group = std::make_shared<CallbackGroup>();
    group->owner = this;
    group->onSuccess = std::move(onSuccess);
    group->onCancelled = std::move(onCancelled);
    group->onError = std::move(onError);
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    // Checked after adding, so that a group added to a disposed eraser is taken out again and
    // never reaches the native side.
    if (isDisposed)
    {
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.Eraser");
    }
    return handle;
}

void Eraser::RequestErasure(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(onSuccess, nullptr, onError));
    // The same handle goes with both the success and the error answer, because one group holds
    // both callbacks. A disposed eraser has already thrown above, before its null pointer could be
    // used.
    _Mln_Eraser_RequestErasure(nativePtr, handle, handle);
}

void Eraser::GetErasureState(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(onSuccess, nullptr, onError));
    _Mln_Eraser_GetErasureState(nativePtr, handle, handle);
}

void Eraser::CancelErasure(const CancelSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = MlnSdkCallbackTable::AsHandle(AddCallback(nullptr, onSuccess, onError));
    _Mln_Eraser_CancelErasure(nativePtr, handle, handle);
}

void Eraser::DirectorOnSuccessCallback(void* handle, void* erasure)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, eraser_proxy::kTag, [erasure](CallbackGroup& group) {
        // Raised before the record is wrapped, so the callback never sees an answer that came with
        // a failure.
        MlnSdkPendingException::ThrowIfPending();
        const Erasure view(erasure, false);
        eraser_proxy::present(group.onSuccess)(view);
    });
}

// The text is taken before the handle is looked up, whether or not a request still waits for it.
void Eraser::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, eraser_proxy::kTag, [code, &text](CallbackGroup& group) {
        MlnSdkPendingException::ThrowIfPending();
        eraser_proxy::present(group.onError)(static_cast<ErrorCode>(code), text);
    });
}

// Carries neither text nor record and does not check for a pending failure; one that exists stays
// for the next check.
void Eraser::DirectorOnCancelSuccessCallback(void* handle)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, eraser_proxy::kTag,
        [](CallbackGroup& group) { eraser_proxy::present(group.onCancelled)(); });
}
}
