#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace plat::testing
{
// A gate that handlers wait at until a test opens it; the test can observe waiters.
class Gate
{
public:
    Gate() = default;
    // Opens the gate and waits until no caller is left in Pass: a test that ends early (a failed
    // assertion before its Open) fails instead of hanging, and no handler touches a dead gate.
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void Open();
    // Blocks until Open.
    void Pass();
    // Blocks until at least `count` callers are waiting in Pass.
    void AwaitWaiters(int count);

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
    int m_Waiting = 0;
};

// An HTTP/1.1 server on 127.0.0.1 and a free port, for tests of network code. Requests are
// recorded in arrival order and answered by the handler registered for the method and path
// (404 otherwise). Handlers run on the server's threads.
class LocalHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string target; // path with query, as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The parts of a multipart form body, as the server's own parser reads them.
        struct Part
        {
            std::string name;
            std::string fileName;
            std::string contentType;
            std::string content;
        };
        std::vector<Part> parts;

        // The first value of a header (names compared without case); "" when absent.
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };
    struct Response
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Sends the status line and headers, then closes the connection before the body.
        bool drop = false;
    };
    using Handler = std::function<Response(const Request&)>;
    // Writes the next piece of a streamed body; answers false once the client is gone.
    using BodyWriter = std::function<bool(const char* bytes, size_t length)>;
    // A body written piece by piece on the server's thread: with `length` announced, or
    // chunked when it is -1.
    struct StreamedResponse
    {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        long long length = -1;
        std::function<void(const BodyWriter& write)> write;
    };
    using StreamHandler = std::function<StreamedResponse(const Request&)>;

    struct Options
    {
        // Both set: HTTPS with the certificate and key in these PEM files.
        std::string certificateFile;
        std::string keyFile;
        // 0: a free port.
        int port = 0;
        // Threads answering at once (0: the HTTP library's default, a few).
        int threads = 0;
        // Requests() keeps every request; a long-running server keeps none.
        bool record = true;
        // A server facing peers it does not trust (the local backend) sets `guarded`: each
        // connection is read by a thread of its own (at most `maxConnections`, so a slow or idle
        // peer holds no one else's worker), a request's head and body must arrive within
        // `requestMilliseconds` of its first byte (else 408 and the connection closes), a kept-alive
        // connection waits `idleMilliseconds` for its next request, and a body above `maxBody`
        // bytes is refused with 413: by its Content-Length before a byte of it is read, a chunked
        // one as it streams. Plain HTTP only; TLS keeps the library's handling with the same
        // body limit.
        bool guarded = false;
        size_t maxBody = 16u << 20;
        int requestMilliseconds = 10000;
        int idleMilliseconds = 5000;
        int maxConnections = 1024;
    };

    LocalHttpServer();
    // Serves HTTPS with the certificate and key in these PEM files.
    LocalHttpServer(const std::string& certificateFile, const std::string& keyFile);
    explicit LocalHttpServer(const Options& options);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // HEAD requests go to the "GET" handler.
    void Handle(const std::string& method, const std::string& path, Handler handler);
    // Answers every request that no handler of its own method and path takes.
    void HandleOthers(Handler handler);
    void HandleStream(const std::string& method, const std::string& path, StreamHandler handler);
    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" (https when serving TLS) followed by `path`.
    std::string URL(const std::string& path) const;
    std::vector<Request> Requests() const;

    // A port on 127.0.0.1 where nothing listens (connections are refused).
    static int UnusedPort();
    // The servers of the process: with none, no answer comes over the network.
    static int Running();

private:
    void Start(const Options& options);

    struct Impl;
    std::unique_ptr<Impl> m_Impl;
    int m_Port = 0;
    bool m_Tls = false;
    std::thread m_Thread;
};
}
