#pragma once

#include <memory>
#include <string>

namespace net
{
struct AsyncHttpRequestImpl;
struct HttpTaskImpl;
struct HttpTaskQueueImpl;

struct HttpTask
{
    std::shared_ptr<HttpTaskImpl> impl;
    // From a process-wide counter; the first task is 1.
    int id = 0;
};

// Runs submitted requests over URL sessions (one per request time-out) and delivers their
// outcomes on the one thread that calls run(). Idle sessions close when the application
// resigns active. The owner calls stop() and joins the run() thread before destroying it.
class HttpTaskQueue
{
public:
    HttpTaskQueue();
    ~HttpTaskQueue();
    HttpTaskQueue(const HttpTaskQueue&) = delete;
    HttpTaskQueue& operator=(const HttpTaskQueue&) = delete;

    // Any thread.
    HttpTask submit(std::unique_ptr<AsyncHttpRequestImpl>&& request);
    // Delivers finished tasks until stop().
    void run();
    void stop();

    // Sessions open now, and their time-outs (tests).
    size_t sessionCount() const;
    bool hasSession(double timeoutSeconds) const;
    // What resigning active does.
    void closeIdleSessions();

    // A PEM file of authorities trusted in place of the system's, for sessions made after
    // the call; empty restores the system's. For tests against a local HTTPS server.
    static void setTrustedCertificatesForTesting(const std::string& pemFile);

private:
    std::unique_ptr<HttpTaskQueueImpl> m_impl;
};

} // namespace net
