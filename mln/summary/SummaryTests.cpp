#include "mln/summary/Summary.h"

#include "Tessel/lang/Analytics.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <optional>

namespace mln
{
namespace
{
TEST(SummaryResponse, AnswersBecomeTheRecord)
{
    const Summary::Response progress = Summary::parseResponse(
        "{\"state\":\"IN_PROGRESS\",\"requested\":1500,\"id\":\"s1\",\"url\":\"https://u\",\"completed\":null,"
        "\"details\":5}");
    EXPECT_EQ(Summary::Response::InProgress, progress.state);
    EXPECT_EQ(1, progress.requested);
    EXPECT_EQ(0, progress.completed);
    EXPECT_EQ(0, progress.estimatedCompletion);
    EXPECT_EQ("", progress.details);
    const Summary::Response done = Summary::parseResponse(
        "{\"state\":\"scheduled\",\"requested\":-1500,\"completed\":1999,\"estimatedCompletion\":4000,\"id\":\"s\","
        "\"url\":\"u\",\"details\":\"d\"}");
    EXPECT_EQ(Summary::Response::Undefined, done.state);
    EXPECT_EQ(-1, done.requested);
    EXPECT_EQ(1, done.completed);
    EXPECT_EQ(4, done.estimatedCompletion);
    EXPECT_EQ("d", done.details);
    const char* refused[] = {"{\"state\":\"FAILED\",\"requested\":1,\"id\":\"s\"}", "{\"requested\":1,\"id\":\"s\",\"url\":\"u\"}",
        "{\"state\":\"FAILED\",\"requested\":\"1\",\"id\":\"s\",\"url\":\"u\"}", "[]", "text"};
    for (const char* body : refused)
        EXPECT_THROW(Summary::parseResponse(body), std::exception) << body;
}

struct SummaryTestsAnalytics : lang::analytics::Listener
{
    std::vector<std::string> events;
    void onAnalyticsEvent(const lang::analytics::Event& event) override { events.push_back(event.name); }
};

class SummaryTests : public testing::CloudFixture
{
};

TEST_F(SummaryTests, RequestsThePlayersSummaryAndRecordsTheRequest)
{
    auto session = std::make_shared<Session>(Parameters());
    bool signedIn = false;
    session->registerPlayer([&] { signedIn = true; }, [&](Session::ErrorCode) { signedIn = true; });
    ASSERT_TRUE(PumpUntil([&] { return signedIn; }));

    SummaryTestsAnalytics analytics;
    lang::analytics::addListener(&analytics);
    Summary summary(session);
    std::optional<Summary::Response> response;
    std::optional<std::pair<Summary::ErrorCode, std::string>> failure;
    auto onError = [&](Summary::ErrorCode code, const std::string& message) { failure = std::make_pair(code, message); };
    summary.requestSummary([&](const Summary::Response& r) { response = r; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return response.has_value() || failure.has_value(); }));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(Summary::Response::Scheduled, response->state);
    EXPECT_EQ("summary-" + session->getAccountId(), response->id);
    const auto sent = backend.RequestsTo("/summary/1/apps/cobble-cart/player/summary");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("PUT", sent[0].method);
    EXPECT_EQ("", sent[0].body);
    EXPECT_NE(std::string::npos, sent[0].Header("Content-Type").find("application/json"));

    backend.Override("PUT", "player/summary", 404, "{\"error\":\"none\"}", 1);
    summary.requestSummary([&](const Summary::Response& r) { response = r; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(std::make_pair(Summary::ServerError, std::string("{\"error\":\"none\"}")), failure);
    failure.reset();
    backend.Override("PUT", "player/summary", 200, "{\"state\":\"SCHEDULED\",\"requested\":1,\"id\":\"x\"}", 1);
    summary.requestSummary([&](const Summary::Response& r) { response = r; }, onError);
    ASSERT_TRUE(PumpUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(Summary::ServerError, failure->first);
    EXPECT_TRUE(Logged("Failed to parse response"));
    lang::analytics::removeListener(&analytics);
    EXPECT_EQ(std::vector<std::string>(3, "gdpr_api"), analytics.events);
    // Without a session nothing can be sent: the call refuses at once instead of crashing.
    Summary none(nullptr);
    EXPECT_THROW(none.requestSummary([&](const Summary::Response& r) { response = r; }, onError), std::exception);
}
}
}
