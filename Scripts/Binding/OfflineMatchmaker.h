#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The exports that release and copy the records below.
extern "C"
{
    void _Mln_delete_Variant(void*);
    void* _Mln_new_Variant_6(void*);
}

// The SDK's offline matchmaking as scripts hold it: the signed-in player's attributes (typed
// values by name) and the accounts whose attributes answer a named query. Every request answers
// once, inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

// A typed value: nothing, a text, a truth value, an integer or a double.
class Variant : public MlnSdkProxy<Variant, &_Mln_delete_Variant, &_Mln_new_Variant_6>
{
public:
    static constexpr const char* kProxyName = "MlnBinding.Variant";
    enum VariantType : std::int32_t
    {
        None = 0,
        String = 1,
        Bool = 2,
        Int = 3,
        Double = 4,
    };
    Variant();
    Variant(const std::string& text);
    // A null text is the native side's "null string" argument error, not an empty text.
    Variant(const char* text);
    Variant(bool value);
    Variant(int value);
    Variant(std::int64_t value);
    Variant(double value);
    Variant(void* nativePtr, bool ownsNative);

    VariantType GetVariantType() const;
    // A read of another type than the value holds raises an argument error.
    std::string StringValue() const;
    std::int64_t IntValue() const;
    double DoubleValue() const;
    bool BoolValue() const;
};

class OfflineMatchmaker
{
public:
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

    explicit OfflineMatchmaker(const CloudSession& session);
    ~OfflineMatchmaker();
    OfflineMatchmaker(const OfflineMatchmaker&) = delete;
    OfflineMatchmaker& operator=(const OfflineMatchmaker&) = delete;
    // Deletes the native service, then forgets every callback still waiting for it.
    void Dispose();

    void GetAttributes(const GetAttributesCallback& callback);
    void SetAttributes(const Attributes& attributes, const SetAttributesCallback& callback);
    // At most `amount` accounts (20 without it).
    void MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback);
    void MatchUsers(const std::string& query, const Attributes& arguments, const MatchUsersCallback& callback, std::int32_t amount);

    size_t PendingCallbackCount() const;

    struct CallbackGroup;
    void RemoveCallback(std::uintptr_t handle);

private:
    void CheckDisposed() const;
    std::uintptr_t AddCallback(CallbackGroup group);

    static void DirectorOnMatchUsersCallback(void* handle, int code, void* accounts);
    static void DirectorOnSetAttributesCallback(void* handle, int code);
    static void DirectorOnGetAttributesCallback(void* handle, int code, void* attributes);

    void* nativePtr = nullptr;
    bool isDisposed = false;
    MlnSdkPendingCalls pendingCalls;
    friend class MlnSdkPendingCalls;
};
}
