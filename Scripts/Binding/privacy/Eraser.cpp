/*
 * Wraps the native erasure service for scripts. A request registers its two callbacks under one
 * handle and passes that handle to the native side; the answer returns through a static director
 * function, which dispatches by the handle to the right callback. The director functions first
 * turn raw arguments into a record view or a text, then go through the public invoke steps, which
 * check before calling. An Erasure holds no values itself: its getters and setters check for
 * disposal and then work on the native record.
 */
#include "Scripts/Binding/privacy/Eraser.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace eraser_proxy
{
const char* const kTag = "Eraser";

// Returns the callback by reference so that it can be called in the same expression. Without this
// check an empty std::function would throw std::bad_function_call instead of ArgumentNullError.
template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("An erasure answer has no callback to go to", "callback");
    return callback;
}

// The native service keeps a shared reference of its own to the session.
void* newService(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkPInvoke::Ensure();
    // The export takes the address of a non-const shared_ptr, so it gets this local copy, which
    // lives until the call returns.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_Eraser(&holder);
}
}

// Erasure.

Eraser::Erasure::Erasure()
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Eraser_Erasure_0()), true)
{
}

// The comma expression runs Ensure before the export and then yields the new record's pointer. The
// order matters because base arguments are evaluated before any constructor body could run. The
// final true makes the proxy the owner.
Eraser::Erasure::Erasure(ErasureState state, std::int64_t created, std::int64_t lastModified, std::int64_t scheduledErasure)
    : MlnSdkProxy((MlnSdkPInvoke::Ensure(), MlnSdkPInvoke::Mln_new_Eraser_Erasure_1(state, created, lastModified, scheduledErasure)), true)
{
}

// With owns false the proxy is only a view and must not be used after the record it points to is
// gone.
Eraser::Erasure::Erasure(void* pointer, bool owns)
    : MlnSdkProxy(pointer, owns)
{
}

// The cast does not check the number, so a state outside the enum would come through as it is.
Eraser::Erasure::ErasureState Eraser::Erasure::GetState() const
{
    CheckDisposed();
    return static_cast<ErasureState>(MlnSdkPInvoke::Mln_Eraser_Erasure_State_get(nativePtr));
}

void Eraser::Erasure::SetState(ErasureState state)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Eraser_Erasure_State_set(nativePtr, state);
}

std::int64_t Eraser::Erasure::GetCreated() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Eraser_Erasure_Created_get(nativePtr);
}

void Eraser::Erasure::SetCreated(std::int64_t value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Eraser_Erasure_Created_set(nativePtr, value);
}

std::int64_t Eraser::Erasure::GetLastModified() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Eraser_Erasure_LastModified_get(nativePtr);
}

void Eraser::Erasure::SetLastModified(std::int64_t value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Eraser_Erasure_LastModified_set(nativePtr, value);
}

std::int64_t Eraser::Erasure::GetScheduledErasure() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_Eraser_Erasure_ScheduledErasure_get(nativePtr);
}

void Eraser::Erasure::SetScheduledErasure(std::int64_t value)
{
    CheckDisposed();
    MlnSdkPInvoke::Mln_Eraser_Erasure_ScheduledErasure_set(nativePtr, value);
}

// The eraser.

Eraser::Eraser(const Session& session)
    : Eraser(session.Identity())
{
}

// Delegation creates the service and connects the director before the body looks for a failure. A
// null session surfaces here as ArgumentNullError. Because the delegated constructor has already
// finished, a throw from the body still runs the destructor.
Eraser::Eraser(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Eraser(eraser_proxy::newService(session), true)
{
    MlnSdkPendingException::ThrowIfPending();
}

Eraser::Eraser(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

// The delegates go over as success, error, cancel success, and that order must match the export.
// They are static functions and carry no object, so the handle alone tells an answer which
// callback it belongs to.
void Eraser::ConnectDirector()
{
    directorDelegate0 = &DirectorOnSuccessCallback;
    directorDelegate1 = &DirectorOnErrorCallback;
    directorDelegate2 = &DirectorOnCancelSuccessCallback;
    MlnSdkPInvoke::Mln_Eraser_director_connect(nativePtr, directorDelegate0, directorDelegate1, directorDelegate2);
}

// Register runs first, so a request it refuses never reaches the native side. The same handle is
// passed twice because either the success or the error answer may come back with it.
void Eraser::RequestErasure(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Eraser_RequestErasure(nativePtr, handle, handle);
}

void Eraser::GetErasureState(const SuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Eraser_GetErasureState(nativePtr, handle, handle);
}

// A cancellation succeeds without a record, so its answer returns through the third delegate
// rather than the first.
void Eraser::CancelErasure(const CancelSuccessCallback& onSuccess, const ErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Eraser_CancelErasure(nativePtr, handle, handle);
}

// The pending failure is checked before the callback, so if both are at fault the caller sees the
// pending one.
void Eraser::OnSuccessCallback(const SuccessCallback& callback, const Erasure& erasure)
{
    MlnSdkPendingException::ThrowIfPending();
    eraser_proxy::present(callback)(erasure);
}

void Eraser::OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message)
{
    MlnSdkPendingException::ThrowIfPending();
    eraser_proxy::present(callback)(code, message);
}

// Unlike the other two steps this one does not look for a pending failure: the callback runs and
// the failure stays on the thread.
void Eraser::OnCancelSuccessCallback(const CancelSuccessCallback& callback)
{
    eraser_proxy::present(callback)();
}

void Eraser::DirectorOnSuccessCallback(void* handle, void* erasure)
{
    Dispatch<SuccessCallback>(handle, eraser_proxy::kTag, [erasure](const SuccessCallback& callback) {
        // Borrows the answer's record, which lives only during this call.
        const Erasure view(erasure, false);
        OnSuccessCallback(callback, view);
    });
}

// The text is taken before the dispatch, so it is dealt with even if no callback is run. The
// lambda captures it by reference, which relies on Dispatch calling it before returning.
void Eraser::DirectorOnErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    Dispatch<ErrorCallback>(handle, eraser_proxy::kTag,
        [code, &text](const ErrorCallback& callback) { OnErrorCallback(callback, static_cast<ErrorCode>(code), text); });
}

void Eraser::DirectorOnCancelSuccessCallback(void* handle)
{
    Dispatch<CancelSuccessCallback>(handle, eraser_proxy::kTag, [](const CancelSuccessCallback& callback) { OnCancelSuccessCallback(callback); });
}
}
