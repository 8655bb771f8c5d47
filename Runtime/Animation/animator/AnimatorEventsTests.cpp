// The events of the clips an animator's controller plays: when the event pass runs, and the
// states their records carry.

#include "Runtime/Animation/controller/AnimatorControllerTesting.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using namespace animator_controller_testing;

TEST_F(AnimatorWriteTests, AnEventAddedToAPlayedClipTurnsTheEventPassOn)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationClip& other = Clip({Travel("Arm", Vector3f(3, 0, 0), Vector3f(3, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.1f);
    EXPECT_FALSE(animator.HasAnimationEvents()) << "no clip of the controller has events";
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Tick";
    other.InsertEvent(event);
    EXPECT_FALSE(animator.HasAnimationEvents()) << "a clip the controller does not play";
    fast.InsertEvent(event);
    EXPECT_TRUE(animator.HasAnimationEvents());
    // Binding again finds the event from the clips themselves.
    animator.ClearBindings();
    Step(animator, 0.1f);
    EXPECT_TRUE(animator.HasAnimationEvents());
}

TEST_F(AnimatorWriteTests, TheStateATransitionLeavesReportsItsClipsForTheUpdateItWasLeftIn)
{
    // Idle plays both clips; the jump's transition takes no time, so Idle is left in the very
    // update the trigger is seen, after playing on through it.
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    Animator& animator = Hero(slow, fast);
    Step(animator, 0.0f);
    Step(animator, 0.25f);
    const int32_t idle = int32_t(StateNameID("Base.Idle"));
    const int32_t jump = int32_t(StateNameID("Base.Jump"));
    auto collect = [&animator](int32_t state) {
        std::vector<AnimatorClipEventRecord> records, ofState;
        animator.GetControllerPlayable()->CollectClipEvents(records);
        for (const AnimatorClipEventRecord& record : records)
            if (record.stateInfo.fullPathHash == state)
                ofState.push_back(record);
        return ofState;
    };
    ASSERT_EQ(2u, collect(idle).size());
    EXPECT_EQ(Animator::kParameterDone, animator.SetTrigger(Animator::StringToHash("Jump")));
    animator.UpdatePass(0.25f);
    AnimatorStateInfo now;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, now));
    ASSERT_EQ(jump, now.fullPathHash);
    const std::vector<AnimatorClipEventRecord> left = collect(idle);
    ASSERT_EQ(2u, left.size());
    for (const AnimatorClipEventRecord& record : left)
    {
        EXPECT_TRUE(record.clip == &slow || record.clip == &fast);
        EXPECT_NEAR(0.25f, record.previousTime, 1e-5f);
        EXPECT_GT(record.time, record.previousTime);
    }
    EXPECT_FALSE(collect(jump).empty());
    // One update later Idle is gone from the records.
    animator.EvaluatePass(0);
    Step(animator, 0.25f);
    EXPECT_TRUE(collect(idle).empty());
}

// A controller node in a graph of its own, on a figure without an animator: the events of the
// clips its states play carry the state's record, and their speed is the state's.
TEST_F(AnimatorWriteTests, EventsOfAControllersClipsCarryTheStateTheyPlayFor)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnStep");
    slow.InsertEvent(event);
    Animator& driver = Hero(slow, fast);
    auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
    GameObject& puppet = MakeObject("Puppet");
    MakeObject("Arm", &puppet.GetTransform());

    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetOutputCount(1);
    node->SetController(controller);
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Puppet");
    output->SetTarget(&puppet);
    output->SetSourcePlayable(node);
    std::vector<AnimationEventRecord> records;
    for (int frame = 0; frame < 4 && records.empty(); ++frame)
    {
        graph->Evaluate(0.25);
        output->EvaluateAndWrite();
        output->CollectFrameEvents();
        records = output->GetFrameEvents();
    }
    ASSERT_FALSE(records.empty());
    const AnimationEventRecord& record = records[0];
    EXPECT_EQ(&slow, record.clip);
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), record.stateInfo.fullPathHash);
    EXPECT_EQ(int32_t(StateNameID("Idle")), record.stateInfo.shortNameHash);
    EXPECT_EQ(1.0f, record.stateInfo.speed);
    EXPECT_EQ(record.stateInfo.speedMultiplier, record.speed);
    EXPECT_GT(record.stateInfo.length, 0.0f);

    // The same clip played by a clip node outside a state machine carries a zero record.
    auto* loose = graph->CreatePlayable<AnimationClipPlayable>(&slow);
    loose->SetOutputCount(1);
    output->SetSourcePlayable(loose);
    loose->SetTime(0.2);
    loose->SetTime(0.6);
    output->EvaluateAndWrite();
    output->CollectFrameEvents();
    ASSERT_EQ(1u, output->GetFrameEvents().size());
    EXPECT_EQ(0, output->GetFrameEvents()[0].stateInfo.fullPathHash);
    EXPECT_EQ(1.0f, output->GetFrameEvents()[0].speed);
    graph->Destroy();
}

// A blend tree whose first leaf has no weight: the state its other leaves play for is still
// known, to the clip info of its layer and to the events of its clips.
TEST_F(AnimatorWriteTests, AStateWhoseFirstLeafHasNoWeightIsStillKnownToItsClips)
{
    AnimationClip& slow = Clip({Travel("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0))});
    AnimationClip& fast = Clip({Travel("Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0))});
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = EngineString("OnStep");
    fast.InsertEvent(event);
    Animator& driver = Hero(slow, fast);
    auto* controller = static_cast<AnimatorController*>(driver.GetRuntimeAnimatorController());
    // Speed 1 plays the fast clip, the tree's second leaf, alone.
    EXPECT_EQ(Animator::kParameterDone, driver.SetFloat(Animator::StringToHash("Speed"), 1));
    Step(driver, 0.1f);
    std::vector<AnimatorClipInfo> clips;
    ASSERT_TRUE(driver.GetAnimatorClipInfo(0, Animator::kCurrentStateInfo, clips));
    ASSERT_EQ(1u, clips.size());
    EXPECT_EQ(fast.GetInstanceID(), clips[0].clipInstanceID);
    EXPECT_EQ(1.0f, clips[0].weight);

    GameObject& puppet = MakeObject("Puppet");
    MakeObject("Arm", &puppet.GetTransform());
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    auto* node = graph->CreatePlayable<AnimatorControllerPlayable>();
    node->SetOutputCount(1);
    node->SetController(controller);
    EXPECT_EQ(Animator::kParameterDone, node->SetFloat(Animator::StringToHash("Speed"), 1));
    auto* output = graph->CreateOutput<AnimationPlayableOutput>("Puppet");
    output->SetTarget(&puppet);
    output->SetSourcePlayable(node);
    std::vector<AnimationEventRecord> records;
    for (int frame = 0; frame < 8 && records.empty(); ++frame)
    {
        graph->Evaluate(0.25);
        output->EvaluateAndWrite();
        output->CollectFrameEvents();
        records = output->GetFrameEvents();
    }
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(&fast, records[0].clip);
    EXPECT_EQ(int32_t(StateNameID("Base.Idle")), records[0].stateInfo.fullPathHash);
    EXPECT_EQ(int32_t(StateNameID("Idle")), records[0].stateInfo.shortNameHash);
    graph->Destroy();
}
}
