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
    virtual plat::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers) = 0;
};

// The default provider: the URL, the method, exactly the given headers, local cache ignored.
class ZizavWWWRequestDefaultProvider : public plat::Object, public ZizavWWWRequestProvider
{
public:
    plat::URLRequest AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers) override;
};

// Carries one engine web request over a URL connection and reports to its transport object.
class ZizavWWWConnectionDelegate : public plat::Object,
                                   public plat::URLConnectionDelegate,
                                   public std::enable_shared_from_this<ZizavWWWConnectionDelegate>
{
public:
    ZizavWWWConnectionDelegate();

    static std::shared_ptr<ZizavWWWConnectionDelegate> NewDelegateWithCStringURL(const char* url, void* udata);
    static std::shared_ptr<ZizavWWWConnectionDelegate> NewDelegateWithURL(const std::optional<plat::URL>& url, void* udata);
    static plat::URLRequest NewRequestForHTTPMethod(const std::string& method, const std::string& url,
        const std::map<std::string, std::string>& headers);

    void InitWithURL(const std::optional<plat::URL>& url, void* udata);
    // Keeps user and password, answers the URL without them.
    std::string ExtractUserPassFromUrl(const plat::URL& url);

    void StartConnection();
    void CancelConnection();
    void Abort() { CancelConnection(); }
    void Cleanup();

    // Challenges other than server trust come here first; YES when handled.
    virtual bool HandleAuthenticationChallenge(plat::URLConnection& connection, plat::AuthenticationChallenge& challenge);
    void HandleResponse(const plat::URLResponse& response);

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

    void* Udata() const { return m_Udata; }
    // Until set, the connection reports to no one.
    const WebRequestCallbacks& Callbacks() const { return *m_Callbacks; }
    void SetCallbacks(const WebRequestCallbacks& callbacks) { m_Callbacks = &callbacks; }
    plat::URLRequest Request() const;
    void SetRequest(plat::URLRequest request);
    std::shared_ptr<plat::URLConnection> Connection() const;
    void SetConnection(std::shared_ptr<plat::URLConnection> connection);
    const std::string& Url() const { return m_Url; }
    const std::optional<std::string>& User() const { return m_User; }
    const std::optional<std::string>& Password() const { return m_Password; }
    int Status() const { return m_Status; }
    uint32_t EstimatedLength() const { return m_EstimatedLength; }
    int RetryCount() const { return m_RetryCount; }
    bool ConnectionStarted() const { return m_ConnectionStarted; }
    bool ConnectionCancelled() const { return m_ConnectionCancelled; }
    std::shared_ptr<plat::OutputStream> outputStream;
    std::atomic<bool> shouldAbort {false};
    std::atomic<bool> manuallyHandleRedirect {false};

private:
    void* m_Udata = nullptr;
    const WebRequestCallbacks* m_Callbacks;
    mutable std::mutex m_Mutex;
    plat::URLRequest m_Request;
    std::shared_ptr<plat::URLConnection> m_Connection;
    std::string m_Url;
    std::optional<std::string> m_User;
    std::optional<std::string> m_Password;
    int m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    uint32_t m_DataReceived = 0;
    int m_RetryCount = 0;
    std::atomic<bool> m_ConnectionStarted {false};
    std::atomic<bool> m_ConnectionCancelled {false};
};

// Answers server-trust challenges with the server's trust; since the base class performs the
// default handling for those before it asks this hook, it changes nothing.
class ZizavWWWConnectionSelfSignedCertDelegate : public ZizavWWWConnectionDelegate
{
public:
    bool HandleAuthenticationChallenge(plat::URLConnection& connection, plat::AuthenticationChallenge& challenge) override;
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
