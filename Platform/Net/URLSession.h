#pragma once

#include "Platform/Net/URLRequest.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat
{
class URLSession;
struct URLError;

// One stored cookie.
struct HTTPCookie
{
    std::string domain;
    std::string path;
    bool secure = false;
    // Seconds since 1970; none for a cookie that ends with the session.
    std::optional<double> expiresDate;
    std::string name;
    std::string value;
};

// A cookie jar that sessions share. Shared() is the process-wide store.
class HTTPCookieStorage
{
public:
    static HTTPCookieStorage& Shared();
    HTTPCookieStorage();
    ~HTTPCookieStorage();
    HTTPCookieStorage(const HTTPCookieStorage&) = delete;
    HTTPCookieStorage& operator=(const HTTPCookieStorage&) = delete;

    // The cookies that a request to `url` would carry (domain, path and secure flag matched).
    std::vector<HTTPCookie> CookiesForURL(const std::string& url) const;
    std::vector<HTTPCookie> AllCookies() const;
    // Stores a cookie as a "Set-Cookie" field received from `url` would.
    void SetCookieFromHeader(const std::string& url, const std::string& setCookieValue);
    void DeleteAllCookies();

    // The libcurl share handle behind the store (CURLSH*).
    void* ShareHandle() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

// The settings of a session. Ephemeral() keeps nothing on disk.
struct URLSessionConfiguration
{
    static URLSessionConfiguration Ephemeral();

    // Seconds a request may stay idle (connecting, or waiting for data); <= 0 is no limit.
    double timeoutIntervalForRequest = 60.0;
    // Null: no cookies are stored or sent.
    HTTPCookieStorage* cookieStorage = nullptr;
    // A PEM file of certificate authorities trusted in place of the system's; empty uses the
    // system's. Server certificates are always verified.
    std::string trustedCertificatesFile;
};

// Timings of one request/response exchange, in seconds from the task's start; negative when
// the phase did not happen.
struct URLSessionTaskTransactionMetrics
{
    std::string url;
    double domainLookupStart = -1, domainLookupEnd = -1;
    double connectStart = -1, connectEnd = -1;
    double requestStart = -1, requestEnd = -1;
    double responseStart = -1, responseEnd = -1;
    bool reusedConnection = false;
};

struct URLSessionTaskMetrics
{
    // Seconds from start to completion.
    double taskInterval = 0;
    int redirectCount = 0;
    std::vector<URLSessionTaskTransactionMetrics> transactionMetrics;
};

// One request run by a session.
class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask>
{
public:
    int TaskIdentifier() const { return m_Identifier; }
    const URLRequest& OriginalRequest() const { return m_Request; }
    // Queues the transfer once.
    void Resume();
    // Ends the transfer: the delegate learns of it as a failure with kURLErrorCancelled.
    void Cancel();
    bool IsCancelled() const { return m_Cancelled.load(); }

private:
    friend class URLSession;
    URLSessionDataTask(std::weak_ptr<URLSession> owner, URLRequest request, int identifier);

    std::weak_ptr<URLSession> m_Owner;
    URLRequest m_Request;
    int m_Identifier;
    std::atomic<bool> m_Resumed {false};
    std::atomic<bool> m_Cancelled {false};
};

enum class URLSessionResponseDisposition
{
    Cancel,
    Allow,
};

// What a session tells its delegate. Every call runs on the session's transfer thread, one at
// a time; for a task: DidReceiveResponse, DidReceiveData..., DidFinishCollectingMetrics (after
// a transfer that reached the network), then DidComplete.
class URLSessionDataDelegate
{
public:
    virtual ~URLSessionDataDelegate() = default;
    virtual URLSessionResponseDisposition DidReceiveResponse(URLSession&, URLSessionDataTask&, const URLResponse&)
    {
        return URLSessionResponseDisposition::Allow;
    }
    virtual void DidReceiveData(URLSession&, URLSessionDataTask&, const uint8_t*, size_t) {}
    virtual void DidFinishCollectingMetrics(URLSession&, URLSessionDataTask&, const URLSessionTaskMetrics&) {}
    // error is null on success; an HTTP status is never an error.
    virtual void DidComplete(URLSession&, URLSessionDataTask&, const URLError* /*error*/) {}
    // The last call: after InvalidateAndCancel (error null).
    virtual void DidBecomeInvalid(URLSession&, const URLError* /*error*/) {}
};

// A session: runs its data tasks together on one thread over libcurl's multi interface, so
// connections are reused between the tasks. Redirects are followed within http and https,
// never from https to http, and the caller's credentials stay with their origin. The session keeps its
// delegate until it has become invalid.
class URLSession : public std::enable_shared_from_this<URLSession>
{
public:
    static std::shared_ptr<URLSession> Create(URLSessionConfiguration configuration,
        std::shared_ptr<URLSessionDataDelegate> delegate);
    ~URLSession();

    const URLSessionConfiguration& Configuration() const { return m_Configuration; }
    // A new task, not started.
    std::shared_ptr<URLSessionDataTask> DataTask(URLRequest request);
    // Cancels every task and ends the session: no new task starts; the delegate gets
    // DidBecomeInvalid last. Waits for the session's thread unless called on it.
    void InvalidateAndCancel();
    bool IsInvalidated() const;

private:
    friend class URLSessionDataTask;
    struct State;
    URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDataDelegate> delegate);
    void Enqueue(std::shared_ptr<URLSessionDataTask> task);
    void Wake();

    URLSessionConfiguration m_Configuration;
    std::shared_ptr<State> m_Shared;
};
}
