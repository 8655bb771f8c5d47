#include "Runtime/Animation/controller/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vuzuriz::animation
{
namespace
{
constexpr float kInfiniteDuration = std::numeric_limits<float>::infinity();

// Everything one evaluation passes between its steps.
struct MachineEvaluation
{
    const StateMachineConstant& machine;
    const StateMachineInput& input;
    StateMachineResult& result;
    StateMachineRuntimeState& state;
    StateMachineScratch& scratch;
    GotoStateRequest& request;
    bool requestHonoured = false;
    float takenOvershoot = 0;

    bool ContextLost() const { return input.context != nullptr && !input.context->IsValid(); }
};

const StateConstant* MachineState(const StateMachineConstant& machine, uint32_t index)
{
    return index < machine.m_StateConstantCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

const ValueConstant* ParameterEntry(const ParameterSource& parameters, uint32_t id)
{
    const int32_t index = FindValueIndex(parameters.constant, id);
    return index < 0 ? nullptr : &parameters.constant->m_ValueArray[uint32_t(index)];
}

uint32_t CountActiveClips(const MachineEvaluation& e, uint32_t motionSet, bool next)
{
    if (!next && e.state.m_InInterruptedTransition)
        return 1;
    const StateMixerSide& side = e.scratch.scratchSet.motionSets[motionSet].mixer.Side(next);
    uint32_t count = 0;
    for (uint32_t i = 0; i < side.inputCount; ++i)
        if (side.inputs[i].weight != 0)
            ++count;
    return count;
}

void AssignStateClips(MachineEvaluation& e, const StateConstant& state, bool next)
{
    for (uint32_t k = 0; k < e.scratch.scratchSet.motionSetCount; ++k)
    {
        const BlendTreeConstant* tree = state.GetBlendTree(k);
        if (tree == nullptr)
            continue;
        StateMixerSide& side = e.scratch.scratchSet.motionSets[k].mixer.Side(next);
        uint32_t input = 0;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            const uint32_t clip = tree->m_NodeArray[n]->m_ClipID;
            if (clip != kNoIndex && input + 1 < side.inputCount)
                side.inputs[input++].clipID = int32_t(clip);
        }
        for (; input + 1 < side.inputCount; ++input)
            side.inputs[input].clipID = -1;
        // The side is known by its first input's state (clip info, events): a leaf without
        // weight is not given the state when the tree is evaluated, so every input is given it
        // here.
        for (uint32_t i = 0; i + 1 < side.inputCount; ++i)
        {
            StateClipInput& clip = side.inputs[i];
            clip.stateNameID = state.m_NameID;
            clip.statePathID = state.m_PathID;
            clip.stateFullPathID = state.m_FullPathID;
            clip.stateTagID = state.m_TagID;
            clip.loop = state.m_Loop;
        }
    }
}

float ComputeStateSpeed(MachineEvaluation& e, const StateConstant& state, bool current)
{
    float modifier = 1;
    if (state.m_SpeedParamID != 0 && !GetFloatParameter(e.input.parameters, state.m_SpeedParamID, modifier))
        modifier = 1;
    (current ? e.state.m_CurrentStateSpeedModifier : e.state.m_NextStateSpeedModifier) = modifier;
    return e.input.speed * modifier * std::fabs(state.m_Speed);
}

float EvaluateStateMotionSets(MachineEvaluation& e, const StateConstant& state, bool next)
{
    bool stateMirror = state.m_Mirror;
    if (state.m_MirrorParamID != 0)
        GetBoolParameter(e.input.parameters, state.m_MirrorParamID, stateMirror);
    float cycleOffset = state.m_CycleOffset;
    if (state.m_CycleOffsetParamID != 0)
        GetFloatParameter(e.input.parameters, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = std::clamp(cycleOffset, 0.0f, 1.0f);

    float duration = 0;
    for (uint32_t k = 0; k < e.scratch.scratchSet.motionSetCount; ++k)
    {
        MotionSetScratch& set = e.scratch.scratchSet.motionSets[k];
        StateMixerSide& side = set.mixer.Side(next);
        for (uint32_t i = 0; i < side.inputCount; ++i)
            side.inputs[i].weight = 0;
        const BlendTreeConstant* tree = state.GetBlendTree(k);
        if (tree == nullptr)
            continue;
        EvaluateBlendTree(*tree, e.input.parameters, set.output, set.workspace, e.input.clips);
        for (uint32_t l = 0; l < set.output.capacity && set.output.leaves[l].clipID != -1; ++l)
        {
            const BlendTreeLeaf& leaf = set.output.leaves[l];
            if (uint32_t(leaf.leafIndex) + 1 >= side.inputCount)
                continue;
            StateClipInput& clip = side.inputs[leaf.leafIndex];
            clip.weight = leaf.weight;
            clip.timeScale = state.m_Speed * leaf.reciprocalDuration;
            clip.mirror = leaf.mirror != stateMirror;
            clip.cycleOffset = cycleOffset + leaf.cycleOffset + (stateMirror ? 0.5f : 0.0f);
            clip.stateNameID = state.m_NameID;
            clip.statePathID = state.m_PathID;
            clip.stateFullPathID = state.m_FullPathID;
            clip.stateTagID = state.m_TagID;
            clip.loop = state.m_Loop;
        }
        // Later motion sets cover earlier ones by their weight.
        float covered = 1;
        for (uint32_t j = k + 1; j < e.scratch.scratchSet.motionSetCount; ++j)
            if (state.GetBlendTree(j) != nullptr)
                covered *= 1.0f - (e.input.motionSetWeights != nullptr ? e.input.motionSetWeights[j] : 1.0f);
        const float weight = e.input.motionSetWeights != nullptr ? e.input.motionSetWeights[k] : 1.0f;
        duration += set.output.duration * weight * covered;
    }
    return duration;
}

void UpdateStateTime(MachineEvaluation& e, const StateConstant& state, bool current)
{
    float base = EvaluateStateMotionSets(e, state, !current);
    if (base == 0)
        base = 1;
    if (!current)
        e.state.m_NextStateBaseDuration = base;
    const float speed = ComputeStateSpeed(e, state, current);
    const float duration = speed == 0 ? kInfiniteDuration : base / std::fabs(speed);
    (current ? e.state.m_CurrentStateDuration : e.state.m_NextStateDuration) = duration;
    const float step = e.input.deltaTime * speed / base;
    float& previous = current ? e.state.m_CurrentStatePreviousTime : e.state.m_NextStatePreviousTime;

    float time;
    if (e.state.m_ActiveGotoState && e.request.stateID == 0)
    {
        time = e.request.normalizedTimeOffset + (std::isinf(duration) ? 0.0f : e.request.timeSeconds / duration);
        previous = time - step;
        e.state.m_ActiveGotoState = false;
        e.request.timeSeconds = 0;
    }
    else if (!current && e.requestHonoured)
    {
        time = (std::isinf(duration) ? 0.0f : e.request.timeSeconds / duration) + e.state.m_NextStatePreviousTime;
        previous = time - step;
        e.request.timeSeconds = 0;
    }
    else
        time = previous + step;

    for (uint32_t k = 0; k < e.scratch.scratchSet.motionSetCount; ++k)
    {
        StateMixerSide& side = e.scratch.scratchSet.motionSets[k].mixer.Side(!current);
        if (side.inputCount == 0)
            continue;
        bool anyClip = false;
        if (state.GetBlendTree(k) != nullptr)
        {
            float timeParameter = time;
            const bool driven = state.m_TimeParamID != 0 && GetFloatParameter(e.input.parameters, state.m_TimeParamID, timeParameter);
            for (uint32_t i = 0; i + 1 < side.inputCount; ++i)
            {
                StateClipInput& clip = side.inputs[i];
                if (clip.weight == 0 || clip.clipID < 0)
                    continue;
                anyClip = anyClip || clip.weight > 0;
                const float length = e.input.clips.Get(uint32_t(clip.clipID));
                clip.ikOnFeet = state.m_IKOnFeet;
                clip.writeDefaults = state.m_WriteDefaultValues;
                clip.time = (driven ? timeParameter : time) * length;
                clip.previousTime = previous * length;
                clip.normalizedTime = time;
                clip.stateDuration = duration;
                clip.stateSpeed = state.m_Speed;
                clip.speedModifier = current ? e.state.m_CurrentStateSpeedModifier : e.state.m_NextStateSpeedModifier;
            }
        }
        StateClipInput& defaults = side.inputs[side.inputCount - 1];
        if (!anyClip && !state.m_WriteDefaultValues)
        {
            defaults.weight = 1;
            e.scratch.scratchSet.motionSets[k].mixer.defaultsCaptureRequested = true;
            e.result.defaultPose = true;
        }
        else
        {
            defaults.weight = 0;
            e.result.defaultPose = false;
        }
    }
    previous = time;
    e.result.ikOnFeet = e.result.ikOnFeet || state.m_IKOnFeet;
}

void MarkConsumedTriggers(const MachineEvaluation& e, const WideOffsetPtr<WideOffsetPtr<ConditionConstant>>& conditions, uint32_t count)
{
    if (e.input.consumedTriggers == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ConditionConstant& condition = *conditions[i];
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const ValueConstant* entry = ParameterEntry(e.input.parameters, condition.m_EventID);
        if (entry != nullptr && entry->m_Type == kTriggerType && e.input.parameters.values != nullptr && entry->m_Index < e.input.parameters.values->m_BoolCount)
            e.input.consumedTriggers[entry->m_Index] = 1;
    }
}

bool ConditionsHold(const ParameterSource& parameters, const WideOffsetPtr<WideOffsetPtr<ConditionConstant>>& conditions, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!EvaluateCondition(*conditions[i], parameters))
            return false;
    return true;
}

// Follows entry and exit selectors down to a state; 0 when none can be reached.
uint32_t ResolveDestination(MachineEvaluation& e, uint32_t destination)
{
    // Each selector is passed at most once, so a loop of selectors ends.
    for (uint32_t hops = 0; hops <= e.machine.m_SelectorStateConstantCount; ++hops)
    {
        if (e.ContextLost() || destination == kNoIndex)
            return 0;
        if (destination < kSelectorStateEncoding)
            return destination;
        const uint32_t index = destination - kSelectorStateEncoding;
        if (index >= e.machine.m_SelectorStateConstantCount)
            return 0;
        const SelectorStateConstant& selector = *e.machine.m_SelectorStateConstantArray[index];
        e.state.m_TransitionType |= selector.m_IsEntry ? 2u : 4u;
        if (e.input.context != nullptr && e.input.context->WantsStateMachineCallbacks())
        {
            e.input.context->OnSubStateMachine(selector.m_IsEntry ? StateMachineContext::kSubStateMachineEnter : StateMachineContext::kSubStateMachineExit,
                selector.m_FullPathID, e.input.layerIndex);
            if (e.ContextLost())
                return 0;
        }
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t t = 0; t < selector.m_TransitionConstantCount && taken == nullptr; ++t)
        {
            const SelectorTransitionConstant& transition = *selector.m_TransitionConstantArray[t];
            if (ConditionsHold(e.input.parameters, transition.m_ConditionConstantArray, transition.m_ConditionConstantCount))
                taken = &transition;
        }
        if (taken == nullptr)
            return 0;
        MarkConsumedTriggers(e, taken->m_ConditionConstantArray, taken->m_ConditionConstantCount);
        destination = taken->m_Destination;
    }
    return 0;
}

// Answers whether a transition was taken; `lost` when a callback invalidated the controller.
bool EvaluateTransitionList(MachineEvaluation& e, const WideOffsetPtr<WideOffsetPtr<TransitionConstant>>& list, uint32_t count, float previous, float current, int32_t source, bool& lost)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant& transition = *list[i];
        float overshoot = 0;
        if (!EvaluateTransition(transition, previous, current, e.input.parameters, overshoot))
            continue;
        if (!transition.m_CanTransitionToSelf && !e.state.m_InTransition && transition.m_DestinationState == e.state.m_CurrentStateIndex)
            continue;
        MarkConsumedTriggers(e, transition.m_ConditionConstantArray, transition.m_ConditionConstantCount);
        e.state.m_TransitionType = 1;
        const uint32_t next = ResolveDestination(e, transition.m_DestinationState);
        if (e.ContextLost())
        {
            lost = true;
            return false;
        }
        e.state.m_InTransition = true;
        e.state.m_NextStateIndex = next;
        e.state.m_TransitionIndex = int32_t(i);
        e.state.m_TransitionSourceStateIndex = source;
        e.state.m_TransitionDuration = transition.m_TransitionDuration;
        e.state.m_TransitionOffset = transition.m_TransitionOffset;
        e.state.m_TransitionTime = 0;
        e.state.m_TransitionStartTime = transition.m_HasExitTime ? transition.m_ExitTime : current;
        e.state.m_FixedTransition = transition.m_HasFixedDuration;
        e.request = GotoStateRequest {};
        e.request.normalizedTimeOffset = transition.m_TransitionOffset;
        e.request.timeSeconds = std::isinf(e.state.m_CurrentStateDuration) ? 0.0f : overshoot * e.state.m_CurrentStateDuration;
        e.state.m_ActiveGotoState = true;
        e.takenOvershoot = overshoot;
        return true;
    }
    return false;
}

const TransitionConstant* GetActiveTransition(const StateMachineConstant& machine, const StateMachineRuntimeState& state)
{
    if (state.m_TransitionIndex < 0)
        return nullptr;
    const uint32_t index = uint32_t(state.m_TransitionIndex);
    if (state.m_TransitionSourceStateIndex < 0)
        return index < machine.m_AnyStateTransitionConstantCount ? machine.m_AnyStateTransitionConstantArray[index].Get() : nullptr;
    const StateConstant* source = MachineState(machine, uint32_t(state.m_TransitionSourceStateIndex));
    return source != nullptr && index < source->m_TransitionConstantCount ? source->m_TransitionConstantArray[index].Get() : nullptr;
}

int32_t InterruptionOrder(int32_t source, int32_t kind)
{
    if (kind == 0)
        return 0;
    switch (source)
    {
    case 1: return kind == 1 ? 1 : -1;
    case 2: return kind == 2 ? 1 : -1;
    case 3: return kind == 1 ? 1 : 2;
    case 4: return kind == 2 ? 1 : 2;
    default: return -1;
    }
}

enum class SearchList
{
    kAnyState,
    kCurrent,
    kNext,
};

// The lists searched, in order, while a transition with this interruption source runs.
uint32_t InterruptionPasses(int32_t source, SearchList* lists)
{
    lists[0] = SearchList::kAnyState;
    switch (source)
    {
    case 1: lists[1] = SearchList::kCurrent; return 2;
    case 2: lists[1] = SearchList::kNext; return 2;
    case 3: lists[1] = SearchList::kCurrent, lists[2] = SearchList::kNext; return 3;
    case 4: lists[1] = SearchList::kNext, lists[2] = SearchList::kCurrent; return 3;
    default: return 0;
    }
}

// Answers false when the controller became invalid.
bool SearchTransitions(MachineEvaluation& e, float currentPrevious, bool& fired)
{
    const TransitionConstant* running = e.state.m_InTransition ? GetActiveTransition(e.machine, e.state) : nullptr;
    SearchList lists[3] = {SearchList::kAnyState, SearchList::kCurrent, SearchList::kCurrent};
    uint32_t passes = 2;
    int32_t runningKind = 0, runningOrder = -1;
    if (e.state.m_InTransition)
    {
        passes = running != nullptr ? InterruptionPasses(running->m_InterruptionSource, lists) : 0;
        if (running != nullptr)
        {
            runningKind = e.state.m_TransitionSourceStateIndex < 0 ? 0 : (uint32_t(e.state.m_TransitionSourceStateIndex) == e.state.m_CurrentStateIndex ? 1 : 2);
            runningOrder = InterruptionOrder(running->m_InterruptionSource, runningKind);
        }
    }
    for (uint32_t pass = 0; pass < passes && !fired; ++pass)
    {
        const WideOffsetPtr<WideOffsetPtr<TransitionConstant>>* list = &e.machine.m_AnyStateTransitionConstantArray;
        uint32_t count = e.machine.m_AnyStateTransitionConstantCount;
        int32_t source = -1;
        float previous = currentPrevious, current = e.state.m_CurrentStatePreviousTime;
        if (lists[pass] != SearchList::kAnyState)
        {
            const bool next = lists[pass] == SearchList::kNext;
            const uint32_t index = next ? e.state.m_NextStateIndex : e.state.m_CurrentStateIndex;
            const StateConstant* state = MachineState(e.machine, index);
            if (state == nullptr)
                continue;
            list = &state->m_TransitionConstantArray;
            count = state->m_TransitionConstantCount;
            source = int32_t(index);
            if (next)
            {
                current = e.state.m_NextStatePreviousTime;
                previous = current - (std::isinf(e.state.m_NextStateDuration) || e.state.m_NextStateDuration == 0 ? 0.0f : e.input.deltaTime * e.input.speed / e.state.m_NextStateDuration);
            }
        }
        if (running != nullptr && running->m_OrderedInterruption)
        {
            if (runningOrder >= 0 && int32_t(pass) > runningOrder)
                break;
            // The running transition's own list is searched only up to the transition itself.
            if (int32_t(pass) == runningOrder && runningKind != 2)
                count = std::min(count, uint32_t(std::max(e.state.m_TransitionIndex, 0)));
        }
        bool lost = false;
        const bool wasInTransition = e.state.m_InTransition;
        fired = EvaluateTransitionList(e, *list, count, previous, current, source, lost);
        if (lost)
            return false;
        e.result.interrupted = wasInTransition && fired;
    }
    return true;
}

void CleanAfterTransition(MachineEvaluation& e)
{
    for (uint32_t k = 0; k < e.scratch.scratchSet.motionSetCount; ++k)
        e.scratch.scratchSet.motionSets[k].mixer.SwapStates();
    e.state.m_CleanAfterTransition = false;
    e.state.m_InInterruptedTransition = false;
}

void CompleteTransition(MachineEvaluation& e)
{
    StateMachineRuntimeState& s = e.state;
    e.result.completed = true;
    s.m_ExitStateIndex = s.m_CurrentStateIndex;
    s.m_ExitStatePreviousTime = s.m_CurrentStatePreviousTime;
    s.m_ExitStateDuration = s.m_CurrentStateDuration;
    s.m_ExitStateSpeedModifier = s.m_CurrentStateSpeedModifier;
    s.m_CurrentStateIndex = s.m_NextStateIndex;
    s.m_CurrentStatePreviousTime = s.m_NextStatePreviousTime;
    s.m_CurrentStateDuration = s.m_NextStateDuration;
    s.m_CurrentStateSpeedModifier = s.m_NextStateSpeedModifier;
    s.m_InTransition = false;
    s.m_InDynamicTransition = false;
    s.m_TransitionTime = 0;
    s.m_TransitionOffset = 0;
    s.m_TransitionIndex = -1;
    s.m_TransitionSourceStateIndex = -1;
    s.m_CleanAfterTransition = true;
}

void AdvanceTransition(MachineEvaluation& e, bool startedNow)
{
    StateMachineRuntimeState& s = e.state;
    const StateConstant* next = MachineState(e.machine, s.m_NextStateIndex);
    if (next == nullptr)
        return;
    if (startedNow || s.m_ResetPlayableGraph)
        AssignStateClips(e, *next, true);
    const TransitionConstant* running = GetActiveTransition(e.machine, s);
    const bool fixed = s.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    float unit = fixed ? 1.0f : s.m_CurrentStateDuration;
    if (unit == 0)
        unit = 1;
    const float step = startedNow || std::isinf(unit) ? 0.0f : e.input.deltaTime * e.input.speed / unit;
    if (s.m_TransitionDuration == 0)
        s.m_TransitionTime += 1;
    else
        s.m_TransitionTime += (step + (startedNow ? e.takenOvershoot : 0.0f)) / s.m_TransitionDuration;

    UpdateStateTime(e, *next, false);

    const float blend = std::clamp(s.m_TransitionTime, 0.0f, 1.0f);
    for (uint32_t k = 0; k < e.scratch.scratchSet.motionSetCount; ++k)
    {
        MotionSetMixer& mixer = e.scratch.scratchSet.motionSets[k].mixer;
        const bool hasCurrent = CountActiveClips(e, k, false) > 0;
        const bool hasNext = !mixer.interrupted && CountActiveClips(e, k, true) > 0;
        float* autoWeight = s.m_MotionSetAutoWeightArray.Get();
        float nextWeight;
        if (hasNext && !hasCurrent)
        {
            if (autoWeight != nullptr && k < s.m_MotionSetCount)
                autoWeight[k] = blend;
            nextWeight = 1;
        }
        else if (hasCurrent && !hasNext)
        {
            if (autoWeight != nullptr && k < s.m_MotionSetCount)
                autoWeight[k] = 1 - blend;
            nextWeight = 0;
        }
        else
        {
            nextWeight = blend;
            if (!hasCurrent && autoWeight != nullptr && k < s.m_MotionSetCount)
                autoWeight[k] = 0;
        }
        mixer.nextWeight = nextWeight;
        mixer.currentWeight = 1 - nextWeight;
    }
    if (s.m_TransitionTime >= 1)
        CompleteTransition(e);
}

void SetAutoWeights(MachineEvaluation& e)
{
    float* autoWeight = e.state.m_MotionSetAutoWeightArray.Get();
    for (uint32_t k = 0; autoWeight != nullptr && k < std::min(e.state.m_MotionSetCount, e.scratch.scratchSet.motionSetCount); ++k)
        autoWeight[k] = CountActiveClips(e, k, false) > 0 ? 1.0f : 0.0f;
}
}

void MotionSetMixer::SwapStates()
{
    currentSide ^= 1u;
    interrupted = false;
    poseCaptureRequested = false;
}

void MotionSetMixer::BeginInterruption(bool capture, bool interruptedWithoutClip)
{
    captureMode = capture;
    interrupted = interruptedWithoutClip;
}

BlendTreeScratchSet CreateBlendTreeScratchSet(const StateMachineConstant& constant, uint32_t nodeCount, memory::Allocator& allocator)
{
    BlendTreeScratchSet set;
    set.motionSetCount = constant.m_MotionSetCount;
    set.motionSets = NewBlobArray<MotionSetScratch>(allocator, constant.m_MotionSetCount);
    for (uint32_t k = 0; k < constant.m_MotionSetCount; ++k)
    {
        MotionSetScratch& motionSet = set.motionSets[k];
        CreateBlendTreeScratch(nodeCount, allocator, motionSet.output, motionSet.workspace);
        uint32_t leaves = 0;
        for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
            if (const BlendTreeConstant* tree = constant.m_StateConstantArray[s]->GetBlendTree(k))
            {
                uint32_t count = 0;
                for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
                    count += tree->m_NodeArray[n]->m_ClipID != kNoIndex ? 1 : 0;
                leaves = std::max(leaves, count);
            }
        for (StateMixerSide& side : motionSet.mixer.sides)
        {
            side.inputCount = leaves + 1;
            side.inputs = NewBlobArray<StateClipInput>(allocator, side.inputCount);
        }
    }
    return set;
}

StateMachineScratch* CreateStateMachineScratch(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineScratch* scratch = NewBlobRecord<StateMachineScratch>(allocator);
    uint32_t nodeCount = 0;
    for (uint32_t s = 0; s < constant.m_StateConstantCount; ++s)
    {
        const StateConstant& state = *constant.m_StateConstantArray[s];
        for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
            nodeCount = std::max(nodeCount, state.m_BlendTreeConstantArray[t]->m_NodeCount);
    }
    scratch->nodeCount = nodeCount;
    scratch->scratchSet = CreateBlendTreeScratchSet(constant, nodeCount, allocator);
    return scratch;
}

StateMachineResult* CreateStateMachineResult(memory::Allocator& allocator)
{
    return NewBlobRecord<StateMachineResult>(allocator);
}

ControllerScratch* CreateControllerScratch(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerScratch* scratch = NewBlobRecord<ControllerScratch>(allocator);
    const uint32_t machines = constant.m_StateMachineCount;
    scratch->stateMachineCount = machines;
    scratch->stateMachines = NewBlobArray<StateMachineScratch*>(allocator, machines);
    scratch->results = NewBlobArray<StateMachineResult*>(allocator, machines);
    uint32_t motionSets = 1;
    for (uint32_t s = 0; s < machines; ++s)
    {
        const StateMachineConstant& machine = *constant.m_StateMachineArray[s];
        scratch->stateMachines[s] = CreateStateMachineScratch(machine, allocator);
        scratch->results[s] = CreateStateMachineResult(allocator);
        motionSets = std::max(motionSets, machine.m_MotionSetCount);
    }
    // Flags are indexed by the parameters' bool storage.
    uint32_t flags = 0;
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& entry = values->m_ValueArray[i];
            if (entry.m_Type == kBoolType || entry.m_Type == kTriggerType)
                flags = std::max(flags, entry.m_Index + 1);
        }
    scratch->triggerFlagCount = flags;
    scratch->consumedTriggers = NewBlobArray<uint8_t>(allocator, flags);
    scratch->motionSetWeightCount = motionSets;
    scratch->motionSetWeights = NewBlobArray<float>(allocator, motionSets);
    return scratch;
}

bool EvaluateCondition(const ConditionConstant& condition, const ParameterSource& parameters)
{
    const uint32_t mode = condition.m_ConditionMode;
    if (mode == 0 || mode == 5 || mode > kConditionNotEqual)
        return false;
    const ValueConstant* entry = ParameterEntry(parameters, condition.m_EventID);
    if (entry == nullptr || parameters.values == nullptr)
        return false;
    const ValueArray& values = *parameters.values;
    if (entry->m_Type == kIntType && entry->m_Index < values.m_IntCount)
    {
        const float value = float(values.m_IntValues[entry->m_Index]);
        switch (mode)
        {
        case kConditionEquals: return value == condition.m_EventThreshold;
        case kConditionNotEqual: return value != condition.m_EventThreshold;
        case kConditionGreater: return value > condition.m_EventThreshold;
        case kConditionLess: return value < condition.m_EventThreshold;
        default: return false;
        }
    }
    if ((entry->m_Type == kBoolType || entry->m_Type == kTriggerType) && entry->m_Index < values.m_BoolCount)
    {
        const bool value = values.m_BoolValues[entry->m_Index];
        return mode == kConditionIf ? value : (mode == kConditionIfNot ? !value : false);
    }
    if (entry->m_Type == kFloatType && entry->m_Index < values.m_FloatCount)
    {
        const float value = values.m_FloatValues[entry->m_Index];
        return mode == kConditionGreater ? value > condition.m_EventThreshold : (mode == kConditionLess ? value < condition.m_EventThreshold : false);
    }
    return false;
}

bool EvaluateTransition(const TransitionConstant& transition, float previous, float current, const ParameterSource& parameters, float& overshoot)
{
    bool fires = transition.m_ConditionConstantCount > 0;
    overshoot = 0;
    if (transition.m_HasExitTime)
    {
        fires = false;
        const float exit = transition.m_ExitTime;
        if (exit > 1)
        {
            if (previous < exit && current >= exit)
                fires = true, overshoot = current - exit;
        }
        else
        {
            const float whole = std::floor(previous), currentWhole = std::floor(current);
            if (previous - whole < exit && exit <= current - whole)
                fires = true, overshoot = current - whole - exit;
            else if (whole != currentWhole && previous - currentWhole < exit && exit <= current - currentWhole)
                fires = true, overshoot = current - currentWhole - exit;
        }
    }
    return fires && ConditionsHold(parameters, transition.m_ConditionConstantArray, transition.m_ConditionConstantCount);
}

int32_t FindStateByID(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        if (machine.m_StateConstantArray[i]->m_FullPathID == id)
            return int32_t(i);
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        if (machine.m_StateConstantArray[i]->m_PathID == id)
            return int32_t(i);
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
        if (machine.m_StateConstantArray[i]->m_NameID == id)
            return int32_t(i);
    return -1;
}

void AssignCurrentStateClips(const StateMachineConstant& machine, StateMachineRuntimeState& state, StateMachineScratch& scratch)
{
    const StateMachineInput input;
    StateMachineResult result;
    GotoStateRequest none;
    MachineEvaluation e {machine, input, result, state, scratch, none};
    if (const StateConstant* current = MachineState(machine, state.m_CurrentStateIndex))
        AssignStateClips(e, *current, false);
}

void EvaluateStateMachineInitial(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineResult& result, StateMachineRuntimeState& state, StateMachineScratch& scratch)
{
    GotoStateRequest none;
    MachineEvaluation e {machine, input, result, state, scratch, input.request != nullptr ? *input.request : none};
    const StateConstant* current = MachineState(machine, state.m_CurrentStateIndex);
    if (current == nullptr)
        return;
    AssignStateClips(e, *current, false);
    UpdateStateTime(e, *current, true);
    SetAutoWeights(e);
}

void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineResult& result, StateMachineRuntimeState& state, StateMachineScratch& scratch)
{
    GotoStateRequest none;
    MachineEvaluation e {machine, input, result, state, scratch, input.request != nullptr ? *input.request : none};
    result.interrupted = false;
    const StateConstant* current = MachineState(machine, state.m_CurrentStateIndex);
    if (machine.m_StateConstantCount == 0 || current == nullptr)
    {
        for (uint32_t k = 0; k < state.m_MotionSetCount; ++k)
            state.m_MotionSetAutoWeightArray[k] = 0;
        return;
    }
    result.completed = false;

    if (state.m_CleanAfterTransition)
        CleanAfterTransition(e);
    if ((scratch.scratchSet.motionSetCount != 0 && CountActiveClips(e, 0, false) == 0) || (state.m_ResetPlayableGraph && !state.m_InInterruptedTransition))
        AssignStateClips(e, *current, false);
    for (uint32_t k = 0; k < scratch.scratchSet.motionSetCount; ++k)
        scratch.scratchSet.motionSets[k].mixer.currentWeight = 1, scratch.scratchSet.motionSets[k].mixer.nextWeight = 0;

    const float previousTime = state.m_CurrentStatePreviousTime;
    if (!state.m_InInterruptedTransition)
        UpdateStateTime(e, *current, true);
    else
    {
        const float speed = ComputeStateSpeed(e, *current, true);
        state.m_CurrentStateDuration = speed == 0 ? kInfiniteDuration : state.m_NextStateBaseDuration / std::fabs(speed);
    }
    if (state.m_InTransition)
    {
        state.m_InterruptedStateIndex = state.m_NextStateIndex;
        state.m_InterruptedStatePreviousTime = state.m_NextStatePreviousTime;
        state.m_InterruptedStateDuration = state.m_NextStateDuration;
        state.m_InterruptedStateSpeedModifier = state.m_NextStateSpeedModifier;
    }
    SetAutoWeights(e);

    if (state.m_ActiveGotoState && e.request.stateID != 0)
    {
        const int32_t target = FindStateByID(machine, e.request.stateID);
        if (target >= 0)
        {
            result.interrupted = state.m_InTransition;
            state.m_ActiveGotoState = false;
            state.m_InTransition = true;
            state.m_InDynamicTransition = true;
            state.m_NextStateIndex = uint32_t(target);
            state.m_TransitionIndex = -1;
            state.m_TransitionSourceStateIndex = -1;
            state.m_TransitionDuration = e.request.transitionDuration;
            state.m_TransitionOffset = e.request.normalizedTimeOffset;
            state.m_TransitionTime = e.request.transitionTime;
            state.m_FixedTransition = e.request.fixedDuration;
            state.m_TransitionStartTime = state.m_CurrentStatePreviousTime;
            state.m_NextStatePreviousTime = e.request.normalizedTimeOffset;
            e.requestHonoured = true;
        }
    }
    if (input.context == nullptr)
        return;

    bool fired = false;
    if (!e.requestHonoured && !state.m_InDynamicTransition)
        if (!SearchTransitions(e, previousTime, fired))
            return;

    if (result.interrupted)
    {
        if (!state.m_InInterruptedTransition)
        {
            for (uint32_t k = 0; k < scratch.scratchSet.motionSetCount; ++k)
                scratch.scratchSet.motionSets[k].mixer.BeginInterruption(result.ikOnFeet, CountActiveClips(e, k, false) == 0);
            state.m_InInterruptedTransition = true;
        }
        for (uint32_t k = 0; k < scratch.scratchSet.motionSetCount; ++k)
            scratch.scratchSet.motionSets[k].mixer.poseCaptureRequested = true;
    }
    if (state.m_InTransition)
        AdvanceTransition(e, fired || e.requestHonoured);
}

void ResetConsumedTriggers(const ValueArrayConstant& constant, ValueArray& values, uint8_t* consumed)
{
    if (consumed == nullptr)
        return;
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        const ValueConstant& entry = constant.m_ValueArray[i];
        if ((entry.m_Type == kBoolType || entry.m_Type == kTriggerType) && entry.m_Index < values.m_BoolCount && consumed[entry.m_Index] != 0)
        {
            if (entry.m_Type == kTriggerType)
                values.m_BoolValues[entry.m_Index] = false;
            consumed[entry.m_Index] = 0;
        }
    }
}
}
