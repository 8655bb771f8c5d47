/*
 * Tests the script-side Application against the real SDK: log routing, the internal logger switch,
 * server addresses, service configuration and release of the native object. The fixture records
 * what the script loggers hear, and the tests send lines through the SDK's own logging. Logger and
 * settings are process-wide state, so tests put back what they change.
 */
#include "Scripts/Binding/Application.h"

#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/core/Application.h"
#include "mln/core/Logging.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
class ApplicationProxy : public ::testing::Test
{
protected:
    std::vector<std::string> heard;

    // The collecting loggers hold a pointer to this fixture, so the logger must be gone before the
    // fixture is destroyed.
    void TearDown() override { Application::SetLogger(nullptr); }

    MlnSdkLogCallback Collect(const std::string& who)
    {
        // Prefixes the line with the logger's name, so one list can show which logger heard what.
        return [this, who](const std::string& line) { heard.push_back(who + ":" + line); };
    }
    static void Log(const char* message) { mln::logInternalTag(3, "AppTest", "%s", message); }
    // Whether a line carrying `message` reached `who`.
    bool Heard(const std::string& who, const std::string& message) const
    {
        // The name must open the entry, while the message may stand anywhere in it, because the
        // SDK may add its own text around the message.
        for (const std::string& line : heard)
            if (line.rfind(who + ":", 0) == 0 && line.find(message) != std::string::npos)
                return true;
        return false;
    }
};

// The SDK's lines reach the logger last set; an empty logger disconnects the SDK's side.
TEST_F(ApplicationProxy, LogLinesReachTheLoggerLastSetAndStopWithAnEmptyOne)
{
    Application::SetLogger(Collect("first"));
    Log("one");
    Application::SetLogger(Collect("second"));
    Log("two");
    Application::SetLogger(nullptr);
    // Looks at the SDK's side directly: silence alone would also result if the binding merely
    // dropped the lines.
    EXPECT_EQ(nullptr, mln::Application::logCallback());
    Log("three");

    EXPECT_TRUE(Heard("first", "one"));
    EXPECT_FALSE(Heard("first", "two"));
    EXPECT_TRUE(Heard("second", "two"));
    EXPECT_FALSE(Heard("first", "three"));
    EXPECT_FALSE(Heard("second", "three"));
}

// A logger that throws, or logs through the SDK itself, neither takes the exception into the
// SDK's logging nor hears its own line again.
TEST_F(ApplicationProxy, ALoggerThatThrowsOrLogsItselfStaysContained)
{
    bool inner = false;
    Application::SetLogger([&](const std::string& line) {
        heard.push_back(line);
        if (!inner)
        {
            // Set before logging, so if the nested line did come back it would be recorded once
            // and fail the count below, not recurse until the stack ran out.
            inner = true;
            Log("nested");
        }
        throw std::runtime_error("logger failed");
    });
    EXPECT_NO_THROW(Log("outer"));
    // One entry only: the nested line was dropped while the logger was running.
    ASSERT_EQ(1u, heard.size());
    EXPECT_NE(std::string::npos, heard[0].find("outer"));
    EXPECT_NO_THROW(Log("again"));
    // The second line is heard although the first call threw, which shows that the running mark
    // was cleared; the count goes from 1 to 2.
    EXPECT_EQ(2u, heard.size());
}

TEST_F(ApplicationProxy, InternalLoggerFollowsEnableAndDisable)
{
    // The switch outlives the test. It ends disabled, so only an enabled start needs restoring.
    const bool kept = Application::IsInternalLoggerEnabled();
    Application::EnableInternalLogger();
    EXPECT_TRUE(Application::IsInternalLoggerEnabled());
    Application::DisableInternalLogger();
    EXPECT_FALSE(Application::IsInternalLoggerEnabled());
    if (kept)
    {
        Application::EnableInternalLogger();
    }
}

// The server addresses are the deployment's settings, read at the call.
TEST_F(ApplicationProxy, ServerAddressesAreTheDeploymentsSettings)
{
    // Pairs an SDK setting with the getter that must return it.
    struct Server
    {
        std::string* setting;
        std::string (*get)();
    };
    const Server servers[] = {
        {&mln::Application::SERVER_PRODUCTION, Application::ServerProduction},
        {&mln::Application::SERVER_STAGING, Application::ServerStaging},
        {&mln::Application::SERVER_DEVELOPMENT, Application::ServerDevelopment},
    };
    for (const Server& server : servers)
    {
        // The value set next differs per entry, env0, env1 and env2 by position in the table, so a
        // getter wired to the wrong setting shows up.
        const std::string kept = *server.setting;
        *server.setting = "https://env" + std::to_string(&server - servers) + ".example.invalid/";
        EXPECT_EQ(*server.setting, server.get());
        *server.setting = kept;
    }
}

TEST_F(ApplicationProxy, ServiceConfigurationNeedsAMapAndLeavesNothingPending)
{
    const std::map<std::string, std::string> values {{"key", "value"}};
    EXPECT_NO_THROW(Application::OverwriteServiceConfiguration("ads", "{}", &values));
    EXPECT_THROW(Application::OverwriteServiceConfiguration("ads", "{}", nullptr), NullReferenceError);
    // The null map was raised directly; an error left pending here would be thrown by a later,
    // unrelated call.
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}

// The instance owns the empty native object: released once, a second Dispose does nothing.
TEST_F(ApplicationProxy, DisposeReleasesTheNativeObjectOnce)
{
    Application application;
    EXPECT_NE(nullptr, Application::GetNativePtr(&application));
    application.Dispose();
    application.Dispose();
    // Disposing clears the pointer, which is what makes the second Dispose harmless. A null proxy
    // likewise yields a null pointer.
    EXPECT_EQ(nullptr, Application::GetNativePtr(&application));
    EXPECT_EQ(nullptr, Application::GetNativePtr(nullptr));
}
}
}
