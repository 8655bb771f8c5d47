// The animator's parameters and layers: result codes, the state machines they drive, layer
// blending, interrupted fades, skeleton masks and mirrored states; and its stored fields.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/ControllerConstantTransfer.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TypeTree.h"

#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

// The cut controller under a second, overriding layer of weight 0.5 whose only state holds the
// arm at x 100 (clip 3).
ControllerDesc CutControllerUnderALiftLayer()
{
    ControllerDesc desc = CutController();
    StateMachineDesc upper;
    upper.name = "Upper";
    StateDesc lift;
    lift.name = "Lift";
    BlendNodeDesc leaf;
    leaf.clip = 3;
    lift.motions = {{leaf}};
    upper.states = {lift};
    desc.stateMachines.push_back(upper);
    desc.layers = {LayerDesc {}, LayerDesc {1, 0, 0.5f}};
    return desc;
}

TEST_F(AnimatorTests, ParametersAnswerResultCodesAndDriveTheStateMachines)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(Animator::StringToHash("Speed"), 0.75f));
    EXPECT_EQ(Animator::kParameterTypeMismatch, animator.SetFloat(Animator::StringToHash("Lives"), 1));
    EXPECT_EQ(Animator::kParameterNotFound, animator.SetBool(Animator::StringToHash("Nothing"), true));
    int32_t lives = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetInteger(Animator::StringToHash("Lives"), lives));
    EXPECT_EQ(3, lives);
    EXPECT_EQ(2, animator.GetLayerCount());

    animator.UpdatePass(0.125f);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), info.fullPathHash);
    EXPECT_EQ(0.25f, animator.GetLayerWeight(1));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(1, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Upper.Wave")), info.fullPathHash);

    // The trigger fires Idle's transition once and is used up.
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
    animator.UpdatePass(0.125f);
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Base.Jump")), info.fullPathHash);
    bool jump = true;
    EXPECT_EQ(Animator::kParameterDone, animator.GetBool(Animator::StringToHash("Jump"), jump));
    EXPECT_FALSE(jump);

    // A script cross-fade by path hash.
    animator.CrossFade(int32_t(StateNameID("Base.Idle")), 0.5f, 0, 0);
    animator.UpdatePass(0.125f);
    EXPECT_TRUE(animator.IsInTransition(0));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
    EXPECT_EQ(int32_t(StateNameID("Idle")), info.shortNameHash);
}

// The layer mixer plays layer 0 whole whatever weight the runtime state holds for it, the
// other layers by their weight times their motion set's share; blending mode 1 and no other makes a layer additive. The
// weight query answers the runtime state's value.
TEST_F(AnimatorTests, LayerZeroPlaysWholeAndOnlyBlendingModeOneAdds)
{
    // Wave plays a clip, so the upper layer's motion set contributes whole.
    ControllerDesc desc = TwoLayerController();
    BlendNodeDesc waveLeaf;
    waveLeaf.clip = 0;
    desc.stateMachines[1].states[0].motions = {{waveLeaf}};
    AnimatorController& controller = MakeController(desc);
    Animator& animator = MakeAnimator(controller);
    animator.UpdatePass(0.125f);
    AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    AnimationLayerMixerPlayable* layers = node->GetLayerMixer();
    ASSERT_NE(nullptr, layers);
    const struct
    {
        int32_t mode;
        float weight0, weight1;
        bool additive;
    } cases[] = {
        {0, 1.0f, 0.25f, false},
        {1, 0.5f, 0.75f, true},
        {2, 0.0f, 1.0f, false},
        {-1, 0.25f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        controller.GetAsset()->m_LayerArray[0]->m_LayerBlendingMode = c.mode;
        controller.GetAsset()->m_LayerArray[1]->m_LayerBlendingMode = c.mode;
        node->SetLayerWeight(0, c.weight0);
        node->SetLayerWeight(1, c.weight1);
        const std::string what = "mode " + std::to_string(c.mode);
        EXPECT_EQ(1.0f, layers->GetInputWeight(0)) << what;
        EXPECT_EQ(1.0f, layers->GetLayerWeight(0)) << what;
        EXPECT_EQ(c.weight1, layers->GetInputWeight(1)) << what;
        EXPECT_EQ(c.weight1, layers->GetLayerWeight(1)) << what;
        EXPECT_EQ(c.additive, layers->GetLayerConst(0).additive) << what;
        EXPECT_EQ(c.additive, layers->GetLayerConst(1).additive) << what;
        EXPECT_EQ(c.weight0, animator.GetLayerWeight(0)) << what;
        EXPECT_EQ(c.weight1, animator.GetLayerWeight(1)) << what;
    }
}

TEST_F(AnimatorTests, WithoutAUsableControllerParametersReportIt)
{
    AnimatorController& empty = *CreateObjectOfType<AnimatorController>();
    empty.SetName("Empty");
    Animator& animator = MakeAnimator(empty);
    ScopedLogCapture logs;
    EXPECT_EQ(Animator::kControllerNotValid, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    animator.UpdatePass(0.1f);
    animator.UpdatePass(0.1f);
    // Said once, when the node was built.
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("The Animator Controller (Empty) you have used is not valid. Animations will not play", logs.Messages()[0]);
    AnimatorStateInfo info;
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
    EXPECT_FALSE(animator.IsInTransition(0));
}

// Without an output (no director to make one) or without a controller node the parameter
// calls answer their own codes and the queries their neutral values; an invalid layer of a
// valid controller is warned about.
TEST_F(AnimatorTests, ParameterCallsAnswerWhatTheAnimatorLacks)
{
    DestroyDirectorManager();
    Animator& orphan = AddComponentOf<Animator>(MakeObject("Orphan"));
    EXPECT_EQ(Animator::kNoBoundOutput, orphan.SetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(-1.0f, orphan.GetLayerWeight(0));
    CreateDirectorManager();

    // Without a controller its own output has no source, so no output is bound to it.
    Animator& bare = AddComponentOf<Animator>(MakeObject("Bare"));
    ScopedLogCapture logs;
    EXPECT_EQ(Animator::kNoBoundOutput, bare.SetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(Animator::kNoBoundOutput, bare.ResetTrigger(Animator::StringToHash("Jump")));
    EXPECT_EQ(0, bare.GetLayerCount());
    EXPECT_EQ(-1.0f, bare.GetLayerWeight(0));
    AnimatorStateInfo info;
    info.length = 5;
    EXPECT_FALSE(bare.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
    EXPECT_EQ(0.0f, info.length);
    EXPECT_EQ(0u, logs.Count());

    Animator& animator = MakeAnimator(MakeController(TwoLayerController()));
    animator.UpdatePass(0.1f);
    EXPECT_EQ(1.0f, animator.GetLayerWeight(0));
    EXPECT_EQ(0u, logs.Count());
    EXPECT_EQ(0.0f, animator.GetLayerWeight(5));
    ASSERT_EQ(1u, logs.Count());
    EXPECT_EQ("Invalid Layer Index '5'", logs.Messages()[0]);
    // Outside a transition there is no next state.
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, Animator::kNextStateInfo, info));
}

TEST_F(AnimatorTests, SerializedFieldsRoundTrip)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.SetCullingMode(Animator::kCullCompletely);
    animator.SetUpdateMode(Animator::kUnscaledTime);
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    animator.TransferWrite(write);
    Animator& copy = MakeAnimator(controller);
    copy.SetRuntimeAnimatorController(nullptr);
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    copy.TransferRead(read);
    EXPECT_FALSE(read.HasOverrun());
    EXPECT_EQ(Animator::kCullCompletely, copy.GetCullingMode());
    EXPECT_EQ(Animator::kUnscaledTime, copy.GetUpdateMode());
    EXPECT_EQ(&controller, copy.GetRuntimeAnimatorController());
}

// Data of class version 2 chose the fixed step with "m_AnimatePhysics" after the velocity
// blending flag: true reads as update mode 1, false or missing as 0, whatever else was stored.
TEST_F(AnimatorTests, VersionTwoDataTakesTheUpdateModeFromTheAnimatePhysicsFlag)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& source = MakeAnimator(controller);
    source.SetUpdateMode(Animator::kUnscaledTime);
    auto written = [&](bool apply) {
        source.SetApplyRootMotion(apply);
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        source.TransferWrite(write);
        return bytes;
    };
    const dynamic_array<uint8_t> off = written(false);
    const dynamic_array<uint8_t> bytes = written(true);
    ASSERT_EQ(off.size(), bytes.size());
    size_t applyAt = 0;
    while (applyAt < bytes.size() && bytes[applyAt] == off[applyAt])
        ++applyAt;
    ASSERT_LT(applyAt + 2, bytes.size());
    struct Case
    {
        int flag; // -1: the field is missing
        int mode;
    };
    const Case cases[] = {{1, Animator::kAnimatePhysics}, {0, Animator::kNormal}, {-1, Animator::kNormal}};
    for (const Case& c : cases)
    {
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, 0);
        source.TransferGenerateTypeTree(build);
        tree.Node(0).m_Version = 2;
        dynamic_array<uint8_t> stored = bytes;
        if (c.flag >= 0)
        {
            // The flag takes the first padding byte after the velocity blending flag.
            const int blending = tree.FindChild(0, "m_LinearVelocityBlending");
            ASSERT_GE(blending, 0);
            TypeTreeNode flag = tree.Node(blending);
            tree.Node(blending).m_MetaFlag &= ~uint32_t(kAlignBytesMetaFlag);
            tree.Nodes().insert(tree.Nodes().begin() + blending + 1, flag);
            tree.SetNodeNames(blending + 1, "bool", "m_AnimatePhysics");
            stored[applyAt + 2] = uint8_t(c.flag);
        }
        Animator& copy = MakeAnimator(controller);
        CheckedReadTransfer safe(tree, stored.data(), stored.size(), 0);
        copy.TransferSafeRead(safe);
        EXPECT_EQ(c.mode, copy.GetUpdateMode()) << c.flag;
        EXPECT_TRUE(copy.GetApplyRootMotion()) << c.flag;
        EXPECT_EQ(&controller, copy.GetRuntimeAnimatorController()) << c.flag;
    }
}

// Reset puts back the modes, the root motion and the hierarchy flag, and nothing else.
TEST_F(AnimatorTests, ResetLeavesTheReferencesAndTheOtherFlagsAsTheyWere)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.SetCullingMode(Animator::kCullCompletely);
    animator.SetUpdateMode(Animator::kAnimatePhysics);
    animator.SetApplyRootMotion(true);
    animator.SetHasTransformHierarchy(false);
    animator.Reset();
    EXPECT_EQ(Animator::kAlwaysAnimate, animator.GetCullingMode());
    EXPECT_EQ(Animator::kNormal, animator.GetUpdateMode());
    EXPECT_FALSE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.HasTransformHierarchy());
    EXPECT_EQ(&controller, animator.GetRuntimeAnimatorController());
}

TEST_F(AnimatorWriteTests, AnInterruptedFadeGoesOnFromThePoseFrozenWhereItWasCut)
{
    AnimatorController& controller = MakeController(CutController());
    Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f});
    Step(animator, 0.0f);
    // The fade to B runs a quarter per update; Cut comes when it is half way (x 8). C's fade
    // starts from that frozen 8, not from A's 4 nor from the rest pose's 0.
    animator.SetTrigger(Animator::StringToHash("Go"));
    const float expected[] = {4, 6, 8, 8, 11, 14, 17, 20, 20};
    for (size_t frame = 0; frame < std::size(expected); ++frame)
    {
        if (frame == 3)
            animator.SetTrigger(Animator::StringToHash("Cut"));
        Step(animator, 0.25f);
        EXPECT_NEAR(expected[frame], Arm(animator).GetLocalPosition().x, 1e-4f) << "frame " << frame;
    }
    AnimatorStateInfo now;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, now));
    EXPECT_EQ(int32_t(StateNameID("Base.C")), now.fullPathHash);
    // The interruption has ended: the pose is back in its slot and C's own mixer plays.
    const AnimationStateMachineMixerPlayable* machineMixer = dynamic_cast<const AnimationStateMachineMixerPlayable*>(
        animator.GetControllerPlayable()->GetLayerMixer()->ResolveInput(0));
    ASSERT_NE(nullptr, machineMixer);
    EXPECT_EQ(2, machineMixer->GetPoseSlot());
}

// A layer's interrupted fade goes on from that layer's own frozen pose: the layers above it
// blend over it once, not once more over their own blend.
TEST_F(AnimatorWriteTests, AnInterruptedLayerFreezesItsOwnPoseNotTheBlendOfTheLayers)
{
    AnimatorController& controller = MakeController(CutControllerUnderALiftLayer());
    Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f, 100.0f});
    Step(animator, 0.0f);
    animator.SetTrigger(Animator::StringToHash("Go"));
    // The base layer as it plays alone; the lift layer takes half over it.
    const float base[] = {4, 6, 8, 8, 11, 14, 17, 20, 20};
    for (size_t frame = 0; frame < std::size(base); ++frame)
    {
        if (frame == 3)
            animator.SetTrigger(Animator::StringToHash("Cut"));
        Step(animator, 0.25f);
        EXPECT_NEAR(base[frame] * 0.5f + 50.0f, Arm(animator).GetLocalPosition().x, 1e-3f) << "frame " << frame;
    }
}

// A layer's skeleton mask limits the transforms it writes: masked to another transform, the
// lift layer leaves the arm to the base layer.
TEST_F(AnimatorWriteTests, ALayersSkeletonMaskKeepsItOffTheTransformsItLeavesOut)
{
    for (const bool masked : {false, true})
    {
        AnimatorController& controller = MakeController(CutControllerUnderALiftLayer());
        if (masked)
        {
            SkeletonMask* mask = NewBlobRecord<SkeletonMask>(controller.GetAllocator());
            SkeletonMaskElement* leg = NewBlobRecord<SkeletonMaskElement>(controller.GetAllocator());
            leg->m_PathHash = Animator::StringToHash("Leg");
            leg->m_Weight = 1.0f;
            mask->m_Count = 1;
            mask->m_Data.Set(leg);
            controller.GetAsset()->m_LayerArray[1]->m_SkeletonMask.Set(mask);
        }
        Animator& animator = HeroHolding(controller, {4.0f, 12.0f, 20.0f, 100.0f});
        GameObject& hero = animator.GetGameObject();
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        EXPECT_NEAR(masked ? 4.0f : 52.0f, Arm(animator).GetLocalPosition().x, 1e-3f) << (masked ? "masked" : "unmasked");
        const AnimationLayerMixerPlayable* layers = animator.GetControllerPlayable()->GetLayerMixer();
        ASSERT_NE(nullptr, layers);
        const AnimationSkeletonMask* copy = layers->GetLayerConst(1).skeletonMask;
        if (!masked)
        {
            EXPECT_EQ(nullptr, copy);
            DestroyGameObjectHierarchy(hero);
            continue;
        }
        ASSERT_NE(nullptr, copy);
        ASSERT_EQ(1u, copy->count);
        EXPECT_EQ(uint32_t(Animator::StringToHash("Leg")), copy->elements[0].pathHash);
        EXPECT_EQ(1.0f, copy->elements[0].weight);
        DestroyGameObjectHierarchy(hero);
    }
}

// A float curve of the animator's own object named after a parameter drives it: the parameter
// reads the animated value, and a script's setter is refused with the curve's code.
TEST_F(AnimatorWriteTests, AParameterAnimatedByACurveOfTheAnimatorReadsTheCurveAndRefusesSetters)
{
    for (const bool driven : {false, true})
    {
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        if (driven)
            for (AnimationClip* clip : {&slow, &fast})
            {
                // Speed goes from 0.25 to 0.75 over the second in both of Idle's clips.
                FloatCurve speed;
                speed.attribute = EngineString("Speed");
                speed.classID.classID = TypeOf<Animator>()->classID;
                Keyframe keys[2] = {Keyframe(0.0f, 0.25f), Keyframe(1.0f, 0.75f)};
                keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = 0.5f;
                speed.curve.Assign(keys, keys + 2);
                clip->GetFloatCurves().push_back(speed);
                clip->MarkRangeStale();
            }
        Animator& animator = Hero(slow, fast);
        const int32_t speed = Animator::StringToHash("Speed");
        Step(animator, 0.0f);
        Step(animator, 0.5f);
        float value = -1;
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        // Half way the curve passes the default's 0.5.
        EXPECT_NEAR(0.5f, value, 1e-4f);
        Step(animator, 0.25f);
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        EXPECT_NEAR(driven ? 0.625f : 0.5f, value, 1e-4f) << (driven ? "driven" : "free");
        EXPECT_EQ(driven ? int(AnimatorControllerPlayable::kParameterDrivenByCurve) : int(Animator::kParameterDone), animator.SetFloat(speed, 1.0f));
        EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
        EXPECT_NEAR(driven ? 0.625f : 1.0f, value, 1e-4f);
        // Another parameter stays free.
        EXPECT_EQ(Animator::kParameterDone, animator.SetInteger(Animator::StringToHash("Lives"), 2));
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// A mirrored state plays its clips mirrored: the state's flag reaches the clip nodes it plays
// (a leaf mirrored in its tree plays unmirrored there), and a state that is not leaves them be.
TEST_F(AnimatorWriteTests, AMirroredStateMirrorsTheClipsItPlays)
{
    for (const bool stateMirror : {false, true})
    {
        AnimatorController& controller = MakeController(TwoLayerController());
        StateConstant& idle = *controller.GetAsset()->m_StateMachineArray[0]->m_StateConstantArray[0];
        idle.m_Mirror = stateMirror;
        const_cast<BlendTreeConstant*>(idle.GetBlendTree(0))->m_NodeArray[2].Get()->m_Mirror = true;
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
        GameObject& hero = MakeObject("Hero");
        MakeObject("Arm", &hero.GetTransform());
        Animator& animator = AddComponentOf<Animator>(hero);
        animator.SetRuntimeAnimatorController(&controller);
        Step(animator, 0.1f);
        std::vector<AnimationClipPlayable*> nodes;
        animator.GetControllerPlayable()->CollectClipNodes(nodes);
        int playing = 0;
        for (const AnimationClipPlayable* node : nodes)
        {
            if (node->GetClip() == &slow)
            {
                EXPECT_EQ(stateMirror, node->GetMirror()) << "slow, state mirrored " << stateMirror;
            }
            if (node->GetClip() == &fast)
            {
                EXPECT_EQ(!stateMirror, node->GetMirror()) << "fast, state mirrored " << stateMirror;
            }
            playing += node->GetClip() != nullptr ? 1 : 0;
        }
        EXPECT_EQ(2, playing);
        DestroyGameObjectHierarchy(hero);
    }
}
}
