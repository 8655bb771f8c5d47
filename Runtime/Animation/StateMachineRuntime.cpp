#include "Runtime/Animation/StateMachineRuntime.h"

#include "Runtime/Misc/CRC32.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace vuzuriz::animation
{
namespace
{
size_t AlignRuntimeOffset(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

struct ValueKindCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

ValueKindCounts CountValueKinds(const ValueArrayConstant* constant)
{
    ValueKindCounts counts;
    for (uint32_t i = 0; constant != nullptr && i < constant->m_Count; ++i)
        switch (constant->m_ValueArray[i].m_Type)
        {
        case kPositionType: ++counts.positions; break;
        case kQuaternionType: ++counts.quaternions; break;
        case kScaleType: ++counts.scales; break;
        case kFloatType: ++counts.floats; break;
        case kIntType: ++counts.ints; break;
        case kBoolType:
        case kTriggerType: ++counts.bools; break;
        default: break;
        }
    return counts;
}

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

uint32_t ValueNameID(const char* name)
{
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

uint32_t GetNameId(uint32_t index)
{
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

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const ValueKindCounts counts = CountValueKinds(constant);
    size_t size = AlignRuntimeOffset(sizeof(ValueArray), 16);
    const size_t positionsAt = size;
    size += 16 * size_t(counts.positions);
    const size_t quaternionsAt = size;
    size += 16 * size_t(counts.quaternions);
    const size_t scalesAt = size;
    size += 16 * size_t(counts.scales);
    const size_t floatsAt = size;
    size += 4 * size_t(counts.floats);
    const size_t intsAt = size;
    size += 4 * size_t(counts.ints);
    const size_t boolsAt = size;
    size += counts.bools;

    uint8_t* block = static_cast<uint8_t*>(allocator.Allocate(size, 64));
    std::memset(block, 0, size);
    ValueArray* values = new (block) ValueArray();
    values->m_PositionCount = counts.positions;
    values->m_QuaternionCount = counts.quaternions;
    values->m_ScaleCount = counts.scales;
    values->m_FloatCount = counts.floats;
    values->m_IntCount = counts.ints;
    values->m_BoolCount = counts.bools;
    values->m_PositionValues.Set(counts.positions ? reinterpret_cast<math::float4*>(block + positionsAt) : nullptr);
    values->m_QuaternionValues.Set(counts.quaternions ? reinterpret_cast<math::float4*>(block + quaternionsAt) : nullptr);
    values->m_ScaleValues.Set(counts.scales ? reinterpret_cast<math::float4*>(block + scalesAt) : nullptr);
    values->m_FloatValues.Set(counts.floats ? reinterpret_cast<float*>(block + floatsAt) : nullptr);
    values->m_IntValues.Set(counts.ints ? reinterpret_cast<int32_t*>(block + intsAt) : nullptr);
    values->m_BoolValues.Set(counts.bools ? reinterpret_cast<bool*>(block + boolsAt) : nullptr);
    for (uint32_t i = 0; i < counts.positions; ++i)
        values->m_PositionValues[i] = math::float4(0, 0, 0, 0);
    for (uint32_t i = 0; i < counts.quaternions; ++i)
        values->m_QuaternionValues[i] = math::float4(0, 0, 0, 1);
    for (uint32_t i = 0; i < counts.scales; ++i)
        values->m_ScaleValues[i] = math::float4(1, 1, 1, 0);
    return values;
}

void DestroyValueArray(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

void CopyValueArray(const ValueArray& source, ValueArray& destination)
{
    auto copy = [](auto* to, const auto* from, uint32_t toCount, uint32_t fromCount) {
        const uint32_t count = std::min(toCount, fromCount);
        if (count != 0 && to != nullptr && from != nullptr)
            std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(*to) * count);
    };
    copy(destination.m_PositionValues.Get(), source.m_PositionValues.Get(), destination.m_PositionCount, source.m_PositionCount);
    copy(destination.m_QuaternionValues.Get(), source.m_QuaternionValues.Get(), destination.m_QuaternionCount, source.m_QuaternionCount);
    copy(destination.m_ScaleValues.Get(), source.m_ScaleValues.Get(), destination.m_ScaleCount, source.m_ScaleCount);
    copy(destination.m_FloatValues.Get(), source.m_FloatValues.Get(), destination.m_FloatCount, source.m_FloatCount);
    copy(destination.m_IntValues.Get(), source.m_IntValues.Get(), destination.m_IntCount, source.m_IntCount);
    copy(destination.m_BoolValues.Get(), source.m_BoolValues.Get(), destination.m_BoolCount, source.m_BoolCount);
}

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
    if (const ValueArray* defaults = constant.m_DefaultValues.Get())
        CopyValueArray(*defaults, *values);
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
            new (&machines[i]) WideOffsetPtr<StateMachineRuntimeState>();
            machines[i].Set(CreateStateMachineRuntimeState(*constant.m_StateMachineArray[i], allocator));
        }
        state->m_StateMachineMemory.Set(machines);
    }
    return state;
}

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
