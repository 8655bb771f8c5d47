#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/Variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The SDK's offline matchmaking as scripts hold it: the signed-in player's attributes (typed
// values by name) and the accounts whose attributes answer a named query. Every request answers
// once, inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class OfflineMatchmaker : public MlnSdkDirectorProxy<OfflineMatchmaker, &MlnSdkPInvoke::Mln_delete_OfflineMatchmaker>
{
public:
    static constexpr const char* kProxyName = "OfflineMatchmaker";
    enum ResultCode : std::int32_t
    {
        Success = 0,
        ConnectionFailed = 1,
        ServiceFailed = 2,
    };
    using Attributes = std::map<std::string, Variant>;
    using GetAttributesCallback = std::function<void(ResultCode code, const Attributes& attributes)>;
    using SetAttributesCallback = std::function<void(ResultCode code)>;
    using MatchUsersCallback = std::function<void(ResultCode code, const std::vector<std::string>& accounts)>;
    // The director's callbacks in the order the native side takes them.
    using DirectorDelegate0 = void (*)(void* handle, int code, void* accounts);
    using DirectorDelegate1 = void (*)(void* handle, int code);
    using DirectorDelegate2 = void (*)(void* handle, int code, void* attributes);

    explicit OfflineMatchmaker(const Session& session);
    // Adopts a native service and connects its director.
    OfflineMatchmaker(void* nativePtr, bool ownsNative);

    void GetAttributes(const GetAttributesCallback& callback);
    void SetAttributes(const Attributes& attributes, const SetAttributesCallback& callback);
    // At most `amount` accounts (the native side's 20 without it).
    void MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback);
    void MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback, std::int32_t amount);

    // The invoke steps of the answers; the two reading ones first raise a failure pending on
    // this thread.
    static void OnMatchUsersCallback(const MatchUsersCallback& callback, ResultCode code, const std::vector<std::string>& accounts);
    static void OnSetAttributesCallback(const SetAttributesCallback& callback, ResultCode code);
    static void OnGetAttributesCallback(const GetAttributesCallback& callback, ResultCode code, const Attributes& attributes);

private:
    void ConnectDirector();

    static void DirectorOnMatchUsersCallback(void* handle, int code, void* accounts);
    static void DirectorOnSetAttributesCallback(void* handle, int code);
    static void DirectorOnGetAttributesCallback(void* handle, int code, void* attributes);

    DirectorDelegate0 directorDelegate0 = nullptr;
    DirectorDelegate1 directorDelegate1 = nullptr;
    DirectorDelegate2 directorDelegate2 = nullptr;
};
}
