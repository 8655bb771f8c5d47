/*
 * Builds controllers from plain descriptions, wraps them in AnimatorController objects and puts
 * animators on them, so tests need no stored assets. A ControllerDesc becomes a constant inside
 * the controller's own allocator, clips are appended to the controller's list, and only then is
 * the controller given to an animator, which Step drives by hand. The fixtures stack: the first
 * covers the asset alone, the second adds the director manager that graphs come from, the third
 * adds curves, clips and a small hierarchy. Names, indices and numbers in the descriptions are
 * repeated as literals in the checks, so both have to change together.
 */
#pragma once

// Fixtures for the tests of the animator controller and the animators it drives: controllers
// built from descriptions, animators on them, and a hero with its arm under one-second clips.

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <cstdint>
#include <initializer_list>

namespace animator_controller_testing
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// Two layers: Base (Idle blends clips 0 and 1 by Speed, Jump on its trigger plays clip 1) and
// Upper (Wave, of no motion) at weight 0.25.
inline ControllerDesc TwoLayerController()
{
    ControllerDesc desc;
    // The order matters: a parameter's position here is its index in the built value table, so
    // Lives is parameter 3. Values are stored by type, with triggers beside the bools: Grounded is
    // bool 0 and Jump is bool 1.
    desc.parameters = {{"Speed", kFloatType, 0.5f}, {"Grounded", kBoolType, 0, 0, true}, {"Jump", kTriggerType}, {"Lives", kIntType, 0, 3}};
    StateMachineDesc base;
    base.name = "Base";
    StateDesc idle;
    idle.name = "Idle";
    BlendNodeDesc root;
    root.parameter = "Speed";
    // Thresholds pair with children by position. Speed starts at 0.5, halfway between 0 and 1, so
    // slow and fast get equal weight.
    root.thresholds = {0, 1};
    // Children are indices into the motion's node list {root, slow, fast}, and a child must come
    // later in that list than its parent.
    root.children = {1, 2};
    BlendNodeDesc slow, fast;
    slow.clip = 0;
    fast.clip = 1;
    idle.motions = {{root, slow, fast}};
    TransitionDesc toJump;
    // Index into base.states below, where Jump is second. The exit time keeps its default, which
    // ExpectSameController expects to be 0.9.
    toJump.destination = 1;
    toJump.conditions = {{kConditionIf, "Jump"}};
    toJump.interruptionSource = 3;
    idle.transitions = {toJump};
    StateDesc jump;
    jump.name = "Jump";
    BlendNodeDesc leaf;
    leaf.clip = 1;
    jump.motions = {{leaf}};
    base.states = {idle, jump};
    StateMachineDesc upper;
    upper.name = "Upper";
    StateDesc wave;
    wave.name = "Wave";
    upper.states = {wave};
    desc.stateMachines = {base, upper};
    // The first number picks the state machine and the last is the layer's default weight, so the
    // second layer plays Upper at 0.25.
    desc.layers = {LayerDesc {0, 0, 1}, LayerDesc {1, 0, 0.25f}};
    return desc;
}

// A (arm x 4), B (x 12) and C (x 20). A cross-fades to B over a second on Go; Cut sends any
// state to C over a second, and may cut into A's fade.
inline ControllerDesc CutController()
{
    ControllerDesc desc;
    desc.parameters = {{"Go", kTriggerType}, {"Cut", kTriggerType}};
    StateMachineDesc base;
    base.name = "Base";
    // Makes a state whose one motion is a tree of a single leaf, so the state plays just that
    // clip.
    auto state = [](const char* name, uint32_t clip) {
        StateDesc state;
        state.name = name;
        BlendNodeDesc leaf;
        leaf.clip = clip;
        state.motions = {{leaf}};
        return state;
    };
    auto fade = [](uint32_t destination, const char* trigger) {
        TransitionDesc transition;
        transition.destination = destination;
        transition.conditions = {{kConditionIf, trigger}};
        transition.duration = 1.0f;
        transition.hasFixedDuration = true;
        transition.interruptionSource = 1;
        return transition;
    };
    StateDesc a = state("A", 0);
    a.transitions = {fade(1, "Go")};
    // The list order gives the indices that the fades use: 1 is B and 2 is C. Each state's clip
    // has the same number as the state, so the controller's clips must be listed in the order A,
    // B, C.
    base.states = {a, state("B", 1), state("C", 2)};
    // Held by the state machine rather than by one state, so Cut does not depend on which state is
    // current.
    base.anyStateTransitions = {fade(2, "Cut")};
    desc.stateMachines = {base};
    desc.layers = {LayerDesc {}};
    return desc;
}

// Base fixture for the controller asset on its own: it registers the types, builds controllers,
// writes them to bytes and checks what was read back. It creates no animator and no graph.
class AnimatorControllerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        // An animator's culling looks for renderers; an earlier suite may have registered the class.
        Renderer::RegisterClass();
        Behaviour::RegisterClass();
        Motion::RegisterClass();
        AnimationClip::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        AnimatorController::RegisterClass();
    }

    AnimatorController& MakeController(const ControllerDesc& desc)
    {
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        // The name is part of the expected results: the damage test looks for 'Hero' in the error,
        // and the oversized count test works out a byte offset from its four letters.
        controller->SetName("Hero");
        // The constant is built in the controller's own allocator because SetController only
        // stores the pointer. 4096 is a nominal size, not a measured one; it is written with the
        // controller and expected back unchanged.
        controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        // The one entry in the string table, so a test that adds another key counts two.
        controller->AddString(StateNameID("Idle"), "Idle");
        return *controller;
    }

    // Gives the bare field data without a description of its layout. A binary read must follow the
    // same field order, while a checked read needs a type tree beside the bytes.
    static dynamic_array<uint8_t> Write(AnimatorController& controller)
    {
        dynamic_array<uint8_t> bytes;
        BinaryWriteTransfer write(bytes, 0);
        controller.TransferWrite(write);
        return bytes;
    }

    // Works only for TwoLayerController: `a` supplies the counts and the parameter IDs and types,
    // and everything else is compared with literals from that description. A failed ASSERT leaves
    // this helper but not the test that called it.
    static void ExpectSameController(const ControllerConstant& a, const ControllerConstant& b)
    {
        ASSERT_EQ(a.m_LayerCount, b.m_LayerCount);
        ASSERT_EQ(a.m_StateMachineCount, b.m_StateMachineCount);
        EXPECT_EQ(0.25f, b.m_LayerArray[1]->m_DefaultWeight);
        EXPECT_TRUE(b.m_LayerArray[1]->m_IKPass);
        EXPECT_EQ(1u, b.m_LayerArray[1]->m_StateMachineIndex);
        const StateConstant& idle = *b.m_StateMachineArray[0]->m_StateConstantArray[0];
        // The path ID hashes the machine and state names joined by a dot, unlike the string table
        // entry from MakeController, which hashes the plain "Idle".
        EXPECT_EQ(StateNameID("Base.Idle"), idle.m_PathID);
        ASSERT_EQ(1u, idle.m_TransitionConstantCount);
        const TransitionConstant& toJump = *idle.m_TransitionConstantArray[0];
        EXPECT_EQ(3, toJump.m_InterruptionSource);
        EXPECT_EQ(0.9f, toJump.m_ExitTime);
        ASSERT_EQ(1u, toJump.m_ConditionConstantCount);
        EXPECT_EQ(ValueNameID("Jump"), toJump.m_ConditionConstantArray[0]->m_EventID);
        const BlendTreeConstant* tree = idle.GetBlendTree(0);
        ASSERT_NE(nullptr, tree);
        ASSERT_EQ(3u, tree->m_NodeCount);
        ASSERT_EQ(2u, tree->m_NodeArray[0]->m_Blend1dData->m_ChildCount);
        EXPECT_EQ(1.0f, tree->m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1]);
        // Node 2 is the fast leaf, which plays clip 1.
        EXPECT_EQ(1u, tree->m_NodeArray[2]->m_ClipID);
        ASSERT_EQ(4u, b.m_Values->m_Count);
        for (uint32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(a.m_Values->m_ValueArray[i].m_ID, b.m_Values->m_ValueArray[i].m_ID);
            EXPECT_EQ(a.m_Values->m_ValueArray[i].m_Type, b.m_Values->m_ValueArray[i].m_Type);
        }
        EXPECT_EQ(0.5f, b.m_DefaultValues->m_FloatValues[0]);
        EXPECT_EQ(3, b.m_DefaultValues->m_IntValues[0]);
        // One bool and one trigger share this array. Grounded comes first and starts true; Jump
        // follows and starts unset.
        ASSERT_EQ(2u, b.m_DefaultValues->m_BoolCount);
        EXPECT_TRUE(b.m_DefaultValues->m_BoolValues[0]);
        EXPECT_FALSE(b.m_DefaultValues->m_BoolValues[1]);
    }
};

class AnimatorTests : public AnimatorControllerTests
{
protected:
    void RegisterTestClasses() override
    {
        // The base list has to be registered as well, since an animator here runs an
        // AnimatorController and its clips.
        AnimatorControllerTests::RegisterTestClasses();
        Animator::RegisterClass();
        Avatar::RegisterClass();
    }
    void SetUp() override
    {
        AnimatorControllerTests::SetUp();
        // Created before the test body runs, because HeroWithAnotherGraph asks the manager for a
        // graph.
        CreateDirectorManager();
    }
    void TearDown() override
    {
        // The animators let go of their graphs first.
        AnimatorControllerTests::TearDown();
        DestroyDirectorManager();
    }

    // Adds no clips and no child objects. A test that needs motion fills the controller's clip
    // list before calling this.
    Animator& MakeAnimator(AnimatorController& controller)
    {
        Animator& animator = AddComponentOf<Animator>(MakeObject("Hero"));
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
};

class AnimatorWriteTests : public AnimatorTests
{
protected:
    static Vector3Curve Travel(const char* path, const Vector3f& from, const Vector3f& to)
    {
        Vector3Curve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Vector3f> keys[2] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(1.0f, to)};
        // The keys are one second apart, so the slope of the straight line is simply to - from.
        // With it at both ends the curve is linear: from x 0 to x 2 it passes 0.5 at a quarter
        // second and 1 at half.
        keys[0].outSlope = keys[0].inSlope = keys[1].inSlope = keys[1].outSlope = to - from;
        // The second pointer is one past the last key.
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // A rotation held at `q` over the second.
    static QuaternionCurve HeldRotation(const char* path, const Quaternionf& q)
    {
        QuaternionCurve curve;
        curve.path = EngineString(path);
        KeyframeTpl<Quaternionf> keys[2] = {KeyframeTpl<Quaternionf>(0.0f, q), KeyframeTpl<Quaternionf>(1.0f, q)};
        // Equal keys alone do not hold the value; a non-zero slope would bend the curve between
        // them.
        for (KeyframeTpl<Quaternionf>& key : keys)
            key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // A float property of `classID` at `path` going from `from` to `to` over the second.
    static FloatCurve PropertyCurve(const char* path, const char* attribute, int32_t classID, float from, float to)
    {
        FloatCurve curve;
        curve.path = EngineString(path);
        curve.attribute = EngineString(attribute);
        curve.classID.classID = classID;
        // The slopes are left to the Keyframe constructor, so only the values at 0 and 1 are set
        // here, not the shape between them.
        Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
        curve.curve.Assign(keys, keys + 2);
        return curve;
    }
    // An object reference of `classID` at `path` set to `value` from the start.
    static PPtrCurve ReferenceCurve(const char* path, const char* attribute, int32_t classID, const Object& value)
    {
        PPtrCurve curve;
        curve.path = EngineString(path);
        curve.attribute = EngineString(attribute);
        curve.classID.classID = classID;
        PPtrKeyframe key;
        key.time = 0;
        // The key names the object by instance ID and does not own it, so `value` has to outlive
        // the use of the curve.
        key.value = PPtr<Object>::FromInstanceID(value.GetInstanceID());
        curve.curve.push_back(key);
        return curve;
    }
    // One-second looping clips.
    AnimationClip& Clip(std::initializer_list<Vector3Curve> curves)
    {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetWrapMode(2);
        for (const Vector3Curve& curve : curves)
            clip->GetPositionCurves().push_back(curve);
        // The curves went straight into the clip's list, so the clip has to be told that its range
        // is out of date.
        clip->MarkRangeStale();
        return *clip;
    }
    // "Hero" with its child "Arm"; the controller's Idle blends clip 0 and 1 by Speed (0.5).
    Animator& Hero(AnimationClip& slow, AnimationClip& fast)
    {
        AnimatorController& controller = MakeController(TwoLayerController());
        // Order decides the roles: the first is clip 0, the low end of the blend, and the second
        // is clip 1, the high end and also Jump's clip.
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
        controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
        GameObject& hero = MakeObject("Hero");
        // Both objects start away from the origin, so a test can tell a transform left alone from
        // one written with zeros.
        hero.GetTransform().SetLocalPosition(Vector3f(1, 0, 0));
        MakeObject("Arm", &hero.GetTransform()).GetTransform().SetLocalPosition(Vector3f(0, 7, 0));
        Animator& animator = AddComponentOf<Animator>(hero);
        // Assigned last, when the clips are listed and the child exists. The controller builds its
        // binding set when first asked, from the clips it has at that time.
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
    // "Hero" with its child "Arm" under `controller`, whose clips hold the arm at each x.
    Animator& HeroHolding(AnimatorController& controller, std::initializer_list<float> xs)
    {
        // Clips are appended, so the controller should come with an empty list. For CutController,
        // {4, 12, 20} gives A, B and C their positions. Equal ends make Travel's slopes zero,
        // which holds the arm still.
        for (float x : xs)
            controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&Clip({Travel("Arm", Vector3f(x, 0, 0), Vector3f(x, 0, 0))})));
        GameObject& hero = MakeObject("Hero");
        MakeObject("Arm", &hero.GetTransform());
        Animator& animator = AddComponentOf<Animator>(hero);
        animator.SetRuntimeAnimatorController(&controller);
        return animator;
    }
    static void Step(Animator& animator, float dt)
    {
        // The time step goes to the update pass alone; the evaluation that follows works on the
        // time already reached.
        animator.UpdatePass(dt);
        animator.EvaluatePass(0);
    }
    // Takes the hero's first child, so a test that adds more children must add them after the arm.
    static Transform& Arm(Animator& animator) { return animator.GetGameObject().GetTransform().GetChild(0); }
    // Hero, and another graph whose controller node (two layers, each over `held`) reaches
    // Hero's animator through an output of weight 0.5.
    struct OtherGraph
    {
        // Plain pointers for the test to use; the struct owns and frees nothing.
        Animator* animator;
        // The controller of the other graph's node, not the one the hero's own animator was given.
        AnimatorController* controller;
        PlayableGraph* graph;
        AnimatorControllerPlayable* node;
    };
    OtherGraph HeroWithAnotherGraph(AnimationClip& held)
    {
        // Half a second in, slow has the arm at x 1 and fast at x 10, so the hero's own even blend
        // gives 5.5.
        AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
        Animator& animator = Hero(slow, fast);
        AnimatorController& second = MakeController(TwoLayerController());
        // Listed twice because the blend tree refers to clips 0 and 1. Blending a clip with itself
        // gives that clip whatever Speed is.
        second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
        second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        node->SetController(&second);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        // The target is the hero's object, so this graph and the animator's own both act on the
        // same arm.
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(node);
        output->SetWeight(0.5f);
        return {&animator, &second, graph, node};
    }
};
}
