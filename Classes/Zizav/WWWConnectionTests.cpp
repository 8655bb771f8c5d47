#include "Classes/Zizav/WWWConnection.h"

#include "Platform/Core/Exception.h"
#include "Platform/Core/queues/OperationQueue.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Testing/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace
{
using plat::testing::Gate;
using plat::testing::LocalHttpServer;

// The transport object the callbacks report to.
struct Transport
{
    std::mutex mutex;
    std::vector<std::string> events;
    std::string body;
    std::string upload;
    size_t uploadOffset = 0;

    void Add(std::string event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(event));
    }
    std::vector<std::string> Events(const std::string& prefix = "")
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> matching;
        for (const auto& event : events)
        {
            if (event.compare(0, prefix.size(), prefix) == 0)
                matching.push_back(event);
        }
        return matching;
    }
};

Transport& Of(void* udata)
{
    return *static_cast<Transport*>(udata);
}
}

namespace
{
void WebRequestReportStatus(void* udata, int status)
{
    Of(udata).Add("status " + std::to_string(status));
}

void WebRequestReportHeader(void* udata, const char* name, const char* value)
{
    Of(udata).Add(std::string("header ") + name + ": " + value);
}

void WebRequestReportResponse(void* udata, uint32_t expectedLength)
{
    Of(udata).Add("response " + std::to_string(expectedLength));
}

void WebRequestReportData(void* udata, const uint8_t* bytes, uint32_t length, uint32_t)
{
    std::lock_guard<std::mutex> lock(Of(udata).mutex);
    Of(udata).body.append(reinterpret_cast<const char*>(bytes), length);
}

void WebRequestReportSent(void* udata, uint64_t total)
{
    Of(udata).Add("sent " + std::to_string(total));
}

const uint8_t* WebRequestGetUploadChunk(void* udata, uint32_t* length)
{
    Transport& t = Of(udata);
    *length = uint32_t(t.upload.size() - t.uploadOffset); // all unread bytes, as the upload handler gives them
    return reinterpret_cast<const uint8_t*>(t.upload.data() + t.uploadOffset);
}

void WebRequestConsumeUpload(void* udata, int64_t count)
{
    if (count > 0)
        Of(udata).uploadOffset += size_t(count);
}

void WebRequestReportError(void* udata, int code)
{
    Of(udata).Add("error " + std::to_string(code));
}

void WebRequestReportFinished(void* udata)
{
    Of(udata).Add("finished");
}

// This file's transport, which records what the connection reports.
const WebRequestCallbacks kRecordingTransport = {
    WebRequestReportStatus,
    WebRequestReportHeader,
    WebRequestReportResponse,
    WebRequestReportData,
    WebRequestReportSent,
    WebRequestGetUploadChunk,
    WebRequestConsumeUpload,
    WebRequestReportError,
    WebRequestReportFinished,
};
}

namespace
{
struct WWWConnectionTests : ::testing::Test
{
    void TearDown() override
    {
        WebConnectionDelegateClassName = "ZizavWWWConnectionDelegate";
        WebRequestProviderClassName = "ZizavWWWRequestDefaultProvider";
    }

    // Runs a request to the end and answers its delegate.
    std::shared_ptr<ZizavWWWConnectionDelegate> Run(const std::string& url, const char* method = "GET",
        const void* body = nullptr, uint32_t length = 0,
        uint32_t timeout = 4294967295u,
        std::map<std::string, std::string> headers = {})
    {
        auto delegate = CreateWebRequestConnection(&transport, kRecordingTransport, method, headers, url.c_str());
        StartWebRequestConnection(delegate, body, length, 0, timeout);
        CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
        return delegate;
    }

    LocalHttpServer server;
    Transport transport;
};

LocalHttpServer::Response Protected(const LocalHttpServer::Request& request)
{
    if (request.Header("Authorization") == "Basic dXNlcjpzZWNyZXQ=") // user:secret
        return {200, {}, "inside"};
    return {401, {{"WWW-Authenticate", "Basic realm=\"cobble\""}}, "denied"};
}

TEST_F(WWWConnectionTests, ReportsStatusHeadersDataAndFinishInOrder)
{
    server.Handle("GET", "/data", [](const auto&) { return LocalHttpServer::Response {200, {{"X-One", "1"}}, "payload"}; });
    auto delegate = Run(server.URL("/data"), "GET", nullptr, 0, 4294967295u, {{"X-Asked", "yes"}});
    const auto events = transport.Events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "status 200");
    EXPECT_EQ(transport.Events("response"), (std::vector<std::string> {"response 7"}));
    EXPECT_EQ(events.back(), "finished");
    EXPECT_EQ(transport.Events("header X-One"), (std::vector<std::string> {"header X-One: 1"}));
    EXPECT_EQ(transport.body, "payload");
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.Header("X-Asked"), "yes");
    EXPECT_FALSE(request.HasHeader("Content-Length")); // a body of length 0 sends none
    EXPECT_TRUE(request.body.empty());
    EXPECT_EQ(delegate->request().cachePolicy, plat::kURLRequestReloadIgnoringLocalCacheData);
    EXPECT_TRUE(delegate->manuallyHandleRedirect);
}

TEST_F(WWWConnectionTests, CredentialsComeOutOfTheURLAndAreOfferedOnce)
{
    server.Handle("GET", "/private", &Protected);
    const std::string url = "http://user:secret@127.0.0.1:" + std::to_string(server.Port()) + "/private?page=2#top";
    auto delegate = Run(url);
    EXPECT_EQ(delegate->url(), server.URL("/private?page=2#top"));
    EXPECT_EQ(delegate->user(), "user");
    EXPECT_EQ(delegate->password(), "secret");
    EXPECT_EQ(delegate->RetryCount(), 1);
    EXPECT_EQ(transport.Events("status"), (std::vector<std::string> {"status 200"}));
    EXPECT_EQ(transport.body, "inside");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("Authorization"));
    EXPECT_EQ(server.Requests()[1].target, "/private?page=2");
}

TEST_F(WWWConnectionTests, ARejectedOrMissingCredentialCancelsTheChallenge)
{
    server.Handle("GET", "/private", &Protected);
    for (const std::string credentials : {"user:wrong@", "user:@", ""})
    {
        Transport fresh;
        auto delegate = CreateWebRequestConnection(&fresh, kRecordingTransport, "GET", {}, ("http://" + credentials + "127.0.0.1:" + std::to_string(server.Port()) + "/private").c_str());
        StartWebRequestConnection(delegate, nullptr, 0, 0, 30);
        CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
        EXPECT_EQ(fresh.Events(), (std::vector<std::string> {"error -1012", "finished"})) << credentials;
    }
}

TEST_F(WWWConnectionTests, ARedirectIsReportedWithAnAbsoluteLocationAndNotFollowed)
{
    server.Handle("GET", "/old", [](const auto&) { return LocalHttpServer::Response {302, {{"Location", "/new"}}, "moved"}; });
    server.Handle("GET", "/new", [](const auto&) { return LocalHttpServer::Response {200, {}, "new"}; });
    auto delegate = Run(server.URL("/old"));
    EXPECT_EQ(transport.Events("status"), (std::vector<std::string> {"status 302"}));
    EXPECT_EQ(transport.Events("header Location"), (std::vector<std::string> {"header Location: " + server.URL("/new")}));
    EXPECT_EQ(transport.Events("response"), (std::vector<std::string> {"response 0"}));
    EXPECT_TRUE(transport.Events("finished").empty());
    EXPECT_TRUE(delegate->ConnectionCancelled());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WWWConnectionTests, RedirectAndNotModifiedStatusesAnnounceNoLength)
{
    for (int status : {301, 304})
    {
        Transport fresh;
        server.Handle("GET", "/s", [status](const auto&) {
            if (status == 304)
                return LocalHttpServer::Response {status, {{"Content-Length", "5"}}, ""};
            return LocalHttpServer::Response {status, {}, "moved"};
        });
        auto delegate = CreateWebRequestConnection(&fresh, kRecordingTransport, "GET", {}, server.URL("/s").c_str());
        StartWebRequestConnection(delegate, nullptr, 0, 0, 30);
        CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
        EXPECT_EQ(fresh.Events("response"), (std::vector<std::string> {"response 0"})) << status;
    }
}

TEST_F(WWWConnectionTests, SendsBytesWithTheirLengthOrStreamsThemChunked)
{
    server.Handle("POST", "/up", [](const LocalHttpServer::Request& r) {
        return LocalHttpServer::Response {200, {}, std::to_string(r.body.size())};
    });
    const std::string bytes(2500, 'b');
    Run(server.URL("/up"), "POST", bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "2500");
    EXPECT_EQ(server.Requests()[0].body, bytes);
    EXPECT_EQ(transport.Events("sent").back(), "sent 2500");

    Transport streamed;
    for (int i = 0; i < 400; ++i)
        streamed.upload += "part" + std::to_string(i) + ",";
    auto delegate = CreateWebRequestConnection(&streamed, kRecordingTransport, "POST", {}, server.URL("/up").c_str());
    StartWebRequestConnection(delegate, nullptr, uint32_t(streamed.upload.size()), 0, 30);
    CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].Header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(server.Requests()[1].body, streamed.upload);
    EXPECT_EQ(streamed.uploadOffset, streamed.upload.size());
    EXPECT_EQ(streamed.body, std::to_string(streamed.upload.size()));
    EXPECT_EQ(delegate->outputStream, nullptr);
}

TEST_F(WWWConnectionTests, ACancelBeforeTheStartLeavesTheConnectionUnstarted)
{
    auto delegate = CreateWebRequestConnection(&transport, kRecordingTransport, "GET", {}, server.URL("/x").c_str());
    CancelWebRequestConnection(delegate);
    StartWebRequestConnection(delegate, nullptr, 0, 0, 30);
    CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
    EXPECT_FALSE(delegate->connection()->IsStarted());
    EXPECT_TRUE(transport.Events().empty());
    EXPECT_TRUE(server.Requests().empty());
    DestroyWebRequestConnection(delegate);
    EXPECT_EQ(delegate, nullptr);
}

TEST_F(WWWConnectionTests, TimeOutAndRefusedConnectionReportTheirCodes)
{
    // The handler may start only after the client gave up, even after this test's body ended:
    // it shares the gate, which is open by then.
    auto gate = std::make_shared<Gate>();
    server.Handle("GET", "/slow", [gate](const auto&) {
        gate->Pass();
        return LocalHttpServer::Response {200, {}, "late"};
    });
    Run(server.URL("/slow"), "GET", nullptr, 0, 1);
    gate->Open();
    EXPECT_EQ(transport.Events(), (std::vector<std::string> {"error -1001", "finished"}));

    Transport refused;
    auto delegate = CreateWebRequestConnection(&refused, kRecordingTransport, "GET", {}, ("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/").c_str());
    StartWebRequestConnection(delegate, nullptr, 0, 0, 30);
    CreateWebOperationQueue().WaitUntilAllOperationsAreFinished();
    EXPECT_EQ(refused.Events(), (std::vector<std::string> {"error -1004", "finished"}));
}

TEST_F(WWWConnectionTests, PlainHttpIsLoggedAndMisconfiguredClassesAssert)
{
    static std::vector<std::string> lines;
    lines.clear();
    plat::SetSystemLogSink([](const char* line) { lines.push_back(line); });
    auto delegate = CreateWebRequestConnection(&transport, kRecordingTransport, "GET", {}, "http://127.0.0.1/");
    plat::SetSystemLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("You are using download over http.", 0), 0u);

    WebConnectionDelegateClassName = "ZizavWWWRequestDefaultProvider";
    EXPECT_THROW(
        {
            try
            {
                CreateWebRequestConnection(&transport, kRecordingTransport, "GET", {}, "https://127.0.0.1/");
            }
            catch (const plat::Exception& e)
            {
                EXPECT_EQ(e.Reason(), "You MUST subclass ZizavWWWConnectionDelegate");
                throw;
            }
        },
        plat::Exception);
    WebConnectionDelegateClassName = "ZizavWWWConnectionSelfSignedCertDelegate";
    WebRequestProviderClassName = "ZizavWWWConnectionDelegate";
    try
    {
        CreateWebRequestConnection(&transport, kRecordingTransport, "GET", {}, "https://127.0.0.1/");
        FAIL() << "no assertion";
    }
    catch (const plat::Exception& e)
    {
        EXPECT_EQ(e.Reason(), "You MUST implement ZizavWWWRequestProvider protocol");
    }
}
}
