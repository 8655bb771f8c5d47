/*
 * Builds the backend client's call methods from the COBBLE_BACKEND_CALLS table, which is expanded
 * once for the paths and once for the methods. Each method hands its arguments to the helper its
 * row's kind names, and the helpers all end in BackendHttpTransport::InvokeApi. The session
 * belongs to the transport and the default application identifier to the settings.
 */
#include "Scripts/Game/Backend/Api/BackendClientApi.h"

#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

namespace Cobblecart
{
namespace
{
#define COBBLE_BACKEND_PATH(Ordinal, Name, Request, Result, Kind, Path) Path,
// PathOf indexes by ordinal, so the table's rows must stand in ordinal order, starting at 1.
const char* const kPaths[] = {COBBLE_BACKEND_CALLS(COBBLE_BACKEND_PATH)};
#undef COBBLE_BACKEND_PATH
// Catches a missing or extra row, but not rows in the wrong order.
static_assert(sizeof(kPaths) / sizeof(kPaths[0]) == 134);

template<class TResult>
void OpenCall(const char* path, BackendRequestBase* request, BackendResultHandler<TResult>* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    BackendHttpTransport::InvokeApi<TResult>(System::String::New(path), request, BackendCredentialMode::None, onSuccess, onError, callerData, extraHeaders, false);
}

template<class TResult>
void SessionCall(const char* path, BackendRequestBase* request, BackendResultHandler<TResult>* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    // Without a session the exception goes straight to the caller; onError is not called and
    // nothing is sent.
    if (!BackendClientApi::IsSessionActive())
        plat::do2rur::Throw(plat::do2rur::New<BackendException>(2, System::String::New(BackendClientApi::kNoSession)));
    BackendHttpTransport::InvokeApi<TResult>(System::String::New(path), request, BackendCredentialMode::SessionToken, onSuccess, onError, callerData, extraHeaders, false);
}

// A null application identifier takes the settings' one; a set one (empty too) stays.
template<class TResult, class R>
void SignInCall(const char* path, R* request, BackendResultHandler<TResult>* onSuccess, BackendErrorCallback* onError, System::Object* callerData,
    System::Collections::Hashtable* extraHeaders)
{
    if (request == nullptr)
        plat::do2rur::RaiseNullReference();
    // This writes to the caller's own object, so a request used again keeps the identifier it got
    // the first time.
    if (request->applicationId == nullptr)
        request->applicationId = BackendClientSettings::get_ApplicationId();
    // Signing in needs no session, so the call goes out without credentials.
    OpenCall<TResult>(path, request, onSuccess, onError, callerData, extraHeaders);
}
} // namespace

bool BackendClientApi::IsSessionActive() { return BackendHttpTransport::IsSessionActive(); }

void BackendClientApi::ClearSession() { BackendHttpTransport::ClearSession(); }

// Ordinal 1 gives the first path and 134 the last; 0 and 135 give null.
const char* BackendClientApi::PathOf(std::int32_t ordinal) { return ordinal >= 1 && ordinal <= 134 ? kPaths[ordinal - 1] : nullptr; }

// Kind is pasted in front of Call, so a row's kind must be Open, Session or SignIn to compile.
#define COBBLE_BACKEND_CALL(Ordinal, Name, Request, Result, Kind, Path)                                                                               \
    void BackendClientApi::Name(Request* request, BackendResultHandler<Result>* onSuccess, BackendErrorCallback* onError, System::Object* callerData, \
        System::Collections::Hashtable* extraHeaders)                                                                                                 \
    {                                                                                                                                                 \
        Kind##Call<Result>(Path, request, onSuccess, onError, callerData, extraHeaders);                                                              \
    }
COBBLE_BACKEND_CALLS(COBBLE_BACKEND_CALL)
#undef COBBLE_BACKEND_CALL
}
