/*
 * Checks how requests, form bodies and endpoint URLs are put together, what a request writes to
 * the log, and how long the rate limiter blocks an endpoint after server errors. The request tests
 * chain setters and read the result back through the getters. The limiter tests run on a clock
 * moved by hand, so a minute of back-off passes without waiting. Request IDs come from a running
 * counter, so tests compare them with those of other requests, not with fixed numbers.
 */
#include "mln/core/HttpRateLimiter.h"
#include "mln/core/WebRequest.h"

#include "Platform/Core/queues/Clock.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/util/JSON.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/IdentitySessionBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using mln::FormData;
using mln::WebRequest;

TEST(WebRequest, UrlWithQueryParameters)
{
    WebRequest request("https://host/path");
    EXPECT_EQ("https://host/path", request.getUrl());
    // The space in the name becomes %20, not a plus sign.
    request.addQueryParam({"a b", "x"});
    EXPECT_EQ("https://host/path?a%20b=x", request.getUrl());
    // The & inside the value becomes %26, so it cannot start a new parameter. The repeated name c
    // is kept twice, in the order added.
    request.addQueryParam({"c", "1&2"}).addQueryParam({"c", "3"});
    EXPECT_EQ("https://host/path?a%20b=x&c=1%262&c=3", request.getUrl());
    EXPECT_EQ("https://host/path", request.getEndpoint());
}

TEST(WebRequest, HeadersAndBodies)
{
    WebRequest request("u");
    request.addHeader("").addHeader("NoColon");
    EXPECT_EQ(std::vector<std::string> {"NoColon"}, request.getHeaders());
    util::JSON first(util::JSON::TYPE_OBJECT);
    first["a"] = 1;
    util::JSON second(util::JSON::TYPE_OBJECT);
    second["b"] = "two";
    // The second body replaces the first, but each call adds its own Content-Type line, so that
    // header appears twice below.
    request.setJsonBody(first).setJsonBody(second);
    EXPECT_EQ(R"({"b":"two"})", std::string(request.getBodyView()));
    EXPECT_EQ((std::vector<std::string> {"NoColon", "Content-Type: application/json", "Content-Type: application/json"}),
        request.getHeaders());

    request.setAuthHeaders({"Valmo-Access-Token: secret"});
    const std::vector<std::string> headers = request.getHeaders();
    EXPECT_EQ("Valmo-Access-Token: secret", headers.back());
    // NoColon, two Content-Type lines and one credential line make four.
    EXPECT_EQ(4u, headers.size());

    WebRequest other("v");
    other.addFormContent().addTextContent().addProtobufContent().addGzipEncoding();
    EXPECT_EQ((std::vector<std::string> {"Content-Type: application/x-www-form-urlencoded", "Content-Type: text/plain",
                  "Content-Type: application/protobuf", "Content-Encoding: gzip"}),
        other.getHeaders());
}

TEST(WebRequest, CopiesShareOneRecord)
{
    WebRequest request("u");
    WebRequest copy = request;
    copy.setTimeout(250);
    copy.setLoggingTag("Service");
    EXPECT_EQ(250, request.getTimeout());
    EXPECT_EQ("Service", request.getLoggingTag());
    EXPECT_EQ(request.getRequestId(), copy.getRequestId());
    // The temporary takes the very next number, so no other request may be created between the
    // first one and this line.
    const int next = WebRequest("w").getRequestId();
    EXPECT_EQ(request.getRequestId() + 1, next);
}

TEST(WebRequest, LogLinesNeverShowCredentials)
{
    // The expected lines are printf formats whose %d receives the request's ID, so a literal
    // percent sign in a new row would have to be doubled.
    const struct
    {
        const char* body;
        bool suppress;
        bool disable;
        std::vector<std::string> lines;
    } cases[] = {
        {"", false, false, {"(Request ID: %d) GET u?q=1", "(Request ID: %d) Header: H: 1"}},
        {"{\"p\":1}", false, false, {"(Request ID: %d) POST u?q=1 Data:{\"p\":1}", "(Request ID: %d) Header: H: 1"}},
        {"password=x", true, false, {"(Request ID: %d) POST u?q=1 Data:*** SUPPRESSED ***", "(Request ID: %d) Header: H: 1"}},
        {"password=x", false, true, {}},
    };
    for (const auto& c : cases)
    {
        // One listener per row, alive before log() runs, so messages of earlier rows are not
        // counted.
        lang::testing::RecordingLogListener log;
        WebRequest request("u");
        request.addQueryParam({"q", "1"}).addHeader("H: 1").setBody(c.body);
        request.setAuthHeaders({"Valmo-Access-Token: token-123"});
        request.setLoggingTag("Tag");
        if (c.suppress)
            request.doNotLogBody();
        if (c.disable)
            request.disableLogging();
        request.log(std::string(c.body).empty() ? "GET" : "POST");
        std::vector<std::string> expected;
        for (const std::string& line : c.lines)
        {
            char text[256];
            snprintf(text, sizeof text, line.c_str(), request.getRequestId());
            expected.push_back(text);
        }
        // The row with logging disabled expects no message at all, which leaves the loop below
        // nothing to look at.
        EXPECT_EQ(expected, log.messages()) << c.body;
        for (const auto& event : log.events())
        {
            EXPECT_EQ("Tag", event.tag);
            EXPECT_EQ(4, event.priority);
            EXPECT_EQ(std::string::npos, event.message.find("token-123"));
        }
    }
}

TEST(FormData, EncodesAndUpdates)
{
    EXPECT_EQ("", FormData().toString());
    FormData form {{"a", "1"}, {"b c", "2"}};
    EXPECT_EQ("a=1&b%20c=2", form.toString());
    form.append("a", "3");
    // Both fields named a, holding 1 and 3, become 9 and keep their places around the other field.
    form.update("a", "9");
    EXPECT_EQ("a=9&b%20c=2&a=9", form.toString());
    form.update("d", "4");
    EXPECT_EQ("a=9&b%20c=2&a=9&d=4", form.toString());
    WebRequest request("u");
    request.setFormBody(form);
    EXPECT_EQ(form.toString(), std::string(request.getBodyView()));
    EXPECT_EQ(std::vector<std::string> {"Content-Type: application/x-www-form-urlencoded"}, request.getHeaders());
}

TEST(EndpointBuilders, ComposeUrlsFromTheSessionParameters)
{
    mln::IdentitySessionParameters parameters;
    parameters.ServerUrl = "https://s";
    parameters.ClientId = "C";
    // The slash inside the path argument stays a slash, so one argument can span several URL
    // segments.
    EXPECT_EQ("https://s/svc/2/apps/C/a/b", mln::QuarnRequest(parameters, "svc", "2", "a/b").getUrl());
    EXPECT_EQ("https://s/consent/1/player/consents", mln::PlayRequest(parameters, "consent", "1", "player/consents").getUrl());
}

// Only the parameters; a full session would make an installation ID in the working folder.
class ParametersOnlySession : public mln::IdentitySessionBase
{
public:
    std::vector<std::string> getRequestHeaders() const override { return {}; }
    std::string getAccountId() const override { return {}; }
    std::string getSharedAccountId() const override { return {}; }
    std::string getAccessTokenString() const override { return {}; }
    // Hands out the public member by reference, so a test can fill in the parameters after
    // creating the session.
    const mln::IdentitySessionParameters& getParams() const override { return params; }
    mln::IdentitySessionParameters params;
};

TEST(EndpointBuilders, TakeTheParametersOfASessionAndRefuseANullOne)
{
    auto session = std::make_shared<ParametersOnlySession>();
    session->params.ServerUrl = "https://s";
    session->params.ClientId = "C";
    EXPECT_EQ("https://s/svc/2/apps/C/a/b", mln::QuarnRequest(session, "svc", "2", "a/b").getUrl());
    EXPECT_EQ("https://s/svc/2/a/b", mln::PlayRequest(session, "svc", "2", "a/b").getUrl());
    // The endpoint builders count their request before taking its number.
    const int before = WebRequest("https://x").getRequestId();
    // If the plain request got number 7, the endpoint builder's request reports 9, not 8.
    EXPECT_EQ(before + 2, mln::QuarnRequest(session, "svc", "2", "a").getRequestId());
    std::shared_ptr<mln::IdentitySessionBase> none;
    EXPECT_THROW(mln::QuarnRequest(none, "svc", "2", "a"), std::invalid_argument);
    EXPECT_THROW(mln::PlayRequest(none, "svc", "2", "a"), std::invalid_argument);
}

// Puts the limiter on a manual clock. The clock is a member of the fixture, so TearDown must
// withdraw the pointer before the fixture is destroyed.
struct HttpRateLimiterTests : ::testing::Test
{
    plat::ManualClock clock {5000.0};
    void SetUp() override { plat::SetClock(&clock); }
    void TearDown() override { plat::SetClock(nullptr); }
    // A fresh endpoint per test: the table lives for the process.
    std::string endpoint = std::string("https://limit/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(HttpRateLimiterTests, FirstServerErrorBlocksForOneSecond)
{
    EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint));
    mln::HttpRateLimiter::onStatus(endpoint, 503);
    clock.Advance(0.999);
    EXPECT_TRUE(mln::HttpRateLimiter::limited(endpoint));
    // The block ends on the full second itself: limited at 5000.999, free at 5001.
    clock.Advance(0.001);
    EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint));
}

TEST_F(HttpRateLimiterTests, BackOffDoublesUpToSixtyFourSeconds)
{
    // The wait starts at 1 second and doubles with each error; the eighth error would give 128 but
    // stays at the cap of 64.
    const int expectedSeconds[] = {1, 2, 4, 8, 16, 32, 64, 64};
    for (int seconds : expectedSeconds)
    {
        // Each error arrives after the previous block has run out, so this also shows that expiry
        // alone does not reset the doubling.
        mln::HttpRateLimiter::onStatus(endpoint, 502);
        clock.Advance(seconds - 0.001);
        EXPECT_TRUE(mln::HttpRateLimiter::limited(endpoint)) << seconds;
        clock.Advance(0.001);
        EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint)) << seconds;
    }
}

TEST_F(HttpRateLimiterTests, OtherStatusesLiftTheBlock)
{
    for (int status : {200, 404, 302})
    {
        // Three errors at the same instant raise the wait to 1, 2, then 4 seconds, so the endpoint
        // is still blocked at 3.9.
        for (int i = 0; i < 3; ++i)
            mln::HttpRateLimiter::onStatus(endpoint, 500);
        clock.Advance(3.9);
        EXPECT_TRUE(mln::HttpRateLimiter::limited(endpoint));
        mln::HttpRateLimiter::onStatus(endpoint, status);
        EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint)) << status;
    }
    // The neighbours of the 500 to 599 range: neither counts as a server error, so neither starts
    // a block.
    for (int status : {499, 600})
    {
        mln::HttpRateLimiter::onStatus(endpoint, status);
        EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint)) << status;
    }
}

TEST_F(HttpRateLimiterTests, EndpointsShareEntriesAcrossQueries)
{
    WebRequest a(endpoint + "/x");
    a.addQueryParam({"page", "1"});
    WebRequest b(endpoint + "/x");
    b.addQueryParam({"page", "2"});
    // The error is recorded for the first request's URL without its query, so page 2 is blocked as
    // well, while the sibling path /y is not.
    mln::HttpRateLimiter::onStatus(a.getEndpoint(), 500);
    EXPECT_TRUE(mln::HttpRateLimiter::limited(b.getEndpoint()));
    EXPECT_FALSE(mln::HttpRateLimiter::limited(endpoint + "/y"));
}

} // namespace
