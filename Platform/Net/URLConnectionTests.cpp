/*
 * Drives URLConnection end to end against servers running in the test process. A Recorder delegate
 * turns the calls it gets into short text lines, and the tests compare the whole list, so a
 * missing, extra or misplaced call fails them. The fixture's Run creates the connection, starts it
 * on the fixture's queue and returns once the request has ended and the queue is idle. A Recorder
 * stays done after its first request, so a test that runs twice puts a new one in place before the
 * second run. Tests that cancel start the connection themselves, because Run waits for a finish or
 * a failure.
 */
#include "Platform/Net/URLConnection.h"

#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Net/BoundStreams.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Testing/TestCertificate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>

namespace plat
{
namespace
{
using plat::testing::Gate;
using plat::testing::LocalHttpServer;

// Records every call as a line and lets the test wait for the end of the request.
class Recorder : public URLConnectionDelegate
{
public:
    // When set, its answer replaces the default of sending the request unchanged; returning none
    // refuses a redirect.
    std::function<std::optional<URLRequest>(const URLRequest&, const URLResponse*)> onWillSend;
    // Answers the challenge in the delegate's place; when empty, the challenge gets the default
    // handling.
    std::function<void(AuthenticationChallenge&)> onChallenge;
    std::function<void(URLConnection&)> onResponse;
    // When set, Add compares the queue it runs on with this one. Body and upload progress calls do
    // not pass through Add, so they are not checked.
    OperationQueue* expectedQueue = nullptr;

    std::optional<URLRequest> WillSendRequest(URLConnection&, const URLRequest& request,
        const URLResponse* redirect) override
    {
        // The two kinds of call give different lines: "send GET" for a first request, "redirect
        // 302 -> " and the new address for a redirect.
        Add(redirect ? "redirect " + std::to_string(redirect->statusCode) + " -> " + request.url
                     : "send " + request.method);
        return onWillSend ? onWillSend(request, redirect) : std::optional<URLRequest>(request);
    }
    void DidReceiveResponse(URLConnection& connection, const URLResponse& response) override
    {
        // Written without the lock, so tests read it after Run has returned.
        lastResponse = response;
        // Gives for example "response 200 11"; the second number is the announced body length and
        // would be -1 if none was announced. The line is added before the hook runs, so a hook
        // that cancels still leaves the response in the list.
        Add("response " + std::to_string(response.statusCode) + " " + std::to_string(response.expectedContentLength));
        if (onResponse)
            onResponse(connection);
    }
    void DidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
    {
        // Data adds no event line, because the number of pieces a body arrives in is not fixed;
        // the tests compare the joined body instead.
        std::lock_guard<std::mutex> lock(mutex);
        body.append(reinterpret_cast<const char*>(bytes), length);
    }
    void DidSendBodyData(URLConnection&, int64_t, int64_t total, int64_t expected) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Each call overwrites the last, so after the run these hold the totals of the final
        // progress report.
        sentTotal = total;
        sentExpected = expected;
    }
    void DidFailWithError(URLConnection&, const URLError& error) override
    {
        Add("fail " + std::to_string(error.code));
        Done();
    }
    void DidFinishLoading(URLConnection&) override
    {
        Add("finish");
        Done();
    }
    void WillSendRequestForAuthenticationChallenge(URLConnection&, AuthenticationChallenge& challenge) override
    {
        // The realm stands between two spaces, so a challenge without one shows two spaces in a
        // row before the failure count.
        Add("challenge " + challenge.authenticationMethod + " " + challenge.realm + " " +
            std::to_string(challenge.previousFailureCount));
        if (onChallenge)
            onChallenge(challenge);
        else
            challenge.PerformDefaultHandling();
    }

    void WaitDone()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a request that ended before the wait began: it then returns at once
        // instead of waiting for a notification that has already passed.
        changed.wait(lock, [this] { return done; });
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::string body;
    URLResponse lastResponse;
    int64_t sentTotal = 0;
    int64_t sentExpected = 0;
    bool wrongQueue = false;
    // Set by a finish or a failure and never cleared, so WaitDone on a recorder that was used
    // before does not wait for a second request.
    bool done = false;

private:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A wrong queue is noted rather than asserted here; the test that sets expectedQueue
        // checks the flag at the end.
        if (expectedQueue && OperationQueue::Current() != expectedQueue)
            wrongQueue = true;
        events.push_back(event);
    }
    void Done()
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
};

// The recorder is shared with the connection, which keeps its delegate while it runs. Members are
// destroyed in reverse order, so the queue goes before the server its requests talk to.
struct URLConnectionTests : ::testing::Test
{
    std::shared_ptr<URLConnection> Run(URLRequest request)
    {
        auto connection = URLConnection::Create(std::move(request), recorder);
        connection->SetDelegateQueue(&queue);
        connection->Start();
        recorder->WaitDone();
        // The last delegate call is made from inside the queue's operation, so WaitDone can return
        // while that operation is still winding down. This second wait lets it end before the test
        // reads the results.
        queue.WaitUntilAllOperationsAreFinished();
        return connection;
    }
    URLRequest Get(const std::string& path)
    {
        URLRequest request;
        request.url = server.URL(path);
        return request;
    }

    LocalHttpServer server;
    OperationQueue queue {"test.web", 4};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(URLConnectionTests, DeliversResponseDataAndFinishOnItsQueue)
{
    server.Handle("GET", "/hello", [](const auto&) {
        return LocalHttpServer::Response {200, {{"X-Test", "yes"}}, "hello world"};
    });
    recorder->expectedQueue = &queue;
    URLRequest request = Get("/hello");
    request.headers.Set("X-Sent", "1");
    Run(request);
    // "hello world" has 11 bytes, which is the length the response line shows.
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "response 200 11", "finish"}));
    EXPECT_EQ(recorder->body, "hello world");
    EXPECT_FALSE(recorder->wrongQueue);
    // The server sent "X-Test"; finding it as "x-test" shows that names compare without regard to
    // letter case.
    ASSERT_NE(recorder->lastResponse.headers.Find("x-test"), nullptr);
    EXPECT_EQ(*recorder->lastResponse.headers.Find("x-test"), "yes");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("X-Sent"), "1");
    // A GET without a body must not announce a length.
    EXPECT_FALSE(server.Requests()[0].HasHeader("Content-Length"));
}

TEST_F(URLConnectionTests, FollowsARedirectTheDelegateReturns)
{
    server.Handle("GET", "/old", [](const auto&) {
        return LocalHttpServer::Response {302, {{"Location", "/new"}}, "moved"};
    });
    server.Handle("GET", "/new", [](const auto&) { return LocalHttpServer::Response {200, {}, "here"}; });
    Run(Get("/old"));
    // The relative "/new" reaches the delegate already resolved to a full address. The redirect's
    // own body "moved" is dropped: the response line counts the 4 bytes of "here".
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "redirect 302 -> " + server.URL("/new"),
                                      "response 200 4", "finish"}));
    EXPECT_EQ(recorder->body, "here");
}

TEST_F(URLConnectionTests, ARedirectNotFollowedArrivesAsTheResponse)
{
    server.Handle("GET", "/old", [](const auto&) {
        return LocalHttpServer::Response {301, {{"Location", "http://127.0.0.1:1/elsewhere"}}, "moved"};
    });
    // Lets the first request go out, where there is no redirect response, and refuses whatever
    // comes with one.
    recorder->onWillSend = [](const URLRequest& request, const URLResponse* redirect) {
        return redirect ? std::nullopt : std::optional<URLRequest>(request);
    };
    Run(Get("/old"));
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "redirect 301 -> http://127.0.0.1:1/elsewhere",
                                      "response 301 5", "finish"}));
    EXPECT_EQ(*recorder->lastResponse.headers.Find("Location"), "http://127.0.0.1:1/elsewhere");
    // A single request shows that the refused address was not tried.
    EXPECT_EQ(server.Requests().size(), 1u);
}

// What the caller set for one origin (authorization, cookies, its own token) reaches no other;
// the harmless fields travel, and within the origin everything does.
TEST_F(URLConnectionTests, ARedirectToAnotherOriginCarriesNoCallersCredentials)
{
    LocalHttpServer other;
    other.Handle("GET", "/x", [](const auto&) { return LocalHttpServer::Response {200, {}, "other"}; });
    server.Handle("GET", "/away", [&](const auto&) { return LocalHttpServer::Response {302, {{"Location", other.URL("/x")}}, ""}; });
    // This redirect stays on the same server, as the counterpart to "/away": here the caller's
    // fields have to arrive again.
    server.Handle("GET", "/here", [](const auto&) { return LocalHttpServer::Response {307, {{"Location", "/x"}}, ""}; });
    server.Handle("GET", "/x", [](const auto&) { return LocalHttpServer::Response {200, {}, "same"}; });
    const std::pair<const char*, const char*> secrets[] = {
        {"Authorization", "Bearer secret"}, {"Cookie", "session=secret"}, {"Valmo-Access-Token", "secret-token"}};
    for (const char* path : {"/away", "/here"})
    {
        URLRequest request = Get(path);
        for (const auto& [name, value] : secrets)
            request.headers.Set(name, value);
        request.headers.Set("Accept", "application/json");
        // The previous recorder is already done, and Run would not wait for the second request
        // with it.
        recorder = std::make_shared<Recorder>();
        Run(request);
    }
    const auto atOther = other.Requests();
    ASSERT_EQ(1u, atOther.size());
    for (const auto& [name, value] : secrets)
        EXPECT_FALSE(atOther[0].HasHeader(name)) << name;
    EXPECT_EQ("application/json", atOther[0].Header("Accept"));
    const auto atServer = server.Requests();
    // The three requests are "/away", "/here" and the "/x" that "/here" leads to; the "/x" of
    // "/away" went to the other server.
    ASSERT_EQ(3u, atServer.size());
    for (const auto& request : atServer)
        for (const auto& [name, value] : secrets)
            EXPECT_EQ(value, request.Header(name)) << request.path << " " << name;
}

// A credential given for one origin's challenge goes to no other origin a redirect names.
TEST_F(URLConnectionTests, AChallengesCredentialStaysWithTheOriginThatAskedForIt)
{
    LocalHttpServer other;
    other.Handle("GET", "/x", [](const auto&) { return LocalHttpServer::Response {200, {}, "other"}; });
    // The first request has no credential and gets the 401. The retry carries one and is answered
    // with the redirect, so the redirect is followed right after the credential was used.
    server.Handle("GET", "/private", [&](const LocalHttpServer::Request& request) {
        if (request.HasHeader("Authorization"))
            return LocalHttpServer::Response {302, {{"Location", other.URL("/x")}}, ""};
        return LocalHttpServer::Response {401, {{"WWW-Authenticate", "Basic realm=\"cobble\""}}, "denied"};
    });
    recorder->onChallenge = [](AuthenticationChallenge& challenge) { challenge.UseCredential("user", "secret", CredentialPersistence::None); };
    Run(Get("/private"));
    EXPECT_EQ("other", recorder->body);
    const auto atOther = other.Requests();
    ASSERT_EQ(1u, atOther.size());
    // Reaching the other server is expected; the credential the delegate gave for the first one
    // must not come along.
    EXPECT_FALSE(atOther[0].HasHeader("Authorization"));
}

// From https a redirect to plain http is the answer: nothing is sent in the clear, and the
// delegate is offered no request to send there.
TEST_F(URLConnectionTests, HttpsNeverRedirectsToHttp)
{
    LocalHttpServer plain;
    // Answers whatever path is asked for, so any request that did arrive would be recorded and
    // fail the last check.
    plain.HandleOthers([](const auto&) { return LocalHttpServer::Response {200, {}, "plain"}; });
    plat::testing::TestCertificate certificate;
    LocalHttpServer secure(certificate.CertificateFile(), certificate.KeyFile());
    secure.Handle("GET", "/old", [&](const auto&) {
        return LocalHttpServer::Response {302, {{"Location", "http://localhost:" + std::to_string(plain.Port()) + "/x"}}, "gone"};
    });
    // The test's own certificate is accepted through the delegate, so the exchange gets as far as
    // the redirect.
    recorder->onChallenge = [](AuthenticationChallenge& challenge) { challenge.UseServerTrustCredential(); };
    URLRequest request;
    request.url = secure.URL("/old");
    request.headers.Set("Authorization", "Bearer secret");
    Run(request);
    // No "redirect" line appears, so the delegate was not asked. The 302 arrives as the response
    // with the 4 bytes of "gone".
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "challenge NSURLAuthenticationMethodServerTrust  0",
                                      "response 302 4", "finish"}));
    EXPECT_EQ("gone", recorder->body);
    EXPECT_TRUE(plain.Requests().empty());
}

struct ChallengeCase
{
    const char* name;
    int acceptedAttempt; // the attempt whose credential the server takes; 0: none
    std::vector<std::string> events;
};

// Stands for a page behind a password: the one accepted header value opens it, and any other
// value, or none, gets the 401 with the realm the event lines show.
LocalHttpServer::Response Protected(const LocalHttpServer::Request& request)
{
    if (request.Header("Authorization") == "Basic dXNlcjpzZWNyZXQ=") // user:secret
        return {200, {}, "inside"};
    return {401, {{"WWW-Authenticate", "Basic realm=\"cobble\""}}, "denied"};
}

TEST_F(URLConnectionTests, AnswersChallengesWithTheDelegatesCredential)
{
    server.Handle("GET", "/private", &Protected);
    // The first answer is wrong and the second right. If the right one were refused too, the third
    // challenge would cancel, so the test fails instead of asking forever.
    recorder->onChallenge = [](AuthenticationChallenge& challenge) {
        if (challenge.previousFailureCount == 0)
            challenge.UseCredential("user", "wrong", CredentialPersistence::None);
        else if (challenge.previousFailureCount == 1)
            challenge.UseCredential("user", "secret", CredentialPersistence::None);
        else
            challenge.Cancel();
    };
    Run(Get("/private"));
    EXPECT_EQ(recorder->Events(),
        (std::vector<std::string> {"send GET", "challenge NSURLAuthenticationMethodHTTPBasic cobble 0",
            "challenge NSURLAuthenticationMethodHTTPBasic cobble 1", "response 200 6",
            "finish"}));
    EXPECT_EQ(recorder->body, "inside");
    // One request without a credential, one with the wrong and one with the right password. The
    // first two 401 answers appear in the list as challenges, not as responses.
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(URLConnectionTests, ACancelledChallengeFailsAndDefaultHandlingShowsThe401)
{
    server.Handle("GET", "/private", &Protected);
    recorder->onChallenge = [](AuthenticationChallenge& challenge) { challenge.Cancel(); };
    Run(Get("/private"));
    // The code is kURLErrorUserCancelledAuthentication, not the code of a cancelled connection.
    EXPECT_EQ(recorder->Events().back(), "fail -1012");

    // The new recorder has no challenge hook, so it performs the default handling, and the 401
    // with its 6-byte body "denied" becomes the response.
    auto second = std::make_shared<Recorder>();
    recorder = second;
    Run(Get("/private"));
    EXPECT_EQ(second->Events(), (std::vector<std::string> {"send GET",
                                    "challenge NSURLAuthenticationMethodHTTPBasic cobble 0",
                                    "response 401 6", "finish"}));
    EXPECT_EQ(second->body, "denied");
}

TEST_F(URLConnectionTests, NoCallAfterCancel)
{
    server.Handle("GET", "/big", [](const auto&) { return LocalHttpServer::Response {200, {}, std::string(100000, 'x')}; });
    // Cancels from inside a delegate call, on the thread that makes the calls, with the body still
    // to be delivered.
    recorder->onResponse = [](URLConnection& connection) { connection.Cancel(); };
    auto connection = URLConnection::Create(Get("/big"), recorder);
    connection->SetDelegateQueue(&queue);
    connection->Start();
    // Neither a finish nor a failure follows a cancel, so WaitDone would never return here;
    // waiting for the queue is enough.
    queue.WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "response 200 100000"}));
    EXPECT_EQ(recorder->body, "");
    EXPECT_TRUE(connection->IsCancelled());
}

TEST_F(URLConnectionTests, CancelBeforeStartKeepsItUnstarted)
{
    auto connection = URLConnection::Create(Get("/never"), recorder);
    connection->SetDelegateQueue(&queue);
    connection->Cancel();
    connection->Start();
    queue.WaitUntilAllOperationsAreFinished();
    // The start after the cancel leaves no trace: the connection is not marked started, and
    // neither the delegate nor the server hears of it.
    EXPECT_FALSE(connection->IsStarted());
    EXPECT_TRUE(recorder->Events().empty());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(URLConnectionTests, AnIdleServerTimesOut)
{
    // The handler may start only after the client gave up, even after this test's body ended:
    // it shares the gate, which is open by then.
    auto gate = std::make_shared<Gate>();
    server.Handle("GET", "/slow", [gate](const auto&) {
        // Holds the answer back until the gate opens, so the client sees a connection that stays
        // idle.
        gate->Pass();
        return LocalHttpServer::Response {200, {}, "late"};
    });
    URLRequest request = Get("/slow");
    request.timeoutInterval = 1;
    auto connection = URLConnection::Create(request, recorder);
    connection->SetDelegateQueue(&queue);
    connection->Start();
    recorder->WaitDone();
    // Opened after the failure was recorded, so the late answer cannot win against the one-second
    // timeout. Opening it also releases the handler.
    gate->Open();
    queue.WaitUntilAllOperationsAreFinished();
    // -1001 is kURLErrorTimedOut; no response line comes before it.
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "fail -1001"}));
}

TEST_F(URLConnectionTests, ARefusedConnectionFails)
{
    URLRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/";
    Run(request);
    // -1004 is kURLErrorCannotConnectToHost. The request is still offered to the delegate first,
    // since that happens before connecting.
    EXPECT_EQ(recorder->Events(), (std::vector<std::string> {"send GET", "fail -1004"}));
}

TEST_F(URLConnectionTests, SendsABodyWithItsLength)
{
    server.Handle("POST", "/up", [](const LocalHttpServer::Request& r) { return LocalHttpServer::Response {200, {}, r.body}; });
    URLRequest request = Get("/up");
    request.method = "POST";
    request.body = std::vector<uint8_t>(3000, 'a');
    request.headers.Set("Content-Length", "3000");
    Run(request);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, std::string(3000, 'a'));
    EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "3000");
    EXPECT_EQ(recorder->sentTotal, 3000);
    EXPECT_EQ(recorder->sentExpected, 3000);
    // The handler sends the body back, so the same 3000 bytes are counted once on the way up and
    // once on the way down.
    EXPECT_EQ(recorder->body.size(), 3000u);
}

// Streams its body through a bound pair, refilling it whenever bytes were sent.
class StreamingRecorder : public Recorder
{
public:
    std::shared_ptr<OutputStream> output;
    std::string remaining;

    // Writes as much as the stream takes now and keeps the rest for the next call. A negative
    // result counts as nothing written. Closing the output once nothing remains is what ends the
    // body.
    void Refill()
    {
        const long written = output->Write(reinterpret_cast<const uint8_t*>(remaining.data()), remaining.size());
        remaining.erase(0, size_t(std::max(0L, written)));
        if (remaining.empty())
            output->Close();
    }
    void DidSendBodyData(URLConnection& c, int64_t sent, int64_t total, int64_t expected) override
    {
        Recorder::DidSendBodyData(c, sent, total, expected);
        // Sent bytes have made room in the pair, so this is the moment to write more.
        Refill();
    }
};

TEST_F(URLConnectionTests, StreamsAChunkedBody)
{
    server.Handle("PUT", "/stream", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {201, {}, ""}; });
    auto streaming = std::make_shared<StreamingRecorder>();
    recorder = streaming;
    BoundStreamPair pair = CreateBoundStreamPair(1024);
    streaming->output = pair.output;
    // The parts add up to 4390 bytes (10 of 7, 90 of 8 and 400 of 9), more than the 1024 the pair
    // is created with, so the body cannot go in with one write.
    for (int i = 0; i < 500; ++i)
        streaming->remaining += "chunk" + std::to_string(i) + ";";
    // Copied before the first Refill, which starts to eat the string away.
    const std::string expected = streaming->remaining;
    pair.output->Open();
    // The first bytes are written before the start. Later refills answer sent bytes, so with an
    // empty stream there would be nothing to set them off.
    streaming->Refill();
    URLRequest request = Get("/stream");
    request.method = "PUT";
    request.bodyStream = pair.input;
    request.headers.Set("Transfer-Encoding", "chunked");
    Run(request);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, expected);
    EXPECT_EQ(server.Requests()[0].Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(streaming->sentTotal, int64_t(expected.size()));
    // The length of a stream is not known in advance, which is reported as -1.
    EXPECT_EQ(streaming->sentExpected, -1);
    EXPECT_EQ(streaming->Events().back(), "finish");
}
}
}
