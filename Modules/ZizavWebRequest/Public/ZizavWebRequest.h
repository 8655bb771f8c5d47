#pragma once

#include "Modules/ZizavWebRequest/Public/HeaderHelper.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class DownloadHandler;
class UploadHandler;
class ZizavWebRequestAsyncOperation;
class ZizavWebRequestTransport;

// Methods as scripts number them.
enum ZizavWebRequestMethod : std::int32_t
{
    kWebRequestGet = 0,
    kWebRequestPost = 1,
    kWebRequestPut = 2,
    kWebRequestHead = 3,
    kWebRequestCustom = 4,
};

// States: 1 modifiable, 2 in progress, 3 done, 4 network or system error, 5 HTTP error.
enum ZizavWebRequestState : std::int32_t
{
    kWebRequestCreated = 1,
    kWebRequestInProgress = 2,
    kWebRequestDone = 3,
    kWebRequestNetworkError = 4,
    kWebRequestHttpError = 5,
};

// One HTTP or local-file request. Configured on the main thread, then sent as a chain of
// steps (prepare, transmit, finish) on the background job workers; the transport feeds the
// handlers. Reference counted: by its script object, by the running chain and by its async
// operation.
class ZizavWebRequest : public ThreadSharedObject<ZizavWebRequest>
{
public:
    using Step = std::int32_t (*)(ZizavWebRequest& request);

    explicit ZizavWebRequest(MemLabelId label);
    // Aborts, leaves the manager's registry, releases handlers and transport.
    ~ZizavWebRequest() override;

    // A new request, registered with the manager.
    static ZizavWebRequest* Create();

    // Setters: 0, or 31 once the request has been sent.
    std::int32_t SetUrl(const char* url);
    std::int32_t SetMethod(std::int32_t method);
    std::int32_t SetCustomMethod(const char* verb);
    std::int32_t SetChunked(bool chunked);
    std::int32_t SetTimeoutMsec(std::uint32_t timeout);
    // The most body bytes an answer may have, 0 for no limit: a longer answer, announced or
    // delivered, fails the request with 39 before more of it is kept.
    std::int32_t SetMaximumResponseLength(std::uint64_t bytes);
    std::uint64_t GetMaximumResponseLength() const { return m_MaximumResponseLength; }
    std::int32_t SetRedirectLimit(std::int32_t limit);
    std::int32_t InternalSetRequestHeader(const char* name, const char* value);
    std::int32_t SetUploadHandler(UploadHandler* handler);
    std::int32_t SetDownloadHandler(DownloadHandler* handler);

    // The operation that reports the request to scripts; null with `error` set when the send
    // failed at once (17 for an aborted request, which scripts see without an exception).
    ZizavWebRequestAsyncOperation* BeginWebRequest(std::int32_t* error);
    std::int32_t Send();
    void Abort();

    std::int32_t GetError() const { return m_Result.load(); }
    // A copy: redirects change the URL on a worker while scripts may read it.
    EngineString GetUrl() const;
    std::int32_t GetMethod() const { return m_Method; }
    std::int64_t GetResponseCode() const;
    std::int32_t GetState() const { return m_State.load(); }
    bool IsModifiable() const { return GetState() == kWebRequestCreated; }
    bool IsExecuting() const { return GetState() == kWebRequestInProgress; }
    bool IsDone() const { return GetState() >= kWebRequestDone; }
    bool IsNetworkError() const { return GetState() == kWebRequestNetworkError; }
    bool IsHttpError() const { return GetState() == kWebRequestHttpError; }
    float GetDownloadProgress() const;
    float GetUploadProgress() const;
    std::uint32_t GetDownloadedBytes() const;
    std::uint32_t GetUploadedBytes() const;
    std::int32_t GetRedirectCount() const { return m_RedirectCount; }
    // The headers of the last response; null before one.
    const HeaderHelper* GetResponseHeaders() const;
    const HeaderHelper& GetRequestHeaders() const { return m_Headers; }
    DownloadHandler* GetDownloadHandler() const { return m_DownloadHandler; }
    UploadHandler* GetUploadHandler() const { return m_UploadHandler; }
    bool HasAsyncOperation() const;

    // From an asynchronous transport, once per send, on its thread.
    void OnTransportDone(std::int32_t code);

    // A redirect code the request follows: 300 only with a "Location" header.
    static bool IsFollowableRedirect(const StatusHelper& response);

private:
    friend struct WebRequestSteps;

    ZizavWebRequestTransport* CreateTransport();
    ZizavWebRequestTransport* Transport() const { return m_Transport.load(); }
    std::int32_t Store(std::int32_t code);
    void PushStep(Step step) { m_Steps.push_back(step); }
    void ScheduleRunSteps();
    void RunSteps();
    static void RunStepsJob(void* userData);
    std::int32_t HandleResponse();
    StatusHelper* LastResponse() const { return m_LastResponse.load(); }
    void SetUrlLocked(const char* url);
    void ResolveRedirectUrl();

    std::atomic<ZizavWebRequestTransport*> m_Transport {nullptr};
    std::int32_t m_RedirectLimit = 32;
    std::int32_t m_RedirectCount = 0;
    HeaderHelper m_Headers;
    dynamic_array<StatusHelper*> m_Responses;
    // The newest record, for readers on other threads than the one appending.
    std::atomic<StatusHelper*> m_LastResponse {nullptr};
    DownloadHandler* m_DownloadHandler = nullptr;
    UploadHandler* m_UploadHandler = nullptr;
    EngineString m_Url;
    mutable Mutex m_UrlLock;
    std::int32_t m_Method = kWebRequestGet;
    EngineString m_CustomMethod;
    std::atomic<std::int32_t> m_Result {0};
    // What the transport answered last, until the chain handles it.
    std::atomic<std::int32_t> m_TransportResult {0};
    std::atomic<std::int32_t> m_State {kWebRequestCreated};
    dynamic_array<Step> m_Steps;
    Mutex m_StepLock;
    ScriptingDomainPtr m_Domain = nullptr;
    std::atomic<ZizavWebRequestAsyncOperation*> m_AsyncOperation {nullptr};
    std::uint32_t m_Timeout = 0;
    std::uint64_t m_MaximumResponseLength = 0;
    bool m_Chunked = false;
};

// The operation scripts wait on; it holds its request until completion is delivered.
class ZizavWebRequestAsyncOperation : public AsyncOperation
{
public:
    ZizavWebRequestAsyncOperation(MemLabelId label, ZizavWebRequest* request);
    ~ZizavWebRequestAsyncOperation() override;

    bool IsDone() override;
    float GetProgress() override;
    // The base completion, then the request is let go.
    void Complete();
    ZizavWebRequest* GetRequest() const { return m_Request; }

private:
    std::atomic<ZizavWebRequest*> m_Request;
};

// A URL as a log line may show it: without its user and password.
EngineString WebRequestUrlForLog(const char* url);
