// The shell and the engine on the default data set: a native plugin's message, queued from
// another thread, reaches the scene hopper's script in the next frame; the script then loads
// the second scene asynchronously, holding its activation back at 0.9, and hears the scene's
// loaded event once the new scene is the active one.
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Scripts/Content/SceneHopper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace
{
TEST(ScriptSceneStartup, ANativeMessageStartsAnAsynchronousLoadThatTheScriptFollows)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    const std::string workshop = std::filesystem::path(Manifest::kScenePaths[1]).stem().string();

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));
        Garage::HopJournal& journal = Garage::GetHopJournal();
        EXPECT_EQ(journal.messages, 0);

        // A plugin thread queues between two frames; the next frame delivers.
        std::thread plugin([&] { QueueNativeSendMessage(Manifest::Garage::kSceneHopper, "Hop", workshop.c_str()); });
        plugin.join();
        const int frameBefore = GetTimeManager().GetFrameCount();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(journal.messages, 1);
        EXPECT_EQ(journal.lastMessage, workshop);
        EXPECT_EQ(journal.messageFrame, frameBefore + 1);
        EXPECT_FALSE(journal.loadRefused);

        // Loading runs on the preload thread; the frames go on meanwhile.
        for (int i = 0; i < 400 && journal.loadedEvents == 0; ++i)
            ASSERT_TRUE(harness.Frames(1));
        ASSERT_EQ(journal.loadedEvents, 1);
        ASSERT_FALSE(journal.progress.empty());
        EXPECT_FLOAT_EQ(journal.progress.back(), 0.9f);
        for (float progress : journal.progress)
            EXPECT_LE(progress, 0.9f);
        EXPECT_FALSE(journal.doneWhileHeld);
        EXPECT_EQ(journal.loadedName, workshop);
        EXPECT_EQ(journal.loadedMode, 0);
        EXPECT_EQ(journal.activeAfterLoad, workshop);
        RuntimeScene* active = GetSceneManager().GetActiveScene();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(std::string(active->GetName().c_str()), workshop);

        // A message to an object the load removed is reported and dropped.
        QueueNativeSendMessage(Manifest::Garage::kSceneHopper, "Hop", workshop.c_str());
        harness.ClearObservations();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ(journal.messages, 1);
        EXPECT_NE(harness.StdoutText().find(std::string("SendMessage: object ") + Manifest::Garage::kSceneHopper + " not found!"), std::string::npos);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
