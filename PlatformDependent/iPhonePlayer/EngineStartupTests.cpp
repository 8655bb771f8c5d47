// The shell and the engine together on the player's default data set: launch, frames, quit.
// Each test needs a process of its own (the engine starts once per process); CTest runs this
// suite apart from the others.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/GUIWorkbench.h"
#include "Content/Manifest/engine/UIElements.h"
#include "Content/Manifest/engine/UIControls.h"
#include "Content/Manifest/engine/Animation.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/ParticleRendering.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/engine/RealtimeGI.h"
#include "Content/Manifest/engine/Signalman.h"
#include "Content/Manifest/engine/Worker.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Platform/UI/DisplayLink.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GameCode/BatchDelete.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// Walks the scene's linked list of root transforms and collects their game objects in list order.
// The pointers are borrowed from the scene, so they must not be used after it is unloaded or the
// engine is shut down.
std::vector<GameObject*> Roots(RuntimeScene& scene)
{
    std::vector<GameObject*> roots;
    List<Transform>& list = scene.GetRoots();
    for (ListNode<Transform>* node = list.begin(); node != list.end(); node = node->GetNext())
        roots.push_back(&node->GetData()->GetGameObject());
    return roots;
}

// Takes the player through one whole life: boot, ten frames, checks on the loaded data, a change
// of frame rate, resign and terminate. The checks build on each other's state, so their order
// matters; everything that reads managers or the scene has to come before Terminate.
TEST(EngineStartup, ThePlayerStartsOnTheDefaultDataRunsItsFramesAndQuits)
{
    // Declared outside the inner block so that it outlives the harness that runs on its options.
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        // These two are assertions because nothing below makes sense without a booted player: the
        // later lines dereference managers and the scene directly.
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(10));

        // The global managers of the data set are in their slots.
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kTagManagerSlot, kTimeManagerSlot, kBuildSettingsSlot, kQualitySettingsSlot})
            EXPECT_NE(GetGlobalManager(slot), nullptr) << GetGlobalManagerClassName(slot);
        EXPECT_EQ(FindQualitySettings()->GetCurrentIndex(), Manifest::kQualityLevel);
        // Each was read from its row of the managers' file: its instance ID names that row, and
        // the row names the same ID and the manager's class.
        PersistentManager& persistent = GetPersistentManager();
        // Follows the mapping in both directions, from live object to file row and back, so an ID
        // that points at the wrong row shows up even if the manager itself looks right.
        for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kTagManagerSlot, kTimeManagerSlot, kBuildSettingsSlot, kQualitySettingsSlot})
        {
            const int32_t id = GetGlobalManager(slot)->GetInstanceID();
            const SerializedObjectKey key = persistent.KeyForInstanceID(id);
            // A negative index would mean that the ID belongs to no serialized file.
            EXPECT_GE(key.serializedFileIndex, 0) << GetGlobalManagerClassName(slot);
            // Rows count from 1 and slots from 0, so the manager in slot 0 is expected in row 1.
            EXPECT_EQ(key.pathID, slot + 1) << GetGlobalManagerClassName(slot);
            EXPECT_EQ(persistent.InstanceIDForKey(key), id) << GetGlobalManagerClassName(slot);
            // Compares the class recorded for the row with the class of the object actually in the
            // slot.
            EXPECT_EQ(persistent.StoredClassOfInstanceID(id), GetGlobalManager(slot)->GetRuntimeType()) << GetGlobalManagerClassName(slot);
        }
        EXPECT_TRUE(IsGfxDevice());
        EXPECT_TRUE(IsBatchDeleteThreadRunning());

        // The first scene is loaded, active, and its roots are live game objects.
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        ASSERT_NE(scene, nullptr);
        // Built from the manifest's constants and not from literals, so renaming an object there
        // needs no change here. Arrays such as the crates and the rover's wheels are added as
        // ranges.
        std::set<std::string> expected = {Manifest::Garage::kGround, Manifest::Garage::kCart, Manifest::Garage::kGoal, Manifest::Garage::kListener, Manifest::Garage::kSpeaker};
        expected.insert(std::begin(Manifest::Garage::kCrates), std::end(Manifest::Garage::kCrates));
        expected.insert(Manifest::Garage::kRover);
        expected.insert(std::begin(Manifest::Garage::kRoverWheels), std::end(Manifest::Garage::kRoverWheels));
        expected.insert(Manifest::Garage::kCamera);
        expected.insert(Manifest::Garage::kTouchProbe);
        expected.insert(Manifest::Garage::kSceneHopper);
        expected.insert(Manifest::Garage::kBadge);
        expected.insert(Manifest::Garage::kWebProbe);
        expected.insert(Manifest::Garage::kLedge);
        expected.insert(Manifest::Garage::kLedgeBall);
        expected.insert(Manifest::Garage::kMonitorCamera);
        expected.insert(Manifest::Garage::kMonitor);
        expected.insert(Manifest::Garage::kMouseTarget);
        expected.insert(Manifest::Garage::kApiProbe);
        expected.insert(Manifest::Garage::kSkinnedFlag);
        expected.insert(Manifest::Garage::kRadio);
        expected.insert(Manifest::Animation::kPanel);
        expected.insert(Manifest::Animation::kMarker);
        expected.insert(Manifest::Animation::kLamp);
        expected.insert(Manifest::Animation::kSignal);
        expected.insert(Manifest::Signalman::kObject);
        expected.insert(Manifest::Worker::kObject);
        expected.insert(Manifest::Garage::kSign);
        expected.insert(Manifest::ParticleRendering::kEmbers);
        expected.insert(Manifest::GUIWorkbench::kObject);
        expected.insert(Manifest::RealtimeGI::kWall);
        expected.insert(Manifest::RealtimeGI::kFloor);
        // The canvas boards wait inactive until their own tests show them.
        expected.insert(Manifest::UIElements::kBoard);
        expected.insert(Manifest::UIControls::kBoard);
        // A set, because the order of the roots does not matter; roots that share a name count
        // once.
        std::set<std::string> names;
        for (GameObject* root : Roots(*scene))
        {
            names.insert(root->GetName());
            // Only the two canvas boards may be inactive; any other inactive root fails with its
            // name.
            EXPECT_TRUE(root->IsActiveInHierarchy() || std::string(root->GetName()) == Manifest::UIElements::kBoard || std::string(root->GetName()) == Manifest::UIControls::kBoard)
                << root->GetName();
        }
        // Equality works both ways: a missing root fails and so does an additional one. A root
        // object added to the first scene therefore has to be added to the expected names as well.
        EXPECT_EQ(names, expected);

        // Frames ran through the player loop.
        EXPECT_GE(GetTimeManager().GetFrameCount(), 10);
        EXPECT_NE(GetEngineAssetCatalogHandler(), nullptr);

        // A new target frame rate reaches the shell's display link.
        ASSERT_NE(SharedAppController, nullptr);
        ASSERT_NE(SharedAppController->zizavDisplayLink(), nullptr);
        // No target has been set so far, and an unset target means 30 frames per second.
        EXPECT_EQ(SharedAppController->zizavDisplayLink()->PreferredFramesPerSecond(), 30);
        // No frame runs between the call and the check, so the new rate has to reach the display
        // link within the call itself.
        SetTargetFrameRate(60);
        EXPECT_EQ(SharedAppController->zizavDisplayLink()->PreferredFramesPerSecond(), 60);
        // Going back to -1 must restore the default of 30 and not leave the link at 60.
        SetTargetFrameRate(-1);
        EXPECT_EQ(SharedAppController->zizavDisplayLink()->PreferredFramesPerSecond(), 30);

        // Resigning comes before terminating, and by the time the harness returns the engine is
        // already paused.
        ASSERT_TRUE(harness.ResignActive());
        EXPECT_TRUE(EngineIsPaused());
        harness.Terminate();
        // Terminate must end in the normal way; an abort reason would mean that the run was cut
        // short, and the checks below would then say little about the shut-down.
        EXPECT_FALSE(harness.AbortReason().has_value());
        // The counterparts of the checks made after the boot: the catalog handler, the graphics
        // device and the batch delete thread were all there and must now be gone.
        EXPECT_EQ(GetEngineAssetCatalogHandler(), nullptr);
        EXPECT_FALSE(IsGfxDevice());
        EXPECT_FALSE(IsBatchDeleteThreadRunning());
        // The shut-down destroyed the global managers and emptied their slots.
        for (int slot = 1; slot < kManagerSlotCount; ++slot)
            EXPECT_EQ(GetGlobalManager(slot), nullptr) << GetGlobalManagerClassName(slot);
        // Read after the termination, so the text covers the whole run. The message searched for
        // dates from the start and shows that the default data set has no boot config, so the
        // player went on with default values.
        const std::string out = harness.StdoutText();
        EXPECT_NE(out.find("no boot config - using default values"), std::string::npos) << out;
    }
}
}
