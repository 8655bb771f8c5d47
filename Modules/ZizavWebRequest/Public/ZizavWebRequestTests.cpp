#include "Modules/ZizavWebRequest/Public/WebRequestTesting.h"

#include "Modules/ZizavWebRequest/Public/HeaderHelper.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestTransport.h"
#include "Modules/ZizavWebRequest/Public/WebRequestError.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "Platform/Testing/TestCertificate.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Engine/AsyncOperation.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using plat::testing::Gate;
using plat::testing::LocalHttpServer;

TEST(WebRequestHeaderRules, RefusesBadNamesValuesAndSystemHeaders)
{
    struct Case
    {
        const char* name;
        const char* value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"X-Game", "1", 0},
        {"", "1", 32},
        {"X Game", "1", 32},
        {"X-Game\r\nHost", "evil", 32},
        {"X:Game", "1", 32},
        {"X-Gäme", "1", 32},
        {"X-Game", "a\r\nHost: evil", 33},
        {"X-Game", "a\r\n folded", 0},
        {"X-Game", "a\nb", 33},
        {"X-Game", "a\r", 33},
        {"X-Game", "tab\there", 33},
        {"X-Game", "caf\xC3\xA9", 33},
        {"X-Game", "text (comment (nested))", 0},
        {"Accept-Language", "en (comment)", 33},
        {"From", "me (comment)", 33},
        {"X-Game", "open (comment", 33},
        {"X-Game", "close)", 33},
        {"X-Game", "\"quoted", 33},
        {"X-Game", "\"a \\\" b\"", 0},
        {"X-Game", "back\\slash", 33},
        {"X-Game", "", 0},
        {"Content-Length", "5", 34},
        {"content-length", "5", 0},
        {"Host", "example.com", 34},
        {"X-Zizav-Version", "1", 34},
        {"SEC-Fetch", "1", 34},
        {"Proxy-Authorization", "1", 34},
        {"pRoXy-x", "1", 34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ValidateRequestHeader(c.name, c.value)) << c.name << " / " << c.value;
}

TEST(WebRequestHeaderRules, RepeatedResponseHeadersJoinAndRequestHeadersReplace)
{
    HeaderHelper headers;
    headers.Set("Set-Cookie", "a=1", false);
    headers.Set("set-cookie", "b=2", false);
    headers.Set("X-One", "1", true);
    headers.Set("x-one", "2", true);
    ASSERT_NE(nullptr, headers.Find("SET-COOKIE"));
    EXPECT_STREQ("a=1,b=2", headers.Find("SET-COOKIE")->c_str());
    EXPECT_STREQ("2", headers.Find("X-One")->c_str());
    EXPECT_EQ(2u, headers.Entries().size());
}

TEST(WebRequestErrors, TextsAndPlatformCodes)
{
    EXPECT_EQ(nullptr, GetWebErrorString(0));
    EXPECT_EQ(nullptr, GetWebErrorString(1));
    EXPECT_EQ(nullptr, GetWebErrorString(40));
    EXPECT_STREQ("Unknown Error", GetWebErrorString(2));
    EXPECT_STREQ("Request aborted", GetWebErrorString(17));
    EXPECT_STREQ("No Internet Connection", GetWebErrorString(38));
    EXPECT_STREQ("Response larger than the maximum length", GetWebErrorString(39));
    const std::pair<int, int> mapping[] = {{-999, 17}, {-1001, 14}, {-72007, 14}, {-1003, 7}, {-1004, 8}, {-1007, 18}, {-1009, 38},
        {-1010, 30}, {-1015, 26}, {-1102, 12}, {-1103, 39}, {-1200, 16}, {-1201, 23}, {-1206, 23}, {-1207, 2}, {-3003, 11}, {122, 27}, {300, 20},
        {303, 32}, {305, 5}, {306, 6}, {-1005, 2}};
    for (const auto& [platform, expected] : mapping)
        EXPECT_EQ(expected, WebErrorFromPlatformError(platform)) << platform;
}

TEST(WebRequestErrors, TheFirstErrorWins)
{
    std::atomic<std::int32_t> result {0};
    EXPECT_EQ(1, StoreWebResult(result, 1));
    EXPECT_EQ(17, StoreWebResult(result, 17));
    EXPECT_EQ(17, StoreWebResult(result, 14));
    EXPECT_EQ(17, StoreWebResult(result, 0));
}

TEST(WebRequestHandlers, BufferProgressFollowsTheReservedLength)
{
    DownloadHandlerBuffer* handler = DownloadHandlerBuffer::Create(nullptr);
    EXPECT_EQ(0.0f, handler->GetProgress());
    handler->ReceiveContentLength(1000);
    const std::string block(250, 'x');
    handler->ReceiveData(block.data(), 250);
    EXPECT_FLOAT_EQ(0.25f, handler->GetProgress());
    handler->ReceiveContentLength(10);
    EXPECT_EQ(1000u, handler->GetExpectedLength());
    handler->CompleteContent();
    EXPECT_EQ(1.0f, handler->GetProgress());
    handler->Release();

    // Without a length the buffer doubles: full right after each growth.
    DownloadHandlerBuffer* growing = DownloadHandlerBuffer::Create(nullptr);
    growing->ReceiveData(block.data(), 100);
    EXPECT_EQ(1.0f, growing->GetProgress());
    growing->ReceiveData(block.data(), 10);
    EXPECT_GT(growing->GetProgress(), 0.5f);
    EXPECT_LT(growing->GetProgress(), 1.0f);
    EXPECT_EQ(110u, growing->GetBytesReceived());
    growing->Release();
}

TEST(WebRequestHandlers, RawUploadReadsChunksAndProgress)
{
    const std::string body = "0123456789";
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, body.data(), 10);
    char buffer[4];
    EXPECT_EQ(4, upload->Read(buffer, 1, 4));
    EXPECT_EQ(std::string("0123"), std::string(buffer, 4));
    EXPECT_FLOAT_EQ(0.4f, upload->GetProgress());
    std::uint32_t length = 0;
    const std::uint8_t* chunk = upload->NextChunk(&length);
    ASSERT_EQ(6u, length);
    EXPECT_EQ('4', chunk[0]);
    upload->Advance(6);
    EXPECT_EQ(0, upload->Read(buffer, 1, 4));
    EXPECT_EQ(nullptr, upload->NextChunk(&length));
    EXPECT_EQ(1.0f, upload->GetProgress());
    upload->Rewind();
    EXPECT_EQ(10u, upload->GetUnreadCount());
    upload->Release();

    UploadHandlerRaw* empty = UploadHandlerRaw::Create(nullptr, nullptr, 0);
    EXPECT_EQ(-1, empty->Read(buffer, 1, 4));
    EXPECT_EQ(1.0f, empty->GetProgress());
    EXPECT_EQ(nullptr, empty->GetData());
    empty->Release();
}

TEST(WebRequestTransports, LocalFileUrlTest)
{
    EXPECT_TRUE(IsLocalFileUrl("file:///tmp/a"));
    EXPECT_TRUE(IsLocalFileUrl("FILE:///tmp/a"));
    EXPECT_TRUE(IsLocalFileUrl("file://localhost/tmp/a"));
    EXPECT_TRUE(IsLocalFileUrl("file://127.0.0.1/tmp/a"));
    EXPECT_FALSE(IsLocalFileUrl("file:////tmp/a"));
    EXPECT_FALSE(IsLocalFileUrl("file://example.com/tmp/a"));
    EXPECT_FALSE(IsLocalFileUrl("http://127.0.0.1/"));
}

using WebRequestTests = WebRequestTest;

// A custom method is written into the request line as it is, so only a token is taken.
TEST_F(WebRequestTests, OnlyATokenIsTakenAsTheCustomMethod)
{
    struct Case
    {
        const char* verb;
        std::int32_t expected;
    } cases[] = {
        {"PATCH", 0},
        {"M-SEARCH", 0},
        {"GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", 36},
        {"BAD VERB", 36},
        {"DEL\tETE", 36},
        {"PURGE\n", 36},
        {"", 36},
        {nullptr, 36},
        {"G\xC3\x89T", 36},
    };
    for (const Case& c : cases)
    {
        ZizavWebRequest* request = ZizavWebRequest::Create();
        EXPECT_EQ(c.expected, request->SetCustomMethod(c.verb)) << (c.verb != nullptr ? c.verb : "(null)");
        EXPECT_EQ(c.expected == 0 ? kWebRequestCustom : kWebRequestGet, request->GetMethod()) << (c.verb != nullptr ? c.verb : "(null)");
        request->Release();
    }
}

TEST_F(WebRequestTests, SettersOnlyWhileModifiableAndSendingTwiceFails)
{
    LocalHttpServer server;
    server.Handle("GET", "/a", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, "A"}; });
    ZizavWebRequest* request = Send(server.URL("/a"));
    EXPECT_EQ(31, request->SetUrl("http://127.0.0.1/other"));
    EXPECT_EQ(31, request->InternalSetRequestHeader("X-Late", "1"));
    EXPECT_EQ(31, request->SetDownloadHandler(nullptr));
    EXPECT_EQ(31, request->SetMaximumResponseLength(1));
    std::int32_t code = 0;
    EXPECT_EQ(nullptr, request->BeginWebRequest(&code));
    EXPECT_EQ(35, code);
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(server.URL("/a"), request->GetUrl().c_str());
    EXPECT_EQ(kWebRequestDone, request->GetState());
    EXPECT_EQ("A", Body(*request));
    request->Release();
}

TEST_F(WebRequestTests, GetSendsTheVersionHeaderAndReceivesTheBodyAndContentType)
{
    LocalHttpServer server;
    server.Handle("GET", "/hello", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {200, {{"Content-Type", "text/plain; charset=utf-8"}}, "hello world"};
    });
    ZizavWebRequest* request = ZizavWebRequest::Create();
    request->SetUrl(server.URL("/hello").c_str());
    EXPECT_EQ(0, request->InternalSetRequestHeader("X-Game", "cobble"));
    DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
    request->SetDownloadHandler(download);
    EXPECT_EQ(0, request->SetDownloadHandler(download));
    EXPECT_EQ(2, download->GetReferenceCount());
    std::int32_t code = 0;
    ZizavWebRequestAsyncOperation* operation = request->BeginWebRequest(&code);
    ASSERT_NE(nullptr, operation);
    ASSERT_TRUE(Finish(*request));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();
    EXPECT_EQ(200, request->GetResponseCode());
    EXPECT_EQ("hello world", Body(*request));
    EXPECT_STREQ("text/plain; charset=utf-8", download->GetContentType().c_str());
    EXPECT_EQ(1.0f, request->GetDownloadProgress());
    const LocalHttpServer::Request sent = server.Requests().at(0);
    EXPECT_EQ("2017.4.26f1", sent.Header("X-Zizav-Version"));
    EXPECT_EQ("cobble", sent.Header("X-Game"));
    request->Release();
    download->Release();
}

TEST_F(WebRequestTests, UploadsGetTheirContentTypeAndScriptHeadersWin)
{
    LocalHttpServer server;
    server.Handle("POST", "/up", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, in.body}; });
    ZizavWebRequest* plain = Send(server.URL("/up"), kWebRequestPost, "raw body");
    ASSERT_TRUE(Finish(*plain));
    EXPECT_EQ("raw body", Body(*plain));
    EXPECT_EQ("application/octet-stream", server.Requests().at(0).Header("Content-Type"));
    plain->Release();

    ZizavWebRequest* typed = ZizavWebRequest::Create();
    typed->SetUrl(server.URL("/up").c_str());
    typed->SetMethod(kWebRequestPost);
    typed->InternalSetRequestHeader("Content-Type", "text/x-mine");
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, "x", 1);
    upload->SetContentType("application/x-handler");
    typed->SetUploadHandler(upload);
    upload->Release();
    std::int32_t code = 0;
    typed->BeginWebRequest(&code)->Release();
    ASSERT_TRUE(Finish(*typed));
    EXPECT_EQ("text/x-mine", server.Requests().at(1).Header("Content-Type"));
    EXPECT_EQ(1.0f, typed->GetUploadProgress());
    typed->Release();
}

TEST_F(WebRequestTests, ChunkedUploadStreamsTheBody)
{
    LocalHttpServer server;
    server.Handle("PUT", "/put", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, in.body}; });
    const std::string body(100000, 'q');
    ZizavWebRequest* request = ZizavWebRequest::Create();
    request->SetUrl(server.URL("/put").c_str());
    request->SetMethod(kWebRequestPut);
    request->SetChunked(true);
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, body.data(), std::uint32_t(body.size()));
    request->SetUploadHandler(upload);
    upload->Release();
    DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
    request->SetDownloadHandler(download);
    download->Release();
    std::int32_t code = 0;
    request->BeginWebRequest(&code)->Release();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(kWebRequestDone, request->GetState());
    EXPECT_EQ(body.size(), Body(*request).size());
    EXPECT_EQ("chunked", server.Requests().at(0).Header("Transfer-Encoding"));
    request->Release();
}

TEST_F(WebRequestTests, NotFoundIsAnHttpErrorWithItsBody)
{
    LocalHttpServer server;
    server.Handle("GET", "/gone", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {404, {}, "no such page"}; });
    ZizavWebRequest* request = Send(server.URL("/gone"));
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(kWebRequestHttpError, request->GetState());
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_EQ(10, request->GetError());
    EXPECT_STREQ("Generic/unknown HTTP error", GetWebErrorString(request->GetError()));
    EXPECT_EQ(404, request->GetResponseCode());
    EXPECT_EQ("no such page", Body(*request));
    request->Release();
}

TEST_F(WebRequestTests, RedirectChainsChangeMethodsAsTheirCodesSay)
{
    LocalHttpServer server;
    const std::string base = server.URL("");
    server.Handle("POST", "/303", [&](const LocalHttpServer::Request&) { return LocalHttpServer::Response {303, {{"Location", "/307"}}, ""}; });
    server.Handle("GET", "/307", [&](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {307, {{"Location", base + "/end"}}, ""};
    });
    server.Handle("GET", "/end", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, "GET " + in.body}; });
    server.Handle("POST", "/307post", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {307, {{"Location", "../final"}}, ""};
    });
    server.Handle("POST", "/final", [](const LocalHttpServer::Request& in) { return LocalHttpServer::Response {200, {}, "POST " + in.body}; });
    server.Handle("POST", "/301", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {301, {{"Location", "/final"}}, ""}; });

    ZizavWebRequest* seeOther = Send(server.URL("/303"), kWebRequestPost, "payload");
    ASSERT_TRUE(Finish(*seeOther));
    EXPECT_EQ(kWebRequestDone, seeOther->GetState());
    EXPECT_EQ("GET ", Body(*seeOther));
    EXPECT_EQ(2, seeOther->GetRedirectCount());
    EXPECT_EQ(server.URL("/end"), seeOther->GetUrl().c_str());
    seeOther->Release();

    ZizavWebRequest* keep = Send(server.URL("/307post"), kWebRequestPost, "payload");
    ASSERT_TRUE(Finish(*keep));
    EXPECT_EQ("POST payload", Body(*keep));
    keep->Release();

    // 301 keeps the method and drops the body.
    ZizavWebRequest* moved = Send(server.URL("/301"), kWebRequestPost, "payload");
    ASSERT_TRUE(Finish(*moved));
    EXPECT_EQ("POST ", Body(*moved));
    moved->Release();
}

TEST_F(WebRequestTests, RedirectLimitAndMissingLocation)
{
    LocalHttpServer server;
    std::atomic<int> hops {0};
    server.Handle("GET", "/loop", [&](const LocalHttpServer::Request&) {
        ++hops;
        return LocalHttpServer::Response {302, {{"Location", "/loop"}}, ""};
    });
    ZizavWebRequest* loop = Send(server.URL("/loop"));
    ASSERT_TRUE(Finish(*loop));
    EXPECT_EQ(18, loop->GetError());
    EXPECT_EQ(kWebRequestNetworkError, loop->GetState());
    EXPECT_EQ(33, hops.load());
    loop->Release();

    ZizavWebRequest* limited = ZizavWebRequest::Create();
    limited->SetUrl(server.URL("/loop").c_str());
    EXPECT_EQ(29, limited->SetRedirectLimit(-1));
    limited->SetRedirectLimit(2);
    std::int32_t code = 0;
    limited->BeginWebRequest(&code)->Release();
    ASSERT_TRUE(Finish(*limited));
    EXPECT_EQ(18, limited->GetError());
    limited->Release();
}

TEST_F(WebRequestTests, RedirectToAnotherSchemeThanHttpIsNotFollowed)
{
    LocalHttpServer server;
    server.Handle("GET", "/to-file", [](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {302, {{"Location", "file:///etc/passwd"}}, ""};
    });
    ZizavWebRequest* request = Send(server.URL("/to-file"));
    ASSERT_TRUE(Finish(*request));
    EXPECT_TRUE(request->IsNetworkError());
    EXPECT_EQ(2, request->GetError());
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_EQ("", Body(*request));
    request->Release();
}

TEST_F(WebRequestTests, AnUntrustedCertificateFailsTheRequest)
{
    plat::testing::TestCertificate certificate;
    LocalHttpServer server(certificate.CertificateFile(), certificate.KeyFile());
    server.Handle("GET", "/secret", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, "secret"}; });
    ZizavWebRequest* request = Send(server.URL("/secret"));
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(kWebRequestNetworkError, request->GetState());
    EXPECT_EQ(23, request->GetError());
    EXPECT_EQ("", Body(*request));
    EXPECT_TRUE(server.Requests().empty());
    request->Release();
}

TEST_F(WebRequestTests, AUserAndPasswordNeverReachTheLog)
{
    LocalHttpServer server;
    const std::string secret = "http://player:s3cret@127.0.0.1:" + std::to_string(server.Port());
    server.Handle("POST", "/login", [&](const LocalHttpServer::Request&) {
        return LocalHttpServer::Response {302, {{"Location", secret + "/next"}}, ""};
    });
    server.Handle("GET", "/next", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, ""}; });
    ScopedLogCapture logs;
    ZizavWebRequest* request = Send(secret + "/login", kWebRequestPost, "x", false);
    ASSERT_TRUE(Finish(*request));
    bool warned = false;
    for (const std::string& message : logs.Messages())
    {
        EXPECT_EQ(std::string::npos, message.find("s3cret")) << message;
        warned = warned || message.find("expects a GET") != std::string::npos;
    }
    EXPECT_TRUE(warned);
    request->Release();
}

TEST_F(WebRequestTests, SlowServerTimesOut)
{
    LocalHttpServer server;
    Gate gate;
    server.Handle("GET", "/slow", [&](const LocalHttpServer::Request&) {
        gate.Pass();
        return LocalHttpServer::Response {200, {}, "late"};
    });
    ZizavWebRequest* request = ZizavWebRequest::Create();
    request->SetUrl(server.URL("/slow").c_str());
    request->SetTimeoutMsec(1000);
    std::int32_t code = 0;
    request->BeginWebRequest(&code)->Release();
    const bool finished = Finish(*request);
    gate.Open();
    ASSERT_TRUE(finished);
    EXPECT_EQ(14, request->GetError());
    EXPECT_STREQ("Request timeout", GetWebErrorString(request->GetError()));
    EXPECT_TRUE(request->IsNetworkError());
    request->Release();
}

TEST_F(WebRequestTests, AbortMidDownloadEndsWithAborted)
{
    LocalHttpServer server;
    Gate gate;
    server.HandleStream("GET", "/stream", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::StreamedResponse response;
        response.write = [&](const LocalHttpServer::BodyWriter& write) {
            const std::string first(4096, 'a');
            write(first.data(), first.size());
            gate.Pass();
            write(first.data(), first.size());
        };
        return response;
    });
    ZizavWebRequest* request = Send(server.URL("/stream"));
    while (request->GetDownloadedBytes() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(request->IsExecuting());
    request->Abort();
    const bool finished = Finish(*request);
    gate.Open();
    ASSERT_TRUE(finished);
    EXPECT_EQ(17, request->GetError());
    EXPECT_EQ(kWebRequestNetworkError, request->GetState());
    request->Release();
}

TEST_F(WebRequestTests, OperationProgressIsTheMeanOfItsHandlersProgress)
{
    LocalHttpServer server;
    Gate gate;
    server.HandleStream("POST", "/half", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::StreamedResponse response;
        response.length = 8192;
        response.write = [&](const LocalHttpServer::BodyWriter& write) {
            const std::string half(4096, 'a');
            write(half.data(), half.size());
            gate.Pass();
            write(half.data(), half.size());
        };
        return response;
    });

    // Both handlers: the upload is sent whole, half the announced answer has come.
    ZizavWebRequest* both = ZizavWebRequest::Create();
    both->SetUrl(server.URL("/half").c_str());
    both->SetMethod(kWebRequestPost);
    const std::string body = "abcd";
    UploadHandlerRaw* upload = UploadHandlerRaw::Create(nullptr, body.data(), std::uint32_t(body.size()));
    both->SetUploadHandler(upload);
    upload->Release();
    DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
    both->SetDownloadHandler(download);
    download->Release();
    std::int32_t code = 0;
    ZizavWebRequestAsyncOperation* operation = both->BeginWebRequest(&code);
    ASSERT_NE(nullptr, operation);
    gate.AwaitWaiters(1);
    while (both->GetDownloadedBytes() < 4096)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FLOAT_EQ(1.0f, both->GetUploadProgress());
    EXPECT_FLOAT_EQ(0.5f, both->GetDownloadProgress());
    EXPECT_FLOAT_EQ(0.75f, operation->GetProgress());
    gate.Open();
    ASSERT_TRUE(Finish(*both));
    EXPECT_EQ(1.0f, operation->GetProgress());
    operation->Release();
    both->Release();

    // No handler: nothing to measure until the request is done.
    Gate held;
    server.HandleStream("GET", "/none", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::StreamedResponse response;
        response.write = [&](const LocalHttpServer::BodyWriter& write) {
            held.Pass();
            write("x", 1);
        };
        return response;
    });
    ZizavWebRequest* none = ZizavWebRequest::Create();
    none->SetUrl(server.URL("/none").c_str());
    ZizavWebRequestAsyncOperation* bare = none->BeginWebRequest(&code);
    ASSERT_NE(nullptr, bare);
    held.AwaitWaiters(1);
    EXPECT_TRUE(none->IsExecuting());
    EXPECT_EQ(0.0f, bare->GetProgress());
    held.Open();
    ASSERT_TRUE(Finish(*none));
    EXPECT_EQ(1.0f, bare->GetProgress());
    bare->Release();
    none->Release();
}

// An upload whose bytes cannot be read.
class UnreadableUpload : public UploadHandlerRaw
{
public:
    using UploadHandlerRaw::UploadHandlerRaw;
    std::int32_t Read(void*, std::uint32_t, std::uint32_t) override { return -1; }
};

TEST_F(WebRequestTests, AnUploadThatCannotBeReadAbortsBeforeAnyConnection)
{
    LocalHttpServer server;
    std::atomic<int> reached {0};
    server.Handle("POST", "/upload", [&](const LocalHttpServer::Request&) {
        ++reached;
        return LocalHttpServer::Response();
    });
    ZizavWebRequest* request = ZizavWebRequest::Create();
    request->SetUrl(server.URL("/upload").c_str());
    request->SetMethod(kWebRequestPost);
    const char body[] = "payload";
    UnreadableUpload* upload = NewSharedObject<UnreadableUpload>(kMemWebRequest, body, std::uint32_t(sizeof(body)));
    request->SetUploadHandler(upload);
    upload->Release();
    std::int32_t code = 0;
    if (ZizavWebRequestAsyncOperation* operation = request->BeginWebRequest(&code))
        operation->Release();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(17, request->GetError());
    EXPECT_EQ(kWebRequestNetworkError, request->GetState());
    EXPECT_EQ(0, reached.load());
    request->Release();
}

TEST_F(WebRequestTests, AbortBeforeSendingYieldsNoOperation)
{
    ZizavWebRequest* request = ZizavWebRequest::Create();
    request->SetUrl("http://127.0.0.1:1/");
    request->Abort();
    std::int32_t code = 0;
    EXPECT_EQ(nullptr, request->BeginWebRequest(&code));
    EXPECT_EQ(17, code);
    EXPECT_EQ(kWebRequestNetworkError, request->GetState());
    request->Release();
}

TEST_F(WebRequestTests, RefusedConnectionIsANetworkError)
{
    ZizavWebRequest* request = Send("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/");
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(8, request->GetError());
    EXPECT_EQ(0, request->GetResponseCode());
    request->Release();
}

TEST_F(WebRequestTests, ChunkedAndLargeResponsesArriveWhole)
{
    LocalHttpServer server;
    const size_t kLarge = 17u << 20;
    auto pattern = [](size_t i) { return char('a' + (i * 7) % 26); };
    server.HandleStream("GET", "/chunked", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::StreamedResponse response;
        response.write = [&](const LocalHttpServer::BodyWriter& write) {
            std::string block(65536, ' ');
            for (size_t at = 0; at < kLarge; at += block.size())
            {
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = pattern(at + i);
                if (!write(block.data(), std::min(block.size(), kLarge - at)))
                    return;
            }
        };
        return response;
    });
    server.HandleStream("GET", "/sized", [&](const LocalHttpServer::Request&) {
        LocalHttpServer::StreamedResponse response;
        response.length = (long long)kLarge;
        response.write = [&](const LocalHttpServer::BodyWriter& write) {
            std::string all(kLarge, ' ');
            for (size_t i = 0; i < kLarge; ++i)
                all[i] = pattern(i);
            write(all.data(), all.size());
        };
        return response;
    });
    for (const char* path : {"/chunked", "/sized"})
    {
        ZizavWebRequest* request = Send(server.URL(path));
        ASSERT_TRUE(Finish(*request)) << path;
        EXPECT_EQ(kWebRequestDone, request->GetState()) << path;
        const DownloadHandler& download = *request->GetDownloadHandler();
        ASSERT_EQ(kLarge, download.GetDataSize()) << path;
        bool same = true;
        for (size_t i = 0; i < kLarge && same; i += 4093)
            same = download.GetData()[i] == pattern(i);
        EXPECT_TRUE(same) << path;
        // An announced length is reserved once; otherwise the buffer doubles, so the bytes
        // were copied a bounded number of times rather than once per chunk.
        if (std::string(path) == "/sized")
            EXPECT_EQ(kLarge, download.GetExpectedLength());
        else
            EXPECT_LT(download.GetExpectedLength(), 2 * kLarge);
        request->Release();
    }
}

// A hostile answer (a GiB announced, or streamed without a length) fails the request at the
// caller's maximum with neither its bytes nor its announced length kept; one of exactly the
// maximum arrives whole, and so does a local file only when it fits.
TEST_F(WebRequestTests, AnAnswerPastTheMaximumLengthFailsTheRequest)
{
    const std::uint64_t kMaximum = 1u << 20;
    LocalHttpServer server;
    std::atomic<long long> written {0};
    auto stream = [&written](long long length, long long total) {
        return [&written, length, total](const LocalHttpServer::Request&) {
            LocalHttpServer::StreamedResponse response;
            response.length = length;
            response.write = [&written, total](const LocalHttpServer::BodyWriter& write) {
                const std::string block(1 << 16, 'x');
                for (long long at = 0; at < total && write(block.data(), std::size_t(std::min<long long>(block.size(), total - at))); at += block.size())
                    written += std::min<long long>(block.size(), total - at);
            };
            return response;
        };
    };
    server.HandleStream("GET", "/announced", stream(1LL << 30, 64LL << 20));
    server.HandleStream("GET", "/chunked", stream(-1, 64LL << 20));
    server.HandleStream("GET", "/exact", stream(kMaximum, kMaximum));
    server.HandleStream("GET", "/exact-chunked", stream(-1, kMaximum));
    const struct
    {
        const char* path;
        std::int32_t error;
    } cases[] = {{"/announced", 39}, {"/chunked", 39}, {"/exact", 0}, {"/exact-chunked", 0}};
    for (const auto& each : cases)
    {
        written = 0;
        ZizavWebRequest* request = ZizavWebRequest::Create();
        request->SetUrl(server.URL(each.path).c_str());
        DownloadHandlerBuffer* download = DownloadHandlerBuffer::Create(nullptr);
        request->SetDownloadHandler(download);
        download->Release();
        EXPECT_EQ(0, request->SetMaximumResponseLength(kMaximum));
        std::int32_t code = 0;
        request->BeginWebRequest(&code)->Release();
        ASSERT_TRUE(Finish(*request)) << each.path;
        EXPECT_EQ(each.error, request->GetError()) << each.path;
        const DownloadHandler& received = *request->GetDownloadHandler();
        EXPECT_LE(received.GetExpectedLength(), 2 * kMaximum) << each.path;
        if (each.error == 0)
        {
            EXPECT_EQ(kWebRequestDone, request->GetState()) << each.path;
            EXPECT_EQ(kMaximum, received.GetDataSize()) << each.path;
        }
        else
        {
            EXPECT_EQ(kWebRequestNetworkError, request->GetState()) << each.path;
            EXPECT_STREQ("Response larger than the maximum length", GetWebErrorString(request->GetError()));
            EXPECT_LE(received.GetDataSize(), kMaximum) << each.path;
            // The server was stopped long before its 64 MiB: little past the maximum was read.
            EXPECT_LT(written.load(), 32LL << 20) << each.path;
        }
        request->Release();
    }

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "cobble-webrequest-maximum.bin";
    std::ofstream(path, std::ios::binary) << std::string(kMaximum + 1, 'f');
    ZizavWebRequest* local = ZizavWebRequest::Create();
    local->SetUrl(("file://" + path.string()).c_str());
    local->SetMaximumResponseLength(kMaximum);
    std::int32_t code = 0;
    local->BeginWebRequest(&code)->Release();
    ASSERT_TRUE(Finish(*local));
    EXPECT_EQ(39, local->GetError());
    local->Release();
    std::filesystem::remove(path);
}

TEST_F(WebRequestTests, LocalFilesReadThroughTheFileSystem)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "cobble-webrequest-local.txt";
    std::ofstream(path) << std::string(70000, 'f');
    for (const std::string& url : {"file://" + path.string(), "file://localhost" + path.string()})
    {
        ZizavWebRequest* request = Send(url);
        ASSERT_TRUE(Finish(*request)) << url;
        EXPECT_EQ(kWebRequestDone, request->GetState()) << url;
        EXPECT_EQ(200, request->GetResponseCode());
        EXPECT_EQ(70000u, Body(*request).size());
        request->Release();
    }
    ZizavWebRequest* post = Send("file://" + path.string(), kWebRequestPost, "x");
    ASSERT_TRUE(Finish(*post));
    EXPECT_EQ(36, post->GetError());
    post->Release();
    ZizavWebRequest* missing = Send("file:///no/such/cobble/file");
    ASSERT_TRUE(Finish(*missing));
    EXPECT_EQ(10, missing->GetError());
    EXPECT_EQ(404, missing->GetResponseCode());
    EXPECT_EQ(kWebRequestHttpError, missing->GetState());
    missing->Release();
    std::filesystem::remove(path);
}

TEST_F(WebRequestTests, ShutdownAbortsRequestsInFlight)
{
    LocalHttpServer server;
    Gate gate;
    server.Handle("GET", "/hold", [&](const LocalHttpServer::Request&) {
        gate.Pass();
        return LocalHttpServer::Response {200, {}, "x"};
    });
    ZizavWebRequest* request = Send(server.URL("/hold"));
    gate.AwaitWaiters(1);
    EXPECT_EQ(1u, GetWebRequestManager()->GetRequestCount());
    GetWebRequestManager()->Shutdown();
    const bool finished = Finish(*request);
    gate.Open();
    ASSERT_TRUE(finished);
    EXPECT_EQ(17, request->GetError());
    request->Release();
    EXPECT_EQ(0u, GetWebRequestManager()->GetRequestCount());
    GetWebRequestManager()->Initialize();
}

// Without the job system (tools) an aborted request's steps run at once, so a request only its
// steps hold leaves the registry inside the shutdown's walk; the walk still reaches every other.
TEST_F(WebRequestTests, ShutdownWithoutJobSystemAbortsEveryRequestWhileAbortedOnesLeave)
{
    LocalHttpServer server;
    Gate gate;
    server.Handle("GET", "/hold", [&](const LocalHttpServer::Request&) {
        gate.Pass();
        return LocalHttpServer::Response {200, {}, "x"};
    });
    server.Handle("GET", "/done", [](const LocalHttpServer::Request&) { return LocalHttpServer::Response {200, {}, "y"}; });
    ZizavWebRequest* first = Send(server.URL("/hold"));
    ZizavWebRequest* done = Send(server.URL("/done"));
    ASSERT_TRUE(Finish(*done));
    ZizavWebRequest* last = Send(server.URL("/hold"));
    gate.AwaitWaiters(2);
    last->Retain();
    first->Release();
    CleanupJobSystems();
    GetWebRequestManager()->Shutdown();
    EXPECT_EQ(17, last->GetError());
    gate.Open();
    last->Release();
    last->Release();
    EXPECT_EQ(1u, GetWebRequestManager()->GetRequestCount());
    done->Release();
    EXPECT_EQ(0u, GetWebRequestManager()->GetRequestCount());
    InitializeJobSystems();
    GetWebRequestManager()->Initialize();
}
}
