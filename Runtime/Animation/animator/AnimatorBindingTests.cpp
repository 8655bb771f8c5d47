// An animator's bindings: when they are built, dropped and built again, the controller
// bindings they hold, and the evaluation context taken from them.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/avatar/AvatarBuilder.h"

#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

TEST_F(AnimatorTests, AnAvatarThatChangesOrGoesDropsTheBindingsAndTheNextUpdateBindsAgain)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    const std::vector<AvatarBoneDesc> oneBone = {{"Arm", -1, -1, {0, 1, 0}}};
    const std::vector<AvatarBoneDesc> twoBones = {{"Arm", -1, -1, {0, 1, 0}}, {"Hand", 0, -1, {0, 1, 0}}};
    Avatar* avatar = CreateObjectOfType<Avatar>();
    avatar->SetData(BuildAvatarFromBones(oneBone, false, 1.0f).data);
    animator.SetAvatar(avatar);
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_EQ(avatar->GetAsset(), animator.GetAvatarConstant());
    EXPECT_EQ(1u, avatar->GetUsers().GetCount());
    EXPECT_FALSE(animator.IsHuman());

    // New data: the animator lets go and binds through the new constant at its next update.
    avatar->SetData(BuildAvatarFromBones(twoBones, false, 1.0f).data);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetAvatarConstant());
    EXPECT_EQ(3u, animator.GetAvatarConstant()->m_AvatarSkeleton->nodeCount);

    // A destroyed avatar leaves nothing behind to read.
    DestroySingleObject(avatar);
    EXPECT_FALSE(animator.IsBound());
    animator.UpdatePass(0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetAvatarConstant());
}

TEST_F(AnimatorTests, DestroyingTheControllerUnbindsItsAnimators)
{
    AnimatorController& controller = MakeController(TwoLayerController());
    Animator& animator = MakeAnimator(controller);
    animator.UpdatePass(0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(1u, controller.GetUsers().GetCount());
    DestroySingleObject(&controller);
    EXPECT_FALSE(animator.IsBound());
    animator.UpdatePass(0.1f);
    EXPECT_FALSE(animator.IsBound());
}

// A bound target hears of its destruction from the binding once: the entries that held it are
// cleared at once, before any write, and the callbacks on the targets still held go with the
// bindings.
TEST_F(AnimatorWriteTests, TheControllerBindingsClearADestroyedTargetAtOnceAndTheirCallbacksGoWithThem)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("Leg", Vector3f(0, 0, 0), Vector3f(4, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0)), Travel("Leg", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    GameObject& leg = MakeObject("Leg", &animator.GetGameObject().GetTransform());
    const Transform* legTransform = &leg.GetTransform();
    Step(animator, 0.0f);
    ASSERT_TRUE(animator.IsBound());
    auto holding = [&](const Transform* transform) {
        int count = 0;
        for (const ControllerBindings::TransformEntry& entry : animator.GetOutput()->GetBinding()->GetControllerBindings().transforms)
            count += entry.transform == transform ? 1 : 0;
        return count;
    };
    ASSERT_EQ(1, holding(legTransform));
    ASSERT_EQ(1, holding(&Arm(animator)));

    DestroyGameObjectHierarchy(leg);
    EXPECT_EQ(0, holding(legTransform)) << "cleared as it went, not at the next write";
    EXPECT_EQ(1, holding(&Arm(animator)));
    const size_t tracked = GetLiveEventEntryCount();
    animator.ClearBindings();
    EXPECT_EQ(tracked - 1, GetLiveEventEntryCount()) << "the arm's callback went with the bindings";
    Step(animator, 0.25f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(tracked, GetLiveEventEntryCount());
}

// Without its transform hierarchy and without an avatar there is no skeleton to pose: the
// animator stays unbound and writes nothing until it has its transforms back.
TEST_F(AnimatorWriteTests, AnOptimizedAnimatorWithoutAnAvatarStaysUnbound)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    animator.SetHasTransformHierarchy(false);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable());
    EXPECT_EQ(7.0f, Arm(animator).GetLocalPosition().y);
    EXPECT_EQ(Animator::kNoBoundOutput, animator.SetFloat(Animator::StringToHash("Speed"), 1));
    animator.SetHasTransformHierarchy(true);
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().y, 1e-5f);
}

// Clearing the bindings of an enabled animator keeps its controller node, so its parameters
// carry on, yet it is unbound until it binds again, through its avatar check: without its
// transforms and an avatar it stays unbound with the node kept. A disabled one lets the node go.
TEST_F(AnimatorWriteTests, AnEnabledAnimatorKeepsItsNodeOverClearedBindingsAndBindsAgainThroughItsAvatarCheck)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    const int32_t speed = Animator::StringToHash("Speed");
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_TRUE(animator.IsAddedToManager());
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(speed, 1.0f));
    // Listeners on the animator hear of the clearing as event 3.
    std::vector<int> events;
    const ObjectEventCallback listen = [](void* userData, Object*, int kind) { static_cast<std::vector<int>*>(userData)->push_back(kind); };
    animator.AddEvent(listen, &events);

    animator.ClearBindings();
    EXPECT_EQ(std::vector<int> {3}, events);
    animator.RemoveEvent(listen, &events);
    EXPECT_FALSE(animator.IsBound()) << "the kept node does not make the animator look bound";
    EXPECT_EQ(node, animator.GetControllerPlayable());
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    float value = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
    EXPECT_EQ(1.0f, value) << "the parameters carried on";
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);

    animator.SetHasTransformHierarchy(false);
    Arm(animator).SetLocalPosition(Vector3f(42, 0, 0));
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    EXPECT_EQ(42.0f, Arm(animator).GetLocalPosition().x) << "an unbound animator writes nothing";
    animator.SetHasTransformHierarchy(true);
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());

    animator.SetEnabled(false);
    ASSERT_FALSE(animator.IsAddedToManager());
    animator.ClearBindings();
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable());
}

// Clips resolved anew (an override changed them) rebuild only the controller bindings: the node
// and its parameters carry on over bindings built again.
TEST_F(AnimatorWriteTests, ChangedOverrideClipsRebindTheControllerBindingsOnly)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    const int32_t speed = Animator::StringToHash("Speed");
    EXPECT_EQ(Animator::kParameterDone, animator.SetFloat(speed, 1.0f));
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    const uint32_t build = animator.GetOutput()->GetBindingBuild();

    animator.GetGameObject().SendMessage(kOnDidModifyOverrideClip);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
    Step(animator, 0.1f);
    EXPECT_NE(build, animator.GetOutput()->GetBindingBuild()) << "bound again";
    float value = 0;
    EXPECT_EQ(Animator::kParameterDone, animator.GetFloat(speed, value));
    EXPECT_EQ(1.0f, value);
    EXPECT_NEAR(10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
}

// A loaded animator binds there and then, against the hierarchy as loaded, not only when first
// updated; its node carries on over a later load.
TEST_F(AnimatorWriteTests, ALoadedAnimatorIsBoundBeforeItsFirstUpdate)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    ASSERT_FALSE(animator.IsBound());
    animator.OnLoaded(0);
    EXPECT_TRUE(animator.IsBound()) << "bound on load";
    const AnimatorControllerPlayable* node = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, node);
    Step(animator, 0.1f);
    animator.OnLoaded(0);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(node, animator.GetControllerPlayable());
}

// Binding builds the controller bindings at once: their defaults are the hierarchy as it stood
// when the animator bound, not as it stands at its first evaluation.
TEST_F(AnimatorWriteTests, BindingBuildsTheControllerBindingsWithTheDefaultsOfThatMoment)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    animator.OnLoaded(0);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding()) << "the bindings exist before any pass";
    const uint32_t build = animator.GetOutput()->GetBindingBuild();
    Arm(animator).SetLocalPosition(Vector3f(9, 9, 9));
    Step(animator, 0.1f);
    EXPECT_EQ(build, animator.GetOutput()->GetBindingBuild()) << "the first pass binds nothing again";
    // The first pass samples the clips' start: half of 0 and half of 10.
    EXPECT_NEAR(5.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    animator.WriteDefaultValues();
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(7.0f, Arm(animator).GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(0.0f, Arm(animator).GetLocalPosition().z, 1e-5f);
}

// The controller bindings list the transform values positions first, then rotations, then
// scales, and know which of them pose the avatar root itself (none of a kind: -1).
TEST_F(AnimatorWriteTests, TheControllerBindingsKnowWhichTransformValuesPoseTheAvatarRoot)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("", Vector3f(0, 0, 0), Vector3f(3, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
    ASSERT_NE(nullptr, binding);
    const ControllerBindings& bindings = binding->GetControllerBindings();
    ASSERT_EQ(2u, bindings.transformCount);
    EXPECT_EQ(2u, bindings.positionCount);
    EXPECT_EQ(0u, bindings.rotationCount);
    ASSERT_GE(bindings.rootPositionIndex, 0);
    const ControllerBindings::TransformEntry& root = bindings.transforms[uint32_t(bindings.rootPositionIndex)];
    EXPECT_EQ(&animator.GetGameObject().GetTransform(), root.transform);
    EXPECT_EQ(ControllerBindings::kPosition, root.attribute);
    EXPECT_EQ(&Arm(animator), bindings.transforms[uint32_t(1 - bindings.rootPositionIndex)].transform);
    EXPECT_EQ(-1, bindings.rootRotationIndex);
    EXPECT_EQ(-1, bindings.rootScaleIndex);
    ASSERT_NE(nullptr, bindings.evaluation);
    EXPECT_TRUE(bindings.evaluation->nodeCurveIndices.empty()) << "no skeleton";
}

// The passes read the root's bindings and which root motion is tracked from the context the
// binding leaves: a clip moving the root, or applied root motion, tracks a generic root; nothing
// of it is left once the bindings go.
TEST_F(AnimatorWriteTests, TheEvaluationContextIsTakenFromTheBindingsAndClearedWithThem)
{
    struct Case
    {
        bool rootCurve;
        bool apply;
        bool generic;
    };
    const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases)
    {
        AnimationClip& arm = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
        AnimationClip& root = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)), Travel("", Vector3f(0, 0, 0), Vector3f(3, 0, 0))});
        Animator& animator = Hero(c.rootCurve ? root : arm, arm);
        animator.SetApplyRootMotion(c.apply);
        EXPECT_EQ(nullptr, animator.GetEvaluationContext().animator) << "unbound";
        Step(animator, 0.1f);
        ASSERT_TRUE(animator.IsBound());
        const AnimatorEvaluationContext& context = animator.GetEvaluationContext();
        EXPECT_EQ(&animator, context.animator) << c.rootCurve << c.apply;
        EXPECT_EQ(animator.GetAvatarSet(), context.avatarSet);
        EXPECT_FALSE(context.humanoidRootMotion);
        EXPECT_EQ(c.generic, context.genericRootMotion) << c.rootCurve << c.apply;
        EXPECT_EQ(c.rootCurve, context.rootMotionCurves) << c.rootCurve << c.apply;
        EXPECT_EQ(c.rootCurve, context.hasRootBinding) << c.rootCurve << c.apply;
        EXPECT_EQ(animator.GetOutput()->GetBinding()->GetControllerBindings().rootPositionIndex, context.rootPositionIndex);
        EXPECT_EQ(-1, context.rootRotationIndex);
        EXPECT_EQ(-1, context.rootScaleIndex);
        EXPECT_FALSE(context.sourcesOverrideRoot) << "the output has weight 1";

        animator.ClearBindings();
        const AnimatorEvaluationContext& cleared = animator.GetEvaluationContext();
        EXPECT_EQ(nullptr, cleared.animator);
        EXPECT_EQ(nullptr, cleared.avatarSet);
        EXPECT_FALSE(cleared.genericRootMotion || cleared.rootMotionCurves || cleared.hasRootBinding || cleared.sourcesOverrideRoot);
        EXPECT_EQ(0, cleared.rootPositionIndex);
    }
}

// Whether the outputs leave the root alone is found again each pass: a weight set between
// frames counts in the next one.
TEST_F(AnimatorWriteTests, TheContextFindsEachPassWhetherAnyOutputOfWeightDrivesTheRoot)
{
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    Animator& animator = Hero(walk, walk);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.GetEvaluationContext().sourcesOverrideRoot);
    animator.GetOutput()->SetWeight(0.0f);
    animator.UpdatePass(0.1f);
    EXPECT_TRUE(animator.GetEvaluationContext().sourcesOverrideRoot);
    animator.GetOutput()->SetWeight(1.0f);
    animator.EvaluatePass(0);
    EXPECT_FALSE(animator.GetEvaluationContext().sourcesOverrideRoot);
}

// A new controller gets a node of its own at once; a clip deleted while the animator plays it
// (its controller's or another graph's) unbinds the animator, which binds again without it and
// never reads it (the sanitizer sees no use of the freed clip).
TEST_F(AnimatorWriteTests, ASwappedControllerOrADeletedClipRebindsAndTheDeletedClipIsNeverRead)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());

    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    AnimationClip& other = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    AnimatorController& second = MakeController(TwoLayerController());
    second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&held));
    second.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&other));
    animator.SetRuntimeAnimatorController(&second);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, animator.GetControllerPlayable()) << "the node ran the previous controller";
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_NE(nullptr, animator.GetControllerPlayable());
    EXPECT_EQ(&second, animator.GetControllerPlayable()->GetController());
    EXPECT_NEAR(5.0f, Arm(animator).GetLocalPosition().x, 1e-4f);

    // Another graph's clip node plays a clip on the animator too.
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0))});
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clipNode = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    clipNode->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    ASSERT_TRUE(output->SetSourcePlayable(clipNode));
    output->SetWeight(0.5f);
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    const int32_t liftID = lift.GetInstanceID();
    const int32_t heldID = held.GetInstanceID();
    DestroySingleObject(&lift);
    EXPECT_FALSE(animator.IsBound());
    EXPECT_EQ(nullptr, clipNode->GetClip());
    DestroySingleObject(&held);
    EXPECT_FALSE(animator.IsBound());
    for (int frame = 0; frame < 3; ++frame)
        Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    std::vector<AnimatorClipInfo> clips;
    animator.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, clips);
    for (const AnimatorClipInfo& info : clips)
    {
        EXPECT_NE(heldID, info.clipInstanceID);
        EXPECT_NE(liftID, info.clipInstanceID);
    }
    graph->Destroy();
}

// The controller bindings are one 64-byte aligned block: the transform entries, then the float,
// object-reference and integer curves, each right behind the one before.
TEST_F(AnimatorWriteTests, TheControllerBindingsAreOneBlockCarvedInOrder)
{
    struct Case
    {
        const char* what;
        bool properties;
    };
    const Case cases[] = {{"transforms only", false}, {"transforms and properties", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationClip& clip = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0))});
        clip.GetScaleCurves().push_back(Travel("", Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
        if (c.properties)
        {
            // On a path nothing stands at, so that nothing is written.
            clip.GetFloatCurves().push_back(PropertyCurve("Nowhere", "m_Weight", TypeOf<Renderer>()->classID, 0.0f, 1.0f));
            clip.GetPPtrCurves().push_back(ReferenceCurve("Nowhere", "m_Controller", TypeOf<Animator>()->classID, clip));
        }
        clip.MarkRangeStale();
        Animator& animator = Hero(clip, clip);
        Step(animator, 0.0f);
        ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
        const ControllerBindings& bindings = animator.GetOutput()->GetBinding()->GetControllerBindings();
        ASSERT_NE(nullptr, bindings.block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(bindings.block) % 64);
        ASSERT_EQ(2u, bindings.transforms.size());
        EXPECT_EQ(bindings.block, static_cast<const void*>(bindings.transforms.begin()));
        const uintptr_t transformsEnd = reinterpret_cast<uintptr_t>(bindings.transforms.end());
        const uintptr_t floatsAt = reinterpret_cast<uintptr_t>(bindings.floatCurves.begin());
        EXPECT_LE(transformsEnd, floatsAt);
        EXPECT_LT(floatsAt - transformsEnd, alignof(ControllerBindings::CurveEntry));
        EXPECT_EQ(bindings.floatCurves.end(), bindings.pptrCurves.begin());
        EXPECT_EQ(bindings.pptrCurves.end(), bindings.intCurves.begin());
        EXPECT_EQ(c.properties ? 1u : 0u, bindings.floatCurves.size());
        EXPECT_EQ(c.properties ? 1u : 0u, bindings.pptrCurves.size());
        EXPECT_EQ(bindings.pptrCurves.size(), bindings.intCurves.size());
        // The arm is bound and animated through its entry.
        Step(animator, 0.25f);
        EXPECT_GT(Arm(animator).GetLocalPosition().x, 0.0f);
    }
}
}
