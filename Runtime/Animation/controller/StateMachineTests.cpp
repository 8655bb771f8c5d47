/*
 * Builds small controllers from descriptions, runs one layer's state machine frame by frame and
 * compares state indices, normalized times and blend weights with values worked out by hand. The
 * helpers assemble the description; StateMachineRunner turns it into constant and runtime blocks
 * held by one allocator. Its input points at the runner's own parameters, request and context, so
 * a change made between frames is seen by the next Frame call. The tests of exit times and of
 * conditions do without the runner and call the evaluation functions directly.
 */
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Animation/controller/StateMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;

// Frame times are exact binary fractions so that normalized times compare exactly.
constexpr float kFrame = 0.125f;

// The state plays one motion made of a single leaf, so it lasts as long as that clip. The clip
// number also indexes the lengths handed to StateMachineRunner: with lengths 1, 2, 1 and 0.5, a
// state on clip 1 lasts two seconds.
StateDesc ClipState(const char* name, uint32_t clip, std::vector<TransitionDesc> transitions = {})
{
    StateDesc state;
    state.name = name;
    BlendNodeDesc leaf;
    leaf.clip = clip;
    state.motions = {{leaf}};
    state.transitions = std::move(transitions);
    return state;
}

// The destination is the index of a state in its machine's list, or kSelectorStateEncoding plus
// the index of a selector, so reordering either list changes what existing transitions point at.
// With the default duration of 0 the switch is finished in the frame that takes it.
TransitionDesc To(uint32_t destination, std::vector<ConditionDesc> conditions, float duration = 0)
{
    TransitionDesc transition;
    transition.destination = destination;
    transition.conditions = std::move(conditions);
    transition.duration = duration;
    return transition;
}

// The exit time is normalized: 0.5 on the two-second Walk clip is reached after one second.
// Conditions, when given, must hold as well; with none the exit time alone fires the transition.
TransitionDesc AtExit(uint32_t destination, float exitTime, std::vector<ConditionDesc> conditions = {})
{
    TransitionDesc transition = To(destination, std::move(conditions));
    transition.hasExitTime = true;
    transition.exitTime = exitTime;
    return transition;
}

// Records the sub-state-machine callbacks; invalid from the given callback on, as when a
// behaviour tears its controller down.
class RecordingContext : public StateMachineContext
{
public:
    struct Call
    {
        int message;
        uint32_t pathID;
        int32_t layer;
        // Lets EXPECT_EQ compare whole call lists, order included.
        bool operator==(const Call&) const = default;
    };
    bool IsValid() const override { return m_Valid; }
    bool WantsStateMachineCallbacks() const override { return true; }
    void OnSubStateMachine(int message, uint32_t pathID, int32_t layer) override
    {
        calls.push_back(Call {message, pathID, layer});
        // Worked out after the call is recorded, so the callback that ends the context is itself
        // in the list. With invalidAfter at 1 the first call makes the size 1, 1 < 1 fails, and
        // m_Valid on the right-hand side keeps the context invalid from then on.
        m_Valid = m_Valid && calls.size() < invalidAfter;
    }

    std::vector<Call> calls;
    size_t invalidAfter = SIZE_MAX;

private:
    bool m_Valid = true;
};

// Runs one layer's state machine frame by frame, as the controller does: evaluate, then reset
// the triggers that were used.
class StateMachineRunner
{
public:
    // m_Input keeps pointers into m_ClipLengths, m_Request, m_Context and the allocator's blocks,
    // so the runner must stay where it was built and m_ClipLengths must not be resized.
    StateMachineRunner(const ControllerDesc& desc, std::vector<float> clipLengths)
        : m_Allocator(kMemAnimation, 4096)
        , m_ClipLengths(std::move(clipLengths))
    {
        m_Constant = BuildControllerConstant(desc, m_Allocator);
        m_Runtime = CreateControllerRuntimeState(*m_Constant, m_Allocator);
        m_Machine = m_Constant->m_StateMachineArray[0].Get();
        m_State = m_Runtime->m_StateMachineMemory[0].Get();
        m_Scratch = CreateStateMachineScratch(*m_Machine, m_Allocator);
        // Shared by the two steps of a frame: the evaluation gets the array through m_Input, and
        // ResetConsumedTriggers then goes by what it holds.
        m_Consumed = NewBlobArray<uint8_t>(m_Allocator, 16);
        m_Input.clips = ClipLengths {m_ClipLengths.data(), uint32_t(m_ClipLengths.size())};
        m_Input.parameters = ParameterSource {m_Constant->m_Values.Get(), m_Runtime->m_Values.Get()};
        m_Input.request = &m_Request;
        m_Input.context = &m_Context;
        m_Input.consumedTriggers = m_Consumed;
        StateMachineResult result;
        // Enters the starting state before the first frame. Its time still stands at 0 afterwards,
        // which is why one frame of 0.125 s on a one-second clip is expected to end at 0.125.
        EvaluateStateMachineInitial(*m_Machine, m_Input, result, *m_State, *m_Scratch);
    }

    // Values are kept in one array per type, and m_Index is the slot in the array of the
    // parameter's own type. The setter picks the array, so it must match the declared type;
    // triggers go through SetBool, as they are stored among the bools.
    void SetFloat(const char* name, float value) { m_Runtime->m_Values->m_FloatValues[Entry(name).m_Index] = value; }
    void SetInt(const char* name, int32_t value) { m_Runtime->m_Values->m_IntValues[Entry(name).m_Index] = value; }
    void SetBool(const char* name, bool value) { m_Runtime->m_Values->m_BoolValues[Entry(name).m_Index] = value; }
    bool GetBool(const char* name) const { return m_Runtime->m_Values->m_BoolValues[Entry(name).m_Index]; }

    // Parameters set before the call take part in this frame. The reset has to follow the
    // evaluation: without it a trigger such as Hit would still be set in the next frame and could
    // fire again.
    StateMachineResult Frame(float deltaTime = kFrame)
    {
        m_Input.deltaTime = deltaTime;
        StateMachineResult result;
        EvaluateStateMachine(*m_Machine, m_Input, result, *m_State, *m_Scratch);
        ResetConsumedTriggers(*m_Constant->m_Values, *m_Runtime->m_Values, m_Consumed);
        return result;
    }

    const StateMachineRuntimeState& State() const { return *m_State; }
    // This is scratch data of the first motion set and changes as frames are evaluated, so read it
    // before the next call to Frame.
    const MotionSetMixer& Mixer() const { return m_Scratch->scratchSet.motionSets[0].mixer; }
    GotoStateRequest& Request() { return m_Request; }
    // Both parts are needed: the request says where to go, and m_ActiveGotoState marks it as
    // waiting. Starting from an empty request drops whatever an earlier one had set, and assigning
    // in place keeps the pointer in m_Input valid.
    void RequestState(uint32_t id, float duration)
    {
        m_Request = GotoStateRequest {};
        m_Request.stateID = id;
        m_Request.transitionDuration = duration;
        m_State->m_ActiveGotoState = true;
    }

private:
    // The lookup goes by the ID made from the name, so the name must be spelled as in the
    // description's parameters; a miss is reported with it.
    const ValueConstant& Entry(const char* name) const
    {
        const int32_t index = FindValueIndex(m_Constant->m_Values.Get(), ValueNameID(name));
        EXPECT_GE(index, 0) << name;
        return m_Constant->m_Values->m_ValueArray[uint32_t(index)];
    }

    memory::ChainedAllocator m_Allocator;
    std::vector<float> m_ClipLengths;
    ControllerConstant* m_Constant = nullptr;
    ControllerRuntimeState* m_Runtime = nullptr;
    const StateMachineConstant* m_Machine = nullptr;
    StateMachineRuntimeState* m_State = nullptr;
    StateMachineScratch* m_Scratch = nullptr;
    uint8_t* m_Consumed = nullptr;
    GotoStateRequest m_Request;
    RecordingContext m_Context;
    StateMachineInput m_Input;

public:
    RecordingContext& Context() { return m_Context; }
    // Changes just the index passed on to the context. The machine being evaluated remains the
    // first one.
    void SetLayer(int32_t layer) { m_Input.layerIndex = layer; }
};

// Idle (1 s), Walk (2 s), Jump (1 s), Hurt (0.5 s). Idle cross-fades to Walk on Speed > 0.5;
// Walk goes to Jump at half its time when not Grounded; Jump returns to Idle at its exit
// time; a Hit trigger sends any state to Hurt, which leaves at its end through an entry
// selector: to Jump when Count is 2, else to Idle.
ControllerDesc LocomotionController()
{
    ControllerDesc desc;
    // The values after the type are the float, int and bool defaults, in that order, so Grounded
    // starts out true.
    desc.parameters = {{"Speed", kFloatType}, {"Count", kIntType}, {"Grounded", kBoolType, 0, 0, true}, {"Hit", kTriggerType}};
    StateMachineDesc machine;
    machine.name = "Base";
    machine.states = {
        ClipState("Idle", 0, {To(1, {{kConditionGreater, "Speed", 0.5f}}, 0.25f)}),
        ClipState("Walk", 1, {To(0, {{kConditionLess, "Speed", 0.1f}}), AtExit(2, 0.5f, {{kConditionIfNot, "Grounded"}})}),
        ClipState("Jump", 2, {AtExit(0, 0.75f)}),
        ClipState("Hurt", 3, {AtExit(kSelectorStateEncoding + 0, 1.0f)}),
    };
    machine.anyStateTransitions = {To(3, {{kConditionIf, "Hit"}})};
    // A selector takes no time of its own: its transitions are tried in order until one holds. The
    // one without conditions therefore has to come last; placed first it would win before Count is
    // looked at.
    SelectorDesc entry;
    entry.name = "Recover";
    entry.transitions = {{2, {{kConditionEquals, "Count", 2}}}, {0, {}}};
    machine.selectors = {entry};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    return desc;
}

// Each row holds the parameters set before a frame and the state expected after it. A frame adds
// 0.125 to Idle and Jump (one second), 0.0625 to Walk (two seconds) and 0.25 to Hurt (half a
// second). Where a transition without duration fires, the row shows the new state at time 0.
TEST(StateMachineTests, ParameterScriptDrivesStatesAndTimesFrameByFrame)
{
    StateMachineRunner runner(LocomotionController(), {1, 2, 1, 0.5f});
    struct Frame
    {
        float speed;
        bool grounded;
        bool hit;
        int32_t count;
        uint32_t state;
        float time;
        bool inTransition;
        uint32_t next;
        float progress;
    };
    // The cross-fade lasts 0.25 of Idle's one second, which is two frames: progress is 0 in row 2,
    // 0.5 in row 3, and row 4 has completed it. Walk has been running since row 2, so it becomes
    // current at 2 * 0.0625 = 0.125 and not at 0.
    const Frame frames[] = {
        {0, true, false, 0, 0, 0.125f, false, 0, 0},
        // Speed starts the quarter-length cross-fade to Walk.
        {1, true, false, 0, 0, 0.25f, true, 1, 0},
        {1, true, false, 0, 0, 0.375f, true, 1, 0.5f},
        {1, true, false, 0, 1, 0.125f, false, 0, 0},
        {1, true, false, 0, 1, 0.1875f, false, 0, 0},
        // Not grounded: Walk waits for its exit time at 0.5.
        {1, false, false, 0, 1, 0.25f, false, 0, 0},
        {1, false, false, 0, 1, 0.3125f, false, 0, 0},
        {1, false, false, 0, 1, 0.375f, false, 0, 0},
        {1, false, false, 0, 1, 0.4375f, false, 0, 0},
        {1, false, false, 0, 2, 0, false, 0, 0},
        {0, true, false, 0, 2, 0.125f, false, 0, 0},
        {0, true, false, 0, 2, 0.25f, false, 0, 0},
        {0, true, false, 0, 2, 0.375f, false, 0, 0},
        {0, true, false, 0, 2, 0.5f, false, 0, 0},
        {0, true, false, 0, 2, 0.625f, false, 0, 0},
        // Jump's exit time alone returns to Idle.
        {0, true, false, 0, 0, 0, false, 0, 0},
        // The trigger sends any state to Hurt.
        {0, true, true, 0, 3, 0, false, 0, 0},
        {0, true, false, 0, 3, 0.25f, false, 0, 0},
        {0, true, false, 0, 3, 0.5f, false, 0, 0},
        {0, true, false, 0, 3, 0.75f, false, 0, 0},
        // Hurt's end goes through the entry selector; Count picks Jump.
        {0, true, false, 2, 2, 0, false, 0, 0},
        {0, true, false, 0, 2, 0.125f, false, 0, 0},
    };
    int index = 0;
    for (const Frame& f : frames)
    {
        ++index;
        runner.SetFloat("Speed", f.speed);
        runner.SetBool("Grounded", f.grounded);
        // The trigger is raised here but not lowered. Writing false in the other rows would hide a
        // trigger that the machine had left set, which the check at the end of the loop looks for.
        if (f.hit)
            runner.SetBool("Hit", true);
        runner.SetInt("Count", f.count);
        runner.Frame();
        const StateMachineRuntimeState& s = runner.State();
        EXPECT_EQ(f.state, s.m_CurrentStateIndex) << "frame " << index;
        EXPECT_FLOAT_EQ(f.time, s.m_CurrentStatePreviousTime) << "frame " << index;
        EXPECT_EQ(f.inTransition, s.m_InTransition) << "frame " << index;
        // The next state and the progress are compared just while a transition runs; rows without
        // one hold 0 there as filler.
        if (f.inTransition)
        {
            EXPECT_EQ(f.next, s.m_NextStateIndex) << "frame " << index;
            EXPECT_FLOAT_EQ(f.progress, s.m_TransitionTime) << "frame " << index;
        }
        // A used trigger is reset after the frame.
        EXPECT_FALSE(runner.GetBool("Hit")) << "frame " << index;
    }
    // The last transition passed an entry selector.
    EXPECT_EQ(1u | 2u, runner.State().m_TransitionType);
}

// Follows one path through two selectors: Hurt ends in Leave, Leave goes on to Recover, and
// Recover, with Count at 0, picks Idle. The callbacks must arrive in that order and carry the
// layer index given to the runner.
TEST(StateMachineTests, PassingASelectorTellsTheContextOfItsSubStateMachine)
{
    ControllerDesc desc = LocomotionController();
    SelectorDesc exit;
    exit.name = "Leave";
    exit.isEntry = false;
    // Index 0 is Recover, which is already in the list; Leave is pushed behind it and becomes
    // index 1.
    exit.transitions = {{kSelectorStateEncoding + 0, {}}};
    desc.stateMachines[0].selectors.push_back(exit);
    // Hurt now leaves through the exit selector, which goes on through the entry one.
    desc.stateMachines[0].states[3].transitions = {AtExit(kSelectorStateEncoding + 1, 1.0f)};
    const RecordingContext::Call leave {StateMachineContext::kSubStateMachineExit, StateNameID("Base.Leave"), 3};
    const RecordingContext::Call recover {StateMachineContext::kSubStateMachineEnter, StateNameID("Base.Recover"), 3};
    struct Case
    {
        size_t invalidAfter;
        std::vector<RecordingContext::Call> calls;
        bool reachesIdle;
    };
    // The second case ends the context inside the first callback, so Recover must not be reported
    // after Leave.
    for (const Case& c : {Case {SIZE_MAX, {leave, recover}, true}, Case {1, {leave}, false}})
    {
        StateMachineRunner runner(desc, {1.0f, 2.0f, 1.0f, 0.5f});
        runner.SetLayer(3);
        runner.Context().invalidAfter = c.invalidAfter;
        runner.SetBool("Hit", true);
        runner.Frame();
        ASSERT_EQ(3u, runner.State().m_CurrentStateIndex);
        // The any-state transition leads straight to Hurt without passing a selector, so nothing
        // has been reported yet.
        EXPECT_TRUE(runner.Context().calls.empty());
        // Hurt lasts half a second, so four frames of 0.125 s bring it to its exit time of 1.0.
        for (int frame = 0; frame < 4; ++frame)
            runner.Frame();
        EXPECT_EQ(c.calls, runner.Context().calls) << c.invalidAfter;
        // A context lost inside a callback resolves nothing: the machine does not reach Idle.
        EXPECT_EQ(c.reachesIdle, runner.State().m_InTransition || runner.State().m_CurrentStateIndex == 0) << c.invalidAfter;
        if (c.reachesIdle)
        {
            EXPECT_EQ(7u, runner.State().m_TransitionType) << "taken through one exit and one entry selector";
        }
    }
}

// Looks at the mixer instead of the state. Speed is 1 from the start, so the fade begins in the
// first frame with the full weight still on Idle, and one frame later half of its 0.25 s has
// passed.
TEST(StateMachineTests, CrossFadeWeightsFollowTheTransitionsProgress)
{
    StateMachineRunner runner(LocomotionController(), {1, 2, 1, 0.5f});
    runner.SetFloat("Speed", 1);
    runner.Frame();
    EXPECT_FLOAT_EQ(1.0f, runner.Mixer().currentWeight);
    runner.Frame();
    EXPECT_FLOAT_EQ(0.5f, runner.Mixer().currentWeight);
    EXPECT_FLOAT_EQ(0.5f, runner.Mixer().nextWeight);
    EXPECT_EQ(1, runner.Mixer().Side(true).inputs[0].clipID);
    runner.Frame();
    // The frame before this one ended the fade. A frame of zero length evaluates Walk as the
    // current state without moving its time, and completed is false because no transition ends in
    // it.
    const StateMachineResult completed = runner.Frame(0);
    EXPECT_FALSE(completed.completed);
    EXPECT_EQ(1u, runner.State().m_CurrentStateIndex);
    // After the swap Walk's clip plays on the current side at its own time in seconds.
    EXPECT_EQ(1, runner.Mixer().Side(false).inputs[0].clipID);
    // Walk gained 0.0625 in each of two frames; 0.125 of its two seconds is 0.25 s.
    EXPECT_FLOAT_EQ(0.125f * 2, runner.Mixer().Side(false).inputs[0].time);
}

TEST(StateMachineTests, ScriptRequestsCrossFadeToANamedState)
{
    StateMachineRunner runner(LocomotionController(), {1, 2, 1, 0.5f});
    runner.Frame();
    // The state is named with its machine's name in front. Idle lasts one second, so a fade of 0.5
    // needs four frames after the one that starts it.
    runner.RequestState(StateNameID("Base.Jump"), 0.5f);
    runner.Frame();
    EXPECT_TRUE(runner.State().m_InTransition);
    EXPECT_TRUE(runner.State().m_InDynamicTransition);
    EXPECT_EQ(2u, runner.State().m_NextStateIndex);
    // An unknown state stays pending and changes nothing.
    runner.Frame();
    runner.Frame();
    runner.Frame();
    runner.Frame();
    EXPECT_EQ(2u, runner.State().m_CurrentStateIndex);
    // With a duration of 0 a match would switch at once, so an unchanged current state shows that
    // nothing was found.
    runner.RequestState(StateNameID("Nowhere"), 0);
    runner.Frame();
    EXPECT_TRUE(runner.State().m_ActiveGotoState);
    EXPECT_EQ(2u, runner.State().m_CurrentStateIndex);
}

// A runs to B on GoB; the transition's interruption settings decide which lists may cut in:
// the any-state list (to C on GoAny), A's own list (to C on GoC, before or after the running
// transition) and B's list (to C on GoC2).
ControllerDesc InterruptionController(int32_t source, bool ordered, bool cFirst)
{
    ControllerDesc desc;
    desc.parameters = {{"GoB", kBoolType}, {"GoC", kBoolType}, {"GoC2", kBoolType}, {"GoAny", kBoolType}};
    // Lasts as long as the one-second clip the test supplies, eight frames, so the blend is still
    // running when the test raises the cause in its third frame.
    TransitionDesc toB = To(1, {{kConditionIf, "GoB"}}, 1.0f);
    toB.interruptionSource = source;
    toB.orderedInterruption = ordered;
    const TransitionDesc toC = To(2, {{kConditionIf, "GoC"}}, 1.0f);
    StateMachineDesc machine;
    machine.name = "Base";
    machine.states = {
        ClipState("A", 0, cFirst ? std::vector<TransitionDesc> {toC, toB} : std::vector<TransitionDesc> {toB, toC}),
        ClipState("B", 0, {To(2, {{kConditionIf, "GoC2"}}, 1.0f)}),
        ClipState("C", 0),
    };
    machine.anyStateTransitions = {To(2, {{kConditionIf, "GoAny"}}, 1.0f)};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    return desc;
}

// Frame 1 starts A to B at progress 0, frame 2 brings it to 0.125, and the cause is raised before
// frame 3. Left alone, the blend stands at 0.25 and then at 0.375 in frame 4. Interrupted, a new
// blend to C starts at 0 in frame 3 and stands at 0.125 in frame 4.
TEST(StateMachineTests, InterruptionSourcesAndOrderDecideWhichTransitionsCutIn)
{
    // The rows pin down what a source value admits: 0 neither of the lists tried, 1 the any-state
    // list and A's list, 2 B's list but not A's, 3 B's list when unordered but not when ordered, 4
    // A's list, and 5 not the any-state list.
    const struct
    {
        int32_t source;
        bool ordered;
        bool cFirst;
        const char* cause;
        bool interrupts;
    } cases[] = {
        {0, true, true, "GoAny", false},
        {0, true, true, "GoC", false},
        {1, true, true, "GoAny", true},
        {1, true, true, "GoC", true},
        // Ordered: only the source's transitions before the running one may cut in.
        {1, true, false, "GoC", false},
        {1, false, false, "GoC", true},
        {1, true, true, "GoC2", false},
        {2, true, true, "GoC", false},
        {2, true, true, "GoC2", true},
        {3, true, true, "GoC2", false},
        {3, false, true, "GoC2", true},
        {4, true, true, "GoC", true},
        {5, true, true, "GoAny", false},
    };
    for (const auto& c : cases)
    {
        const std::string what = std::string("source ") + std::to_string(c.source) + (c.ordered ? " ordered" : " unordered") + (c.cFirst ? ", C first, " : ", C last, ") + c.cause;
        StateMachineRunner runner(InterruptionController(c.source, c.ordered, c.cFirst), {1});
        runner.SetBool("GoB", true);
        runner.Frame();
        ASSERT_TRUE(runner.State().m_InTransition) << what;
        // With GoB off, A's list has nothing left that could fire apart from the cause under test.
        runner.SetBool("GoB", false);
        runner.Frame();
        EXPECT_FLOAT_EQ(0.125f, runner.State().m_TransitionTime) << what;
        runner.SetBool(c.cause, true);
        const StateMachineResult result = runner.Frame();
        EXPECT_EQ(c.interrupts, result.interrupted) << what;
        EXPECT_EQ(c.interrupts ? 2u : 1u, runner.State().m_NextStateIndex) << what;
        EXPECT_EQ(c.interrupts, runner.State().m_InInterruptedTransition) << what;
        const float frozen = runner.State().m_CurrentStatePreviousTime;
        runner.Frame();
        EXPECT_FLOAT_EQ(c.interrupts ? 0.125f : 0.375f, runner.State().m_TransitionTime) << what;
        // The interrupted blend is frozen: the source state's time stops.
        if (c.interrupts)
        {
            EXPECT_EQ(frozen, runner.State().m_CurrentStatePreviousTime) << what;
        }
    }
}

TEST(StateMachineTests, ExitTimesFireOncePerLoopWithTheirOvershoot)
{
    const struct
    {
        float exitTime;
        float previous, current;
        bool fires;
        float overshoot;
    } cases[] = {
        {0.75f, 1.7f, 1.8f, true, 0.05f},
        {0.75f, 1.8f, 1.9f, false, 0},
        {0.75f, 1.9f, 2.8f, true, 0.05f},
        {1.5f, 1.4f, 1.6f, true, 0.1f},
        {1.5f, 2.4f, 2.6f, false, 0},
        {0.5f, 0.25f, 0.5f, true, 0},
    };
    TransitionConstant transition;
    transition.m_HasExitTime = true;
    for (const auto& c : cases)
    {
        transition.m_ExitTime = c.exitTime;
        // Starts at a value that no row expects, so a transition that fires without writing its
        // overshoot is noticed.
        float overshoot = -1;
        EXPECT_EQ(c.fires, EvaluateTransition(transition, c.previous, c.current, ParameterSource {}, overshoot)) << c.exitTime << " from " << c.previous << " to " << c.current;
        if (c.fires)
        {
            EXPECT_NEAR(c.overshoot, overshoot, 1e-5f);
        }
    }
    // Without exit time and conditions a transition never fires.
    transition.m_HasExitTime = false;
    float overshoot = 0;
    EXPECT_FALSE(EvaluateTransition(transition, 0, 5, ParameterSource {}, overshoot));
}

TEST(StateMachineTests, ConditionsHoldOnlyForTheirParameterKinds)
{
    ControllerDesc desc;
    desc.parameters = {{"F", kFloatType, 2.0f}, {"I", kIntType, 0, 3}, {"B", kBoolType, 0, 0, true}, {"T", kTriggerType}};
    // An empty machine and a plain layer are enough, since no state is run here.
    desc.stateMachines = {StateMachineDesc {}};
    desc.layers = {LayerDesc {}};
    memory::ChainedAllocator allocator(kMemAnimation, 4096);
    ControllerConstant* constant = BuildControllerConstant(desc, allocator);
    const ParameterSource parameters {constant->m_Values.Get(), constant->m_DefaultValues.Get()};
    const struct
    {
        uint32_t mode;
        const char* parameter;
        float threshold;
        bool holds;
    } cases[] = {
        {kConditionGreater, "F", 1.5f, true},
        {kConditionLess, "F", 1.5f, false},
        {kConditionEquals, "F", 2.0f, false},
        {kConditionGreater, "I", 2.5f, true},
        {kConditionEquals, "I", 3.0f, true},
        {kConditionNotEqual, "I", 3.0f, false},
        {kConditionIf, "I", 0, false},
        {kConditionIf, "B", 0, true},
        {kConditionIfNot, "B", 0, false},
        {kConditionIfNot, "T", 0, true},
        {kConditionGreater, "B", -1, false},
        {5, "I", 3.0f, false},
        {0, "B", 0, false},
        {kConditionIf, "Unknown", 0, false},
    };
    for (const auto& c : cases)
    {
        ConditionConstant condition;
        condition.m_ConditionMode = c.mode;
        condition.m_EventID = ValueNameID(c.parameter);
        condition.m_EventThreshold = c.threshold;
        EXPECT_EQ(c.holds, EvaluateCondition(condition, parameters)) << "mode " << c.mode << " on " << c.parameter;
    }
}

// Both transitions of A wait for Go, and the one back to A stands first. When refused it must not
// block the list, so the second is taken and B becomes current; when allowed it wins by its place
// and the machine stays in A.
TEST(StateMachineTests, SelfTransitionsAreSkippedUnlessAllowed)
{
    for (const bool allowed : {false, true})
    {
        ControllerDesc desc;
        desc.parameters = {{"Go", kBoolType}};
        StateMachineDesc machine;
        machine.name = "Base";
        TransitionDesc self = To(0, {{kConditionIf, "Go"}});
        self.canTransitionToSelf = allowed;
        machine.states = {ClipState("A", 0, {self, To(1, {{kConditionIf, "Go"}})}), ClipState("B", 0)};
        desc.stateMachines = {machine};
        desc.layers = {LayerDesc {}};
        StateMachineRunner runner(desc, {1});
        runner.SetBool("Go", true);
        runner.Frame();
        EXPECT_EQ(allowed ? 0u : 1u, runner.State().m_CurrentStateIndex) << (allowed ? "allowed" : "refused");
    }
}
}
