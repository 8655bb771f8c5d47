// The player on the default data set: the scene's skinned flag loads with its mesh, bones and
// bind poses and is skinned every frame though no camera sees it, through the manager's bone
// cache with the same vertices as from the transforms; turning a bone moves its vertices and its
// bounds at the next frame. Runs in a process of its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Meshes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace skinned_mesh_startup_tests
{
namespace
{
Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, uint32_t vertex)
{
    const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
    Vector3f p;
    memcpy(&p, renderer.GetSkinnedVertices().data() + size_t(vertex) * stride, sizeof(p));
    return p;
}

void ExpectPositions(const SkinnedMeshRenderer& renderer, const Vector3f (&expected)[4], const char* what)
{
    ASSERT_EQ(4u * renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride, renderer.GetSkinnedVertices().size()) << what;
    for (uint32_t v = 0; v < 4; ++v)
    {
        const Vector3f p = SkinnedPosition(renderer, v);
        EXPECT_NEAR(expected[v].x, p.x, 1e-5f) << what << " vertex " << v;
        EXPECT_NEAR(expected[v].y, p.y, 1e-5f) << what << " vertex " << v;
        EXPECT_NEAR(expected[v].z, p.z, 1e-5f) << what << " vertex " << v;
    }
}

TEST(SkinnedMeshStartup, TheSkinnedFlagDeformsWithItsBonesEveryFrame)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        namespace Garage = Manifest::Garage;
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        ASSERT_NE(nullptr, scene);
        GameObject* flag = scene->FindRoot(Garage::kSkinnedFlag);
        ASSERT_NE(nullptr, flag);
        SkinnedMeshRenderer* renderer = flag->QueryComponent<SkinnedMeshRenderer>();
        ASSERT_NE(nullptr, renderer);
        Mesh* mesh = renderer->GetCachedMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_STREQ(Manifest::Meshes::kSkinnedStrip, mesh->GetName());
        EXPECT_EQ(2u, mesh->GetBindPoseCount());
        ASSERT_EQ(2u, renderer->GetBoneCount());
        Transform* upperBone = renderer->GetBone(1);
        ASSERT_NE(nullptr, upperBone);
        EXPECT_STREQ(Garage::kSkinnedFlagBones[1], upperBone->GetGameObject().GetName());

        // The upper bone turned a quarter about z at its joint: (x, y) -> (1 - y, x) + (0, 1),
        // the middle vertex half way between both bones.
        const Vector3f bent[4] = {{0, 0, 0}, {-0.25f, 1.25f, 0}, {-1, 1, 0}, {-1, 2, 0}};
        ExpectPositions(*renderer, bent, "as loaded");
        EXPECT_NE(nullptr, renderer->GetSkinnedBuffer());
        // The frames skinned it from the bone cache; from the transforms the pose is the same.
        SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
        ASSERT_TRUE(manager.HasCache(*renderer));
        ASSERT_TRUE(harness.Step([&] {
            ASSERT_TRUE(renderer->SkinNow());
            const dynamic_array<uint8_t> cached = renderer->GetSkinnedVertices();
            manager.SetDirty(*renderer);
            ASSERT_TRUE(renderer->SkinNow());
            ASSERT_EQ(cached.size(), renderer->GetSkinnedVertices().size());
            for (size_t f = 0; f * 4 < cached.size(); ++f)
            {
                float a, b;
                memcpy(&a, cached.data() + 4 * f, 4);
                memcpy(&b, renderer->GetSkinnedVertices().data() + 4 * f, 4);
                EXPECT_NEAR(b, a, 1e-5f) << "float " << f;
            }
        }));
        const Vector3f origin = flag->GetTransform().GetPosition();
        const AABB bentBox = renderer->GetTransformInfo().worldAABB;
        EXPECT_NEAR(origin.x, bentBox.m_Center.x + bentBox.m_Extent.x, 1e-4f);

        // Straightened, the next frame skins the strip back to its bind pose.
        upperBone->SetLocalRotation(Quaternionf(0, 0, 0, 1));
        ASSERT_TRUE(harness.Frames(1));
        const Vector3f straight[4] = {{0, 0, 0}, {0, 1.5f, 0}, {0, 2, 0}, {1, 2, 0}};
        ExpectPositions(*renderer, straight, "straightened");
        // The cache is back, and the box reaches the straightened corner at x = 1.
        EXPECT_TRUE(manager.HasCache(*renderer));
        const AABB straightBox = renderer->GetTransformInfo().worldAABB;
        EXPECT_NEAR(origin.x + 1.0f, straightBox.m_Center.x + straightBox.m_Extent.x, 1e-4f);

        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
