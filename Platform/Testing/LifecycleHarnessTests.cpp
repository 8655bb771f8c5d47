/*
 * Exercises the harness with a small delegate whose prints, log line and frame count show which
 * callbacks ran and when. The cases cover the three ways a process can end: an exit status, an
 * abort after an uncaught exception, and a failed check.
 */
#include "Platform/Testing/LifecycleHarness.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/Exception.h"
#include "Platform/Core/Process.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/DisplayLink.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{
struct SmallApp : plat::ui::ApplicationDelegate
{
    bool DidFinishLaunching(plat::ui::Application&, const plat::PropertyValue&) override
    {
        printf("launched\n");
        plat::SystemLog("log line %d", 1);
        return true;
    }
    void DidBecomeActive(plat::ui::Application&) override
    {
        printf("active at %g\n", plat::Now());
        // The link is created by run-loop work, not during activation, so it first exists in the
        // turn of the first frame.
        plat::RunLoop::Main().PerformAfterDelay(0.0, [this] {
            link = plat::ui::DisplayLink::Create([this](plat::ui::DisplayLink&) { ++frames; });
            link->AddToRunLoop(plat::RunLoop::Main(), plat::kRunLoopCommonModes);
        });
    }
    void DidReceiveMemoryWarning(plat::ui::Application&) override { throw plat::Exception("Low", "no memory"); }
    void WillTerminate(plat::ui::Application&) override { printf("frames %d\n", frames); }
    std::shared_ptr<plat::ui::DisplayLink> link;
    int frames = 0;
};

class LifecycleHarnessTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The name has to be registered before Launch looks it up. Each call of the factory makes
        // a new delegate, whose frames start at 0.
        plat::RegisterClass("SmallApp", [] { return std::unique_ptr<plat::Object>(new SmallApp); });
    }
};

TEST_F(LifecycleHarnessTests, ObservesOutputLogNotificationsAndTheExitStatus)
{
    plat::testing::LifecycleHarness harness({"SmallApp"});
    EXPECT_TRUE(harness.Launch());
    EXPECT_TRUE(harness.BecomeActive());
    EXPECT_TRUE(harness.Frames(3));
    EXPECT_EQ(3, harness.DisplayLinkFires()) << "the link is made in the first frame's turn, before the links fire";
    // An orderly termination ends the process too, so the step answers false although the status
    // is 0. The fallback of -1 keeps a missing status from passing as 0.
    EXPECT_FALSE(harness.Terminate());
    EXPECT_EQ(0, harness.ExitStatus().value_or(-1));
    EXPECT_FALSE(harness.Frames(1)) << "nothing runs after the process ended";
    // The manual clock starts at 0 and only Frames moves it here, so activation prints 0.
    EXPECT_EQ((std::vector<std::string> {"launched", "active at 0", "frames 3"}), harness.StdoutLines());
    EXPECT_EQ(std::vector<std::string> {"log line 1"}, harness.SystemLog());
    EXPECT_EQ((std::vector<std::string> {"UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                  "UIApplicationWillTerminateNotification"}),
        harness.NotificationNames());
}

TEST_F(LifecycleHarnessTests, AnUncaughtExceptionEndsTheProcessThroughAbort)
{
    plat::testing::LifecycleHarness harness({"SmallApp"});
    harness.Launch();
    // The delegate's exception arrives as an abort reason made of its name and message, and no
    // exit status is set.
    EXPECT_FALSE(harness.MemoryWarning());
    EXPECT_EQ("uncaught exception Low: no memory", harness.AbortReason().value_or(""));
    EXPECT_FALSE(harness.ExitStatus());
}

TEST_F(LifecycleHarnessTests, UnknownDelegateEndsWithStatusTwoAndFailedChecksAreCaught)
{
    {
        // The inner scope destroys this harness before the next one installs the same process-wide
        // hooks.
        plat::testing::LifecycleHarness harness({"NoSuchApp"});
        EXPECT_FALSE(harness.Launch());
        EXPECT_EQ(2, harness.ExitStatus().value_or(-1));
    }
    plat::testing::LifecycleHarness harness({"SmallApp"});
    // The recorded text holds the file, line and expression; the first argument, "check", does not
    // appear in it.
    EXPECT_FALSE(harness.Step([] { plat::AssertFailed("check", "Classes/Thing", 7, "x == 0"); }));
    EXPECT_EQ("Classes/Thing:7: x == 0", harness.FailedCheck().value_or(""));
}
}
