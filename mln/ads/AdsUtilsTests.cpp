/*
 * Checks the text helpers with tables of input and expected result, then follows store pages, ad
 * answers, metrics and the bidding token through the classes that handle them. Several tests work
 * on process-wide state, such as the application's windows, the open store pages, the analytics
 * listeners and the class registry. They do their cleanup in their last steps or as soon as the
 * state is no longer needed, so a new check belongs before that cleanup.
 */
#include "Platform/Ads/FBAudienceNetwork.h"
#include "Platform/Core/ClassRegistry.h"
#include "mln/ads/Config.h"
#include "mln/ads/AdRequester.h"
#include "mln/ads/AdsImpl.h"
#include "mln/ads/AdsUtils.h"
#include "mln/ads/AnalyticsAggregator.h"
#include "mln/ads/AppStoreView.h"

#include "Platform/Ads/StoreProductView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include "Tessel/lang/Analytics.h"
#include "Tessel/net/HttpTypes.h"
#include "Tessel/util/JSON.h"

#include <gtest/gtest.h>

#include <climits>
#include <exception>
#include <map>
#include <optional>

namespace mln::ads
{
namespace
{
// The two eleven-digit rows go past the 32-bit range on either side and must saturate rather than
// wrap. "12 " and "320px" pin down that trailing characters spoil the whole number, while leading
// white space does not. The prefix checks cover a difference in case, the empty prefix and a
// prefix longer than the text.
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

TEST(AdsUtils, OnlyWebLinksOfAnAdAreKeptForCalling)
{
    const struct
    {
        const char* link;
        bool kept;
    } cases[] = {{"https://t.example/i?x=1", true}, {"http://t.example/c", true}, {"HTTPS://T.EXAMPLE/", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"ftp://t.example/", false}, {"valmo://shop", false},
        {"http://", false}, {"https://", false}, {"", false}, {" https://t.example/", false}, {"httpx://t/", false}};
    util::JSON links(util::JSON::TYPE_OBJECT);
    util::JSON::array_t all;
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.kept, utils::isWebLink(c.link)) << '"' << c.link << '"';
        all.push_back(util::JSON(c.link));
        if (c.kept)
            expected.push_back(c.link);
    }
    links["impression"] = util::JSON(all);
    links["click"] = util::JSON(all);
    std::vector<std::string> impressions;
    std::vector<std::string> clicks;
    // Both lists are filled from one JSON text; identical input under the two keys must give
    // identical results.
    Ads::Impl::readTrackingLinks(links.toString(false), impressions, clicks);
    EXPECT_EQ(expected, impressions);
    EXPECT_EQ(expected, clicks);
}

// The optional keeps two cases apart: "track?" has nothing after the mark and gives no value,
// while "a?&&" has pieces but no pair and gives an empty map. In "z=2=3" the split is at the first
// "=", and a second "?" stays part of the value.
TEST(AdsUtils, ArgumentsAreTheUndecodedPairsAfterTheFirstQuestionMark)
{
    using Args = std::map<std::string, std::string>;
    const struct
    {
        const char* text;
        std::optional<Args> args;
    } cases[] = {{"close", std::nullopt}, {"track?", std::nullopt}, {"", std::nullopt},
        {"track?type=impression&id=42", Args {{"type", "impression"}, {"id", "42"}}},
        {"a?x=1&y&z=2=3", Args {{"x", "1"}, {"z", "2=3"}}}, {"a?x=1&x=2", Args {{"x", "2"}}},
        {"js-call:open?url=http%3A%2F%2Fa?b", Args {{"url", "http%3A%2F%2Fa?b"}}}, {"a?&&", Args {}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.args, AdsUtils::parseArgsFromURL(c.text)) << '"' << c.text << '"';
}

// An empty expected text stands for a refusal. "%zz" fails for lack of hexadecimal digits and
// "<b>" for its brackets, yet "relative/page.html" passes: no scheme is required. A leading "/"
// yields three slashes, two from the prefix and one from the path.
TEST(AdsUtils, TextsBecomeUrlsOnlyWhenTheyAreValid)
{
    const struct
    {
        const char* text;
        const char* url;
    } cases[] = {{"/var/file.html", "file:///var/file.html"}, {"has spaces and no scheme", ""}, {"", ""},
        {"https://ads.example/a?b=%20c", "https://ads.example/a?b=%20c"}, {"http://a/%zz", ""}, {"http://a/<b>", ""},
        {"relative/page.html", "relative/page.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.url, AdsUtils::stringToURL(c.text)) << '"' << c.text << '"';
}

TEST(AppStoreView, StorePagesShowOverTheTopMostScreenAndEachCloseIsReportedOnce)
{
    auto window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {40, 20}});
    window->SetRootViewController(std::make_shared<plat::ui::ViewController>());
    // Makes this the window from which AdsUtils takes its root.
    window->MakeKeyAndVisible();
    // Without a modal the root is the top; with one the modal is, and the page goes over it.
    EXPECT_EQ(window->RootViewController(), AdsUtils::getCurrentViewController());
    auto modal = std::make_shared<plat::ui::ViewController>();
    window->RootViewController()->PresentViewController(modal);
    EXPECT_EQ(modal.get(), AdsUtils::getCurrentViewController());

    // Declared outside the block so that it outlives the facades whose callbacks count into it.
    int closes = 0;
    {
        auto view = std::make_unique<AppStoreView>([&] { ++closes; });
        view->load("123abc");
        ASSERT_EQ(1u, plat::ads::OpenStorePages().size());
        plat::ads::StoreProductViewController* page = plat::ads::OpenStorePages().front();
        // The leading digits are enough for a store id, unlike utils::stringToInt, which would
        // give 0 for "123abc".
        EXPECT_EQ((std::vector<long long> {123}), page->LoadedProducts());
        EXPECT_EQ(page, modal->PresentedViewController());
        // The page has to support the same orientations as the root it is shown above.
        EXPECT_EQ(window->RootViewController()->SupportedInterfaceOrientations(), page->SupportedInterfaceOrientations());
        EXPECT_TRUE(page->Finish());
        EXPECT_EQ(1, closes);
        EXPECT_EQ(nullptr, modal->PresentedViewController());
        EXPECT_FALSE(page->Finish()) << "a closed page tells nobody again";
        EXPECT_EQ(1, closes);

        // A store id that is not a number opens the page of item 0; a close that ends the
        // facade from its own callback is safe.
        view->load("id42");
        ASSERT_EQ(1u, plat::ads::OpenStorePages().size());
        EXPECT_EQ((std::vector<long long> {0}), plat::ads::OpenStorePages().front()->LoadedProducts());
        // The assignment destroys the first facade while its page for item 0 is still open. The
        // new callback captures the variable by reference, so when it runs it resets whichever
        // facade view holds then, here the very one that is calling it.
        view = std::make_unique<AppStoreView>([&] {
            ++closes;
            view.reset();
        });
        EXPECT_TRUE(plat::ads::OpenStorePages().front()->Finish() == false) << "the first facade is gone: its page has no delegate";
        // The plain pointer serves only to load: the callback run by Finish destroys the object,
        // so last must not be used after that.
        AppStoreView* last = view.get();
        last->load("7");
        EXPECT_TRUE(plat::ads::OpenStorePages().back()->Finish());
        // One close came from item 123 and one from item 7; the page that lost its facade added
        // none.
        EXPECT_EQ(2, closes);
        EXPECT_EQ(nullptr, view);
    }
    // Takes off the modal and resets the shared application, so that later tests do not start with
    // this window.
    window->RootViewController()->DismissViewController();
    plat::ui::Application::Shared().Reset();
}

// Sets just the status and the body; the other members of the response keep their defaults.
net::HttpResponse Answer(int status, const std::string& body)
{
    net::HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

// A false result and an exception mean different things here: false is a readable answer without
// an ad, an exception is a failed request or a body that is not a JSON object. Numbers, booleans
// and nested objects become text, the nested object in compact form without spaces.
TEST(AdAnswers, AnAnswerCarriesAnAdOnlyWithATypeAndEveryMemberArrivesAsText)
{
    AdRequester::Params params;
    EXPECT_TRUE(AdRequester::readAdAnswer(Answer(200, R"({"type": "ad", "n": 3, "b": true, "o": {"k": [1, null]}, "s": "x"})"), params));
    EXPECT_EQ((AdRequester::Params {{"type", "ad"}, {"n", "3"}, {"b", "true"}, {"o", R"({"k":[1,null]})"}, {"s", "x"}}), params);
    EXPECT_FALSE(AdRequester::readAdAnswer(Answer(200, R"({"nextAvailableSeconds": "30"})"), params));
    // The parameters are filled even when there is no ad, so the caller can still read the waiting
    // time.
    EXPECT_EQ("30", params.at("nextAvailableSeconds"));
    // A 204 is refused like a 500, with the body appended to the message. A null message means
    // that the row must throw but its wording is left open.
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
            // Reached only when the call did not throw.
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
    // -1 stands for no usable count, be it plain text, HTML or a count given as a string; only the
    // JSON number 3 is read as 3.
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer("OK"));
    EXPECT_EQ(3, AdRequester::readTrackingAnswer(R"({"unseenAds": 3})"));
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer("<html>500</html>"));
    EXPECT_EQ(-1, AdRequester::readTrackingAnswer(R"({"unseenAds": "3"})"));
}

// Keeps a copy of the events in the order they arrive, so they can be examined after the listener
// is removed.
struct MetricEvents : lang::analytics::Listener
{
    std::vector<lang::analytics::Event> events;
    void onAnalyticsEvent(const lang::analytics::Event& event) override { events.push_back(event); }
};

// Delays go in as milliseconds and come out as seconds with one decimal. A fresh accumulator
// reports zeros for its counters and times but leaves out the time to the first ready ad until
// there is one.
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
    // The third step starts from 1000: 1000 - 1000/3 + 3000/3 is about 1667 ms, shown as 1.7. A
    // plain mean of the three delays would show 1.3.
    EXPECT_EQ("1.7", snapshot.at("avg_ads_req_to_ready_time"));
    EXPECT_EQ("3", snapshot.at("tot_ads_errors"));
    // The list is ordered by the second argument of onError, not by arrival, and names a repeated
    // error once, while the total above counts all three calls. The 100 passed first for the
    // timeout does not appear.
    EXPECT_EQ("0[timeout],404[Not Found]", snapshot.at("ads_error_types"));
    EXPECT_EQ(1u, snapshot.count("sdk_init_to_first_ready_time"));

    MetricEvents listener;
    lang::analytics::addListener(&listener);
    AnalyticsAggregator aggregator;
    aggregator.onImpression("house", "vast");
    aggregator.onRequested("ironsource", "sdk");
    aggregator.flush();
    aggregator.flush();
    // Removed before the first assertion that can leave the test early, because the listener lives
    // on this stack frame and must not stay registered beyond it.
    lang::analytics::removeListener(&listener);
    // Two pairs of network and view type, flushed twice. The counts are still "1" in all four
    // events, so a flush neither clears nor doubles them.
    ASSERT_EQ(4u, listener.events.size());
    for (const auto& event : listener.events)
    {
        EXPECT_EQ("ads_sdk_metrics", event.name);
        const auto& p = event.parameters;
        // The network name tells the events apart, so their order does not matter. "house" is its
        // own category; the other name is reported under "network".
        if (p.at("nw_name") == "house")
            EXPECT_EQ((std::vector<std::string> {"house", "vast", "1"}), (std::vector<std::string> {p.at("ad_cat"), p.at("ad_type"), p.at("tot_ads_impr")}));
        else
            EXPECT_EQ((std::vector<std::string> {"network", "sdk", "1"}), (std::vector<std::string> {p.at("ad_cat"), p.at("ad_type"), p.at("tot_ads_req")}));
    }
}

// The ready count holds 16 bits: after 65535 calls the next one wraps it to 0. That count cannot
// serve as a divisor, so the average becomes the latest delay alone, 2500 ms or "2.5", and the
// 1000 ms history is gone.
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

namespace
{
// Lets the class name be registered without any instance behind it.
std::unique_ptr<plat::Object> NoSettings()
{
    return nullptr;
}
// Only its address is used, to make the selector exist; the expected token comes from
// FBAdSettings::token.
void BidderToken() {}
}

// The token is asked only of a settings class that is there and answers its selector.
TEST(AdSupport, TheAudienceNetworksBiddingTokenComesOnlyFromItsSettingsClassWhenItAnswers)
{
    // The token is set from the start, so an empty result below comes from the class or selector
    // check and not from a missing token.
    plat::ads::FBAdSettings::token = "bid-123";
    EXPECT_EQ("", mln::ads::AdSupport::getFBAudienceNetworkBiddingToken()) << "the SDK is not there";
    plat::RegisterClass("FBAdSettings", &NoSettings);
    EXPECT_EQ("", mln::ads::AdSupport::getFBAudienceNetworkBiddingToken()) << "no such selector";
    ASSERT_TRUE(plat::AddMethod("FBAdSettings", "bidderToken", "@@:", reinterpret_cast<void*>(&BidderToken)));
    EXPECT_EQ("bid-123", mln::ads::AdSupport::getFBAudienceNetworkBiddingToken());
    // The added method is still there at this point, which shows that an absent class alone is
    // enough to get the empty result.
    plat::SetClassAbsent("FBAdSettings", true);
    EXPECT_EQ("", mln::ads::AdSupport::getFBAudienceNetworkBiddingToken());
    // The absent flag, the added method and the token are shared by the whole process and are put
    // back for other tests.
    plat::SetClassAbsent("FBAdSettings", false);
    plat::RemoveAddedMethods();
    plat::ads::FBAdSettings::Reset();
}
