// The animator's writes to its transforms and its root motion: over loops and fixed steps, by
// velocity, through target matching and the root-motion messages, in the stages of its update
// mode, and held back while it is culled.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

uint32_t s_MoveRestrictions = 0;
int s_MoveCalls = 0;

void DestroyOwnerOnAnimatorMove(Object* receiver, int, MessageData&)
{
    ++s_MoveCalls;
    s_MoveRestrictions = GetExecutionRestrictions();
    DestroyObjectImmediate(&static_cast<RecordingComponent*>(receiver)->GetGameObject());
}

class AnimatorMoveTests : public AnimatorWriteTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        AnimatorWriteTests::RegisterMessageCallbacks();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorMove, &DestroyOwnerOnAnimatorMove, nullptr);
    }
};

int s_BuiltinMoves = 0;
float s_BuiltinGravityWeight = -1;

void CountBuiltinMove(Object*, int, MessageData& data)
{
    ++s_BuiltinMoves;
    s_BuiltinGravityWeight = reinterpret_cast<const RootMotionData*>(data.data)->gravityWeight;
}

class AnimatorBuiltinMoveTests : public AnimatorWriteTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        AnimatorWriteTests::RegisterMessageCallbacks();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorMoveBuiltin, &CountBuiltinMove, nullptr);
    }
};

TEST_F(AnimatorWriteTests, TheStatesClipsAreWrittenToTheBoundTransformsAndMissingPathsAreSkipped)
{
    // Half of each clip by Speed: the slow one travels x from 0 to 2, the fast one holds 10;
    // both hold y at 0 over the arm's own 7; "Nowhere" names no transform.
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Nowhere", Vector3f(0, 0, 0), Vector3f(1, 1, 1))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    struct Case
    {
        float dt;
        float armX;
    };
    const Case cases[] = {{0.0f, 5.0f}, {0.25f, 5.25f}, {0.5f, 5.75f}, {0.5f, 5.25f}};
    for (const Case& c : cases)
    {
        Step(animator, c.dt);
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "after " << c.dt;
        EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().y, 1e-4f);
    }
    // Speed 1 plays the fast clip alone from the next frame on.
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    Step(animator, 0.1f);
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

// A child the animator animates is destroyed: its binding is let go, the next frames write
// nothing to it (the sanitizer sees no use of the freed transform) and go on with the others.
TEST_F(AnimatorWriteTests, ADestroyedAnimatedChildIsLetGoAndTheOthersGoOn)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0)), Travel("Leg", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    GameObject& leg = MakeObject("Leg", &animator.GetGameObject().GetTransform());
    Step(animator, 0.0f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_NEAR(5.0f, leg.GetTransform().GetLocalPosition().x, 1e-4f);
    DestroyGameObjectHierarchy(leg);
    const float before = Arm(animator).GetLocalPosition().x;
    Step(animator, 0.25f);
    Step(animator, 0.25f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_NEAR(before + 0.5f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

TEST_F(AnimatorWriteTests, RootMotionMovesTheAnimatorByTheRootCurvesTravelAcrossLoops)
{
    // The root travels z by 2 per loop; the arm curve is written as usual.
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2)), Travel("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0))});
    for (const bool apply : {false, true})
    {
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(apply);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        float travelled = 0;
        for (int frame = 0; frame < 6; ++frame)
        {
            Step(animator, 0.25f);
            travelled += 0.5f;
            if (apply)
            {
                // Moved by the travel, not placed on the curve; x stays where the hero stood.
                EXPECT_NEAR(travelled, root.GetLocalPosition().z, 1e-4f) << "frame " << frame;
                EXPECT_NEAR(1.0f, root.GetLocalPosition().x, 1e-4f);
                EXPECT_NEAR(0.5f, animator.GetDeltaPosition().z, 1e-4f);
            }
            else
                EXPECT_NEAR(std::fmod(travelled, 2.0f), root.GetLocalPosition().z, 1e-4f) << "frame " << frame;
        }
    }
}

// In the fixed step the root's own curves are written with its root motion, before the physics
// step, and the systems listening for animated changes (the physics one does) hear of them
// then; the pose written after the step leaves the root where the step put it. In the other
// modes the root is written with the pose.
TEST_F(AnimatorWriteTests, TheFixedStepWritesTheRootsOwnCurvesBeforeThePhysicsStep)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2)), Travel("Arm", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
    ASSERT_GE(system, 0);
    struct Case
    {
        int mode;
        bool beforeStep;
    };
    for (const Case& c : {Case {Animator::kAnimatePhysics, true}, Case {Animator::kNormal, false}, Case {Animator::kUnscaledTime, false}})
    {
        Animator& animator = Hero(walk, walk);
        animator.SetUpdateMode(c.mode);
        Transform& root = animator.GetGameObject().GetTransform();
        TransformHierarchy& hierarchy = *root.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = hierarchy.nextIndex[entry])
            dispatch.SetSystemInterested(hierarchy, entry, system, true);
        Step(animator, 0.0f);
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        changed.clear();
        animator.UpdatePass(0.25f);
        EXPECT_NEAR(c.beforeStep ? 0.5f : 0.0f, root.GetLocalPosition().z, 1e-4f) << "mode " << c.mode;
        dispatch.GetChangedTransforms(system, changed);
        std::vector<Transform*> heard;
        for (const TransformRef& ref : changed)
            heard.push_back(ref.hierarchy->transforms[ref.index]);
        // The root, and the arm it carries.
        const std::vector<Transform*> carried = c.beforeStep ? std::vector<Transform*> {&root, &Arm(animator)} : std::vector<Transform*> {};
        EXPECT_EQ(carried, heard) << "mode " << c.mode;
        // Where the physics step leaves the root.
        const Vector3f stepped(3, 0, 9);
        root.SetLocalPosition(stepped);
        animator.EvaluatePass(0);
        EXPECT_NEAR(1.0f, Arm(animator).GetLocalPosition().x, 1e-4f) << "mode " << c.mode;
        const Vector3f expected = c.beforeStep ? stepped : Vector3f(0, 0, 0.5f);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(expected[k], root.GetLocalPosition()[k], 1e-4f) << "mode " << c.mode << " axis " << k;
    }
    dispatch.UnregisterSystem(system);
}

// Blended as displacements, a clip played at twice its speed travels twice as far each frame;
// with linear velocity blending its travel is its velocity over the frame's delta time.
TEST_F(AnimatorWriteTests, LinearVelocityBlendingCarriesTheClipsVelocityOverTheFramesDeltaTime)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    struct Case
    {
        bool linearVelocity;
        float speed;
        float perFrame;
    };
    const Case cases[] = {{false, 1.0f, 0.5f}, {true, 1.0f, 0.5f}, {false, 2.0f, 1.0f}, {true, 2.0f, 0.5f}, {true, 0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(true);
        animator.SetLinearVelocityBlending(c.linearVelocity);
        animator.SetSpeed(c.speed);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        for (int frame = 1; frame <= 3; ++frame)
        {
            Step(animator, 0.25f);
            const std::string what = std::string(c.linearVelocity ? "velocities" : "displacements") + " at speed " + std::to_string(c.speed);
            EXPECT_NEAR(c.perFrame * float(frame), root.GetLocalPosition().z, 1e-4f) << what << " frame " << frame;
            EXPECT_NEAR(c.perFrame, animator.GetDeltaPosition().z, 1e-4f) << what;
            EXPECT_NEAR(c.perFrame / 0.25f, animator.GetVelocity().z, 1e-3f) << what;
        }
    }
}

// A quarter turn of the root about its y axis over the frame: the angular velocity is the
// turn's rotation vector per second in world space, where the hero's own tilt about x carries
// its y axis onto z.
TEST_F(AnimatorWriteTests, TheRootsTurnGivesTheAngularVelocityInWorldSpace)
{
    AnimationClip* turn = CreateObjectOfType<AnimationClip>();
    QuaternionCurve curve;
    const float half = 0.25f * 3.14159265f;
    KeyframeTpl<Quaternionf> keys[2] = {
        KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)), KeyframeTpl<Quaternionf>(1.0f, Quaternionf(0, std::sin(half), 0, std::cos(half)))};
    for (KeyframeTpl<Quaternionf>& key : keys)
        key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
    curve.curve.Assign(keys, keys + 2);
    turn->GetRotationCurves().push_back(curve);
    turn->MarkRangeStale();
    Animator& animator = Hero(*turn, *turn);
    animator.SetApplyRootMotion(true);
    const float tilt = 0.25f * 3.14159265f;
    animator.GetGameObject().GetTransform().SetLocalRotation(Quaternionf(std::sin(tilt), 0, 0, std::cos(tilt)));
    Step(animator, 0.0f);
    EXPECT_NEAR(0.0f, Magnitude(animator.GetAngularVelocity()), 1e-6f) << "nothing turned yet";
    // Two seconds over the one-second clip, which holds its end.
    Step(animator, 2.0f);
    const Vector3f spin = animator.GetAngularVelocity();
    EXPECT_NEAR(0.0f, spin.x, 1e-4f);
    EXPECT_NEAR(0.0f, spin.y, 1e-4f);
    EXPECT_NEAR(0.25f * 3.14159265f, spin.z, 1e-4f);
}

// A match carries the root onto its target over its window by the share of what is left that
// each frame covers: nothing before the window opens, the target when it closes. Leaving the
// state before then completes the match in that frame.
TEST_F(AnimatorWriteTests, TargetMatchingCarriesTheRootOntoItsTargetOverItsWindow)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    const Quaternionf turned(0, std::sin(0.25f * 3.14159265f), 0, std::cos(0.25f * 3.14159265f));
    for (const bool leave : {false, true})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        animator.MatchTarget(Vector3f(5, 0, 0), turned, Vector3f(1, 0, 1), 1.0f, 0.25f, 0.75f);
        ASSERT_TRUE(animator.IsMatchingTarget());
        // State times 0.125 and 0.25: the window has not opened or covers nothing yet.
        for (int frame = 0; frame < 2; ++frame)
        {
            Step(animator, 0.125f);
            EXPECT_NEAR(1.0f, root.GetPosition().x, 1e-5f) << frame;
        }
        Step(animator, 0.125f);
        EXPECT_NEAR(2.0f, root.GetPosition().x, 1e-4f);
        if (leave)
        {
            EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
            Step(animator, 0.125f);
            EXPECT_FALSE(animator.IsMatchingTarget());
        }
        else
        {
            for (const float x : {3.0f, 4.0f})
            {
                Step(animator, 0.125f);
                EXPECT_NEAR(x, root.GetPosition().x, 1e-4f);
                EXPECT_TRUE(animator.IsMatchingTarget());
            }
            Step(animator, 0.125f);
            EXPECT_FALSE(animator.IsMatchingTarget());
        }
        EXPECT_NEAR(5.0f, root.GetPosition().x, 1e-4f) << (leave ? "left" : "window");
        // The y axis has no weight.
        EXPECT_NEAR(0.0f, root.GetPosition().y, 1e-5f);
        const Quaternionf q = root.GetRotation();
        EXPECT_NEAR(1.0f, std::fabs(q.x * turned.x + q.y * turned.y + q.z * turned.z + q.w * turned.w), 1e-4f);
        // Matching is over: the root stays.
        Step(animator, 0.125f);
        EXPECT_NEAR(5.0f, root.GetPosition().x, 1e-4f);
    }
}

// Without root motion (no root curves, no avatar, root motion not applied) there is no motion to
// correct: the match neither moves the root nor ends, however far the state plays; applying
// root motion lets it run its window.
TEST_F(AnimatorWriteTests, TargetMatchingWaitsWhileTheAnimatorFindsNoRootMotion)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    for (const bool apply : {false, true})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetApplyRootMotion(apply);
        Transform& root = animator.GetGameObject().GetTransform();
        Step(animator, 0.0f);
        animator.MatchTarget(Vector3f(5, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 0, 1), 0.0f, 0.25f, 0.75f);
        ASSERT_TRUE(animator.IsMatchingTarget());
        for (int frame = 0; frame < 8; ++frame)
            Step(animator, 0.125f);
        EXPECT_EQ(!apply, animator.IsMatchingTarget()) << apply;
        EXPECT_NEAR(apply ? 5.0f : 1.0f, root.GetPosition().x, 1e-4f) << apply;
    }
}

TEST_F(AnimatorWriteTests, TheUpdateModeChoosesTheDirectorStagesAndTheClock)
{
    // The arm travels x by 2 per second of state time; frames scale time by 0.5 (game 0.1 s,
    // unscaled 0.2 s), fixed steps are 0.05 s. The first update of an animator takes no time.
    struct Case
    {
        int mode;
        bool fixedSteps;
        float armX;
    };
    const Case cases[] = {
        {Animator::kNormal, false, 0.2f},
        {Animator::kUnscaledTime, false, 0.4f},
        {Animator::kAnimatePhysics, true, 0.1f},
        // Frames do not run an animator that animates physics, nor fixed steps a normal one.
        {Animator::kAnimatePhysics, false, 7.0f},
        {Animator::kNormal, true, 7.0f},
    };
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    // The director runs its stages only while the player plays a frame.
    SetPlayingThisFrame(true);
    for (const Case& c : cases)
    {
        Animator& animator = Hero(travel, travel);
        Arm(animator).SetLocalPosition(Vector3f(7, 7, 0));
        animator.SetUpdateMode(c.mode);
        DirectorManager& director = GetDirectorManager();
        for (int step = 0; step < 2; ++step)
        {
            if (c.fixedSteps)
            {
                director.SetFixedStepTimes(0.5f, 0.05f, 0.1f);
                director.RunStage(0);
                director.RunStage(1);
            }
            else
            {
                director.SetFrameTimes(0.5f, 0.1f, 0.2f);
                director.RunStage(3);
                director.RunStage(4);
            }
        }
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "mode " << c.mode << (c.fixedSteps ? " in fixed steps" : " in frames");
    }
    SetPlayingThisFrame(false);
}

// Another graph's output on an animator asks for the stages the animator runs in: around the
// physics step for animate physics, the frame's otherwise; a new update mode moves it along.
TEST_F(AnimatorWriteTests, AnotherGraphsOutputRunsInTheStagesOfItsAnimatorsUpdateMode)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    Animator& animator = Hero(travel, travel);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&travel);
    clip->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    output->SetSourcePlayable(clip);
    graph->Play();
    GetDirectorManager().ProcessCommands();
    ASSERT_EQ(&animator, output->GetBoundAnimator());
    struct Case
    {
        int mode;
        int evaluateStage, eventsStage;
    };
    for (const Case& c : {Case {Animator::kAnimatePhysics, 0, 1}, Case {Animator::kNormal, 3, 4}, Case {Animator::kUnscaledTime, 3, 4},
             Case {Animator::kAnimatePhysics, 0, 1}})
    {
        animator.SetUpdateMode(c.mode);
        dynamic_array<PlayableOutputStageCallback> callbacks;
        output->CollectEvaluationSteps(callbacks);
        ASSERT_EQ(2u, callbacks.size());
        EXPECT_EQ(&AnimationPlayableOutput::EvaluateOutputs, callbacks[0].callback);
        EXPECT_EQ(c.evaluateStage, callbacks[0].stage) << "mode " << c.mode;
        EXPECT_EQ(&AnimationPlayableOutput::CollectOutputEvents, callbacks[1].callback);
        EXPECT_EQ(c.eventsStage, callbacks[1].stage) << "mode " << c.mode;
    }
    graph->Destroy();
}

// Both callbacks' stages by update mode and playing flag: stopped, every mode takes the same
// stages, animate physics too.
TEST(AnimationPlayableOutputStages, FollowTheUpdateModeWhilePlayingOnly)
{
    struct Case
    {
        int mode;
        bool playing;
        int evaluateStage, eventsStage;
    };
    const Case cases[] = {
        {Animator::kNormal, true, 3, 4},
        {Animator::kNormal, false, 2, 5},
        {Animator::kUnscaledTime, true, 3, 4},
        {Animator::kUnscaledTime, false, 2, 5},
        {Animator::kAnimatePhysics, true, 0, 1},
        {Animator::kAnimatePhysics, false, 2, 5},
    };
    for (const Case& c : cases)
    {
        int evaluate = -1, events = -1;
        AnimationPlayableOutput::ChooseStages(c.mode, c.playing, evaluate, events);
        EXPECT_EQ(c.evaluateStage, evaluate) << "mode " << c.mode << " playing " << c.playing;
        EXPECT_EQ(c.eventsStage, events) << "mode " << c.mode << " playing " << c.playing;
    }
}

// A system that listens for animated changes (the physics one does) hears of the transforms an
// animator moved only when it animates physics, and only when a value changed.
TEST_F(AnimatorWriteTests, WritesInTheFixedStepMarkTheTransformsAnimated)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
    ASSERT_GE(system, 0);
    struct Case
    {
        int mode;
        bool heard;
    };
    for (const Case& c : {Case {Animator::kNormal, false}, Case {Animator::kAnimatePhysics, true}, Case {Animator::kUnscaledTime, false}})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetUpdateMode(c.mode);
        Transform& arm = Arm(animator);
        TransformHierarchy& hierarchy = *arm.GetHierarchyInternal();
        for (int entry = 0; entry != -1; entry = hierarchy.nextIndex[entry])
            dispatch.SetSystemInterested(hierarchy, entry, system, true);
        Step(animator, 0.0f);
        dynamic_array<TransformRef> changed;
        dispatch.GetChangedTransforms(system, changed);
        changed.clear();
        Step(animator, 0.1f);
        dispatch.GetChangedTransforms(system, changed);
        std::vector<Transform*> heard;
        for (const TransformRef& ref : changed)
            heard.push_back(ref.hierarchy->transforms[ref.index]);
        EXPECT_EQ(c.heard ? std::vector<Transform*> {&arm} : std::vector<Transform*> {}, heard) << "mode " << c.mode;
        // The same pose again changes nothing.
        changed.clear();
        Step(animator, 0.0f);
        dispatch.GetChangedTransforms(system, changed);
        EXPECT_EQ(0u, changed.size()) << "mode " << c.mode;
        // Put back at rest, the arm is heard of the same way.
        animator.WriteDefaultValues();
        EXPECT_EQ(7.0f, arm.GetLocalPosition().y) << "mode " << c.mode;
        EXPECT_EQ(0.0f, arm.GetLocalPosition().x) << "mode " << c.mode;
        dispatch.GetChangedTransforms(system, changed);
        EXPECT_EQ(c.heard ? 1u : 0u, changed.size()) << "defaults, mode " << c.mode;
    }
    dispatch.UnregisterSystem(system);
}

TEST_F(AnimatorWriteTests, CulledAnimatorsWithoutAVisibleRendererWriteNothing)
{
    // The hero has no renderer, so it is never visible: only culling mode 0 animates it; mode 1
    // still advances its states, mode 2 stops them after the first update that takes time.
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    struct Case
    {
        int culling;
        float armX;
        float stateTime;
    };
    const Case cases[] = {{Animator::kAlwaysAnimate, 1.0f, 0.5f}, {Animator::kCullUpdateTransforms, 7.0f, 0.5f}, {Animator::kCullCompletely, 7.0f, 0.25f}};
    for (const Case& c : cases)
    {
        Animator& animator = Hero(travel, travel);
        Arm(animator).SetLocalPosition(Vector3f(7, 7, 0));
        animator.SetCullingMode(c.culling);
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        Step(animator, 0.25f);
        EXPECT_NEAR(c.armX, Arm(animator).GetLocalPosition().x, 1e-4f) << "culling " << c.culling;
        AnimatorStateInfo info;
        ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        EXPECT_NEAR(c.stateTime, info.normalizedTime, 1e-4f) << "culling " << c.culling;
    }
}

// Culled completely, an animator seen in frames that take time owes no update: from the frame
// it is no longer seen its states stand still, and seen again it goes on from there.
TEST_F(AnimatorWriteTests, AFullyCulledAnimatorStopsInTheFirstFrameItIsNotSeen)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    Animator& animator = Hero(travel, travel);
    animator.SetCullingMode(Animator::kCullCompletely);
    Step(animator, 0.0f);
    animator.SetVisible(true);
    auto frame = [&](float dt) {
        animator.UpdatePass(dt);
        animator.EvaluatePass(dt);
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        return info.normalizedTime;
    };
    struct Case
    {
        bool seen;
        float stateTime;
    };
    const Case frames[] = {{true, 0.25f}, {true, 0.5f}, {false, 0.5f}, {false, 0.5f}, {true, 0.75f}};
    int at = 0;
    for (const Case& c : frames)
    {
        animator.SetVisible(c.seen);
        EXPECT_NEAR(c.stateTime, frame(0.25f), 1e-4f) << "frame " << at;
        ++at;
    }
}

// Another graph's source that targets a fully culled, unseen animator pauses with the
// animator's own; one that culling lets play plays, without its delay.
TEST_F(AnimatorWriteTests, EveryBoundOutputsSourcePausesWhileTheAnimatorIsCulled)
{
    AnimationClip& travel = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(2, 7, 0))});
    for (const int culling : {int(Animator::kCullCompletely), int(Animator::kAlwaysAnimate)})
    {
        Animator& animator = Hero(travel, travel);
        animator.SetCullingMode(culling);
        Step(animator, 0.0f);
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&travel);
        clip->SetOutputCount(1);
        clip->SetDelay(2.0);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        output->SetSourcePlayable(clip);
        output->SetTarget(&animator.GetGameObject());
        ASSERT_EQ(2u, animator.GetBoundOutputs().size());
        const bool culled = culling == Animator::kCullCompletely;
        EXPECT_EQ(culled ? int(Playable::kPaused) : int(Playable::kPlaying), clip->GetPlayState()) << "culling " << culling;
        EXPECT_EQ(0.0, clip->GetDelay());
        EXPECT_EQ(culled ? int(Playable::kPaused) : int(Playable::kPlaying), animator.GetControllerPlayable()->GetPlayState());
        graph->Destroy();
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// Played back, the animator's input advances by no frame time: the recorded frame says where
// everything stands. Recording, it takes the frame's delta.
TEST_F(AnimatorWriteTests, PlayedBackTheAvatarInputTakesNoFrameTime)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.GetRecording().GetRecorder().SetFrameCount(0);
    animator.GetRecording().SetMode(2);
    for (int frame = 0; frame < 4; ++frame)
        Step(animator, 0.25f);
    ASSERT_NE(nullptr, animator.GetAvatarSet());
    EXPECT_EQ(0.25f, animator.GetAvatarSet()->GetInput().m_DeltaTime);
    animator.GetRecording().SetMode(1);
    animator.GetRecording().SetTime(0.5f);
    Step(animator, 0.25f);
    EXPECT_EQ(0.0f, animator.GetAvatarSet()->GetInput().m_DeltaTime) << "mode 1";
    animator.GetRecording().SetMode(2);
    animator.SetSpeed(-1.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(0.0f, animator.GetAvatarSet()->GetInput().m_DeltaTime) << "recording at a negative speed";
}

// "OnAnimatorMove" runs with immediate destruction refused: a script that destroys the
// animator's game object there is told to use Destroy, and the root-motion stage goes on with
// its animator alive, the root moved by the built-in motion.
TEST_F(AnimatorMoveTests, AScriptCannotDestroyTheAnimatorImmediatelyFromOnAnimatorMove)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.SetApplyRootMotion(true);
    AddComponentOf<RecordingComponent>(animator.GetGameObject());
    const int32_t id = animator.GetGameObject().GetInstanceID();
    s_MoveCalls = 0;
    ScopedLogCapture logs;
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(2, s_MoveCalls);
    EXPECT_EQ(kDisableImmediateDestruction, s_MoveRestrictions);
    EXPECT_EQ(0u, GetExecutionRestrictions());
    ASSERT_EQ(&animator.GetGameObject(), Object::IDToPointer(id));
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy "
              "instead.",
        logs.Messages()[1]);
    // A handler of "OnAnimatorMove" takes the root motion over: the root stays.
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(0.0f, animator.GetGameObject().GetTransform().GetLocalPosition().z, 1e-5f);
    EXPECT_NEAR(0.5f, animator.GetDeltaPosition().z, 1e-4f);
}

// While its output has a weight the walk's root motion is offered to the components (a body
// would take it over) and moves the root; with every output at weight 0 nothing drives the
// root: no motion is offered, and the root stands still.
TEST_F(AnimatorBuiltinMoveTests, WithNoOutputOfAnyWeightTheRootIsOfferedNoMotion)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    animator.SetApplyRootMotion(true);
    AddComponentOf<RecordingComponent>(animator.GetGameObject());
    s_BuiltinMoves = 0;
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    EXPECT_EQ(2, s_BuiltinMoves);
    const float walked = animator.GetGameObject().GetTransform().GetLocalPosition().z;
    EXPECT_NEAR(0.5f, walked, 1e-4f);

    animator.GetOutput()->SetWeight(0.0f);
    s_BuiltinMoves = 0;
    Step(animator, 0.25f);
    Step(animator, 0.25f);
    EXPECT_EQ(0, s_BuiltinMoves);
    EXPECT_NEAR(walked, animator.GetGameObject().GetTransform().GetLocalPosition().z, 1e-5f);
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-5f);
}

// The motion offered to a body carries the share of gravity the clips leave it: all of it,
// unless a clip animates the gravity weight, whose value it then carries. Without it a body
// driven by a walk would hover, gravity cancelled.
TEST_F(AnimatorBuiltinMoveTests, TheOfferedMotionCarriesTheClipsGravityWeight)
{
    struct Case
    {
        const char* what;
        bool animated;
        float weight;
    };
    for (const Case& c : {Case {"walk", false, 1.0f}, Case {"walk with a gravity weight", true, 0.25f}})
    {
        AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
        if (c.animated)
        {
            walk.GetFloatCurves().push_back(PropertyCurve("", "GravityWeight", TypeOf<Animator>()->classID, 0.25f, 0.25f));
            walk.MarkRangeStale();
        }
        Animator& animator = Hero(walk, walk);
        animator.SetApplyRootMotion(true);
        AddComponentOf<RecordingComponent>(animator.GetGameObject());
        s_BuiltinMoves = 0;
        s_BuiltinGravityWeight = -1;
        Step(animator, 0.0f);
        Step(animator, 0.25f);
        EXPECT_EQ(2, s_BuiltinMoves) << c.what;
        EXPECT_NEAR(c.weight, s_BuiltinGravityWeight, 1e-5f) << c.what;
    }
}
}
