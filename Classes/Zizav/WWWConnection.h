#pragma once

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Net/URL.h"
#include "Platform/Net/URLConnection.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace plat
{
class OperationQueue;
class OutputStream;
}

// The class-name settings read each time a request is made.
extern std::string WebConnectionDelegateClassName; // "ZizavWWWConnectionDelegate"
extern std::string WebRequestProviderClassName;    // "ZizavWWWRequestDefaultProvider"

// How a connection reports to the transport that made it (the engine's web-request transport,
// which links the shell and so passes its own functions); each takes the transport object.
struct WebRequestCallbacks
{
    void (*reportStatus)(void* udata, int status);
    void (*reportHeader)(void* udata, const char* name, const char* value);
    void (*reportResponse)(void* udata, uint32_t expectedLength);
    void (*reportData)(void* udata, const uint8_t* bytes, uint32_t length, uint32_t expectedLength);
    void (*reportSent)(void* udata, uint64_t totalWritten);
    const uint8_t* (*getUploadChunk)(void* udata, uint32_t* length);
    void (*consumeUpload)(void* udata, int64_t count);
    void (*reportError)(void* udata, int code);
    void (*reportFinished)(void* udata);
};

// Makes the platform request of a web request.
class ZizavWWWRequestProvider
{
public:
    virtual ~ZizavWWWRequestProvider() = default;
    virtual plat::URLRequest allocRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers) = 0;
};

// The default provider: the URL, the method, exactly the given headers, local cache ignored.
class ZizavWWWRequestDefaultProvider : public plat::Object, public ZizavWWWRequestProvider
{
public:
    plat::URLRequest allocRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers) override;
};

// Carries one engine web request over a URL connection and reports to its transport object.
class ZizavWWWConnectionDelegate : public plat::Object,
                                   public plat::URLConnectionDelegate,
                                   public std::enable_shared_from_this<ZizavWWWConnectionDelegate>
{
public:
    ZizavWWWConnectionDelegate();

    static std::shared_ptr<ZizavWWWConnectionDelegate> newDelegateWithCStringURL(const char* url, void* udata);
    static std::shared_ptr<ZizavWWWConnectionDelegate> newDelegateWithURL(const std::optional<plat::URL>& url, void* udata);
    static plat::URLRequest newRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers);

    void initWithURL(const std::optional<plat::URL>& url, void* udata);
    // Keeps user and password, answers the URL without them.
    std::string extractUserPassFromUrl(const plat::URL& url);

    void startConnection();
    void cancelConnection();
    void abort() { cancelConnection(); }
    void cleanup();

    // Challenges other than server trust come here first; YES when handled.
    virtual bool handleAuthenticationChallenge(plat::URLConnection& connection, plat::AuthenticationChallenge& challenge);
    void handleResponse(const plat::URLResponse& response);

    // The connection's callbacks.
    std::optional<plat::URLRequest> WillSendRequest(plat::URLConnection&, const plat::URLRequest& request,
        const plat::URLResponse* redirectResponse) override;
    void DidReceiveResponse(plat::URLConnection&, const plat::URLResponse& response) override;
    void DidReceiveData(plat::URLConnection&, const uint8_t* bytes, size_t length) override;
    void DidFailWithError(plat::URLConnection&, const plat::URLError& error) override;
    void DidFinishLoading(plat::URLConnection&) override;
    void DidSendBodyData(plat::URLConnection&, int64_t written, int64_t totalWritten, int64_t totalExpected) override;
    void WillSendRequestForAuthenticationChallenge(plat::URLConnection& connection,
        plat::AuthenticationChallenge& challenge) override;

    void* udata() const { return _udata; }
    // Until set, the connection reports to no one.
    const WebRequestCallbacks& Callbacks() const { return *m_Callbacks; }
    void SetCallbacks(const WebRequestCallbacks& callbacks) { m_Callbacks = &callbacks; }
    plat::URLRequest request() const;
    void setRequest(plat::URLRequest request);
    std::shared_ptr<plat::URLConnection> connection() const;
    void setConnection(std::shared_ptr<plat::URLConnection> connection);
    const std::string& url() const { return _url; }
    const std::optional<std::string>& user() const { return _user; }
    const std::optional<std::string>& password() const { return _password; }
    int Status() const { return _status; }
    uint32_t EstimatedLength() const { return _estimatedLength; }
    int RetryCount() const { return _retryCount; }
    bool ConnectionStarted() const { return _connectionStarted; }
    bool ConnectionCancelled() const { return _connectionCancelled; }
    std::shared_ptr<plat::OutputStream> outputStream;
    std::atomic<bool> shouldAbort {false};
    std::atomic<bool> manuallyHandleRedirect {false};

private:
    void* _udata = nullptr;
    const WebRequestCallbacks* m_Callbacks;
    mutable std::mutex m_Mutex;
    plat::URLRequest _request;
    std::shared_ptr<plat::URLConnection> _connection;
    std::string _url;
    std::optional<std::string> _user;
    std::optional<std::string> _password;
    int _status = 0;
    uint32_t _estimatedLength = 0;
    uint32_t _dataRecievd = 0;
    int _retryCount = 0;
    std::atomic<bool> _connectionStarted {false};
    std::atomic<bool> _connectionCancelled {false};
};

// Answers server-trust challenges with the server's trust; since the base class performs the
// default handling for those before it asks this hook, it changes nothing.
class ZizavWWWConnectionSelfSignedCertDelegate : public ZizavWWWConnectionDelegate
{
public:
    bool handleAuthenticationChallenge(plat::URLConnection& connection, plat::AuthenticationChallenge& challenge) override;
};

// Registers the two delegate classes and the default provider under their names (once).
void RegisterWebConnectionClasses();

// The shared web operation queue (made once, at most five operations per processor).
plat::OperationQueue& CreateWebOperationQueue();

// Plain functions of the engine's web-request transport.
// The connection reports to udata through callbacks, which outlive it.
std::shared_ptr<ZizavWWWConnectionDelegate> CreateWebRequestConnection(void* udata, const WebRequestCallbacks& callbacks, const char* method,
    const std::map<std::string, std::string>& headers,
    const char* url);
void StartWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate, const void* body,
    uint32_t length, uint32_t unused, uint32_t timeoutSeconds);
void CancelWebRequestConnection(const std::shared_ptr<ZizavWWWConnectionDelegate>& delegate);
// Cleans up and gives up the caller's ownership (the pointer is null afterwards).
void DestroyWebRequestConnection(std::shared_ptr<ZizavWWWConnectionDelegate>& delegate);
