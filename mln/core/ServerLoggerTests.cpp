#include "mln/core/ServerLogger.h"

#include "mln/core/Application.h"
#include "mln/core/Cloud.h"

#include "Platform/Testing/CloudBackendFake.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/session/TestSession.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace mln
{
namespace
{
using namespace std::chrono_literals;

class ServerLoggerTests : public ::testing::Test
{
protected:
    // First: it outlives what the fixture's services write.
    mln::testing::AppDataFolder appData;
    plat::testing::CloudBackendFake backend;
    std::shared_ptr<TestSession> session = std::make_shared<TestSession>();
    const std::string path = "/tracer/1/apps/app/logs/sdk";

    void SetUp() override
    {
        session->m_params.ServerUrl = backend.URL("");
        session->m_params.ClientId = "app";
        backend.Answer("POST", path, 200, "{}");
    }
    void TearDown() override
    {
        ServerLogger::getInstance()->stopLogging(nullptr);
        ServerLogger::getInstance()->flushCache(false);
    }
    static void Log(int priority, const std::string& message)
    {
        lang::log::log("Test", __FILE__, __FUNCTION__, __LINE__, priority, "%s", message.c_str());
    }
    std::vector<plat::testing::LocalHttpServer::Request> AwaitUploads(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (backend.RequestsTo(path).size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return backend.RequestsTo(path);
    }
};

TEST_F(ServerLoggerTests, NothingIsKeptBeforeLoggingStarts)
{
    ServerLogger::getInstance();
    for (int i = 0; i < 20; ++i)
        Log(3, "early " + std::to_string(i));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(backend.Requests().empty());
}

TEST_F(ServerLoggerTests, TheTenthRecordUploadsABatchWithTheSessionsCredentials)
{
    ServerLogger::getInstance()->startLogging(session);
    ASSERT_TRUE(ServerLogger::isEnabled());
    const int priorities[] = {1, 2, 3, 4, 5, 0, 1, 2, 3, 4};
    for (int i = 0; i < 10; ++i)
        Log(priorities[i], "record " + std::to_string(i));
    const auto uploads = AwaitUploads(1);
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].Header("Valmo-Access-Token").find("secret-token-1"));
    const util::JSON body = util::toJSON(uploads[0].body);
    const util::JSON::array_t& logs = body.getArray("logs");
    ASSERT_EQ(10u, logs.size());
    const char* levels[] = {"ERROR", "WARN", "INFO", "DEBUG", "OFF", "OFF", "ERROR", "WARN", "INFO", "DEBUG"};
    for (size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ("record " + std::to_string(i), logs[i].getString("message"));
        EXPECT_EQ(levels[i], logs[i].getString("level"));
        EXPECT_EQ("Test", logs[i].getString("tag"));
        EXPECT_GT(logs[i].getInteger<int64_t>("time"), int64_t(1600000000000));
    }
}

TEST_F(ServerLoggerTests, AnErrorAnswerTurnsLoggingOffAndAnotherSessionCannotStopIt)
{
    ServerLogger::getInstance()->startLogging(session);
    auto other = std::make_shared<TestSession>();
    ServerLogger::getInstance()->stopLogging(other.get());
    EXPECT_TRUE(ServerLogger::isEnabled());

    backend.FailNext(1, 403);
    for (int i = 0; i < 10; ++i)
        Log(3, "batch");
    AwaitUploads(1);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (ServerLogger::isEnabled() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(ServerLogger::isEnabled());
}

TEST_F(ServerLoggerTests, AFailedUploadIsLoggedAndTheFailureGoesWithTheNextBatch)
{
    lang::testing::RecordingLogListener log;
    // Nothing listens there: the upload fails in transport.
    session->m_params.ServerUrl = "http://127.0.0.1:1";
    ServerLogger::getInstance()->startLogging(session);
    for (int i = 0; i < 10; ++i)
        Log(3, "lost " + std::to_string(i));
    const auto failed = [&] {
        for (const lang::log::Event& event : log.events())
            if (event.message == "Failed to send 10 log entries" && event.tag == "Core/ServerLogger" && event.priority == 4)
                return true;
        return false;
    };
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!failed() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(failed());

    session->m_params.ServerUrl = backend.URL("");
    ServerLogger::getInstance()->flushCache(false);
    const auto uploads = AwaitUploads(1);
    ASSERT_EQ(1u, uploads.size());
    bool carried = false;
    const util::JSON body = util::toJSON(uploads[0].body);
    for (const util::JSON& record : body.getArray("logs"))
    {
        EXPECT_EQ(std::string::npos, record.getString("message").find("lost "));
        carried |= record.getString("message") == "Failed to send 10 log entries" &&
                   record.getString("tag") == "Core/ServerLogger" && record.getString("level") == "DEBUG";
    }
    EXPECT_TRUE(carried);
}

TEST_F(ServerLoggerTests, LogRemoteReachesOnlyTheServerLoggerAndOnlyWhileEnabled)
{
    Application::logRemote(1, "Remote", "dropped while off");
    ServerLogger::getInstance()->startLogging(session);
    for (int i = 0; i < 10; ++i)
        Application::logRemote(2, "Remote", "remote " + std::to_string(i));
    const auto uploads = AwaitUploads(1);
    ASSERT_EQ(1u, uploads.size());
    const util::JSON body = util::toJSON(uploads[0].body);
    const util::JSON::array_t& logs = body.getArray("logs");
    ASSERT_EQ(10u, logs.size());
    EXPECT_EQ("remote 0", logs[0].getString("message"));
    EXPECT_EQ("WARN", logs[0].getString("level"));
    EXPECT_EQ("Remote", logs[0].getString("tag"));
}

TEST(ApplicationSetup, RequestTimeoutIsForwarded)
{
    Application::setRequestTimeout(-1);
    EXPECT_EQ(30000, Cloud::requestTimeout());
    Application::setRequestTimeout(1234);
    EXPECT_EQ(1234, Cloud::requestTimeout());
}
}
}
