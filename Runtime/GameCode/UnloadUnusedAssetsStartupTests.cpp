// The player booted on the default data set unloads the assets nothing reaches: a mesh made and
// left goes, the meshes the scene's filters show stay, a mesh flagged to stay stays, a mesh held
// only by its instance ID stays until the reference goes, and the collection writes its count and
// timing lines. Runs in a process of its own (the engine starts
// once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/AssetReferenceStorage.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <string>

namespace unload_unused_assets_startup_tests
{
namespace
{
MeshFilter* FindFilter(RuntimeScene& scene, const char* name)
{
    List<Transform>& roots = scene.GetRoots();
    for (ListNode<Transform>* node = roots.begin(); node != roots.end(); node = node->GetNext())
    {
        GameObject& object = node->GetData()->GetGameObject();
        if (std::string(object.GetName()) == name)
            return object.QueryComponent<MeshFilter>();
    }
    return nullptr;
}

bool Alive(int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

TEST(UnloadUnusedAssetsStartup, AMeshNothingReachesIsUnloadedAndTheScenesAndAKeptOneStay)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(3));

    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    MeshFilter* filter = FindFilter(*scene, Manifest::Garage::kCrates[0]);
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->GetSharedMesh(), nullptr);
    const int32_t shown = filter->GetSharedMeshID();

    int32_t loose = 0;
    int32_t kept = 0;
    int32_t counted = 0;
    AssetReference reference;
    ASSERT_TRUE(harness.Step([&] {
        loose = CreateObjectOfType<Mesh>()->GetInstanceID();
        Mesh* flagged = CreateObjectOfType<Mesh>();
        flagged->SetHideFlags(kHideFlagDontUnloadUnusedAsset);
        kept = flagged->GetInstanceID();
        counted = CreateObjectOfType<Mesh>()->GetInstanceID();
        reference.Hold(counted);
    }));
    ASSERT_TRUE(Alive(loose));
    harness.ClearObservations();
    ASSERT_TRUE(harness.Step([] { CollectUnusedAssets(false); }));
    EXPECT_FALSE(Alive(loose));
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(Alive(counted));
    EXPECT_TRUE(Alive(shown));
    EXPECT_EQ(filter->GetSharedMesh(), Object::IDToPointer(shown));
    const std::string out = harness.StdoutText();
    EXPECT_NE(out.find("Unloading "), std::string::npos) << out;
    EXPECT_NE(out.find(" unused Assets to reduce memory usage. Loaded Objects now: "), std::string::npos) << out;
    EXPECT_NE(out.find(" ms (FindLiveObjects: "), std::string::npos) << out;

    // The scene still draws its crate after the collection.
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_TRUE(Alive(shown));

    // Once its reference goes, the counted mesh is one more asset nothing reaches.
    ASSERT_TRUE(harness.Step([&] {
        reference.Hold(0);
        CollectUnusedAssets(false);
    }));
    EXPECT_FALSE(Alive(counted));
    EXPECT_TRUE(Alive(shown));

    ASSERT_TRUE(harness.ResignActive());
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
