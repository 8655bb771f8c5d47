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
class Session;

class NetworkTime : public MlnSdkDirectorProxy<NetworkTime, &MlnSdkPInvoke::Mln_delete_NetworkTime>
{
public:
    static constexpr const char* kProxyName = "NetworkTime";
    using SyncSuccessCallback = std::function<void(std::uint64_t serverTime)>;
    using SyncErrorCallback = std::function<void(std::int32_t code, const std::string& message)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, unsigned long long serverTime);
    using DirectorDelegate1 = void (*)(void* handle, int code, char* message);

    explicit NetworkTime(const Session& session);
    // A null session raises the null-argument error.
    explicit NetworkTime(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    NetworkTime(void* nativePtr, bool ownsNative);

    void Sync(const SyncSuccessCallback& onSuccess, const SyncErrorCallback& onError);
    // Seconds since 1970-01-01 UTC by the server clock; 0 while it is not synchronised.
    std::uint64_t GetTime() const;
    bool IsSync() const;

    // The invoke steps of the two answers; the error's first raises a failure pending on this thread.
    static void OnSyncSuccessCallback(const SyncSuccessCallback& callback, std::uint64_t serverTime);
    static void OnSyncErrorCallback(const SyncErrorCallback& callback, std::int32_t code, const std::string& message);

private:
    void ConnectDirector();

    static void DirectorOnSyncSuccessCallback(void* handle, unsigned long long serverTime);
    static void DirectorOnSyncErrorCallback(void* handle, int code, char* message);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
};
}
