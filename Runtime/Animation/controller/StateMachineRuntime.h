#pragma once

// The per-instance records of a controller: its parameter values, the runtime state of each
// state machine, and the scratch that the evaluation reuses every frame. Every record comes
// from the allocator the caller passes and goes back to it.

#include "Runtime/Animation/controller/ControllerConstant.h"

#include <cstdint>

namespace vuzuriz::animation
{
struct StateMachineRuntimeState
{
    uint32_t m_MotionSetCount = 0;
    WideOffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_InterruptedStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_InterruptedStatePreviousTime = 0;
    float m_ExitStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_NextStateBaseDuration = 0;
    float m_ExitStateDuration = 0;
    float m_InterruptedStateDuration = 0;
    float m_CurrentStateSpeedModifier = 0;
    float m_NextStateSpeedModifier = 0;
    float m_ExitStateSpeedModifier = 0;
    float m_InterruptedStateSpeedModifier = 0;
    float m_TransitionStartTime = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    bool m_CleanAfterTransition = false;
    bool m_ResetPlayableGraph = false;
};

struct ControllerRuntimeState
{
    uint32_t m_StateMachineCount = 0;
    WideOffsetPtr<WideOffsetPtr<StateMachineRuntimeState>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    WideOffsetPtr<float> m_LayerWeights;
    WideOffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = 0;
    bool m_InPlayback = false;
};

StateMachineRuntimeState* CreateStateMachineRuntimeState(const StateMachineConstant& constant, memory::Allocator& allocator);
void DestroyStateMachineRuntimeState(StateMachineRuntimeState* state, memory::Allocator& allocator);

// Parameters from the constant's table, filled with its default values; layer weights from the
// layers' defaults; one state machine record per state machine.
ControllerRuntimeState* CreateControllerRuntimeState(const ControllerConstant& constant, memory::Allocator& allocator);
// Every part of a controller's memory made there goes back to `allocator`; null is ignored.
void ReleaseControllerMemory(ControllerRuntimeState* state, memory::Allocator& allocator);

// A deep copy in one block from the allocator, 16-aligned, with every offset pointer inside
// it; it outlives the source and goes with `DestroyControllerRuntimeStateCopy`.
ControllerRuntimeState* CopyControllerRuntimeState(const ControllerRuntimeState& source, memory::Allocator& allocator);
void DestroyControllerRuntimeStateCopy(ControllerRuntimeState* copy, memory::Allocator& allocator);
// The copy's size in bytes.
size_t ControllerRuntimeStateCopySize(const ControllerRuntimeState& source);
// Puts a copy's state machines, layer weights and parameters back into `target` in place;
// false, with `target` untouched, when the copy has another shape (made from another
// controller).
bool RestoreControllerRuntimeState(ControllerRuntimeState& target, const ControllerRuntimeState& copy);

// The identifier of an entry of the fixed name table: the CRC-32 of its name.
uint32_t GetNameId(uint32_t index);
const char* GetNameIdName(uint32_t index);
constexpr uint32_t kNameIdCount = 103;
constexpr uint32_t kGravityWeightNameId = 43;

// The CRC-32 by which parameters and values are found.
uint32_t ValueNameID(const char* name);
}
