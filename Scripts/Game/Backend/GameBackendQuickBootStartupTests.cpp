// The online boot with the real reachability check, on the default data set against the local
// backend: the session's sign-in is asked for within a few hundred frames.
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "mln/core/Application.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <string>

namespace game_backend_quick_boot_startup_tests
{
namespace
{
using namespace Cobblecart;

class GameBackendQuickBootStartup : public BackendPlayerTesting::BackendPlayerTest
{
};

// The online boot, with the real reachability check, asks the backend to sign in within a few
// hundred frames, as quick as the offline boot is ready: a machine that refuses unprivileged echo
// sockets (as this one may) answers the check from its name lookup at once, without waiting out
// the ping's 15-second limit.
TEST_F(GameBackendQuickBootStartup, TheOnlineBootsFirstSignInRequestComesWithinAFewHundredFrames)
{
    server = std::make_unique<plat::testing::BackendProcess>();
    mln::IdentitySessionParameters parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
    GameServices::SetSessionParameters(parameters);
    // The check looks up and pings the backend's host, as the player's --backend sets it.
    const std::string production = mln::Application::SERVER_PRODUCTION;
    mln::Application::SERVER_PRODUCTION = std::string(InternetCheck::ServerAddressStripA) + "127.0.0.1" + InternetCheck::ServerAddressStripB;
    bundle = CopyDataSetBundle("/tmp/cobble-backend-quick-XXXXXX");
    harness = NewGameHarness(*bundle);
    const bool launched = LaunchPlayer(*harness);
    mln::Application::SERVER_PRODUCTION = production;
    ASSERT_TRUE(launched) << harness->AbortReason().value_or("");
    int frames = 0;
    std::string first;
    const bool asked = FramesUntil([&] {
        ++frames;
        for (const auto& request : server->Requests())
            if (!request.path.starts_with("/_backend/"))
            {
                first = request.path;
                return true;
            }
        return false;
    },
        400);
    ASSERT_TRUE(asked) << "no request after " << frames << " frames";
    // The session's sign-in (a new player registers).
    EXPECT_NE(std::string::npos, first.find("/sessions/")) << first;
}
}
}
