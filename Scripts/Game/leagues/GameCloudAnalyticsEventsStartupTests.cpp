// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_analytics_events_startup_tests
{
namespace
{
TEST_F(GameCloudStartup, TheGamesAnalyticsEventsReachTheCloudsGathererFromTheServicesOfTheSession)
{
    using Cobblecart::CloudAnalytics;
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_TRUE(GameServices::get_IsReady());
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    EXPECT_TRUE(GameServices::get_Analytics()->get_IsForService());
    const std::string player = GameServices::get_Session()->PlayerId();
    auto received = [&](const std::string& name) {
        for (const auto& event : backend.AnalyticsEvents())
        {
            if (event.name == name)
                return true;
        }
        return false;
    };
    // The level scene's analytics reporter logs its start-up events once the proxy exists; they
    // go in the dispatcher's first pass.
    ASSERT_TRUE(harness->Step([] { ZizavEngine::SceneManagement::SceneManager::LoadSceneAsync(System::String::New(Manifest::Level::kSceneName)); }));
    ASSERT_TRUE(FramesUntil([&] { return received(Manifest::Analytics::kPlayStartEvent); }, 20000));
    const auto events = backend.AnalyticsEvents();
    EXPECT_EQ("session_started", events.front().name);
    EXPECT_EQ("0", events.front().parameters.at("session_id"));
    EXPECT_TRUE(received(Manifest::Analytics::kStartUpEvent));
    for (const auto& event : events)
    {
        EXPECT_EQ(player, event.playerId) << event.name;
        EXPECT_FALSE(event.timestamp.empty()) << event.name;
    }
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];

    // The game asked for the install's deferred deep link before dispatching began, so the
    // platform identifiers are reported once, after the launch request and with its outcome.
    ASSERT_TRUE(FramesUntil([&] { return received("PlatformIDs"); }, 20000));
    std::vector<std::map<std::string, std::string>> reports;
    for (const auto& event : backend.AnalyticsEvents())
    {
        if (event.name == "PlatformIDs")
            reports.push_back(event.parameters);
    }
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("true", reports[0].at("launch_called"));
    EXPECT_EQ(1u, reports[0].count("deferred_deeplink"));
    EXPECT_EQ(GameServices::get_DeferredDeepLink(), reports[0].at("deferred_deeplink"));
    EXPECT_EQ("Apple", reports[0].at("MANUFACTURER"));
    EXPECT_EQ(1u, backend.RequestsTo("/attribution/launch").size());

    // Going to the background saves the session's number; a new start of the services continues
    // it, and the old proxy forwards nothing more.
    GameServices::Pause(true);
    GameServices::Pause(false);
    Cobblecart::CloudAnalyticsProxy* before = GameServices::get_Analytics();
    ASSERT_TRUE(RestartServices());
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    EXPECT_NE(before, GameServices::get_Analytics());
    EXPECT_NE(nullptr, CloudAnalytics::GetService());
    before->Log(System::String::New("from_the_old_proxy"));
    GameServices::get_Analytics()->Log(System::String::New("from_the_new_proxy"));
    // Thirty events wake the dispatcher before its interval.
    for (int i = 0; i < 30; ++i)
        GameServices::get_Analytics()->Log(System::String::New("tap"));
    ASSERT_TRUE(FramesUntil([&] { return received("from_the_new_proxy"); }, 20000));
    EXPECT_FALSE(received("from_the_old_proxy"));
    bool continued = false;
    for (const auto& event : backend.AnalyticsEvents())
        continued = continued || (event.name == "session_started" && event.parameters.at("session_id") == "1");
    EXPECT_TRUE(continued);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
