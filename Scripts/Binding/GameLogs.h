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

// The exports that release and copy a log item.
extern "C"
{
    void _Mln_delete_GameLogs_Item(void*);
    void* _Mln_new_GameLogs_Item_1(void*);
}

// The SDK's game-log upload as scripts hold it: a description and named, typed items, stored by
// the service under an id. Each Post answers once, inside Application::Update. Callers hand
// only native callbacks.
namespace MlnBinding
{
class CloudSession;

class GameLogs
{
public:
    // A named, typed piece of content; the record keeps its own copy of the bytes.
    class Item : public MlnSdkProxy<Item, &_Mln_delete_GameLogs_Item, &_Mln_new_GameLogs_Item_1>
    {
    public:
        static constexpr const char* kProxyName = "MlnBinding.GameLogs.Item";
        Item(const std::string& description, const std::string& fileName, const std::string& contentType,
            const std::vector<unsigned char>& content);
    };

    // The service's error codes, passed on unchanged.
    using ErrorCode = std::int32_t;
    using SuccessCallback = std::function<void(std::int64_t logId)>;
    using ErrorCallback = std::function<void(ErrorCode code, const std::string& message)>;

    explicit GameLogs(const CloudSession& session);
    // A null session raises the null-argument error.
    explicit GameLogs(const std::shared_ptr<mln::IdentitySessionBase>& session);
    ~GameLogs();
    GameLogs(const GameLogs&) = delete;
    GameLogs& operator=(const GameLogs&) = delete;
    // Deletes the native service, then forgets every callback still waiting for it.
    void Dispose();

    // The items are copied: they may be disposed as soon as this returns.
    void Post(const std::string& description, const std::vector<const Item*>& items, const SuccessCallback& onSuccess,
        const ErrorCallback& onError);

    size_t PendingCallbackCount() const;

    struct CallbackGroup;

private:
    static void DirectorOnSuccessCallback(void* handle, long long logId);
    static void DirectorOnErrorCallback(void* handle, int code, char* message);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
