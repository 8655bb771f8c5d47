// The player on the default data set packed as one data archive: the serialized files are
// gone from the data folder, "data.zizav3d" holds them, and the first scene loads as it does
// from the loose files. The engine starts once per process, so CTest runs this suite apart.
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
std::set<std::string> SceneRootNames(RuntimeScene& scene)
{
    std::set<std::string> names;
    List<Transform>& list = scene.GetRoots();
    for (ListNode<Transform>* node = list.begin(); node != list.end(); node = node->GetNext())
        names.insert(node->GetData()->GetGameObject().GetName());
    return names;
}

TEST(DataArchiveStartup, ThePlayerBootsFromTheDataArchiveAndLoadsTheFirstScene)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", Manifest::kTestSceneFile, Manifest::kTestSceneAssets, "level1", "sharedassets1.assets"})
        ASSERT_TRUE(std::filesystem::remove(bundle.DataFolder() / name)) << name;
    std::filesystem::copy_file(COBBLE_DEFAULT_DATA_ARCHIVE, bundle.DataFolder() / "data.zizav3d");

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(3));

        RuntimeScene* garage = GetSceneManager().GetActiveScene();
        ASSERT_NE(garage, nullptr);
        EXPECT_EQ(garage->GetBuildIndex(), Manifest::kTestSceneIndex);
        EXPECT_EQ(garage->GetPath(), EngineString(Manifest::kScenePaths[Manifest::kTestSceneIndex]));
        EXPECT_EQ(SceneRootNames(*garage).count(Manifest::Garage::kCart), 1u);

        ASSERT_TRUE(harness.ResignActive());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
