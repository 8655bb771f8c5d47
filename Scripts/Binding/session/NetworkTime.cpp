/*
 * Creates a native time service for a session and carries sync requests and their answers between
 * it and scripts. Sync registers both callbacks under one handle; the answer brings that handle
 * back to a static director function, and Dispatch finds the callback for the invoke step. GetTime
 * and IsSync ask the native service directly and need no callback.
 */
#include "Scripts/Binding/session/NetworkTime.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace network_time_proxy
{
const char* const kTag = "NetworkTime";

// The native service keeps a shared reference of its own to the session.
void* newService(const std::shared_ptr<mln::IdentitySessionBase>& session)
{
    MlnSdkPInvoke::Ensure();
    // The export takes the address of a shared_ptr, so an empty session still arrives as a valid
    // address, with nothing in the pointer behind it.
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return MlnSdkPInvoke::Mln_new_NetworkTime(&holder);
}
}

NetworkTime::NetworkTime(const Session& session)
    : NetworkTime(session.Identity())
{
}

NetworkTime::NetworkTime(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : NetworkTime(network_time_proxy::newService(session), true)
{
    // An empty session makes the export leave a null-argument failure, which is raised here. The
    // delegated constructor has finished by then, so the destructor runs even though this one
    // throws.
    MlnSdkPendingException::ThrowIfPending();
}

NetworkTime::NetworkTime(void* pointer, bool owns)
    : MlnSdkDirectorProxy(pointer, owns)
{
    ConnectDirector();
}

void NetworkTime::ConnectDirector()
{
    directorDelegate0 = &DirectorOnSyncSuccessCallback;
    directorDelegate1 = &DirectorOnSyncErrorCallback;
    MlnSdkPInvoke::Mln_NetworkTime_director_connect(nativePtr, directorDelegate0, directorDelegate1);
}

void NetworkTime::Sync(const SyncSuccessCallback& onSuccess, const SyncErrorCallback& onError)
{
    void* handle = Register(onSuccess, onError);
    // Register throws on an empty callback or a disposed proxy, so nothing is sent in those cases.
    MlnSdkPInvoke::Mln_NetworkTime_Sync(nativePtr, handle, handle);
}

std::uint64_t NetworkTime::GetTime() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_NetworkTime_GetTime(nativePtr);
}

bool NetworkTime::IsSync() const
{
    CheckDisposed();
    return MlnSdkPInvoke::Mln_NetworkTime_IsSync(nativePtr);
}

void NetworkTime::OnSyncSuccessCallback(const SyncSuccessCallback& callback, std::uint64_t serverTime)
{
    if (!callback)
        throw ArgumentNullError("A sync answer has no callback to go to", "callback");
    callback(serverTime);
}

void NetworkTime::OnSyncErrorCallback(const SyncErrorCallback& callback, std::int32_t code, const std::string& message)
{
    // A failure already pending on this thread is raised in place of the script's callback.
    MlnSdkPendingException::ThrowIfPending();
    if (!callback)
        throw ArgumentNullError("A sync answer has no callback to go to", "callback");
    callback(code, message);
}

void NetworkTime::DirectorOnSyncSuccessCallback(void* handle, unsigned long long serverTime)
{
    Dispatch<SyncSuccessCallback>(handle, network_time_proxy::kTag,
        [serverTime](const SyncSuccessCallback& callback) { OnSyncSuccessCallback(callback, static_cast<std::uint64_t>(serverTime)); });
}

void NetworkTime::DirectorOnSyncErrorCallback(void* handle, int code, char* message)
{
    // The entry point owns the text it was handed.
    const std::string text = MlnSdkPInvoke::TakeText(message);
    // code is captured by value but text by reference, so the lambda must run before this function
    // returns.
    Dispatch<SyncErrorCallback>(handle, network_time_proxy::kTag, [code, &text](const SyncErrorCallback& callback) {
        OnSyncErrorCallback(callback, static_cast<std::int32_t>(code), text);
    });
}
}
