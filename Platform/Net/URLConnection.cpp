#include "Platform/Net/URLConnection.h"

#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/Net/BoundStreams.h"
#include "Platform/Net/Redirects.h"
#include "Platform/Net/URL.h"

#include <curl/curl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace plat
{
const char* const kAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
const char* const kAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
const char* const kAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

namespace
{
constexpr int kMaxRedirects = 16;
// How long the process's tear-down waits for a running transfer.
// Body bytes of a 401 kept until the delegate decides; a larger body is cut there.
constexpr size_t kMaxHeldBody = 1 << 20;

OperationQueue& DefaultQueue()
{
    // Never destroyed: a transfer still running when the process ends must not hold up its exit
    // for long. Its tear-down drops the waiting ones and gives the running ones a bounded wait.
    static OperationQueue* queue = [] {
        auto* made = new OperationQueue("cobblecart.urlconnection", 8);
        made->StopAtTearDown(kThreadStopWait);
        return made;
    }();
    return *queue;
}

void InitCurlOnce()
{
    // First called on any thread: the script runtime's walk of the statics never reads it.
    static std::once_flag initialized PLAT_UNSCANNED_STATIC;
    std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// "Basic realm="x"" -> method and realm.
void ParseChallenge(const std::string& header, AuthenticationChallenge& challenge)
{
    challenge.authenticationMethod =
        strncasecmp(header.c_str(), "Basic", 5) == 0 ? kAuthenticationMethodHTTPBasic : kAuthenticationMethodDefault;
    size_t realm = header.find("realm=");
    if (realm == std::string::npos)
        return;
    size_t begin = realm + 6;
    if (begin < header.size() && header[begin] == '"')
    {
        size_t end = header.find('"', begin + 1);
        challenge.realm = header.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
    }
    else
    {
        challenge.realm = Trim(header.substr(begin, header.find(',', begin) - begin));
    }
}
}

void AuthenticationChallenge::UseCredential(const std::string& user, const std::string& password,
    CredentialPersistence persistence)
{
    m_Answer = Answer::UseCredential;
    m_User = user;
    m_Password = password;
    m_Persistence = persistence;
}

void AuthenticationChallenge::UseServerTrustCredential()
{
    m_Answer = Answer::UseCredential;
    m_User.clear();
    m_Password.clear();
}

std::optional<URLRequest> URLConnectionDelegate::WillSendRequest(URLConnection&, const URLRequest& request,
    const URLResponse*)
{
    return request;
}

void URLConnectionDelegate::WillSendRequestForAuthenticationChallenge(URLConnection&,
    AuthenticationChallenge& challenge)
{
    challenge.PerformDefaultHandling();
}

// One request/response exchange on a fresh easy handle.
struct URLConnection::Transfer
{
    enum class Phase
    {
        Headers,
        Body,
        Redirect,
        Challenge,
    };

    URLConnection* owner = nullptr;
    const URLRequest* request = nullptr;
    bool allowRedirect = true;
    size_t bodyOffset = 0;
    int64_t sent = 0;
    int64_t reported = 0;
    int64_t expected = -1;
    URLResponse response;
    Phase phase = Phase::Headers;
    // Where a followable redirect leads (Phase::Redirect).
    std::optional<URL> redirectTarget;
    std::vector<uint8_t> heldBody;

    // Tells the delegate about body bytes sent since the last report.
    bool ReportSent()
    {
        if (sent <= reported)
            return true;
        const int64_t chunk = sent - reported;
        reported = sent;
        return owner->Deliver([&](URLConnectionDelegate& d) { d.DidSendBodyData(*owner, chunk, sent, expected); });
    }

    bool DeliverResponse()
    {
        phase = Phase::Body;
        return owner->Deliver([&](URLConnectionDelegate& d) { d.DidReceiveResponse(*owner, response); });
    }

    // A fresh easy handle set up for this exchange; the header list it points at is the
    // caller's to free after the transfer.
    CURL* MakeHandle(const std::optional<std::pair<std::string, std::string>>& credential, bool trustServer,
        curl_slist*& headers)
    {
        CURL* curl = curl_easy_init();
        headers = nullptr;
        const bool hasBody = (request->body && !request->body->empty()) || request->bodyStream;
        for (const auto& [name, value] : request->headers.Entries())
            headers = curl_slist_append(headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
        if (request->headers.Find("Expect") == nullptr)
            headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, request->url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Only the web: a URL from outside (or a redirect to one) never reads local files or
        // reaches other protocols.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (request->method == "HEAD")
        {
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        }
        else if (hasBody)
        {
            curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Transfer::OnRead);
            curl_easy_setopt(curl, CURLOPT_READDATA, this);
            if (request->method == "PUT")
            {
                curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(expected));
            }
            else
            {
                curl_easy_setopt(curl, CURLOPT_POST, 1L);
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(expected));
                if (request->method != "POST")
                    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request->method.c_str());
            }
        }
        else if (request->method == "POST")
        {
            // An empty body still announces its length.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
        }
        else if (request->method != "GET")
        {
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request->method.c_str());
        }
        if (request->timeoutInterval > 0 && request->timeoutInterval < 1e9)
        {
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request->timeoutInterval * 1000));
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1.0, std::ceil(request->timeoutInterval))));
        }
        if (credential)
        {
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_USERNAME, credential->first.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, credential->second.c_str());
        }
        if (trustServer)
        {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        }
        return curl;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* opaque)
    {
        Transfer& t = *static_cast<Transfer*>(opaque);
        const size_t length = size * count;
        std::string line = Trim(std::string(data, length));
        if (line.compare(0, 5, "HTTP/") == 0)
        {
            t.response.headers.Clear();
            size_t space = line.find(' ');
            t.response.statusCode = space == std::string::npos ? 0 : atoi(line.c_str() + space + 1);
            t.response.isHTTP = true;
            return length;
        }
        if (!line.empty())
        {
            size_t colon = line.find(':');
            if (colon != std::string::npos)
                t.response.headers.Append(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            return length;
        }
        const int status = t.response.statusCode;
        if (status >= 100 && status < 200)
            return length; // an interim response; the real one follows
        if (!t.ReportSent())
            return 0;
        const std::string* lengthField = t.response.headers.Find("Content-Length");
        t.response.expectedContentLength = lengthField ? strtoll(lengthField->c_str(), nullptr, 10) : -1;
        // A redirect that may not be followed (to another protocol, or from https to http) is
        // the answer itself.
        if (t.allowRedirect && (t.redirectTarget = FollowableRedirect(t.request->url, t.response)))
        {
            t.phase = Phase::Redirect;
            return 0; // the body of a redirect is not needed
        }
        if (status == 401 && t.response.headers.Find("WWW-Authenticate") != nullptr)
        {
            t.phase = Phase::Challenge;
            return length;
        }
        return t.DeliverResponse() ? length : 0;
    }

    static size_t OnData(char* data, size_t size, size_t count, void* opaque)
    {
        Transfer& t = *static_cast<Transfer*>(opaque);
        const size_t length = size * count;
        if (t.phase == Phase::Challenge)
        {
            const size_t room = kMaxHeldBody - std::min(kMaxHeldBody, t.heldBody.size());
            t.heldBody.insert(t.heldBody.end(), data, data + std::min(room, length));
            return length;
        }
        if (t.phase == Phase::Headers)
        {
            // No status line: not HTTP (a file URL).
            t.response.isHTTP = false;
            if (!t.DeliverResponse())
                return 0;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
        return t.owner->Deliver([&](URLConnectionDelegate& d) { d.DidReceiveData(*t.owner, bytes, length); })
                   ? length
                   : 0;
    }

    static size_t OnRead(char* buffer, size_t size, size_t count, void* opaque)
    {
        Transfer& t = *static_cast<Transfer*>(opaque);
        if (!t.ReportSent())
            return CURL_READFUNC_ABORT;
        const size_t room = size * count;
        size_t taken = 0;
        if (t.request->body)
        {
            const std::vector<uint8_t>& body = *t.request->body;
            taken = std::min(room, body.size() - t.bodyOffset);
            memcpy(buffer, body.data() + t.bodyOffset, taken);
            t.bodyOffset += taken;
        }
        else if (const std::shared_ptr<InputStream>& stream = t.request->bodyStream)
        {
            while ((taken = stream->Read(reinterpret_cast<uint8_t*>(buffer), room)) == 0 && !stream->AtEnd())
            {
                if (!stream->WaitReadable() || t.owner->IsCancelled())
                    return CURL_READFUNC_ABORT;
            }
        }
        t.sent += int64_t(taken);
        return taken;
    }

    static int OnProgress(void* opaque, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer*>(opaque)->owner->IsCancelled() ? 1 : 0;
    }
};

std::shared_ptr<URLConnection> URLConnection::Create(URLRequest request,
    std::shared_ptr<URLConnectionDelegate> delegate)
{
    return std::shared_ptr<URLConnection>(new URLConnection(std::move(request), std::move(delegate)));
}

URLConnection::URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : m_Request(std::move(request)), m_Delegate(std::move(delegate))
{
}

URLConnection::~URLConnection() = default;

void URLConnection::SetDelegateQueue(OperationQueue* queue)
{
    m_Queue = queue;
}

void URLConnection::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_StateMutex);
        if (m_Started || m_Cancelled || !m_Delegate)
            return;
        m_Started = true;
        m_ActiveStream = m_Request.bodyStream;
    }
    std::shared_ptr<URLConnection> self = shared_from_this();
    (m_Queue ? *m_Queue : DefaultQueue()).AddOperation([self] { self->Run(); });
}

void URLConnection::Cancel()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_DeliverMutex);
        m_Cancelled = true;
    }
    std::shared_ptr<URLConnectionDelegate> released;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    if (m_ActiveStream)
        m_ActiveStream->Interrupt();
    if (!m_Started)
        released = std::move(m_Delegate);
}

template<typename Call>
bool URLConnection::Deliver(Call call)
{
    std::lock_guard<std::recursive_mutex> lock(m_DeliverMutex);
    if (m_Cancelled)
        return false;
    call(*m_Delegate);
    return !m_Cancelled;
}

// The credential a challenge was answered with, and the origin it was given for: it is sent
// nowhere else.
struct URLConnection::RunCredential
{
    std::optional<std::pair<std::string, std::string>> userAndPassword;
    std::optional<URL> origin;
    int refused = 0;
};

bool URLConnection::AskServerTrust(const URL& url, bool& trustServer)
{
    AuthenticationChallenge challenge;
    challenge.authenticationMethod = kAuthenticationMethodServerTrust;
    challenge.host = url.Host();
    challenge.port = url.Port().value_or(443);
    if (!Deliver([&](URLConnectionDelegate& d) { d.WillSendRequestForAuthenticationChallenge(*this, challenge); }))
        return false;
    if (challenge.GetAnswer() == AuthenticationChallenge::Answer::Cancel)
    {
        Deliver([&](URLConnectionDelegate& d) {
            d.DidFailWithError(*this, {kURLErrorUserCancelledAuthentication, "cancelled"});
        });
        return false;
    }
    trustServer = challenge.GetAnswer() == AuthenticationChallenge::Answer::UseCredential;
    return true;
}

// The delegate may change the redirected request or refuse it; a refused redirect is the answer.
bool URLConnection::FollowRedirect(const URLRequest& request, Transfer& transfer, std::optional<URLRequest>& next)
{
    const URLRequest redirected = RedirectedRequest(request, *transfer.redirectTarget, transfer.response.statusCode);
    if (!Deliver([&](URLConnectionDelegate& d) {
            next = d.WillSendRequest(*this, redirected, &transfer.response);
        }))
        return false;
    if (!next && transfer.DeliverResponse())
        Deliver([&](URLConnectionDelegate& d) { d.DidFinishLoading(*this); });
    return true;
}

URLConnection::ChallengeOutcome URLConnection::AnswerCredentialChallenge(const URLRequest& request, const std::optional<URL>& url,
    Transfer& transfer, RunCredential& credential, std::optional<URLRequest>& next)
{
    AuthenticationChallenge challenge;
    ParseChallenge(*transfer.response.headers.Find("WWW-Authenticate"), challenge);
    challenge.host = url ? url->Host() : "";
    challenge.port = url ? url->Port().value_or(0) : 0;
    challenge.previousFailureCount = credential.refused;
    if (!Deliver([&](URLConnectionDelegate& d) { d.WillSendRequestForAuthenticationChallenge(*this, challenge); }))
        return ChallengeOutcome::kStop;
    const auto answer = challenge.GetAnswer();
    if (answer == AuthenticationChallenge::Answer::UseCredential)
    {
        credential.userAndPassword.emplace(challenge.CredentialUser(), challenge.CredentialPassword());
        credential.origin = url;
        ++credential.refused;
        next = request;
        return ChallengeOutcome::kRetry;
    }
    if (answer == AuthenticationChallenge::Answer::Cancel)
    {
        Deliver([&](URLConnectionDelegate& d) {
            d.DidFailWithError(*this, {kURLErrorUserCancelledAuthentication, "cancelled"});
        });
        return ChallengeOutcome::kStop;
    }
    // Without a credential the 401 itself is the answer.
    if (!transfer.DeliverResponse())
        return ChallengeOutcome::kStop;
    if (!transfer.heldBody.empty() &&
        !Deliver([&](URLConnectionDelegate& d) {
            d.DidReceiveData(*this, transfer.heldBody.data(), transfer.heldBody.size());
        }))
        return ChallengeOutcome::kStop;
    return ChallengeOutcome::kGoOn;
}

void URLConnection::Run()
{
    InitCurlOnce();
    std::optional<URLRequest> next;
    Deliver([&](URLConnectionDelegate& d) { next = d.WillSendRequest(*this, m_Request, nullptr); });
    RunCredential credential;
    int redirects = 0;
    while (next && !IsCancelled())
    {
        const URLRequest request = std::move(*next);
        next.reset();
        const std::optional<URL> url = URL::Parse(request.url);
        if (credential.userAndPassword && (!url || !credential.origin || !SameOrigin(*url, *credential.origin)))
            credential.userAndPassword.reset();
        bool trustServer = false;
        if (url && strcasecmp(url->Scheme().c_str(), "https") == 0 && !AskServerTrust(*url, trustServer))
            break;

        Transfer transfer;
        transfer.owner = this;
        transfer.request = &request;
        transfer.allowRedirect = redirects < kMaxRedirects;
        transfer.response.url = request.url;
        transfer.expected = request.body ? int64_t(request.body->size()) : -1;

        curl_slist* headers = nullptr;
        CURL* curl = transfer.MakeHandle(credential.userAndPassword, trustServer, headers);
        char errorText[CURL_ERROR_SIZE] = "";
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        const CURLcode result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        if (IsCancelled() || !transfer.ReportSent())
            break;

        if (transfer.phase == Transfer::Phase::Redirect)
        {
            ++redirects;
            if (!FollowRedirect(request, transfer, next))
                break;
            continue;
        }
        if (transfer.phase == Transfer::Phase::Challenge)
        {
            const ChallengeOutcome outcome = AnswerCredentialChallenge(request, url, transfer, credential, next);
            if (outcome == ChallengeOutcome::kStop)
                break;
            if (outcome == ChallengeOutcome::kRetry)
                continue;
        }

        if (result != CURLE_OK)
        {
            Deliver([&](URLConnectionDelegate& d) {
                d.DidFailWithError(*this, {URLErrorCodeFromCurl(result), errorText});
            });
            break;
        }
        if (transfer.phase == Transfer::Phase::Headers)
        {
            transfer.response.isHTTP = transfer.response.statusCode != 0;
            if (!transfer.DeliverResponse())
                break;
        }
        Deliver([&](URLConnectionDelegate& d) { d.DidFinishLoading(*this); });
    }
    std::shared_ptr<URLConnectionDelegate> released;
    std::lock_guard<std::mutex> lock(m_StateMutex);
    released = std::move(m_Delegate);
    m_ActiveStream.reset();
}
}
