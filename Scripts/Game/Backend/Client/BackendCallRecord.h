#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The request core's records: the client's exception, the credential modes, the error record
// of a failed call, the request event's arguments, the callback types, and the record of one
// call from its creation to its outcome.
namespace Cobblecart
{
// Code 2: a call that needs a session made without one; code 3: no application identifier.
class BackendException : public System::Exception
{
    DO2RUR_CLASS(BackendException, System::Exception)
public:
    DO2RUR_FIELD(Public, std::int32_t, code)
    void Ctor(std::int32_t errorCode, System::String* message)
    {
        System::Exception::Ctor(message);
        code = errorCode;
    }
    DO2RUR_END
};

enum class BackendCredentialMode : std::int32_t
{
    None = 0,
    SessionToken = 2,
};

class BackendError : public System::Object
{
    DO2RUR_CLASS(BackendError, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, path)
    DO2RUR_FIELD(Public, std::int32_t, status)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, std::int32_t, code)
    DO2RUR_FIELD(Public, System::String*, details)
    DO2RUR_FIELD(Public, System::Object*, errorObject)
    DO2RUR_FIELD(Public, System::Object*, callerData)
    DO2RUR_END
};

class BackendRequestEventArgs : public System::Object
{
    DO2RUR_CLASS(BackendRequestEventArgs, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, path)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, BackendRequestBase*, request)
    DO2RUR_FIELD(Public, BackendResultBase*, result)
    DO2RUR_END
};

// A call's success callback takes its own result class; each message class has its own
// handler type.
template<class TResult>
using BackendResultHandler = ZizavEngine::Events::ZizavAction<TResult*>;
template<class TRequest>
using BackendRequestHandler = ZizavEngine::Events::ZizavAction<TRequest*>;
using BackendResultCallback = BackendResultHandler<BackendResultBase>;
using BackendErrorCallback = ZizavEngine::Events::ZizavAction<BackendError*>;
using BackendRequestEventHandler = ZizavEngine::Events::ZizavAction<BackendRequestEventArgs*>;
using BackendRequestFailedHandler = ZizavEngine::Events::ZizavAction<BackendRequestBase*, BackendError*>;
using BackendContinuation = ZizavEngine::Events::ZizavAction<>;
using BackendTextCallback = ZizavEngine::Events::ZizavAction<System::String*>;
using BackendBytesCallback = ZizavEngine::Events::ZizavAction<plat::do2rur::Array<std::uint8_t>*>;

class BackendCallRecord : public System::Object
{
    DO2RUR_CLASS(BackendCallRecord, System::Object)
public:
    static constexpr std::int32_t kSent = 0;
    static constexpr std::int32_t kReceived = 1;
    static constexpr std::int32_t kCreated = 2;
    static constexpr std::int32_t kFailed = 3;

    void Ctor()
    {
        System::Object::Ctor();
        state = kCreated;
    }
    DO2RUR_FIELD(Public, std::int32_t, state)
    DO2RUR_FIELD(Public, System::Object*, platformRequest)
    DO2RUR_FIELD(Public, System::String*, path)
    DO2RUR_FIELD(Public, System::String*, url)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::uint8_t>*, body)
    DO2RUR_FIELD(Public, System::String*, responseText)
    DO2RUR_FIELD(Public, BackendRequestBase*, request)
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, headers)
    DO2RUR_FIELD(Public, BackendResultBase*, result)
    DO2RUR_FIELD(Public, BackendError*, error)
    DO2RUR_FIELD(Public, BackendContinuation*, deserializeResult)
    DO2RUR_FIELD(Public, BackendContinuation*, deliverResult)
    DO2RUR_FIELD(Public, BackendErrorCallback*, errorCallback)
    DO2RUR_FIELD(Public, System::Object*, callerData)
    // The count epoch the call was sent in; 0 once it ended (or before it was sent).
    DO2RUR_FIELD(Public, std::int32_t, outstandingEpoch)
    DO2RUR_END
};

// The two continuations of one call, over its record: parse the result as the call's result
// type, and hand it to the caller's success callback.
class BackendCallContinuations : public System::Object
{
    DO2RUR_CLASS(BackendCallContinuations, System::Object)
public:
    void DeserializeResult();
    void DeliverResult();
    DO2RUR_FIELD(Public, BackendCallRecord*, record)
    DO2RUR_FIELD(Public, System::Type*, resultType)
    // The caller's typed success callback and the entry that hands it the result.
    DO2RUR_FIELD(Public, System::Object*, onSuccess)
    DO2RUR_FIELD(Public, System::IntPtr, deliver)
    DO2RUR_END
};

// Hands a result to a success callback of the call's own result class.
using BackendDeliverEntry = void (*)(System::Object* onSuccess, BackendResultBase* result);
template<class TResult>
void DeliverTypedResult(System::Object* onSuccess, BackendResultBase* result)
{
    static_cast<BackendResultHandler<TResult>*>(onSuccess)->Invoke(plat::do2rur::Cast<TResult>(result));
}

// The connection every call goes through.
class IBackendConnection
{
    DO2RUR_INTERFACE(IBackendConnection)
    virtual bool get_IsReady() = 0;
    virtual void set_IsReady(bool value) = 0;
    virtual System::String* get_SessionToken() = 0;
    virtual void set_SessionToken(System::String* value) = 0;
    virtual System::String* get_UserId() = 0;
    virtual void set_UserId(System::String* value) = 0;
    virtual void Initialize() = 0;
    virtual void Update() = 0;
    virtual void Shutdown() = 0;
    virtual void Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError) = 0;
    virtual void Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError) = 0;
    virtual void SendCall(BackendCallRecord* record) = 0;
    virtual std::int32_t PendingCount() = 0;
    DO2RUR_END
};
}
