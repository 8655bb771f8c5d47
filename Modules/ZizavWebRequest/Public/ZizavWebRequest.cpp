/*
 * Runs one web or local-file request as a chain of small steps kept on a stack and popped one by
 * one under a step lock, normally on a background worker. Send pushes the steps, RunSteps runs
 * them, and what each returns is stored in a shared atomic result that later steps read. A null
 * entry pauses the chain while the transport, a redirect lookup or the main thread does its part;
 * whoever finishes that part schedules RunSteps again. The last step makes the state final and
 * hands the async operation to the main thread for completion.
 */
#include "Modules/ZizavWebRequest/Public/ZizavWebRequest.h"

#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"
#include "Modules/ZizavWebRequest/Public/TransportVFS.h"
#include "Modules/ZizavWebRequest/Public/TransportiPhone.h"
#include "Modules/ZizavWebRequest/Public/UploadHandler.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Modules/ZizavWebRequest/Public/WebRequestScriptClasses.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Platform/Net/URL.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>

namespace
{
const char* const kEngineVersionHeaderValue = "2017.4.26f1";

// Runs a function on a background worker, or at once when there are none (tools and tests
// without the job system).
void ScheduleBackground(JobFunc* function, void* userData)
{
    // Without a queue the function has run to its end before this returns, so callers must have
    // set every field it reads, and taken any reference it drops, before the call.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
    {
        // The fence is not kept, so nothing orders the jobs through it; the step lock and the null
        // entries on the step stack do that.
        JobFence fence;
        queue->ScheduleJob(fence, function, userData);
        return;
    }
    function(userData);
}

// With a queue, the function waits until the main thread executes its queued jobs; a request whose
// chain is paused on such a job makes no progress until then.
void QueueMainThread(JobFunc* function, void* userData)
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueue())
        queue->QueueMainThreadJob(function, userData);
    else
        function(userData);
}

// Takes over the reference that m_AsyncOperation held, which is why it releases the operation once
// completion is delivered.
void CompleteOperationJob(void* userData)
{
    ZizavWebRequestAsyncOperation* operation = static_cast<ZizavWebRequestAsyncOperation*>(userData);
    operation->Complete();
    operation->Release();
}
}

// The steps of a sent request, in run order: Prepare, Transmit, (redirects: FollowRedirect,
// Transmit), Finish, Finalize.
struct WebRequestSteps
{
    // Runs once per request, not again for redirects. An error returned here does not stop the
    // chain: the later steps still run and look at the stored result themselves.
    static std::int32_t Prepare(ZizavWebRequest& r)
    {
        if (IsWebError(r.GetError()))
            return r.GetError();
        if (r.m_UploadHandler != nullptr)
        {
            r.m_UploadHandler->Rewind();
            // A type set by the caller wins. Otherwise the handler's type is used, and a handler
            // with an empty type is sent as application/octet-stream.
            if (r.m_Headers.Find("Content-Type") == nullptr)
            {
                const EngineString& type = r.m_UploadHandler->GetContentType();
                r.m_Headers.Set("Content-Type", type.empty() ? "application/octet-stream" : type.c_str(), true);
            }
        }
        r.m_Headers.Set("X-Zizav-Version", kEngineVersionHeaderValue, true);
        if (IsWebError(r.GetError()))
            return r.GetError();
        if (r.m_DownloadHandler != nullptr)
        {
            // A code of 1 or more ends the step before a transport exists, so Finish has to cope
            // with a null transport.
            const std::int32_t started = r.m_DownloadHandler->OnStart();
            if (started >= 1)
                return started;
        }
        if (r.Transport() == nullptr)
            r.m_Transport = r.CreateTransport();
        // An Abort that came before the transport was stored could only record its code. Reading
        // the result after the store passes that abort on to the new transport.
        if (IsWebError(r.GetError()))
            r.Transport()->Abort();
        return r.Transport()->GetError();
    }

    // Sends the request once, and again for each redirect that is followed. Each send gets its own
    // response record.
    static std::int32_t Transmit(ZizavWebRequest& r)
    {
        StatusHelper* last = r.LastResponse();
        // This tests for plain OK, not for an error, so kWebErrorOKCached also ends the step
        // without sending.
        if (r.GetError() != kWebErrorOK || (last != nullptr && last->IsFinal()))
            return r.GetError();
        // A send before a redirect may already have consumed the upload data, so each send starts
        // from its beginning.
        if (r.m_UploadHandler != nullptr)
            r.m_UploadHandler->Rewind();
        // Must be worked out before the new record replaces the last response. The first send has
        // no last response and carries the body; a send after 307 carries it again, while one
        // after 302 or 303 goes out with a null upload.
        const bool sendBody = last == nullptr || !ZizavWebRequest::IsFollowableRedirect(*last) || last->GetStatusCode() == 307;

        // Records are only added, and freed in the destructor, so a pointer a reader got from
        // m_LastResponse stays valid for the life of the request even when a redirect adds a newer
        // one.
        StatusHelper* response = new (MemAlloc(sizeof(StatusHelper), 16, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__)) StatusHelper();
        r.m_Responses.push_back(response);
        r.m_LastResponse = response;
        TransportRequest record;
        record.url = r.GetUrl();
        record.timeout = r.m_Timeout;
        record.maximumResponseLength = r.m_MaximumResponseLength;
        record.method = r.m_Method;
        record.customMethod.assign(r.m_CustomMethod.c_str());
        record.chunked = r.m_Chunked;
        // The record points at the request's own headers and handlers without taking references.
        // They stay in place because the setters refuse changes once the state has left
        // kWebRequestCreated.
        record.headers = &r.m_Headers;
        record.upload = sendBody ? r.m_UploadHandler : nullptr;
        record.download = r.m_DownloadHandler;
        record.response = response;
        record.request = &r;
        r.Store(r.Transport()->Send(record));

        if (!IsWebError(r.GetError()))
        {
            if (r.Transport()->IsSynchronous())
                r.Store(r.HandleResponse());
            else
            {
                // The null lies on top, so RunSteps pops it next and pauses. If the transport
                // answers before that, the run it schedules waits for the step lock and then finds
                // TransportDone on top.
                r.PushStep(&TransportDone);
                r.PushStep(nullptr);
            }
        }
        // On failure HandleResponse may not have run, so the status code is copied here for
        // GetResponseCode to report.
        if (IsWebError(r.GetError()))
            response->SetStatusCode(r.Transport()->GetResponseCode());
        return r.GetError();
    }

    // The transport's answer, handled under the step lock by the chain itself: the transport
    // reports from inside its connection's delivery, whose lock a step takes to cancel.
    static std::int32_t TransportDone(ZizavWebRequest& r)
    {
        // The answer was parked in its own field by OnTransportDone; only here, under the step
        // lock, does it enter the request's result.
        r.Store(r.m_TransportResult.load());
        if (IsWebError(r.GetError()))
        {
            if (StatusHelper* last = r.LastResponse())
                last->SetStatusCode(r.Transport()->GetResponseCode());
            return r.GetError();
        }
        return r.HandleResponse();
    }

    // Runs after ResolveRedirectUrl has replaced the URL and before the next Transmit, so the last
    // response is still the redirect itself.
    static std::int32_t FollowRedirect(ZizavWebRequest& r)
    {
        const std::int32_t code = r.LastResponse()->GetStatusCode();
        // A POST answered with 303 goes on as a GET, and the custom verb is cleared with it. A
        // POST answered with 307 skips this block and stays a POST.
        if (code == 302 || code == 303)
        {
            r.m_Method = kWebRequestGet;
            r.m_CustomMethod.assign("");
            if (r.m_DownloadHandler == nullptr)
            {
                const EngineString shown = WebRequestUrlForLog(r.GetUrl().c_str());
                LogString(Format("Redirect to %s expects a GET, but DownloadHandler is not set", shown.c_str()).c_str(), 0, "",
                    __LINE__, kLogModeWarning);
            }
        }
        return r.Transport()->GetErrorAfterResponse();
    }

    // Reached after success and failure alike, because RunSteps goes on after errors. It lets the
    // connection go before it settles the download handler.
    static std::int32_t Finish(ZizavWebRequest& r)
    {
        if (ZizavWebRequestTransport* transport = r.Transport())
        {
            if (!IsWebError(r.GetError()))
                transport->Cancel();
            transport->ReleaseConnection();
        }
        if (DownloadHandler* download = r.m_DownloadHandler)
        {
            // Content may be completed or aborted only once the handler has stopped working on it.
            // The wait holds this worker and the step lock.
            while (download->IsBusy())
                Thread::Sleep(0.01);
            if (IsWebError(r.GetError()))
                download->OnAbort();
            else
            {
                download->OnPreCompleteContent();
                if (download->NeedsMainThreadCompletion())
                {
                    // Pauses the chain with Finalize waiting below the null. Both are pushed
                    // before the job is queued, since that job's RunSteps expects to find them.
                    r.PushStep(&Finalize);
                    r.PushStep(nullptr);
                    QueueMainThread(&CompleteOnMainThread, &r);
                    return r.GetError();
                }
                download->CompleteContent();
            }
        }
        return Finalize(r);
    }

    // Runs while the chain is paused in Finish; the chain's reference keeps the request alive
    // until the steps are scheduled again.
    static void CompleteOnMainThread(void* userData)
    {
        ZizavWebRequest& r = *static_cast<ZizavWebRequest*>(userData);
        r.m_DownloadHandler->CompleteContent();
        r.ScheduleRunSteps();
    }

    // Called directly by Finish, or run as a step of its own after completion on the main thread.
    static std::int32_t Finalize(ZizavWebRequest& r)
    {
        // Read after the content was completed or aborted, so that an error from that work still
        // decides the final state.
        if (r.m_DownloadHandler != nullptr)
            r.Store(r.m_DownloadHandler->GetErrorCode());
        const std::int32_t result = r.GetError();
        // kWebErrorGenericHttpError gives kWebRequestHttpError, any other error
        // kWebRequestNetworkError. The state is stored before the completion is queued, so a
        // completion callback already sees the request as done.
        r.m_State = !IsWebError(result) ? kWebRequestDone : result == kWebErrorGenericHttpError ? kWebRequestHttpError
                                                                                                : kWebRequestNetworkError;
        // The exchange moves the operation's reference to the job and leaves null behind, so
        // completion is queued at most once.
        if (ZizavWebRequestAsyncOperation* operation = r.m_AsyncOperation.exchange(nullptr))
            QueueMainThread(&CompleteOperationJob, operation);
        return result;
    }

    // Runs outside the step lock while the chain is paused. A worker must be attached to the
    // script domain before it calls script code, and only a thread attached here is detached
    // again.
    static void ResolveRedirectJob(void* userData)
    {
        ZizavWebRequest& r = *static_cast<ZizavWebRequest*>(userData);
        ScriptingThreadPtr attached = nullptr;
        if (r.m_Domain != nullptr && !scripting_thread_is_attached())
            attached = scripting_thread_attach(r.m_Domain);
        r.ResolveRedirectUrl();
        if (attached != nullptr)
            scripting_thread_detach(attached);
        r.ScheduleRunSteps();
    }
};

ZizavWebRequest::ZizavWebRequest(MemLabelId label)
    : ThreadSharedObject<ZizavWebRequest>(label)
    , m_Responses(kMemWebRequest)
    , m_Url(kMemWebRequest)
    , m_CustomMethod(kMemWebRequest)
    , m_Steps(kMemWebRequest)
{
    // Without a manager the object is still built, but it is in no registry and only the log tells
    // of it.
    if (ZizavWebRequestManager* manager = GetWebRequestManager())
        manager->CreateWebRequest(this);
    else
        LogString("Cannot create web request without initializing the system", 0, "", __LINE__, kLogModeError);
}

// Cannot run while steps are pending, because the chain holds a reference from Send until its last
// step is over.
ZizavWebRequest::~ZizavWebRequest()
{
    if (ZizavWebRequestManager* manager = GetWebRequestManager())
        manager->Remove(this);
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    if (ZizavWebRequestTransport* transport = m_Transport.exchange(nullptr))
    {
        // The transport was built with placement new in MemAlloc memory, so its destructor is
        // called by hand and the memory goes back under the same label.
        transport->~ZizavWebRequestTransport();
        MemFree(transport, kMemWebRequest);
    }
    for (StatusHelper* response : m_Responses)
    {
        response->~StatusHelper();
        MemFree(response, kMemWebRequest);
    }
}

// The caller owns the first reference and must release it.
ZizavWebRequest* ZizavWebRequest::Create()
{
    return NewSharedObject<ZizavWebRequest>(kMemWebRequest);
}

std::int32_t ZizavWebRequest::SetUrl(const char* url)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    SetUrlLocked(url != nullptr ? url : "");
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::SetMethod(std::int32_t method)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Method = method;
    m_CustomMethod.assign("");
    return kWebErrorOK;
}

// Verb and method change together: the stored verb goes with kWebRequestCustom, and SetMethod
// clears it again.
std::int32_t ZizavWebRequest::SetCustomMethod(const char* verb)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The verb goes into the request line as it is: spaces or line breaks would let it write
    // a request of its own.
    if (!IsHttpToken(verb))
        return kWebErrorInvalidMethod;
    m_CustomMethod.assign(verb);
    m_Method = kWebRequestCustom;
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::SetChunked(bool chunked)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Chunked = chunked;
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::SetTimeoutMsec(std::uint32_t timeout)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_Timeout = timeout;
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::SetMaximumResponseLength(std::uint64_t bytes)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    m_MaximumResponseLength = bytes;
    return kWebErrorOK;
}

// The limit is the number of redirects followed. With 0 the first counted redirect already fails
// the request; negative limits are refused.
std::int32_t ZizavWebRequest::SetRedirectLimit(std::int32_t limit)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    if (limit < 0)
        return kWebErrorRedirectLimitInvalid;
    m_RedirectLimit = limit;
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::InternalSetRequestHeader(const char* name, const char* value)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    const std::int32_t refused = ValidateRequestHeader(name, value);
    if (refused != 0)
        return refused;
    m_Headers.Set(name, value, true);
    return kWebErrorOK;
}

std::int32_t ZizavWebRequest::SetUploadHandler(UploadHandler* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    // The old handler is released before the new one is retained, so setting the same handler
    // again could destroy it if the request held its last reference.
    if (handler == m_UploadHandler)
        return kWebErrorOK;
    if (m_UploadHandler != nullptr)
        m_UploadHandler->Release();
    m_UploadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

// The request takes its own reference, so the caller still releases the one it holds. Null removes
// the handler.
std::int32_t ZizavWebRequest::SetDownloadHandler(DownloadHandler* handler)
{
    if (!IsModifiable())
        return kWebErrorCannotModifyRequest;
    if (handler == m_DownloadHandler)
        return kWebErrorOK;
    if (m_DownloadHandler != nullptr)
        m_DownloadHandler->Release();
    m_DownloadHandler = handler;
    if (handler != nullptr)
        handler->Retain();
    return kWebErrorOK;
}

ZizavWebRequestAsyncOperation* ZizavWebRequest::BeginWebRequest(std::int32_t* error)
{
    if (!IsModifiable())
    {
        *error = kWebErrorAlreadySent;
        return nullptr;
    }
    ZizavWebRequestAsyncOperation* operation = NewSharedObject<ZizavWebRequestAsyncOperation>(kMemWebRequest, this);
    // One reference belongs to m_AsyncOperation and one to the caller. Without job workers the
    // whole chain can run inside Send and give up the first, and the second keeps the returned
    // pointer valid.
    operation->Retain();
    m_AsyncOperation = operation;
    const std::int32_t code = Send();
    *error = code;
    if (code == kWebErrorOK || code == kWebErrorOKCached)
        return operation;
    // Send let go of the request's reference already.
    operation->Release();
    return nullptr;
}

std::int32_t ZizavWebRequest::Send()
{
    if (GetState() != kWebRequestCreated)
        return kWebErrorAlreadySent;
    const std::int32_t result = GetError();
    // An Abort before the send leaves an error in the result while the state is still
    // kWebRequestCreated. The request then turns final here: no step runs, and the operation is
    // released without a completion.
    if (IsWebError(result))
    {
        if (ZizavWebRequestAsyncOperation* operation = m_AsyncOperation.exchange(nullptr))
            operation->Release();
        m_State = result == kWebErrorGenericHttpError ? kWebRequestHttpError : kWebRequestNetworkError;
        return result;
    }
    // Noted on the sending thread, so that a worker can later attach to the same domain to resolve
    // a redirect.
    m_Domain = IsScriptingRuntimeAvailable() ? scripting_domain_get() : nullptr;
    // The stack runs from its end, so the steps are pushed in reverse: Prepare comes off first and
    // Finish last.
    PushStep(&WebRequestSteps::Finish);
    PushStep(&WebRequestSteps::Transmit);
    PushStep(&WebRequestSteps::Prepare);
    m_State = kWebRequestInProgress;
    // The chain's reference, dropped by RunSteps when the stack is empty. It must be taken before
    // scheduling, because the chain may be over before ScheduleRunSteps returns.
    Retain();
    ScheduleRunSteps();
    return kWebErrorOK;
}

// Does nothing once the request is done. A request not yet sent stays in kWebRequestCreated with
// the abort recorded, and Send reports it.
void ZizavWebRequest::Abort()
{
    const std::int32_t state = GetState();
    const std::int32_t before = GetError();
    if (state != kWebRequestInProgress && state != kWebRequestCreated)
        return;
    // Without the job system the transport's abort runs the steps to their end at once, and
    // they may drop the last other reference: this one keeps the request alive to the end.
    Retain();
    if (state == kWebRequestInProgress)
    {
        // Before the prepare step made the transport, the recorded result makes it abort.
        if (ZizavWebRequestTransport* transport = Transport())
            transport->Abort();
        else
            Store(kWebErrorAborted);
    }
    else
        Store(kWebErrorAborted);
    // The result was read before aborting, so a repeated call on a request already marked as
    // aborted does not tell the handler again.
    if (before != kWebErrorAborted && m_DownloadHandler != nullptr)
        m_DownloadHandler->OnAbort();
    Release();
}

std::int64_t ZizavWebRequest::GetResponseCode() const
{
    const StatusHelper* last = LastResponse();
    return last != nullptr ? last->GetStatusCode() : 0;
}

const HeaderHelper* ZizavWebRequest::GetResponseHeaders() const
{
    const StatusHelper* last = LastResponse();
    return last != nullptr ? &last->Headers() : nullptr;
}

// Done covers the two error states as well, so a failed request also reports 1.
float ZizavWebRequest::GetDownloadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetProgress() : 0.0f;
}

float ZizavWebRequest::GetUploadProgress() const
{
    if (IsDone())
        return 1.0f;
    return m_UploadHandler != nullptr ? m_UploadHandler->GetProgress() : 0.0f;
}

std::uint32_t ZizavWebRequest::GetDownloadedBytes() const
{
    return m_DownloadHandler != nullptr ? m_DownloadHandler->GetBytesReceived() : 0;
}

std::uint32_t ZizavWebRequest::GetUploadedBytes() const
{
    return m_UploadHandler != nullptr ? m_UploadHandler->GetConsumedCount() : 0;
}

bool ZizavWebRequest::HasAsyncOperation() const
{
    return m_AsyncOperation.load() != nullptr;
}

bool ZizavWebRequest::IsFollowableRedirect(const StatusHelper& response)
{
    if (!response.IsRedirect())
        return false;
    // A 300 without "Location" counts as an ordinary answer. Other redirects without it pass this
    // test and fail in HandleResponse with kWebErrorInvalidRedirect.
    return response.GetStatusCode() != 300 || response.Headers().Find("Location") != nullptr;
}

// The choice is made once, from the URL at prepare time; sends after a redirect go through the
// same transport.
ZizavWebRequestTransport* ZizavWebRequest::CreateTransport()
{
    void* memory;
    if (IsLocalFileUrl(GetUrl().c_str()))
    {
        memory = MemAlloc(sizeof(TransportVFS), 16, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__);
        return new (memory) TransportVFS();
    }
    memory = MemAlloc(sizeof(TransportiPhone), 16, kMemWebRequest, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) TransportiPhone();
}

std::int32_t ZizavWebRequest::Store(std::int32_t code)
{
    return StoreWebResult(m_Result, code);
}

void ZizavWebRequest::ScheduleRunSteps()
{
    ScheduleBackground(&RunStepsJob, this);
}

void ZizavWebRequest::RunStepsJob(void* userData)
{
    static_cast<ZizavWebRequest*>(userData)->RunSteps();
}

void ZizavWebRequest::RunSteps()
{
    {
        // The inner block lets go of the lock before the Release below, which may destroy the
        // request together with this mutex.
        Mutex::AutoLock lock(m_StepLock);
        while (!m_Steps.empty())
        {
            const Step step = m_Steps.back();
            m_Steps.pop_back();
            // A pause, not the end: returning here skips the Release, so the chain's reference
            // survives until the next run.
            if (step == nullptr)
                return;
            Store(step(*this));
        }
    }
    // The chain's own reference.
    Release();
}

void ZizavWebRequest::OnTransportDone(std::int32_t code)
{
    // No step lock here: the chain's next run handles the answer once the sending step is over.
    m_TransportResult = code;
    ScheduleRunSteps();
}

// Called by Transmit for a synchronous transport and by TransportDone otherwise, in both cases
// with the step lock held.
std::int32_t ZizavWebRequest::HandleResponse()
{
    StatusHelper& last = *LastResponse();
    // The code must be stored first, since the redirect test below reads it from the record.
    last.SetStatusCode(Transport()->GetResponseCode());
    if (!IsFollowableRedirect(last))
        return Transport()->GetErrorAfterResponse();
    const std::int32_t code = last.GetStatusCode();
    if (code >= 300 && code <= 308 && code != 304 && code != 306)
    {
        ++m_RedirectCount;
        // The count is raised before the comparison: with the default limit of 32, the 32nd
        // redirect is followed (32 > 32 is false) and the 33rd fails.
        if (m_RedirectCount > m_RedirectLimit)
            return kWebErrorTooManyRedirects;
    }
    if (last.Headers().Find("Location") == nullptr)
        return kWebErrorInvalidRedirect;
    // The stack is now Finish, Transmit, FollowRedirect, null from bottom to top. The chain pauses
    // on the null, the job replaces the URL, and the next run does FollowRedirect and then
    // Transmit.
    PushStep(&WebRequestSteps::Transmit);
    PushStep(&WebRequestSteps::FollowRedirect);
    PushStep(nullptr);
    if (m_Domain != nullptr)
        ScheduleBackground(&WebRequestSteps::ResolveRedirectJob, this);
    else
        QueueMainThread(&WebRequestSteps::ResolveRedirectJob, this);
    return kWebErrorOK;
}

// Lets the script method combine the current URL with the "Location" value. If the method is
// absent, throws or answers null, the target stays empty and becomes the new URL.
void ZizavWebRequest::ResolveRedirectUrl()
{
    const EngineString* location = LastResponse()->Headers().Find("Location");
    ScriptingMethodPtr redirectTo = GetWebRequestScriptClasses().webRequestUtilsRedirectTo;
    EngineString target(kMemWebRequest);
    if (redirectTo != nullptr && location != nullptr)
    {
        ScriptCall call(redirectTo);
        call.AddString(GetUrl().c_str());
        call.AddString(location->c_str());
        call.SetLogExceptions(false);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingStringPtr answer = call.InvokeString(&exception);
        if (exception != nullptr)
            Scripting::LogException(exception, 0, "ZizavWebRequest redirect failed: ");
        else if (answer != nullptr)
            target = scripting_string_to_engine_string(answer);
    }
    // SetUrl would refuse this, because the request is already in progress.
    SetUrlLocked(target.c_str());
}

EngineString ZizavWebRequest::GetUrl() const
{
    Mutex::AutoLock lock(m_UrlLock);
    return EngineString(m_Url.c_str(), kMemWebRequest);
}

// Takes m_UrlLock itself, so callers come without it.
void ZizavWebRequest::SetUrlLocked(const char* url)
{
    Mutex::AutoLock lock(m_UrlLock);
    m_Url.assign(url);
}

ZizavWebRequestAsyncOperation::ZizavWebRequestAsyncOperation(MemLabelId label, ZizavWebRequest* request)
    : AsyncOperation(label)
    , m_Request(request)
{
    // Request and operation hold each other from here on. Finalize clears the request's side and
    // Complete the operation's, which lets both be freed.
    request->Retain();
}

ZizavWebRequestAsyncOperation::~ZizavWebRequestAsyncOperation()
{
    // Still set when Complete never ran, as after a send that failed at once; the exchange keeps
    // the request from being released twice.
    if (ZizavWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}

bool ZizavWebRequestAsyncOperation::IsDone()
{
    ZizavWebRequest* request = m_Request;
    return request == nullptr || request->IsDone();
}

float ZizavWebRequestAsyncOperation::GetProgress()
{
    ZizavWebRequest* request = m_Request;
    // IsDone is also true for a null request, so the lines below have one to work with.
    if (IsDone())
        return 1.0f;
    const int handlers = (request->GetUploadHandler() != nullptr ? 1 : 0) + (request->GetDownloadHandler() != nullptr ? 1 : 0);
    if (handlers == 0)
        return 0.0f;
    const float sum = (request->GetUploadHandler() != nullptr ? request->GetUploadProgress() : 0.0f) +
                      (request->GetDownloadHandler() != nullptr ? request->GetDownloadProgress() : 0.0f);
    // The mean over the handlers present: an upload at 1.0 and a download at 0.5 give 0.75, while
    // the same download alone gives 0.5.
    return std::clamp(sum / float(handlers), 0.0f, 1.0f);
}

void ZizavWebRequestAsyncOperation::Complete()
{
    // Callbacks run before the request is let go, so they can still reach it through GetRequest;
    // afterwards that returns null and IsDone stays true.
    InvokeCompletion();
    if (ZizavWebRequest* request = m_Request.exchange(nullptr))
        request->Release();
}

EngineString WebRequestUrlForLog(const char* url)
{
    std::optional<plat::URL> parsed = plat::URL::Parse(url != nullptr ? url : "");
    if (!parsed || (!parsed->User() && !parsed->Password()))
        return EngineString(url != nullptr ? url : "", kMemWebRequest);
    // Everything after the user information, behind the scheme and host.
    EngineString shown(kMemWebRequest);
    // Rebuilt from the parts worth showing, so whatever is not appended here is left out. A port
    // appears only if the URL named one, as in ":8080".
    shown.append(parsed->Scheme().c_str());
    shown.append("://");
    shown.append(parsed->Host().c_str());
    if (parsed->Port())
        shown.append(Format(":%d", *parsed->Port()).c_str());
    shown.append(parsed->Path().c_str());
    if (parsed->Query())
    {
        shown.append("?");
        shown.append(parsed->Query()->c_str());
    }
    return shown;
}
