// The player on the default data set, with the garage's worker made into a figure whose animator
// has no transforms of its own to skin by: its renderer gives up its bone list and its mesh names
// its bones by their paths, so the bones' matrices come from the animator. Every frame the
// animator's world matrices are those of the bones it poses, the skin follows the striding leg as
// it did from the bones, and the manager keeps an animator-driven cache whose box holds the
// moving foot. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Worker.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace animator_skinning_startup_tests
{
namespace
{
namespace W = Manifest::Worker;

Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, uint32_t vertex)
{
    const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
    Vector3f p;
    std::memcpy(&p, renderer.GetSkinnedVertices().data() + size_t(vertex) * stride, sizeof(p));
    return p;
}

std::string PathBelow(const Transform& root, const Transform& bone)
{
    std::string path;
    for (const Transform* at = &bone; at != nullptr && at != &root; at = at->GetParent())
        path = path.empty() ? std::string(at->GetGameObject().GetName()) : std::string(at->GetGameObject().GetName()) + "/" + path;
    return path;
}

TEST(AnimatorSkinningStartup, AWorkerWithoutBonesOfItsOwnIsSkinnedAndBoundedFromItsAnimator)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(2));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    GameObject* worker = scene->FindRoot(W::kObject);
    ASSERT_NE(nullptr, worker);
    Animator* animator = worker->QueryComponent<Animator>();
    SkinnedMeshRenderer* renderer = worker->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, animator);
    ASSERT_NE(nullptr, renderer);
    ASSERT_TRUE(renderer->GetUpdateWhenOffscreen());
    const uint32_t count = renderer->GetBoneCount();
    ASSERT_EQ(15u, count);
    ASSERT_EQ(count, renderer->GetCachedMesh()->GetBindPoseCount());
    std::vector<Transform*> bones;
    std::vector<uint32_t> hashes;
    for (uint32_t b = 0; b < count; ++b)
    {
        bones.push_back(renderer->GetBone(b));
        ASSERT_NE(nullptr, bones.back());
        hashes.push_back(AvatarPathID(PathBelow(worker->GetTransform(), *bones.back())));
    }
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    alignas(16) Matrix4x4f world[15];
    // Two copies of the worker start together: one without its transform hierarchy, skinned
    // from its animator (whose optimized hierarchy's bones are not written), and one with it,
    // whose bones show where the pose puts them.
    GameObject* twin = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        twin = dynamic_cast<GameObject*>(CloneObject(*worker));
        worker = dynamic_cast<GameObject*>(CloneObject(*worker));
        ASSERT_NE(nullptr, twin);
        ASSERT_NE(nullptr, worker);
        animator = worker->QueryComponent<Animator>();
        renderer = worker->QueryComponent<SkinnedMeshRenderer>();
        const SkinnedMeshRenderer& twinRenderer = *twin->QueryComponent<SkinnedMeshRenderer>();
        for (uint32_t b = 0; b < count; ++b)
            bones[b] = twinRenderer.GetBone(b);
        // With its bones listed the animator is not asked.
        animator->SetHasTransformHierarchy(false);
        renderer->GetCachedMesh()->SetBoneNameHashes(hashes.data(), count);
        renderer->SetBones(nullptr, 0);
        for (GameObject* copy : {worker, twin})
            ASSERT_EQ(Animator::kParameterDone, copy->QueryComponent<Animator>()->SetFloat(Animator::StringToHash(W::kPace), 1.0f));
    }));
    ASSERT_NE(nullptr, twin);
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_TRUE(manager.HasCache(*renderer)) << "the animator-driven cache";

    const W::Bone& shin = W::kBones[W::kLeftLowerLegBone];
    const Vector3f corner = Vector3f(shin.halfWidth, shin.reach, shin.halfWidth);
    const uint32_t shinVertex = static_cast<uint32_t>(W::kLeftLowerLegBone * W::kVerticesPerBone);
    Vector3f first;
    for (int frame = 0; frame < 12; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const std::string what = "frame " + std::to_string(frame);
        ASSERT_TRUE(manager.GetBoneWorldMatrices(*renderer, world, count)) << what;
        for (uint32_t b = 0; b < count; ++b)
        {
            const Matrix4x4f expected = bones[b]->GetLocalToWorldMatrix();
            for (int e = 0; e < 16; ++e)
                ASSERT_NEAR(expected.m_Data[e], world[b].m_Data[e], 1e-3f) << what << " bone " << W::kBones[b].name << " element " << e;
        }
        const Vector3f foot = bones[W::kLeftLowerLegBone]->TransformPoint(corner);
        const Vector3f expected = worker->GetTransform().InverseTransformPoint(foot);
        const Vector3f skinned = SkinnedPosition(*renderer, shinVertex);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], skinned[c], 1e-3f) << what << " skinned [" << c << "]";
        const AABB& box = renderer->GetTransformInfo().worldAABB;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_LE(box.m_Center[c] - box.m_Extent[c], foot[c] + 1e-3f) << what << " box [" << c << "]";
            EXPECT_GE(box.m_Center[c] + box.m_Extent[c], foot[c] - 1e-3f) << what << " box [" << c << "]";
        }
        if (frame == 0)
            first = foot;
    }
    // The stride carried the foot along.
    EXPECT_GT(Magnitude(bones[W::kLeftLowerLegBone]->TransformPoint(corner) - first), 0.01f);
    EXPECT_TRUE(manager.HasCache(*renderer));

    // A mesh whose bone names do not match its bind poses leaves the renderer unbound, reported
    // once; the mesh with matching names binds again.
    Mesh* matching = renderer->GetCachedMesh();
    {
        ScopedLogCapture log;
        ASSERT_TRUE(harness.Step([&] {
            Mesh* mismatched = dynamic_cast<Mesh*>(CloneObject(*matching));
            ASSERT_NE(nullptr, mismatched);
            mismatched->SetBoneNameHashes(hashes.data(), count - 1);
            renderer->SetMesh(mismatched);
        }));
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_FALSE(renderer->GetAnimatorBones().found);
        const std::vector<std::string> errors = log.Errors();
        EXPECT_EQ(1, std::count(errors.begin(), errors.end(), std::string("Bones do not match bindpose.")));
    }
    ASSERT_TRUE(harness.Step([&] { renderer->SetMesh(matching); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_TRUE(renderer->GetAnimatorBones().found);
    // Switched off, the renderer lets its animator's bones go.
    ASSERT_TRUE(harness.Step([&] { worker->Deactivate(0); }));
    EXPECT_FALSE(renderer->GetAnimatorBones().found);

    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
