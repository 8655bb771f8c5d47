/*
 * Checks a controller constant before its indices are followed, and keeps the allocator used while
 * blobs are transferred. ValidateControllerConstant goes through state machines, then layers, then
 * parameters, and stops at the first problem with a message in the caller's buffer. The checks
 * match what evaluation assumes, such as children placed after their parent and blend arrays sized
 * to the child count. The allocator is set per thread by a scope object that restores the earlier
 * one when it ends.
 */
#include "Runtime/Animation/controller/ControllerConstant.h"

#include "Runtime/Serialize/CheckedReadTransfer.h"

#include <cstdarg>
#include <cstdio>

namespace vuzuriz
{
namespace
{
// One slot per thread, so transfers on different threads do not see each other's allocator. It is
// null unless a scope has set it.
thread_local memory::Allocator* t_BlobTransferAllocator = nullptr;
}

memory::Allocator* GetBlobTransferAllocator()
{
    return t_BlobTransferAllocator;
}

// Saving the previous allocator lets scopes nest. They must end in reverse order on the thread
// that opened them, or the slot is left with the wrong pointer.
ScopedBlobTransferAllocator::ScopedBlobTransferAllocator(memory::Allocator* allocator)
    : m_Previous(t_BlobTransferAllocator)
{
    t_BlobTransferAllocator = allocator;
}

ScopedBlobTransferAllocator::~ScopedBlobTransferAllocator()
{
    t_BlobTransferAllocator = m_Previous;
}
}

namespace vuzuriz::animation
{
namespace
{
// A motion set is one layer's view of a state machine; no controller has hundreds.
constexpr uint32_t kMaxMotionSets = 256;

// Carries the caller's buffer through the nested checks and remembers whether one has failed.
struct ControllerCheck
{
    char* error;
    size_t errorSize;
    bool ok = true;

    // Always returns false, so a check can report and leave in one statement. Only the first
    // message is written; vsnprintf cuts it to errorSize. On success the buffer is left untouched,
    // so callers must go by the result and not by the text.
    bool Fail(const char* format, ...)
    {
        if (ok)
        {
            va_list args;
            va_start(args, format);
            std::vsnprintf(error, errorSize, format, args);
            va_end(args);
        }
        ok = false;
        return false;
    }
};

// A destination shares one number range between states and selectors: values below
// kSelectorStateEncoding are states, the others are selectors after subtracting it.
// kSelectorStateEncoding + 2 thus needs at least three selectors. kNoIndex is valid and has to be
// tested first, before it is taken for one of the two.
bool DestinationIsValid(uint32_t destination, const StateMachineConstant& machine)
{
    if (destination == kNoIndex)
        return true;
    if (destination < kSelectorStateEncoding)
        return destination < machine.m_StateConstantCount;
    return destination - kSelectorStateEncoding < machine.m_SelectorStateConstantCount;
}

bool CheckConditions(ControllerCheck& check, const WideOffsetPtr<WideOffsetPtr<ConditionConstant>>& conditions, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (conditions[i].IsNull())
            return check.Fail("a transition has a missing condition %u", i);
    return true;
}

// Serves both the transitions of a state and the any-state transitions, so messages name the
// machine but not the state.
bool CheckTransitions(ControllerCheck& check, const WideOffsetPtr<WideOffsetPtr<TransitionConstant>>& list, uint32_t count, const StateMachineConstant& machine, uint32_t machineIndex)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        if (transition == nullptr)
            return check.Fail("state machine %u has a missing transition %u", machineIndex, i);
        if (!DestinationIsValid(transition->m_DestinationState, machine))
            return check.Fail("state machine %u has a transition to state %u, which does not exist", machineIndex, transition->m_DestinationState);
        if (!CheckConditions(check, transition->m_ConditionConstantArray, transition->m_ConditionConstantCount))
            return false;
    }
    return true;
}

// EvaluateBlendTree trusts the node's child count, while the planar weight functions loop over the
// position count, so the two must agree. Pair arrays are read at k * n + i, whose largest value is
// n * n - 1, hence the exact square.
bool CheckBlend2d(ControllerCheck& check, const Blend2dDataConstant* data, uint32_t children)
{
    if (data == nullptr)
        return check.Fail("a two-dimensional blend node has no blend data");
    // The product is taken in 64 bits because 65536 children would wrap to 0 in 32 bits and match
    // an empty array.
    const uint64_t pairs = uint64_t(children) * children;
    if (data->m_ChildPositionCount != children || data->m_ChildMagnitudeCount != children || data->m_ChildPairVectorCount != pairs || data->m_ChildPairAvgMagInvCount != pairs || data->m_ChildNeighborListCount != children)
        return check.Fail("a two-dimensional blend node's data does not match its %u children", children);
    // Neighbour numbers index the positions and pair data directly during evaluation, so one out
    // of range would read past them.
    for (uint32_t i = 0; i < children; ++i)
    {
        const MotionNeighborList& list = data->m_ChildNeighborListArray[i];
        for (uint32_t k = 0; k < list.m_Count; ++k)
            if (list.m_NeighborArray[k] >= children)
                return check.Fail("a two-dimensional blend node names neighbour %u of %u children", list.m_NeighborArray[k], children);
    }
    return true;
}

// Makes the single forward walk of EvaluateBlendTree valid. Requiring later children also rules
// out cycles, since indices grow along each path.
bool CheckBlendTree(ControllerCheck& check, const BlendTreeConstant& tree)
{
    for (uint32_t n = 0; n < tree.m_NodeCount; ++n)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get();
        if (node == nullptr)
            return check.Fail("a blend tree has a missing node %u", n);
        // A clip makes the node a leaf. Evaluation does not look at a leaf's children or blend
        // data, so they are not checked.
        if (node->m_ClipID != kNoIndex)
            continue;
        // Children follow their parent: the tree is walked once, front to back.
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
            if (node->m_ChildIndices[c] <= n || node->m_ChildIndices[c] >= tree.m_NodeCount)
                return check.Fail("blend tree node %u has child %u, which is not a later node of the tree", n, node->m_ChildIndices[c]);
        // The weight buffers hold one entry per node; a child named twice must not overrun them.
        if (node->m_ChildCount >= tree.m_NodeCount - n)
            return check.Fail("blend tree node %u has %u children but only %u later nodes", n, node->m_ChildCount, tree.m_NodeCount - n - 1);
        // A node without children is accepted with no blend data, because evaluation skips it
        // before reading any.
        if (node->m_ChildCount == 0)
            continue;
        // Each type must bring one threshold, position or parameter per child. Unknown types pass,
        // as evaluation gives their children no weight.
        switch (node->m_BlendType)
        {
        case kBlend1D:
            if (node->m_Blend1dData.IsNull() || node->m_Blend1dData->m_ChildCount != node->m_ChildCount)
                return check.Fail("blend tree node %u has no threshold for each of its children", n);
            break;
        case kBlendSimpleDirectional2D:
        case kBlendFreeformDirectional2D:
        case kBlendFreeformCartesian2D:
            if (!CheckBlend2d(check, node->m_Blend2dData.Get(), node->m_ChildCount))
                return false;
            break;
        case kBlendDirect:
            if (node->m_BlendDirectData.IsNull() || node->m_BlendDirectData->m_ChildBlendEventIDCount != node->m_ChildCount)
                return check.Fail("blend tree node %u has no parameter for each of its children", n);
            break;
        default:
            break;
        }
    }
    return true;
}

bool CheckStateMachine(ControllerCheck& check, const StateMachineConstant& machine, uint32_t index)
{
    if (machine.m_MotionSetCount > kMaxMotionSets)
        return check.Fail("state machine %u has %u motion sets", index, machine.m_MotionSetCount);
    // A machine without states is allowed, and its default state is then not checked.
    if (machine.m_StateConstantCount != 0 && machine.m_DefaultState >= machine.m_StateConstantCount)
        return check.Fail("state machine %u starts in state %u of %u", index, machine.m_DefaultState, machine.m_StateConstantCount);
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        if (state == nullptr)
            return check.Fail("state machine %u has a missing state %u", index, s);
        if (!CheckTransitions(check, state->m_TransitionConstantArray, state->m_TransitionConstantCount, machine, index))
            return false;
        // The index array has one entry per motion set. -1 means the state has no tree there;
        // other negative values are refused before the cast to unsigned could turn them into large
        // numbers.
        for (uint32_t k = 0; k < state->m_BlendTreeConstantIndexCount; ++k)
        {
            const int32_t tree = state->m_BlendTreeConstantIndexArray[k];
            if (tree != -1 && (tree < 0 || uint32_t(tree) >= state->m_BlendTreeConstantCount))
                return check.Fail("state %u of state machine %u names blend tree %d of %u", s, index, tree, state->m_BlendTreeConstantCount);
        }
        for (uint32_t t = 0; t < state->m_BlendTreeConstantCount; ++t)
        {
            if (state->m_BlendTreeConstantArray[t].IsNull())
                return check.Fail("state %u of state machine %u has a missing blend tree", s, index);
            // The null test above must come first, since the tree is passed on by reference.
            if (!CheckBlendTree(check, *state->m_BlendTreeConstantArray[t]))
                return false;
        }
    }
    if (!CheckTransitions(check, machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount, machine, index))
        return false;
    // Selector transitions have their own type, so their destinations and conditions are checked
    // here by the same rules as ordinary transitions.
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantCount; ++s)
    {
        const SelectorStateConstant* selector = machine.m_SelectorStateConstantArray[s].Get();
        if (selector == nullptr)
            return check.Fail("state machine %u has a missing selector %u", index, s);
        for (uint32_t t = 0; t < selector->m_TransitionConstantCount; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition == nullptr)
                return check.Fail("selector %u of state machine %u has a missing transition", s, index);
            if (!DestinationIsValid(transition->m_Destination, machine))
                return check.Fail("selector %u of state machine %u leads to state %u, which does not exist", s, index, transition->m_Destination);
            if (!CheckConditions(check, transition->m_ConditionConstantArray, transition->m_ConditionConstantCount))
                return false;
        }
    }
    return true;
}

// Counts how many values of a kind the table declares, which is the limit for m_Index. Triggers
// are added to the bools because both use the bool array: two bools and one trigger give 3, so
// indices 0 to 2 are valid.
uint32_t KindCount(const ValueArrayConstant& values, uint32_t type)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < values.m_Count; ++i)
    {
        const uint32_t t = values.m_ValueArray[i].m_Type;
        if (t == type || (type == kBoolType && t == kTriggerType))
            ++count;
    }
    return count;
}
}

// Goes from motion set to tree index to tree. Null means the state has nothing to play for that
// set, either because the set is out of range or because its entry is -1, so callers must test the
// result.
const BlendTreeConstant* StateConstant::GetBlendTree(uint32_t motionSet) const
{
    if (motionSet >= m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = m_BlendTreeConstantIndexArray[motionSet];
    if (index < 0 || uint32_t(index) >= m_BlendTreeConstantCount)
        return nullptr;
    return m_BlendTreeConstantArray[uint32_t(index)].Get();
}

// The second argument is ignored. An error buffer is needed even if the caller wants only the
// result, since a failure formats into it.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t, char* error, size_t errorSize)
{
    ControllerCheck check {error, errorSize};
    for (uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        if (constant.m_StateMachineArray[m].IsNull())
            return check.Fail("state machine %u is missing", m);
        if (!CheckStateMachine(check, *constant.m_StateMachineArray[m], m))
            return false;
    }
    // Layers come after the machines because the motion set test dereferences the machine a layer
    // names, which the loop above has shown to be present. The machine index is tested first for
    // the same reason.
    for (uint32_t l = 0; l < constant.m_LayerCount; ++l)
    {
        const LayerConstant* layer = constant.m_LayerArray[l].Get();
        if (layer == nullptr)
            return check.Fail("layer %u is missing", l);
        if (layer->m_StateMachineIndex >= constant.m_StateMachineCount)
            return check.Fail("layer %u plays state machine %u of %u", l, layer->m_StateMachineIndex, constant.m_StateMachineCount);
        if (layer->m_StateMachineMotionSetIndex >= constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount)
            return check.Fail("layer %u plays motion set %u of a state machine with %u", l, layer->m_StateMachineMotionSetIndex,
                constant.m_StateMachineArray[layer->m_StateMachineIndex]->m_MotionSetCount);
    }
    // The parameter table is optional; a constant without one passes.
    if (const ValueArrayConstant* values = constant.m_Values.Get())
        for (uint32_t i = 0; i < values->m_Count; ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            // Triggers are judged as bools, matching KindCount and the array GetBoolParameter
            // reads.
            const uint32_t kind = value.m_Type == kTriggerType ? uint32_t(kBoolType) : value.m_Type;
            if (kind != kFloatType && kind != kIntType && kind != kBoolType && kind != kPositionType && kind != kQuaternionType && kind != kScaleType)
                return check.Fail("parameter %u has the unknown type %u", i, value.m_Type);
            // The position is relative to values of the same kind, not to the table: with two
            // floats followed by one bool, the bool must be stored at 0.
            if (value.m_Index >= KindCount(*values, kind))
                return check.Fail("parameter %u is stored at %u, past the values of its type", i, value.m_Index);
        }
    return true;
}

// For ControllerConstant the last argument is the member name ValidateControllerConstant reads.
// The layer count and array are registered as a pair because the count bounds the loop over the
// array.
void RegisterVuzurizFieldRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}
}
