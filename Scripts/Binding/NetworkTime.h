#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's signed server time as scripts hold it. Each Sync answers once, inside
// Application::Update; the clock it sets is the process's one server clock, which every
// instance reads. Callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class NetworkTime
{
public:
    using SyncSuccessCallback = std::function<void(std::uint64_t serverTime)>;
    using SyncErrorCallback = std::function<void(std::int32_t code, const std::string& message)>;

    explicit NetworkTime(const CloudSession& session);
    // A null session raises the null-argument error.
    explicit NetworkTime(const std::shared_ptr<mln::IdentitySessionBase>& session);
    ~NetworkTime();
    NetworkTime(const NetworkTime&) = delete;
    NetworkTime& operator=(const NetworkTime&) = delete;
    // Deletes the native service, then forgets every callback still waiting for it.
    void Dispose();

    void Sync(const SyncSuccessCallback& onSuccess, const SyncErrorCallback& onError);
    // Seconds since 1970-01-01 UTC by the server clock; 0 while it is not synchronised.
    std::uint64_t GetTime() const;
    bool IsSync() const;

    size_t PendingCallbackCount() const;

    struct CallbackGroup;

private:
    void CheckDisposed() const;

    static void DirectorOnSyncSuccessCallback(void* handle, unsigned long long serverTime);
    static void DirectorOnSyncErrorCallback(void* handle, int code, char* message);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
