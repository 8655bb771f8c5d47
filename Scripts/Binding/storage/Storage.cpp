#include "Scripts/Binding/storage/Storage.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkList.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"

namespace MlnBinding
{
namespace storage_proxy
{
const char* const kTag = "Storage";

template<typename Callback>
const Callback& present(const Callback& callback)
{
    if (!callback)
        throw ArgumentNullError("A storage answer has no callback to go to", "callback");
    return callback;
}

template<typename Callback>
void require(const Callback& callback, const char* name)
{
    if (!callback)
        throw ArgumentError("A storage request needs every callback it is given", name);
}

template<typename Make>
void* madeOn(const std::shared_ptr<mln::IdentitySessionBase>& session, const Make& make)
{
    MlnSdkPInvoke::Ensure();
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    return make(&holder);
}

// A conflict goes on to the write's own answer, so its set stays.
bool keptAfterConflict(const MlnSdkCallbackSet&)
{
    return true;
}
}

Storage::Storage(const Session& session, Scope scope)
    : Storage(session.Identity(), scope)
{
}

Storage::Storage(const Session& session)
    : Storage(session.Identity())
{
}

Storage::Storage(const std::shared_ptr<mln::IdentitySessionBase>& session, Scope scope)
    : Storage(storage_proxy::madeOn(session, [scope](void* holder) { return MlnSdkPInvoke::Mln_new_Storage_0(holder, scope); }))
{
}

Storage::Storage(const std::shared_ptr<mln::IdentitySessionBase>& session)
    : Storage(storage_proxy::madeOn(session, [](void* holder) { return MlnSdkPInvoke::Mln_new_Storage_1(holder); }))
{
}

Storage::Storage(void* made)
    : MlnSdkDirectorProxy(made, true)
{
    // A refused storage is never connected.
    MlnSdkPendingException::ThrowIfPending();
    ConnectDirector();
}

void Storage::ConnectDirector()
{
    const DirectorGetErrorDelegate getError = &DirectorOnDataGetErrorCallback;
    const DirectorAccountValuesDelegate accountValues = &DirectorOnDataByAccountIdGetCallback;
    const DirectorConflictDelegate conflict = &DirectorOnDataSetConflictCallback;
    const DirectorGetDelegate get = &DirectorOnDataGetCallback;
    const DirectorSetDelegate set = &DirectorOnDataSetCallback;
    const DirectorSetFailedDelegate setFailed = &DirectorOnDataSetFailedCallback;
    MlnSdkPInvoke::Mln_Storage_director_connect(nativePtr, getError, accountValues, conflict, get, set, setFailed);
}

void Storage::Set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
    const SetFailedCallback& onError, const ConflictCallback& onConflict, UploadMode mode)
{
    storage_proxy::require(onSuccess, "onSuccess");
    storage_proxy::require(onError, "onError");
    storage_proxy::require(onConflict, "onConflict");
    void* handle = Register(onSuccess, onError, onConflict);
    MlnSdkPInvoke::Mln_Storage_Set_0(nativePtr, key.c_str(), value.c_str(), handle, handle, handle, mode);
    MlnSdkPendingException::ThrowIfPending();
}

void Storage::Set(const std::string& key, const std::string& value, const SetCallback& onSuccess,
    const SetFailedCallback& onError, const ConflictCallback& onConflict)
{
    storage_proxy::require(onSuccess, "onSuccess");
    storage_proxy::require(onError, "onError");
    storage_proxy::require(onConflict, "onConflict");
    void* handle = Register(onSuccess, onError, onConflict);
    MlnSdkPInvoke::Mln_Storage_Set_1(nativePtr, key.c_str(), value.c_str(), handle, handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Storage::Get(const std::string& key, const GetCallback& onSuccess, const GetErrorCallback& onError)
{
    storage_proxy::require(onSuccess, "onSuccess");
    storage_proxy::require(onError, "onError");
    void* handle = Register(onSuccess, onError);
    MlnSdkPInvoke::Mln_Storage_Get_0(nativePtr, key.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Storage::Get(const std::vector<std::string>& accountIds, const std::string& key,
    const AccountValuesCallback& onSuccess, const GetErrorCallback& onError)
{
    storage_proxy::require(onSuccess, "onSuccess");
    storage_proxy::require(onError, "onError");
    void* handle = Register(onSuccess, onError);
    const StringList ids(&accountIds);
    MlnSdkPInvoke::Mln_Storage_Get_1(nativePtr, StringList::GetNativePtr(&ids), key.c_str(), handle, handle);
    MlnSdkPendingException::ThrowIfPending();
}

void Storage::OnDataGetErrorCallback(const GetErrorCallback& callback, const std::string& key, ErrorCode code)
{
    MlnSdkPendingException::ThrowIfPending();
    storage_proxy::present(callback)(key, code);
}

void Storage::OnDataByAccountIdGetCallback(const AccountValuesCallback& callback, const std::string& key,
    const std::map<std::string, std::string>& values)
{
    MlnSdkPendingException::ThrowIfPending();
    storage_proxy::present(callback)(key, values);
}

std::string Storage::OnDataSetConflictCallback(const ConflictCallback& callback, const std::string& key,
    const std::string& localValue, const std::string& serverValue)
{
    MlnSdkPendingException::ThrowIfPending();
    return storage_proxy::present(callback)(key, localValue, serverValue);
}

void Storage::OnDataGetCallback(const GetCallback& callback, const std::string& key, const std::string& value)
{
    MlnSdkPendingException::ThrowIfPending();
    storage_proxy::present(callback)(key, value);
}

void Storage::OnDataSetCallback(const SetCallback& callback, const std::string& key)
{
    MlnSdkPendingException::ThrowIfPending();
    storage_proxy::present(callback)(key);
}

void Storage::OnDataSetFailedCallback(const SetFailedCallback& callback, const std::string& key, ErrorCode code)
{
    MlnSdkPendingException::ThrowIfPending();
    storage_proxy::present(callback)(key, code);
}

// The entry points own the texts they are handed.

void Storage::DirectorOnDataGetErrorCallback(void* handle, char* key, int code)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    Dispatch<GetErrorCallback>(handle, storage_proxy::kTag, [&](const GetErrorCallback& callback) {
        OnDataGetErrorCallback(callback, keyText, static_cast<ErrorCode>(code));
    });
}

void Storage::DirectorOnDataByAccountIdGetCallback(void* handle, char* key, void* values)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    Dispatch<AccountValuesCallback>(handle, storage_proxy::kTag, [&](const AccountValuesCallback& callback) {
        OnDataByAccountIdGetCallback(callback, keyText, MlnSdkPInvoke::Dictionary(values));
    });
}

const char* Storage::DirectorOnDataSetConflictCallback(void* handle, char* key, char* localValue, char* serverValue)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    const std::string local = MlnSdkPInvoke::TakeText(localValue);
    const std::string server = MlnSdkPInvoke::TakeText(serverValue);
    // The native side copies the kept value at once, so the buffer need live only until this
    // thread's next conflict. A resolver that fails keeps the value being written, as a missing
    // one did: an empty answer would overwrite what is stored.
    thread_local std::string kept;
    kept.clear();
    kept = local;
    Dispatch<ConflictCallback>(
        handle, storage_proxy::kTag,
        [&](const ConflictCallback& callback) { kept = OnDataSetConflictCallback(callback, keyText, local, server); },
        &storage_proxy::keptAfterConflict);
    return kept.c_str();
}

void Storage::DirectorOnDataGetCallback(void* handle, char* key, char* value)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    const std::string valueText = MlnSdkPInvoke::TakeText(value);
    Dispatch<GetCallback>(handle, storage_proxy::kTag, [&](const GetCallback& callback) { OnDataGetCallback(callback, keyText, valueText); });
}

void Storage::DirectorOnDataSetCallback(void* handle, char* key)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    Dispatch<SetCallback>(handle, storage_proxy::kTag, [&](const SetCallback& callback) { OnDataSetCallback(callback, keyText); });
}

void Storage::DirectorOnDataSetFailedCallback(void* handle, char* key, int code)
{
    const std::string keyText = MlnSdkPInvoke::TakeText(key);
    Dispatch<SetFailedCallback>(handle, storage_proxy::kTag, [&](const SetFailedCallback& callback) {
        OnDataSetFailedCallback(callback, keyText, static_cast<ErrorCode>(code));
    });
}
}
