// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

namespace cloud_testing
{
namespace game_cloud_analytics_passes_startup_tests
{
namespace
{
// The analytics dispatcher's timing in the player, on the harness's stepped clock: in the first
// minute after its first start a pass comes every 10 s, after it every 60 s, and the queue's
// thirtieth push wakes a pass at once with the clock standing still; the gatherer receives every
// event once, in order.
TEST_F(GameCloudStartup, TheGamesAnalyticsPassesComeEveryTenSecondsInTheFirstMinuteThenEveryMinuteAndEveryThirtiethEventWakesOne)
{
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_NE(nullptr, GameServices::get_Analytics());
    const std::string gatherer = "/gatherer/1/events/apps/" + backend.ClientId();
    const auto uploads = [&] { return backend.RequestsTo(gatherer).size(); };
    const auto received = [&](const std::string& name) {
        const auto events = backend.AnalyticsEvents();
        return std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; });
    };
    // Run-loop turns with the clock standing: the dispatcher's thread and the backend go on in
    // real time. True once `done`; false after `seconds` of real time.
    const auto standingUntil = [&](plat::testing::FunctionRef<bool()> done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            if (!harness->RunTurns(1))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    // Frames of a tenth of a second until the clock reads `until`.
    const auto clockTo = [&](double until) {
        while (harness->Clock().Now() < until)
        {
            if (!harness->Frames(1, std::min(0.1, until - harness->Clock().Now() + 1e-6)))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    const auto log = [](const std::string& name) { GameServices::get_Analytics()->Log(System::String::New(name.c_str())); };
    // The dispatcher's thread is back in its wait, the time of its next pass fixed: the gatherer
    // has an upload before the thread has ended its pass, and frames stepped in between would
    // move that time on. It is the only wait on the clock in the player.
    const auto waiting = [&] { return standingUntil([] { return plat::ClockMovedListenerCount() == 1; }, 20.0); };
    // Every event pushed so far has reached the gatherer and no pass is under way; the next push
    // is not a thirtieth (a filler event takes that one).
    const auto settled = [&] {
        size_t count = backend.AnalyticsEvents().size();
        EXPECT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
        standingUntil([] { return false; }, 0.3);
        EXPECT_EQ(count, backend.AnalyticsEvents().size()) << "events arrived with the clock standing";
        if (count % 30 == 29)
        {
            log("filler");
            EXPECT_TRUE(standingUntil([&] { return backend.AnalyticsEvents().size() == count + 1; }, 20.0));
            EXPECT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
            ++count;
        }
        return count;
    };

    // With the clock standing, pushes short of the queue's thirtieth wait; the thirtieth wakes a
    // pass at once, after which the thread waits its interval from the clock's time now.
    std::vector<std::string> mine;
    const auto wake = [&](const std::string& prefix) {
        const size_t count = settled();
        const size_t pushes = 30 - count % 30;
        for (size_t i = 0; i + 1 < pushes; ++i)
            log(mine.emplace_back(prefix + std::to_string(i)));
        EXPECT_FALSE(standingUntil([&] { return backend.AnalyticsEvents().size() > count; }, 0.5)) << "sent before the thirtieth push";
        log(mine.emplace_back(prefix + std::to_string(pushes - 1)));
        EXPECT_TRUE(standingUntil([&] { return backend.AnalyticsEvents().size() == count + pushes; }, 20.0)) << "the thirtieth push woke no pass";
        EXPECT_EQ(0u, backend.AnalyticsEvents().size() % 30);
    };
    // One event whose pass is due `interval` seconds from the clock's time now.
    const auto sentAfter = [&](const std::string& name, double interval) {
        ASSERT_TRUE(waiting()) << "the dispatcher did not go back to its wait";
        const double now = harness->Clock().Now();
        const size_t before = uploads();
        log(mine.emplace_back(name));
        for (double early : {10.0, interval})
        {
            if (early > interval - 0.3)
                continue;
            ASSERT_TRUE(clockTo(now + early - 0.3));
            EXPECT_FALSE(standingUntil([&] { return received(name) > 0; }, 0.3)) << name << " sent before " << early << " s";
        }
        ASSERT_TRUE(clockTo(now + interval - 0.3));
        EXPECT_FALSE(standingUntil([&] { return received(name) > 0; }, 0.3)) << name << " sent before its " << interval << " s";
        ASSERT_TRUE(clockTo(now + interval + 0.2));
        ASSERT_TRUE(standingUntil([&] { return received(name) > 0; }, 20.0)) << name << " not sent after its " << interval << " s";
        EXPECT_EQ(before + 1, uploads());
    };

    // The boot's events go in the first pass, 10 s after the first start; the thread waits from
    // the clock's time now (the last frames left it at most a frame behind).
    ASSERT_TRUE(FramesUntil([&] { return uploads() >= 1; }, 1200));
    settled();
    const double firstPass = harness->Clock().Now();
    sentAfter("in_the_first_minute", 10.0);
    wake("wake_a");
    // Well past the first minute the passes come a minute apart.
    ASSERT_TRUE(clockTo(firstPass + 80.0));
    wake("wake_b");
    sentAfter("after_the_first_minute", 60.0);
    sentAfter("a_minute_later", 60.0);

    // Each once, in the order logged.
    std::vector<std::string> arrived;
    for (const auto& event : backend.AnalyticsEvents())
        if (std::find(mine.begin(), mine.end(), event.name) != mine.end())
            arrived.push_back(event.name);
    EXPECT_EQ(mine, arrived);
    EXPECT_TRUE(backend.Problems().empty()) << backend.Problems()[0];
}
}
}
}
