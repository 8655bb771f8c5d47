#include "Scripts/Binding/NetworkTime.h"

#include "Scripts/Binding/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/NetworkTimeWrappers.h"

namespace MlnBinding
{
struct NetworkTime::CallbackGroup
{
    NetworkTime* owner = nullptr;
    SyncSuccessCallback onSuccess;
    SyncErrorCallback onError;
};

namespace network_time_proxy
{
const char* const kTag = "NetworkTime";
}

NetworkTime::NetworkTime(const Session& session)
    : NetworkTime(session.Identity())
{
}

NetworkTime::NetworkTime(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    nativePtr = _Mln_new_NetworkTime(&holder);
    MlnSdkPendingException::ThrowIfPending();
    _Mln_NetworkTime_director_connect(nativePtr, &DirectorOnSyncSuccessCallback, &DirectorOnSyncErrorCallback);
}

NetworkTime::~NetworkTime()
{
    Dispose();
}

void NetworkTime::Dispose()
{
    if (isDisposed)
        return;
    _Mln_delete_NetworkTime(nativePtr);
    nativePtr = nullptr;
    pendingCalls.RemoveAll(isDisposed);
}

void NetworkTime::CheckDisposed() const
{
    if (isDisposed)
        throw ObjectDisposedError("MlnBinding.NetworkTime");
}

size_t NetworkTime::PendingCallbackCount() const
{
    return pendingCalls.Count();
}

void NetworkTime::Sync(const SyncSuccessCallback& onSuccess, const SyncErrorCallback& onError)
{
    if (!onSuccess)
        throw ArgumentNullError("Sync needs a success callback", "onSuccess");
    if (!onError)
        throw ArgumentNullError("Sync needs an error callback", "onError");
    auto group = std::make_shared<CallbackGroup>();
    group->owner = this;
    group->onSuccess = onSuccess;
    group->onError = onError;
    const std::uintptr_t handle = pendingCalls.Add(std::move(group));
    if (isDisposed)
    {
        pendingCalls.Remove(handle);
        throw ObjectDisposedError("MlnBinding.NetworkTime");
    }
    _Mln_NetworkTime_Sync(nativePtr, MlnSdkCallbackTable::AsHandle(handle), MlnSdkCallbackTable::AsHandle(handle));
}

std::uint64_t NetworkTime::GetTime() const
{
    CheckDisposed();
    return _Mln_NetworkTime_GetTime(nativePtr);
}

bool NetworkTime::IsSync() const
{
    CheckDisposed();
    return _Mln_NetworkTime_IsSync(nativePtr) != 0;
}

void NetworkTime::DirectorOnSyncSuccessCallback(void* handle, unsigned long long serverTime)
{
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, network_time_proxy::kTag,
        [serverTime](CallbackGroup& group) { group.onSuccess(static_cast<std::uint64_t>(serverTime)); });
}

void NetworkTime::DirectorOnSyncErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    MlnSdkPendingCalls::Answer<CallbackGroup>(handle, network_time_proxy::kTag, [code, &text](CallbackGroup& group) {
        // A failure reported on this thread goes first.
        MlnSdkPendingException::ThrowIfPending();
        group.onError(static_cast<std::int32_t>(code), text);
    });
}
}
