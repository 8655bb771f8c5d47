#include "Classes/Zizav/WWWConnection.h"

#include "Platform/Core/Exception.h"
#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/ThreadStops.h"
#include "Platform/Core/UnscannedStatic.h"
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
        return nullptr;
    },
    [](void*, int64_t) {},
    [](void*, int) {},
    [](void*) {},
};

// Writes the transport's next upload chunk; answers whether the stream is to be kept.
bool FeedUpload(const ZizavWWWConnectionDelegate& delegate, plat::OutputStream& stream)
{
    uint32_t length = 0;
    const uint8_t* chunk = delegate.Callbacks().getUploadChunk(delegate.Udata(), &length);
    const long written = stream.Write(chunk, length);
    delegate.Callbacks().consumeUpload(delegate.Udata(), written);
    return written < long(length);
}
}

ZizavWWWConnectionDelegate::ZizavWWWConnectionDelegate()
    : m_Callbacks(&kNoTransport)
{
}

void RegisterWebConnectionClasses()
{
    // First called on a job thread: the script runtime's walk of the statics never reads it.
    static std::once_flag registered PLAT_UNSCANNED_STATIC;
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
        queue = new plat::OperationQueue("com.cobblecart.WebOperationQueue", int(std::max(1u, std::thread::hardware_concurrency()) * 5));
        queue->StopAtTearDown(kThreadStopWait);
    });
    return *queue;
}

plat::URLRequest ZizavWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const std::string& method,
    const std::string& url,
    const std::map<std::string, std::string>& headers)
{
    plat::URLRequest request;
    request.url = url;
    request.method = method;
    for (const auto& [name, value] : headers)
        request.headers.Set(name, value);
    request.cachePolicy = plat::kURLRequestReloadIgnoringLocalCacheData;
    return request;
}

std::shared_ptr<ZizavWWWConnectionDelegate> ZizavWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url,
    void* udata)
{
    return NewDelegateWithURL(plat::URL::Parse(url != nullptr ? url : ""), udata);
}

std::shared_ptr<ZizavWWWConnectionDelegate> ZizavWWWConnectionDelegate::NewDelegateWithURL(const std::optional<plat::URL>& url,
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
    object.release();
    std::shared_ptr<ZizavWWWConnectionDelegate> delegate(made);
    delegate->InitWithURL(url, udata);
    return delegate;
}

plat::URLRequest ZizavWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
    const std::map<std::string, std::string>& headers)
{
    RegisterWebConnectionClasses();
    std::unique_ptr<plat::Object> object = plat::CreateInstance(WebRequestProviderClassName);
    auto* provider = dynamic_cast<ZizavWWWRequestProvider*>(object.get());
    if (provider == nullptr)
    {
        plat::HandleAssertionFailure("+[ZizavWWWConnectionDelegate newRequestForHTTPMethod:url:headers:]", nullptr,
            kWWWConnectionSource, 107, "You MUST implement ZizavWWWRequestProvider protocol");
        return plat::URLRequest();
    }
    return provider->AllocRequestForHTTPMethod(method, url, headers);
}

void ZizavWWWConnectionDelegate::InitWithURL(const std::optional<plat::URL>& url, void* udata)
{
    m_RetryCount = 0;
    m_Url = url ? url->AbsoluteString() : "";
    if (url && url->User())
        m_Url = ExtractUserPassFromUrl(*url);
    m_Udata = udata;
    if (url && strcasecmp(url->Scheme().c_str(), "http") == 0)
        plat::SystemLog("You are using download over http. Currently Zizav adds NSAllowsArbitraryLoads to Info.plist "
                        "to simplify transition, but it will be removed soon. Please consider updating to https.");
}

std::string ZizavWWWConnectionDelegate::ExtractUserPassFromUrl(const plat::URL& url)
{
    m_User = url.User();
    m_Password = url.Password();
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

plat::URLRequest ZizavWWWConnectionDelegate::Request() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Request;
}

void ZizavWWWConnectionDelegate::SetRequest(plat::URLRequest request)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Request = std::move(request);
}

std::shared_ptr<plat::URLConnection> ZizavWWWConnectionDelegate::Connection() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connection;
}

void ZizavWWWConnectionDelegate::SetConnection(std::shared_ptr<plat::URLConnection> connection)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Connection = std::move(connection);
}

void ZizavWWWConnectionDelegate::StartConnection()
{
    // Started before the connection runs: a cancel from its first callbacks, which may come
    // before Start returns, reaches the connection (a started connection refuses to start
    // once cancelled).
    m_ConnectionStarted = true;
    if (!m_ConnectionCancelled)
    {
        if (std::shared_ptr<plat::URLConnection> connection = Connection())
            connection->Start();
    }
}

void ZizavWWWConnectionDelegate::CancelConnection()
{
    if (m_ConnectionStarted)
    {
        if (std::shared_ptr<plat::URLConnection> connection = Connection())
            connection->Cancel();
    }
    m_ConnectionCancelled = true;
}

void ZizavWWWConnectionDelegate::Cleanup()
{
    CancelConnection();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Connection.reset();
    m_Request = plat::URLRequest();
}

bool ZizavWWWConnectionDelegate::HandleAuthenticationChallenge(plat::URLConnection&, plat::AuthenticationChallenge&)
{
    return false;
}

void ZizavWWWConnectionDelegate::HandleResponse(const plat::URLResponse& response)
{
    m_Status = response.statusCode;
    Callbacks().reportStatus(m_Udata, m_Status);
    for (const auto& [name, value] : response.headers.Entries())
        Callbacks().reportHeader(m_Udata, name.c_str(), value.c_str());
    int64_t expected = response.expectedContentLength;
    if (expected <= 0 || (m_Status >= 300 && m_Status <= 399))
        expected = 0;
    m_EstimatedLength = uint32_t(expected);
    m_DataReceived = 0;
    Callbacks().reportResponse(m_Udata, m_EstimatedLength);
}

std::optional<plat::URLRequest> ZizavWWWConnectionDelegate::WillSendRequest(plat::URLConnection&,
    const plat::URLRequest& request,
    const plat::URLResponse* redirectResponse)
{
    if (redirectResponse == nullptr || !manuallyHandleRedirect)
        return request;
    if (redirectResponse->isHTTP)
    {
        plat::URLResponse edited;
        edited.url = redirectResponse->url;
        edited.statusCode = redirectResponse->statusCode;
        edited.headers = redirectResponse->headers;
        edited.headers.Set("Location", request.url);
        edited.expectedContentLength = redirectResponse->expectedContentLength;
        HandleResponse(edited);
    }
    else
    {
        HandleResponse(*redirectResponse);
    }
    CancelConnection();
    return std::nullopt;
}

void ZizavWWWConnectionDelegate::DidReceiveResponse(plat::URLConnection&, const plat::URLResponse& response)
{
    HandleResponse(response);
}

void ZizavWWWConnectionDelegate::DidReceiveData(plat::URLConnection&, const uint8_t* bytes, size_t length)
{
    Callbacks().reportData(m_Udata, bytes, uint32_t(length), m_EstimatedLength);
}

void ZizavWWWConnectionDelegate::DidFailWithError(plat::URLConnection&, const plat::URLError& error)
{
    Callbacks().reportError(m_Udata, error.code);
    Callbacks().reportFinished(m_Udata);
}

void ZizavWWWConnectionDelegate::DidFinishLoading(plat::URLConnection&)
{
    Callbacks().reportFinished(m_Udata);
}

void ZizavWWWConnectionDelegate::DidSendBodyData(plat::URLConnection&, int64_t, int64_t totalWritten, int64_t)
{
    Callbacks().reportSent(m_Udata, uint64_t(totalWritten));
    if (outputStream && !FeedUpload(*this, *outputStream))
    {
        outputStream->Close();
        outputStream.reset();
    }
}

void ZizavWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(plat::URLConnection& connection,
    plat::AuthenticationChallenge& challenge)
{
    if (challenge.authenticationMethod == plat::kAuthenticationMethodServerTrust)
    {
        challenge.PerformDefaultHandling();
        return;
    }
    if (HandleAuthenticationChallenge(connection, challenge))
        return;
    ++m_RetryCount;
    if (m_RetryCount == 1 && m_User && m_Password && !m_User->empty() && !m_Password->empty())
    {
        challenge.UseCredential(*m_User, *m_Password, plat::CredentialPersistence::None);
        return;
    }
    challenge.Cancel();
}

bool ZizavWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(plat::URLConnection& connection,
    plat::AuthenticationChallenge& challenge)
{
    if (challenge.authenticationMethod == plat::kAuthenticationMethodServerTrust)
    {
        challenge.UseServerTrustCredential();
        return true;
    }
    return ZizavWWWConnectionDelegate::HandleAuthenticationChallenge(connection, challenge);
}

std::shared_ptr<ZizavWWWConnectionDelegate> CreateWebRequestConnection(void* udata, const WebRequestCallbacks& callbacks, const char* method,
    const std::map<std::string, std::string>& headers,
    const char* url)
{
    std::shared_ptr<ZizavWWWConnectionDelegate> delegate = ZizavWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    if (!delegate)
        return nullptr;
    delegate->SetCallbacks(callbacks);
    delegate->SetRequest(ZizavWWWConnectionDelegate::NewRequestForHTTPMethod(method != nullptr ? method : "GET",
        delegate->Url(), headers));
    return delegate;
}

void StartWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate, const void* body,
    uint32_t length, uint32_t, uint32_t timeoutSeconds)
{
    plat::URLRequest request = delegate->Request();
    if (length != 0)
    {
        if (body != nullptr)
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            request.body = std::vector<uint8_t>(bytes, bytes + length);
            char text[16];
            snprintf(text, sizeof text, "%d", int(length));
            request.headers.Set("Content-Length", text);
        }
        else
        {
            plat::BoundStreamPair pair = plat::CreateBoundStreamPair(kUploadBufferSize);
            request.bodyStream = pair.input;
            request.headers.Set("Transfer-Encoding", "chunked");
            pair.output->Open();
            if (FeedUpload(*delegate, *pair.output))
                delegate->outputStream = pair.output;
            else
                pair.output->Close();
        }
    }
    request.timeoutInterval = double(timeoutSeconds);
    delegate->SetRequest(request);
    plat::OperationQueue& queue = CreateWebOperationQueue();
    std::shared_ptr<plat::URLConnection> connection = plat::URLConnection::Create(request, delegate);
    delegate->SetConnection(connection);
    delegate->manuallyHandleRedirect = true;
    connection->SetDelegateQueue(&queue);
    delegate->StartConnection();
}

void CancelWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate)
{
    if (delegate)
        delegate->CancelConnection();
}

void DestroyWebRequestConnection(std::shared_ptr<ZizavWWWConnectionDelegate>& delegate)
{
    if (!delegate)
        return;
    delegate->Cleanup();
    delegate.reset();
}
