#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/DisplayLink.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <memory>
#include <vector>

namespace mln
{
namespace
{
// An application that carries the SDK as the game does: set up at launch, activated with the
// app, pumped by a display link once a frame, suspended on resign and destroyed at the end.
struct CloudSdkApp : plat::ui::ApplicationDelegate
{
    // The paths' set-up runs once per process, and another test owns that once.
    bool DidFinishLaunching(plat::ui::Application&, const plat::PropertyValue&) override
    {
        Application::setRequestTimeout(10000);
        return true;
    }
    void DidBecomeActive(plat::ui::Application&) override
    {
        Application::activate();
        if (link == nullptr)
        {
            link = plat::ui::DisplayLink::Create([this](plat::ui::DisplayLink&) {
                ++frames;
                Application::update();
            });
            link->AddToRunLoop(plat::RunLoop::Main(), plat::kRunLoopCommonModes);
        }
    }
    void WillResignActive(plat::ui::Application&) override { Application::suspend(); }
    void WillTerminate(plat::ui::Application&) override { Application::destroy(); }

    std::shared_ptr<plat::ui::DisplayLink> link;
    int frames = 0;
};

class CloudLifecycleTests : public testing::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::RegisterClass("CloudSdkApp", [] { return std::unique_ptr<plat::Object>(new CloudSdkApp); });
    }
};

TEST_F(CloudLifecycleTests, TheFramePumpDeliversASessionsAnswerOnTheMainThreadAndTheLifecycleReachesTheServices)
{
    std::vector<std::string> events;
    auto& processor = lang::event::getGlobalEventProcessor();
    auto activated = processor.doListen(Cloud::SIGNET_ACTIVATE, [&] { events.push_back("activate"); });
    auto preSuspended = processor.doListen(Cloud::SIGNET_PRE_SUSPEND, [&] { events.push_back("pre-suspend"); });
    auto suspended = processor.doListen(Cloud::SIGNET_SUSPEND, [&] { events.push_back("suspend"); });
    auto destroyed = processor.doListen(Cloud::SIGNET_DESTROY, [&] { events.push_back("destroy"); });

    plat::testing::LifecycleHarness harness({"CloudSdkApp"});
    ASSERT_TRUE(harness.Launch());
    ASSERT_TRUE(harness.BecomeActive());
    EXPECT_EQ(events, std::vector<std::string> {"activate"});

    const std::thread::id main = std::this_thread::get_id();
    std::thread::id answeredOn;
    bool answered = false;
    bool registered = false;
    auto session = std::make_shared<Session>(Parameters());
    ASSERT_TRUE(harness.Step([&] {
        session->registerPlayer(
            [&] {
                answeredOn = std::this_thread::get_id();
                answered = registered = true;
            },
            [&](Session::ErrorCode) { answered = true; });
    }));
    // The answer waits for a frame, however long the server has been done.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (backend.RequestsTo("sessions/register").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(answered);
    while (!answered && std::chrono::steady_clock::now() < end)
    {
        ASSERT_TRUE(harness.Frames(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(registered);
    EXPECT_EQ(answeredOn, main);
    EXPECT_FALSE(session->getCurrentPlayer()->getPlayerId().empty());
    EXPECT_TRUE(backend.Problems().empty());

    ASSERT_TRUE(harness.ResignActive());
    EXPECT_EQ(events, (std::vector<std::string> {"activate", "pre-suspend", "suspend"}));
    session.reset();
    harness.Terminate();
    EXPECT_EQ(events, (std::vector<std::string> {"activate", "pre-suspend", "suspend", "destroy"}));
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
