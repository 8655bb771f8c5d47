/*
 * Disposes one proxy of each listed class, uses it once more and checks the error that comes back.
 * Each case pairs the expected class name with a function that creates, disposes and uses the
 * proxy, and one loop runs them all and compares the full message.
 */
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/Messaging.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/social/OfflineMatchmaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace MlnBinding
{
namespace
{
// A member of a disposed proxy names the proxy's own class, without its namespace or the class
// it is nested in.
TEST(DisposedProxies, AMemberOfADisposedProxyNamesItsOwnClass)
{
    // The function must throw by itself; the loop supplies only the expected name.
    struct Case
    {
        const char* expected;
        std::function<void()> useDisposed;
    };
    const Case cases[] = {
        {"Erasure",
            [] {
                Eraser::Erasure record;
                record.Dispose();
                // A getter is used because the setters of a released record do not throw. The full
                // name MlnBinding.Eraser.Erasure has to be shortened to Erasure.
                record.GetState();
            }},
        {"Score",
            [] {
                Leaderboard::Score score;
                score.Dispose();
                score.GetPoints();
            }},
        {"Result",
            [] {
                Leaderboard::Result result;
                result.Dispose();
                result.GetRank();
            }},
        {"Variant",
            [] {
                Variant value(1);
                value.Dispose();
                value.GetVariantType();
            }},
        {"Message",
            [] {
                Message message;
                message.Dispose();
                message.GetId();
            }},
        {"ActorHandle",
            [] {
                Messaging::ActorHandle actor("room", "1");
                actor.Dispose();
                actor.GetId();
            }},
        {"NetworkCredentials",
            [] {
                NetworkCredentials credentials = DummyNetworkCredentialsBuilder::Create("player");
                credentials.Dispose();
                credentials.GetCredentials();
            }},
        {"GameCenterNetworkCredentialsBuilder",
            [] {
                GameCenterNetworkCredentialsBuilder builder;
                builder.Dispose();
                // Both callbacks are supplied, so the error cannot be about a missing argument and
                // must come from the disposal.
                builder.Authenticate([](const NetworkCredentials&) {}, [](const std::string&) {});
            }},
    };
    for (const Case& test : cases)
    {
        try
        {
            test.useDisposed();
            // Reached only if the disposed proxy accepted the call.
            ADD_FAILURE() << test.expected << ": no error";
        }
        catch (const ObjectDisposedError& error)
        {
            // For the first case the whole text is "Cannot access a disposed object: Erasure".
            EXPECT_EQ(std::string("Cannot access a disposed object: ") + test.expected, error.what());
        }
        // The error must be thrown directly, with nothing left pending for a later call.
        EXPECT_FALSE(MlnSdkPendingException::Pending()) << test.expected;
    }
}
}
}
