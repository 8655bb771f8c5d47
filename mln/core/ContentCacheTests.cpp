#include "mln/core/ContentCache.h"

#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Testing/Permissions.h"
#include "Tessel/io/FileSystems.h"
#include "Tessel/io/PathName.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/util/SHA1.h"
#include "mln/core/Application.h"
#include "mln/core/AsyncServiceBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <csignal>
#include <sys/resource.h>
#include <thread>
#include <utime.h>
#include <vector>

namespace mln
{
namespace
{
using namespace std::chrono_literals;
using plat::testing::LocalHttpServer;

std::mutex g_cacheLogMutex;
std::vector<std::string> g_cacheLog;

void recordCacheLine(const char* line)
{
    std::lock_guard<std::mutex> lock(g_cacheLogMutex);
    g_cacheLog.push_back(line);
}

// The files beside `file` whose names continue its own: what a download left of its temporaries.
std::vector<std::string> TemporariesBeside(const std::string& file)
{
    const std::filesystem::path path(file);
    const std::string prefix = path.filename().string() + ".";
    std::vector<std::string> found;
    if (!std::filesystem::is_directory(path.parent_path()))
        return found;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

class CacheService : public core::AsyncServiceBase
{
public:
    CacheService()
        : AsyncServiceBase("CacheService")
    {
    }
    ~CacheService() override
    {
        onShutdown();
        stopHttp();
    }
};

class ContentCacheTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/cobble-content-cache-XXXXXX";
        root = mkdtemp(folder);
        io::detail::setFileCachePath(root.string() + "/");
        Application::setLogger(&recordCacheLine);
        m_internalLoggerWasOn = Application::isInternalLoggerEnabled();
        Application::enableInternalLogger();
        {
            std::lock_guard<std::mutex> lock(g_cacheLogMutex);
            g_cacheLog.clear();
        }
        service = std::make_unique<CacheService>();
        cache = std::make_unique<ContentCache>(*service, "ads", 1000);
        m_link = lang::event::getGlobalEventProcessor().doListen(cache->downloadedEvent, [this](const std::string& url, bool success) {
            outcomes.push_back((success ? "ok " : "failed ") + url);
        });
        server.Handle("GET", "/banner.png", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, "PNGDATA"}; });
        server.Handle("GET", "/empty.png", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, ""}; });
    }

    void TearDown() override
    {
        m_link = nullptr;
        service.reset();
        cache.reset();
        Application::setLogger(nullptr);
        if (!m_internalLoggerWasOn)
            Application::disableInternalLogger();
        lang::event::process(0.0f);
        io::detail::setFileCachePath("");
        std::filesystem::remove_all(root);
    }

    // Pumps frames as the game does until `count` outcomes arrived.
    bool PumpUntil(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (outcomes.size() < count && std::chrono::steady_clock::now() < end)
        {
            Application::update();
            std::this_thread::sleep_for(2ms);
        }
        return outcomes.size() >= count;
    }

    bool Logged(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(g_cacheLogMutex);
        for (const std::string& logged : g_cacheLog)
            if (logged.find(line) != std::string::npos)
                return true;
        return false;
    }

    // A file of `size` bytes in the cache folder, modified `age` seconds ago.
    std::string PutFile(const std::string& name, size_t size, int age)
    {
        std::filesystem::create_directories(root / "ads");
        const std::filesystem::path path = root / "ads" / name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        const time_t when = time(nullptr) - age;
        utimbuf times {when, when};
        utime(path.c_str(), &times);
        return path.string();
    }

    std::filesystem::path root;
    LocalHttpServer server;
    std::unique_ptr<CacheService> service;
    std::unique_ptr<ContentCache> cache;
    lang::Ptr<lang::event::Link> m_link;
    std::vector<std::string> outcomes;

private:
    bool m_internalLoggerWasOn = false;
};

TEST_F(ContentCacheTests, TheExtensionIsAtMostFourCharactersAfterTheURLsLastDot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://cdn.example/a/picture.jpeg", "jpeg"},
        {"http://cdn.example/a/film.mpeg4", ""},
        {"http://localhost/banner", ""},
        {"noDotAtAll", ""},
        {"http://cdn.example/x", ""},
        {"http://h/a.b/c", "b/c"},
        {"http://h/file.", ""},
    };
    for (const auto& [url, extension] : cases)
        EXPECT_EQ(extension, ContentCache::extensionFromUrl(url)) << url;
}

TEST_F(ContentCacheTests, FilesAreNamedAfterTheSha1OfTheWholeURL)
{
    const std::string url = "http://cdn.example/ad.png?slot=1";
    EXPECT_EQ("ads/" + util::SHA1::hash(url), cache->urlToFilePath(url, ""));
    EXPECT_EQ("ads/" + util::SHA1::hash("http://cdn.example/ad.png") + ".png", cache->urlToFilePath("http://cdn.example/ad.png", ""));
    EXPECT_EQ("ads/" + util::SHA1::hash(url) + ".gif", cache->urlToFilePath(url, "gif"));
    EXPECT_NE(cache->urlToFilePath(url, "png"), cache->urlToFilePath("http://cdn.example/ad.png?slot=2", "png"));
}

TEST_F(ContentCacheTests, ADownloadIsKeptAndLaterRequestsAreAnsweredFromDisk)
{
    const std::string url = server.URL("/banner.png");
    cache->setHttpHeaders({"User-Agent: Cobblecart/1.0"});
    cache->request(url, "");
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("ok " + url, outcomes[0]);
    const std::string path = cache->get(url);
    EXPECT_EQ(io::CacheFileSystem::abspath(cache->urlToFilePath(url, "")), path);
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ("PNGDATA", std::string(std::istreambuf_iterator<char>(file), {}));
    EXPECT_TRUE(TemporariesBeside(path).empty());
    ASSERT_EQ(1u, server.Requests().size());
    EXPECT_EQ("Cobblecart/1.0", server.Requests()[0].Header("User-Agent"));

    // Another cache over the same folder finds the file without downloading it again.
    ContentCache later(*service, "ads", 1000);
    auto laterLink = lang::event::getGlobalEventProcessor().doListen(later.downloadedEvent, [this](const std::string& u, bool ok) {
        outcomes.push_back((ok ? "later ok " : "later failed ") + u);
    });
    later.request(url, "");
    ASSERT_TRUE(PumpUntil(2));
    EXPECT_EQ("later ok " + url, outcomes[1]);
    EXPECT_EQ(path, later.get(url));
    EXPECT_EQ(1u, server.Requests().size());
}

TEST_F(ContentCacheTests, ADownloadWritesATemporaryOfItsOwnAndLeavesAnotherWritersAlone)
{
    // Another process's cache over the same folder, downloading the same URL, holds its own
    // temporary; this download neither writes into it nor removes it.
    const std::string url = server.URL("/banner.png");
    const std::string path = io::CacheFileSystem::abspath(cache->urlToFilePath(url, ""));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string other = path + ".tmp";
    std::ofstream(other, std::ios::binary) << "half of another download";
    cache->request(url, "");
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("ok " + url, outcomes[0]);
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ("PNGDATA", std::string(std::istreambuf_iterator<char>(file), {}));
    std::ifstream kept(other, std::ios::binary);
    EXPECT_EQ("half of another download", std::string(std::istreambuf_iterator<char>(kept), {}));
    EXPECT_EQ(std::vector<std::string> {std::filesystem::path(other).filename().string()}, TemporariesBeside(path));
}

TEST_F(ContentCacheTests, RequestedDataIsHandedOutOnceAndTheEntryGoes)
{
    const std::string url = server.URL("/banner.png");
    cache->requestData(url);
    ASSERT_TRUE(PumpUntil(1));
    const std::vector<unsigned char> data = cache->getData(url);
    EXPECT_EQ("PNGDATA", std::string(data.begin(), data.end()));
    EXPECT_TRUE(cache->getData(url).empty());
    EXPECT_EQ("", cache->get(url));
}

TEST_F(ContentCacheTests, FailedDownloadsLeaveNoFileAndSayWhy)
{
    struct Case
    {
        std::string url;
        std::string logLine;
    };
    // A port nobody listens on: the server is started and stopped to find one.
    std::string closed;
    {
        LocalHttpServer gone;
        closed = gone.URL("/banner.png");
    }
    const Case cases[] = {
        {server.URL("/missing.png"), "Download failed: 404 Not Found"},
        {server.URL("/empty.png"), "Download failed: Empty response"},
        {closed, "Download HTTP Request failed with error '"},
    };
    for (const Case& c : cases)
    {
        outcomes.clear();
        cache->request(c.url, "");
        ASSERT_TRUE(PumpUntil(1)) << c.url;
        EXPECT_EQ("failed " + c.url, outcomes[0]);
        const std::string file = io::CacheFileSystem::abspath(cache->urlToFilePath(c.url, ""));
        EXPECT_FALSE(std::filesystem::exists(file)) << c.url;
        EXPECT_TRUE(TemporariesBeside(file).empty()) << c.url;
        EXPECT_TRUE(Logged(c.logLine)) << c.logLine;
        EXPECT_EQ("", cache->get(c.url));
    }
}

TEST_F(ContentCacheTests, ADownloadThatCouldNotBeWrittenWholeIsNotKept)
{
    // A file-size limit stands in for a full disk: a short body is lost when its file closes, a
    // long one in a chunk's write.
    server.Handle("GET", "/large.png", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {200, {}, std::string(200000, 'p')};
    });
    struct Case
    {
        std::string path;
        rlim_t limit;
    };
    const Case cases[] = {{"/banner.png", 3}, {"/large.png", 50000}};
    for (const Case& c : cases)
    {
        const std::string url = server.URL(c.path);
        outcomes.clear();
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = c.limit;
        void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
        cache->request(url, "");
        const bool answered = PumpUntil(1);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        ASSERT_TRUE(answered) << c.path;
        EXPECT_EQ("failed " + url, outcomes[0]);
        const std::string file = io::CacheFileSystem::abspath(cache->urlToFilePath(url, ""));
        EXPECT_FALSE(std::filesystem::exists(file)) << c.path;
        EXPECT_TRUE(TemporariesBeside(file).empty()) << c.path;
        EXPECT_EQ("", cache->get(url));
    }
    EXPECT_TRUE(Logged("Download failed: Incomplete file"));
}

TEST_F(ContentCacheTests, CleaningDeletesTheOldestFilesThatNoRequestHolds)
{
    ContentCache small(*service, "ads", 100);
    const std::string oldest = PutFile("oldest", 60, 300);
    const std::string middle = PutFile("middle", 50, 200);
    const std::string newest = PutFile("newest", 40, 100);
    small.clean();
    EXPECT_FALSE(std::filesystem::exists(oldest));
    EXPECT_TRUE(std::filesystem::exists(middle));
    EXPECT_TRUE(std::filesystem::exists(newest));
    EXPECT_TRUE(Logged("Cache new size 90"));

    // A file that a request holds is spared; the next oldest goes instead.
    const std::string url = "http://cdn.example/held.png";
    const std::string held = PutFile(std::filesystem::path(small.urlToFilePath(url, "")).filename().string(), 60, 400);
    // Found on disk, the request completes at once.
    small.request(url, "");
    EXPECT_EQ(held, small.get(url));
    // Reading it made it the newest; it is the oldest again for the clean-up.
    const time_t old = time(nullptr) - 400;
    utimbuf times {old, old};
    utime(held.c_str(), &times);
    small.clean();
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_FALSE(std::filesystem::exists(middle));
    EXPECT_TRUE(std::filesystem::exists(newest));
}

TEST_F(ContentCacheTests, CleaningPassesOverFilesItCannotReach)
{
    // Files listed but then out of reach, as one that goes between the listing and its turn (a
    // download renaming its temporary): the clean-up neither throws nor counts them as deleted.
    // A folder without search permission keeps its files from being measured, a read-only one
    // from being deleted.
    const mode_t folderModes[] = {0600, 0555};
    for (const mode_t mode : folderModes)
    {
        ContentCache small(*service, "ads", 100);
        const std::string oldest = PutFile("oldest", 60, 300);
        const std::string newest = PutFile("newest", 50, 100);
        plat::testing::WithPermissions((root / "ads").string(), mode, [&] { EXPECT_NO_THROW(small.clean()) << mode; });
        EXPECT_TRUE(std::filesystem::exists(oldest)) << mode;
        EXPECT_TRUE(std::filesystem::exists(newest)) << mode;
        small.clean();
        EXPECT_FALSE(std::filesystem::exists(oldest)) << mode;
        EXPECT_TRUE(Logged("Cache new size 50")) << mode;
        std::filesystem::remove(newest);
    }
}

TEST_F(ContentCacheTests, GetOfAFileDeletedBehindTheCacheDropsOneRequest)
{
    const std::string url = server.URL("/banner.png");
    cache->request(url, "");
    ASSERT_TRUE(PumpUntil(1));
    cache->request(url, "");
    ASSERT_TRUE(PumpUntil(2));
    const std::string path = cache->get(url);
    ASSERT_FALSE(path.empty());
    const std::string copy = path + ".copy";
    std::filesystem::copy_file(path, copy);

    std::filesystem::remove(path);
    EXPECT_EQ("", cache->get(url));
    // One request is left: with the file back, the entry still answers.
    std::filesystem::copy_file(copy, path);
    EXPECT_EQ(path, cache->get(url));
    std::filesystem::remove(path);
    EXPECT_EQ("", cache->get(url));
    // The last request went with it: the URL is unknown now, file or not.
    std::filesystem::copy_file(copy, path);
    EXPECT_EQ("", cache->get(url));
}

TEST_F(ContentCacheTests, ASecondRequestDuringADownloadJoinsIt)
{
    std::atomic<int> served {0};
    server.Handle("GET", "/slow.png", [&](const LocalHttpServer::Request&) {
        ++served;
        std::this_thread::sleep_for(200ms);
        return LocalHttpServer::Response {200, {}, "SLOW"};
    });
    const std::string url = server.URL("/slow.png");
    cache->request(url, "");
    cache->request(url, "");
    ASSERT_TRUE(PumpUntil(1));
    std::this_thread::sleep_for(50ms);
    Application::update();
    EXPECT_EQ(1, served.load());
    EXPECT_EQ(1u, outcomes.size());
    std::ifstream file(cache->get(url), std::ios::binary);
    EXPECT_EQ("SLOW", std::string(std::istreambuf_iterator<char>(file), {}));
}

TEST_F(ContentCacheTests, ADownloadItsStoppedServiceNeverFinishedLeavesNoTemporary)
{
    server.Handle("GET", "/stalled.mp4", [](const LocalHttpServer::Request&) {
        std::this_thread::sleep_for(300ms);
        return LocalHttpServer::Response {200, {}, "LATE"};
    });
    cache->request(server.URL("/stalled.mp4"), "");
    const std::filesystem::path folder = root / "ads";
    ASSERT_FALSE(std::filesystem::is_empty(folder)); // the download's temporary
    service.reset();
    cache.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The cache's owner may go while its service keeps running: the late answer must find nothing of it.
TEST_F(ContentCacheTests, ADownloadThatEndsAfterItsCacheWentTouchesNothingOfItAndLeavesNoTemporary)
{
    std::atomic<bool> answered {false};
    server.Handle("GET", "/late.mp4", [&](const LocalHttpServer::Request&) {
        std::this_thread::sleep_for(200ms);
        answered = true;
        return LocalHttpServer::Response {200, {}, "LATE"};
    });
    cache->request(server.URL("/late.mp4"), "");
    const std::filesystem::path folder = root / "ads";
    m_link = nullptr;
    cache.reset();
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!answered && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(answered);
    for (int frame = 0; frame < 50; ++frame)
    {
        Application::update();
        std::this_thread::sleep_for(5ms);
    }
    service.reset();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_TRUE(outcomes.empty());
}
}
} // namespace mln
