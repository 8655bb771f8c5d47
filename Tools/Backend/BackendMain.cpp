// cobble-backend: the local backend of the cloud services, its state in DIR/backend.sqlite.
//   cobble-backend --data DIR [--port N] [--client-id ID] [--secret-file FILE] [--receipt-key-file FILE] [--google-play-key-file PEM]
//                  [--documents FILE]
//                  [--certificate PEM --key PEM] [--token-lifetime SECONDS]
//                  [--leaderboard-iv HEX] [--threads N] [--record-requests] [--log]
//                  [--parent PID]
// Prints the URL it listens on as its first line; ends at SIGINT or SIGTERM, or when the process
// PID (a test program that started it) is gone.
#include "Platform/Core/storage/AtomicFile.h"
#include "Tools/Backend/BackendServer.h"
#include "Tools/Backend/Codec.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
int usage(const char* problem)
{
    std::fprintf(stderr, "cobble-backend: %s\n", problem);
    std::fprintf(stderr, "usage: cobble-backend --data DIR [--port N] [--client-id ID] [--secret-file FILE] "
                         "[--receipt-key-file FILE] [--google-play-key-file PEM] [--documents FILE] [--certificate PEM --key PEM] [--token-lifetime SECONDS] [--leaderboard-iv HEX] [--threads N] "
                         "[--record-requests] [--log] [--parent PID]\n");
    return 2;
}

bool readNumber(const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// The file's bytes without a trailing line break; false when it cannot be read.
bool readSecret(const std::string& file, std::string& secret)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    secret.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    return !secret.empty();
}

// Written to a temporary file of its own, readable by this user only, synced and renamed into
// place.
bool writePrivateFile(const std::filesystem::path& path, const std::string& text)
{
    return plat::WriteFileAtomically(path.string(), text);
}

// What the command line asks for.
struct CommandLine
{
    backend::BackendServer::Options options;
    std::string folder;
    int parent = 0;
};

// The options into the command line; the usage's exit status when one is wrong or missing, or 0.
int readCommandLine(int argc, char** argv, CommandLine& line)
{
    line.options.http.record = false;
    line.options.http.threads = 64;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        static const char* const kValued[] = {"--data", "--port", "--client-id", "--secret-file", "--receipt-key-file", "--google-play-key-file", "--documents", "--certificate", "--key",
            "--token-lifetime", "--leaderboard-iv", "--threads", "--parent"};
        if (i + 1 == argc && std::find(std::begin(kValued), std::end(kValued), option) != std::end(kValued))
            return usage((option + " needs a value").c_str());
        if (option == "--data")
            line.folder = argv[++i];
        else if (option == "--port")
        {
            if (!readNumber(argv[++i], 0, 65535, line.options.http.port))
                return usage("--port takes a port number");
        }
        else if (option == "--client-id")
            line.options.settings.clientId = argv[++i];
        else if (option == "--secret-file")
        {
            if (!readSecret(argv[++i], line.options.settings.clientSecret))
                return usage("the secret file cannot be read or is empty");
        }
        else if (option == "--receipt-key-file")
        {
            if (!readSecret(argv[++i], line.options.settings.receiptKey))
                return usage("the receipt key file cannot be read or is empty");
        }
        else if (option == "--google-play-key-file")
        {
            if (!readSecret(argv[++i], line.options.settings.googlePlayKey))
                return usage("the Google Play key file cannot be read or is empty");
        }
        else if (option == "--documents")
        {
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in)
                return usage("the documents file cannot be read");
            std::string error;
            std::optional<backend::json> documents =
                backend::BackendServer::ReadDocuments(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), &error);
            if (!documents)
                return usage(("the documents file: " + error).c_str());
            line.options.documents = std::move(*documents);
        }
        else if (option == "--certificate")
            line.options.http.certificateFile = argv[++i];
        else if (option == "--key")
            line.options.http.keyFile = argv[++i];
        else if (option == "--token-lifetime")
        {
            if (!readNumber(argv[++i], 1, 1 << 30, line.options.settings.accessTokenLifetime))
                return usage("--token-lifetime takes seconds");
        }
        else if (option == "--leaderboard-iv")
        {
            line.options.settings.leaderboardIv = argv[++i];
            if (backend::FromHex(line.options.settings.leaderboardIv).size() != 16 || line.options.settings.leaderboardIv.size() != 32)
                return usage("--leaderboard-iv takes 16 bytes as hex");
        }
        else if (option == "--threads")
        {
            if (!readNumber(argv[++i], 1, 1024, line.options.http.threads))
                return usage("--threads takes a count");
        }
        else if (option == "--record-requests")
            line.options.http.record = true;
        else if (option == "--log")
            line.options.log = true;
        else if (option == "--parent")
        {
            if (!readNumber(argv[++i], 1, 1 << 30, line.parent))
                return usage("--parent takes a process id");
        }
        else
            return usage(("unknown option " + option).c_str());
    }
    if (line.folder.empty())
        return usage("--data DIR is required");
    if (line.options.http.certificateFile.empty() != line.options.http.keyFile.empty())
        return usage("--certificate and --key go together");
    // Else the server could not start and would blame the port.
    for (const std::string* file : {&line.options.http.certificateFile, &line.options.http.keyFile})
        if (!file->empty() && !std::ifstream(*file))
            return usage(("cannot read " + *file).c_str());

    return 0;
}

// The signals that end it are waited for, not handled: no thread is interrupted.
sigset_t blockStopSignals()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return stop;
}

// Serves from the folder until a stop signal or the parent's end.
int serve(backend::BackendServer::Options& options, const std::string& folder, int parent, const sigset_t& stop)
{
    try
    {
        // The state is the user's alone: the folder 0700, the database (and its journal files,
        // which take its mode) 0600.
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        options.database = (std::filesystem::path(folder) / "backend.sqlite").string();
        options.controlToken = backend::RandomToken();
        if (!writePrivateFile(std::filesystem::path(folder) / "control-token", options.controlToken))
        {
            std::fprintf(stderr, "cobble-backend: cannot write %s/control-token\n", folder.c_str());
            return 1;
        }
        backend::BackendServer server(options);
        std::printf("%s\n", server.Url().c_str());
        std::fflush(stdout);
        // A test program that ended without stopping it (a crash) leaves no server behind.
        std::atomic<bool> stopping {false};
        std::thread watch;
        if (parent > 0)
            watch = std::thread([&] {
                while (!stopping && getppid() == parent)
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (!stopping)
                    kill(getpid(), SIGTERM);
            });
        int signal = 0;
        sigwait(&stop, &signal);
        stopping = true;
        if (watch.joinable())
            watch.join();
        std::fprintf(stderr, "cobble-backend: stopping\n");
    }
    catch (const std::exception& failure)
    {
        std::fprintf(stderr, "cobble-backend: %s\n", failure.what());
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    CommandLine line;
    if (const int status = readCommandLine(argc, argv, line))
        return status;
    const sigset_t stop = blockStopSignals();
    return serve(line.options, line.folder, line.parent, stop);
}
