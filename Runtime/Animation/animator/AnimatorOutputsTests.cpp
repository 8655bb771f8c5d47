// Other graphs on an animator: their outputs blended over its own by weight, their controller
// nodes answering for it, and the threads, changes and destruction those nodes go through.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

// A component with one animated field that, told of its animated values as a script may be,
// destroys the object it is given at once.
class NotedFieldProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(NotedFieldProbe, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    NotedFieldProbe(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode) {}

    void AddToManager() override {}
    void RemoveFromManager() override {}
    void OnLoaded(int mode) override
    {
        Super::OnLoaded(mode);
        if (mode != 16)
            return;
        if (Object* victim = Object::IDToPointer(destroyWhenNoted))
        {
            destroyWhenNoted = 0;
            DestroyObjectImmediate(victim, false);
        }
    }

    float speed = 0.0f;
    int32_t destroyWhenNoted = 0;
};
inline RuntimeTypeInfo NotedFieldProbe::s_RuntimeTypeInfo;
IMPLEMENT_OBJECT_SERIALIZE_WITH(inline, NotedFieldProbe)

template<class TransferFunction>
void NotedFieldProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(speed, "m_Speed");
}

class AnimatorNoteTests : public AnimatorWriteTests
{
protected:
    void RegisterTestClasses() override
    {
        AnimatorWriteTests::RegisterTestClasses();
        RegisterObjectClass<NotedFieldProbe>(5104, "NotedFieldProbe");
    }
};

// A controller node built in a graph plays its default states' clips from the start: they are
// on the current state mixers' clip nodes before any frame ran.
TEST_F(AnimatorWriteTests, ANewControllerNodeHoldsItsDefaultStatesClipsBeforeItsFirstFrame)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimatorController& controller = MakeController(TwoLayerController());
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&slow));
    controller.GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&fast));
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetController(&controller);
    ASSERT_NE(nullptr, node->GetLayerMixer());
    const AnimationPlayable* machineMixer = node->GetLayerMixer()->ResolveInput(0);
    ASSERT_NE(nullptr, machineMixer);
    const AnimationPlayable* current = machineMixer->ResolveInput(0);
    ASSERT_NE(nullptr, current);
    // Idle blends the two clips; the slot after them is the pose.
    ASSERT_EQ(3, current->GetInputCount());
    const AnimationClip* expected[] = {&slow, &fast};
    for (int k = 0; k < 2; ++k)
    {
        const auto* clipNode = dynamic_cast<const AnimationClipPlayable*>(current->ResolveInput(k));
        ASSERT_NE(nullptr, clipNode);
        EXPECT_EQ(expected[k], clipNode->GetClip()) << "slot " << k;
    }
    graph->Destroy();
}

// An extra output bound by another graph makes the animator build a set of its own over every
// output's clips in place of the controller's shared one, and blend the two by weight; with the
// output gone it binds against the shared set again.
TEST_F(AnimatorWriteTests, AnExtraOutputIsBlendedOverASetBuiltFromEveryOutputsClips)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& held = Clip({Travel("Arm", Vector3f(3, 1, 0), Vector3f(3, 1, 0)), Travel("", Vector3f(0, 4, 0), Vector3f(0, 4, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.0f);
    const AnimationSetBindings* shared = animator.GetRuntimeAnimatorController()->GetAnimationSetBindings();
    ASSERT_NE(nullptr, shared);
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
    EXPECT_EQ(shared, &animator.GetOutput()->GetBinding()->GetSet());
    // The animator keeps the set and its controller bindings itself.
    EXPECT_EQ(&animator.GetControllerBindingSet(), &animator.GetOutput()->GetBinding()->GetControllerBindingSet());
    EXPECT_EQ(shared, animator.GetControllerBindingSet().animationSet);
    EXPECT_EQ(1u, animator.GetControllerBindingSet().bindings.transformCount);
    // The controller's set lives with the controller: nothing releases it with the bindings.
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().release);
    EXPECT_EQ(kMemAnimation, animator.GetControllerBindingSet().label);

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&held);
    clip->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Extra");
    output->SetTarget(&animator.GetGameObject());
    output->SetSourcePlayable(clip);
    output->SetWeight(0.5f);
    animator.GetOutput()->SetWeight(0.5f);
    Step(animator, 0.1f);
    const AnimationOutputBinding* binding = animator.GetOutput()->GetBinding();
    ASSERT_NE(nullptr, binding);
    EXPECT_NE(shared, &binding->GetSet());
    EXPECT_EQ(3u, binding->GetSet().clipTable.size());
    EXPECT_EQ(&ReleaseAnimationSetBindings, animator.GetControllerBindingSet().release) << "a set of its own goes with the bindings";
    EXPECT_EQ(&binding->GetSet(), animator.GetControllerBindingSet().animationSet);
    // The controller puts the arm at half of 0.2 and half of 10; the extra clip at (3, 1).
    EXPECT_NEAR(0.5f * 5.1f + 0.5f * 3.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(0.5f * 0.0f + 0.5f * 1.0f, Arm(animator).GetLocalPosition().y, 1e-4f);
    // Only the extra clip moves the root: the rest (1, 0, 0) makes up the other half.
    EXPECT_NEAR(0.5f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(2.0f, animator.GetGameObject().GetTransform().GetLocalPosition().y, 1e-4f);

    output->SetTarget(nullptr);
    EXPECT_EQ(1u, animator.GetBoundOutputs().size());
    animator.GetOutput()->SetWeight(1.0f);
    Step(animator, 0.1f);
    ASSERT_NE(nullptr, animator.GetOutput()->GetBinding());
    EXPECT_EQ(shared, &animator.GetOutput()->GetBinding()->GetSet());
    EXPECT_NEAR(0.5f * 0.4f + 0.5f * 10.0f, Arm(animator).GetLocalPosition().x, 1e-4f);
    EXPECT_NEAR(1.0f, animator.GetGameObject().GetTransform().GetLocalPosition().x, 1e-4f) << "back at rest";
    // Cleared bindings leave nothing behind in the animator's set.
    animator.ClearBindings();
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().animationSet);
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().release);
    EXPECT_TRUE(animator.GetControllerBindingSet().bindings.transforms.empty());
    EXPECT_EQ(nullptr, animator.GetControllerBindingSet().bindings.block);
    graph->Destroy();
}

// The controller's clips leave the root alone; another graph's clip carries it z by 2 per
// loop, so the animator moves by that travel times the extra output's weight.
TEST_F(AnimatorWriteTests, AnExtraOutputsRootMotionMovesTheAnimatorByItsWeight)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& walk = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    struct Case
    {
        float own, extra;
    };
    for (const Case& c : {Case {1.0f, 1.0f}, Case {1.0f, 0.5f}, Case {0.5f, 0.25f}, Case {1.0f, 0.0f}})
    {
        Animator& animator = Hero(slow, fast);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&walk);
        clip->SetOutputCount(1);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Walker");
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(clip);
        output->SetWeight(c.extra);
        animator.GetOutput()->SetWeight(c.own);
        Step(animator, 0.0f);
        const float start = root.GetLocalPosition().z;
        for (int frame = 1; frame <= 6; ++frame)
        {
            // The graph's frame, as the director starts it.
            graph->AdvanceFrameID();
            clip->SetTime(0.25 * frame);
            Step(animator, 0.25f);
            EXPECT_NEAR(c.extra * 0.5f * float(frame), root.GetLocalPosition().z - start, 1e-4f) << "weights " << c.own << " and " << c.extra << ", frame " << frame;
            EXPECT_NEAR(c.extra * 0.5f, animator.GetDeltaPosition().z, 1e-4f);
            // A second pass within the graph's frame (another fixed step) takes no more of it.
            Step(animator, 0.25f);
            EXPECT_NEAR(c.extra * 0.5f * float(frame), root.GetLocalPosition().z - start, 1e-4f) << "second pass, frame " << frame;
            EXPECT_NEAR(0.0f, animator.GetDeltaPosition().z, 1e-4f);
        }
        EXPECT_NEAR(1.0f, root.GetLocalPosition().x, 1e-4f);
        graph->Destroy();
    }
}

// Another graph's clip turns the root a quarter round about y per loop (keys every quarter
// second): applied as root motion the animator turns by that share of the turn its output's
// weight gives, the loop's end included, and its travel follows the way it faces.
TEST_F(AnimatorWriteTests, AClipsRootRotationTurnsTheAnimatorByItsWeight)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& turn = Clip({Travel("", Vector3f(0, 0, 0), Vector3f(0, 0, 2))});
    const float quarter = 0.5f * 3.14159265f;
    const auto yaw = [](float angle) { return Quaternionf(0, std::sin(0.5f * angle), 0, std::cos(0.5f * angle)); };
    QuaternionCurve rotation;
    std::vector<KeyframeTpl<Quaternionf>> keys;
    for (int k = 0; k <= 4; ++k)
        keys.push_back(KeyframeTpl<Quaternionf>(0.25f * float(k), yaw(quarter * 0.25f * float(k))));
    rotation.curve.Assign(keys.data(), keys.data() + keys.size());
    turn.GetRotationCurves().push_back(rotation);
    turn.MarkRangeStale();
    for (const float weight : {1.0f, 0.5f})
    {
        Animator& animator = Hero(slow, fast);
        animator.SetApplyRootMotion(true);
        Transform& root = animator.GetGameObject().GetTransform();
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&turn);
        clip->SetOutputCount(1);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Turner");
        output->SetTarget(&animator.GetGameObject());
        output->SetSourcePlayable(clip);
        output->SetWeight(weight);
        Step(animator, 0.0f);
        for (int frame = 1; frame <= 6; ++frame)
        {
            graph->AdvanceFrameID();
            clip->SetTime(0.25 * frame);
            Step(animator, 0.25f);
            const Quaternionf expected = yaw(weight * quarter * 0.25f * float(frame));
            const Quaternionf q = root.GetRotation();
            EXPECT_NEAR(1.0f, std::fabs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w), 1e-5f)
                << "weight " << weight << ", frame " << frame;
        }
        // Facing away from z, the last frame's travel is no longer along it alone.
        EXPECT_GT(std::fabs(animator.GetDeltaPosition().x), 0.05f * weight) << weight;
        graph->Destroy();
    }
}

// The nodes a controller builds for itself are no source for another output; the controller's
// own node is.
TEST_F(AnimatorWriteTests, AControllersOwnNodesAreRefusedAsAnOutputsSource)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    Animator& animator = Hero(slow, slow);
    Step(animator, 0.0f);
    AnimatorControllerPlayable* controller = animator.GetControllerPlayable();
    ASSERT_NE(nullptr, controller);
    ASSERT_GT(controller->GetInputCount(), 0);
    Playable* layers = controller->GetInput(0).source;
    ASSERT_NE(nullptr, layers);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Borrower");
    EXPECT_FALSE(output->SetSourcePlayable(layers));
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_TRUE(output->SetSourcePlayable(controller));
    EXPECT_EQ(controller, output->GetSourcePlayable());
    output->SetSourcePlayable(nullptr);
    graph->Destroy();
}

// The controller node may run off the main thread as its controller says when it is assigned:
// true before, and a later change of the controller's flag waits for the next assignment.
TEST_F(AnimatorWriteTests, TheControllerNodeRunsMultithreadedAsItsControllerSaid)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    EXPECT_TRUE(AnimatorControllerPlayable().CanRunMultithreaded());
    for (const bool multithreaded : {false, true})
    {
        Animator& animator = Hero(slow, fast);
        auto* controller = static_cast<AnimatorController*>(animator.GetRuntimeAnimatorController());
        controller->SetMultiThreadedStateMachine(multithreaded);
        animator.ClearBindings();
        animator.SetRuntimeAnimatorController(nullptr);
        animator.SetRuntimeAnimatorController(controller);
        Step(animator, 0.1f);
        ASSERT_NE(nullptr, animator.GetControllerPlayable());
        EXPECT_EQ(multithreaded, animator.GetControllerPlayable()->CanRunMultithreaded());
        controller->SetMultiThreadedStateMachine(!multithreaded);
        Step(animator, 0.1f);
        EXPECT_EQ(multithreaded, animator.GetControllerPlayable()->CanRunMultithreaded());
        DestroyGameObjectHierarchy(animator.GetGameObject());
    }
}

// A graph runs on worker threads only while each of its nodes may: a controller node whose
// controller keeps its state machines on the main thread keeps its graph there, whether the
// controller comes before the graph plays or while it plays, and through a later native check;
// a multithreaded controller assigned to the node lets the graph go back to the workers.
TEST_F(AnimatorWriteTests, AControllerNodeKeepsItsGraphOnTheMainThreadWhileItsControllerSaysSo)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& first = Hero(slow, fast);
    Animator& second = Hero(slow, fast);
    auto* threaded = static_cast<AnimatorController*>(first.GetRuntimeAnimatorController());
    auto* mainOnly = static_cast<AnimatorController*>(second.GetRuntimeAnimatorController());
    mainOnly->SetMultiThreadedStateMachine(false);
    auto native = [](const PlayableGraph& graph) { return (graph.GetFlags() & PlayableGraph::kAllNative) != 0; };
    for (AnimatorController* before : {threaded, mainOnly})
    {
        const char* what = before == threaded ? "multithreaded first" : "main thread first";
        PlayableGraph& graph = *GetDirectorManager().CreateGraph();
        auto* node = graph.CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        graph.CreateOutput<AnimationPlayableOutput>("Other")->SetSourcePlayable(node);
        node->SetController(before);
        graph.Play();
        GetDirectorManager().ProcessCommands();
        EXPECT_EQ(before == threaded, native(graph)) << what;
        node->SetController(before == threaded ? mainOnly : threaded);
        GetDirectorManager().ProcessCommands();
        EXPECT_EQ(before != threaded, native(graph)) << what;
        node->SetController(mainOnly);
        graph.RequestNativeCheck();
        GetDirectorManager().ProcessCommands();
        EXPECT_FALSE(native(graph)) << what;
        graph.Destroy();
        GetDirectorManager().ProcessCommands();
    }
    DestroyGameObjectHierarchy(first.GetGameObject());
    DestroyGameObjectHierarchy(second.GetGameObject());
}

// An animator without a controller of its own, or without a graph at all, is driven by another
// graph's controller node: the queries and the clip info answer from that node, and it has
// bound playables only while that output targets it (its own output has no source).
TEST_F(AnimatorWriteTests, AnotherGraphsControllerNodeAnswersForAnAnimatorWithoutOne)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    for (const bool withGraph : {true, false})
    {
        if (!withGraph)
            DestroyDirectorManager();
        Animator& driver = Hero(slow, fast);
        auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
        GameObject& figure = MakeObject("Figure");
        MakeObject("Arm", &figure.GetTransform());
        Animator& bare = AddComponentOf<Animator>(figure);
        EXPECT_FALSE(bare.HasBoundPlayables());
        EXPECT_EQ(Animator::kNoBoundOutput, bare.SetTrigger(Animator::StringToHash("Jump")));
        if (!withGraph)
            CreateDirectorManager();

        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
        node->SetOutputCount(1);
        node->SetController(controller);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
        output->SetTarget(&figure);
        output->SetSourcePlayable(node);
        graph->Evaluate(0.1f);
        EXPECT_TRUE(bare.HasBoundPlayables());
        EXPECT_EQ(nullptr, bare.GetControllerPlayable());
        EXPECT_EQ(2, bare.GetLayerCount());
        AnimatorStateInfo info;
        ASSERT_TRUE(bare.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        EXPECT_EQ(int32_t(StateNameID("Base.Idle")), info.fullPathHash);
        std::vector<AnimatorClipInfo> asked, fromNode;
        ASSERT_TRUE(node->GetClipInfo(0, true, fromNode));
        ASSERT_FALSE(fromNode.empty());
        ASSERT_TRUE(bare.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, asked));
        ASSERT_EQ(fromNode.size(), asked.size()) << (withGraph ? "with" : "without") << " a graph of its own";
        for (size_t i = 0; i < asked.size(); ++i)
        {
            EXPECT_EQ(fromNode[i].clipInstanceID, asked[i].clipInstanceID);
            EXPECT_EQ(fromNode[i].weight, asked[i].weight);
        }
        EXPECT_EQ(Animator::kParameterDone, bare.SetTrigger(Animator::StringToHash("Jump")));

        // A parameter call made its graph once there was a director; its output has no source.
        output->SetTarget(nullptr);
        EXPECT_FALSE(bare.HasBoundPlayables());
        EXPECT_FALSE(bare.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, asked));
        graph->Destroy();
        DestroyGameObjectHierarchy(figure);
        DestroyGameObjectHierarchy(driver.GetGameObject());
    }
}

// Controller nodes without state-machine behaviours, the animator's own and another graph's:
// the animator has no behaviour messages to deliver, before and after the other node comes.
TEST_F(AnimatorWriteTests, AnAnimatorWhoseControllerNodesHaveNoBehavioursDeliversNoneOfTheirMessages)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(0, 7, 0), Vector3f(0, 7, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Step(*other.animator, 0.1f);
    ASSERT_EQ(2u, other.animator->GetControllerPlayables().size());
    EXPECT_FALSE(other.animator->HasStateMachineBehaviours());
    other.graph->Destroy();
    Step(*other.animator, 0.1f);
    EXPECT_FALSE(other.animator->HasStateMachineBehaviours());
    DestroyGameObjectHierarchy(other.animator->GetGameObject());
}

// Another graph's controller and clips on an animator tell it of their changes: a changed
// controller or a renamed clip of that graph drops the animator's bindings, which its next
// update builds again.
TEST_F(AnimatorWriteTests, AnotherGraphsControllerAndClipsTellTheAnimatorOfTheirChanges)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Animator& animator = *other.animator;
    AnimatorController& second = *other.controller;
    PlayableGraph* graph = other.graph;
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_EQ(2u, animator.GetBoundOutputs().size());

    second.DropAnimationSet();
    EXPECT_FALSE(animator.IsBound()) << "the other graph's controller changed";
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    held.SetName("Renamed");
    EXPECT_FALSE(animator.IsBound()) << "a clip of the other graph changed";
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    graph->Destroy();
    DestroyGameObjectHierarchy(animator.GetGameObject());
}

// A controller played by another graph's node on an animator is destroyed: the node lets go of
// the controller's data before it goes (under the sanitizer nothing reads it after) and answers
// as a node without a valid controller; the animator and both graphs go on.
TEST_F(AnimatorWriteTests, AnotherGraphsNodeLetsGoOfItsDestroyedControllersData)
{
    AnimationClip& held = Clip({Travel("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0))});
    const OtherGraph other = HeroWithAnotherGraph(held);
    Animator& animator = *other.animator;
    AnimatorController& second = *other.controller;
    PlayableGraph* graph = other.graph;
    AnimatorControllerPlayable* node = other.node;
    Step(animator, 0.1f);
    graph->Evaluate(0.1f);
    ASSERT_TRUE(node->IsValid());
    const int32_t jump = Animator::StringToHash("Jump");
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(jump));

    DestroySingleObject(&second);
    EXPECT_FALSE(node->IsValid());
    for (int frame = 0; frame < 2; ++frame)
    {
        Step(animator, 0.1f);
        graph->Evaluate(0.1f);
    }
    EXPECT_TRUE(animator.IsBound());
    EXPECT_EQ(Animator::kParameterDone | Animator::kControllerNotValid, animator.SetTrigger(jump));
    EXPECT_EQ(0, node->GetLayerCount());
    graph->Destroy();
    DestroyGameObjectHierarchy(animator.GetGameObject());
}

// An output on a figure is bound to the figure's animator only while it has a source: before
// one is set, and once it is taken away, the animator has no output of it.
TEST_F(AnimatorWriteTests, AnOutputIsBoundToItsTargetsAnimatorOnlyWhileItHasASource)
{
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    GameObject& figure = MakeObject("Figure");
    MakeObject("Arm", &figure.GetTransform());
    Animator& bare = AddComponentOf<Animator>(figure);
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&figure);
    EXPECT_EQ(nullptr, output->GetBoundAnimator());
    EXPECT_FALSE(bare.HasBoundPlayables());
    auto* clip = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    clip->SetOutputCount(1);
    ASSERT_TRUE(output->SetSourcePlayable(clip));
    EXPECT_EQ(&bare, output->GetBoundAnimator());
    ASSERT_EQ(1u, bare.GetBoundOutputs().size());
    EXPECT_EQ(output, bare.GetBoundOutputs()[0]);
    bare.AddBoundOutput(output);
    EXPECT_EQ(1u, bare.GetBoundOutputs().size()) << "added twice, kept once";
    ASSERT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_EQ(nullptr, output->GetBoundAnimator());
    EXPECT_FALSE(bare.HasBoundPlayables());
    graph->Destroy();
    DestroyGameObjectHierarchy(figure);
}

// Another graph's output gets a new source: the animator puts its hierarchy back at rest first,
// and a target told of its rest values cannot destroy the animator while it writes them (the
// writes after the note would reach a freed binding); it is told to destroy later instead.
TEST_F(AnimatorNoteTests, ATargetToldOfItsRestValuesCannotDestroyTheAnimatorMidWrite)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    auto& probe = *static_cast<NotedFieldProbe*>(AddComponent(animator.GetGameObject(), TypeOf<NotedFieldProbe>()));
    AnimationClip& lift = Clip({Travel("Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0))});
    lift.GetFloatCurves().push_back(PropertyCurve("", "m_Speed", TypeOf<NotedFieldProbe>()->classID, 5.0f, 5.0f));
    lift.MarkRangeStale();
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* first = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    first->SetOutputCount(1);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Other");
    output->SetTarget(&animator.GetGameObject());
    ASSERT_TRUE(output->SetSourcePlayable(first));
    Step(animator, 0.1f);
    ASSERT_TRUE(animator.IsBound());
    ASSERT_FLOAT_EQ(5.0f, probe.speed);

    const int32_t id = animator.GetInstanceID();
    probe.destroyWhenNoted = id;
    auto* second = graph->CreatePlayable<AnimationClipPlayable>(&lift);
    second->SetOutputCount(1);
    ScopedLogCapture logs;
    ASSERT_TRUE(output->SetSourcePlayable(second));
    EXPECT_EQ(&animator, Object::IDToPointer(id));
    EXPECT_FLOAT_EQ(0.0f, probe.speed) << "the rest value";
    const std::vector<std::string> errors = logs.Errors();
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("You must use Destroy instead."));
    // The animator goes on with the new source.
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.IsBound());
    EXPECT_FLOAT_EQ(5.0f, probe.speed);
    graph->Destroy();
}
}
