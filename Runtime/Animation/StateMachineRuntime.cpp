/*
 * Creates and frees the mutable state that a controller and its state machines need at run time,
 * and maps well-known value names to CRC32 ids. Creating a controller state builds its values,
 * layer weights and one state per state machine from the constants. Memory comes piecewise from
 * the given allocator, so the matching destroy function has to get the same one.
 */
#include "Runtime/Animation/StateMachineRuntime.h"

#include "Runtime/Misc/CRC32.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vuzuriz::animation
{
namespace
{
// The position in this table is the index that `GetNameId` takes, so the order must follow the
// index constants. An entry left out at the end would be a null pointer, on which `ValueNameID`
// would call `strlen`.
const char* const kNameIdNames[kNameIdCount] = {"T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB", "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC",
    "OutD", "OutE", "Num", "Den", "Rem", "DampTime", "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition", "NextStateStartTime", "TransitionDuration",
    "TransitionOffset", "TransitionStartTime", "StateMachineWeight", "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX",
    "LeftFoot.WeightT", "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX", "RightFootX", "LeftFootSpeedT",
    "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT", "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT",
    "RootSpeedQ", "RootStableT", "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX", "PositionY",
    "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY", "ScaleZ", "DynamicCurve"};

uint32_t s_NameIds[kNameIdCount];
std::once_flag s_NameIdsOnce;
}

// The name must not be null. Its terminating zero is not part of the hash.
uint32_t ValueNameID(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

uint32_t GetNameId(uint32_t index)
{
    // Fills the table on the first request, whichever thread makes it; other threads arriving
    // meanwhile wait until the ids are complete.
    std::call_once(s_NameIdsOnce, [] {
        for (uint32_t i = 0; i < kNameIdCount; ++i)
            s_NameIds[i] = ValueNameID(kNameIdNames[i]);
    });
    return index < kNameIdCount ? s_NameIds[index] : 0;
}

const char* GetNameIdName(uint32_t index)
{
    return index < kNameIdCount ? kNameIdNames[index] : "";
}

// Starts in the default state with the motion set weights at zero. Without motion sets no array is
// allocated and its pointer stays null, which the destroy function checks.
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

// The weight array goes first, because the only pointer to it lives inside the state.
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
    // The new array already holds neutral values, so a controller without defaults still starts
    // defined. Defaults overwrite them as far as both arrays reach.
    ValueArray* values = CreateValueArray(constant.m_Values.Get(), allocator);
    if (const ValueArray* defaults = constant.m_DefaultValues.Get())
        CopyValues(*defaults, *values);
    state->m_Values.Set(values);
    state->m_LayerCount = constant.m_LayerCount;
    if (constant.m_LayerCount != 0)
    {
        float* weights = static_cast<float*>(allocator.Allocate(sizeof(float) * constant.m_LayerCount, 4));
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
            // The allocator returns raw memory, so the pointer object has to be constructed before
            // `Set` is called on it.
            new (&machines[i]) WideOffsetPtr<StateMachineRuntimeState>();
            machines[i].Set(CreateStateMachineRuntimeState(*constant.m_StateMachineArray[i], allocator));
        }
        state->m_StateMachineMemory.Set(machines);
    }
    return state;
}

// Frees from the inside out: the machines before the array that points to them, and the controller
// state last, since it holds the remaining pointers. Null is accepted.
void DestroyControllerRuntimeState(ControllerRuntimeState* state, memory::Allocator& allocator)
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
