/*
 * Declares the service behind Storage: key building, value encoding, the requests themselves and a
 * per-account file of hashes. The helpers that touch the hash file are static and take its name,
 * so they also run without a service, as the tests do.
 */
#pragma once

#include "mln/core/AsyncServiceBase.h"
#include "mln/storage/Storage.h"

#include <mutex>

namespace mln
{

class Storage::Impl : public core::AsyncServiceBase
{
public:
    Impl(std::shared_ptr<IdentitySessionBase> session, Scope scope);
    ~Impl() override;

    // "a/b c" becomes "a_2Fb_20c" in the Escaped scope and "[my]/[client]/a_2Fb_20c" in MyClient;
    // Verbatim leaves it as it is.
    std::string buildKey(const std::string& key) const;
    // Separators in the account id are percent-escaped: id "a/b" gives
    // "vantor_storage_hashes_a%2Fb", one file and no subfolder.
    static std::string cacheFileName(const IdentitySessionBase* session);
    static std::string loadHash(const std::string& fileName, const std::string& builtKey);
    static void saveHash(const std::string& fileName, const std::string& builtKey, const std::string& hash);
    static void deleteLocalKey(const std::string& fileName, const std::string& builtKey);
    // "SDKv1" keeps the value as it is; "SDKv2" and an empty name both compress it.
    std::string applyStorageUploadMode(const std::string& value, const std::string& encoding) const;
    // Throws mln::Exception with status -2.
    std::string revertStorageUploadMode(const std::string& stored, const std::string& encoding) const;
    static ErrorCode errorFromStatus(int status);

    void set(const std::string& key, const std::string& value, const SetCallback& onSuccess, const ErrorCallback& onError,
        const ConflictCallback& onConflict, UploadMode mode);
    void sendKeyValue(const std::string& key, const std::string& value, bool force, UploadMode mode,
        const SetCallback& onSuccess, const ErrorCallback& onError);
    void get(const std::string& key, const GetCallback& onSuccess, const ErrorCallback& onError);
    void getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
        const AccountValuesCallback& onSuccess, const ErrorCallback& onError);

    // Held around every use of any hash cache file.
    static std::recursive_mutex sm_mutex;

private:
    std::string m_keyPrefix;
    std::shared_ptr<IdentitySessionBase> m_session;
    bool m_escapeKeys;
    // Expires with the service: the conflict callback runs inside it and may destroy it.
    std::shared_ptr<char> m_lifetime = std::make_shared<char>();
};

} // namespace mln
