// A case of the game's online services against the cloud fake, in a process of its own: each
// case boots the player, so the others have sources of their own.
#include "Scripts/Game/leagues/GameCloudStartupTesting.h"

#include <chrono>

namespace cloud_testing
{
namespace game_cloud_sdk_debug_log_startup_tests
{
namespace
{
// The backend asks the signed-in device for its debug log: the SDK's own log lines of the game's
// session go up to the tracer in batches, each a record of the player; the uploads themselves
// leave no line in it.
TEST_F(GameCloudStartup, ABackendThatAsksForTheDebugLogGetsTheSdksLogLinesOfTheSignedInPlayer)
{
    backend.SetSdkDebugLogging(true);
    Boot();
    ASSERT_TRUE(FramesUntil([] { return GameServices::get_IsSignInOver(); }));
    ASSERT_EQ(0, GameServices::get_SignInResult());
    ASSERT_NE(nullptr, GameServices::get_Session());
    const std::string player = GameServices::get_Session()->PlayerId();
    ASSERT_TRUE(FramesUntil([&] { return backend.SdkLogs().size() >= 10; }));

    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    bool requestTrace = false;
    for (const backend::json& record : backend.SdkLogs())
    {
        EXPECT_EQ(player, record.value("playerId", "")) << record.dump();
        EXPECT_NEAR(static_cast<double>(now), record.value("time", 0.0), 600000.0) << record.dump();
        const std::string message = record.value("message", "");
        EXPECT_EQ(std::string::npos, message.find("/tracer/")) << record.dump();
        requestTrace = requestTrace || (record.value("level", "") == "DEBUG" && message.find("(Request ID: ") != std::string::npos);
    }
    EXPECT_TRUE(requestTrace) << "the session's request traces are among the lines";
    EXPECT_TRUE(backend.Problems().empty());
}
}
}
}
