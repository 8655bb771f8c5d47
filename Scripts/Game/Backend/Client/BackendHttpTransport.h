#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The backend client's request core: the one connection (chosen once by the settings), the
// held calls, the default headers, the client-wide request and failure events, the session
// held on the connection, and the generic call behind every typed API method. The behaviour
// instance pumps the connection every frame and runs the connections' coroutines.
namespace Cobblecart
{
class IBackendLogCapture;

class BackendHttpTransport : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(BackendHttpTransport, ZizavEngine::NuboBehaviour)
public:
    // Fixed texts of the wire.
    static constexpr const char* kClientHeader = "X-Cobble-Client";
    static constexpr const char* kClientValue = "cobblecart";
    static constexpr const char* kProtocolHeader = "X-Cobble-Protocol";
    static constexpr const char* kProtocolValue = "2";
    static constexpr const char* kSessionHeader = "X-Cobble-Session";
    static constexpr const char* kNoApplicationId = "The backend client needs an application identifier before any call";
    static constexpr const char* kNoConnection = "The backend client has no connection yet";
    static constexpr const char* kDefaultErrorMessage = "The backend call failed";
    static constexpr const char* kBehaviourName = "BackendHttpTransport";
    static constexpr std::int32_t kDefaultStatus = 400;
    static constexpr std::int32_t kDefaultCode = 1123;

    // The connection, kept as its object (an interface pointer points inside it).
    static inline System::Object* connectionObject = nullptr;
    static inline System::Collections::ArrayList* pendingCalls = nullptr;
    static inline BackendRequestEventHandler* RequestEvent = nullptr;
    static inline BackendRequestFailedHandler* RequestFailed = nullptr;
    static inline System::Collections::Hashtable* defaultHeaders = nullptr;
    static inline BackendHttpTransport* instance = nullptr;
    // The log capture, kept as its object (an interface pointer points inside it); installed once.
    static inline System::Object* logCapture = nullptr;
    static constexpr const char* kCaptureInstalled = "The backend client's log capture is installed already";
    static inline bool initialized = false;
    static inline std::int32_t outstandingCalls = 0;
    static inline std::int32_t outstandingEpoch = 1;

    static IBackendConnection* Connection();
    static void StaticInit();
    static void EnsureConnection();
    static bool IsSessionActive();
    static void ClearSession();
    static void set_SessionToken(System::String* token);
    static std::int32_t get_PendingCount();
    // Calls sent and not yet ended by their result or failure, on every connection; the boot
    // waits for it. Forgetting sets it to 0, and calls sent before never count down again.
    static std::int32_t get_OutstandingCount() { return outstandingCalls; }
    static void ForgetOutstanding();
    static void SendToConnection(IBackendConnection* connection, BackendCallRecord* record);
    // The first outcome of a counted call ends it.
    static void EndCall(BackendCallRecord* record);
    static void Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError);
    static void Upload(System::String* url, plat::do2rur::Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError);
    // The behaviour instance, made with a game object of its own when there is none.
    static BackendHttpTransport* get_Instance();

    void ApplySessionResult(BackendResultBase* result) { ApplySession(result); }
    // The session data of a sign-in result onto the connection; safe on the worker thread.
    static void ApplySession(BackendResultBase* result);
    void Update();
    DO2RUR_METHOD(Update)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // Installs the capture (a default one for null) once; a second call raises.
    static void SetLogCapture(IBackendLogCapture* capture);
    static IBackendLogCapture* LogCapture();

    static void add_RequestEvent(BackendRequestEventHandler* handler);
    static void remove_RequestEvent(BackendRequestEventHandler* handler);
    static void add_RequestFailed(BackendRequestFailedHandler* handler);
    static void remove_RequestFailed(BackendRequestFailedHandler* handler);
    static void RaiseRequestEvent(System::String* path, BackendRequestBase* request, BackendResultBase* result, std::int32_t kind);
    static void RaiseRequestFailed(BackendRequestBase* request, BackendError* error);
    static void ClearEvents();
    static BackendError* CreateError(System::String* path, System::String* responseText, System::Object* callerData);

    // The generic call behind every typed API method; it never waits for the network.
    static void InvokeApi(System::String* path, System::Type* resultType, BackendRequestBase* request, BackendCredentialMode mode, System::Object* onSuccess,
        BackendDeliverEntry deliver, BackendErrorCallback* onError, System::Object* callerData, System::Collections::Hashtable* extraHeaders, bool holdUntilReady);
    template<class TResult>
    static void InvokeApi(System::String* path, BackendRequestBase* request, BackendCredentialMode mode, BackendResultHandler<TResult>* onSuccess, BackendErrorCallback* onError,
        System::Object* callerData, System::Collections::Hashtable* extraHeaders, bool holdUntilReady)
    {
        InvokeApi(path, ResultTypeOf(plat::do2rur::ClassOf<TResult>()), request, mode, onSuccess, &DeliverTypedResult<TResult>, onError, callerData, extraHeaders,
            holdUntilReady);
    }
    // The codec's type object of a typed call's result class.
    static System::Type* ResultTypeOf(plat::do2rur::Class* resultClass);
    DO2RUR_END
};
}
