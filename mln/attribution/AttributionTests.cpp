#include "mln/attribution/Attribution.h"
#include "mln/attribution/AttributionDataCache.h"
#include "mln/attribution/AttributionSender.h"
#include "mln/attribution/FlurrySdk.h"

#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Link.h"
#include "Tessel/util/JSON.h"
#include "Tessel/util/RegistryAccessor.h"
#include "mln/core/Application.h"
#include "mln/core/Exception.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Session.h"

#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace mln
{
namespace
{
constexpr const char* kNotCached = "AttributionDataCache: attribution data is not cached yet";

// Each test starts as a fresh process: no facts, a new sender, reporting enabled.
class AttributionTests : public testing::CloudFixture
{
protected:
    plat::DeviceProfile profile = plat::FixedProfile();
    std::shared_ptr<Session> session;
    // Kept while the test runs: its end enables the platform identifiers' report again.
    std::unique_ptr<Attribution> attribution;

    struct Heard : lang::analytics::Listener
    {
        std::mutex mutex;
        std::vector<lang::analytics::Event> events;
        void onAnalyticsEvent(const lang::analytics::Event& event) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back(event);
        }
        std::vector<lang::analytics::Event> Named(const std::string& name)
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<lang::analytics::Event> found;
            for (const auto& event : events)
                if (event.name == name)
                    found.push_back(event);
            return found;
        }
    } heard;

    void SetUp() override
    {
        CloudFixture::SetUp();
        AttributionSender::resetInstance();
        AttributionDataCache::resetForTesting();
        profile.advertisingIdentifier = "AD-1";
        profile.advertisingTrackingEnabled = false;
        plat::SetDeviceProfile(profile);
        lang::analytics::addListener(&heard);
    }
    void TearDown() override
    {
        lang::analytics::removeListener(&heard);
        attribution.reset();
        session.reset();
        AttributionSender::resetInstance();
        AttributionDataCache::resetForTesting();
        plat::ResetDeviceProfile();
        CloudFixture::TearDown();
    }
    void SignIn()
    {
        session = std::make_shared<Session>(Parameters());
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    // The handler's one answer, once the frames have delivered it.
    std::optional<std::string> AskForLink()
    {
        std::optional<std::string> link;
        if (!attribution)
            attribution = std::make_unique<Attribution>(session);
        attribution->setDeferredDeepLinkHandler([&](const std::string& text) { link = text; });
        PumpUntil([&] { return link.has_value(); });
        // The report follows the handler's answer.
        PumpUntil([&] { return !heard.Named("PlatformIDs").empty(); }, std::chrono::seconds(2));
        return link;
    }
    util::JSON Record()
    {
        util::RegistryAccessor registry(false);
        const util::JSON& values = registry.registry();
        return values.has("mln::Attribution") ? values.get("mln::Attribution") : util::JSON();
    }
};

TEST_F(AttributionTests, TheFactsAreReadOnceOnTheEventThreadAndAnnouncedEachTimeTheyAreAsked)
{
    EXPECT_FALSE(AttributionDataCache::isInitialized());
    try
    {
        (void)AttributionDataCache::getLocale();
        ADD_FAILURE() << "a getter before the fill";
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(kNotCached, e.what());
    }
    int ready = 0;
    lang::Ptr<lang::event::Link> link = lang::event::getGlobalEventProcessor().doListen(AttributionDataCache::ATTRIBUTION_DATA_READY, [&] { ++ready; });
    profile.preferredLanguage = "";
    profile.advertisingIdentifier = "";
    plat::SetDeviceProfile(profile);
    AttributionDataCache::requestAttributionData();
    EXPECT_FALSE(AttributionDataCache::isInitialized());
    lang::event::process(0.0f);
    lang::event::process(0.0f);
    ASSERT_TRUE(AttributionDataCache::isInitialized());
    EXPECT_EQ(1, ready);
    EXPECT_EQ("en-US", AttributionDataCache::getLocale());
    EXPECT_EQ(profile.vendorIdentifier, AttributionDataCache::getVendorID());
    EXPECT_FALSE(AttributionDataCache::isAdvertisingTrackingEnabled());
    // An empty advertising identifier is asked for again until one comes, then kept.
    EXPECT_EQ("", AttributionDataCache::getAdvertisingID());
    profile.advertisingIdentifier = "AD-LATE";
    profile.carrierName = "Other carrier";
    plat::SetDeviceProfile(profile);
    EXPECT_EQ("AD-LATE", AttributionDataCache::getAdvertisingID());
    profile.advertisingIdentifier = "AD-LATER";
    plat::SetDeviceProfile(profile);
    EXPECT_EQ("AD-LATE", AttributionDataCache::getAdvertisingID());
    // A filled cache is only announced again, never read again.
    AttributionDataCache::requestAttributionData();
    lang::event::process(0.0f);
    EXPECT_EQ(2, ready);
    EXPECT_NE("Other carrier", AttributionDataCache::getCarrierName());
}

// The ads' request parameters may read the identifiers on another thread than the sender's; each
// read of an empty one writes it again (the thread sanitizer build flags an unguarded write).
TEST_F(AttributionTests, TheIdentifiersAreAskedAgainSafelyFromTwoThreads)
{
    profile.advertisingIdentifier = "";
    profile.vendorIdentifier = "";
    plat::SetDeviceProfile(profile);
    AttributionDataCache::requestAttributionData();
    lang::event::process(0.0f);
    ASSERT_TRUE(AttributionDataCache::isInitialized());
    // Every answer of both threads, "advertising|vendor".
    auto readTogether = [] {
        std::vector<std::string> answers[2];
        auto read = [](std::vector<std::string>& into) {
            for (int i = 0; i < 200; ++i)
                into.push_back(AttributionDataCache::getAdvertisingID() + "|" + AttributionDataCache::getVendorID());
        };
        std::thread other(read, std::ref(answers[1]));
        read(answers[0]);
        other.join();
        std::set<std::string> distinct(answers[0].begin(), answers[0].end());
        distinct.insert(answers[1].begin(), answers[1].end());
        return distinct;
    };
    EXPECT_EQ(std::set<std::string> {"|"}, readTogether());
    profile.advertisingIdentifier = "AD-LATE";
    profile.vendorIdentifier = "VENDOR-LATE";
    plat::SetDeviceProfile(profile);
    EXPECT_EQ(std::set<std::string> {"AD-LATE|VENDOR-LATE"}, readTogether());
}

TEST_F(AttributionTests, AHandlerSetFirstGetsTheLinkAndThePlatformIdsReportTheLaunch)
{
    SignIn();
    const struct
    {
        bool filtered;
        const char* launchCalled;
    } cases[] = {{false, "true"}, {true, "false"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.filtered);
        AttributionSender::resetInstance();
        {
            util::RegistryAccessor registry(true);
            registry.registry().remove("mln::Attribution");
        }
        {
            std::lock_guard<std::mutex> lock(heard.mutex);
            heard.events.clear();
        }
        backend.SetDeferredDeepLink("", "cobblecart://level/7", c.filtered);
        EXPECT_EQ(std::optional<std::string>("cobblecart://level/7"), AskForLink());
        const util::JSON record = Record();
        EXPECT_TRUE(record.getBool("deeplink_received"));
        EXPECT_EQ(1, record.getInteger<int>("retry_attempts"));
        const auto reports = heard.Named("PlatformIDs");
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ("cobblecart://level/7", reports[0].parameters.at("deferred_deeplink"));
        EXPECT_EQ(c.launchCalled, reports[0].parameters.at("launch_called"));
        EXPECT_EQ("1.4.0", reports[0].parameters.at("APP_VERSION"));
        EXPECT_EQ("AD-1", reports[0].parameters.at("IOS_IDFA"));
        EXPECT_EQ("true", reports[0].parameters.at("ADS_TRACKING_DISABLED"));
        EXPECT_EQ(0u, reports[0].parameters.count("installReceipt"));
        // Analytics starting after it reports nothing more: the launch made the report.
        AttributionSender::sendPlatformIDs();
        lang::event::process(0.0f);
        EXPECT_EQ(1u, heard.Named("PlatformIDs").size());
        // Once the game's attribution object goes, the next start reports again.
        attribution.reset();
        AttributionSender::sendPlatformIDs();
        EXPECT_EQ(2u, heard.Named("PlatformIDs").size());
    }
    const auto launches = backend.AttributionLaunches();
    ASSERT_EQ(2u, launches.size());
    EXPECT_EQ("true", launches[0].value("limitAdsTrackingEnabled", ""));
    EXPECT_EQ("AD-1", launches[0].value("idfa", ""));
    EXPECT_FALSE(launches[0].contains("installReceipt"));
    EXPECT_TRUE(backend.Problems().empty());
}

TEST_F(AttributionTests, TheRecordAllowsThreeAttemptsAndNoneAfterALinkCame)
{
    SignIn();
    const struct
    {
        const char* record;
        bool allowed;
    } cases[] = {
        {nullptr, true},
        {R"({"deeplink_received": false, "retry_attempts": 2})", true},
        {R"({"deeplink_received": false, "retry_attempts": 3})", false},
        {R"({"deeplink_received": true, "retry_attempts": 0})", false},
        {R"({"retry_attempts": "two"})", true},
        {R"("not a record")", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.record ? c.record : "none");
        {
            util::RegistryAccessor registry(true);
            if (c.record)
                registry.registry()["mln::Attribution"] = util::toJSON(c.record);
            else
                registry.registry().remove("mln::Attribution");
        }
        AttributionSender::resetInstance();
        AttributionSender::getInstance()->initialize(session);
        EXPECT_EQ(c.allowed, AttributionSender::getInstance()->canRequestDeferredDeepLink());
    }
    // A failed launch counts as an attempt and leaves the link not received.
    {
        util::RegistryAccessor registry(true);
        registry.registry()["mln::Attribution"] = util::toJSON(R"({"deeplink_received": false, "retry_attempts": 2, "kept": 1})");
    }
    AttributionSender::resetInstance();
    attribution.reset();
    backend.Override("POST", "attribution/launch", 503, "busy");
    EXPECT_EQ(std::optional<std::string>(""), AskForLink());
    EXPECT_TRUE(Logged("Error requesting referred deep link: HTTP error: busy"));
    const util::JSON record = Record();
    EXPECT_FALSE(record.getBool("deeplink_received"));
    EXPECT_EQ(3, record.getInteger<int>("retry_attempts"));
    EXPECT_EQ(1, record.getInteger<int>("kept"));
    ASSERT_EQ(1u, heard.Named("PlatformIDs").size());
    EXPECT_EQ("false", heard.Named("PlatformIDs")[0].parameters.at("launch_called"));
    // The fourth launch of the installation asks nothing.
    backend.ClearOverrides();
    AttributionSender::resetInstance();
    attribution.reset();
    const size_t asked = backend.RequestsTo("attribution/launch").size();
    EXPECT_EQ(std::optional<std::string>(""), AskForLink());
    EXPECT_EQ(asked, backend.RequestsTo("attribution/launch").size());
}

TEST_F(AttributionTests, AnAnswerOfStatus200CountsAsReceivedEvenWithoutALinkOrJson)
{
    SignIn();
    const struct
    {
        const char* body;
        const char* launchCalled;
    } cases[] = {{"{}", "true"}, {R"({"deferredDeepLink": 7, "callFiltered": "yes"})", "true"}, {"not json", "true"}, {R"({"callFiltered": true})", "false"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        AttributionSender::resetInstance();
        attribution.reset();
        {
            util::RegistryAccessor registry(true);
            registry.registry().remove("mln::Attribution");
        }
        {
            std::lock_guard<std::mutex> lock(heard.mutex);
            heard.events.clear();
        }
        backend.Override("POST", "attribution/launch", 200, c.body, 1);
        EXPECT_EQ(std::optional<std::string>(""), AskForLink());
        const util::JSON record = Record();
        EXPECT_TRUE(record.getBool("deeplink_received"));
        EXPECT_EQ(1, record.getInteger<int>("retry_attempts"));
        const auto reports = heard.Named("PlatformIDs");
        ASSERT_EQ(1u, reports.size());
        EXPECT_EQ("", reports[0].parameters.at("deferred_deeplink"));
        EXPECT_EQ(c.launchCalled, reports[0].parameters.at("launch_called"));
    }
}

TEST_F(AttributionTests, OnceAnalyticsReportedFirstNoLaunchIsMadeAndALaterHandlerGetsNothing)
{
    SignIn();
    backend.SetDeferredDeepLink("", "cobblecart://level/2");
    AttributionSender::getInstance()->initialize(session);
    AttributionSender::sendPlatformIDs();
    ASSERT_TRUE(PumpUntil([&] { return !heard.Named("PlatformIDs").empty(); }));
    EXPECT_EQ(0u, heard.Named("PlatformIDs")[0].parameters.count("deferred_deeplink"));
    EXPECT_EQ(std::optional<std::string>(""), AskForLink());
    EXPECT_TRUE(Logged("HTTP connection is not allowed"));
    EXPECT_TRUE(backend.RequestsTo("attribution/launch").empty());
}

TEST_F(AttributionTests, ASecondHandlerReplacesTheFirstBeforeTheFactsAreReady)
{
    SignIn();
    backend.SetDeferredDeepLink("", "cobblecart://level/9");
    Attribution attribution(session);
    std::optional<std::string> first;
    std::optional<std::string> second;
    attribution.setDeferredDeepLinkHandler([&](const std::string& link) { first = link; });
    attribution.setDeferredDeepLinkHandler([&](const std::string& link) { second = link; });
    ASSERT_TRUE(PumpUntil([&] { return second.has_value(); }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ("cobblecart://level/9", *second);
    EXPECT_FALSE(first.has_value());
    EXPECT_EQ(1u, backend.RequestsTo("attribution/launch").size());
    // The post-install event goes through analytics.
    attribution.sendPostInstallEvent("tutorial_done");
    ASSERT_EQ(1u, heard.Named("attribution_info").size());
    EXPECT_EQ("tutorial_done", heard.Named("attribution_info")[0].parameters.at("event"));
}

// The session is gone by the time the facts are ready: nothing is asked, the handler hears
// nothing, and the next report still tells of the launch that was due.
TEST_F(AttributionTests, ALaunchDueWithoutASessionIsReportedNextTimeAsNotCalled)
{
    SignIn();
    backend.SetDeferredDeepLink("", "cobblecart://level/4");
    attribution = std::make_unique<Attribution>(session);
    std::optional<std::string> link;
    attribution->setDeferredDeepLinkHandler([&](const std::string& text) { link = text; });
    session.reset();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(link.has_value());
    EXPECT_TRUE(backend.RequestsTo("attribution/launch").empty());
    EXPECT_TRUE(heard.Named("PlatformIDs").empty());

    SignIn();
    AttributionSender::getInstance()->initialize(session);
    AttributionSender::setSendPlatformIdsEnabled(true);
    AttributionSender::sendPlatformIDs();
    const auto reports = heard.Named("PlatformIDs");
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("", reports[0].parameters.at("deferred_deeplink"));
    EXPECT_EQ("false", reports[0].parameters.at("launch_called"));
    // Told once: the report after it carries no launch.
    AttributionSender::setSendPlatformIdsEnabled(true);
    AttributionSender::sendPlatformIDs();
    ASSERT_EQ(2u, heard.Named("PlatformIDs").size());
    EXPECT_EQ(0u, heard.Named("PlatformIDs")[1].parameters.count("launch_called"));
    EXPECT_TRUE(backend.RequestsTo("attribution/launch").empty());
}

TEST_F(AttributionTests, WithoutASessionTheHandlerGetsNothingAndTheReportIsNotMade)
{
    std::optional<std::string> link;
    AttributionSender::getInstance()->setDeferredDeepLinkHandler([&](const std::string& text) { link = text; });
    ASSERT_TRUE(PumpUntil([&] { return link.has_value(); }));
    EXPECT_EQ("", *link);
    EXPECT_TRUE(Logged("deferred deep link is not available"));
    AttributionSender::sendPlatformIDs();
    EXPECT_TRUE(Logged("Error: attribution object is not initialized"));
    EXPECT_TRUE(heard.Named("PlatformIDs").empty());
}
}
} // namespace mln

namespace mln
{
namespace
{
TEST(FlurrySdkAdapter, TheCoreStartsTheClientsSessionThroughTheNamedClass)
{
    plat::AnalyticsClient::Shared().Reset();
    FlurrySdk::registerAdapter();
    Application::startFlurrySession("flurry-key");
    EXPECT_EQ("flurry-key", plat::AnalyticsClient::Shared().ApplicationKey());
    EXPECT_TRUE(plat::AnalyticsClient::Shared().SessionReportsOnClose());
    plat::RemoveAddedMethods();
    plat::SetClassAbsent("FlurrySdk", true);
    plat::AnalyticsClient::Shared().Reset();
}
}
} // namespace mln
