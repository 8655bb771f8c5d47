#include "Platform/Testing/LocalHttpServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <stdexcept>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat::testing
{
Gate::~Gate()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Open = true;
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Waiting == 0; });
}

void Gate::Open()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Open = true;
    m_Changed.notify_all();
}

void Gate::Pass()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    ++m_Waiting;
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Open; });
    --m_Waiting;
    // The gate's end waits for the last one to leave.
    m_Changed.notify_all();
}

void Gate::AwaitWaiters(int count)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Changed.wait(lock, [&] { return m_Waiting >= count; });
}

std::string LocalHttpServer::Request::Header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
    {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return "";
}

bool LocalHttpServer::Request::HasHeader(const std::string& name) const
{
    for (const auto& entry : headers)
    {
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

namespace
{
using Clock = std::chrono::steady_clock;

void setNoDelay(int socket)
{
    // Without it the second send of an answer (head, then body) waits for the peer's delayed
    // acknowledgement: about 40 ms per request on a kept-alive connection.
    const int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
}

// A connection's bytes for the HTTP library's request reader, under the guarded server's limits:
// the head is read whole first (so its Content-Length is judged before any of the body is read),
// every read waits only until the request's deadline, and the body's bytes are counted as they
// pass. Answers are gathered and sent once per answer (or per 64 KiB).
class GuardedStream : public httplib::Stream
{
public:
    enum class Head
    {
        Ready,
        Closed,
        Refused,
    };

    GuardedStream(int socket, const LocalHttpServer::Options& options, const std::atomic<int>& listening)
        : m_Socket(socket)
        , m_Options(options)
        , m_Listening(listening)
    {
    }

    // Waits up to the idle time for the next request's first byte; false when none comes.
    bool AwaitRequest()
    {
        if (m_Offset < m_Buffer.size())
            return true;
        return Fill(Clock::now() + std::chrono::milliseconds(m_Options.idleMilliseconds)) > 0;
    }

    // Reads the request's head whole within the request deadline and judges its body's size.
    Head ReadHead()
    {
        m_Deadline = Clock::now() + std::chrono::milliseconds(m_Options.requestMilliseconds);
        m_Delivered = 0;
        size_t end = std::string::npos;
        for (;;)
        {
            end = HeadEnd();
            if (end != std::string::npos)
                break;
            if (m_Buffer.size() - m_Offset > kMaxHead)
                return Refuse(431, "Request Header Fields Too Large", "the request head is too large");
            const ssize_t got = Fill(m_Deadline);
            if (got == 0)
                return Head::Closed;
            if (got < 0)
                return Refuse(408, "Request Timeout", "the request did not arrive in time");
        }
        m_HeadLength = end - m_Offset;
        bool chunked = false;
        bool sized = false;
        unsigned long long length = 0;
        const std::string head = m_Buffer.substr(m_Offset, m_HeadLength);
        for (size_t line = head.find('\n'); line != std::string::npos && line + 1 < head.size(); line = head.find('\n', line + 1))
        {
            const size_t colon = head.find(':', line + 1);
            const size_t next = head.find('\n', line + 1);
            if (colon == std::string::npos || (next != std::string::npos && colon > next))
                continue;
            const std::string name = head.substr(line + 1, colon - line - 1);
            std::string value = head.substr(colon + 1, (next == std::string::npos ? head.size() : next) - colon - 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (strcasecmp(name.c_str(), "Content-Length") == 0)
            {
                sized = true;
                char* stop = nullptr;
                length = std::strtoull(value.c_str(), &stop, 10);
                if (stop == value.c_str() || value[0] == '-')
                    length = 0;
            }
            else if (strcasecmp(name.c_str(), "Transfer-Encoding") == 0)
                chunked = chunked || strcasestr(value.c_str(), "chunked") != nullptr;
        }
        if (!chunked && sized && length > m_Options.maxBody)
            return Refuse(413, "Payload Too Large", "the body is larger than " + std::to_string(m_Options.maxBody) + " bytes");
        // A chunked body's framing is allowed an eighth more than the limit.
        m_BodyBudget = chunked ? m_Options.maxBody + m_Options.maxBody / 8 + 4096 : sized ? length
                                                                                          : m_Options.maxBody;
        // A peer that sends a request's head and body apart (without TCP_NODELAY) waits for the
        // head's acknowledgement before the body: sent at once, not 40 ms later.
        if ((chunked || length > 0) && m_Buffer.size() - end < (chunked ? 5 : length))
        {
            const int yes = 1;
            setsockopt(m_Socket, IPPROTO_TCP, TCP_QUICKACK, &yes, sizeof(yes));
        }
        return Head::Ready;
    }

    bool Refused() const { return m_Refused; }
    // Sends what the answer left gathered.
    bool Flush()
    {
        const bool sent = m_Out.empty() || SendAll(m_Out.data(), m_Out.size());
        m_Out.clear();
        return sent;
    }

    bool is_readable() const override { return m_Offset < m_Buffer.size() || !m_Refused; }
    bool is_writable() const override { return !m_Refused && !m_Broken; }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_Refused)
            return -1;
        if (!Flush())
            return -1;
        if (m_Offset == m_Buffer.size())
        {
            const ssize_t got = Fill(m_Deadline);
            if (got < 0)
            {
                Refuse(408, "Request Timeout", "the request did not arrive in time");
                return -1;
            }
            if (got == 0)
                return 0;
        }
        size_t take = std::min(size, m_Buffer.size() - m_Offset);
        if (m_Delivered + take > m_HeadLength)
        {
            const size_t body = m_Delivered + take - std::max(m_Delivered, m_HeadLength);
            const size_t bodyBefore = m_Delivered > m_HeadLength ? m_Delivered - m_HeadLength : 0;
            if (bodyBefore + body > m_BodyBudget)
            {
                Refuse(413, "Payload Too Large", "the body is larger than " + std::to_string(m_Options.maxBody) + " bytes");
                return -1;
            }
        }
        std::memcpy(ptr, m_Buffer.data() + m_Offset, take);
        m_Offset += take;
        m_Delivered += take;
        if (m_Offset == m_Buffer.size())
        {
            m_Buffer.clear();
            m_Offset = 0;
        }
        return static_cast<ssize_t>(take);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        // After a refusal of its own the library's answer is not sent.
        if (m_Refused)
            return static_cast<ssize_t>(size);
        if (m_Broken)
            return -1;
        m_Out.append(ptr, size);
        if (m_Out.size() >= kGather && !Flush())
            return -1;
        return static_cast<ssize_t>(size);
    }

    // Asked for each request; a connection's addresses do not change.
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        if (m_RemotePort < 0)
            Address(getpeername, m_RemoteIp, m_RemotePort);
        ip = m_RemoteIp;
        port = m_RemotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        if (m_LocalPort < 0)
            Address(getsockname, m_LocalIp, m_LocalPort);
        ip = m_LocalIp;
        port = m_LocalPort;
    }
    socket_t socket() const override { return m_Socket; }

private:
    static constexpr size_t kMaxHead = 64 * 1024;
    static constexpr size_t kGather = 64 * 1024;

    void Address(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_in address {};
        socklen_t length = sizeof address;
        ip.clear();
        port = 0;
        if (get(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
            return;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(address.sin_port);
    }

    // The end of the head (after its empty line) in the unread bytes, or npos.
    size_t HeadEnd() const
    {
        for (size_t i = m_Offset; i < m_Buffer.size(); ++i)
        {
            if (m_Buffer[i] != '\n')
                continue;
            if (i + 1 < m_Buffer.size() && m_Buffer[i + 1] == '\n')
                return i + 2;
            if (i + 2 < m_Buffer.size() && m_Buffer[i + 1] == '\r' && m_Buffer[i + 2] == '\n')
                return i + 3;
        }
        return std::string::npos;
    }

    // Waits for the socket until `deadline` (in slices, so a stopping server is noticed) and
    // reads what is there: the count, 0 at the peer's end, -1 at the deadline or an error.
    ssize_t Fill(Clock::time_point deadline)
    {
        char bytes[16 * 1024];
        if (Clock::now() >= deadline)
            return -1;
        // What has arrived is read at once; only an empty socket is waited for.
        const ssize_t ready = recv(m_Socket, bytes, sizeof bytes, MSG_DONTWAIT);
        if (ready >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        {
            if (ready > 0)
                m_Buffer.append(bytes, static_cast<size_t>(ready));
            return ready;
        }
        for (;;)
        {
            if (m_Listening.load() < 0)
                return -1;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return -1;
            pollfd wait {m_Socket, POLLIN, 0};
            const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left, 100)));
            if (ready < 0 && errno != EINTR)
                return -1;
            if (ready <= 0)
                continue;
            const ssize_t got = recv(m_Socket, bytes, sizeof bytes, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got > 0)
                m_Buffer.append(bytes, static_cast<size_t>(got));
            return got < 0 ? -1 : got;
        }
    }

    bool SendAll(const char* bytes, size_t size)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (size > 0 && !m_Broken)
        {
            const ssize_t sent = send(m_Socket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
            {
                bytes += sent;
                size -= static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                m_Broken = true;
            else
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                pollfd wait {m_Socket, POLLOUT, 0};
                if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) < 0)
                    m_Broken = true;
            }
        }
        return !m_Broken;
    }

    // Answers the request itself (the library never sees it whole) and ends the connection.
    Head Refuse(int status, const char* reason, const std::string& text)
    {
        m_Out.clear();
        const std::string body = "{\"error\":\"" + text + "\"}";
        const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                                   "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                                   "\r\n\r\n" + body;
        SendAll(answer.data(), answer.size());
        m_Refused = true;
        return Head::Refused;
    }

    int m_Socket;
    const LocalHttpServer::Options& m_Options;
    const std::atomic<int>& m_Listening;
    std::string m_Buffer;
    size_t m_Offset = 0;
    std::string m_Out;
    Clock::time_point m_Deadline;
    size_t m_HeadLength = 0;
    size_t m_Delivered = 0;
    size_t m_BodyBudget = 0;
    bool m_Refused = false;
    bool m_Broken = false;
    mutable std::string m_RemoteIp, m_LocalIp;
    mutable int m_RemotePort = -1, m_LocalPort = -1;
};

// A thread per connection, at most `limit` at once (later ones wait their turn): a connection
// that waits on its peer holds only its own thread.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    explicit ConnectionThreads(int limit)
        : m_Limit(std::max(1, limit))
    {
    }

    void enqueue(std::function<void()> fn) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Waiting.push_back(std::move(fn));
        if (m_Running < m_Limit)
        {
            ++m_Running;
            std::thread([this] { Work(); }).detach();
        }
    }

    void shutdown() override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_Running == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Waiting.empty())
        {
            std::function<void()> fn = std::move(m_Waiting.front());
            m_Waiting.pop_front();
            lock.unlock();
            fn();
            lock.lock();
        }
        --m_Running;
        // Under the lock: the queue may be gone once shutdown sees no thread left.
        m_Done.notify_all();
    }

    const int m_Limit;
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    std::list<std::function<void()>> m_Waiting;
    int m_Running = 0;
};

// The library's server with the guarded connection loop in place of its own.
class GuardedServer : public httplib::Server
{
public:
    explicit GuardedServer(const LocalHttpServer::Options& options)
        : m_Options(options)
    {
        new_task_queue = [this] { return new ConnectionThreads(m_Options.maxConnections); };
        set_payload_max_length(options.maxBody);
        set_keep_alive_max_count(1000);
    }

private:
    bool process_and_close_socket(socket_t socket) override
    {
        setNoDelay(socket);
        GuardedStream stream(socket, m_Options, svr_sock_);
        // Each answer on a kept-alive connection says how many more it takes.
        for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left)
        {
            if (!stream.AwaitRequest() || stream.ReadHead() != GuardedStream::Head::Ready)
                break;
            bool closed = false;
            const bool served = process_request(stream, left == 1, closed, nullptr);
            if (!stream.Flush() || stream.Refused() || !served || closed)
                break;
        }
        // The peer reads a refusal before the connection closes.
        ::shutdown(socket, SHUT_WR);
        if (stream.Refused())
        {
            char bytes[4096];
            const auto until = Clock::now() + std::chrono::milliseconds(200);
            pollfd wait {socket, POLLIN, 0};
            while (Clock::now() < until && poll(&wait, 1, 50) > 0 && recv(socket, bytes, sizeof bytes, 0) > 0)
                ;
        }
        ::close(socket);
        return true;
    }

    const LocalHttpServer::Options m_Options;
};

std::unique_ptr<httplib::Server> makeServer(const LocalHttpServer::Options& options)
{
    if (!options.certificateFile.empty())
    {
        auto server = std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(), options.keyFile.c_str());
        if (options.guarded)
            server->set_payload_max_length(options.maxBody);
        return server;
    }
    if (options.guarded)
        return std::make_unique<GuardedServer>(options);
    return std::make_unique<httplib::Server>();
}
}

struct LocalHttpServer::Impl
{
    static void ServeStream(StreamedResponse response, httplib::Response& out)
    {
        out.status = response.status;
        for (const auto& [name, value] : response.headers)
            out.set_header(name, value);
        const std::string type = out.has_header("Content-Type") ? out.get_header_value("Content-Type") : "application/octet-stream";
        auto write = response.write;
        auto provide = [write](httplib::DataSink& sink) {
            write([&sink](const char* bytes, size_t length) { return sink.write(bytes, length); });
            return true;
        };
        if (response.length >= 0)
            out.set_content_provider(size_t(response.length), type, [provide](size_t, size_t, httplib::DataSink& sink) { return provide(sink); });
        else
            out.set_chunked_content_provider(type, [provide](size_t, httplib::DataSink& sink) {
                provide(sink);
                sink.done();
                return true;
            });
    }

    std::unique_ptr<httplib::Server> owned;
    httplib::Server& server;

    explicit Impl(std::unique_ptr<httplib::Server> s)
        : owned(std::move(s))
        , server(*owned)
    {
    }
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    Handler others;
    std::map<std::pair<std::string, std::string>, StreamHandler> streamHandlers;
    std::vector<Request> requests;
    bool record = true;
    // A guarded server's handlers running at once (its connections are not counted), 0 for any.
    int handlerLimit = 0;
    int handlersRunning = 0;
    std::condition_variable handlerDone;

    void Serve(const httplib::Request& in, httplib::Response& out)
    {
        Request request;
        request.method = in.method;
        request.path = in.path;
        request.target = in.target;
        for (const auto& header : in.headers)
        {
            if (header.first != "REMOTE_ADDR" && header.first != "REMOTE_PORT" && header.first != "LOCAL_ADDR" &&
                header.first != "LOCAL_PORT")
                request.headers.emplace_back(header.first, header.second);
        }
        request.body = in.body;
        for (const auto& [name, file] : in.files)
            request.parts.push_back(Request::Part {file.name, file.filename, file.content_type, file.content});
        Handler handler;
        StreamHandler streamHandler;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (record)
                requests.push_back(request);
            const std::string method = in.method == "HEAD" ? "GET" : in.method;
            auto it = handlers.find({method, in.path});
            if (it != handlers.end())
                handler = it->second;
            auto streamed = streamHandlers.find({method, in.path});
            if (streamed != streamHandlers.end())
                streamHandler = streamed->second;
            else if (!handler)
                handler = others;
        }
        if (streamHandler)
        {
            ServeStream(streamHandler(request), out);
            return;
        }
        Response response;
        if (handler)
        {
            if (handlerLimit > 0)
            {
                std::unique_lock<std::mutex> lock(mutex);
                handlerDone.wait(lock, [this] { return handlersRunning < handlerLimit; });
                ++handlersRunning;
            }
            struct Leave
            {
                Impl& impl;
                ~Leave()
                {
                    if (impl.handlerLimit == 0)
                        return;
                    std::lock_guard<std::mutex> lock(impl.mutex);
                    --impl.handlersRunning;
                    impl.handlerDone.notify_one();
                }
            } leave {*this};
            response = handler(request);
        }
        else
            response.status = 404;
        out.status = response.status;
        for (const auto& [name, value] : response.headers)
            out.set_header(name, value);
        if (response.drop)
        {
            // The announced body never comes: the server closes the connection after the headers.
            out.set_content_provider(response.body.size() + 1, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (!response.body.empty())
            out.set_content(response.body, out.has_header("Content-Type") ? out.get_header_value("Content-Type").c_str()
                                                                          : "text/plain");
    }
};

LocalHttpServer::LocalHttpServer()
    : LocalHttpServer(Options {})
{
}

LocalHttpServer::LocalHttpServer(const std::string& certificateFile, const std::string& keyFile)
    : LocalHttpServer(Options {certificateFile, keyFile})
{
}

LocalHttpServer::LocalHttpServer(const Options& options)
    : m_Impl(std::make_unique<Impl>(makeServer(options)))
    , m_Tls(!options.certificateFile.empty())
{
    Start(options);
}

namespace
{
std::atomic<int> s_Running {0};
}

int LocalHttpServer::Running()
{
    return s_Running.load();
}

void LocalHttpServer::Start(const Options& options)
{
    ++s_Running;
    m_Impl->record = options.record;
    if (options.guarded && options.certificateFile.empty())
        m_Impl->handlerLimit = std::max(0, options.threads);
    // The guarded loop brings its own threads; TLS keeps the library's pool.
    if (options.threads > 0 && !(options.guarded && options.certificateFile.empty()))
    {
        const int threads = options.threads;
        m_Impl->server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    }
    auto serve = [this](const httplib::Request& in, httplib::Response& out) { m_Impl->Serve(in, out); };
    m_Impl->server.Get(".*", serve);
    m_Impl->server.Post(".*", serve);
    m_Impl->server.Put(".*", serve);
    m_Impl->server.Patch(".*", serve);
    m_Impl->server.Delete(".*", serve);
    m_Impl->server.Options(".*", serve);
    // The HTTP library listens with a backlog of 5, so clients connecting together would find
    // their connections dropped; the listening socket's backlog is raised once it is bound.
    auto listening = std::make_shared<int>(-1);
    // The library's default shares the port with every other listener (SO_REUSEPORT): a second
    // server on a port in use would start and take half its connections. Only the address is
    // reused, so a restart on the same port does not wait for the old connections to close.
    m_Impl->server.set_socket_options([listening](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        // Accepted connections take it from the listening socket.
        setNoDelay(socket);
        *listening = socket;
    });
    if (options.port == 0)
        m_Port = m_Impl->server.bind_to_any_port("127.0.0.1");
    else if (m_Impl->server.bind_to_port("127.0.0.1", options.port))
        m_Port = options.port;
    else
        m_Port = -1;
    if (m_Port < 0)
    {
        --s_Running;
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port));
    }
    if (*listening >= 0)
        listen(*listening, SOMAXCONN);
    m_Thread = std::thread([this] { m_Impl->server.listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // A stop before the listening loop began would not end it.
    while (!m_Impl->server.is_running())
        std::this_thread::yield();
    m_Impl->server.stop();
    m_Thread.join();
    --s_Running;
}

void LocalHttpServer::Handle(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->handlers[{method, path}] = std::move(handler);
}

void LocalHttpServer::HandleOthers(Handler handler)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->others = std::move(handler);
}

void LocalHttpServer::HandleStream(const std::string& method, const std::string& path, StreamHandler handler)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    m_Impl->streamHandlers[{method, path}] = std::move(handler);
}

std::string LocalHttpServer::URL(const std::string& path) const
{
    return (m_Tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_Port) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return m_Impl->requests;
}

int LocalHttpServer::UnusedPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}
}
