// An optimized animator's skin and skeleton: skinned meshes without bones of their own take them
// from the avatar's pose, exposed transforms and their nodes, the workspace flags, and the bones'
// world matrices.
#include "Runtime/Animation/avatar/Avatar.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/animator/AnimatorSkinning.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"
#include "Runtime/Animation/avatar/AvatarTesting.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
class AvatarSkinTest : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        SkinnedMeshRenderer::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        Avatar::RegisterClass();
        Behaviour::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        AnimatorController::RegisterClass();
        Animator::RegisterClass();
    }
    void SetUp() override
    {
        MeshTests::SetUp();
        CreateDirectorManager();
        gAnimatorSkinningHooks.bind = &BindAnimatorSkinning;
        gAnimatorSkinningHooks.prepare = &PrepareAnimatorSkinningRequest;
        gAnimatorSkinningHooks.skinMatrices = &AnimatorSkinMatrices;
        SetIAnimation(&animation);
    }
    void TearDown() override
    {
        SetIAnimation(nullptr);
        gAnimatorSkinningHooks = AnimatorSkinningHooks {};
        MeshTests::TearDown();
        DestroyDirectorManager();
    }

    // The rig's shin at its rest place, and a vertex 0.1 out in x and 0.3 down from it.
    static constexpr const char* kShinPath = "Hips/LeftUpperLeg/LeftLowerLeg";
    const Vector3f shinRest {-0.1f, 0.55f, 0};
    const Vector3f offset {0.1f, -0.3f, 0};
    const Vector3f positions[3] = {shinRest + offset, shinRest + offset + Vector3f(0, 0, 0.1f), shinRest};
    BoneWeights4 weights[3];
    const uint32_t triangle[3] = {0, 1, 2};
    Matrix4x4f bind;

    struct SkinnedRig
    {
        GameObject* rig;
        SkinnedMeshRenderer* renderer;
        Animator* animator;
    };

    Mesh& ShinMesh(uint32_t boneHash)
    {
        for (BoneWeights4& weight : weights)
            weight.weight[0] = 1.0f;
        bind.SetTranslate(-shinRest);
        Mesh& mesh = NewMesh();
        mesh.SetVertices(positions, 3);
        mesh.SetBoneWeights(weights, 3);
        mesh.SetTriangles(triangle, 3, 0, true);
        mesh.SetBindposes(&bind, 1);
        mesh.SetBoneNameHashes(&boneHash, 1);
        return mesh;
    }

    // A rig whose animator bends the left shin (or plays `ownClip` through `ownAvatar`), with a
    // bone-less renderer of one triangle weighted to the bone of boneHash on the rig's own object.
    SkinnedRig MakeSkinnedRig(bool optimized, uint32_t boneHash, Avatar* ownAvatar = nullptr, AnimationClip* ownClip = nullptr)
    {
        if (avatar == nullptr)
        {
            avatar = CreateObjectOfType<Avatar>();
            avatar->SetName("Rig");
            avatar->SetData(BuildAvatarFromBones(RigBones(), true, kLimit).data);
            clip = CreateObjectOfType<AnimationClip>();
            clip->GetFloatCurves().push_back(AvatarTest::Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
            clip->GetFloatCurves().push_back(AvatarTest::Muscle("RootT.y", 0.9f, 0.9f));
            clip->MarkRangeStale();
        }
        AnimatorController* controller = OneStateController(ownClip != nullptr ? ownClip : clip, "Bend");

        GameObject& rig = MakeObject("Rig");
        std::vector<Transform*> made;
        for (const AvatarBoneDesc& bone : RigBones())
        {
            Transform* parent = bone.parent < 0 ? &rig.GetTransform() : made[static_cast<size_t>(bone.parent)];
            GameObject& object = MakeObject(bone.name, parent);
            object.GetTransform().SetLocalPosition(Vector3f(bone.position[0], bone.position[1], bone.position[2]));
            made.push_back(&object.GetTransform());
        }
        auto& renderer = AddComponentOf<SkinnedMeshRenderer>(rig);
        renderer.SetMesh(&ShinMesh(boneHash));
        renderer.SetQuality(1);

        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(controller);
        animator.SetAvatar(ownAvatar != nullptr ? ownAvatar : avatar);
        animator.SetHasTransformHierarchy(!optimized);
        return {&rig, &renderer, &animator};
    }

    // A clip's curve holding `value` at `path`.
    static Vector3Curve Held(const char* path, const Vector3f& value)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, value), KeyframeTpl<Vector3f>(1.0f, value)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // An animator on `rig` without its transform hierarchy, playing `clip` through `avatar`,
    // after one update and evaluate pass.
    Animator& PlayOptimized(GameObject& rig, AnimationClip* clip, Avatar* avatar)
    {
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(OneStateController(clip, "Hold"));
        animator.SetAvatar(avatar);
        animator.SetHasTransformHierarchy(false);
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
        return animator;
    }

    // The shin's world matrix where the animator poses it while keeping its transforms: the
    // same rig placed as `placed`, after `frames` frames (an optimized animator writes no shin).
    Matrix4x4f PosedShinWorld(const Transform& placed, int frames)
    {
        const SkinnedRig twin = MakeSkinnedRig(false, AvatarPathID(kShinPath));
        twin.rig->GetTransform().SetPositionAndRotation(placed.GetPosition(), placed.GetRotation());
        for (int frame = 0; frame < frames; ++frame)
        {
            twin.animator->UpdatePass(0.1f);
            twin.animator->EvaluatePass(0);
        }
        const Matrix4x4f world = twin.rig->GetTransform().FindRelativeForPath(kShinPath, std::strlen(kShinPath))->GetLocalToWorldMatrix();
        DestroyGameObjectHierarchy(*twin.rig);
        return world;
    }

    VuzurizAnimation animation;
    Avatar* avatar = nullptr;
    AnimationClip* clip = nullptr;
};
}

TEST_F(AvatarSkinTest, ASkinWithoutBonesBelowAnOptimizedAnimatorTakesItsBonesFromTheAvatarPose)
{
    const char* shinPath = kShinPath;
    struct Case
    {
        bool optimized;
        uint32_t boneHash;
        bool skinned;
        const char* error;
    };
    const Case cases[] = {
        {true, AvatarPathID(shinPath), true, nullptr},
        // Transforms of its own: the renderer without bones is not the animator's to skin.
        {false, AvatarPathID(shinPath), false, nullptr},
        {true, 12345u, false,
            "The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the Avatar is generated in optimized mode, or if the Avatar is "
            "valid for the attached SkinnedMeshRenderer."},
    };
    for (const Case& c : cases)
    {
        const SkinnedRig made = MakeSkinnedRig(c.optimized, c.boneHash);
        GameObject& rig = *made.rig;
        SkinnedMeshRenderer& renderer = *made.renderer;
        Animator& animator = *made.animator;
        // The bones are looked up once: a miss is reported at the first skin only.
        ScopedLogCapture logs;
        for (int frame = 0; frame < 3; ++frame)
        {
            animator.UpdatePass(0.1f);
            animator.EvaluatePass(0);
            ASSERT_TRUE(renderer.SkinNow());
        }
        const std::string what = std::string(c.optimized ? "optimized" : "with transforms") + (c.error != nullptr ? " bad bone" : "");
        Transform& shin = *rig.GetTransform().FindRelativeForPath(shinPath, std::strlen(shinPath));
        // An optimized hierarchy's transforms below its exposed ones are not written.
        if (c.optimized)
        {
            EXPECT_NEAR(-0.45f, shin.GetLocalPosition().y, 1e-6f) << what;
            EXPECT_NEAR(1.0f, shin.GetLocalRotation().w, 1e-6f) << what;
        }
        const Vector3f shinPoint = c.optimized ? PosedShinWorld(rig.GetTransform(), 3).MultiplyPoint3(offset) : shin.TransformPoint(offset);
        const Vector3f expected = c.skinned ? rig.GetTransform().InverseTransformPoint(shinPoint) : positions[0];
        Vector3f p;
        std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], p[k], 1e-4f) << what << " [" << k << "]";
        if (c.skinned)
        {
            EXPECT_GT(Magnitude(p - positions[0]), 0.01f) << what;
        }
        ASSERT_EQ(c.error != nullptr ? 1u : 0u, logs.Errors().size()) << what;
        if (c.error != nullptr)
        {
            EXPECT_EQ(c.error, logs.Errors()[0]);
            // A new mesh whose bone is in the avatar is looked up again and skins.
            renderer.SetMesh(&ShinMesh(AvatarPathID(shinPath)));
            ASSERT_TRUE(renderer.SkinNow());
            std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
            EXPECT_GT(Magnitude(p - positions[0]), 0.01f) << what << " after a new mesh";
            EXPECT_EQ(1u, logs.Errors().size());
        }
    }
}

// The module interface's lookup of bone hashes in an optimized animator's skeleton: the nodes
// up to the first miss, which is reported; an animator with transforms answers false silently.
TEST_F(AvatarSkinTest, TheModuleLooksBoneHashesUpInAnOptimizedAnimatorsSkeleton)
{
    const uint32_t hips = AvatarPathID("Hips");
    const uint32_t shin = AvatarPathID(kShinPath);
    struct Case
    {
        const char* what;
        bool optimized;
        std::vector<uint32_t> hashes;
        bool found;
        // Per hash: whether a node was written (not the marker), or -1 for the miss.
        std::vector<int> written;
        bool error;
    };
    const Case cases[] = {
        {"all found", true, {hips, shin}, true, {1, 1}, false},
        {"none asked", true, {}, true, {}, false},
        {"a miss stops the lookup", true, {hips, 12345u, shin}, false, {1, -1, 0}, true},
        {"with transforms", false, {hips, 12345u}, false, {0, 0}, false},
    };
    constexpr int16_t kMarker = 777;
    for (const Case& c : cases)
    {
        const SkinnedRig made = MakeSkinnedRig(c.optimized, shin);
        made.animator->UpdatePass(0.1f);
        made.animator->EvaluatePass(0);
        std::vector<int16_t> indices(c.hashes.size(), kMarker);
        ScopedLogCapture logs;
        EXPECT_EQ(c.found, GetIAnimation()->GetSkeletonIndicesFromBoneHashes(*made.animator, c.hashes.data(), static_cast<uint32_t>(c.hashes.size()), indices.data()))
            << c.what;
        for (size_t i = 0; i < c.written.size(); ++i)
        {
            if (c.written[i] == 1)
            {
                EXPECT_GE(indices[i], 0) << c.what << " [" << i << "]";
                EXPECT_NE(kMarker, indices[i]) << c.what << " [" << i << "]";
            }
            else
                EXPECT_EQ(c.written[i] == -1 ? int16_t(-1) : kMarker, indices[i]) << c.what << " [" << i << "]";
        }
        ASSERT_EQ(c.error ? 1u : 0u, logs.Errors().size()) << c.what;
        if (c.error)
        {
            EXPECT_NE(std::string::npos, logs.Errors()[0].find("Avatar(Rig)")) << c.what;
        }
        DestroyGameObjectHierarchy(*made.rig);
    }
    // Skinning reaches the skeleton through the installed interface only: without one a
    // renderer below an optimized animator gets no bones.
    SetIAnimation(nullptr);
    const SkinnedRig made = MakeSkinnedRig(true, shin);
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    EXPECT_FALSE(made.renderer->BindAnimator());
    EXPECT_FALSE(made.renderer->GetAnimatorBones().found);
}

// Below the animator, a mesh without a root-bone hash takes the node of the renderer's own path
// from the animator, and skins as one that names that node.
TEST_F(AvatarSkinTest, AMeshWithoutARootBoneHashTakesTheNodeOfTheRenderersPath)
{
    const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath));
    Transform& hips = *made.rig->GetTransform().FindRelativeForPath("Hips", 4);
    SkinnedMeshRenderer& renderer = AddComponentOf<SkinnedMeshRenderer>(hips.GetGameObject());
    renderer.SetQuality(1);
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    std::vector<Vector3f> skinned;
    for (const uint32_t rootHash : {AvatarPathID("Hips"), 0u})
    {
        Mesh& mesh = ShinMesh(AvatarPathID(kShinPath));
        mesh.SetRootBoneNameHash(rootHash);
        renderer.SetMesh(&mesh);
        ScopedLogCapture logs;
        ASSERT_TRUE(renderer.SkinNow());
        EXPECT_TRUE(logs.Errors().empty()) << rootHash;
        EXPECT_TRUE(renderer.GetAnimatorBones().found) << rootHash;
        Vector3f p;
        std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
        EXPECT_GT(Magnitude(p - positions[0]), 0.01f) << rootHash;
        skinned.push_back(p);
    }
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(skinned[0][k], skinned[1][k], 1e-5f) << k;
    // Bones of its own end the binding.
    const Transform* own[] = {&hips};
    renderer.SetBones(own, 1);
    EXPECT_FALSE(renderer.GetAnimatorBones().found);
    EXPECT_EQ(0, renderer.GetAnimatorBones().animatorID);
}

// A child whose skinned mesh has no root-bone hash is exposed by its name, and skins as one
// whose root bone names that node.
TEST_F(AvatarSkinTest, AChildWhoseMeshHasNoRootBoneHashIsExposedByItsName)
{
    std::vector<Vector3f> placed, skinned;
    for (const uint32_t rootHash : {AvatarPathID("Hips"), 0u})
    {
        const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath));
        Transform& hips = *made.rig->GetTransform().FindRelativeForPath("Hips", 4);
        Mesh& mesh = ShinMesh(AvatarPathID(kShinPath));
        mesh.SetRootBoneNameHash(rootHash);
        SkinnedMeshRenderer& renderer = AddComponentOf<SkinnedMeshRenderer>(hips.GetGameObject());
        renderer.SetMesh(&mesh);
        renderer.SetQuality(1);
        made.animator->UpdatePass(0.1f);
        made.animator->EvaluatePass(0);
        ASSERT_TRUE(renderer.SkinNow());
        Vector3f p;
        std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
        skinned.push_back(p);
        placed.push_back(hips.GetPosition());
        DestroyGameObjectHierarchy(*made.rig);
    }
    // The hips are posed off their rest place at (0, 1, 0).
    EXPECT_GT(Magnitude(placed[0] - Vector3f(0, 1, 0)), 0.01f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(placed[0][k], placed[1][k], 1e-5f) << k;
        EXPECT_NEAR(skinned[0][k], skinned[1][k], 1e-5f) << k;
    }
}

// A generic avatar below an optimized animator: its skeleton takes the clip's transform curves
// by their paths' nodes and skins the bone-less renderer, and no transform is written; with its
// transforms the animator writes them and leaves the renderer alone.
TEST_F(AvatarSkinTest, AGenericAvatarsSkeletonTakesTheTransformCurvesOfAnOptimizedAnimator)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetName("Rig");
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    ASSERT_FALSE(generic->IsHuman());
    // The shin held 0.2 out in x from its rest place below the knee.
    AnimationClip* moved = CreateObjectOfType<AnimationClip>();
    Vector3Curve curve;
    curve.path = EngineString(kShinPath);
    KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0.2f, -0.45f, 0)), KeyframeTpl<Vector3f>(1.0f, Vector3f(0.2f, -0.45f, 0))};
    curve.curve.Assign(keys, keys + 2);
    moved->GetPositionCurves().push_back(curve);
    moved->MarkRangeStale();
    for (const bool optimized : {true, false})
    {
        const SkinnedRig made = MakeSkinnedRig(optimized, AvatarPathID(kShinPath), generic, moved);
        GameObject& rig = *made.rig;
        SkinnedMeshRenderer& renderer = *made.renderer;
        Animator& animator = *made.animator;
        for (int frame = 0; frame < 2; ++frame)
        {
            animator.UpdatePass(0.1f);
            animator.EvaluatePass(0);
            ASSERT_TRUE(renderer.SkinNow());
        }
        const char* what = optimized ? "optimized" : "with transforms";
        const Transform& shin = *rig.GetTransform().FindRelativeForPath(kShinPath, std::strlen(kShinPath));
        const Vector3f expectedShin = optimized ? Vector3f(0, -0.45f, 0) : Vector3f(0.2f, -0.45f, 0);
        const Vector3f expectedVertex = optimized ? shinRest + Vector3f(0.2f, 0, 0) + offset : positions[0];
        Vector3f p;
        std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(expectedShin[k], shin.GetLocalPosition()[k], 1e-4f) << what << " shin [" << k << "]";
            EXPECT_NEAR(expectedVertex[k], p[k], 1e-4f) << what << " vertex [" << k << "]";
        }
    }
}

// What is left of a generic avatar's optimized hierarchy: a direct child of the root whose name
// is a node's ID takes that node's pose from the root, its scale only when a scale curve reaches
// the node; other children stay where they are.
TEST_F(AvatarSkinTest, AnOptimizedAnimatorsExposedTransformsTakeTheirNodesPose)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    for (const bool scaled : {false, true})
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->GetPositionCurves().push_back(Held("Hips", Vector3f(0, 2, 0)));
        if (scaled)
            clip->GetScaleCurves().push_back(Held("Hips", Vector3f(2, 2, 2)));
        clip->MarkRangeStale();
        GameObject& rig = MakeObject("Rig");
        Transform& hips = MakeObject("Hips", &rig.GetTransform()).GetTransform();
        Transform& spine = MakeObject("Spine", &rig.GetTransform()).GetTransform();
        hips.SetLocalPosition(Vector3f(9, 9, 9));
        hips.SetLocalScale(Vector3f(3, 3, 3));
        spine.SetLocalPosition(Vector3f(7, 7, 7));
        PlayOptimized(rig, clip, generic);
        const char* what = scaled ? "scaled" : "unscaled";
        const float scale = scaled ? 2.0f : 3.0f;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(k == 1 ? 2.0f : 0.0f, hips.GetLocalPosition()[k], 1e-4f) << what << " [" << k << "]";
            EXPECT_NEAR(scale, hips.GetLocalScale()[k], 1e-4f) << what << " [" << k << "]";
            EXPECT_NEAR(7.0f, spine.GetLocalPosition()[k], 1e-4f) << what << " [" << k << "]";
        }
    }
}

// A direct child of an optimized animator's root that carries a skinned mesh follows the node
// of the mesh's root bone (its skin is given relative to that node), whatever its own name.
TEST_F(AvatarSkinTest, AnOptimizedAnimatorsSkinnedChildFollowsItsMeshsRootBoneNode)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->GetPositionCurves().push_back(Held("Hips", Vector3f(0, 2, 0)));
    clip->MarkRangeStale();
    struct Case
    {
        const char* rootBone;
        Vector3f expected;
    };
    // The spine stands 0.2 above the hips; a root bone that is no node leaves the child alone.
    const Case cases[] = {{"Hips/Spine", Vector3f(0, 2.2f, 0)}, {"Nowhere", Vector3f(5, 5, 5)}};
    for (const Case& c : cases)
    {
        GameObject& rig = MakeObject("Rig");
        Transform& body = MakeObject("Body", &rig.GetTransform()).GetTransform();
        body.SetLocalPosition(Vector3f(5, 5, 5));
        Mesh& mesh = ShinMesh(AvatarPathID(kShinPath));
        mesh.SetRootBoneNameHash(AvatarPathID(c.rootBone));
        AddComponentOf<SkinnedMeshRenderer>(body.GetGameObject()).SetMesh(&mesh);
        PlayOptimized(rig, clip, generic);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.expected[k], body.GetLocalPosition()[k], 1e-4f) << c.rootBone << " [" << k << "]";
    }
}

// Below an optimized animator a property curve of a node's path animates the direct child exposed
// for that node (by its name or its skinned mesh's root bone), not a transform found by the path.
TEST_F(AvatarSkinTest, AnOptimizedAnimatorsPropertyCurvesReachTheTransformExposedForTheirNode)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    struct Case
    {
        const char* curvePath;
        const char* child;
        const char* rootBone;
        bool hidden;
    };
    const Case cases[] = {
        {"Hips/Spine", "Body", "Hips/Spine", true},
        {"Hips", "Hips", nullptr, true},
        // The child's own path names no node it is exposed for.
        {"Hips/Spine", "Body", "Hips", false},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        FloatCurve active;
        active.path = EngineString(c.curvePath);
        active.attribute = EngineString("m_IsActive");
        active.classID.Set(TypeOf<GameObject>());
        const Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 0.0f)};
        active.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(active);
        clip->MarkRangeStale();
        GameObject& rig = MakeObject("Rig");
        GameObject& child = MakeObject(c.child, &rig.GetTransform());
        if (c.rootBone != nullptr)
        {
            Mesh& mesh = ShinMesh(AvatarPathID(kShinPath));
            mesh.SetRootBoneNameHash(AvatarPathID(c.rootBone));
            AddComponentOf<SkinnedMeshRenderer>(child).SetMesh(&mesh);
        }
        PlayOptimized(rig, clip, generic);
        EXPECT_EQ(!c.hidden, child.IsSelfActive()) << c.curvePath << " on " << c.child;
        EXPECT_TRUE(rig.IsSelfActive()) << c.curvePath << " on " << c.child;
    }
}

// A bone transform the human pose writes is destroyed: the skeleton binding lets go of it as it
// goes and the next frames write the other bones (the sanitizer sees no use of the freed one);
// the callbacks on the bones still held go with the bindings and come back with new ones, once.
TEST_F(AvatarSkinTest, AHumanoidLetsGoOfADestroyedBoneAtOnceAndItsCallbacksGoWithTheBindings)
{
    const SkinnedRig made = MakeSkinnedRig(false, AvatarPathID(kShinPath));
    Animator& animator = *made.animator;
    animator.UpdatePass(0.1f);
    animator.EvaluatePass(0);
    ASSERT_TRUE(animator.IsBound());
    Transform* hand = &made.rig->GetTransform();
    for (const char* name : {"Hips", "Spine", "RightUpperArm", "RightLowerArm", "RightHand"})
    {
        Transform* next = nullptr;
        for (int i = 0; i < hand->GetChildCount(); ++i)
            if (std::strcmp(hand->GetChild(i).GetGameObject().GetName(), name) == 0)
                next = &hand->GetChild(i);
        ASSERT_NE(nullptr, next) << name;
        hand = next;
    }
    DestroyGameObjectHierarchy(hand->GetGameObject());
    for (int frame = 0; frame < 2; ++frame)
    {
        animator.UpdatePass(0.1f);
        animator.EvaluatePass(0);
    }
    EXPECT_TRUE(animator.IsBound());
    const size_t tracked = GetLiveEventEntryCount();
    animator.ClearBindings();
    EXPECT_LT(GetLiveEventEntryCount(), tracked) << "the bones' callbacks went with the bindings";
    animator.UpdatePass(0.1f);
    animator.EvaluatePass(0);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(tracked, GetLiveEventEntryCount());
}

// The human pose writes a bone's transform, not its components: an object-reference curve on a
// renderer of a bone it drives is written as on any other object, while a generic curve on the
// bone's transform is left to the pose.
TEST_F(AvatarSkinTest, AnObjectReferenceCurveOnAHumanBonesRendererIsWritten)
{
    AnimationClip* first = CreateObjectOfType<AnimationClip>();
    AnimationClip* second = CreateObjectOfType<AnimationClip>();
    AnimationClip* own = CreateObjectOfType<AnimationClip>();
    own->GetFloatCurves().push_back(AvatarTest::Muscle("RootT.y", 0.9f, 0.9f));
    own->GetPositionCurves().push_back(Held("Hips/Spine/Head", Vector3f(0, 5, 0)));
    PPtrCurve swap;
    swap.path = EngineString("Hips/Spine/Head");
    swap.attribute = EngineString("m_Materials.Array.data[0]");
    swap.classID.Set(TypeOf<SkinnedMeshRenderer>());
    for (const auto& [time, object] : {std::pair<float, const Object*>(0.0f, first), std::pair<float, const Object*>(0.5f, second)})
    {
        PPtrKeyframe key;
        key.time = time;
        key.value = PPtr<Object>::FromInstanceID(object->GetInstanceID());
        swap.curve.push_back(key);
    }
    own->GetPPtrCurves().push_back(swap);
    own->SetWrapMode(2);
    own->MarkRangeStale();
    const SkinnedRig made = MakeSkinnedRig(false, AvatarPathID(kShinPath), nullptr, own);
    Transform* head = made.rig->GetTransform().FindRelativeForPath("Hips/Spine/Head", std::strlen("Hips/Spine/Head"));
    ASSERT_NE(nullptr, head);
    auto& hat = AddComponentOf<SkinnedMeshRenderer>(head->GetGameObject());
    hat.SetMaterialCount(1);
    Animator& animator = *made.animator;
    struct Step
    {
        float delta;
        const Object* material;
    };
    const Step steps[] = {{0.1f, first}, {0.5f, second}};
    for (const Step& step : steps)
    {
        animator.UpdatePass(step.delta);
        animator.EvaluatePass(0);
        ASSERT_TRUE(animator.IsBound());
        EXPECT_EQ(step.material->GetInstanceID(), hat.GetMaterial(0)) << step.delta;
        EXPECT_GT(5.0f, head->GetLocalPosition().y) << "the head's place is the human pose's";
    }
}

// The workspace's flags follow the passes: the pose is ready from the evaluation that posed the
// skeleton until the next update pass begins; an animator culled completely owes an update
// until a pass with time in it ran unseen, and then sits the passes out.
TEST_F(AvatarSkinTest, TheWorkspaceFlagsFollowThePassesAndTheCulling)
{
    const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath));
    Animator& animator = *made.animator;
    animator.UpdatePass(0.1f);
    const AvatarSet* set = animator.GetAvatarSet();
    ASSERT_NE(nullptr, set);
    ASSERT_TRUE(set->PosesSkeleton());
    EXPECT_FALSE(set->GetWorkspace().m_PoseReady);
    animator.EvaluatePass(0);
    EXPECT_TRUE(set->GetWorkspace().m_PoseReady);
    AnimatorSkinningSource source;
    ASSERT_TRUE(animator.GetSkinningSource(source));
    EXPECT_TRUE(source.poseReady);
    animator.UpdatePass(0.1f);
    EXPECT_FALSE(set->GetWorkspace().m_PoseReady) << "last frame's pose is not this frame's";
    EXPECT_TRUE(set->IsPending());

    // Culled completely; its renderer is drawn by no camera.
    animator.SetCullingMode(Animator::kCullCompletely);
    ASSERT_FALSE(animator.IsVisible());
    animator.UpdatePass(0.0f);
    EXPECT_TRUE(set->IsPending()) << "a pass without time leaves the update owed";
    animator.UpdatePass(0.1f);
    EXPECT_FALSE(set->IsPending());
}

// An animator not yet bound when its update pass ran is bound by its evaluate pass.
TEST_F(AvatarSkinTest, AnAnimatorFirstSeenByTheEvaluatePassIsBoundThere)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->GetPositionCurves().push_back(Held("Hips", Vector3f(0, 2, 0)));
    clip->MarkRangeStale();
    GameObject& rig = MakeObject("Rig");
    MakeObject("Hips", &rig.GetTransform());
    Animator& animator = AddComponentOf<Animator>(rig);
    animator.SetRuntimeAnimatorController(OneStateController(clip, "Hold"));
    animator.SetAvatar(generic);
    animator.EvaluatePass(0);
    EXPECT_TRUE(animator.IsBound());
}

// Below an optimized humanoid animator a transform curve of a node the human pose does not drive
// (the prop on the spine) reaches the avatar's pose, which skinning reads, in place of a transform.
TEST_F(AvatarSkinTest, AnOptimizedHumanoidsPoseTakesTheTransformCurvesOfNodesTheHumanPoseLeaves)
{
    AnimationClip* held = CreateObjectOfType<AnimationClip>();
    held->GetFloatCurves().push_back(AvatarTest::Muscle("Left Lower Leg Stretch", 0.5f, 0.5f));
    const Vector3f propAt(0, 0.1f, 0.5f);
    held->GetPositionCurves().push_back(Held("Hips/Spine/Prop", propAt));
    held->MarkRangeStale();
    const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath), nullptr, held);
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    AnimatorSkinningSource source;
    ASSERT_TRUE(made.animator->GetSkinningSource(source));
    ASSERT_NE(nullptr, source.globalPose);
    const int32_t prop = vuzuriz::skeleton::SkeletonFindNode(*source.skeleton, AvatarPathID("Hips/Spine/Prop"));
    const int32_t spine = vuzuriz::skeleton::SkeletonFindNode(*source.skeleton, AvatarPathID("Hips/Spine"));
    ASSERT_GE(prop, 0);
    ASSERT_GE(spine, 0);
    const vuzuriz::math::float4 apart = source.globalPose->values[uint32_t(prop)].c[3] - source.globalPose->values[uint32_t(spine)].c[3];
    EXPECT_NEAR(Magnitude(propAt), std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z), 1e-4f);
    // The prop's own transform is not written.
    const Transform& propTransform = *made.rig->GetTransform().FindRelativeForPath("Hips/Spine/Prop", std::strlen("Hips/Spine/Prop"));
    EXPECT_NEAR(0.2f, propTransform.GetLocalPosition().z, 1e-6f);
}

// The avatar set outlives its controller bindings: bindings built again over it read nothing of
// the last ones' pose (which pointed into their values) before they retarget themselves.
TEST_F(AvatarSkinTest, ControllerBindingsBuiltAgainReadNothingOfTheLastOnesPose)
{
    const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath));
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    const AvatarSet* set = made.animator->GetAvatarSet();
    AvatarSet* pose = made.animator->GetOutput()->GetBinding()->GetAvatarPose();
    ASSERT_EQ(set, pose);
    ASSERT_NE(nullptr, pose->GetIKPose());
    made.animator->RebindController();
    made.animator->GetOutput()->SyncBindings();
    ASSERT_NE(nullptr, made.animator->GetOutput()->GetBinding());
    EXPECT_EQ(set, made.animator->GetAvatarSet());
    EXPECT_EQ(nullptr, pose->GetIKPose());
    EXPECT_EQ(nullptr, pose->GetSkeletonPose());
    EXPECT_FALSE(pose->SolveIK());
    // The next frame retargets through the new bindings.
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    EXPECT_NE(nullptr, pose->GetIKPose());
}

// A generic avatar's optimized animator leaves out a trailing constant value its node's default
// pose already holds within 1e-5: the node stands at that pose; further off, the value is
// evaluated and poses the node every frame.
TEST_F(AvatarSkinTest, AnOptimizedAnimatorLeavesOutAConstantValueItsNodesDefaultPoseHolds)
{
    Avatar* generic = CreateObjectOfType<Avatar>();
    generic->SetData(BuildAvatarFromBones(RigBones(), false, kLimit).data);
    const Vector3f rest(RigBones()[0].position[0], RigBones()[0].position[1], RigBones()[0].position[2]);
    struct Case
    {
        float off;
        uint32_t evaluated;
    };
    const Case cases[] = {{5e-6f, 0u}, {2e-5f, 1u}};
    for (const Case& c : cases)
    {
        const Vector3f held = rest + Vector3f(0, c.off, 0);
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->GetPositionCurves().push_back(Held("Hips", held));
        clip->MarkRangeStale();
        GameObject& rig = MakeObject("Rig");
        Transform& hips = MakeObject("Hips", &rig.GetTransform()).GetTransform();
        hips.SetLocalPosition(Vector3f(9, 9, 9));
        Animator& animator = PlayOptimized(rig, clip, generic);
        const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
        ASSERT_NE(nullptr, binding) << c.off;
        EXPECT_EQ(c.evaluated, binding->GetEvaluatedTransformCount()) << c.off;
        EXPECT_EQ(c.evaluated == 0, binding->AllConstantsDropped()) << c.off;
        const Vector3f expected = c.evaluated == 0 ? rest : held;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], hips.GetLocalPosition()[k], 1e-7f) << c.off << " [" << k << "]";
    }
}

// A bone-less renderer below an optimized animator, with the rig moved and turned: the animator
// answers the bones' world matrices, the manager keeps an animator-driven cache whose box follows
// the animated bone as the full routine's does, and the cache goes when the animator stops being
// the renderer's to skin.
TEST_F(AvatarSkinTest, TheAnimatorAnswersTheBonesWorldMatricesAndKeepsACacheForTheBox)
{
    const SkinnedRig made = MakeSkinnedRig(true, AvatarPathID(kShinPath));
    GameObject& rig = *made.rig;
    SkinnedMeshRenderer& renderer = *made.renderer;
    rig.GetTransform().SetPosition(Vector3f(3, 0, 1));
    rig.GetTransform().SetRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    for (int frame = 0; frame < 3; ++frame)
    {
        made.animator->UpdatePass(0.1f);
        made.animator->EvaluatePass(0);
    }
    const Matrix4x4f shinWorld = PosedShinWorld(rig.GetTransform(), 3);
    const Vector3f shinPoint = shinWorld.MultiplyPoint3(offset);
    ASSERT_GT(Magnitude(shinPoint - rig.GetTransform().TransformPoint(positions[0])), 0.01f) << "the pose bends the shin";

    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    manager.AddRenderer(renderer);
    renderer.SetUpdateWhenOffscreen(true);
    alignas(16) Matrix4x4f world[2];
    ASSERT_TRUE(manager.GetBoneWorldMatrices(renderer, world, 1));
    for (int e = 0; e < 16; ++e)
        EXPECT_NEAR(shinWorld.m_Data[e], world[0].m_Data[e], 1e-4f) << "element " << e;
    // More matrices than bind poses: none.
    EXPECT_FALSE(manager.GetBoneWorldMatrices(renderer, world, 2));

    // Skin matrices from the world ones: the vertex lands where the shin carries it, in the rig's space.
    ASSERT_TRUE(renderer.SkinNow());
    Vector3f p;
    std::memcpy(&p, renderer.GetSkinnedVertices().data(), sizeof(p));
    const Vector3f expected = rig.GetTransform().InverseTransformPoint(shinPoint);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(expected[k], p[k], 1e-4f) << k;

    renderer.UpdateTransformInfo();
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    ASSERT_TRUE(manager.UpdateTransformInfo(renderer));
    const RendererTransformInfo cached = renderer.GetTransformInfo();
    renderer.UpdateTransformInfoFull();
    const RendererTransformInfo& full = renderer.GetTransformInfo();
    const Vector3f vertex = shinPoint;
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(full.worldAABB.m_Center[a], cached.worldAABB.m_Center[a], 1e-4f) << a;
        EXPECT_NEAR(full.worldAABB.m_Extent[a], cached.worldAABB.m_Extent[a], 1e-4f) << a;
        EXPECT_LE(cached.worldAABB.m_Center[a] - cached.worldAABB.m_Extent[a], vertex[a] + 1e-4f) << a;
        EXPECT_GE(cached.worldAABB.m_Center[a] + cached.worldAABB.m_Extent[a], vertex[a] - 1e-4f) << a;
    }

    // The animator takes its transforms back: the renderer is no longer its to skin.
    made.animator->SetHasTransformHierarchy(true);
    manager.PreparePass();
    EXPECT_FALSE(manager.HasCache(renderer));
    EXPECT_FALSE(manager.GetBoneWorldMatrices(renderer, world, 1));
    made.animator->SetHasTransformHierarchy(false);
    made.animator->UpdatePass(0.1f);
    made.animator->EvaluatePass(0);
    // Without the animation system's callback there are no bone matrices either.
    gAnimatorSkinningHooks = AnimatorSkinningHooks {};
    EXPECT_FALSE(manager.GetBoneWorldMatrices(renderer, world, 1));
    manager.RemoveRenderer(renderer);
}
