/*
 * Carries an engine web request over a platform URL connection and passes status, headers, data,
 * upload progress and errors to the transport through a table of callbacks.
 * CreateWebRequestConnection builds the delegate and its request, StartWebRequestConnection adds
 * the body and timeout and starts the connection, and Cancel or Destroy ends it. The delegate and
 * request provider are made by class name, so other registered classes can stand in for the
 * defaults. A mutex guards the stored request and connection, while atomic flags record starting
 * and cancelling.
 */
#include "Classes/Zizav/WWWConnection.h"

#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/Net/BoundStreams.h"

#include <cstdio>
#include <mutex>
#include <strings.h>
#include <thread>

std::string WebConnectionDelegateClassName = "ZizavWWWConnectionDelegate";
std::string WebRequestProviderClassName = "ZizavWWWRequestDefaultProvider";

namespace
{
const char* const kWWWConnectionSource = "Classes/Zizav/WWWConnection";
constexpr size_t kUploadBufferSize = 1024;

// Gives the class registry a plain function per type that makes the object behind its common base.
template<typename T>
std::unique_ptr<plat::Object> Make()
{
    return std::make_unique<T>();
}

// The callbacks of a connection no transport made.
const WebRequestCallbacks kNoTransport = {
    [](void*, int) {},
    [](void*, const char*, const char*) {},
    [](void*, uint32_t) {},
    [](void*, const uint8_t*, uint32_t, uint32_t) {},
    [](void*, uint64_t) {},
    [](void*, uint32_t* length) -> const uint8_t* {
        *length = 0;
        // The null chunk goes with a length of 0, so a feed without a transport has nothing to
        // write.
        return nullptr;
    },
    [](void*, int64_t) {},
    [](void*, int) {},
    [](void*) {},
};

// Writes the transport's next upload chunk; answers whether the stream is to be kept.
bool FeedUpload(const ZizavWWWConnectionDelegate& delegate, plat::OutputStream& stream)
{
    // The transport keeps its own place in the upload: it hands out a chunk and is then told how
    // much of it the stream took. Whatever did not fit has to be offered again by a later
    // getUploadChunk.
    uint32_t length = 0;
    const uint8_t* chunk = delegate.Callbacks().getUploadChunk(delegate.udata(), &length);
    const long written = stream.Write(chunk, length);
    delegate.Callbacks().consumeUpload(delegate.udata(), written);
    // A short write means data is left over, so the stream is still needed: 1024 taken of 3000
    // answers true. A chunk taken whole, or an empty one (0 < 0), answers false and the caller
    // closes the stream.
    return written < long(length);
}
}

// The callback table pointer is never null, so the reporting methods call through it without
// checking.
ZizavWWWConnectionDelegate::ZizavWWWConnectionDelegate()
    : m_Callbacks(&kNoTransport)
{
}

void RegisterWebConnectionClasses()
{
    // First called on a job thread: the script runtime's walk of the statics never reads it.
    static std::once_flag registered PLAT_UNSCANNED_STATIC;
    // Both factory functions call this before each lookup by name, so it runs often, but the
    // classes are registered once.
    std::call_once(registered, [] {
        plat::RegisterClass("ZizavWWWConnectionDelegate", &Make<ZizavWWWConnectionDelegate>);
        plat::RegisterClass("ZizavWWWConnectionSelfSignedCertDelegate", &Make<ZizavWWWConnectionSelfSignedCertDelegate>);
        plat::RegisterClass("ZizavWWWRequestDefaultProvider", &Make<ZizavWWWRequestDefaultProvider>);
    });
}

plat::OperationQueue& CreateWebOperationQueue()
{
    // Never destroyed: a request still running when the process ends must not hold up its exit
    // for long. Its tear-down drops the waiting ones and gives the running ones a bounded wait.
    // Made on a job thread: the script runtime's walk of the statics never reads these.
    static plat::OperationQueue* queue PLAT_UNSCANNED_STATIC = nullptr;
    static std::once_flag made PLAT_UNSCANNED_STATIC;
    std::call_once(made, [] {
        // hardware_concurrency may answer 0 when the count is unknown; the max turns that into 1
        // and so a limit of 5. With 8 processors the limit is 40.
        queue = new plat::OperationQueue("com.cobblecart.WebOperationQueue", int(std::max(1u, std::thread::hardware_concurrency()) * 5));
        queue->StopAtTearDown(kThreadStopWait);
    });
    return *queue;
}

plat::URLRequest ZizavWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method,
    const std::string& url,
    const std::map<std::string, std::string>& headers)
{
    plat::URLRequest request;
    request.url = url;
    request.method = method;
    for (const auto& [name, value] : headers)
        request.headers.Set(name, value);
    // A response held in the local cache is not used, so the request goes out to the server.
    request.cachePolicy = plat::kURLRequestReloadIgnoringLocalCacheData;
    return request;
}

std::shared_ptr<ZizavWWWConnectionDelegate> ZizavWWWConnectionDelegate::newDelegateWithCStringURL(const char* url,
    void* udata)
{
    return newDelegateWithURL(plat::URL::Parse(url != nullptr ? url : ""), udata);
}

// Makes whichever class the setting names at the time of the call. The result is null if that name
// does not yield a ZizavWWWConnectionDelegate, so callers must check it.
std::shared_ptr<ZizavWWWConnectionDelegate> ZizavWWWConnectionDelegate::newDelegateWithURL(const std::optional<plat::URL>& url,
    void* udata)
{
    RegisterWebConnectionClasses();
    std::unique_ptr<plat::Object> object = plat::CreateInstance(WebConnectionDelegateClassName);
    auto* made = dynamic_cast<ZizavWWWConnectionDelegate*>(object.get());
    if (made == nullptr)
    {
        plat::HandleAssertionFailure("+[ZizavWWWConnectionDelegate newDelegateWithURL:udata:]", nullptr, kWWWConnectionSource, 94,
            "You MUST subclass ZizavWWWConnectionDelegate");
        return nullptr;
    }
    // Ownership moves only after the cast has succeeded; on the failure path above, the unique_ptr
    // still deletes the object. The shared_ptr is built from the delegate type, which also sets up
    // shared_from_this.
    object.release();
    std::shared_ptr<ZizavWWWConnectionDelegate> delegate(made);
    delegate->initWithURL(url, udata);
    return delegate;
}

plat::URLRequest ZizavWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method, const std::string& url,
    const std::map<std::string, std::string>& headers)
{
    RegisterWebConnectionClasses();
    std::unique_ptr<plat::Object> object = plat::CreateInstance(WebRequestProviderClassName);
    // This casts sideways from the registry's base to the provider interface, so a custom provider
    // must derive from both plat::Object and ZizavWWWRequestProvider. The provider lives only
    // until this function returns; the request is handed back by value.
    auto* provider = dynamic_cast<ZizavWWWRequestProvider*>(object.get());
    if (provider == nullptr)
    {
        plat::HandleAssertionFailure("+[ZizavWWWConnectionDelegate newRequestForHTTPMethod:url:headers:]", nullptr,
            kWWWConnectionSource, 107, "You MUST implement ZizavWWWRequestProvider protocol");
        return plat::URLRequest();
    }
    return provider->allocRequestForHTTPMethod(method, url, headers);
}

// Sets up the state that later calls rely on: the retry count, the transport object and the URL
// used for the request. A URL that did not parse leaves _url empty.
void ZizavWWWConnectionDelegate::initWithURL(const std::optional<plat::URL>& url, void* udata)
{
    _retryCount = 0;
    _url = url ? url->AbsoluteString() : "";
    // With a user name in the URL, the credentials are moved into _user and _password and _url is
    // rebuilt without them. They are then used only to answer an authentication challenge.
    if (url && url->User())
        _url = extractUserPassFromUrl(*url);
    _udata = udata;
    if (url && strcasecmp(url->Scheme().c_str(), "http") == 0)
        plat::SystemLog("You are using download over http. Currently Zizav adds NSAllowsArbitraryLoads to Info.plist "
                        "to simplify transition, but it will be removed soon. Please consider updating to https.");
}

// Puts the URL together again from its parts, adding a separator only for parts that are present:
// port 8080 becomes ":8080", a query b=1 becomes "?b=1", and a missing one adds nothing.
std::string ZizavWWWConnectionDelegate::extractUserPassFromUrl(const plat::URL& url)
{
    _user = url.User();
    _password = url.Password();
    std::string result = url.Scheme() + "://" + url.Host();
    if (url.Port())
        result += ":" + std::to_string(*url.Port());
    result += url.Path();
    // The query stays: without it the request would name another resource.
    if (url.Query())
        result += "?" + *url.Query();
    if (url.Fragment())
        result += "#" + *url.Fragment();
    return result;
}

// Returns a copy made under the lock, so changing it has no effect until it is given back through
// setRequest.
plat::URLRequest ZizavWWWConnectionDelegate::request() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return _request;
}

void ZizavWWWConnectionDelegate::setRequest(plat::URLRequest request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    _request = std::move(request);
}

// Hands out a shared reference so that callers can use the connection after the lock is released.
// Start and Cancel are called that way, and callbacks they trigger can take the mutex again.
std::shared_ptr<plat::URLConnection> ZizavWWWConnectionDelegate::connection() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return _connection;
}

void ZizavWWWConnectionDelegate::setConnection(std::shared_ptr<plat::URLConnection> connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    _connection = std::move(connection);
}

// Needs setConnection first, as without a connection nothing is started. A cancel made before this
// call has already set its flag, and Start is then skipped.
void ZizavWWWConnectionDelegate::startConnection()
{
    // Started before the connection runs: a cancel from its first callbacks, which may come
    // before Start returns, reaches the connection (a started connection refuses to start
    // once cancelled).
    _connectionStarted = true;
    if (!_connectionCancelled)
    {
        if (std::shared_ptr<plat::URLConnection> started = connection())
            started->Start();
    }
}

// Before the start there is nothing running to stop, so only the flag is set and a later
// startConnection does nothing. Calling it again is allowed and cancels the same connection again.
void ZizavWWWConnectionDelegate::cancelConnection()
{
    if (_connectionStarted)
    {
        if (std::shared_ptr<plat::URLConnection> running = connection())
            running->Cancel();
    }
    _connectionCancelled = true;
}

// The cancel has to come before the lock: cancelConnection reads the connection through its
// getter, which takes the same non-recursive mutex, and would deadlock inside it.
void ZizavWWWConnectionDelegate::cleanup()
{
    cancelConnection();
    std::lock_guard<std::mutex> lock(m_Mutex);
    _connection.reset();
    _request = plat::URLRequest();
}

// Answering false leaves the challenge to the caller, which then tries the URL's own credentials.
bool ZizavWWWConnectionDelegate::handleAuthenticationChallenge(plat::URLConnection&, plat::AuthenticationChallenge&)
{
    return false;
}

// The transport hears the status first, then each header, then the response with its expected
// length. Redirects that are handled manually come through here too.
void ZizavWWWConnectionDelegate::handleResponse(const plat::URLResponse& response)
{
    _status = response.statusCode;
    Callbacks().reportStatus(_udata, _status);
    for (const auto& [name, value] : response.headers.Entries())
        Callbacks().reportHeader(_udata, name.c_str(), value.c_str());
    int64_t expected = response.expectedContentLength;
    // An unknown length (zero or negative) is reported as 0, and so is the length of any 3xx
    // response, whose body is not the resource asked for. A 302 with 154 bytes reports 0; a 200
    // with 154 bytes reports 154.
    if (expected <= 0 || (_status >= 300 && _status <= 399))
        expected = 0;
    _estimatedLength = uint32_t(expected);
    _dataRecievd = 0;
    Callbacks().reportResponse(_udata, _estimatedLength);
}

// A call without a redirect response is let through unchanged. For a redirect in manual mode, the
// redirect itself is reported as the response and the connection stops, so following it is left to
// the transport.
std::optional<plat::URLRequest> ZizavWWWConnectionDelegate::WillSendRequest(plat::URLConnection&,
    const plat::URLRequest& request,
    const plat::URLResponse* redirectResponse)
{
    if (redirectResponse == nullptr || !manuallyHandleRedirect)
        return request;
    if (redirectResponse->isHTTP)
    {
        // The response is const, so a copy is built field by field. Its Location is replaced by
        // the URL of the proposed next request, which the platform has already worked out, so the
        // transport need not resolve a relative one.
        plat::URLResponse edited;
        edited.url = redirectResponse->url;
        edited.statusCode = redirectResponse->statusCode;
        edited.headers = redirectResponse->headers;
        edited.headers.Set("Location", request.url);
        edited.expectedContentLength = redirectResponse->expectedContentLength;
        handleResponse(edited);
    }
    else
    {
        handleResponse(*redirectResponse);
    }
    // Cancelling comes after the report, so the transport has the status and Location before the
    // connection ends. Returning no request refuses the redirect.
    cancelConnection();
    return std::nullopt;
}

void ZizavWWWConnectionDelegate::DidReceiveResponse(plat::URLConnection&, const plat::URLResponse& response)
{
    handleResponse(response);
}

void ZizavWWWConnectionDelegate::DidReceiveData(plat::URLConnection&, const uint8_t* bytes, size_t length)
{
    Callbacks().reportData(_udata, bytes, uint32_t(length), _estimatedLength);
}

// A failure produces two reports, the error and then the finish, so reportFinished alone does not
// mean success.
void ZizavWWWConnectionDelegate::DidFailWithError(plat::URLConnection&, const plat::URLError& error)
{
    Callbacks().reportError(_udata, error.code);
    Callbacks().reportFinished(_udata);
}

void ZizavWWWConnectionDelegate::DidFinishLoading(plat::URLConnection&)
{
    Callbacks().reportFinished(_udata);
}

// Progress on the body also drives a streamed upload: sent bytes make room, so the next chunk is
// offered now. Once FeedUpload answers false, the stream is closed to end the body and dropped,
// and later calls only report progress.
void ZizavWWWConnectionDelegate::DidSendBodyData(plat::URLConnection&, int64_t, int64_t totalWritten, int64_t)
{
    Callbacks().reportSent(_udata, uint64_t(totalWritten));
    if (outputStream && !FeedUpload(*this, *outputStream))
    {
        outputStream->Close();
        outputStream.reset();
    }
}

void ZizavWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(plat::URLConnection& connection,
    plat::AuthenticationChallenge& challenge)
{
    // Server trust is left to the platform's default evaluation. Returning here also keeps it from
    // raising _retryCount, so it does not use up the one attempt with credentials.
    if (challenge.authenticationMethod == plat::kAuthenticationMethodServerTrust)
    {
        challenge.PerformDefaultHandling();
        return;
    }
    if (handleAuthenticationChallenge(connection, challenge))
        return;
    ++_retryCount;
    // The URL's credentials are tried on the first counted challenge only. A second challenge
    // means they were not accepted, and it is cancelled below; sending them again could repeat
    // without end. Missing or empty credentials lead straight to the cancel.
    if (_retryCount == 1 && _user && _password && !_user->empty() && !_password->empty())
    {
        challenge.UseCredential(*_user, *_password, plat::CredentialPersistence::None);
        return;
    }
    challenge.Cancel();
}

bool ZizavWWWConnectionSelfSignedCertDelegate::handleAuthenticationChallenge(plat::URLConnection& connection,
    plat::AuthenticationChallenge& challenge)
{
    if (challenge.authenticationMethod == plat::kAuthenticationMethodServerTrust)
    {
        challenge.UseServerTrustCredential();
        return true;
    }
    return ZizavWWWConnectionDelegate::handleAuthenticationChallenge(connection, challenge);
}

// Only prepares the request; nothing is sent until StartWebRequestConnection. The result is null
// when no delegate could be made.
std::shared_ptr<ZizavWWWConnectionDelegate> CreateWebRequestConnection(void* udata, const WebRequestCallbacks& callbacks, const char* method,
    const std::map<std::string, std::string>& headers,
    const char* url)
{
    std::shared_ptr<ZizavWWWConnectionDelegate> delegate = ZizavWWWConnectionDelegate::newDelegateWithCStringURL(url, udata);
    if (!delegate)
        return nullptr;
    delegate->SetCallbacks(callbacks);
    // The URL is taken from the delegate and not from the argument, so a user name and password in
    // it do not end up in the request. A null method means GET.
    delegate->setRequest(ZizavWWWConnectionDelegate::newRequestForHTTPMethod(method != nullptr ? method : "GET",
        delegate->url(), headers));
    return delegate;
}

// The delegate must not be null here, unlike in the cancel and destroy functions. A length of 0
// sends no body; a length with a body pointer sends those bytes; a length without one streams the
// body from the transport's upload chunks.
void StartWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate, const void* body,
    uint32_t length, uint32_t, uint32_t timeoutSeconds)
{
    plat::URLRequest request = delegate->request();
    if (length != 0)
    {
        if (body != nullptr)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            // The bytes are copied, so the caller's buffer need not outlive this call.
            request.body = std::vector<uint8_t>(bytes, bytes + length);
            char text[16];
            snprintf(text, sizeof text, "%d", int(length));
            request.headers.Set("Content-Length", text);
        }
        else
        {
            // What is written to the output end comes out of the input end, which the connection
            // reads as the body. The total size is not declared, hence the chunked transfer
            // encoding.
            plat::BoundStreamPair pair = plat::CreateBoundStreamPair(kUploadBufferSize);
            request.bodyStream = pair.input;
            request.headers.Set("Transfer-Encoding", "chunked");
            pair.output->Open();
            // The first chunk is written before the connection starts, because further ones are
            // written only when DidSendBodyData reports progress. If it went in whole, the stream
            // is closed at once and the delegate gets none to keep feeding.
            if (FeedUpload(*delegate, *pair.output))
                delegate->outputStream = pair.output;
            else
                pair.output->Close();
        }
    }
    request.timeoutInterval = double(timeoutSeconds);
    delegate->setRequest(request);
    plat::OperationQueue& queue = CreateWebOperationQueue();
    std::shared_ptr<plat::URLConnection> connection = plat::URLConnection::Create(request, delegate);
    // The connection, the redirect mode and the callback queue are all set before startConnection,
    // since callbacks may arrive before that call returns.
    delegate->setConnection(connection);
    delegate->manuallyHandleRedirect = true;
    connection->SetDelegateQueue(&queue);
    delegate->startConnection();
}

void CancelWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate)
{
    if (delegate)
        delegate->cancelConnection();
}

// The reset gives up only the caller's share; the delegate object lives on while anything else
// still holds it. Cleaning up first makes sure the connection is cancelled even then.
void DestroyWebRequestConnection(std::shared_ptr<ZizavWWWConnectionDelegate>& delegate)
{
    if (!delegate)
        return;
    delegate->cleanup();
    delegate.reset();
}
