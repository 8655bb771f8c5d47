// The shell and the engine on the default data set with the game's script content: the cart's
// script component wakes with the first scene and runs its life cycle and its coroutine in the
// player loop. The engine starts once per process; CTest runs this suite on its own.
#include "Platform/ScriptRuntime/Api.h"
#include "Classes/ShellMain.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Content/CartHeartbeat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
NuboBehaviour* FindCartScript()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        NuboBehaviour* behaviour = static_cast<NuboBehaviour*>(object);
        GameObject* gameObject = behaviour->GetGameObjectPtr();
        if (gameObject != nullptr && std::strcmp(gameObject->GetName(), Manifest::Garage::kCart) == 0 && behaviour->GetScriptClass() == Garage::CartHeartbeat::StaticClass())
            return behaviour;
    }
    return nullptr;
}

TEST(ScriptStartup, TheCartScriptWakesStartsUpdatesAndStepsItsCoroutineInTheRightFrames)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        const Garage::HeartbeatJournal& journal = Garage::GetHeartbeatJournal();
        NuboBehaviour* script = FindCartScript();
        ASSERT_NE(script, nullptr);
        ASSERT_NE(script->GetInstance(), nullptr);
        EXPECT_STREQ(do2rur_class_get_name(script->GetScriptClass()), "CartHeartbeat");
        // Awake with the scene, Start before the first update.
        EXPECT_EQ(journal.awakeCalls, 1);
        EXPECT_EQ(journal.updatesAtAwake, 0);

        const int firstFrame = GetTimeManager().GetFrameCount();
        const int updatesBefore = journal.updates;
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(journal.startCalls, 1);
        EXPECT_EQ(journal.updatesAtStart, 0);
        EXPECT_GE(GetTimeManager().GetFrameCount() - firstFrame, 3);
        // One update per frame since.
        EXPECT_EQ(journal.updates - updatesBefore, GetTimeManager().GetFrameCount() - firstFrame);

        // The coroutine: its first step inside Start; after the frame wait it resumes once the
        // next frame's update ran; the end-of-frame wait ends in that same frame.
        ASSERT_GE(journal.pulseSteps, 3);
        EXPECT_EQ(journal.updatesAtPulse[0], 0);
        EXPECT_EQ(journal.updatesAtPulse[1], journal.updatesAtPulse[0] + 2);
        EXPECT_EQ(journal.updatesAtPulse[2], journal.updatesAtPulse[1]);

        // The wait of game time: at 60 frames a second, the quarter second takes 15 frames.
        EXPECT_EQ(journal.pulseSteps, 3);
        ASSERT_TRUE(harness.Frames(20));
        ASSERT_EQ(journal.pulseSteps, 4);
        const int waited = journal.updatesAtPulse[3] - journal.updatesAtPulse[2];
        EXPECT_GE(waited, 15);
        EXPECT_LE(waited, 16);
        EXPECT_EQ(script->GetCoroutineCount(), 0);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
