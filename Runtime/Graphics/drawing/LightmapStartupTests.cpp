// The player on the default data set: the first scene's lightmap settings hold its lightmap;
// an additive load of the second scene appends the second scene's lightmap after it, and
// unloading that scene cuts it out again. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Lightmaps.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lightmap_startup_tests
{
namespace
{
// Tests the type before the cast and gives null for an empty slot as well as for a manager of
// another class.
LightmapSettings* CurrentLightmapSettings()
{
    GameManager* manager = GetGlobalManager(kLightmapSettingsSlot);
    return manager != nullptr && manager->Is<LightmapSettings>() ? static_cast<LightmapSettings*>(manager) : nullptr;
}

// Names in index order. A lightmap whose texture does not resolve gives an empty name instead of
// being skipped, so positions in the list remain lightmap indices.
std::vector<std::string> LightmapNames(const LightmapSettings& settings)
{
    std::vector<std::string> names;
    for (const LightmapData& data : settings.GetLightmaps())
    {
        const Texture2D* texture = data.m_Lightmap;
        names.push_back(texture != nullptr ? texture->GetName() : "");
    }
    return names;
}

TEST(LightmapStartup, AnAdditiveLoadAppendsTheScenesLightmapsAndUnloadingCutsThemOut)
{
    // Declared outside the inner block, so it outlives the harness that starts from its options.
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        RuntimeScene* garage = GetSceneManager().GetActiveScene();
        ASSERT_NE(garage, nullptr);
        LightmapSettings* current = CurrentLightmapSettings();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(LightmapNames(*current), (std::vector<std::string> {Manifest::Lightmaps::kGarageLightmap}));
        ASSERT_EQ(current->GetSceneLightmapRanges().size(), 1u);
        EXPECT_EQ(current->GetSceneLightmapRanges()[0].scene, garage);

        LoadSceneOperation* operation = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            operation = GetSceneManager().LoadScene(EngineString("Workshop"), -1, RuntimeSceneManager::kLoadAdditive, false);
        }));
        ASSERT_NE(operation, nullptr);
        // Loading advances with the frames, and the short sleep leaves time for work on other
        // threads. The bound makes a load that never ends fail at the check below instead of
        // hanging the test.
        for (int i = 0; i < 20000 && !operation->IsDone(); ++i)
        {
            ASSERT_TRUE(harness.Frames(1));
            Thread::Sleep(0.0005);
        }
        ASSERT_TRUE(operation->IsDone());
        // Taken before the release, since the operation must not be used after it.
        RuntimeScene* workshop = operation->GetScene();
        ASSERT_TRUE(harness.Step([&] { operation->Release(); }));

        // The first scene's manager stays in force and holds both scenes' lightmaps.
        EXPECT_EQ(GetSceneManager().GetActiveScene(), garage);
        // An additive load must leave the very same manager in the slot, which also keeps the
        // pointer usable for the checks that follow.
        ASSERT_EQ(CurrentLightmapSettings(), current);
        EXPECT_EQ(LightmapNames(*current), (std::vector<std::string> {Manifest::Lightmaps::kGarageLightmap, Manifest::Lightmaps::kWorkshopLightmap}));
        ASSERT_EQ(current->GetSceneLightmapRanges().size(), 2u);
        const SceneRange& added = current->GetSceneLightmapRanges()[1];
        EXPECT_EQ(added.scene, workshop);
        // The first scene's single lightmap has index 0, so the added range starts at 1 and holds
        // 1.
        EXPECT_EQ(added.firstStart, 1);
        EXPECT_EQ(added.firstCount, 1);

        // After this step neither the scene pointer nor the reference to its range may be used:
        // unloading cuts the range out of the array it points into.
        ASSERT_TRUE(harness.Step([&] { EXPECT_TRUE(GetSceneManager().UnloadScene(workshop)); }));
        EXPECT_EQ(LightmapNames(*current), (std::vector<std::string> {Manifest::Lightmaps::kGarageLightmap}));
        EXPECT_EQ(current->GetSceneLightmapRanges().size(), 1u);

        ASSERT_TRUE(harness.Frames(2));
        // The app resigns its active state before it terminates, and the check after that makes
        // sure the shutdown did not end in an abort.
        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
