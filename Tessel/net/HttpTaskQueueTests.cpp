#include "Tessel/net/HttpTaskQueue.h"

#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Net/URLSession.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Testing/TestCertificate.h"
#include "Platform/UI/Application.h"
#include "Tessel/lang/SPSCQueue.h"
#include "Tessel/net/AsyncHttpRequest.h"
#include "Tessel/net/HttpTaskImpl.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace net
{
namespace
{
using plat::testing::Gate;
using plat::testing::LocalHttpServer;
using namespace std::chrono_literals;

TEST(HttpStatusCode, TextsOfKnownAndUnknownCodes)
{
    const std::pair<int, const char*> cases[] = {{200, "200 OK"}, {307, "307 Temporary Redirect"},
        {404, "404 Not Found"}, {505, "505 HTTP Version Not Supported"}, {306, "Unidentified HttpStatusCode"},
        {418, "Unidentified HttpStatusCode"}, {0, "Unidentified HttpStatusCode"}, {600, "Unidentified HttpStatusCode"}};
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(text, toString(HttpStatusCode(code))) << code;
}

TEST(Progress, CountsBytesAndKeepsTheExpectedLengthAtLeastTheReceived)
{
    Progress progress;
    const auto before = progress.lastUpdate;
    progress += 0;
    EXPECT_EQ(before, progress.lastUpdate);
    progress += 25;
    EXPECT_EQ(25u, progress.received);
    EXPECT_EQ(25u, progress.expected);
    progress.setExpectedLength(10);
    EXPECT_EQ(25u, progress.expected);
    progress.setExpectedLength(100);
    EXPECT_EQ(100u, progress.expected);
}

TEST(AsyncHttpRequest, HeaderLinesSplitAtTheFirstColonWithNothingTrimmed)
{
    AsyncHttpRequest request(POST, "http://127.0.0.1/", 1500ms);
    request.header("A:1").header("B: 2").header("NoColon").header("C: x:y").header("A:replaced");
    const auto& fields = request.impl().request.headers;
    EXPECT_EQ("replaced", *fields.Find("A"));
    EXPECT_EQ(" 2", *fields.Find("B"));
    EXPECT_EQ("NoColon", *fields.Find("NoColon"));
    EXPECT_EQ(" x:y", *fields.Find("C"));
    EXPECT_EQ("POST", request.impl().request.method);
    EXPECT_DOUBLE_EQ(1.5, request.impl().request.timeoutInterval);
}

TEST(AsyncHttpRequest, MethodsAndBody)
{
    const std::pair<int, const char*> methods[] = {{GET, "GET"}, {HEAD, "HEAD"}, {POST, "POST"}, {PUT, "PUT"},
        {DELETE, "DELETE"}, {7, "GET"}};
    for (const auto& [method, text] : methods)
        EXPECT_EQ(text, AsyncHttpRequest(Method(method), "http://h/", 0ms).impl().request.method);
    AsyncHttpRequest request = get("http://h/", 0ms);
    request.data("ab").data("cde");
    ASSERT_TRUE(request.impl().request.body.has_value());
    EXPECT_EQ("abcde", std::string(request.impl().request.body->begin(), request.impl().request.body->end()));
}

TEST(SPSCQueue, StopReleasesAWaitingConsumerAfterDeliveringWhatIsQueued)
{
    lang::SPSCQueue<int> queue(4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(queue.push(i));
    std::vector<int> seen;
    std::thread consumer(
        [&] {
            int value = 0;
            while (queue.pop(value))
                seen.push_back(value);
        });
    std::this_thread::sleep_for(50ms);
    queue.stop();
    consumer.join();
    EXPECT_EQ((std::vector<int> {1, 2, 3}), seen);
}

TEST(SPSCQueue, AFullRingBlocksTheProducerUntilTheConsumerTakesOne)
{
    lang::SPSCQueue<int> queue(2);
    std::vector<int> seen;
    std::thread producer(
        [&] {
            for (int i = 0; i < 1000; ++i)
                ASSERT_TRUE(queue.push(i));
        });
    int value = 0;
    while (seen.size() < 1000 && queue.pop(value))
        seen.push_back(value);
    producer.join();
    ASSERT_EQ(1000u, seen.size());
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(i, seen[i]);
}

// A queue with its consumer thread; outcomes are collected by request name.
class HttpTaskQueueTests : public ::testing::Test
{
protected:
    struct Outcome
    {
        std::optional<HttpResponse> response;
        std::optional<HttpError> error;
        std::thread::id thread;
    };

    LocalHttpServer server;
    std::unique_ptr<HttpTaskQueue> queue = std::make_unique<HttpTaskQueue>();
    std::thread consumer;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Outcome> outcomes;

    void SetUp() override
    {
        server.Handle("GET", "/ok", [](const auto&) { return LocalHttpServer::Response {200, {}, "hello"}; });
        server.Handle("GET", "/missing", [](const auto&) { return LocalHttpServer::Response {404, {}, "gone"}; });
        server.Handle("GET", "/error", [](const auto&) { return LocalHttpServer::Response {500, {}, "broken"}; });
        consumer = std::thread([this] { queue->run(); });
    }
    void TearDown() override { StopQueue(); }
    void StopQueue()
    {
        if (!queue)
            return;
        queue->stop();
        consumer.join();
        queue.reset();
    }

    HttpTask Send(const std::string& name, AsyncHttpRequest request)
    {
        request
            .then(
                [this, name](HttpResponse&& response) {
                    std::lock_guard<std::mutex> lock(mutex);
                    outcomes[name].response = std::move(response);
                    outcomes[name].thread = std::this_thread::get_id();
                    changed.notify_all();
                })
            .fail(
                [this, name](HttpError&& error) {
                    std::lock_guard<std::mutex> lock(mutex);
                    outcomes[name].error = std::move(error);
                    outcomes[name].thread = std::this_thread::get_id();
                    changed.notify_all();
                });
        return request.submit(*queue);
    }
    Outcome Await(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, 20s, [&] { return outcomes.count(name) != 0; });
        return outcomes[name];
    }
};

TEST_F(HttpTaskQueueTests, EveryAnsweredStatusReachesThenOnTheConsumerThread)
{
    Send("ok", get(server.URL("/ok"), 30s));
    Send("missing", get(server.URL("/missing"), 30s));
    Send("error", get(server.URL("/error"), 30s));
    const std::pair<const char*, std::pair<int, const char*>> cases[] = {
        {"ok", {200, "hello"}}, {"missing", {404, "gone"}}, {"error", {500, "broken"}}};
    for (const auto& [name, expected] : cases)
    {
        const Outcome outcome = Await(name);
        ASSERT_TRUE(outcome.response.has_value()) << name;
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_EQ(expected.first, outcome.response->status);
        EXPECT_EQ(expected.second, outcome.response->body);
        EXPECT_EQ(server.URL(std::string("/") + name), outcome.response->url);
        EXPECT_EQ(consumer.get_id(), outcome.thread);
        EXPECT_NE(outcome.response->headers.end(),
            std::find(outcome.response->headers.begin(), outcome.response->headers.end(),
                "Content-Type: text/plain"))
            << ::testing::PrintToString(outcome.response->headers);
    }
}

TEST_F(HttpTaskQueueTests, ARefusedConnectionReachesFailWithThePlatformCode)
{
    Send("refused", get("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/", 30s));
    const Outcome outcome = Await("refused");
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(-1004, outcome.error->code);
    EXPECT_FALSE(outcome.error->message.empty());
}

TEST_F(HttpTaskQueueTests, OneSessionPerTimeOutAndIdleSessionsCloseOnResignActive)
{
    Gate gate;
    server.Handle("GET", "/hold",
        [&](const auto&) {
            gate.Pass();
            return LocalHttpServer::Response {200, {}, "held"};
        });
    Send("a", get(server.URL("/ok"), 60s));
    Await("a");
    Send("b", get(server.URL("/hold"), 30s));
    Send("c", get(server.URL("/ok"), 30s));
    Await("c");
    Send("zero", get(server.URL("/ok"), 0ms));
    Await("zero");
    EXPECT_EQ(3u, queue->sessionCount());
    gate.AwaitWaiters(1);

    plat::NotificationCenter::Default().Post(plat::ui::kWillResignActiveNotification, nullptr);
    EXPECT_TRUE(queue->hasSession(30.0));
    EXPECT_FALSE(queue->hasSession(60.0));
    EXPECT_FALSE(queue->hasSession(0.0));
    gate.Open();
    ASSERT_TRUE(Await("b").response.has_value());
    EXPECT_EQ("held", Await("b").response->body);

    // A removed time-out gets a new session.
    Send("again", get(server.URL("/ok"), 60s));
    EXPECT_EQ(200, Await("again").response->status);
    EXPECT_TRUE(queue->hasSession(60.0));
}

TEST_F(HttpTaskQueueTests, AReceiverTakesTheBodyAndTheHandleMayGoAtOnce)
{
    std::string streamed;
    {
        AsyncHttpRequest request = get(server.URL("/ok"), 30s);
        request.receiver([&](const void* bytes, unsigned long length) { streamed.append(static_cast<const char*>(bytes), length); });
        Send("streamed", std::move(request));
    }
    const Outcome outcome = Await("streamed");
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ("", outcome.response->body);
    EXPECT_EQ("hello", streamed);
}

TEST_F(HttpTaskQueueTests, CookiesOfTheSharedStoreAreListedInTheResponse)
{
    plat::HTTPCookieStorage::Shared().DeleteAllCookies();
    server.Handle("GET", "/cookie",
        [](const auto&) { return LocalHttpServer::Response {200, {{"Set-Cookie", "token=t1; Path=/"}}, ""}; });
    server.Handle("GET", "/echo",
        [](const LocalHttpServer::Request& r) { return LocalHttpServer::Response {200, {}, r.Header("Cookie")}; });
    Send("cookie", get(server.URL("/cookie"), 30s));
    const Outcome outcome = Await("cookie");
    ASSERT_TRUE(outcome.response.has_value());
    ASSERT_EQ(1u, outcome.response->cookies.size());
    EXPECT_EQ("127.0.0.1\tTRUE\t/\tFALSE\t\ttoken\tt1", outcome.response->cookies[0]);
    Send("echo", get(server.URL("/echo"), 30s));
    EXPECT_EQ("token=t1", Await("echo").response->body);
    plat::HTTPCookieStorage::Shared().DeleteAllCookies();
}

TEST_F(HttpTaskQueueTests, DestroyingTheQueueWithRunningRequestsCallsNothing)
{
    Gate gate;
    server.Handle("GET", "/hold",
        [&](const auto&) {
            gate.Pass();
            return LocalHttpServer::Response {200, {}, ""};
        });
    Send("held", get(server.URL("/hold"), 30s));
    gate.AwaitWaiters(1);
    StopQueue();
    gate.Open();
    std::this_thread::sleep_for(100ms);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(0u, outcomes.count("held"));
}

TEST(HttpTaskQueueTeardown, AQueueDestroyedWhileTheApplicationResignsActiveIsNotTouched)
{
    // Registered before the queue's listener, so a posting stops here first: the notification
    // centre has already taken its observers when the queue goes.
    Gate gate;
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    const plat::ObserverToken first =
        center.AddObserver(plat::ui::kWillResignActiveNotification, nullptr, [&](const plat::Notification&) { gate.Pass(); });
    auto queue = std::make_unique<HttpTaskQueue>();
    std::thread main([&] { center.Post(plat::ui::kWillResignActiveNotification, nullptr); });
    gate.AwaitWaiters(1);
    queue->stop();
    queue.reset();
    gate.Open();
    main.join();
    center.RemoveObserver(first);
}

TEST_F(HttpTaskQueueTests, HttpsNeedsATrustedCertificate)
{
    plat::testing::TestCertificate certificate;
    LocalHttpServer secure(certificate.CertificateFile(), certificate.KeyFile());
    secure.Handle("GET", "/s", [](const auto&) { return LocalHttpServer::Response {200, {}, "secure"}; });
    Send("untrusted", get(secure.URL("/s"), 30s));
    const Outcome refused = Await("untrusted");
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(-1202, refused.error->code);

    HttpTaskQueue::setTrustedCertificatesForTesting(certificate.CertificateFile());
    Send("trusted", get(secure.URL("/s"), 45s));
    const Outcome trusted = Await("trusted");
    HttpTaskQueue::setTrustedCertificatesForTesting("");
    ASSERT_TRUE(trusted.response.has_value());
    EXPECT_EQ("secure", trusted.response->body);
}
}
}
