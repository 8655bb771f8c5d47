/*
 * Builds, copies, restores and frees the runtime memory of a controller, and hands out CRC-32
 * identifiers for names. Live records come from CreateControllerRuntimeState as many separate
 * blocks, linked by offset pointers, and go back through ReleaseControllerMemory. A copy is a
 * single block: the LayOut functions run once without memory to learn its size and once more to
 * fill it, so both runs must take the same pieces in the same order. Because the two forms are
 * allocated differently, each has its own function to free it. RestoreControllerRuntimeState
 * writes a copy back into live records without replacing their blocks.
 */
#include "Runtime/Animation/controller/StateMachineRuntime.h"

#include "Runtime/Misc/CRC32.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace vuzuriz::animation
{
namespace
{
// The position in this list is the index that GetNameId takes, so kGravityWeightNameId (43) holds
// only while "GravityWeight" stays the entry at 43. A name inserted ahead of it shifts the later
// ones. A list shorter than kNameIdCount would compile but leave null entries, which ValueNameID
// cannot measure.
const char* const kNameIdNames[kNameIdCount] = {"T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC",
    "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration",
    "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT",
    "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT",
    "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY",
    "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

// Each fixed name with its CRC-32, built once on first use.
struct NameIdEntry
{
    uint32_t id;
    const char* name;
};
// Zeroed until GetNameIdTable has filled it, so it is read through that function and not directly.
NameIdEntry NameIdTable[kNameIdCount];
std::once_flag s_NameIdTableOnce;

// Lays a record and what it points to out front to back; without a base it only counts.
class BlobLayout
{
public:
    // Offsets are aligned relative to the base, so the base itself must have the largest alignment
    // that is asked for, which is 16 here.
    explicit BlobLayout(uint8_t* base)
        : m_Base(base) {}

    template<class T>
    T* Take(size_t count, size_t alignment = alignof(T))
    {
        // Rounds the running size up to the next multiple of the alignment, which must be a power
        // of two: at size 20 with alignment 16, (20 + 15) & ~15 gives 32. The gap is counted in
        // both passes, so the measured size includes it.
        m_Size = (m_Size + alignment - 1) & ~(alignment - 1);
        T* at = m_Base != nullptr ? reinterpret_cast<T*>(m_Base + m_Size) : nullptr;
        m_Size += sizeof(T) * count;
        return at;
    }
    size_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Base;
    size_t m_Size = 0;
};

// Takes room for the items and copies them bytewise, so T must not hold offset pointers of its
// own. For an empty or null source it takes no room and leaves the target as it was; callers
// therefore pass a target that is already null. In the counting pass the room is counted and the
// target is not written.
template<class T>
void CopyArray(BlobLayout& layout, uint32_t count, const WideOffsetPtr<T>& source, WideOffsetPtr<T>& target, size_t alignment)
{
    if (count == 0 || source.IsNull())
        return;
    T* items = layout.Take<T>(count, alignment);
    if (items == nullptr)
        return;
    std::memcpy(static_cast<void*>(items), source.Get(), sizeof(T) * count);
    target.Set(items);
}

ValueArray* LayOutValueArray(BlobLayout& layout, const ValueArray& source)
{
    ValueArray* values = layout.Take<ValueArray>(1, 16);
    if (values != nullptr)
    {
        new (values) ValueArray();
        values->m_PositionCount = source.m_PositionCount;
        values->m_QuaternionCount = source.m_QuaternionCount;
        values->m_ScaleCount = source.m_ScaleCount;
        values->m_FloatCount = source.m_FloatCount;
        values->m_IntCount = source.m_IntCount;
        values->m_BoolCount = source.m_BoolCount;
    }
    // While counting there is no record to point from, so the scratch only gives the CopyArray
    // calls something to bind their target to. The calls still have to run, as they add the arrays
    // to the size.
    ValueArray scratch;
    ValueArray& target = values != nullptr ? *values : scratch;
    CopyArray(layout, source.m_PositionCount, source.m_PositionValues, target.m_PositionValues, 16);
    CopyArray(layout, source.m_QuaternionCount, source.m_QuaternionValues, target.m_QuaternionValues, 16);
    CopyArray(layout, source.m_ScaleCount, source.m_ScaleValues, target.m_ScaleValues, 16);
    CopyArray(layout, source.m_FloatCount, source.m_FloatValues, target.m_FloatValues, 4);
    CopyArray(layout, source.m_IntCount, source.m_IntValues, target.m_IntValues, 4);
    CopyArray(layout, source.m_BoolCount, source.m_BoolValues, target.m_BoolValues, 1);
    return values;
}

StateMachineRuntimeState* LayOutStateMachine(BlobLayout& layout, const StateMachineRuntimeState& source)
{
    StateMachineRuntimeState* state = layout.Take<StateMachineRuntimeState>(1);
    StateMachineRuntimeState scratch;
    if (state != nullptr)
    {
        std::memcpy(static_cast<void*>(state), static_cast<const void*>(&source), sizeof(StateMachineRuntimeState));
        // The bytes just copied include the source's offset, which from the new address leads to
        // some unrelated place. It is cleared here because CopyArray sets it only when there are
        // weights to copy.
        state->m_MotionSetAutoWeightArray.Set(nullptr);
    }
    CopyArray(layout, source.m_MotionSetCount, source.m_MotionSetAutoWeightArray, state != nullptr ? state->m_MotionSetAutoWeightArray : scratch.m_MotionSetAutoWeightArray, 4);
    return state;
}

ControllerRuntimeState* LayOutController(BlobLayout& layout, const ControllerRuntimeState& source)
{
    ControllerRuntimeState* state = layout.Take<ControllerRuntimeState>(1, 16);
    if (state != nullptr)
    {
        // The offset pointers are not carried over from the source; they start null and are set
        // below as each part gets its place in the block.
        new (state) ControllerRuntimeState();
        state->m_StateMachineCount = source.m_StateMachineCount;
        state->m_LayerCount = source.m_LayerCount;
        state->m_FirstEval = source.m_FirstEval;
        state->m_InPlayback = source.m_InPlayback;
    }
    if (source.m_StateMachineCount != 0 && !source.m_StateMachineMemory.IsNull())
    {
        // The list of pointers comes first and the records follow it, each with its weights
        // directly behind. For two machines the order is list, record 0, weights 0, record 1,
        // weights 1.
        auto* machines = layout.Take<WideOffsetPtr<StateMachineRuntimeState>>(source.m_StateMachineCount, 8);
        if (state != nullptr)
            state->m_StateMachineMemory.Set(machines);
        for (uint32_t i = 0; i < source.m_StateMachineCount; ++i)
        {
            if (machines != nullptr)
                new (&machines[i]) WideOffsetPtr<StateMachineRuntimeState>();
            // A null entry takes no room and stays null in the copy, so the other machines keep
            // their indices.
            const StateMachineRuntimeState* machine = source.m_StateMachineMemory[i].Get();
            StateMachineRuntimeState* copy = machine != nullptr ? LayOutStateMachine(layout, *machine) : nullptr;
            if (machines != nullptr)
                machines[i].Set(copy);
        }
    }
    ControllerRuntimeState scratch;
    CopyArray(layout, source.m_LayerCount, source.m_LayerWeights, state != nullptr ? state->m_LayerWeights : scratch.m_LayerWeights, 4);
    if (const ValueArray* values = source.m_Values.Get())
    {
        ValueArray* copy = LayOutValueArray(layout, *values);
        if (state != nullptr)
            state->m_Values.Set(copy);
    }
    return state;
}
}

size_t ControllerRuntimeStateCopySize(const ControllerRuntimeState& source)
{
    // A null base makes every Take return null, so this pass adds up sizes without writing
    // anything.
    BlobLayout counter(nullptr);
    LayOutController(counter, source);
    return counter.GetSize();
}

ControllerRuntimeState* CopyControllerRuntimeState(const ControllerRuntimeState& source, memory::Allocator& allocator)
{
    // The source must not change shape between this measurement and the second pass, or the pieces
    // would no longer fit the block.
    const size_t size = ControllerRuntimeStateCopySize(source);
    auto* block = static_cast<uint8_t*>(allocator.Allocate(size, 16));
    if (block == nullptr)
        return nullptr;
    // Alignment gaps and struct padding would otherwise hold whatever the block contained before.
    std::memset(block, 0, size);
    BlobLayout writer(block);
    return LayOutController(writer, source);
}

namespace
{
// Compares the six counts and not the values, so two arrays of the same layout match whatever they
// hold.
bool SameShape(const ValueArray& a, const ValueArray& b)
{
    return a.m_PositionCount == b.m_PositionCount && a.m_QuaternionCount == b.m_QuaternionCount && a.m_ScaleCount == b.m_ScaleCount &&
           a.m_FloatCount == b.m_FloatCount && a.m_IntCount == b.m_IntCount && a.m_BoolCount == b.m_BoolCount;
}
}

bool RestoreControllerRuntimeState(ControllerRuntimeState& target, const ControllerRuntimeState& copy)
{
    // All checks, here and in the loop below, come before the first write. That is what leaves the
    // target untouched when the result is false, even if only the last state machine differs.
    if (copy.m_StateMachineCount != target.m_StateMachineCount || copy.m_LayerCount != target.m_LayerCount ||
        copy.m_Values.IsNull() != target.m_Values.IsNull() || (!copy.m_Values.IsNull() && !SameShape(*copy.m_Values, *target.m_Values)))
        return false;
    for (uint32_t i = 0; i < target.m_StateMachineCount; ++i)
    {
        const StateMachineRuntimeState* from = copy.m_StateMachineMemory.IsNull() ? nullptr : copy.m_StateMachineMemory[i].Get();
        const StateMachineRuntimeState* to = target.m_StateMachineMemory.IsNull() ? nullptr : target.m_StateMachineMemory[i].Get();
        // A machine must be present on both sides or absent on both. The motion set counts must
        // agree because the weights are later copied into the target's existing array, which has
        // room for its own count only.
        if ((from == nullptr) != (to == nullptr) || (from != nullptr && from->m_MotionSetCount != to->m_MotionSetCount))
            return false;
    }
    for (uint32_t i = 0; i < target.m_StateMachineCount; ++i)
    {
        const StateMachineRuntimeState* from = copy.m_StateMachineMemory.IsNull() ? nullptr : copy.m_StateMachineMemory[i].Get();
        if (from == nullptr)
            continue;
        StateMachineRuntimeState& to = *target.m_StateMachineMemory[i];
        // The record is copied whole but for its own array, whose offset is relative to where
        // the record lives.
        float* weights = to.m_MotionSetAutoWeightArray.Get();
        std::memcpy(static_cast<void*>(&to), static_cast<const void*>(from), sizeof(StateMachineRuntimeState));
        to.m_MotionSetAutoWeightArray.Set(weights);
        // With no weights on either side there is nothing to copy, and the live array keeps what
        // it has.
        if (weights != nullptr && !from->m_MotionSetAutoWeightArray.IsNull())
            std::memcpy(weights, from->m_MotionSetAutoWeightArray.Get(), sizeof(float) * from->m_MotionSetCount);
    }
    if (target.m_LayerCount != 0 && !target.m_LayerWeights.IsNull() && !copy.m_LayerWeights.IsNull())
        std::memcpy(target.m_LayerWeights.Get(), copy.m_LayerWeights.Get(), sizeof(float) * target.m_LayerCount);
    if (!copy.m_Values.IsNull())
        CopyValues(*copy.m_Values, *target.m_Values);
    // Besides this flag nothing else of the controller record is taken over: the counts are
    // already equal, and m_InPlayback keeps the target's value.
    target.m_FirstEval = copy.m_FirstEval;
    return true;
}

// One Deallocate is enough because every part lies inside the block that starts at the record.
// ReleaseControllerMemory must not be given a copy, since it would hand addresses from the middle
// of that block to the allocator.
void DestroyControllerRuntimeStateCopy(ControllerRuntimeState* copy, memory::Allocator& allocator)
{
    if (copy != nullptr)
        allocator.Deallocate(copy);
}

// Hashes the characters without the terminator and without any change of case, so "Speed" and
// "speed" are looked up as different names. The name must not be null.
uint32_t ValueNameID(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

namespace
{
const NameIdEntry* GetNameIdTable()
{
    // Threads that arrive during the first call wait until the table is full, so none of them sees
    // a half-built entry.
    std::call_once(s_NameIdTableOnce, [] {
        for (uint32_t i = 0; i < kNameIdCount; ++i)
            NameIdTable[i] = NameIdEntry {ValueNameID(kNameIdNames[i]), kNameIdNames[i]};
    });
    return NameIdTable;
}
}

// An index of kNameIdCount (103) or more gives 0, and GetNameIdName gives an empty string for it,
// instead of reading past the table.
uint32_t GetNameId(uint32_t index)
{
    return index < kNameIdCount ? GetNameIdTable()[index].id : 0;
}

const char* GetNameIdName(uint32_t index)
{
    return index < kNameIdCount ? GetNameIdTable()[index].name : "";
}

// The machine starts in its default state with no transition: the remaining fields keep the
// initial values of the struct, such as -1 for m_TransitionIndex. The weights are a block of their
// own, or null when the constant has no motion sets.
StateMachineRuntimeState* CreateStateMachineRuntimeState(const StateMachineConstant& constant, memory::Allocator& allocator)
{
    StateMachineRuntimeState* state = new (allocator.Allocate(sizeof(StateMachineRuntimeState), alignof(StateMachineRuntimeState))) StateMachineRuntimeState();
    state->m_MotionSetCount = constant.m_MotionSetCount;
    state->m_CurrentStateIndex = constant.m_DefaultState;
    if (constant.m_MotionSetCount != 0)
    {
        float* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * constant.m_MotionSetCount, 4));
        std::fill(weights, weights + constant.m_MotionSetCount, 0.0f);
        state->m_MotionSetAutoWeightArray.Set(weights);
    }
    return state;
}

void DestroyStateMachineRuntimeState(StateMachineRuntimeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    if (!state->m_MotionSetAutoWeightArray.IsNull())
        allocator.Deallocate(state->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(state);
}

ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& constant, memory::Allocator& allocator)
{
    ControllerRuntimeState* state = new (allocator.Allocate(sizeof(ControllerRuntimeState), alignof(ControllerRuntimeState))) ControllerRuntimeState();
    ValueArray* values = CreateValueArray(constant.m_Values.Get(), allocator);
    // The array is shaped by m_Values and then overwritten with the defaults, so both tables of
    // the constant have to describe the same parameters.
    if (const ValueArray* defaults = constant.m_DefaultValues.Get())
        CopyValues(*defaults, *values);
    state->m_Values.Set(values);
    state->m_LayerCount = constant.m_LayerCount;
    if (constant.m_LayerCount != 0)
    {
        float* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * constant.m_LayerCount, 4));
        // Each layer of the constant is dereferenced here, and each state machine further down, so
        // neither list may contain a null entry within its count.
        for (uint32_t i = 0; i < constant.m_LayerCount; ++i)
            weights[i] = constant.m_LayerArray[i]->m_DefaultWeight;
        state->m_LayerWeights.Set(weights);
    }
    state->m_StateMachineCount = constant.m_StateMachineCount;
    if (constant.m_StateMachineCount != 0)
    {
        auto* machines = static_cast<WideOffsetPtr<StateMachineRuntimeState>*>(allocator.Allocate(sizeof(WideOffsetPtr<StateMachineRuntimeState>) * constant.m_StateMachineCount, 8));
        for (uint32_t i = 0; i < constant.m_StateMachineCount; ++i)
        {
            // The allocator returns raw memory, so each pointer is constructed before it is set.
            // It is set in its final place because its offset counts from there.
            new (&machines[i]) WideOffsetPtr<StateMachineRuntimeState>();
            machines[i].Set(CreateStateMachineRuntimeState(*constant.m_StateMachineArray[i], allocator));
        }
        state->m_StateMachineMemory.Set(machines);
    }
    return state;
}

// Frees the parts before whatever points to them: the machines are reached through the list and
// the list through the record, so the record goes last. The allocator has to be the one the state
// was created with.
void ReleaseControllerMemory(ControllerRuntimeState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    for (uint32_t i = state->m_StateMachineCount; i > 0; --i)
        DestroyStateMachineRuntimeState(state->m_StateMachineMemory[i - 1].Get(), allocator);
    if (!state->m_StateMachineMemory.IsNull())
        allocator.Deallocate(state->m_StateMachineMemory.Get());
    if (!state->m_LayerWeights.IsNull())
        allocator.Deallocate(state->m_LayerWeights.Get());
    DestroyValueArray(state->m_Values.Get(), allocator);
    allocator.Deallocate(state);
}
}
