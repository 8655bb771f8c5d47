#include "Platform/Net/URLSession.h"

#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Net/URLError.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Testing/TestCertificate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <thread>

namespace plat
{
namespace
{
using plat::testing::LocalHttpServer;
using plat::testing::TestCertificate;

// Records what each task heard, by task identifier.
class SessionRecorder : public URLSessionDataDelegate
{
public:
    struct Outcome
    {
        int status = 0;
        std::string url;
        std::string body;
        std::optional<URLError> error;
        bool metrics = false;
        bool reused = false;
        HeaderFields headers;
    };
    URLSessionResponseDisposition disposition = URLSessionResponseDisposition::Allow;

    URLSessionResponseDisposition DidReceiveResponse(URLSession&, URLSessionDataTask& task, const URLResponse& response) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Outcomes[task.TaskIdentifier()].status = response.statusCode;
        m_Outcomes[task.TaskIdentifier()].url = response.url;
        m_Outcomes[task.TaskIdentifier()].headers = response.headers;
        return disposition;
    }
    void DidReceiveData(URLSession&, URLSessionDataTask& task, const uint8_t* bytes, size_t length) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Outcomes[task.TaskIdentifier()].body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void DidFinishCollectingMetrics(URLSession&, URLSessionDataTask& task, const URLSessionTaskMetrics& metrics) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Outcomes[task.TaskIdentifier()].metrics = !metrics.transactionMetrics.empty();
        m_Outcomes[task.TaskIdentifier()].reused = metrics.transactionMetrics.back().reusedConnection;
    }
    void DidComplete(URLSession&, URLSessionDataTask& task, const URLError* error) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (error)
            m_Outcomes[task.TaskIdentifier()].error = *error;
        ++m_Completed;
        m_Changed.notify_all();
    }
    void DidBecomeInvalid(URLSession&, const URLError*) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Invalid = true;
    }

    bool AwaitCompleted(int count)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_Completed >= count; });
    }
    Outcome Get(int task)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Outcomes[task];
    }
    bool Invalid()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Invalid;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::map<int, Outcome> m_Outcomes;
    int m_Completed = 0;
    bool m_Invalid = false;
};

URLRequest Request(const std::string& url, const std::string& method = "GET")
{
    URLRequest request;
    request.url = url;
    request.method = method;
    return request;
}

// "/hold" answers once the gate opens.
void HoldAt(LocalHttpServer& server, plat::testing::Gate& gate)
{
    server.Handle("GET", "/hold",
        [&gate](const auto&) {
            gate.Pass();
            return LocalHttpServer::Response {200, {}, ""};
        });
}

class URLSessionTests : public ::testing::Test
{
protected:
    std::shared_ptr<SessionRecorder> recorder = std::make_shared<SessionRecorder>();

    std::shared_ptr<URLSession> MakeSession(URLSessionConfiguration configuration = URLSessionConfiguration::Ephemeral())
    {
        return URLSession::Create(configuration, recorder);
    }
};

TEST_F(URLSessionTests, AnswersOfEveryStatusCompleteWithoutError)
{
    LocalHttpServer server;
    server.Handle("GET", "/missing", [](const auto&) { return LocalHttpServer::Response {404, {}, "nothing here"}; });
    server.Handle("POST", "/echo",
        [](const LocalHttpServer::Request& request) { return LocalHttpServer::Response {500, {{"X-Method", request.method}}, "echo " + request.body}; });
    auto session = MakeSession();
    auto missing = session->DataTask(Request(server.URL("/missing")));
    URLRequest post = Request(server.URL("/echo"), "POST");
    post.body = std::vector<uint8_t> {'a', 'b', 'c'};
    post.headers.Set("X-Test", "1");
    auto echo = session->DataTask(post);
    missing->Resume();
    echo->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));

    const auto first = recorder->Get(missing->TaskIdentifier());
    EXPECT_FALSE(first.error.has_value());
    EXPECT_EQ(404, first.status);
    EXPECT_EQ("nothing here", first.body);
    EXPECT_EQ(server.URL("/missing"), first.url);
    EXPECT_TRUE(first.metrics);
    const auto second = recorder->Get(echo->TaskIdentifier());
    EXPECT_EQ(500, second.status);
    EXPECT_EQ("echo abc", second.body);
    ASSERT_NE(nullptr, second.headers.Find("X-Method"));
    EXPECT_EQ("POST", *second.headers.Find("X-Method"));
    for (const auto& request : server.Requests())
        EXPECT_EQ(request.method == "POST" ? "1" : "", request.Header("X-Test"));
}

TEST_F(URLSessionTests, RedirectsAreFollowedAndTheFinalURLReported)
{
    LocalHttpServer server;
    server.Handle("GET", "/old", [](const auto&) { return LocalHttpServer::Response {302, {{"Location", "/new"}}, ""}; });
    server.Handle("GET", "/new", [](const auto&) { return LocalHttpServer::Response {200, {}, "moved"}; });
    auto session = MakeSession();
    auto task = session->DataTask(Request(server.URL("/old")));
    task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    const auto outcome = recorder->Get(task->TaskIdentifier());
    EXPECT_EQ(200, outcome.status);
    EXPECT_EQ(server.URL("/new"), outcome.url);
    EXPECT_EQ("moved", outcome.body);
}

// A request carrying the cloud's access token and a harmless field.
URLRequest WithCredentials(const std::string& url)
{
    URLRequest request = Request(url);
    request.headers.Set("Valmo-Access-Token", "secret-token");
    request.headers.Set("Authorization", "Bearer secret");
    request.headers.Set("Accept", "application/json");
    return request;
}

TEST_F(URLSessionTests, CredentialsFollowARedirectOnlyWithinTheirOrigin)
{
    LocalHttpServer other;
    other.Handle("GET", "/x", [](const auto&) { return LocalHttpServer::Response {200, {}, "other"}; });
    LocalHttpServer server;
    server.Handle("GET", "/away", [&](const auto&) { return LocalHttpServer::Response {302, {{"Location", other.URL("/x")}}, ""}; });
    server.Handle("GET", "/here", [](const auto&) { return LocalHttpServer::Response {301, {{"Location", "/x"}}, "moved"}; });
    server.Handle("GET", "/x", [](const auto&) { return LocalHttpServer::Response {200, {}, "same"}; });
    auto session = MakeSession();
    auto away = session->DataTask(WithCredentials(server.URL("/away")));
    away->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    auto here = session->DataTask(WithCredentials(server.URL("/here")));
    here->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));

    EXPECT_EQ("other", recorder->Get(away->TaskIdentifier()).body);
    EXPECT_EQ("same", recorder->Get(here->TaskIdentifier()).body);
    const auto atOther = other.Requests();
    ASSERT_EQ(1u, atOther.size());
    EXPECT_FALSE(atOther[0].HasHeader("Valmo-Access-Token"));
    EXPECT_FALSE(atOther[0].HasHeader("Authorization"));
    EXPECT_EQ("application/json", atOther[0].Header("Accept"));
    for (const auto& request : server.Requests())
        EXPECT_EQ("secret-token", request.Header("Valmo-Access-Token")) << request.path;
}

TEST_F(URLSessionTests, HttpsNeverRedirectsToHttp)
{
    LocalHttpServer plain;
    plain.HandleOthers([](const auto&) { return LocalHttpServer::Response {200, {}, "plain"}; });
    TestCertificate certificate;
    LocalHttpServer secure(certificate.CertificateFile(), certificate.KeyFile());
    secure.Handle("GET", "/old",
        [&](const auto&) {
            return LocalHttpServer::Response {302, {{"Location", "http://localhost:" + std::to_string(plain.Port()) + "/x"}}, "gone"};
        });
    URLSessionConfiguration configuration = URLSessionConfiguration::Ephemeral();
    configuration.trustedCertificatesFile = certificate.CertificateFile();
    auto session = MakeSession(configuration);
    auto task = session->DataTask(WithCredentials(secure.URL("/old")));
    task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    // The redirect itself is the answer.
    const auto outcome = recorder->Get(task->TaskIdentifier());
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_EQ(302, outcome.status);
    EXPECT_EQ("gone", outcome.body);
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(URLSessionTests, OnlyHttpAndHttpsAreReached)
{
    LocalHttpServer server;
    server.Handle("GET", "/file", [](const auto&) { return LocalHttpServer::Response {302, {{"Location", "file:///etc/passwd"}}, "no"}; });
    const std::string dict = "dict://127.0.0.1:" + std::to_string(server.Port()) + "/d:word";
    server.Handle("GET", "/dict", [&](const auto&) { return LocalHttpServer::Response {302, {{"Location", dict}}, "no"}; });
    auto session = MakeSession();
    auto file = session->DataTask(Request("file:///etc/passwd"));
    auto dictTask = session->DataTask(Request(dict));
    auto toFile = session->DataTask(Request(server.URL("/file")));
    auto toDict = session->DataTask(Request(server.URL("/dict")));
    for (const auto& task : {file, dictTask, toFile, toDict})
        task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(4));
    for (const auto& task : {file, dictTask})
    {
        const auto outcome = recorder->Get(task->TaskIdentifier());
        ASSERT_TRUE(outcome.error.has_value()) << task->OriginalRequest().url;
        EXPECT_EQ(kURLErrorUnsupportedURL, outcome.error->code);
        EXPECT_EQ("", outcome.body);
    }
    for (const auto& task : {toFile, toDict})
    {
        const auto outcome = recorder->Get(task->TaskIdentifier());
        EXPECT_FALSE(outcome.error.has_value());
        EXPECT_EQ(302, outcome.status);
        EXPECT_EQ("no", outcome.body);
    }
    // The dict redirect never reached the server as another protocol.
    EXPECT_EQ(2u, server.Requests().size());
}

TEST_F(URLSessionTests, ARedirectLoopEndsAfterSixteen)
{
    LocalHttpServer server;
    server.Handle("GET", "/loop", [](const auto&) { return LocalHttpServer::Response {307, {{"Location", "/loop"}}, "again"}; });
    auto session = MakeSession();
    auto task = session->DataTask(Request(server.URL("/loop")));
    task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    const auto outcome = recorder->Get(task->TaskIdentifier());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(kURLErrorHTTPTooManyRedirects, outcome.error->code);
    EXPECT_EQ("", outcome.body);
    EXPECT_EQ(17u, server.Requests().size());
}

TEST_F(URLSessionTests, ConnectionsAreReusedWithinASession)
{
    LocalHttpServer server;
    server.Handle("GET", "/a", [](const auto&) { return LocalHttpServer::Response {200, {}, "a"}; });
    auto session = MakeSession();
    auto first = session->DataTask(Request(server.URL("/a")));
    first->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    auto second = session->DataTask(Request(server.URL("/a")));
    second->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));
    EXPECT_FALSE(recorder->Get(first->TaskIdentifier()).reused);
    EXPECT_TRUE(recorder->Get(second->TaskIdentifier()).reused);
}

TEST_F(URLSessionTests, TransportFailuresCarryThePlatformCodes)
{
    auto session = MakeSession();
    auto refused = session->DataTask(Request("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/"));
    refused->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    ASSERT_TRUE(recorder->Get(refused->TaskIdentifier()).error.has_value());
    EXPECT_EQ(kURLErrorCannotConnectToHost, recorder->Get(refused->TaskIdentifier()).error->code);
}

// An answer past the request's maximum fails with its own code before more of it is read: one
// announced larger (a GiB declared), and one that brings more than it may without announcing it
// (chunked, and a small gzip body that inflates past it). Within the maximum it arrives whole.
TEST_F(URLSessionTests, AnAnswerPastTheRequestsMaximumFailsAsTooLarge)
{
    LocalHttpServer server;
    std::atomic<long long> written {0};
    const auto stream = [&written](long long length) {
        return [&written, length](const auto&) {
            LocalHttpServer::StreamedResponse response;
            response.length = length;
            response.write = [&written](const LocalHttpServer::BodyWriter& write) {
                const std::string block(64 * 1024, 'x');
                for (int i = 0; i < 1024 && write(block.data(), block.size()); ++i)
                    written += static_cast<long long>(block.size());
            };
            return response;
        };
    };
    server.HandleStream("GET", "/declared", stream(1LL << 30));
    server.HandleStream("GET", "/chunked", stream(-1));
    std::string zipped;
    {
        z_stream z {};
        deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        const std::string plain(4 << 20, ' ');
        zipped.resize(deflateBound(&z, plain.size()));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
        z.avail_in = static_cast<uInt>(plain.size());
        z.next_out = reinterpret_cast<Bytef*>(zipped.data());
        z.avail_out = static_cast<uInt>(zipped.size());
        deflate(&z, Z_FINISH);
        zipped.resize(z.total_out);
        deflateEnd(&z);
    }
    server.Handle("GET", "/zipped", [&zipped](const auto&) { return LocalHttpServer::Response {200, {{"Content-Encoding", "gzip"}}, zipped}; });
    server.Handle("GET", "/small", [](const auto&) { return LocalHttpServer::Response {200, {}, std::string(1000, 'y')}; });
    auto session = MakeSession();
    std::vector<std::shared_ptr<URLSessionDataTask>> tasks;
    for (const char* path : {"/declared", "/chunked", "/zipped", "/small"})
    {
        URLRequest request = Request(server.URL(path));
        request.maximumResponseLength = 1 << 20;
        tasks.push_back(session->DataTask(request));
        tasks.back()->Resume();
    }
    ASSERT_TRUE(recorder->AwaitCompleted(4));
    for (size_t i = 0; i < 3; ++i)
    {
        const auto outcome = recorder->Get(tasks[i]->TaskIdentifier());
        ASSERT_TRUE(outcome.error.has_value()) << i;
        EXPECT_EQ(kURLErrorDataLengthExceedsMaximum, outcome.error->code) << i;
        EXPECT_EQ("the answer is larger than 1048576 bytes", outcome.error->description) << i;
        EXPECT_LE(outcome.body.size(), size_t(1) << 20) << i;
    }
    const auto small = recorder->Get(tasks[3]->TaskIdentifier());
    EXPECT_FALSE(small.error.has_value());
    EXPECT_EQ(1000u, small.body.size());
    // The server could write little more than the maximum before the answers were dropped.
    EXPECT_LT(written.load(), 2 * (32LL << 20));
}

TEST_F(URLSessionTests, AnIdleRequestTimesOut)
{
    LocalHttpServer server;
    server.Handle("GET", "/slow",
        [](const auto&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            return LocalHttpServer::Response {200, {}, "late"};
        });
    URLSessionConfiguration configuration = URLSessionConfiguration::Ephemeral();
    configuration.timeoutIntervalForRequest = 1;
    auto session = MakeSession(configuration);
    auto task = session->DataTask(Request(server.URL("/slow")));
    task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    ASSERT_TRUE(recorder->Get(task->TaskIdentifier()).error.has_value());
    EXPECT_EQ(kURLErrorTimedOut, recorder->Get(task->TaskIdentifier()).error->code);
}

TEST_F(URLSessionTests, CancelAtTheResponseOrByTheTaskFailsWithCancelled)
{
    LocalHttpServer server;
    server.Handle("GET", "/a", [](const auto&) { return LocalHttpServer::Response {200, {}, "body"}; });
    recorder->disposition = URLSessionResponseDisposition::Cancel;
    auto session = MakeSession();
    auto refused = session->DataTask(Request(server.URL("/a")));
    refused->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    auto outcome = recorder->Get(refused->TaskIdentifier());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(kURLErrorCancelled, outcome.error->code);
    EXPECT_EQ("", outcome.body);

    auto cancelled = session->DataTask(Request(server.URL("/a")));
    cancelled->Cancel();
    cancelled->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));
    ASSERT_TRUE(recorder->Get(cancelled->TaskIdentifier()).error.has_value());
    EXPECT_EQ(kURLErrorCancelled, recorder->Get(cancelled->TaskIdentifier()).error->code);
}

TEST_F(URLSessionTests, InvalidateAndCancelEndsRunningTasksThenTellsTheDelegate)
{
    LocalHttpServer server;
    plat::testing::Gate gate;
    HoldAt(server, gate);
    auto session = MakeSession();
    auto task = session->DataTask(Request(server.URL("/hold")));
    task->Resume();
    gate.AwaitWaiters(1);
    session->InvalidateAndCancel();
    gate.Open();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    EXPECT_EQ(kURLErrorCancelled, recorder->Get(task->TaskIdentifier()).error->code);
    EXPECT_TRUE(recorder->Invalid());
    EXPECT_TRUE(session->IsInvalidated());
}

TEST(URLSessionDeathTest, TheTearDownEndsATransferInFlightAndTheSessionsThreadBeforeTheAllocatorsGo)
{
    // A fresh process: the tear-down's stops end every thread registered in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LocalHttpServer server;
            plat::testing::Gate gate;
            HoldAt(server, gate);
            auto recorder = std::make_shared<SessionRecorder>();
            // Never let go, as a service that lives to the process's end.
            auto* session = new std::shared_ptr<URLSession>(URLSession::Create(URLSessionConfiguration::Ephemeral(), recorder));
            auto task = (*session)->DataTask(Request(server.URL("/hold")));
            task->Resume();
            gate.AwaitWaiters(1);
            RunAllocatorThreadStops();
            // The thread made its last delegate calls before the stop returned.
            const std::optional<URLError> error = recorder->Get(task->TaskIdentifier()).error;
            const bool ended = error && error->code == kURLErrorCancelled && recorder->Invalid();
            gate.Open();
            std::_Exit(ended ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(URLSessionTests, SharedCookieStoreSendsCookiesBackAndListsThemForTheURL)
{
    HTTPCookieStorage storage;
    LocalHttpServer server;
    server.Handle("GET", "/login",
        [](const auto&) {
            return LocalHttpServer::Response {200,
                {{"Set-Cookie", "session=abc; Path=/"}, {"Set-Cookie", "kept=1; Path=/; Expires=Wed, 01 Jan 2070 00:00:00 GMT"}},
                "ok"};
        });
    server.Handle("GET", "/next", [](const LocalHttpServer::Request& r) { return LocalHttpServer::Response {200, {}, r.Header("Cookie")}; });
    URLSessionConfiguration configuration = URLSessionConfiguration::Ephemeral();
    configuration.cookieStorage = &storage;
    auto first = MakeSession(configuration);
    auto login = first->DataTask(Request(server.URL("/login")));
    login->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));

    // Another session on the same store sends them.
    auto second = MakeSession(configuration);
    auto next = second->DataTask(Request(server.URL("/next")));
    next->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));
    const std::string sent = recorder->Get(next->TaskIdentifier()).body;
    EXPECT_NE(std::string::npos, sent.find("session=abc"));
    EXPECT_NE(std::string::npos, sent.find("kept=1"));

    const auto cookies = storage.CookiesForURL(server.URL("/"));
    ASSERT_EQ(2u, cookies.size());
    for (const HTTPCookie& cookie : cookies)
    {
        EXPECT_EQ("127.0.0.1", cookie.domain);
        EXPECT_EQ("/", cookie.path);
        EXPECT_FALSE(cookie.secure);
        EXPECT_EQ(cookie.name == "kept", cookie.expiresDate.has_value());
    }
    EXPECT_TRUE(storage.CookiesForURL("http://example.com/").empty());
    storage.DeleteAllCookies();
    EXPECT_TRUE(storage.AllCookies().empty());
}

TEST_F(URLSessionTests, HttpsVerifiesTheServerCertificate)
{
    TestCertificate certificate;
    LocalHttpServer server(certificate.CertificateFile(), certificate.KeyFile());
    server.Handle("GET", "/secure", [](const auto&) { return LocalHttpServer::Response {200, {}, "secret"}; });

    auto untrusting = MakeSession();
    auto refused = untrusting->DataTask(Request(server.URL("/secure")));
    refused->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(1));
    const auto failure = recorder->Get(refused->TaskIdentifier());
    ASSERT_TRUE(failure.error.has_value());
    EXPECT_EQ(kURLErrorServerCertificateUntrusted, failure.error->code);
    EXPECT_EQ("", failure.body);

    URLSessionConfiguration trusting = URLSessionConfiguration::Ephemeral();
    trusting.trustedCertificatesFile = certificate.CertificateFile();
    auto session = MakeSession(trusting);
    auto task = session->DataTask(Request(server.URL("/secure")));
    task->Resume();
    ASSERT_TRUE(recorder->AwaitCompleted(2));
    const auto outcome = recorder->Get(task->TaskIdentifier());
    EXPECT_FALSE(outcome.error.has_value()) << outcome.error->code << " " << outcome.error->description;
    EXPECT_EQ("secret", outcome.body);
}
}
}
