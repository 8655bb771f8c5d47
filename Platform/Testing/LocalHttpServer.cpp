#include "Platform/Testing/LocalHttpServer.h"

#include <atomic>
#include <stdexcept>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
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
            response = handler(request);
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
    : m_Impl(std::make_unique<Impl>(options.certificateFile.empty()
                                        ? std::make_unique<httplib::Server>()
                                        : std::unique_ptr<httplib::Server>(std::make_unique<httplib::SSLServer>(options.certificateFile.c_str(), options.keyFile.c_str()))))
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
    if (options.threads > 0)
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
