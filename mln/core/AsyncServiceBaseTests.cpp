#include "mln/core/AsyncServiceBase.h"

#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Testing/CloudBackendFake.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "mln/core/AsyncHttpClient.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/net/HttpTypes.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/WebRequest.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/TestSession.h"
#include "mln/core/AppDataTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <thread>

namespace mln
{
namespace
{
using namespace std::chrono_literals;
using plat::testing::CloudBackendFake;

std::mutex g_logMutex;
std::vector<std::string> g_logLines;

void recordLine(const char* line)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.push_back(line);
}

class TestService : public core::AsyncServiceBase
{
public:
    TestService()
        : AsyncServiceBase("TestService")
    {
    }
    ~TestService() override
    {
        onShutdown();
        stopHttp();
    }
};

class AsyncServiceBaseTests : public ::testing::Test
{
protected:
    // First: it outlives what the fixture's services write.
    mln::testing::AppDataFolder appData;
    CloudBackendFake backend;
    std::shared_ptr<TestSession> session = std::make_shared<TestSession>();
    std::unique_ptr<TestService> service = std::make_unique<TestService>();
    std::mutex mutex;
    std::vector<std::string> outcomes;

    void SetUp() override
    {
        Cloud::setRequestTimeout(10000);
        Application::setLogger(&recordLine);
        m_internalLoggerWasOn = Application::isInternalLoggerEnabled();
        Application::enableInternalLogger();
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_logLines.clear();
    }
    void TearDown() override
    {
        service.reset();
        Application::setLogger(nullptr);
        if (!m_internalLoggerWasOn)
            Application::disableInternalLogger();
        lang::event::process(1000.0f);
        lang::event::process(0.0f);
    }

    // Callbacks that post their outcome to the main thread, as services do.
    HttpResponseCallback onResponse()
    {
        return [this](net::HttpResponse response) {
            service->postEvent([this, response] { outcomes.push_back(std::to_string(response.status) + " " + response.body); });
        };
    }
    HttpErrorCallback onError()
    {
        return [this](net::HttpError error) { service->postEvent([this, error] { outcomes.push_back("error " + std::to_string(error.code) + " " + error.message); }); };
    }
    // Pumps frames as the game does until `count` outcomes arrived.
    bool PumpUntil(size_t count, std::chrono::milliseconds limit = 10s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (outcomes.size() < count && std::chrono::steady_clock::now() < end)
        {
            Application::update();
            std::this_thread::sleep_for(5ms);
        }
        return outcomes.size() >= count;
    }
    WebRequest Request(const std::string& path) { return WebRequest(backend.URL(path)); }

private:
    bool m_internalLoggerWasOn = false;
};

TEST_F(AsyncServiceBaseTests, AnswerArrivesOnTheMainThreadAfterTheFramePumpWithSecretsKeptOutOfTheLog)
{
    backend.RequireToken("secret-token-1");
    backend.Answer("POST", "/v1/items", 200, "{\"ok\":true}");
    backend.SetLatencyMilliseconds(50);
    WebRequest request = Request("/v1/items");
    request.setBody("{\"password\":\"secret-token-1\"}");
    request.doNotLogBody();
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id ranOn;
    service->httpPost(
        session, request,
        [&](net::HttpResponse response) {
            service->postEvent(
                [&, response] {
                    ranOn = std::this_thread::get_id();
                    outcomes.push_back(std::to_string(response.status) + " " + response.body);
                });
        },
        onError());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(outcomes.empty()) << "delivered before the frame pump";
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("200 {\"ok\":true}", outcomes[0]);
    EXPECT_EQ(main, ranOn);

    const auto sent = backend.RequestsTo("/v1/items");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("secret-token-1", sent[0].Header("Valmo-Access-Token").substr(sent[0].Header("Valmo-Access-Token").find_first_not_of(' ')));
    EXPECT_EQ("ZW52", sent[0].Header("Valmo-App-Env").substr(sent[0].Header("Valmo-App-Env").find_first_not_of(' ')));

    std::lock_guard<std::mutex> lock(g_logMutex);
    bool sawResponse = false;
    bool sawSuppressed = false;
    for (const std::string& line : g_logLines)
    {
        EXPECT_EQ(std::string::npos, line.find("secret-token-1")) << line;
        sawResponse |= line.find("HTTP Response (request ID: " + std::to_string(request.getRequestId()) + "): 200") != std::string::npos;
        sawSuppressed |= line.find("*** SUPPRESSED ***") != std::string::npos;
    }
    EXPECT_TRUE(sawResponse);
    EXPECT_TRUE(sawSuppressed);
}

TEST_F(AsyncServiceBaseTests, A401IsRepeatedOnceAfterARefreshedToken)
{
    backend.RequireToken("fresh-token");
    backend.Answer("GET", "/v1/me", 200, "{\"me\":1}");
    service->httpGet(session, Request("/v1/me"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ((std::vector<std::string> {"200 {\"me\":1}"}), outcomes);
    EXPECT_EQ(1, session->refreshes.load());
    const auto sent = backend.RequestsTo("/v1/me");
    ASSERT_EQ(2u, sent.size());
    EXPECT_NE(std::string::npos, sent[1].Header("Valmo-Access-Token").find("fresh-token"));

    // A second 401 goes to the caller: no endless retries.
    backend.RequireToken("never");
    service->httpGet(session, Request("/v1/me"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(2));
    EXPECT_EQ("401 {\"error\":\"unauthorized\"}", outcomes[1]);
    EXPECT_EQ(4u, backend.RequestsTo("/v1/me").size());
}

TEST_F(AsyncServiceBaseTests, AFailedRefreshStillReportsTheRefusal)
{
    backend.RequireToken("other");
    backend.Answer("GET", "/v1/me", 200, "{}");
    session->refreshWorks = false;
    service->httpGet(session, Request("/v1/me"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("401 {\"error\":\"unauthorized\"}", outcomes[0]);
    EXPECT_EQ(1u, backend.RequestsTo("/v1/me").size());
}

TEST_F(AsyncServiceBaseTests, ServerErrorsRateLimitTheEndpointWithoutSendingAgain)
{
    backend.Answer("GET", "/v1/limited", 200, "{}");
    backend.FailNext(1, 500);
    service->httpGet(session, Request("/v1/limited"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("500 {\"error\":\"injected\"}", outcomes[0]);
    const auto start = std::chrono::steady_clock::now();
    WebRequest again = Request("/v1/limited");
    again.addQueryParam({"x", "1"});
    service->httpGet(session, again, onResponse(), onError());
    ASSERT_TRUE(PumpUntil(2, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ("error 500 Request rate-limited, try again later!", outcomes[1]);
    EXPECT_EQ(1u, backend.RequestsTo("/v1/limited").size());
}

TEST_F(AsyncServiceBaseTests, MissingTokensFailLocallyAndGoneSessionsSendNothing)
{
    backend.Answer("GET", "/v1/x", 200, "{}");
    session->setTokens("", "");
    service->httpGet(session, Request("/v1/x"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("error 400 Session not initialized!", outcomes[0]);

    std::weak_ptr<IdentitySessionBase> gone;
    {
        auto temporary = std::make_shared<TestSession>();
        gone = temporary;
    }
    service->httpGet(gone, Request("/v1/x"), onResponse(), onError());
    std::this_thread::sleep_for(200ms);
    Application::update();
    EXPECT_EQ(1u, outcomes.size());
    EXPECT_TRUE(backend.RequestsTo("/v1/x").empty());
}

TEST_F(AsyncServiceBaseTests, WithoutAnErrorCallbackMissingTokensOnlyWriteTheLogLine)
{
    backend.Answer("GET", "/v1/x", 200, "{}");
    session->setTokens("", "");
    service->httpGet(session, Request("/v1/x"), onResponse(), HttpErrorCallback());
    std::this_thread::sleep_for(200ms);
    Application::update();
    lang::event::process(0.0f);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(backend.RequestsTo("/v1/x").empty());
    std::lock_guard<std::mutex> lock(g_logMutex);
    EXPECT_EQ(1, std::count_if(g_logLines.begin(), g_logLines.end(), [](const std::string& line) {
        return line.find("(TestService): Session refresh and access tokens empty!") != std::string::npos;
    }));
}

// A session that is not the SDK's own has no tokens to check: its requests are sent.
class ForeignSession : public IdentitySessionBase
{
public:
    std::vector<std::string> getRequestHeaders() const override { return {}; }
    std::string getAccountId() const override { return "foreign"; }
    std::string getSharedAccountId() const override { return "foreign"; }
    std::string getAccessTokenString() const override { return ""; }
    const IdentitySessionParameters& getParams() const override { return m_params; }

private:
    IdentitySessionParameters m_params;
};

TEST_F(AsyncServiceBaseTests, ASessionThatIsNotTheSdksOwnIsNeverRefusedByTheTokenCheck)
{
    backend.Answer("GET", "/v1/x", 200, "{}");
    auto foreign = std::make_shared<ForeignSession>();
    service->httpGet(foreign, Request("/v1/x"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ("200 {}", outcomes[0]);
    EXPECT_EQ(1u, backend.RequestsTo("/v1/x").size());
}

// A request sent while the session had no access token is sent again with the refreshed one,
// even when its first answer was a success; the caller hears only the second answer.
TEST_F(AsyncServiceBaseTests, ARequestSentWithoutAnAccessTokenIsRepeatedAfterARefresh)
{
    backend.Answer("GET", "/v1/me", 200, "{\"me\":1}");
    session->setTokens("", "refresh-1");
    service->httpGet(session, Request("/v1/me"), onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    std::this_thread::sleep_for(200ms);
    Application::update();
    EXPECT_EQ((std::vector<std::string> {"200 {\"me\":1}"}), outcomes);
    EXPECT_EQ(1, session->refreshes.load());
    const auto sent = backend.RequestsTo("/v1/me");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(std::string::npos, sent[0].Header("Valmo-Access-Token").find("fresh-token"));
    EXPECT_NE(std::string::npos, sent[1].Header("Valmo-Access-Token").find("fresh-token"));
}

// The request's own time-out holds from 1 ms up; below 1 the SDK-wide one is used. (A silent
// peer is noticed to the second, so the answer comes later than that.)
TEST_F(AsyncServiceBaseTests, ARequestsOwnTimeOutOrTheSdkWideOneBelowOneMillisecond)
{
    backend.Answer("GET", "/v1/slow", 200, "{}");
    backend.SetLatencyMilliseconds(2500);
    struct Case
    {
        int own;
        int sdkWide;
        bool timesOut;
    };
    for (const Case& c : {Case {0, 10000, false}, Case {0, 100, true}, Case {-5, 100, true}, Case {1, 10000, true},
             Case {5000, 100, false}})
    {
        outcomes.clear();
        Cloud::setRequestTimeout(c.sdkWide);
        WebRequest request = Request("/v1/slow");
        request.setTimeout(c.own);
        service->httpGet(request, onResponse(), onError());
        ASSERT_TRUE(PumpUntil(1)) << c.own << " " << c.sdkWide;
        EXPECT_EQ(c.timesOut, outcomes[0].rfind("error -1001", 0) == 0) << c.own << " " << c.sdkWide << ": " << outcomes[0];
        EXPECT_EQ(!c.timesOut, outcomes[0] == "200 {}") << c.own << " " << c.sdkWide << ": " << outcomes[0];
    }
}

// Disabled logging keeps the answer and error lines out of the log; the callbacks still run.
TEST_F(AsyncServiceBaseTests, DisabledLoggingWritesNoAnswerOrErrorLinesButStillDelivers)
{
    backend.Answer("GET", "/v1/quiet", 200, "{}");
    const std::string down = "http://127.0.0.1:" + std::to_string(plat::testing::LocalHttpServer::UnusedPort()) + "/v1/down";
    for (const bool disabled : {false, true})
    {
        outcomes.clear();
        {
            std::lock_guard<std::mutex> lock(g_logMutex);
            g_logLines.clear();
        }
        WebRequest answered = Request("/v1/quiet");
        WebRequest failed(down);
        if (disabled)
        {
            answered.disableLogging();
            failed.disableLogging();
        }
        service->httpGet(answered, onResponse(), onError());
        ASSERT_TRUE(PumpUntil(1)) << disabled;
        service->httpGet(failed, onResponse(), onError());
        ASSERT_TRUE(PumpUntil(2)) << disabled;
        EXPECT_EQ("200 {}", outcomes[0]) << disabled;
        EXPECT_EQ(0u, outcomes[1].rfind("error -1004", 0)) << outcomes[1];
        std::lock_guard<std::mutex> lock(g_logMutex);
        bool sawResponse = false;
        bool sawError = false;
        for (const std::string& line : g_logLines)
        {
            sawResponse |= line.find("HTTP Response (request ID: " + std::to_string(answered.getRequestId()) + "): 200 {}") != std::string::npos;
            sawError |= line.find("HTTP Error (request ID: " + std::to_string(failed.getRequestId()) + "): -1004 ") != std::string::npos;
        }
        EXPECT_EQ(!disabled, sawResponse) << disabled;
        EXPECT_EQ(!disabled, sawError) << disabled;
    }
}

TEST_F(AsyncServiceBaseTests, TransportFailuresReachOnError)
{
    WebRequest request("http://127.0.0.1:" + std::to_string(plat::testing::LocalHttpServer::UnusedPort()) + "/v1/down");
    service->httpGet(request, onResponse(), onError());
    ASSERT_TRUE(PumpUntil(1));
    EXPECT_EQ(0u, outcomes[0].rfind("error -1004", 0)) << outcomes[0];
}

// An answer past the SDK's limit (announced, or streamed without a length) fails as too large
// before it is read whole; one at the limit arrives.
TEST_F(AsyncServiceBaseTests, AnswersPastTheLimitFailAsTooLarge)
{
    plat::testing::LocalHttpServer server;
    const auto stream = [](long long length, long long bytes) {
        return [length, bytes](const auto&) {
            plat::testing::LocalHttpServer::StreamedResponse response;
            response.length = length;
            response.write = [bytes](const plat::testing::LocalHttpServer::BodyWriter& write) {
                const std::string block(1 << 16, ' ');
                for (long long sent = 0; sent < bytes && write(block.data(), size_t(std::min<long long>(bytes - sent, block.size()))); sent += block.size())
                {
                }
            };
            return response;
        };
    };
    server.HandleStream("GET", "/declared", stream(1LL << 30, 1LL << 30));
    server.HandleStream("GET", "/chunked", stream(-1, AsyncHttpClient::kMaxAnswerBytes + 1));
    server.HandleStream("GET", "/largest", stream(AsyncHttpClient::kMaxAnswerBytes, AsyncHttpClient::kMaxAnswerBytes));
    for (const char* path : {"/declared", "/chunked", "/largest"})
    {
        outcomes.clear();
        service->httpGet(WebRequest(server.URL(path)), onResponse(), onError());
        ASSERT_TRUE(PumpUntil(1, 30s)) << path;
        const std::string expected = std::string(path) == "/largest" ? "200 " : "error -1103 the answer is larger than 16777216 bytes";
        EXPECT_EQ(expected, outcomes[0].substr(0, expected.size())) << path;
    }
}

TEST_F(AsyncServiceBaseTests, PostsRunInOrderDelaysCountPassesAndNothingRunsAfterShutdown)
{
    std::vector<int> ran;
    service->postEvent([&] { ran.push_back(1); });
    service->postEvent([&] { ran.push_back(2); });
    service->postEventDelay(0.5f, [&] { ran.push_back(3); });
    lang::event::process(0.2f);
    EXPECT_EQ((std::vector<int> {1, 2}), ran);
    lang::event::process(0.2f);
    lang::event::process(0.2f);
    EXPECT_EQ(2u, ran.size());
    lang::event::process(0.2f);
    EXPECT_EQ((std::vector<int> {1, 2, 3}), ran);

    service->postEvent([&] { ran.push_back(4); });
    service->onShutdown();
    service->postEvent([&] { ran.push_back(5); });
    lang::event::process(0.0f);
    EXPECT_EQ(3u, ran.size());
    service->stopHttp();
    service->stopHttp();
}

// Threads of this process with the name.
int ThreadsNamed(const std::string& name)
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(tasks))
        {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string text;
            if (std::getline(comm, text) && text == name)
                ++count;
        }
        closedir(tasks);
    }
    return count;
}

TEST(AsyncServiceBaseDeathTest, TheTearDownEndsTheDeliveryThreadOfAServiceStillAlive)
{
    // A fresh process: the tear-down's stops end every thread registered in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Never destroyed, as a service that lives to the process's end.
            auto* service = new TestService();
            (void)service;
            const auto named = std::chrono::steady_clock::now() + 10s;
            while (ThreadsNamed("TestService") == 0 && std::chrono::steady_clock::now() < named)
                std::this_thread::sleep_for(1ms);
            const int before = ThreadsNamed("TestService");
            RunAllocatorThreadStops();
            std::_Exit(before == 1 && ThreadsNamed("TestService") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
}
}
