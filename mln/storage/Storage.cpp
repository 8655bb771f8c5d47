#include "mln/storage/Storage.h"

#include "Tessel/lang/Optional.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/BaseN.h"
#include "Tessel/util/JSON.h"
#include "mln/core/Compression.h"
#include "mln/core/Exception.h"
#include "mln/core/Logging.h"
#include "mln/core/Utils.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionBase.h"
#include "mln/storage/LocalStorage.h"
#include "mln/storage/StorageImpl.h"

#include <cstdio>

namespace mln
{
namespace
{
const char* const STORAGE_TAG = "Storage";
// A stored value unpacks to at most this many bytes; a longer claimed length is a bad answer.
constexpr size_t kMaxValueLength = 16u << 20;
const char* const CACHE_PREFIX = "vantor_storage_hashes_";

[[noreturn]] void invalidResponse(const std::string& message)
{
    throw Exception(message, -2);
}

util::JSON parseAnswer(const std::string& body)
{
    try
    {
        return util::toJSON(body);
    }
    catch (const util::JSON::JSONException& e)
    {
        invalidResponse(e.what());
    }
}

const util::JSON& singleState(const util::JSON& document)
{
    if (document.getType() != util::JSON::TYPE_ARRAY || document.asArray().size() != 1)
        invalidResponse("StorageJsonParser: Invalid JSON response.");
    return document.asArray()[0];
}

std::string optionalEncoding(const util::JSON& state)
{
    auto encoding = state.tryGetJSON("encoding");
    return encoding && encoding->getType() == util::JSON::TYPE_STRING ? encoding->asString() : std::string();
}

template<class Read>
auto readAnswer(const std::string& body, Read read) -> decltype(read(util::JSON()))
{
    const util::JSON document = parseAnswer(body);
    try
    {
        return read(document);
    }
    catch (const util::JSON::JSONException& e)
    {
        invalidResponse(e.what());
    }
}
}

std::string StorageJsonParser::toHash(const std::string& body)
{
    return readAnswer(body, [](const util::JSON& document) { return singleState(document).getString("hash"); });
}

std::string StorageJsonParser::toUploadMode(const std::string& body)
{
    return readAnswer(body, [](const util::JSON& document) { return optionalEncoding(singleState(document)); });
}

std::pair<std::string, std::string> StorageJsonParser::toHashValuePair(const std::string& body)
{
    return readAnswer(body, [](const util::JSON& document) {
        const util::JSON& state = singleState(document);
        return std::make_pair(state.getString("hash"), state.getString("value"));
    });
}

std::map<std::string, std::pair<std::string, std::string>> StorageJsonParser::toAccountValueMap(const std::string& body)
{
    return readAnswer(body, [](const util::JSON& document) {
        std::map<std::string, std::pair<std::string, std::string>> values;
        for (const util::JSON& account : document.getArray("result"))
        {
            const util::JSON& state = singleState(account.get("states"));
            std::string encoding = optionalEncoding(state);
            std::string value = state.getString("value");
            values.emplace(account.getString("accountId"), std::make_pair(std::move(value), std::move(encoding)));
        }
        return values;
    });
}

std::recursive_mutex Storage::Impl::sm_mutex;

Storage::Impl::Impl(std::shared_ptr<IdentitySessionBase> session, Scope scope)
    : AsyncServiceBase(STORAGE_TAG)
    , m_keyPrefix(scope == Verbatim || scope == MyClient ? "[my]/[client]/" : "")
    , m_session(std::move(session))
    , m_escapeKeys(scope != Verbatim)
{
    if (!m_session)
        throw Exception("Storage::Storage: Invalid 'identity' argument.");
}

Storage::Impl::~Impl()
{
    onShutdown();
    stopHttp();
}

std::string Storage::Impl::buildKey(const std::string& key) const
{
    if (!m_escapeKeys)
        return key;
    std::string escaped;
    for (unsigned char c : key)
    {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            escaped += static_cast<char>(c);
        else
        {
            char code[4];
            std::snprintf(code, sizeof(code), "_%02X", c);
            escaped += code;
        }
    }
    return m_keyPrefix + escaped;
}

std::string Storage::Impl::cacheFileName(const IdentitySessionBase* session)
{
    // The account id comes from the server: escaped, it stays part of one file name and cannot
    // lead the file out of the app-data folder.
    return CACHE_PREFIX + Utils::URLEncode(session->getAccountId());
}

std::string Storage::Impl::loadHash(const std::string& fileName, const std::string& builtKey)
{
    std::lock_guard<std::recursive_mutex> lock(sm_mutex);
    try
    {
        std::string content;
        {
            storage::LocalStorage file(fileName);
            content = file.content();
        }
        if (content.empty())
            return std::string();
        const util::JSON document = util::toJSON(content);
        const util::JSON& hashes = document.get("hashes");
        hashes.checkType(util::JSON::TYPE_OBJECT);
        auto hash = hashes.tryGetJSON(builtKey);
        return hash ? hash->asString() : std::string();
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, STORAGE_TAG, "Failed to load hash: %s", e.what());
        return std::string();
    }
}

void Storage::Impl::saveHash(const std::string& fileName, const std::string& builtKey, const std::string& hash)
{
    std::lock_guard<std::recursive_mutex> lock(sm_mutex);
    try
    {
        storage::LocalStorage file(fileName);
        util::JSON document;
        if (!file.content().empty())
        {
            try
            {
                document = util::toJSON(file.content());
            }
            catch (const util::JSON::JSONException& e)
            {
                logInternalTag(4, STORAGE_TAG, "Failed to get hashes: %s", e.what());
                document = util::JSON();
            }
        }
        if (document.has("hashes"))
        {
            util::JSON& hashes = document.get("hashes");
            hashes.checkType(util::JSON::TYPE_OBJECT);
            hashes[builtKey] = hash;
        }
        else
        {
            util::JSON hashes(util::JSON::TYPE_OBJECT);
            hashes[builtKey] = hash;
            document["hashes"] = hashes;
        }
        file.setContent(document.toString(false));
    }
    catch (const std::exception& e)
    {
        logInternalTag(4, STORAGE_TAG, "Failed to save hash: %s", e.what());
    }
}

void Storage::Impl::deleteLocalKey(const std::string& fileName, const std::string& builtKey)
{
    std::lock_guard<std::recursive_mutex> lock(sm_mutex);
    try
    {
        storage::LocalStorage file(fileName);
        util::JSON document = util::toJSON(file.content());
        if (!document.has("hashes"))
            return;
        util::JSON& hashes = document.get("hashes");
        if (hashes.remove(builtKey))
            logInternalTag(4, STORAGE_TAG, "Key deleted from local cache");
        else
            logInternalTag(4, STORAGE_TAG, "Key not deleted because it doesn't exist in the local cache");
        file.setContent(document.toString(false));
    }
    catch (const std::exception&)
    {
        logInternalTag(4, STORAGE_TAG, "Key deletion failed, local cache corrupted, or file system failure");
    }
}

std::string Storage::Impl::applyStorageUploadMode(const std::string& value, const std::string& encoding) const
{
    if (encoding == "SDKv1")
        return value;
    return util::Base64::encode(Compression::compress(value));
}

std::string Storage::Impl::revertStorageUploadMode(const std::string& stored, const std::string& encoding) const
{
    if (encoding == "SDKv1")
        return stored;
    try
    {
        return Compression::uncompress(util::Base64::decode(stored), kMaxValueLength);
    }
    catch (const std::exception& e)
    {
        throw Exception(e.what(), -2);
    }
}

Storage::ErrorCode Storage::Impl::errorFromStatus(int status)
{
    switch (status)
    {
    case 400:
        return BadRequest;
    case 404:
        return NotFound;
    case 409:
        return Conflict;
    case -2:
        return InvalidResponse;
    default:
        return Other;
    }
}

void Storage::Impl::sendKeyValue(const std::string& key, const std::string& value, bool force, UploadMode mode,
    const SetCallback& onSuccess, const ErrorCallback& onError)
{
    PlayRequest request(m_session->getParams(), "storage", "1.0", "state");
    const std::string encoding = mode == SdkV1 ? "SDKv1" : "SDKv2";
    const std::string builtKey = buildKey(key);
    const std::string fileName = cacheFileName(m_session.get());
    const std::string hash = loadHash(fileName, builtKey);
    request.setFormBody(FormData {{"key", builtKey}, {"value", applyStorageUploadMode(value, encoding)},
        {"encoding", encoding}, {"hash", hash}, {"force", force ? "true" : "false"}});
    logInternalTag(4, STORAGE_TAG, "Sending KeyValue pair");
    httpPost(
        m_session, request,
        [this, fileName, builtKey, key, onSuccess, onError](net::HttpResponse response) {
            if (response.status != 200)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(response.status)] { onError(key, code); });
                return;
            }
            try
            {
                saveHash(fileName, builtKey, StorageJsonParser::toHash(response.body));
            }
            catch (const Exception& e)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(e.getStatus())] { onError(key, code); });
                return;
            }
            if (onSuccess)
                postEvent([onSuccess, key] { onSuccess(key); });
        },
        [this, key, onError](net::HttpError) {
            logInternalTag(4, STORAGE_TAG, "sendKeyValue failure callback");
            if (onError)
                postEvent([onError, key] { onError(key, NetworkFailure); });
        });
}

void Storage::Impl::set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
    const ErrorCallback& onError, const ConflictCallback& onConflict, UploadMode mode)
{
    if (key.empty() || value.empty())
    {
        if (onError)
            postEvent([onError, key] { onError(key, BadRequest); });
        return;
    }
    sendKeyValue(key, value, false, mode, onSuccess,
        [this, value, mode, onSuccess, onError, onConflict](const std::string& failedKey, ErrorCode code) {
            if (code != Conflict || !onConflict)
            {
                if (onError)
                    postEvent([onError, failedKey, code] { onError(failedKey, code); });
                return;
            }
            const std::weak_ptr<char> lifetime = m_lifetime;
            get(
                failedKey,
                [this, lifetime, value, mode, onSuccess, onError, onConflict](
                    const std::string& readKey, const std::string& serverValue) {
                    const std::string resolved = onConflict(readKey, value, serverValue);
                    if (lifetime.expired())
                        return;
                    logInternalTag(4, STORAGE_TAG, "Forcing update of key with resolved value");
                    sendKeyValue(readKey, resolved, true, mode, onSuccess, onError);
                },
                [this, lifetime, value, mode, onSuccess, onError, onConflict](
                    const std::string& readKey, ErrorCode readCode) {
                    if (readCode != NotFound)
                    {
                        if (onError)
                            postEvent([onError, readKey, readCode] { onError(readKey, readCode); });
                        return;
                    }
                    logInternalTag(
                        4, STORAGE_TAG, "The key was deleted on the server, prompting the developer for resolution");
                    const std::string resolved = onConflict(readKey, value, std::string());
                    if (lifetime.expired())
                        return;
                    if (!resolved.empty())
                    {
                        logInternalTag(4, STORAGE_TAG, "Resetting the key on the server with resolved value");
                        sendKeyValue(readKey, resolved, true, mode, onSuccess, onError);
                        return;
                    }
                    logInternalTag(4, STORAGE_TAG, "Resolved value is empty, deleting local key");
                    deleteLocalKey(cacheFileName(m_session.get()), buildKey(readKey));
                    if (onSuccess)
                        postEvent([onSuccess, readKey] { onSuccess(readKey); });
                });
        });
}

void Storage::Impl::get(const std::string& key, const GetCallback& onSuccess, const ErrorCallback& onError)
{
    if (key.empty())
    {
        if (onError)
            postEvent([onError, key] { onError(key, BadRequest); });
        return;
    }
    PlayRequest request(m_session->getParams(), "storage", "1.0", "state");
    const std::string builtKey = buildKey(key);
    request.addQueryParam({"key", builtKey});
    logInternalTag(4, STORAGE_TAG, "Performing state request");
    httpGet(
        m_session, request,
        [this, builtKey, key, onSuccess, onError](net::HttpResponse response) {
            if (response.status != 200)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(response.status)] { onError(key, code); });
                return;
            }
            try
            {
                const auto hashValue = StorageJsonParser::toHashValuePair(response.body);
                saveHash(cacheFileName(m_session.get()), builtKey, hashValue.first);
                if (!onSuccess)
                    return;
                const std::string value =
                    revertStorageUploadMode(hashValue.second, StorageJsonParser::toUploadMode(response.body));
                postEvent([onSuccess, key, value] { onSuccess(key, value); });
            }
            catch (const Exception& e)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(e.getStatus())] { onError(key, code); });
            }
        },
        [this, key, onError](net::HttpError) {
            logInternalTag(4, STORAGE_TAG, "State request failure callback");
            if (onError)
                postEvent([onError, key] { onError(key, NetworkFailure); });
        });
}

void Storage::Impl::getFromAccounts(const std::vector<std::string>& accountIds, const std::string& key,
    const AccountValuesCallback& onSuccess, const ErrorCallback& onError)
{
    logInternalTag(4, STORAGE_TAG, "getFromAccounts: accountIds size : %ld", static_cast<long>(accountIds.size()));
    if (accountIds.empty() || key.empty())
    {
        if (onError)
            postEvent([onError, key] { onError(key, BadRequest); });
        return;
    }
    PlayRequest request(m_session->getParams(), "storage", "1.0", "states/query");
    util::JSON::array_t keys;
    keys.emplace_back(buildKey(key));
    util::JSON::array_t accounts;
    for (const std::string& id : accountIds)
        accounts.emplace_back(id);
    util::JSON body(util::JSON::TYPE_OBJECT);
    body["keys"] = util::JSON(std::move(keys));
    body["accountIds"] = util::JSON(std::move(accounts));
    request.setJsonBody(body);
    logInternalTag(4, STORAGE_TAG, "Performing states/query request");
    httpPost(
        m_session, request,
        [this, key, onSuccess, onError](net::HttpResponse response) {
            if (response.status != 200)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(response.status)] { onError(key, code); });
                return;
            }
            if (!onSuccess)
                return;
            try
            {
                std::map<std::string, std::string> values;
                for (const auto& entry : StorageJsonParser::toAccountValueMap(response.body))
                    values[entry.first] = revertStorageUploadMode(entry.second.first, entry.second.second);
                postEvent([onSuccess, key, values] { onSuccess(key, values); });
            }
            catch (const Exception& e)
            {
                if (onError)
                    postEvent([onError, key, code = errorFromStatus(e.getStatus())] { onError(key, code); });
            }
        },
        [this, key, onError](net::HttpError) {
            logInternalTag(4, STORAGE_TAG, "states/query failure callback");
            if (onError)
                postEvent([onError, key] { onError(key, NetworkFailure); });
        });
}

Storage::Storage(std::shared_ptr<IdentitySessionBase> session, Scope scope)
    : m_impl(nullptr)
{
    if (!session)
        throw Exception("Storage: Identity is null.");
    m_impl = new Impl(std::move(session), scope);
}

Storage::~Storage()
{
    delete m_impl;
}

void Storage::onDataGetErrorCallback(ErrorCallback*, const std::string&, ErrorCode) {}

void Storage::onDataByAccountIdGetCallback(AccountValuesCallback*, const std::string&,
    const std::map<std::string, std::string>&)
{
}

std::string Storage::onDataSetConflictCallback(ConflictCallback*, const std::string&, const std::string&,
    const std::string&)
{
    return std::string();
}

void Storage::onDataGetCallback(GetCallback*, const std::string&, const std::string&) {}

void Storage::onDataSetCallback(SetCallback*, const std::string&) {}

void Storage::onDataSetFailedCallback(ErrorCallback*, const std::string&, ErrorCode) {}

void Storage::set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
    const ErrorCallback& onError, const ConflictCallback& onConflict, UploadMode mode)
{
    m_impl->set(key, value, onSuccess, onError, onConflict, mode);
}

void Storage::get(const std::string& key, const GetCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->get(key, onSuccess, onError);
}

void Storage::get(const std::vector<std::string>& accountIds, const std::string& key,
    const AccountValuesCallback& onSuccess, const ErrorCallback& onError)
{
    m_impl->getFromAccounts(accountIds, key, onSuccess, onError);
}

} // namespace mln
