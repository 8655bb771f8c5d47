#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/AnalyticsAggregator.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/net/HttpTypes.h"

#include <gtest/gtest.h>

#include <climits>
#include <exception>

namespace mln::ads
{
namespace
{
TEST(AdsUtils, WholeDecimalNumbersAreReadAndEverythingElseIsZero)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"42", 42}, {"-7", -7}, {" 12", 12}, {"12 ", 0}, {"12abc", 0}, {"", 0}, {"abc", 0}, {"-", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"+5", 5}, {"320px", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.value, utils::stringToInt(c.text)) << '"' << c.text << '"';
    EXPECT_TRUE(utils::startsWith("RewardVideo1", "RewardVideo"));
    EXPECT_FALSE(utils::startsWith("RewardVideo1", "rewardvideo"));
    EXPECT_TRUE(utils::startsWith("x", ""));
    EXPECT_FALSE(utils::startsWith("Rew", "RewardVideo"));
}

net::HttpResponse Answer(int status, const std::string& body)
{
    net::HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

TEST(AdAnswers, AnAnswerCarriesAnAdOnlyWithATypeAndEveryMemberArrivesAsText)
{
    AdRequester::Params params;
    EXPECT_TRUE(AdRequester::readAdAnswer(Answer(200, R"({"type": "ad", "n": 3, "b": true, "o": {"k": [1, null]}, "s": "x"})"), params));
    EXPECT_EQ((AdRequester::Params {{"type", "ad"}, {"n", "3"}, {"b", "true"}, {"o", R"({"k":[1,null]})"}, {"s", "x"}}), params);
    EXPECT_FALSE(AdRequester::readAdAnswer(Answer(200, R"({"nextAvailableSeconds": "30"})"), params));
    EXPECT_EQ("30", params.at("nextAvailableSeconds"));
    const struct
    {
        int status;
        const char* body;
        const char* message;
    } refused[] = {{204, "", "Failed to request ad: "}, {500, "down", "Failed to request ad: down"}, {200, "[1]", nullptr}, {200, "{", nullptr}};
    for (const auto& c : refused)
    {
        try
        {
            AdRequester::readAdAnswer(Answer(c.status, c.body), params);
            ADD_FAILURE() << c.body;
        }
        catch (const std::exception& e)
        {
            if (c.message != nullptr)
            {
                EXPECT_STREQ(c.message, e.what());
            }
        }
    }
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer("OK"));
    EXPECT_EQ(3, AdRequester::readTrackingAnswer(R"({"unseenAds": 3})"));
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer("<html>500</html>"));
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer(R"({"unseenAds": "3"})"));
}

struct MetricEvents : lang::analytics::Listener
{
    std::vector<lang::analytics::Event> events;
    void onAnalyticsEvent(const lang::analytics::Event& event) override { events.push_back(event); }
};

TEST(AdMetrics, TimingsCountersAndErrorTypesAreReportedPerNetworkAndViewType)
{
    AnalyticsAccumulator fresh;
    const auto empty = fresh.takeSnapshot();
    EXPECT_EQ("0", empty.at("tot_ads_req"));
    EXPECT_EQ("0.0", empty.at("avg_ads_req_to_ready_time"));
    EXPECT_EQ("", empty.at("ads_error_types"));
    EXPECT_EQ("0", empty.at("nw_config_received_ts"));
    EXPECT_EQ(0u, empty.count("sdk_init_to_first_ready_time"));

    AnalyticsAccumulator accumulator;
    accumulator.onRequested();
    accumulator.onReady(0);
    accumulator.onReady(1000);
    accumulator.onReady(3000);
    accumulator.onError(404, 404, "Not Found");
    accumulator.onError(404, 404, "Not Found");
    accumulator.onError(100, 0, "timeout");
    const auto snapshot = accumulator.takeSnapshot();
    // A minimum of 0 counts as unset; the average runs as avg - avg/n + d/n.
    EXPECT_EQ("1.0", snapshot.at("min_ads_req_to_ready_time"));
    EXPECT_EQ("3.0", snapshot.at("max_ads_req_to_ready_time"));
    EXPECT_EQ("1.7", snapshot.at("avg_ads_req_to_ready_time"));
    EXPECT_EQ("3", snapshot.at("tot_ads_errors"));
    EXPECT_EQ("0[timeout],404[Not Found]", snapshot.at("ads_error_types"));
    EXPECT_EQ(1u, snapshot.count("sdk_init_to_first_ready_time"));

    MetricEvents listener;
    lang::analytics::addListener(&listener);
    AnalyticsAggregator aggregator;
    aggregator.onImpression("house", "vast");
    aggregator.onRequested("ironsource", "sdk");
    aggregator.flush();
    aggregator.flush();
    lang::analytics::removeListener(&listener);
    ASSERT_EQ(4u, listener.events.size());
    for (const auto& event : listener.events)
    {
        EXPECT_EQ("ads_sdk_metrics", event.name);
        const auto& p = event.parameters;
        if (p.at("nw_name") == "house")
            EXPECT_EQ((std::vector<std::string> {"house", "vast", "1"}), (std::vector<std::string> {p.at("ad_cat"), p.at("ad_type"), p.at("tot_ads_impr")}));
        else
            EXPECT_EQ((std::vector<std::string> {"network", "sdk", "1"}), (std::vector<std::string> {p.at("ad_cat"), p.at("ad_type"), p.at("tot_ads_req")}));
    }
}

TEST(AdMetrics, TheCountersWrapAndAWrappedReadyCountRestartsTheAverage)
{
    AnalyticsAccumulator accumulator;
    for (int i = 0; i < 65535; ++i)
        accumulator.onReady(1000);
    accumulator.onReady(2500);
    const auto snapshot = accumulator.takeSnapshot();
    EXPECT_EQ("0", snapshot.at("tot_ads_ready"));
    EXPECT_EQ("2.5", snapshot.at("avg_ads_req_to_ready_time"));
}
}
}
