#include "Scripts/Binding/session/AppConfiguration.h"

#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/session/CloudTestSupport.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace MlnBinding
{
namespace
{
using AppConfigurationTest = mln::testing::CloudFixture;

// Two fetches in a row each get their own answer; a proxy dropped before its answers came hears
// none of them.
TEST_F(AppConfigurationTest, EachFetchIsAnsweredOnceAndADroppedProxyHearsNothing)
{
    backend.SetAppConfiguration(R"({"offers": true})");
    Session session(Parameters());
    bool registered = false;
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    ASSERT_FALSE(session.PlayerId().empty());

    for (const bool dropped : {false, true})
    {
        auto proxy = std::make_unique<AppConfiguration>(session);
        int answers[2] = {0, 0};
        std::optional<std::string> first;
        proxy->Fetch(
            [&](const std::string& configuration) {
                ++answers[0];
                first = configuration;
            },
            [&](AppConfiguration::ErrorCode, const std::string&) { ++answers[0]; });
        proxy->Fetch([&](const std::string&) { ++answers[1]; }, [&](AppConfiguration::ErrorCode, const std::string&) { ++answers[1]; });
        if (dropped)
        {
            proxy.reset();
            PumpFor(std::chrono::milliseconds(300));
            EXPECT_EQ(0, answers[0]);
            EXPECT_EQ(0, answers[1]);
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return answers[0] > 0 && answers[1] > 0; }));
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(1, answers[0]);
        EXPECT_EQ(1, answers[1]);
        EXPECT_EQ(std::optional<std::string>(R"({"offers": true})"), first);
    }
}
// Disposal forgets the fetches in flight; afterwards each member refuses, a fetch registering
// nothing, and a second Dispose does nothing.
TEST_F(AppConfigurationTest, DisposalForgetsFetchesAndEveryMemberRefusesAfterIt)
{
    Session session(Parameters());
    AppConfiguration configuration(session);
    int answers = 0;
    configuration.Fetch([&](const std::string&) { ++answers; }, [&](AppConfiguration::ErrorCode, const std::string&) { ++answers; });
    configuration.Fetch([&](const std::string&) { ++answers; }, [&](AppConfiguration::ErrorCode, const std::string&) { ++answers; });
    EXPECT_EQ(2u, configuration.PendingCallbackCount());
    EXPECT_THROW(configuration.Fetch(nullptr, [](AppConfiguration::ErrorCode, const std::string&) {}), ArgumentError);
    EXPECT_EQ(2u, configuration.PendingCallbackCount());
    configuration.Dispose();
    configuration.Dispose();
    EXPECT_EQ(0u, configuration.PendingCallbackCount());
    EXPECT_EQ(nullptr, AppConfiguration::GetNativePtr(&configuration));
    EXPECT_THROW(configuration.Fetch([](const std::string&) {}, [](AppConfiguration::ErrorCode, const std::string&) {}), ObjectDisposedError);
    EXPECT_THROW(configuration.GetSignature(), ObjectDisposedError);
    EXPECT_EQ(0u, configuration.PendingCallbackCount());
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(0, answers);
    EXPECT_THROW(AppConfiguration(std::shared_ptr<mln::IdentitySessionBase>()), NullReferenceError);
}

// A fetch's answer may drop its own proxy, on the answering thread or on another one while the
// answer is still running: the service below the callback keeps running on a live object, goes
// with the next update, and no handle stays behind.
TEST_F(AppConfigurationTest, AnAnswerMayDropItsProxyOnThisThreadOrAnother)
{
    backend.SetAppConfiguration(R"({"offers": true})");
    Session session(Parameters());
    ASSERT_TRUE(Registered(session));
    for (const bool elsewhere : {false, true})
    {
        auto proxy = std::make_unique<AppConfiguration>(session);
        int answers = 0;
        const auto drop = [&] {
            ++answers;
            if (elsewhere)
                std::thread([&] { proxy.reset(); }).join();
            else
                proxy.reset();
        };
        proxy->Fetch([&](const std::string&) { drop(); }, [&](AppConfiguration::ErrorCode, const std::string&) { drop(); });
        ASSERT_TRUE(PumpUntil([&] { return answers > 0; })) << elsewhere;
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(1, answers) << elsewhere;
        EXPECT_EQ(nullptr, proxy) << elsewhere;
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count()) << elsewhere;
    }
}

// Proxies dropped on another thread at the moment their answers run, many times over: each
// service goes once, on the answering thread, and the handle table ends empty.
TEST_F(AppConfigurationTest, ProxiesDroppedOnAnotherThreadWhileTheirAnswersRunGoOnceAndLeaveNoHandle)
{
    backend.SetAppConfiguration(R"({"offers": true})");
    Session session(Parameters());
    ASSERT_TRUE(Registered(session));
    constexpr int kRounds = 24;
    for (int round = 0; round < kRounds; ++round)
    {
        auto proxy = std::make_unique<AppConfiguration>(session);
        std::atomic<bool> inFlight {false};
        std::thread dropper([&] {
            while (!inFlight.load())
                std::this_thread::yield();
            proxy.reset();
        });
        int answers = 0;
        const auto answered = [&] {
            ++answers;
            inFlight.store(true);
        };
        // Two fetches: the second answer may come before, during or after the drop.
        for (int fetch = 0; fetch < 2; ++fetch)
            proxy->Fetch([&](const std::string&) { answered(); }, [&](AppConfiguration::ErrorCode, const std::string&) { answered(); });
        const bool heard = PumpUntil([&] { return inFlight.load(); });
        inFlight.store(true);
        dropper.join();
        ASSERT_TRUE(heard) << round;
        PumpFor(std::chrono::milliseconds(20));
        EXPECT_GE(answers, 1) << round;
        EXPECT_LE(answers, 2) << round;
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count()) << round;
    }
}
}
}
