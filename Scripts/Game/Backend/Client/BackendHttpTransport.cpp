/*
 * Turns a typed API call into a record holding its URL, JSON body, headers and two bound
 * continuations, and hands it to the single connection made on first use. The continuations parse
 * the answer into the record and then deliver it. The state is static; the behaviour instance
 * supplies the engine's callbacks, above all Update, which pumps the connection. EnsureConnection
 * has to come first in a call, because it creates the lists, the connection and the instance. Sent
 * calls are counted until EndCall, with an epoch that lets older ones be forgotten.
 */
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Client/BackendLogCapture.h"
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
[[noreturn]] void RaiseBackend(std::int32_t code, const char* message) { plat::do2rur::Throw(plat::do2rur::New<BackendException>(code, ScriptString(message))); }

}

// Has to run before DeliverResult, which picks the typed result up from the record.
void BackendCallContinuations::DeserializeResult()
{
    System::Object* parsed = JsonSerializerFacade::DeserializeObject(record->responseText, resultType);
    record->result = plat::do2rur::Cast<BackendResultBase>(parsed);
    // An accepted answer without data has no result to deliver: the call fails instead.
    if (record->result == nullptr)
        plat::do2rur::Throw(plat::do2rur::New<JsonSerializationException>(ScriptString("The answer holds no result")));
}

void BackendCallContinuations::DeliverResult()
{
    // Ended before the handler runs, so a handler that reads get_OutstandingCount no longer sees
    // this call, and an error it raises cannot leave the call counted.
    BackendHttpTransport::EndCall(record);
    // InvokeApi stored this function as a void pointer, so it must be cast back to the same
    // function type before the call.
    if (onSuccess != nullptr)
        reinterpret_cast<BackendDeliverEntry>(deliver.m_value)(onSuccess, record->result);
}

void BackendHttpTransport::StaticInit()
{
    // EnsureConnection comes here every time, and without this guard each pass would replace both
    // collections and lose held calls and default headers.
    if (initialized)
        return;
    initialized = true;
    pendingCalls = plat::do2rur::New<System::Collections::ArrayList>();
    defaultHeaders = plat::do2rur::New<System::Collections::Hashtable>();
}

IBackendConnection* BackendHttpTransport::Connection() { return connectionObject != nullptr ? dynamic_cast<IBackendConnection*>(connectionObject) : nullptr; }

void BackendHttpTransport::EnsureConnection()
{
    StaticInit();
    // Tested before the early return below, so a call without an identifier raises even when a
    // connection exists.
    if (IsEmptyText(BackendClientSettings::get_ApplicationId()))
        RaiseBackend(3, kNoApplicationId);
    if (connectionObject != nullptr)
        return;
    ZizavEngine::Application::set_runInBackground(true);
    const std::int32_t mode = BackendClientSettings::get_ConnectionMode();
    System::Object* made = nullptr;
    if (mode == 1)
        made = plat::do2rur::New<BackendThreadedConnection>();
    else if (mode == 2)
        made = plat::do2rur::New<BackendWebRequestConnection>();
    // A mode other than 1 or 2 ends up here, so each setting gives a connection.
    if (made == nullptr)
        made = plat::do2rur::New<BackendWwwConnection>();
    // Stored before Initialize because Connection() reads this field.
    connectionObject = made;
    Connection()->Initialize();
    get_Instance();
}

BackendHttpTransport* BackendHttpTransport::get_Instance()
{
    // IsAlive rather than a null test: the engine can destroy the instance while this pointer
    // remains.
    if (IsAlive(instance))
        return instance;
    auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(ScriptString(kBehaviourName));
    ZizavEngine::Object::DontDestroyOnLoad(holder);
    instance = AddComponentTo<BackendHttpTransport>(holder);
    return instance;
}

bool BackendHttpTransport::IsSessionActive()
{
    IBackendConnection* connection = Connection();
    return connection != nullptr && !IsEmptyText(connection->get_SessionToken());
}

void BackendHttpTransport::ClearSession()
{
    if (IBackendConnection* connection = Connection())
    {
        connection->set_SessionToken(nullptr);
        connection->set_UserId(nullptr);
    }
}

void BackendHttpTransport::set_SessionToken(System::String* token)
{
    IBackendConnection* connection = Connection();
    if (connection == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", kNoConnection));
    connection->set_SessionToken(token);
}

// The connection's own figure. Calls still in pendingCalls have not been handed to it, and
// outstandingCalls is counted separately.
std::int32_t BackendHttpTransport::get_PendingCount()
{
    IBackendConnection* connection = Connection();
    return connection != nullptr ? connection->PendingCount() : 0;
}

// Downloads and uploads go straight to the connection: no call record is made here, so this path
// raises no request event and adds nothing to the outstanding count.
void BackendHttpTransport::Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError)
{
    EnsureConnection();
    Connection()->Download(url, onSuccess, onError);
}

void BackendHttpTransport::Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError)
{
    EnsureConnection();
    Connection()->Upload(url, body, onDone, onError);
}

void BackendHttpTransport::ApplySession(BackendResultBase* result)
{
    IBackendConnection* connection = Connection();
    if (connection == nullptr)
        return;
    if (auto* signIn = plat::do2rur::As<BackendResult134>(result))
    {
        connection->set_SessionToken(signIn->sessionToken);
        // A sign-in without user data sets the new token but leaves the connection's user id as it
        // was.
        if (signIn->user != nullptr)
            connection->set_UserId(signIn->user->userId);
    }
    else if (auto* tokenSignIn = plat::do2rur::As<BackendResult091>(result))
        connection->set_SessionToken(tokenSignIn->sessionToken);
}

void BackendHttpTransport::Update()
{
    IBackendConnection* connection = Connection();
    if (connection == nullptr)
        return;
    if (!connection->get_IsReady() && pendingCalls != nullptr)
    {
        System::Collections::ArrayList* held = pendingCalls;
        // With the field cleared, InvokeApi stops holding calls and sends them directly, since
        // StaticInit does not make a second list. The loop works on the local pointer.
        pendingCalls = nullptr;
        for (std::int32_t i = 0; i < held->get_Count(); ++i)
            SendToConnection(connection, static_cast<BackendCallRecord*>(held->get_Item(i)));
    }
    connection->Update();
}

void BackendHttpTransport::OnEnable()
{
    if (IBackendLogCapture* capture = LogCapture())
        capture->OnEnable();
}

void BackendHttpTransport::OnDisable()
{
    if (IBackendLogCapture* capture = LogCapture())
        capture->OnDisable();
}

void BackendHttpTransport::OnDestroy()
{
    if (IBackendConnection* connection = Connection())
        connection->Shutdown();
    if (IBackendLogCapture* capture = LogCapture())
        capture->OnDestroy();
}

IBackendLogCapture* BackendHttpTransport::LogCapture() { return logCapture != nullptr ? dynamic_cast<IBackendLogCapture*>(logCapture) : nullptr; }

void BackendHttpTransport::SetLogCapture(IBackendLogCapture* capture)
{
    if (logCapture != nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", kCaptureInstalled));
    // A capture must also derive from System::Object; for one that does not, the cast gives null
    // and nothing is installed.
    logCapture = capture != nullptr ? dynamic_cast<System::Object*>(capture) : plat::do2rur::New<DefaultBackendLogCapture>();
}

// ---------------------------------------------------------------------------------------------
// Events and error records

void BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler* handler) { ZizavEngine::Events::CombineInto(RequestEvent, handler); }
void BackendHttpTransport::remove_RequestEvent(BackendRequestEventHandler* handler) { ZizavEngine::Events::RemoveFrom(RequestEvent, handler); }
void BackendHttpTransport::add_RequestFailed(BackendRequestFailedHandler* handler) { ZizavEngine::Events::CombineInto(RequestFailed, handler); }
void BackendHttpTransport::remove_RequestFailed(BackendRequestFailedHandler* handler) { ZizavEngine::Events::RemoveFrom(RequestFailed, handler); }

void BackendHttpTransport::RaiseRequestEvent(System::String* path, BackendRequestBase* request, BackendResultBase* result, std::int32_t kind)
{
    // Loaded once, so a ClearEvents between the test and the Invoke cannot turn the pointer null.
    // The acquire pairs with the release store there.
    BackendRequestEventHandler* handlers = __atomic_load_n(&RequestEvent, __ATOMIC_ACQUIRE);
    if (handlers == nullptr)
        return;
    auto* args = plat::do2rur::New<BackendRequestEventArgs>();
    args->path = path;
    args->kind = kind;
    args->request = request;
    args->result = result;
    // A handler's error ends this raise and goes no further.
    try
    {
        handlers->Invoke(args);
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    catch (const std::exception&)
    {
    }
}

void BackendHttpTransport::RaiseRequestFailed(BackendRequestBase* request, BackendError* error)
{
    BackendRequestFailedHandler* handlers = __atomic_load_n(&RequestFailed, __ATOMIC_ACQUIRE);
    if (handlers == nullptr)
        return;
    try
    {
        handlers->Invoke(request, error);
    }
    catch (const plat::do2rur::ManagedException&)
    {
    }
    catch (const std::exception&)
    {
    }
}

void BackendHttpTransport::ClearEvents()
{
    __atomic_store_n(&RequestEvent, static_cast<BackendRequestEventHandler*>(nullptr), __ATOMIC_RELEASE);
    __atomic_store_n(&RequestFailed, static_cast<BackendRequestFailedHandler*>(nullptr), __ATOMIC_RELEASE);
}

// Builds the error from the answer's JSON when that is an object and from defaults otherwise. For
// {"status":409,"message":"taken"} the status is 409 and the message "taken", while the code falls
// back to 1123 and details to the whole response text.
BackendError* BackendHttpTransport::CreateError(System::String* path, System::String* responseText, System::Object* callerData)
{
    JsonObject* parsed = nullptr;
    try
    {
        // Valid JSON that is no object, such as an array, gives null here and takes the same path
        // as text the parser rejects.
        parsed = plat::do2rur::As<JsonObject>(JsonSerializerFacade::DeserializeObject(responseText, JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<JsonObject>())));
    }
    catch (const plat::do2rur::ManagedException&)
    {
        parsed = nullptr;
    }
    auto* error = plat::do2rur::New<BackendError>();
    error->path = path;
    error->callerData = callerData;
    System::Object* member = nullptr;
    if (parsed != nullptr && parsed->TryGetValue(ScriptString("error"), member))
    {
        // A member that cannot be read back as JSON costs only errorObject; the other fields are
        // still filled.
        try
        {
            System::String* text = BackendUtil::ValueText(member);
            error->errorObject = text != nullptr ? JsonSerializerFacade::DeserializeObject(text, JsonCodec::TypeObjectOf(plat::do2rur::ClassOf<System::Object>())) : nullptr;
        }
        catch (const plat::do2rur::ManagedException&)
        {
            error->errorObject = nullptr;
        }
    }
    if (parsed == nullptr)
    {
        error->status = kDefaultStatus;
        error->message = ScriptString(kDefaultErrorMessage);
        error->code = kDefaultCode;
        error->details = responseText;
        return error;
    }
    // The default stands in for a missing member only; a value that is present but converts to
    // null raises an invalid cast.
    auto number = [&](const char* name, std::int32_t otherwise) {
        System::Object* value = nullptr;
        if (!parsed->TryGetValue(ScriptString(name), value))
            return otherwise;
        System::Object* converted = TypeAccess::ChangeType(value, plat::do2rur::ClassOf<std::int32_t>());
        if (converted == nullptr)
            plat::do2rur::RaiseInvalidCast();
        return jsonvalue::Unbox<std::int32_t>(converted);
    };
    auto text = [&](const char* name, System::String* otherwise) {
        System::Object* value = nullptr;
        return parsed->TryGetValue(ScriptString(name), value) ? plat::do2rur::Cast<System::String>(value) : otherwise;
    };
    error->status = number("status", kDefaultStatus);
    error->message = text("message", ScriptString(kDefaultErrorMessage));
    error->code = number("code", kDefaultCode);
    error->details = text("details", responseText);
    return error;
}

// ---------------------------------------------------------------------------------------------
// The generic call

System::Type* BackendHttpTransport::ResultTypeOf(plat::do2rur::Class* resultClass)
{
    return JsonCodec::TypeObjectOf(resultClass);
}

// The record reaches the connection or the held list only at the end, so an error raised earlier,
// such as for a missing application identifier or a request that cannot be written, leaves nothing
// sent or counted.
void BackendHttpTransport::InvokeApi(System::String* path, System::Type* resultType, BackendRequestBase* request, BackendCredentialMode mode, System::Object* onSuccess,
    BackendDeliverEntry deliver, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders, bool holdUntilReady)
{
    EnsureConnection();
    // Raised before the request is serialized, so a change a handler makes to the request object
    // goes into the body.
    RaiseRequestEvent(path, request, nullptr, 0);
    auto* record = plat::do2rur::New<BackendCallRecord>();
    record->path = path;
    record->url = BackendClientSettings::BuildUrl(path);
    record->callerData = callerData;
    System::String* json = JsonSerializerFacade::SerializeObject(request);
    if (json == nullptr)
        plat::do2rur::Throw(plat::do2rur::New<JsonSerializationException>(ScriptString("The request could not be written as JSON")));
    const std::string utf8 = json->ToUtf8();
    // Sized in UTF-8 bytes, not characters: a single "é" takes two.
    record->body = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(utf8.size()));
    if (!utf8.empty())
        std::memcpy(record->body->Data(), utf8.data(), utf8.size());
    record->errorCallback = onError;
    record->request = request;
    // The caller's table is used itself, not a copy, so the headers added below show up in it.
    record->headers = extraHeaders != nullptr ? extraHeaders : plat::do2rur::New<System::Collections::Hashtable>();
    // Default headers give way to those of the caller; the fixed client, protocol and session
    // headers set after them overwrite both.
    for (std::int32_t i = 0; i < defaultHeaders->get_Count(); ++i)
        if (!record->headers->ContainsKey(defaultHeaders->KeyAt(i)))
            record->headers->set_Item(defaultHeaders->KeyAt(i), defaultHeaders->ValueAt(i));
    record->headers->set_Item(ScriptString(kClientHeader), ScriptString(kClientValue));
    record->headers->set_Item(ScriptString(kProtocolHeader), ScriptString(kProtocolValue));
    // The token is read now, so a held call goes out later with the token of this moment.
    if (mode == BackendCredentialMode::SessionToken)
        record->headers->set_Item(ScriptString(kSessionHeader), Connection()->get_SessionToken());
    auto* continuations = plat::do2rur::New<BackendCallContinuations>();
    continuations->record = record;
    continuations->resultType = resultType;
    continuations->onSuccess = onSuccess;
    continuations->deliver.m_value = reinterpret_cast<void*>(deliver);
    record->deserializeResult = BackendContinuation::Bind<&BackendCallContinuations::DeserializeResult>(continuations);
    record->deliverResult = BackendContinuation::Bind<&BackendCallContinuations::DeliverResult>(continuations);
    IBackendConnection* connection = Connection();
    if (holdUntilReady && pendingCalls != nullptr && !connection->get_IsReady())
    {
        // Only the newest held call of a path is kept.
        auto* kept = plat::do2rur::New<System::Collections::ArrayList>();
        // With calls to /A and /B held, a new /A leaves /B and then the new /A. The dropped call
        // was not counted yet, since counting starts in SendToConnection.
        for (std::int32_t i = 0; i < pendingCalls->get_Count(); ++i)
        {
            auto* held = static_cast<BackendCallRecord*>(pendingCalls->get_Item(i));
            if (held->path == nullptr || !held->path->Equals(path))
                kept->Add(held);
        }
        kept->Add(record);
        pendingCalls = kept;
        return;
    }
    SendToConnection(connection, record);
}

void BackendHttpTransport::SendToConnection(IBackendConnection* connection, BackendCallRecord* record)
{
    record->outstandingEpoch = outstandingEpoch;
    // Counted before SendCall, so a call that ends inside it is already on the count and EndCall
    // can take it off.
    ++outstandingCalls;
    connection->SendCall(record);
}

void BackendHttpTransport::EndCall(BackendCallRecord* record)
{
    // Epoch 0 marks a record that was not sent yet or has ended already, which makes a second
    // EndCall do nothing.
    if (record == nullptr || record->outstandingEpoch == 0)
        return;
    if (record->outstandingEpoch == outstandingEpoch && outstandingCalls > 0)
        --outstandingCalls;
    record->outstandingEpoch = 0;
}

// Example: two calls go out in epoch 1, then this sets the count to 0 and the epoch to 2. A call
// sent now makes the count 1, and when an old one ends, its 1 does not match 2, so the count stays
// 1.
void BackendHttpTransport::ForgetOutstanding()
{
    outstandingCalls = 0;
    ++outstandingEpoch;
}
}
