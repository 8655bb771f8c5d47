#pragma once

// State machine evaluation: once per frame each layer's state machine advances its current
// state, tests transitions against the parameters in the order the running transition's
// interruption settings allow, honours a script's request to play or cross-fade to a state,
// and sets the weights with which the current and the next state blend.

#include "Runtime/Animation/controller/BlendTree.h"
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include <cstdint>

namespace vuzuriz::animation
{
// One clip input of a state's clip mixer: the clip it plays and what the evaluation hands it.
struct StateClipInput
{
    int32_t clipID = -1;
    float weight = 0;
    float timeScale = 1;
    bool mirror = false;
    float cycleOffset = 0;
    uint32_t stateNameID = 0, statePathID = 0, stateFullPathID = 0, stateTagID = 0;
    bool loop = false;
    bool ikOnFeet = false;
    bool writeDefaults = false;
    // Seconds into the clip, now and at the previous evaluation.
    float time = 0;
    float previousTime = 0;
    float normalizedTime = 0;
    float stateDuration = 0;
    float stateSpeed = 0;
    float speedModifier = 0;
};

// The clip mixer of one side: one input per leaf, then the default-values input.
struct StateMixerSide
{
    uint32_t inputCount = 0;
    StateClipInput* inputs = nullptr;
};

// What the evaluation drives per motion set: the current and the next state's clip mixers and
// the weights with which the two blend.
struct MotionSetMixer
{
    StateMixerSide sides[2];
    uint32_t currentSide = 0;
    float currentWeight = 1;
    float nextWeight = 0;
    // Set when a running transition was interrupted: the present blend is captured as a pose.
    bool interrupted = false;
    bool captureMode = false;
    bool poseCaptureRequested = false;
    bool defaultsCaptureRequested = false;

    StateMixerSide& Side(bool next) { return sides[currentSide ^ (next ? 1u : 0u)]; }
    const StateMixerSide& Side(bool next) const { return sides[currentSide ^ (next ? 1u : 0u)]; }
    // The next side becomes the current one after a transition completes.
    void SwapStates();
    void BeginInterruption(bool capture, bool interruptedWithoutClip);
};

struct MotionSetScratch
{
    BlendTreeOutput output;
    BlendTreeWorkspace workspace;
    MotionSetMixer mixer;
};

// Per motion set of a state machine: the leaf output, the node weight buffers and the mixer.
struct BlendTreeScratchSet
{
    uint32_t motionSetCount = 0;
    MotionSetScratch* motionSets = nullptr;
};

// Sized for `nodeCount` blend tree nodes and the largest leaf count of each motion set.
BlendTreeScratchSet CreateBlendTreeScratchSet(const StateMachineConstant& constant, uint32_t nodeCount, memory::Allocator& allocator);

struct StateMachineScratch
{
    BlendTreeScratchSet scratchSet;
    // The largest node count of any blend tree of any state: what the set was sized with.
    uint32_t nodeCount = 0;
};

// Sized for the largest blend tree and leaf count of every motion set of the state machine.
StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, memory::Allocator& allocator);

struct StateMachineResult
{
    bool ikOnFeet = false;
    bool defaultPose = false;
    bool interrupted = false;
    bool completed = false;
};

// One per state machine of a controller instance, every flag false.
StateMachineResult* CreateStateMachineResult(memory::Allocator& allocator);

// Per instance of a controller, reused every update: each state machine's workspace and
// result, one trigger-consumed flag per bool or trigger parameter (null when there is none),
// and the motion-set weights of the state machine being updated (as many as the largest
// motion-set count, at least one).
struct ControllerScratch
{
    uint32_t stateMachineCount = 0;
    StateMachineScratch** stateMachines = nullptr;
    StateMachineResult** results = nullptr;
    uint32_t triggerFlagCount = 0;
    uint8_t* consumedTriggers = nullptr;
    uint32_t motionSetWeightCount = 0;
    float* motionSetWeights = nullptr;
};

ControllerScratch* CreateControllerScratch(const ControllerConstant& constant, memory::Allocator& allocator);

// A script's request to play (duration 0) or cross-fade to a state.
struct GotoStateRequest
{
    // Full path, path or name ID of the target; 0 repositions the current state.
    uint32_t stateID = 0;
    float normalizedTimeOffset = 0;
    float timeSeconds = 0;
    float transitionDuration = 0;
    float transitionTime = 0;
    bool fixedDuration = false;
};

// The controller that runs the state machine: a callback during evaluation may invalidate it,
// after which the evaluation stops.
class StateMachineContext
{
public:
    enum : int
    {
        kSubStateMachineEnter = 32,
        kSubStateMachineExit = 64,
    };
    virtual ~StateMachineContext() {}
    virtual bool IsValid() const { return true; }
    virtual bool WantsStateMachineCallbacks() const { return false; }
    virtual void OnSubStateMachine(int, uint32_t, int32_t) {}
};

struct StateMachineInput
{
    float deltaTime = 0;
    ClipLengths clips;
    float speed = 1;
    ParameterSource parameters;
    // Per motion set, the weight with which it counts towards the state's duration (null: 1).
    const float* motionSetWeights = nullptr;
    GotoStateRequest* request = nullptr;
    int32_t firstEval = 0;
    // Null: states advance but no transition is searched.
    StateMachineContext* context = nullptr;
    int32_t layerIndex = 0;
    // One flag per bool or trigger value, set for each trigger a taken transition used.
    uint8_t* consumedTriggers = nullptr;
};

bool EvaluateCondition(const ConditionConstant& condition, const ParameterSource& parameters);
// Whether the transition fires between the normalized times `previous` and `current`, and by
// how much the exit time was passed.
bool EvaluateTransition(const TransitionConstant& transition, float previous, float current, const ParameterSource& parameters, float& overshoot);
int32_t FindStateByID(const StateMachineConstant& machine, uint32_t id);

// Puts the clips of the current state's motions on its side of every motion set, as before any
// update; their weights stay 0 until the state machine is evaluated.
void AssignCurrentStateClips(const StateMachineConstant& machine, StateMachineRuntimeState& state, StateMachineScratch& scratch);
void EvaluateStateMachineInitial(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineResult& result, StateMachineRuntimeState& state, StateMachineScratch& scratch);
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineResult& result, StateMachineRuntimeState& state, StateMachineScratch& scratch);

// Sets every trigger that a taken transition used back to false and clears its flag.
void ResetConsumedTriggers(const ValueArrayConstant& constant, ValueArray& values, uint8_t* consumed);
}
