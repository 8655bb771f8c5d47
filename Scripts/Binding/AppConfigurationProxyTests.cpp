/*
 * Checks AppConfigurationProxy against the test backend. A registered player's session is made
 * first, then two overlapping fetches run once with a proxy that is kept and once with one
 * destroyed while they are outstanding.
 */
#include "Scripts/Binding/AppConfigurationProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/session/CloudTestSupport.h"

#include <memory>
#include <optional>
#include <string>

namespace MlnBinding
{
namespace
{
using AppConfigurationProxyTest = mln::testing::CloudFixture;

// Two fetches in a row each get their own answer; a proxy dropped before its answers came hears
// none of them.
TEST_F(AppConfigurationProxyTest, EachFetchIsAnsweredOnceAndADroppedProxyHearsNothing)
{
    backend.SetAppConfiguration(R"({"offers": true})");
    Session session(Parameters());
    bool registered = false;
    // Both outcomes end the wait; the player id checked below tells success from failure.
    session.RegisterPlayer([&] { registered = true; }, [&](std::int32_t) { registered = true; });
    ASSERT_TRUE(PumpUntil([&] { return registered; }));
    ASSERT_FALSE(session.PlayerId().empty());

    for (const bool dropped : {false, true})
    {
        auto proxy = std::make_unique<AppConfigurationProxy>(session);
        int answers[2] = {0, 0};
        // Stays empty when the first fetch fails, so a failure cannot pass for an empty
        // configuration.
        std::optional<std::string> first;
        proxy->Fetch(
            [&](const std::string& configuration) {
                ++answers[0];
                first = configuration;
            },
            [&](std::int32_t, const std::string&) { ++answers[0]; });
        // Sent before the first answer is pumped, so both requests are outstanding together.
        proxy->Fetch([&](const std::string&) { ++answers[1]; }, [&](std::int32_t, const std::string&) { ++answers[1]; });
        if (dropped)
        {
            proxy.reset();
            PumpFor(std::chrono::milliseconds(300));
            EXPECT_EQ(0, answers[0]);
            EXPECT_EQ(0, answers[1]);
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return answers[0] > 0 && answers[1] > 0; }));
        // Pumps on after both answers came, so that a repeated one would raise a count to 2.
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(1, answers[0]);
        EXPECT_EQ(1, answers[1]);
        EXPECT_EQ(std::optional<std::string>(R"({"offers": true})"), first);
    }
}
}
}
