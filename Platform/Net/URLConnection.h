#pragma once

#include "Platform/Net/URLError.h"
#include "Platform/Net/URLRequest.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace plat
{
class OperationQueue;
class URL;
class URLConnection;

// Authentication methods of a challenge (the platform's names).
extern const char* const kAuthenticationMethodHTTPBasic;
extern const char* const kAuthenticationMethodDefault;
extern const char* const kAuthenticationMethodServerTrust;

enum class CredentialPersistence
{
    None,
    ForSession,
    Permanent,
};

// A challenge handed to the delegate. The delegate answers it before returning (a challenge
// left unanswered gets the default handling).
class AuthenticationChallenge
{
public:
    enum class Answer
    {
        None,
        UseCredential,
        ContinueWithoutCredential,
        PerformDefaultHandling,
        Cancel,
    };

    std::string authenticationMethod;
    std::string host;
    int port = 0;
    std::string realm;
    // How many credentials were already refused for this request.
    int previousFailureCount = 0;

    void UseCredential(const std::string& user, const std::string& password, CredentialPersistence persistence);
    // For a server-trust challenge: trust the server's certificate as presented.
    void UseServerTrustCredential();
    void ContinueWithoutCredential() { m_Answer = Answer::ContinueWithoutCredential; }
    void PerformDefaultHandling() { m_Answer = Answer::PerformDefaultHandling; }
    void Cancel() { m_Answer = Answer::Cancel; }

    Answer GetAnswer() const { return m_Answer; }
    const std::string& CredentialUser() const { return m_User; }
    const std::string& CredentialPassword() const { return m_Password; }
    CredentialPersistence Persistence() const { return m_Persistence; }

private:
    Answer m_Answer = Answer::None;
    std::string m_User;
    std::string m_Password;
    CredentialPersistence m_Persistence = CredentialPersistence::None;
};

// What a connection tells its delegate, on the connection's delegate queue, one call at a
// time, in the order the request produces them. After Cancel returns no call is made.
class URLConnectionDelegate
{
public:
    virtual ~URLConnectionDelegate() = default;

    // Before each request is sent: the first with no redirect response, then for each
    // redirect (3xx with "Location"). Answer the request to send, or none to not follow the
    // redirect (the redirect response then arrives as the response).
    virtual std::optional<URLRequest> WillSendRequest(URLConnection&, const URLRequest& request,
        const URLResponse* redirectResponse);
    virtual void DidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void DidReceiveData(URLConnection&, const uint8_t*, size_t) {}
    // totalBytesExpectedToWrite is -1 for a streamed body.
    virtual void DidSendBodyData(URLConnection&, int64_t, int64_t, int64_t) {}
    virtual void DidFailWithError(URLConnection&, const URLError&) {}
    virtual void DidFinishLoading(URLConnection&) {}
    // Server trust (https only, before connecting) and HTTP authentication (a 401 with
    // "WWW-Authenticate"). The default performs the default handling.
    virtual void WillSendRequestForAuthenticationChallenge(URLConnection&, AuthenticationChallenge& challenge);
};

// One request over libcurl (one easy handle), run as an operation of the delegate queue.
// The connection keeps its delegate until it finishes, fails or is cancelled.
class URLConnection : public std::enable_shared_from_this<URLConnection>
{
public:
    static std::shared_ptr<URLConnection> Create(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();

    // Where the delegate's calls run (and the transfer itself). Set before Start; without
    // one a process-wide queue is used.
    void SetDelegateQueue(OperationQueue* queue);
    // Starts once; later calls, and a start after Cancel, do nothing.
    void Start();
    // Stops the transfer. No delegate call begins after Cancel returns; one that is running
    // on another thread is waited for. Safe from inside a delegate call.
    void Cancel();

    const URLRequest& OriginalRequest() const { return m_Request; }
    bool IsCancelled() const { return m_Cancelled.load(); }
    bool IsStarted() const { return m_Started.load(); }

private:
    URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);

    struct Transfer;
    struct RunCredential;
    // What answering a server's credential challenge leaves the run to do.
    enum class ChallengeOutcome
    {
        kRetry,
        kStop,
        kGoOn,
    };
    void Run();
    // The steps of one request of the run; each false when the run stops.
    bool AskServerTrust(const URL& url, bool& trustServer);
    bool FollowRedirect(const URLRequest& request, Transfer& transfer, std::optional<URLRequest>& next);
    ChallengeOutcome AnswerCredentialChallenge(const URLRequest& request, const std::optional<URL>& url, Transfer& transfer,
        RunCredential& credential, std::optional<URLRequest>& next);
    template<typename Call>
    bool Deliver(Call call);

    URLRequest m_Request;
    std::shared_ptr<URLConnectionDelegate> m_Delegate;
    OperationQueue* m_Queue = nullptr;
    std::recursive_mutex m_DeliverMutex;
    std::mutex m_StateMutex;
    std::atomic<bool> m_Started {false};
    std::atomic<bool> m_Cancelled {false};
    std::shared_ptr<InputStream> m_ActiveStream;
};
}
