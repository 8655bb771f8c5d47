#include "Scripts/Binding/engagement/Attribution.h"
#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Tessel/lang/Analytics.h"
#include "mln/attribution/AttributionDataCache.h"
#include "mln/attribution/AttributionSender.h"
#include "mln/binding/ServiceWrappers.h"
#include "mln/session/CloudTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
// Each test starts as a fresh process: no attribution facts and a new sender.
class AttributionProxyTest : public mln::testing::CloudFixture
{
protected:
    std::unique_ptr<Session> session;
    std::vector<std::string> heard;

    void SetUp() override
    {
        CloudFixture::SetUp();
        mln::AttributionSender::resetInstance();
        mln::AttributionDataCache::resetForTesting();
        session = std::make_unique<Session>(Parameters());
        bool done = false;
        session->RegisterPlayer([&] { done = true; }, [&](std::int32_t) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    void TearDown() override
    {
        session.reset();
        mln::AttributionSender::resetInstance();
        mln::AttributionDataCache::resetForTesting();
        CloudFixture::TearDown();
    }
};

// The link reaches the last handler set, once; the earlier handler stays kept until disposal. A
// handler that throws stays on the script side, logged, and answers for an unknown or zero handle
// reach nobody.
TEST_F(AttributionProxyTest, TheLinkReachesTheLastHandlerOnceAndAThrowingHandlerIsContained)
{
    backend.SetDeferredDeepLink("", "cobblecart://level/9");
    Attribution attribution(*session);
    attribution.SetDeferredDeepLinkHandler([&](const std::string& link) { heard.push_back("first " + link); });
    attribution.SetDeferredDeepLinkHandler([&](const std::string& link) {
        heard.push_back("second " + link);
        throw std::runtime_error("the script failed");
    });
    EXPECT_EQ(2u, attribution.PendingCallbackCount());
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ((std::vector<std::string> {"second cobblecart://level/9"}), heard);
    EXPECT_TRUE(Logged("A script callback failed: the script failed"));
    EXPECT_EQ(1u, attribution.PendingCallbackCount());

    void* native = Attribution::GetNativePtr(&attribution);
    for (void* handle : {static_cast<void*>(nullptr), reinterpret_cast<void*>(std::uintptr_t {0x7fffffff})})
    {
        EXPECT_NO_THROW(_Mln_Attribution_OnDeferredDeepLinkHandler(native, handle, "cobblecart://late"));
    }
    EXPECT_EQ(1u, heard.size());
    EXPECT_TRUE(Logged("An answer came without a callback handle"));

    EXPECT_THROW(attribution.SetDeferredDeepLinkHandler(nullptr), ArgumentError);
    attribution.Dispose();
    attribution.Dispose();
    EXPECT_EQ(0u, attribution.PendingCallbackCount());
    EXPECT_THROW(attribution.SetDeferredDeepLinkHandler([](const std::string&) {}), ObjectDisposedError);
    EXPECT_EQ(0u, attribution.PendingCallbackCount());
    EXPECT_THROW(Attribution(std::shared_ptr<mln::IdentitySessionBase>()), NullReferenceError);
}

// The process's attribution sender keeps the handler after the service is gone (a restart of the
// game's services makes a new one): a link that comes then reaches neither the deleted service
// nor the script.
TEST_F(AttributionProxyTest, ALinkAfterTheServiceWentReachesNothing)
{
    backend.SetDeferredDeepLink("", "cobblecart://level/4");
    auto attribution = std::make_unique<Attribution>(*session);
    attribution->SetDeferredDeepLinkHandler([&](const std::string& link) { heard.push_back(link); });
    attribution.reset();
    PumpFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(heard.empty());
}

// The post-install event needs no instance; a null name is refused by the native side.
TEST(AttributionPostInstall, TheEventGoesOutWithoutAnInstance)
{
    struct Heard : lang::analytics::Listener
    {
        std::mutex mutex;
        std::vector<std::string> events;
        void onAnalyticsEvent(const lang::analytics::Event& event) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (event.name == "attribution_info")
                events.push_back(event.parameters.at("event"));
        }
    } heard;
    lang::analytics::addListener(&heard);
    Attribution::SendPostInstallEvent("tutorial_done");
    lang::analytics::removeListener(&heard);
    EXPECT_EQ(std::vector<std::string> {"tutorial_done"}, heard.events);
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// Which members refuse a disposed proxy and which raise a failure left pending on their thread.
TEST_F(AttributionProxyTest, EachMemberMakesTheChecksOfItsRow)
{
    using testing::Disposed;
    using P = Attribution;
    testing::ExpectMemberTable<P>("Attribution", [&] { return std::make_unique<P>(*session); },
        {
            {"constructor", Disposed::Works, true, [&](P&) { P made(*session); }},
            {"SetDeferredDeepLinkHandler", Disposed::Refused, false, [](P& p) { p.SetDeferredDeepLinkHandler([](const std::string&) {}); }},
            {"SendPostInstallEvent", Disposed::Works, true, [](P&) { P::SendPostInstallEvent("install"); }},
        });
    EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
}
}
}
