// The player on the default data set: the first scene's web probe script sends a request to
// a local server at its start and receives the body in a later frame through its operation.
// Runs in a process of its own (the engine starts once).
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Modules/ZizavWebRequest/Public/ZizavWebRequestManager.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/Testing/LocalHttpServer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Misc/PlayerPrefs.h"
#include "Scripts/Content/WebProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{
TEST(WebRequestStartup, AScriptOfTheFirstSceneFetchesFromALocalServerAndSeesTheAnswerInALaterFrame)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    plat::testing::LocalHttpServer server;
    server.Handle("GET", "/greeting", [](const plat::testing::LocalHttpServer::Request&) {
        return plat::testing::LocalHttpServer::Response {200, {{"Content-Type", "text/plain; charset=utf-8"}}, "hello from 127.0.0.1"};
    });

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        PlayerPrefs::SetString(Garage::WebProbe::kUrlKey, server.URL("/greeting"));
        ASSERT_TRUE(BootPlayer(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_NE(nullptr, GetWebRequestManager());
        EXPECT_TRUE(GetWebRequestManager()->IsInitialized());

        const Garage::WebProbeJournal& journal = Garage::GetWebProbeJournal();
        ASSERT_EQ(1, journal.sends);
        for (int frame = 0; frame < 2000 && journal.updatesAtDone < 0; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(journal.updatesAtDone, 0);
        EXPECT_GT(journal.updatesAtDone, journal.updatesAtSend);
        EXPECT_EQ(200, journal.responseCode);
        EXPECT_EQ("", journal.error);
        EXPECT_EQ("hello from 127.0.0.1", journal.body);
        ASSERT_EQ(1u, server.Requests().size());
        EXPECT_EQ("2017.4.26f1", server.Requests()[0].Header("X-Zizav-Version"));

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
