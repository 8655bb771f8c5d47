/*
 * Carries cloud storage calls and answers between a script runtime and mln::Storage. Calls from
 * script come in through the extern "C" functions, which take the storage, the session and
 * callback handles as plain void pointers. Answers go the other way: the service calls a virtual
 * callback, the director overrides it and passes the handle and texts to the script entry
 * connected for it. Entries therefore have to be connected before an answer can reach script.
 */
#pragma once

#include "mln/binding/BindingRuntime.h"
#include "mln/storage/Storage.h"

// Script entry points of the cloud storage's answers, each given the callback handle first; the
// conflict resolver returns the value to keep (null is refused and the service keeps "").
extern "C"
{
    typedef void (*MlnStorageKeyCodeEntry)(void* handle, char* key, int code);
    typedef void (*MlnStorageAccountValuesEntry)(void* handle, char* key, void* values);
    typedef const char* (*MlnStorageConflictEntry)(void* handle, char* key, char* localValue, char* serverValue);
    typedef void (*MlnStorageGetEntry)(void* handle, char* key, char* value);
    typedef void (*MlnStorageSetEntry)(void* handle, char* key);
}

// The void pointer script holds stands for the mln::Storage base, which is what the tests cast it
// to; with two base classes, go through that type rather than casting straight to the director.
class SwigDirector_Storage : public mln::Storage, public Swig::Director
{
public:
    using mln::Storage::Storage;

    // The first and last entries share one type, so swapping them still compiles and would send
    // read errors to the write handler.
    void swig_connect_director(MlnStorageKeyCodeEntry getError, MlnStorageAccountValuesEntry accountValues,
        MlnStorageConflictEntry conflict, MlnStorageGetEntry get, MlnStorageSetEntry set,
        MlnStorageKeyCodeEntry setFailed);

    void onDataGetErrorCallback(ErrorCallback* callback, const std::string& key, ErrorCode code) override;
    void onDataByAccountIdGetCallback(AccountValuesCallback* callback, const std::string& key,
        const std::map<std::string, std::string>& values) override;
    // The one callback with a result. The script's answer is copied into the returned string and
    // not freed, so an entry may return a literal.
    std::string onDataSetConflictCallback(ConflictCallback* callback, const std::string& key,
        const std::string& localValue, const std::string& serverValue) override;
    void onDataGetCallback(GetCallback* callback, const std::string& key, const std::string& value) override;
    void onDataSetCallback(SetCallback* callback, const std::string& key) override;
    void onDataSetFailedCallback(ErrorCallback* callback, const std::string& key, ErrorCode code) override;

private:
    // The entries stay null until swig_connect_director runs; a conflict that arrives before then
    // is answered with empty text.
    MlnStorageKeyCodeEntry m_GetError = nullptr;
    MlnStorageAccountValuesEntry m_AccountValues = nullptr;
    MlnStorageConflictEntry m_Conflict = nullptr;
    MlnStorageGetEntry m_Get = nullptr;
    MlnStorageSetEntry m_Set = nullptr;
    MlnStorageKeyCodeEntry m_SetFailed = nullptr;
};

extern "C"
{
    // The address of a heap shared pointer to the session; null reports and makes nothing.
    void* _Mln_new_Storage_0(void* session, int scope);
    // A pointer to an empty shared pointer is refused just like a null pointer: one report, and
    // null comes back.
    void* _Mln_new_Storage_1(void* session);
    void _Mln_delete_Storage(void* storage);
    // The three handles are untyped and setFailed comes before conflict, unlike the order in
    // director_connect, so the compiler can't catch a mix-up.
    void _Mln_Storage_Set_0(void* storage, const char* key, const char* value, void* set, void* setFailed,
        void* conflict, int mode);
    void _Mln_Storage_Set_1(void* storage, const char* key, const char* value, void* set, void* setFailed,
        void* conflict);
    void _Mln_Storage_Get_0(void* storage, const char* key, void* get, void* getError);
    // accountIds points to a std::vector of std::string and is checked before the key; with both
    // null, only the vector is reported.
    void _Mln_Storage_Get_1(void* storage, void* accountIds, const char* key, void* accountValues, void* getError);
    void _Mln_Storage_director_connect(void* storage, MlnStorageKeyCodeEntry getError,
        MlnStorageAccountValuesEntry accountValues, MlnStorageConflictEntry conflict, MlnStorageGetEntry get,
        MlnStorageSetEntry set, MlnStorageKeyCodeEntry setFailed);
    void _Mln_Storage_OnDataGetErrorCallback(void* storage, void* handle, const char* key, int code);
    // The plain export dispatches virtually and can reach the script's override; this form runs
    // Storage's own version, so an override can call its base without coming back to itself.
    void _Mln_Storage_OnDataGetErrorCallbackSwigExplicitStorage(void* storage, void* handle, const char* key, int code);
    void _Mln_Storage_OnDataByAccountIdGetCallback(void* storage, void* handle, const char* key, void* values);
    void _Mln_Storage_OnDataByAccountIdGetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        void* values);
    // The result is made by the registered string callback and belongs to the caller. A null text
    // argument gives one report and a null result.
    char* _Mln_Storage_OnDataSetConflictCallback(void* storage, void* handle, const char* key, const char* localValue,
        const char* serverValue);
    char* _Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        const char* localValue, const char* serverValue);
    void _Mln_Storage_OnDataGetCallback(void* storage, void* handle, const char* key, const char* value);
    void _Mln_Storage_OnDataGetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        const char* value);
    void _Mln_Storage_OnDataSetCallback(void* storage, void* handle, const char* key);
    void _Mln_Storage_OnDataSetCallbackSwigExplicitStorage(void* storage, void* handle, const char* key);
    void _Mln_Storage_OnDataSetFailedCallback(void* storage, void* handle, const char* key, int code);
    void _Mln_Storage_OnDataSetFailedCallbackSwigExplicitStorage(void* storage, void* handle, const char* key,
        int code);
}
