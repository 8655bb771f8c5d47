/*
 * Gives a script flat C access to cloud storage and carries the service's answers back. Requests
 * check their texts and containers for null, then turn the script's handles into completions bound
 * to hooks on the service. SwigDirector_Storage overrides those hooks and forwards them to the
 * functions stored by its connect call, turning strings into script texts on the way; an
 * unconnected slot stays silent. Set and get failures share a callback type but go to different
 * hooks, and the conflict hook is the one that brings a text back from the script.
 */
#include "mln/binding/StorageWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include <initializer_list>

using mln::Storage;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace storage_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullIds = "std::vector< std::string > const & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

using Values = std::map<std::string, std::string>;

// Returns false after reporting instead of leaving the caller, so the caller has to stop by itself
// before it uses the argument.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// The first null text of the list reports; later ones are not looked at.
bool textsGiven(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
    {
        // With a null key and a null value the script gets one "null string" report, not two.
        if (!given(text, kNullString))
            return false;
    }
    return true;
}

// Expects an address that was a Storage pointer when it became untyped; newDirector hands it out
// in that form. Null stays null.
Storage* service(void* address)
{
    return static_cast<Storage*>(address);
}

// An empty shared pointer counts as null: the service's constructor would throw through the export.
void* newDirector(void* session, int scope)
{
    // The argument is the address of a shared pointer that holds the session, not the address of
    // the session itself, so a bare session address must not be passed.
    const auto* holder = static_cast<const std::shared_ptr<mln::IdentitySessionBase>*>(session);
    // The conditional folds both bad cases into null so that one check covers them: a missing
    // holder, and a holder with nothing in it. The && keeps a missing holder from being
    // dereferenced.
    if (!given(holder != nullptr && *holder ? holder : nullptr, kNullSession))
        return nullptr;
    // Converted to Storage before the type is lost, because service() casts the address back to
    // Storage and not to the director.
    return static_cast<Storage*>(new SwigDirector_Storage(
        *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session), static_cast<Storage::Scope>(scope)));
}

// Each handle becomes a completion that calls the service's hook virtually, so a director's
// override answers the script.
Storage::ErrorCallback errorOf(Storage* self, void* handle, bool onSet)
{
    // Both hooks take the same callback type, so the compiler cannot tell a wrong choice: a Set
    // passes true and reaches onDataSetFailedCallback, a Get passes false and reaches
    // onDataGetErrorCallback.
    if (onSet)
        return mln::binding::adapt(self, &Storage::onDataSetFailedCallback, handle);
    return mln::binding::adapt(self, &Storage::onDataGetErrorCallback, handle);
}

// Shared by both Set exports, which differ just in where the upload mode comes from.
void set(void* storage, const char* key, const char* value, void* setHandle, void* setFailed, void* conflict,
    Storage::UploadMode mode)
{
    // Has to come before the call below, where key and value turn into std::string; doing that
    // with a null pointer is undefined.
    if (!textsGiven({key, value}))
        return;
    Storage* self = service(storage);
    self->set(
        key, value, mln::binding::adapt(self, &Storage::onDataSetCallback, setHandle),
        errorOf(self, setFailed, true),
        mln::binding::adapt(self, &Storage::onDataSetConflictCallback, conflict),
        mode);
}
}

// getError and setFailed have the same type, as first and last parameter, so swapping them would
// compile and send errors to the wrong script function. Connecting again replaces all six slots,
// and a null clears its slot.
void SwigDirector_Storage::swig_connect_director(MlnStorageKeyCodeEntry getError,
    MlnStorageAccountValuesEntry accountValues, MlnStorageConflictEntry conflict, MlnStorageGetEntry get,
    MlnStorageSetEntry set, MlnStorageKeyCodeEntry setFailed)
{
    m_GetError = getError;
    m_AccountValues = accountValues;
    m_Conflict = conflict;
    m_Get = get;
    m_Set = set;
    m_SetFailed = setFailed;
}

void SwigDirector_Storage::onDataGetErrorCallback(ErrorCallback* callback, const std::string& key, ErrorCode code)
{
    // The key text is made inside the check, so none is produced when there is no function to take
    // it.
    if (m_GetError)
        m_GetError(callback, toScriptString(key), static_cast<int>(code));
}

void SwigDirector_Storage::onDataByAccountIdGetCallback(AccountValuesCallback* callback, const std::string& key,
    const std::map<std::string, std::string>& values)
{
    // The map is passed by address and not copied, so the script has to read it before its
    // function returns. The const_cast is there because the entry takes a pointer to non-const.
    if (m_AccountValues)
        m_AccountValues(callback, toScriptString(key), const_cast<std::map<std::string, std::string>*>(&values));
}

// The script's answer becomes the hook's result. No connected function and a null answer both give
// an empty text, but just the null answer is reported.
std::string SwigDirector_Storage::onDataSetConflictCallback(ConflictCallback* callback, const std::string& key,
    const std::string& localValue, const std::string& serverValue)
{
    if (!m_Conflict)
        return std::string();
    // Separate statements fix the order in which the texts are made: key, local, server. As
    // arguments of one call their order would be unspecified.
    char* keyText = toScriptString(key);
    char* localText = toScriptString(localValue);
    char* serverText = toScriptString(serverValue);
    const char* kept = m_Conflict(callback, keyText, localText, serverText);
    // A null must not reach the std::string constructor below, which requires a real text.
    if (kept == nullptr)
    {
        reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, storage_wrappers::kNullString, nullptr);
        return std::string();
    }
    // Copies the script's text at once, so the result does not depend on how long the script keeps
    // its buffer.
    return std::string(kept);
}

void SwigDirector_Storage::onDataGetCallback(GetCallback* callback, const std::string& key, const std::string& value)
{
    if (!m_Get)
        return;
    // Made one after the other for the same reason as in the conflict hook: key first, then value.
    char* keyText = toScriptString(key);
    char* valueText = toScriptString(value);
    m_Get(callback, keyText, valueText);
}

void SwigDirector_Storage::onDataSetCallback(SetCallback* callback, const std::string& key)
{
    if (m_Set)
        m_Set(callback, toScriptString(key));
}

void SwigDirector_Storage::onDataSetFailedCallback(ErrorCallback* callback, const std::string& key, ErrorCode code)
{
    if (m_SetFailed)
        m_SetFailed(callback, toScriptString(key), static_cast<int>(code));
}

extern "C"
{
    void* _Mln_new_Storage_0(void* session, int scope)
    {
        // The scope number is cast without a lookup, so it has to be the value of a Storage::Scope
        // enumerator.
        return storage_wrappers::newDirector(session, scope);
    }

    void* _Mln_new_Storage_1(void* session)
    {
        // The overload without a scope means MyClient.
        return storage_wrappers::newDirector(session, Storage::MyClient);
    }

    void _Mln_delete_Storage(void* storage)
    {
        // Null is accepted and does nothing.
        delete storage_wrappers::service(storage);
    }

    void _Mln_Storage_Set_0(void* storage, const char* key, const char* value, void* set, void* setFailed,
        void* conflict, int mode)
    {
        storage_wrappers::set(storage, key, value, set, setFailed, conflict, static_cast<Storage::UploadMode>(mode));
    }

    void _Mln_Storage_Set_1(void* storage, const char* key, const char* value, void* set, void* setFailed,
        void* conflict)
    {
        // The overload without a mode means SdkV2; a script that wants another mode has to use the
        // six-handle form's extra argument in Set_0.
        storage_wrappers::set(storage, key, value, set, setFailed, conflict, Storage::SdkV2);
    }

    void _Mln_Storage_Get_0(void* storage, const char* key, void* get, void* getError)
    {
        if (!storage_wrappers::textsGiven({key}))
            return;
        Storage* self = storage_wrappers::service(storage);
        // The false picks the get-error hook, so a failed read does not arrive as a failed save.
        self->get(key, mln::binding::adapt(self, &Storage::onDataGetCallback, get),
            storage_wrappers::errorOf(self, getError, false));
    }

    void _Mln_Storage_Get_1(void* storage, void* accountIds, const char* key, void* accountValues, void* getError)
    {
        // The ids are checked first and || stops there, so when ids and key are both null the
        // report names the ids alone.
        if (!storage_wrappers::given(accountIds, storage_wrappers::kNullIds) || !storage_wrappers::textsGiven({key}))
            return;
        Storage* self = storage_wrappers::service(storage);
        // Results for several accounts come through their own hook with a map, not through the
        // single-value get hook.
        self->get(
            *static_cast<const std::vector<std::string>*>(accountIds), key,
            mln::binding::adapt(self, &Storage::onDataByAccountIdGetCallback, accountValues),
            storage_wrappers::errorOf(self, getError, false));
    }

    void _Mln_Storage_director_connect(void* storage, MlnStorageKeyCodeEntry getError,
        MlnStorageAccountValuesEntry accountValues, MlnStorageConflictEntry conflict, MlnStorageGetEntry get,
        MlnStorageSetEntry set, MlnStorageKeyCodeEntry setFailed)
    {
        // A null service or one that is not a director gives null here and stays unconnected,
        // without a report.
        if (auto* director = dynamic_cast<SwigDirector_Storage*>(storage_wrappers::service(storage)))
            director->swig_connect_director(getError, accountValues, conflict, get, set, setFailed);
    }

    void _Mln_Storage_OnDataGetErrorCallback(void* storage, void* handle, const char* key, int code)
    {
        // Virtual call: on a connected director it reaches the script's function. The handle
        // passes through unread.
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->onDataGetErrorCallback(static_cast<Storage::ErrorCallback*>(handle), key,
                static_cast<Storage::ErrorCode>(code));
    }

    void _Mln_Storage_OnDataGetErrorCallbackSwigExplicitStorage(void* storage, void* handle, const char* key, int code)
    {
        // The Storage:: qualifier skips the director's override, so a script override can run the
        // base behaviour without calling itself again.
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->Storage::onDataGetErrorCallback(static_cast<Storage::ErrorCallback*>(handle),
                key, static_cast<Storage::ErrorCode>(code));
    }

    void _Mln_Storage_OnDataByAccountIdGetCallback(void* storage, void* handle, const char* key, void* values)
    {
        // Here the key is checked before the map, so with both null the report is "null string"
        // and the map goes unmentioned.
        if (storage_wrappers::textsGiven({key}) && storage_wrappers::given(values, storage_wrappers::kNullMap))
            storage_wrappers::service(storage)->onDataByAccountIdGetCallback(
                static_cast<Storage::AccountValuesCallback*>(handle), key,
                *static_cast<const storage_wrappers::Values*>(values));
    }

    void _Mln_Storage_OnDataByAccountIdGetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        void* values)
    {
        if (storage_wrappers::textsGiven({key}) && storage_wrappers::given(values, storage_wrappers::kNullMap))
            storage_wrappers::service(storage)->Storage::onDataByAccountIdGetCallback(
                static_cast<Storage::AccountValuesCallback*>(handle), key,
                *static_cast<const storage_wrappers::Values*>(values));
    }

    char* _Mln_Storage_OnDataSetConflictCallback(void* storage, void* handle, const char* key, const char* localValue,
        const char* serverValue)
    {
        // A null result means that an argument was refused; a hook that ran gives a text, even if
        // an empty one.
        if (!storage_wrappers::textsGiven({key, localValue, serverValue}))
            return nullptr;
        return toScriptString(storage_wrappers::service(storage)->onDataSetConflictCallback(
            static_cast<Storage::ConflictCallback*>(handle), key, localValue, serverValue));
    }

    char* _Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        const char* localValue, const char* serverValue)
    {
        if (!storage_wrappers::textsGiven({key, localValue, serverValue}))
            return nullptr;
        // Runs the base conflict rule and returns its choice, leaving the connected script
        // function out.
        return toScriptString(storage_wrappers::service(storage)->Storage::onDataSetConflictCallback(
            static_cast<Storage::ConflictCallback*>(handle), key, localValue, serverValue));
    }

    void _Mln_Storage_OnDataGetCallback(void* storage, void* handle, const char* key, const char* value)
    {
        // Both texts have to be present; an empty value is not null and is delivered as it is.
        if (storage_wrappers::textsGiven({key, value}))
            storage_wrappers::service(storage)->onDataGetCallback(static_cast<Storage::GetCallback*>(handle), key, value);
    }

    void _Mln_Storage_OnDataGetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        const char* value)
    {
        if (storage_wrappers::textsGiven({key, value}))
            storage_wrappers::service(storage)->Storage::onDataGetCallback(static_cast<Storage::GetCallback*>(handle), key,
                value);
    }

    void _Mln_Storage_OnDataSetCallback(void* storage, void* handle, const char* key)
    {
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->onDataSetCallback(static_cast<Storage::SetCallback*>(handle), key);
    }

    void _Mln_Storage_OnDataSetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key)
    {
        // The null check is kept in the base form too, because the key becomes a std::string
        // either way.
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->Storage::onDataSetCallback(static_cast<Storage::SetCallback*>(handle), key);
    }

    void _Mln_Storage_OnDataSetFailedCallback(void* storage, void* handle, const char* key, int code)
    {
        // A failed save has its own hook although its callback type equals the one for get errors,
        // so the handle's type does not show which request failed.
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->onDataSetFailedCallback(static_cast<Storage::ErrorCallback*>(handle), key,
                static_cast<Storage::ErrorCode>(code));
    }

    void _Mln_Storage_OnDataSetFailedCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        int code)
    {
        if (storage_wrappers::textsGiven({key}))
            storage_wrappers::service(storage)->Storage::onDataSetFailedCallback(
                static_cast<Storage::ErrorCallback*>(handle), key, static_cast<Storage::ErrorCode>(code));
    }
}
