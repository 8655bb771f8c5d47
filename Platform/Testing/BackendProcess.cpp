/*
 * Runs the backend as a child process and talks to it over HTTP. Start spawns it, takes its
 * address from the first line it prints and then reads the control token from its folder; control
 * requests need both. m_Pid is the state that Start and Stop share: above 0 while a child is held,
 * -1 otherwise. Constructors start the child and the destructor stops it.
 */
#include "Platform/Testing/BackendProcess.h"

#include <httplib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat::testing
{
namespace
{
// A non-empty COBBLE_BACKEND wins. Otherwise the search climbs from the test program's folder: for
// /b/x/test it tries /b/x, then /b, and ends before the root. An unreadable link gives an empty
// path, which skips the loop and throws.
std::string backendProgram()
{
    if (const char* named = std::getenv("COBBLE_BACKEND"); named && *named)
        return named;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
    {
        const std::filesystem::path candidate = folder / "Tools" / "Backend" / "cobble-backend";
        if (std::filesystem::exists(candidate, error))
            return candidate.string();
    }
    throw std::runtime_error("cobble-backend not found above the test program (set COBBLE_BACKEND)");
}

// The first line the child writes, within a minute (a sanitizer build starts slowly).
std::string firstLine(int fd)
{
    // Reads one byte at a time to stop exactly at the newline. Poll waits a second at most, so the
    // deadline is checked even when the child is silent. End of file or the deadline returns what
    // has come so far, perhaps nothing.
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd ready {fd, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0)
            continue;
        char c;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0 || c == '\n')
            return line;
        line += c;
    }
    return line;
}

// Hands out the pointer itself, so that Shared can fill it and StopShared can empty it. A call to
// Shared after that starts a new backend in a new folder.
std::unique_ptr<BackendProcess>& sharedProcess()
{
    static std::unique_ptr<BackendProcess> process;
    return process;
}
}

BackendProcess::BackendProcess()
    : BackendProcess(std::vector<std::string>())
{
}

BackendProcess::BackendProcess(std::vector<std::string> options)
    : m_Options(std::move(options))
{
    char pattern[] = "/tmp/cobble-backend-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temporary folder for the backend");
    m_Folder = pattern;
    Start();
}

BackendProcess::BackendProcess(const std::string& folder)
    : m_Folder(folder), m_OwnsFolder(false)
{
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    Start();
}

BackendProcess::~BackendProcess()
{
    // The child must be gone before its folder is removed, or it could still be writing there.
    Stop();
    std::error_code error;
    if (m_OwnsFolder)
        std::filesystem::remove_all(m_Folder, error);
}

BackendProcess& BackendProcess::Shared()
{
    auto& process = sharedProcess();
    if (!process)
        process = std::make_unique<BackendProcess>();
    return *process;
}

void BackendProcess::StopShared()
{
    sharedProcess().reset();
}

void BackendProcess::Start()
{
    if (m_Pid > 0)
        return;
    const std::string program = backendProgram();
    int output[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 lacks the
    // flag and stays open as its standard output.
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the backend");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<std::string> arguments = {program, "--data", m_Folder, "--record-requests", "--parent", std::to_string(getpid())};
    arguments.insert(arguments.end(), m_Options.begin(), m_Options.end());
    // These pointers refer into the strings of arguments, which must not change until the spawn is
    // done.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy open, a child that exits without printing would never cause an end of file,
    // and firstLine would wait its full minute.
    close(output[1]);
    if (spawned != 0)
    {
        close(output[0]);
        // A failed spawn leaves the PID unspecified; -1 keeps Stop from signalling a process that
        // is not ours.
        m_Pid = -1;
        throw std::runtime_error("cannot start " + program);
    }
    m_Url = firstLine(output[0]);
    close(output[0]);
    // Tests for the prefix "http". An empty or partial line from a child that died or was too slow
    // ends here, and the child is stopped before the throw.
    if (m_Url.rfind("http", 0) != 0)
    {
        Stop();
        throw std::runtime_error("the backend printed no address");
    }
    std::ifstream token(m_Folder + "/control-token");
    m_ControlToken.assign(std::istreambuf_iterator<char>(token), std::istreambuf_iterator<char>());
}

void BackendProcess::Stop()
{
    if (m_Pid <= 0)
        return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // waitpid answers 0 while the child runs and reaps it once it has ended. After 30 seconds
    // SIGKILL follows, and then a blocking wait, so no zombie remains.
    while (waitpid(m_Pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Makes a second Stop do nothing; the system may give the old PID to another process.
    m_Pid = -1;
}

std::unique_ptr<backend::Database> BackendProcess::OpenDatabase() const
{
    return std::make_unique<backend::Database>(DatabaseFile(), false);
}

namespace
{
httplib::Result controlCall(const std::string& url, const std::string& token, const std::string& method,
    const std::string& path, const std::string& body)
{
    httplib::Client client(url);
    client.set_read_timeout(60, 0);
    const httplib::Headers headers = {{"Backend-Control-Token", token}};
    if (method == "GET")
        return client.Get(path.c_str(), headers);
    if (method == "PUT")
        return client.Put(path.c_str(), headers, body, "application/json");
    if (method == "DELETE")
        return client.Delete(path.c_str(), headers, body, "application/json");
    return client.Post(path.c_str(), headers, body, "application/json");
}
}

void BackendProcess::Control(const std::string& method, const std::string& what, const backend::json& body)
{
    const auto result = controlCall(m_Url, m_ControlToken, method, "/_backend/" + what, body.dump());
    // A failed ASSERT returns from this function only: the test is marked failed but its next
    // statement still runs.
    ASSERT_TRUE(result) << "control " << method << " " << what << ": no answer";
    ASSERT_EQ(204, result->status) << "control " << method << " " << what << ": " << result->body;
}

void BackendProcess::AddFault(const backend::Fault& fault)
{
    Control("POST", "faults", backend::json {{"kind", backend::Fault::NameOf(fault.kind)}, {"method", fault.method}, {"path", fault.path}, {"count", fault.count}, {"status", fault.status}, {"body", fault.body}, {"milliseconds", fault.milliseconds}});
}

std::vector<LocalHttpServer::Request> BackendProcess::Requests()
{
    std::vector<LocalHttpServer::Request> requests;
    const auto result = controlCall(m_Url, m_ControlToken, "GET", "/_backend/requests", "");
    EXPECT_TRUE(result && result->status == 200) << "the backend's requests cannot be read";
    // ASSERT cannot be used in a function that returns a value, so the failure noted above is
    // followed by an explicit empty answer.
    if (!result || result->status != 200)
        return requests;
    for (const backend::json& entry : backend::json::from_cbor(result->body))
    {
        LocalHttpServer::Request request;
        request.method = entry["method"].get<std::string>();
        request.path = entry["path"].get<std::string>();
        request.target = entry["target"].get<std::string>();
        for (const backend::json& header : entry["headers"])
            request.headers.emplace_back(header[0].get<std::string>(), header[1].get<std::string>());
        // The body travels as a CBOR byte string, so bytes that are not valid text arrive
        // unchanged.
        const auto& bytes = entry["body"].get_binary();
        request.body.assign(bytes.begin(), bytes.end());
        requests.push_back(std::move(request));
    }
    return requests;
}
}
