// The player on the default data set runs the garage's humanoid worker: its animator binds
// through the worker's avatar, and every frame the human pose of its two layers turns the bones
// as the clips' muscle curves say at the states' times (standing still, striding once "Pace" is
// set, the left arm held forward while "Reaching" holds, the right arm lifted on "Wave"), the
// arms layer leaving the legs alone; the skinned mesh follows the bones. A clip another graph
// gives the worker's game object first puts the bones back at the avatar's rest pose. Runs in a
// process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Worker.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/avatar/AnimationHumanoidNames.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/controller/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace avatar_startup_tests
{
namespace
{
namespace W = Manifest::Worker;

// The clips' straight lines between their keys, at a time in the loop.
float Between(const std::vector<std::pair<float, float>>& keys, float t)
{
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        if (t <= keys[i + 1].first)
            return keys[i].second + (keys[i + 1].second - keys[i].second) * (t - keys[i].first) / (keys[i + 1].first - keys[i].first);
    return keys.back().second;
}

// A muscle at `value` turns its bone about one axis by value times the limit.
void ExpectTurn(const Transform& bone, int axis, float muscle, const std::string& what)
{
    const float angle = muscle * W::kMuscleLimit;
    const Quaternionf q = bone.GetLocalRotation();
    const float lanes[3] = {q.x, q.y, q.z};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(k == axis ? std::sin(angle * 0.5f) : 0.0f, lanes[k], 2e-3f) << what << " lane " << k;
    EXPECT_NEAR(std::cos(angle * 0.5f), q.w, 2e-3f) << what;
}

float LoopTime(const Animator& animator, int layer)
{
    AnimatorStateInfo info;
    animator.GetAnimatorStateInfo(layer, Animator::kCurrentStateInfo, info);
    return info.normalizedTime - std::floor(info.normalizedTime);
}

int32_t StateHash(const char* machine, const char* state)
{
    return Animator::StringToHash((std::string(machine) + "." + state).c_str());
}

int32_t CurrentState(const Animator& animator, int layer)
{
    AnimatorStateInfo info;
    animator.GetAnimatorStateInfo(layer, Animator::kCurrentStateInfo, info);
    return info.fullPathHash;
}

Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, uint32_t vertex)
{
    const uint32_t stride = renderer.GetCachedMesh()->GetVertexData().GetStream(0).stride;
    Vector3f p;
    std::memcpy(&p, renderer.GetSkinnedVertices().data() + size_t(vertex) * stride, sizeof(p));
    return p;
}

Vector3f RestPosition(int bone)
{
    Vector3f p(0, 0, 0);
    for (int b = bone; b != -1; b = W::kBones[b].parent)
        p += Vector3f(W::kBones[b].position[0], W::kBones[b].position[1], W::kBones[b].position[2]);
    return p;
}
}

// The started animation module holds the human names: the 200 curve names, each found again
// through the hash index, and the muscle and bone display names. Every muscle curve of the
// worker's clips is one of them, and its clip's stored constant plays it in that slot.
static void CheckTheHumanNamesCoverTheWorkersMuscleCurves(Animator& animator)
{
    const dynamic_array<EngineString>* names = GetHumanCurveNames();
    ASSERT_NE(nullptr, names);
    ASSERT_EQ(200u, names->size());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(i, FindHumanCurveIndex(AnimationBindingHash((*names)[size_t(i)].c_str()))) << (*names)[size_t(i)].c_str();
    ASSERT_NE(nullptr, GetHumanMuscleDisplayNames());
    EXPECT_EQ(95u, GetHumanMuscleDisplayNames()->size());
    ASSERT_NE(nullptr, GetHumanBoneDisplayNames());
    EXPECT_EQ(55u, GetHumanBoneDisplayNames()->size());
    int muscleCurves = 0;
    ASSERT_NE(nullptr, animator.GetRuntimeAnimatorController());
    for (AnimationClip* clip : animator.GetRuntimeAnimatorController()->GetAnimationClips())
    {
        ASSERT_NE(nullptr, clip);
        ASSERT_NE(nullptr, clip->MuscleConstant()) << clip->GetName();
        for (const FloatCurve& curve : clip->GetFloatCurves())
        {
            if (!curve.path.empty())
                continue;
            const int slot = FindHumanCurveIndex(AnimationBindingHash(curve.attribute.c_str()));
            ASSERT_GE(slot, 0) << clip->GetName() << " " << curve.attribute.c_str();
            EXPECT_NE(-1, clip->MuscleConstant()->m_IndexArray[slot]) << clip->GetName() << " " << curve.attribute.c_str();
            muscleCurves += slot >= vuzuriz::animation::kFirstMuscleSlot ? 1 : 0;
        }
    }
    EXPECT_GT(muscleCurves, 0);
}

// Animating physics, the worker's bones carry the animated-change bits the physics system
// listens for, in each frame a fixed step moved them; in normal updates they never do.
static void CheckAnimatedPhysicsMarksTheBonesChangesOnlyInFixedSteps(plat::testing::LifecycleHarness& harness, Animator& animator, Transform& leg)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = -1;
    ASSERT_TRUE(harness.Step([&] {
        system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
        dispatch.SetSystemInterested(*leg.GetHierarchyInternal(), leg.GetTransformRef().index, system, true);
    }));
    ASSERT_GE(system, 0);
    for (const int mode : {int(Animator::kAnimatePhysics), int(Animator::kNormal)})
    {
        ASSERT_TRUE(harness.Step([&] { animator.SetUpdateMode(mode); }));
        ASSERT_TRUE(harness.Frames(2));
        int turned = 0;
        for (int frame = 0; frame < 12; ++frame)
        {
            dynamic_array<TransformRef> changed;
            ASSERT_TRUE(harness.Step([&] { dispatch.GetChangedTransforms(system, changed); }));
            changed.clear();
            const Quaternionf before = leg.GetLocalRotation();
            ASSERT_TRUE(harness.Frames(1));
            ASSERT_TRUE(harness.Step([&] { dispatch.GetChangedTransforms(system, changed); }));
            const Quaternionf after = leg.GetLocalRotation();
            const bool moved = before.x != after.x || before.y != after.y || before.z != after.z || before.w != after.w;
            turned += moved ? 1 : 0;
            EXPECT_EQ(mode == Animator::kAnimatePhysics && moved, !changed.empty()) << "mode " << mode << ", frame " << frame;
        }
        EXPECT_GT(turned, 6) << "mode " << mode;
    }
    // Put back at rest in the fixed step's mode, the bones the default pose moves carry the bits
    // as the evaluated writes do.
    ASSERT_TRUE(harness.Step([&] { animator.SetUpdateMode(Animator::kAnimatePhysics); }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_TRUE(harness.Step([&] {
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        changed.clear();
        const Quaternionf before = leg.GetLocalRotation();
        animator.WriteDefaultValues();
        const Quaternionf after = leg.GetLocalRotation();
        ASSERT_TRUE(before.x != after.x || before.y != after.y || before.z != after.z || before.w != after.w);
        dispatch.GetChangedTransforms(system, changed);
        EXPECT_FALSE(changed.empty()) << "rest pose";
    }));
    ASSERT_TRUE(harness.Step([&] { dispatch.UnregisterSystem(system); }));
}

// Reaching: the arms layer holds the left arm forward (about y) while the legs stride on.
static void CheckTheArmsLayerReachesAndWavesWhileTheLegsStride(plat::testing::LifecycleHarness& harness, Animator& animator, const std::vector<Transform*>& bones, const std::vector<std::pair<float, float>>& swing)
{
    ASSERT_EQ(Animator::kParameterDone, animator.SetBool(Animator::StringToHash(W::kReaching), true));
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(StateHash(W::kArms, W::kArmsStates[1]), CurrentState(animator, 1));
    ExpectTurn(*bones[W::kLeftUpperArmBone], 1, W::kReachForward, "reach");
    ExpectTurn(*bones[W::kLeftUpperLegBone], 2, Between(swing, LoopTime(animator, 0)), "upper leg while reaching");

    // The trigger: Wave from any state in the same frame; the right arm lifts about z.
    ASSERT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash(W::kWave)));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_EQ(StateHash(W::kArms, W::kArmsStates[2]), CurrentState(animator, 1));
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const float t = LoopTime(animator, 1);
        ExpectTurn(*bones[W::kRightUpperArmBone], 2, Between({{0.0f, 0.0f}, {0.5f, W::kWaveLift}, {1.0f, 0.0f}}, t), "wave at " + std::to_string(t));
        ExpectTurn(*bones[W::kLeftUpperArmBone], 1, 0.0f, "left arm while waving");
    }
}

TEST(AvatarStartup, TheWorkersLayersPoseItsBonesThroughItsAvatarAndItsSkinFollows)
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
    ASSERT_NE(nullptr, animator);
    ASSERT_NE(nullptr, animator->GetAvatar());
    EXPECT_STREQ(W::kAvatar, animator->GetAvatar()->GetName());
    ASSERT_TRUE(animator->IsBound());
    ASSERT_TRUE(animator->IsHuman());
    SkinnedMeshRenderer* renderer = worker->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    ASSERT_EQ(15u, renderer->GetBoneCount());
    std::vector<Transform*> bones;
    for (uint32_t b = 0; b < renderer->GetBoneCount(); ++b)
    {
        bones.push_back(renderer->GetBone(b));
        ASSERT_NE(nullptr, bones.back());
        EXPECT_STREQ(W::kBones[b].name, bones.back()->GetGameObject().GetName());
    }

    ASSERT_NO_FATAL_FAILURE(CheckTheHumanNamesCoverTheWorkersMuscleCurves(*animator));

    // Standing: every muscle at 0 and the body at the rig's own height, so every bone is where
    // the rig was built.
    for (int b = 0; b < static_cast<int>(bones.size()); ++b)
    {
        const Vector3f at = bones[static_cast<size_t>(b)]->GetLocalPosition();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(W::kBones[b].position[k], at[k], 1e-4f) << W::kBones[b].name << " [" << k << "]";
        ExpectTurn(*bones[static_cast<size_t>(b)], 0, 0.0f, W::kBones[b].name);
    }
    EXPECT_EQ(StateHash(W::kLegs, W::kLegsStates[0]), CurrentState(*animator, 0));

    // Striding from the frame the cross-fade ends: the left upper leg swings about z, the knee
    // bends about z, as the keys say at the state's time.
    ASSERT_EQ(Animator::kParameterDone, animator->SetFloat(Animator::StringToHash(W::kPace), 1.0f));
    const int32_t stride = StateHash(W::kLegs, W::kLegsStates[1]);
    int frames = 0;
    while ((CurrentState(*animator, 0) != stride || animator->IsInTransition(0)) && frames < 60)
    {
        ASSERT_TRUE(harness.Frames(1));
        ++frames;
    }
    ASSERT_EQ(stride, CurrentState(*animator, 0));
    const float s = W::kStrideSwing, k = W::kKneeBend;
    const std::vector<std::pair<float, float>> swing = {{0.0f, 0.0f}, {0.25f, s}, {0.5f, 0.0f}, {0.75f, -s}, {1.0f, 0.0f}};
    const std::vector<std::pair<float, float>> knee = {{0.0f, 0.0f}, {0.25f, k}, {0.5f, 0.0f}, {0.75f, k}, {1.0f, 0.0f}};
    const SkinnedMeshRenderer& skin = *renderer;
    // The lower leg's first vertex: a corner of its box, 0.06 out in x and z and the box's
    // length down from the knee.
    const W::Bone& shin = W::kBones[W::kLeftLowerLegBone];
    const Vector3f corner = Vector3f(shin.halfWidth, shin.reach, shin.halfWidth);
    const uint32_t shinVertex = static_cast<uint32_t>(W::kLeftLowerLegBone * W::kVerticesPerBone);
    float previous = -1;
    for (int frame = 0; frame < 8; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const float t = LoopTime(*animator, 0);
        const std::string what = "stride at " + std::to_string(t);
        EXPECT_NE(previous, t) << what;
        previous = t;
        ExpectTurn(*bones[W::kLeftUpperLegBone], 2, Between(swing, t), what + " upper leg");
        ExpectTurn(*bones[W::kLeftLowerLegBone], 2, Between(knee, t), what + " knee");
        const Vector3f expected = worker->GetTransform().InverseTransformPoint(bones[W::kLeftLowerLegBone]->TransformPoint(corner));
        const Vector3f skinned = SkinnedPosition(skin, shinVertex);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[c], skinned[c], 1e-3f) << what << " skinned [" << c << "]";
    }
    // The vertex moved off its rest place with the leg.
    const Vector3f rest = RestPosition(W::kLeftLowerLegBone) + corner;
    const Vector3f now = SkinnedPosition(skin, shinVertex);
    EXPECT_GT(Magnitude(now - rest), 0.01f);

    ASSERT_NO_FATAL_FAILURE(CheckTheArmsLayerReachesAndWavesWhileTheLegsStride(harness, *animator, bones, swing));

    // Another graph's clip on the worker: while the right arm is lifted, setting the clip puts
    // every bone back where the rig was built before anything binds again.
    while (std::fabs(Between({{0.0f, 0.0f}, {0.5f, W::kWaveLift}, {1.0f, 0.0f}}, LoopTime(*animator, 1))) < 0.05f * std::fabs(W::kWaveLift))
        ASSERT_TRUE(harness.Frames(1));
    ASSERT_GT(std::fabs(bones[W::kRightUpperArmBone]->GetLocalRotation().z), 1e-3f);
    const AnimationClipVector clips = animator->GetRuntimeAnimatorController()->GetAnimationClips();
    ASSERT_FALSE(clips.empty());
    PlayableGraph* graph = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(clips[0]);
        clip->SetOutputCount(1);
        output = graph->CreateOutput<AnimationPlayableOutput>("Rest");
        output->SetTarget(worker);
        output->SetSourcePlayable(clip);
    }));
    for (int b = 1; b < static_cast<int>(bones.size()); ++b)
    {
        const Vector3f at = bones[static_cast<size_t>(b)]->GetLocalPosition();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(W::kBones[b].position[c], at[c], 1e-4f) << "at rest: " << W::kBones[b].name << " [" << c << "]";
        ExpectTurn(*bones[static_cast<size_t>(b)], 0, 0.0f, std::string("at rest: ") + W::kBones[b].name);
    }

    // The other graph holds the stride's quarter-time pose (the left leg swung forward by the
    // full swing) at half weight beside the worker's own striding at half weight: the human
    // poses blend, so the leg swings halfway between the two.
    AnimationClip* strideClip = nullptr;
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* candidate = reference; candidate != nullptr && std::strcmp(candidate->GetName(), W::kClips[1]) == 0)
            strideClip = candidate;
    ASSERT_NE(nullptr, strideClip);
    ASSERT_TRUE(harness.Step([&] {
        auto* held = graph->CreatePlayable<AnimationClipPlayable>(strideClip);
        held->SetOutputCount(1);
        held->SetTime(0.25);
        output->SetSourcePlayable(held);
        animator->GetOutput()->SetWeight(0.5f);
        output->SetWeight(0.5f);
    }));
    ASSERT_EQ(2u, animator->GetBoundOutputs().size());
    // From a frame where the worker's own swing is well clear of the held one.
    for (int frame = 0; frame < 60 && std::fabs(Between(swing, LoopTime(*animator, 0)) - s) < 0.5f * std::fabs(s); ++frame)
        ASSERT_TRUE(harness.Frames(1));
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const float t = LoopTime(*animator, 0);
        ExpectTurn(*bones[W::kLeftUpperLegBone], 2, 0.5f * Between(swing, t) + 0.5f * s, "blended stride at " + std::to_string(t));
    }
    ASSERT_TRUE(harness.Step([&] {
        animator->GetOutput()->SetWeight(1.0f);
        graph->Destroy();
    }));
    ASSERT_TRUE(harness.Frames(2));
    ExpectTurn(*bones[W::kLeftUpperLegBone], 2, Between(swing, LoopTime(*animator, 0)), "stride once the graph is gone");

    ASSERT_NO_FATAL_FAILURE(CheckAnimatedPhysicsMarksTheBonesChangesOnlyInFixedSteps(harness, *animator, *bones[W::kLeftUpperLegBone]));

    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
