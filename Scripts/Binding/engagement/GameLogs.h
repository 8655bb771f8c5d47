#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's game-log upload as scripts hold it: a description and named, typed items, stored by
// the service under an id. Each Post answers once, inside Application::Update. Callers hand
// only native callbacks.
namespace MlnBinding
{
class Session;

class GameLogs : public MlnSdkDirectorProxy<GameLogs, &MlnSdkPInvoke::Mln_delete_GameLogs>
{
public:
    static constexpr const char* kProxyName = "GameLogs";
    // A named, typed piece of content; the record keeps its own copy of the bytes.
    class Item : public MlnSdkProxy<Item, &MlnSdkPInvoke::Mln_delete_GameLogs_Item, &MlnSdkPInvoke::Mln_new_GameLogs_Item_1>
    {
    public:
        static constexpr const char* kProxyName = "Item";
        Item(const std::string& description, const std::string& fileName, const std::string& contentType,
            const std::vector<unsigned char>& content);
        Item(void* nativePtr, bool ownsNative)
            : MlnSdkProxy(nativePtr, ownsNative)
        {
        }
    };

    // The service's error codes, passed on unchanged.
    using ErrorCode = std::int32_t;
    using SuccessCallback = std::function<void(std::int64_t logId)>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, long long logId);
    using DirectorDelegate1 = void (*)(void* handle, int code, char* message);

    explicit GameLogs(const Session& session);
    // An empty session raises what the export reports for it.
    explicit GameLogs(const std::shared_ptr<mln::IdentitySessionBase>& session);
    // Adopts a native service and connects its director.
    GameLogs(void* nativePtr, bool ownsNative);

    // The items are copied: they may be disposed as soon as this returns.
    void Post(const std::string& description, const std::vector<const Item*>& items, const SuccessCallback& onSuccess,
        const ErrorCallback& onError);

    // The invoke steps of the answers; the error's first raises a failure pending on this thread.
    static void OnSuccessCallback(const SuccessCallback& callback, std::int64_t logId);
    static void OnErrorCallback(const ErrorCallback& callback, ErrorCode code, const std::string& message);

private:
    void ConnectDirector();

    static void DirectorOnSuccessCallback(void* handle, long long logId);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
};
}
