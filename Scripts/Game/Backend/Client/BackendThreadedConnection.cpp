/*
 * Sends backend calls through libcurl from a single worker thread and brings each outcome back to
 * the main thread. SendCall puts a record in newCalls and starts the worker if none runs; the
 * worker moves each record from created to sent to received, or to failed. Outcomes become
 * BackendQueuedStep objects in mainThreadQueue, which Update runs in order. Download and Upload
 * use a blocking thread each but end in the same queue. Initialize must come first, as it makes
 * the queues and the multi handle. queueMutex guards mainThreadQueue, callsMutex the call lists,
 * workerLock the worker's life.
 */
#include "Scripts/Game/Backend/Client/BackendThreadedConnection.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendConnections.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendFailureLog.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

namespace Cobblecart
{
using plat::do2rur::Array;

namespace
{
// The platform side of one exchange: nothing managed in it.
// An answer's bytes as they come, refused past the backend client's largest answer.
struct Collected
{
    std::string bytes;
    bool tooLarge = false;
};

// Lives from BeginCall to Release. libcurl keeps raw pointers to the body, the header list and the
// response buffer, so the object stays at one heap address for the whole exchange.
struct PlatformRequest
{
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    Collected response;
    bool done = false;
    CURLcode result = CURLE_OK;
    long status = 0;
};

std::mutex queueMutex;
std::mutex callsMutex;
std::mutex workerLock;
bool workerRunning = false;
// The moment after which an idle worker may end; read and written under workerLock.
std::chrono::steady_clock::time_point stopTime;
// Used by the worker alone once it is made: a multi handle must not be used by two threads at the
// same time.
CURLM* multi = nullptr;
// Settings read on the main thread when a call is handed over, used by the worker.
std::atomic<std::int32_t> timeoutMs PLAT_UNSCANNED_STATIC {0};
std::atomic<bool> keepAlive PLAT_UNSCANNED_STATIC {false};

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target)
{
    Collected& collected = *static_cast<Collected*>(target);
    // Checked before appending, so the buffer never grows past the limit; an answer of exactly
    // that size is still accepted.
    if (collected.bytes.size() + size * count > BackendResponseHandling::kMaxInflatedBytes)
    {
        collected.tooLarge = true;
        // Taking fewer bytes than offered makes libcurl abort the transfer with a write error,
        // which FailureText then replaces by the limit's own text.
        return 0;
    }
    collected.bytes.append(data, size * count);
    return size * count;
}

// The failure's text: a refused answer names its limit, any other its kind.
std::string FailureText(CURLcode result, const Collected& collected)
{
    return collected.tooLarge ? std::string(BackendThreadedConnection::kAnswerTooLarge) : std::string(curl_easy_strerror(result));
}

// Boxes the native pointer as a 64-bit integer, so a managed record can carry it. The collector
// sees only a number, which is why Release has to free the request explicitly.
System::Object* Handle(PlatformRequest* request)
{
    auto value = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(request));
    return plat::do2rur::Box(plat::do2rur::ClassOf<std::int64_t>(), &value);
}

PlatformRequest* FromHandle(System::Object* handle)
{
    return handle != nullptr ? reinterpret_cast<PlatformRequest*>(static_cast<std::intptr_t>(jsonvalue::Unbox<std::int64_t>(handle))) : nullptr;
}

// Frees the native side of a call; a second call finds a null handle and does nothing. Whatever is
// needed from the response must be copied out before this.
void Release(BackendCallRecord* record)
{
    PlatformRequest* request = FromHandle(record->platformRequest);
    if (request == nullptr)
        return;
    // The easy handle leaves the multi handle before it is cleaned up, and the header list is
    // freed last because the easy handle refers to it.
    curl_multi_remove_handle(multi, request->easy);
    curl_easy_cleanup(request->easy);
    curl_slist_free_all(request->headers);
    delete request;
    record->platformRequest = nullptr;
}

System::String* Concat(const char* prefix, System::String* text)
{
    return ScriptString(std::string(prefix) + (text != nullptr ? text->ToUtf8() : std::string()));
}

// Packs an outcome for the main thread. Steps of a call carry the record, while plain requests
// pass null for it and use callback and argument instead.
void Queue(std::int32_t kind, BackendCallRecord* record, System::Object* callback, System::Object* argument)
{
    auto* step = plat::do2rur::New<BackendQueuedStep>();
    step->kind = kind;
    step->record = record;
    step->callback = callback;
    step->argument = argument;
    BackendThreadedConnection::EnqueueMainThread(step);
}

// Expects responseText to be set already, as the error record is built from it. The worker only
// builds the record here; events and callbacks run later, in the kFail step.
void FailCall(BackendCallRecord* record)
{
    try
    {
        record->error = BackendHttpTransport::CreateError(record->path, record->responseText, record->callerData);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // An error body the record cannot be made from (a message that is no text, a status that
        // is no number) still ends the call as a failure, never on this thread's way out.
        record->responseText = Concat(BackendThreadedConnection::kResponseFailure, record->url);
        record->error = BackendHttpTransport::CreateError(record->path, record->responseText, record->callerData);
    }
    // A failed record may stay in the worker's list for one more pass, where its state matches no
    // case and it is dropped.
    record->state = BackendCallRecord::kFailed;
    Queue(BackendQueuedStep::kFail, record, nullptr, nullptr);
}

void BeginCall(BackendCallRecord* record)
{
    try
    {
        auto* request = new PlatformRequest;
        request->easy = curl_easy_init();
        // Stored on the record right away, so that the catch blocks below can free the request
        // through Release however far the setup got.
        record->platformRequest = Handle(request);
        const std::string url = record->url->ToUtf8();
        const std::string agent = std::string(BackendThreadedConnection::kUserAgent) + BackendThreadedConnection::engineVersion->ToUtf8();
        for (std::int32_t i = 0; i < record->headers->get_Count(); ++i)
        {
            System::Object* value = record->headers->ValueAt(i);
            const std::string line = plat::do2rur::Cast<System::String>(record->headers->KeyAt(i))->ToUtf8() + ": " + (value != nullptr ? value->ToString()->ToUtf8() : std::string());
            request->headers = curl_slist_append(request->headers, line.c_str());
        }
        request->headers = curl_slist_append(request->headers, (std::string(BackendResponseHandling::kContentTypeHeader) + ": " + BackendResponseHandling::kContentType).c_str());
        // No expect-100-continue handshake, no chunked transfer.
        request->headers = curl_slist_append(request->headers, "Expect:");
        request->headers = curl_slist_append(request->headers, "Transfer-Encoding:");
        if (record->body != nullptr)
            request->body.assign(reinterpret_cast<const char*>(record->body->Data()), static_cast<std::size_t>(record->body->Length()));
        CURL* easy = request->easy;
        if (curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) != CURLE_OK || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0))
            throw std::runtime_error("not an HTTP address");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
        // An empty proxy text turns proxies off, including any named in the environment.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy these bytes, so they come from request->body and not from a local.
        // The address and the agent text are copied, which is why locals do for them.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
        // With keep-alive off, the connection is closed after this exchange instead of going back
        // to the pool.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, keepAlive ? 0L : 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs.load()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->response);
        // Lets PollClient get from a finished easy handle back to its request.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, request);
        // Keeps libcurl from using signals for timeouts, which is needed in a process with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            throw std::runtime_error("the request could not be started");
        record->state = BackendCallRecord::kSent;
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // The address goes into the text in place of an answer, and the native request is freed
        // before the failure is queued.
        record->responseText = Concat(BackendThreadedConnection::kRequestFailure, record->url);
        Release(record);
        FailCall(record);
    }
    catch (const std::exception&)
    {
        record->responseText = Concat(BackendThreadedConnection::kRequestFailure, record->url);
        Release(record);
        FailCall(record);
    }
}

// The whole body as text (inflated when gzip), or null when it cannot be read.
System::String* ReadResponseText(PlatformRequest* request)
{
    if (request == nullptr)
        return nullptr;
    try
    {
        auto* bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(request->response.bytes.size()));
        if (!request->response.bytes.empty())
            std::memcpy(bytes->Data(), request->response.bytes.data(), request->response.bytes.size());
        return BackendResponseHandling::ReadBody(bytes);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // An unreadable body counts as no body, so the checks on the status still decide how the
        // call ends.
        return nullptr;
    }
}

// Turns a finished exchange into a received or a failed record. Only a 200 with a non-empty body
// is received; a 204, for example, fails with kNoContent when the record has no earlier text.
void CheckResponse(BackendCallRecord* record)
{
    PlatformRequest* request = FromHandle(record->platformRequest);
    System::String* body = ReadResponseText(request);
    const CURLcode result = request->result;
    const long status = request->status;
    // Result, status and failure text are taken before Release, which deletes the request they
    // come from.
    const std::string failure = result != CURLE_OK ? FailureText(result, request->response) : std::string();
    Release(record);
    // The answer's own status, which an error body need not carry.
    BackendFailureLog::Note(record->path != nullptr ? record->path->ToUtf8() : std::string(), failure, result != CURLE_OK ? 0 : static_cast<std::int32_t>(status));
    if (result != CURLE_OK)
    {
        // No answer: the failure kind and the address.
        record->responseText = ScriptString(failure + BackendThreadedConnection::kSeparator + record->url->ToUtf8());
        return FailCall(record);
    }
    if (status >= 400)
    {
        // The server's own answer, when it gave one, fills the error record.
        record->responseText = body != nullptr && body->length > 0 ? body : ScriptString("HTTP " + std::to_string(status) + BackendThreadedConnection::kSeparator + record->url->ToUtf8());
        return FailCall(record);
    }
    if (status == 200)
        record->responseText = body;
    if (status == 200 && record->responseText != nullptr && record->responseText->length > 0)
    {
        // Completion waits for the worker's next pass, which finds this state and calls
        // CompleteCall.
        record->state = BackendCallRecord::kReceived;
        return;
    }
    if (record->responseText == nullptr || record->responseText->length == 0)
        record->responseText = ScriptString(BackendThreadedConnection::kNoContent);
    FailCall(record);
}

void CompleteCall(BackendCallRecord* record)
{
    try
    {
        auto* envelope = JsonSerializerFacade::DeserializeObject<BackendResponseEnvelope>(record->responseText);
        // The envelope has a code of its own: an HTTP 200 whose envelope says otherwise is a
        // failure, and the whole body then feeds the error record.
        if (envelope == nullptr || envelope->code != 200)
            return FailCall(record);
        // Narrowed to the envelope's data before deserializeResult is invoked; from here on the
        // text no longer holds the envelope.
        record->responseText = JsonSerializerFacade::SerializeObject(envelope->data);
        record->deserializeResult->Invoke();
        if (record->result != nullptr)
        {
            record->result->request = record->request;
            record->result->callerData = record->callerData;
        }
        BackendHttpTransport::ApplySession(record->result);
        // Queued ahead of the delivery, so the session hook has run by the time the caller gets
        // its result.
        Queue(BackendQueuedStep::kSessionHook, record, nullptr, nullptr);
        Queue(BackendQueuedStep::kDeliver, record, nullptr, nullptr);
    }
    catch (const plat::do2rur::ManagedException&)
    {
        if (record->responseText == nullptr)
            record->responseText = Concat(BackendThreadedConnection::kCompletionFailure, record->url);
        FailCall(record);
    }
}

// Collects finished exchanges from the client.
void PollClient()
{
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
    {
        // Only finished transfers carry a result to read.
        if (message->msg != CURLMSG_DONE)
            continue;
        PlatformRequest* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        request->done = true;
        request->result = message->data.result;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &request->status);
    }
}

void WorkerLoop()
{
    do2rur_thread_attach(do2rur_domain_get());
    {
        std::lock_guard lock(workerLock);
        stopTime = std::chrono::steady_clock::now() + std::chrono::seconds(BackendThreadedConnection::idleTimeout.load());
    }
    // Held on this thread's stack, which the collector scans.
    auto* held = plat::do2rur::New<System::Collections::ArrayList>();
    // Each pass merges new calls, polls libcurl, moves each record at most one state on and then
    // decides whether to end.
    for (bool ending = false; !ending;)
    {
        std::int32_t n = 0;
        {
            std::lock_guard lock(callsMutex);
            auto* fresh = BackendThreadedConnection::newCalls;
            for (std::int32_t i = 0; i < fresh->get_Count(); ++i)
                held->Add(fresh->get_Item(i));
            // The list is replaced under the lock, so a SendCall running at the same time adds
            // either to the batch just merged or to the next one.
            BackendThreadedConnection::newCalls = plat::do2rur::New<System::Collections::ArrayList>();
            BackendThreadedConnection::activeCallCount = held->get_Count();
            n = held->get_Count();
        }
        PollClient();
        auto* kept = plat::do2rur::New<System::Collections::ArrayList>();
        // Lists are newest first, so going backwards starts calls in the order they were handed
        // over. With A sent before B in one batch, the list is [B, A] and A begins first.
        for (std::int32_t i = n - 1; i >= 0; --i)
        {
            auto* record = static_cast<BackendCallRecord*>(held->get_Item(i));
            switch (record->state)
            {
            // The poll for this pass is already over, so a call begun here makes its first
            // progress on the next one.
            case BackendCallRecord::kCreated: BeginCall(record); break;
            case BackendCallRecord::kSent:
                if (FromHandle(record->platformRequest)->done)
                    CheckResponse(record);
                break;
            // The continue goes to the next record and skips kept->Add, so a completed call leaves
            // the list whether it succeeded or failed.
            case BackendCallRecord::kReceived: CompleteCall(record); continue;
            default: continue;
            }
            kept->Add(record);
        }
        // The walk ran oldest first; keep the list newest first, as it was.
        held = plat::do2rur::New<System::Collections::ArrayList>();
        for (std::int32_t i = kept->get_Count() - 1; i >= 0; --i)
            held->Add(kept->get_Item(i));
        // Runs with no lock held, just before the end decision, so a hook may hand over a call in
        // exactly this gap.
        if (auto* hook = BackendThreadedConnection::beforeEndDecision.load())
            hook(n);
        {
            std::lock_guard lock(workerLock);
            const auto now = std::chrono::steady_clock::now();
            // Work moves the deadline only while the connection is running; after Shutdown the
            // worker finishes what it holds and ends once the last deadline has passed.
            if (n > 0 && BackendThreadedConnection::running)
                stopTime = now + std::chrono::seconds(BackendThreadedConnection::idleTimeout.load());
            // A call handed over since the merge keeps the worker: its SendCall found the worker
            // running and started none (the lock order is workerLock, then callsMutex).
            bool handedOver = false;
            {
                std::lock_guard calls(callsMutex);
                handedOver = BackendThreadedConnection::newCalls->get_Count() > 0;
            }
            if (now > stopTime && held->get_Count() == 0 && !handedOver)
            {
                // Cleared under workerLock, and this thread does not touch multi afterwards, so
                // EnsureWorker may start a successor at once.
                workerRunning = false;
                ending = true;
            }
        }
        if (!ending)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    do2rur_thread_detach(do2rur_thread_current());
}

// The flag is set here and not by the new thread, so two calls in quick succession cannot start
// two workers.
void EnsureWorker()
{
    std::lock_guard lock(workerLock);
    if (workerRunning)
        return;
    workerRunning = true;
    std::thread(&WorkerLoop).detach();
}

// A plain request on a thread of its own; its outcome is handed to the main thread.
void SendBlocking(std::string method, std::string url, std::string body, bool hasBody, std::string agent, System::Object* onSuccess, System::Object* onError)
{
    do2rur_thread_attach(do2rur_domain_get());
    CURL* easy = curl_easy_init();
    Collected response;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());
    // Setting a body would turn the request into a POST; the custom method keeps it a PUT.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, keepAlive ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs.load()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (hasBody)
    {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    const CURLcode result = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    // Wider than for calls: any status below 400 succeeds, so an upload answered with 201 or 204
    // is fine.
    if (result == CURLE_OK && status < 400)
    {
        auto* bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(response.bytes.size()));
        if (!response.bytes.empty())
            std::memcpy(bytes->Data(), response.bytes.data(), response.bytes.size());
        // An upload reports success without bytes, so its answer is dropped; a download passes the
        // whole body on.
        Queue(BackendQueuedStep::kPlainSuccess, nullptr, onSuccess, hasBody ? nullptr : static_cast<System::Object*>(bytes->AsObject()));
    }
    else
    {
        // A failure without an answer is reported too, by its kind.
        const std::string text = result != CURLE_OK ? FailureText(result, response) : response.bytes;
        Queue(BackendQueuedStep::kPlainFailure, nullptr, onError, ScriptString(text));
    }
    do2rur_thread_detach(do2rur_thread_current());
}

// Reads the settings on the calling thread and copies address and body into native strings, so the
// new thread does not depend on the caller's managed objects. Only the two callbacks are carried
// across as handles.
void StartPlain(const char* method, System::String* url, Array<std::uint8_t>* body, System::Object* onSuccess, System::Object* onError)
{
    timeoutMs = BackendClientSettings::get_TimeoutMs();
    keepAlive = BackendClientSettings::get_KeepAlive();
    std::string bytes;
    if (body != nullptr)
        bytes.assign(reinterpret_cast<const char*>(body->Data()), static_cast<std::size_t>(body->Length()));
    // The callbacks stay reachable through a GC handle until the thread has queued them.
    const std::uint32_t successHandle = do2rur_gchandle_new(onSuccess, 0);
    const std::uint32_t errorHandle = do2rur_gchandle_new(onError, 0);
    const std::string agent = std::string(BackendThreadedConnection::kUserAgent) + (BackendThreadedConnection::engineVersion != nullptr ? BackendThreadedConnection::engineVersion->ToUtf8() : "");
    std::thread([method = std::string(method), address = url->ToUtf8(), bytes, hasBody = body != nullptr, agent, successHandle, errorHandle] {
        SendBlocking(method, address, bytes, hasBody, agent, do2rur_gchandle_get_target(successHandle), do2rur_gchandle_get_target(errorHandle));
        // Freed only after SendBlocking has returned, when the queued step refers to the callback
        // that is to run.
        do2rur_gchandle_free(successHandle);
        do2rur_gchandle_free(errorHandle);
    }).detach();
}
} // namespace

void BackendThreadedConnection::EnqueueMainThread(System::Object* callback)
{
    // Steps arrive from the worker and from the threads of plain requests, and the list has no
    // locking of its own. It must already exist.
    std::lock_guard lock(queueMutex);
    mainThreadQueue->Add(callback);
}

// Runs on the thread that calls Update. An exception from a handler or callback leaves through
// here and ends that Update.
void BackendQueuedStep::Run()
{
    switch (kind)
    {
    case kSessionHook: BackendDeviceReport::OnSessionResult(record->result); break;
    case kDeliver:
        BackendHttpTransport::RaiseRequestEvent(record->path, record->request, record->result, 1);
        record->deliverResult->Invoke();
        break;
    case kFail:
        BackendFailureLog::Note(record->path != nullptr ? record->path->ToUtf8() : std::string(), record->responseText != nullptr ? record->responseText->ToUtf8() : std::string(),
            record->error != nullptr ? record->error->status : 0);
        // The call is ended first and the caller's own errorCallback comes last, so an exception
        // from that callback finds the other steps done.
        BackendHttpTransport::EndCall(record);
        BackendHttpTransport::RaiseRequestFailed(record->request, record->error);
        if (record->errorCallback != nullptr)
            record->errorCallback->Invoke(record->error);
        break;
    case kPlainSuccess:
        // The callback's type tells the two requests apart: Download gives a BackendBytesCallback,
        // Upload a BackendContinuation. A null callback matches neither and nothing is called.
        if (auto* bytes = plat::do2rur::As<BackendBytesCallback>(callback))
            bytes->Invoke(argument != nullptr ? Array<std::uint8_t>::Of(static_cast<System::Array*>(argument)) : nullptr);
        else if (auto* done = plat::do2rur::As<BackendContinuation>(callback))
            done->Invoke();
        break;
    default:
        if (auto* failed = plat::do2rur::As<BackendTextCallback>(callback))
            failed->Invoke(static_cast<System::String*>(argument));
        break;
    }
}

namespace
{
// At most 10 connections per server; no expect-100-continue (each request says so); server
// certificates checked as the platform checks them (libcurl's default).
void ConfigurePlatformClient()
{
    // The handle is made once and kept through Shutdown, so a worker still finishing its calls can
    // go on using it after another Initialize.
    if (multi != nullptr)
        return;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(BackendThreadedConnection::kConnectionsPerServer));
}
}

void BackendThreadedConnection::Initialize()
{
    ConfigurePlatformClient();
    // Queues left by an earlier Initialize are kept, so steps already waiting are not lost.
    if (mainThreadQueue == nullptr)
    {
        mainThreadQueue = plat::do2rur::New<System::Collections::ArrayList>();
        newCalls = plat::do2rur::New<System::Collections::ArrayList>();
    }
    running = true;
    engineVersion = ZizavEngine::Application::get_zizavVersion();
}

// Drops the queued steps and the calls the worker has not taken yet. Exchanges it already holds
// run on, and their outcomes land in the fresh queue, which is why the queues are replaced and not
// set to null.
void BackendThreadedConnection::Shutdown()
{
    running = false;
    {
        std::lock_guard lock(queueMutex);
        mainThreadQueue = plat::do2rur::New<System::Collections::ArrayList>();
    }
    runQueue = nullptr;
    runNext = 0;
    std::lock_guard lock(callsMutex);
    newCalls = plat::do2rur::New<System::Collections::ArrayList>();
}

void BackendThreadedConnection::SendCall(BackendCallRecord* record)
{
    // Both settings are shared by all requests: a call uses the values present when the worker
    // begins it, which a later SendCall may have changed.
    timeoutMs = BackendClientSettings::get_TimeoutMs();
    keepAlive = BackendClientSettings::get_KeepAlive();
    record->state = BackendCallRecord::kCreated;
    {
        std::lock_guard lock(callsMutex);
        // Newest first.
        auto* calls = plat::do2rur::New<System::Collections::ArrayList>();
        calls->Add(record);
        for (std::int32_t i = 0; i < newCalls->get_Count(); ++i)
            calls->Add(newCalls->get_Item(i));
        newCalls = calls;
    }
    // Called once the record is in the list and callsMutex is released. The worker takes
    // workerLock before callsMutex, so holding callsMutex here could deadlock.
    EnsureWorker();
}

void BackendThreadedConnection::Update()
{
    {
        std::lock_guard lock(queueMutex);
        if (mainThreadQueue == nullptr)
            return;
        if (runQueue == nullptr)
            runQueue = plat::do2rur::New<System::Collections::ArrayList>();
        if (mainThreadQueue->get_Count() > 0)
        {
            // Moved in one go at the start, so a step queued by a running step waits for the next
            // Update. The lock is not held while steps run, which lets them queue more.
            for (std::int32_t i = 0; i < mainThreadQueue->get_Count(); ++i)
                runQueue->Add(mainThreadQueue->get_Item(i));
            mainThreadQueue = plat::do2rur::New<System::Collections::ArrayList>();
        }
    }
    // A step that fails ends this update; the steps after it run first at the next one.
    while (runNext < runQueue->get_Count())
    {
        auto* step = static_cast<BackendQueuedStep*>(runQueue->get_Item(runNext));
        // The slot is emptied and the index moved on before the step runs, so a step that throws
        // is neither run again nor kept alive by the queue.
        runQueue->set_Item(runNext, nullptr);
        ++runNext;
        step->Run();
    }
    // Reached only when each step returned normally; after an exception the queue and its index
    // stay as they are for the next Update.
    if (runNext > 0)
    {
        runQueue = plat::do2rur::New<System::Collections::ArrayList>();
        runNext = 0;
    }
}

// Adds calls not taken yet, calls held by the worker and steps not run yet, so it can exceed the
// number of calls. A call just completed has two steps queued and still counts as active until the
// worker's next merge: 3 in all.
std::int32_t BackendThreadedConnection::PendingCount()
{
    std::int32_t count = 0;
    {
        std::lock_guard lock(callsMutex);
        count = newCalls->get_Count() + activeCallCount;
    }
    // Steps before runNext have already run, so with 4 in the queue and runNext at 2 only 2 are
    // counted.
    if (runQueue != nullptr)
        count += runQueue->get_Count() - runNext;
    std::lock_guard lock(queueMutex);
    return count + mainThreadQueue->get_Count();
}

void BackendThreadedConnection::Download(System::String* url, BackendBytesCallback* onSuccess, BackendTextCallback* onError) { StartPlain("GET", url, nullptr, onSuccess, onError); }

void BackendThreadedConnection::Upload(System::String* url, Array<std::uint8_t>* body, BackendContinuation* onDone, BackendTextCallback* onError)
{
    StartPlain("PUT", url, body, onDone, onError);
}
}
