#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's key-value storage of the signed-in player as scripts hold it. A read answers once; a
// write may first ask its conflict callback for the value to keep, then answers once. Answers
// come inside Application::Update. Callers hand only native callbacks.
namespace MlnBinding
{
class Session;

class Storage : public MlnSdkDirectorProxy<Storage, &MlnSdkPInvoke::Mln_delete_Storage>
{
public:
    static constexpr const char* kProxyName = "Storage";

    enum Scope : std::int32_t
    {
        Verbatim = 0,
        MyClient = 1,
        Escaped = 2,
    };
    enum UploadMode : std::int32_t
    {
        SdkV1 = 1,
        SdkV2 = 2,
    };
    // The service's codes, passed on unchanged.
    enum ErrorCode : std::int32_t
    {
        BadRequest = 0,
        NotFound = 1,
        Conflict = 2,
        Other = 3,
        NetworkFailure = 4,
        InvalidResponse = 5,
    };
    using GetCallback = std::function<void(const std::string& key, const std::string& value)>;
    // Account identifier to value.
    using AccountValuesCallback = std::function<void(const std::string& key, const std::map<std::string, std::string>& values)>;
    // The two failures share a signature: types of their own keep them apart in a request's group.
    using GetErrorCallback = MlnSdkDelegate<struct GetErrorTag, void(const std::string& key, ErrorCode code)>;
    using SetCallback = std::function<void(const std::string& key)>;
    using SetFailedCallback = MlnSdkDelegate<struct SetFailedTag, void(const std::string& key, ErrorCode code)>;
    // Given the value sent, then the stored one; returns the value to keep.
    using ConflictCallback =
        std::function<std::string(const std::string& key, const std::string& localValue, const std::string& serverValue)>;

    // The native director's six callbacks, in its connection order, each given the handle first.
    using DirectorGetErrorDelegate = MlnStorageKeyCodeEntry;
    using DirectorAccountValuesDelegate = MlnStorageAccountValuesEntry;
    using DirectorConflictDelegate = MlnStorageConflictEntry;
    using DirectorGetDelegate = MlnStorageGetEntry;
    using DirectorSetDelegate = MlnStorageSetEntry;
    using DirectorSetFailedDelegate = MlnStorageKeyCodeEntry;

    Storage(const Session& session, Scope scope);
    explicit Storage(const Session& session);
    // A null session raises the null-argument error.
    Storage(const std::shared_ptr<mln::IdentitySessionBase>& session, Scope scope);
    explicit Storage(const std::shared_ptr<mln::IdentitySessionBase>& session);
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    void Set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
        const SetFailedCallback& onError, const ConflictCallback& onConflict, UploadMode mode);
    void Set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
        const SetFailedCallback& onError, const ConflictCallback& onConflict);
    void Get(const std::string& key, const GetCallback& onSuccess, const GetErrorCallback& onError);
    void Get(const std::vector<std::string>& accountIds, const std::string& key, const AccountValuesCallback& onSuccess,
        const GetErrorCallback& onError);

    // What the answers run: a report still pending on this thread goes first, and a missing
    // callback raises the null-argument error.
    static void OnDataGetErrorCallback(const GetErrorCallback& callback, const std::string& key, ErrorCode code);
    static void OnDataByAccountIdGetCallback(const AccountValuesCallback& callback, const std::string& key,
        const std::map<std::string, std::string>& values);
    static std::string OnDataSetConflictCallback(const ConflictCallback& callback, const std::string& key,
        const std::string& localValue, const std::string& serverValue);
    static void OnDataGetCallback(const GetCallback& callback, const std::string& key, const std::string& value);
    static void OnDataSetCallback(const SetCallback& callback, const std::string& key);
    static void OnDataSetFailedCallback(const SetFailedCallback& callback, const std::string& key, ErrorCode code);

private:
    explicit Storage(void* nativePtr);
    void ConnectDirector();

    static void DirectorOnDataGetErrorCallback(void* handle, char* key, int code);
    static void DirectorOnDataByAccountIdGetCallback(void* handle, char* key, void* values);
    static const char* DirectorOnDataSetConflictCallback(void* handle, char* key, char* localValue, char* serverValue);
    static void DirectorOnDataGetCallback(void* handle, char* key, char* value);
    static void DirectorOnDataSetCallback(void* handle, char* key);
    static void DirectorOnDataSetFailedCallback(void* handle, char* key, int code);
};
}
