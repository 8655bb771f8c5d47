#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// Key/value data in the player's cloud storage. Writes carry the hash of the value this
// device last saw; a write the server refuses as conflicting is resolved through the
// conflict callback and written again with force. Every result arrives on the event queue.
class Storage
{
public:
    enum Scope : int32_t
    {
        Verbatim = 0,
        MyClient = 1,
        Escaped = 2,
    };
    enum UploadMode : int32_t
    {
        SdkV1 = 1,
        SdkV2 = 2,
    };
    enum ErrorCode : int32_t
    {
        BadRequest = 0,
        NotFound = 1,
        Conflict = 2,
        Other = 3,
        NetworkFailure = 4,
        InvalidResponse = 5,
    };
    using SetCallback = core::ErasedCall<const std::string&>;
    using ErrorCallback = core::ErasedCall<const std::string&, ErrorCode>;
    // Returns the value to keep.
    using ConflictCallback =
        std::function<std::string(const std::string& key, const std::string& localValue, const std::string& serverValue)>;
    using GetCallback = core::ErasedCall<const std::string&, const std::string&>;
    using AccountValuesCallback =
        std::function<void(const std::string& key, const std::map<std::string, std::string>& values)>;

    // Throws mln::Exception "Storage: Identity is null." without a session.
    explicit Storage(std::shared_ptr<IdentitySessionBase> session, Scope scope = MyClient);
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    virtual ~Storage();

    // Hooks for the script binding; nothing here.
    virtual void onDataGetErrorCallback(ErrorCallback* callback, const std::string& key, ErrorCode code);
    virtual void onDataByAccountIdGetCallback(AccountValuesCallback* callback, const std::string& key,
        const std::map<std::string, std::string>& values);
    virtual std::string onDataSetConflictCallback(ConflictCallback* callback, const std::string& key,
        const std::string& localValue, const std::string& serverValue);
    virtual void onDataGetCallback(GetCallback* callback, const std::string& key, const std::string& value);
    virtual void onDataSetCallback(SetCallback* callback, const std::string& key);
    virtual void onDataSetFailedCallback(ErrorCallback* callback, const std::string& key, ErrorCode code);

    void set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
        const ErrorCallback& onError, const ConflictCallback& onConflict, UploadMode mode = SdkV2);
    void get(const std::string& key, const GetCallback& onSuccess, const ErrorCallback& onError);
    void get(const std::vector<std::string>& accountIds, const std::string& key, const AccountValuesCallback& onSuccess,
        const ErrorCallback& onError);

    class Impl;

private:
    Impl* m_impl;
};

// Readers of the storage service's answers; every failure is mln::Exception with status -2.
class StorageJsonParser
{
public:
    static std::string toHash(const std::string& body);
    // "" when the state has no string "encoding".
    static std::string toUploadMode(const std::string& body);
    // (hash, value)
    static std::pair<std::string, std::string> toHashValuePair(const std::string& body);
    // account id -> (value, encoding); the first state of an account wins.
    static std::map<std::string, std::pair<std::string, std::string>> toAccountValueMap(const std::string& body);
};

} // namespace mln
