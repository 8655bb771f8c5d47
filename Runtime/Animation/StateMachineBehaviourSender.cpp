/*
 * Delivers state machine events to the script behaviours attached to a state or state machine.
 * Both public senders go through `Dispatch`, which looks up the range for a path hash and layer,
 * follows its indices to behaviour instances and invokes the script method named after the
 * message. The provider supplies the ranges, the instances and the flag that can stop the sending
 * part way.
 */
#include "Runtime/Animation/StateMachineBehaviourSender.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <cstdio>

namespace
{
const char* MethodOf(uint32_t message)
{
    switch (message)
    {
    case kOnStateEnter: return "OnStateEnter";
    case kOnStateExit: return "OnStateExit";
    case kOnStateUpdate: return "OnStateUpdate";
    case kOnStateMove: return "OnStateMove";
    case kOnStateIK: return "OnStateIK";
    case kOnStateMachineEnter: return "OnStateMachineEnter";
    case kOnStateMachineExit: return "OnStateMachineExit";
    default: return nullptr;
    }
}
}

bool StateMachineBehaviourSender::SendStateMessage(const AnimatorStateInfo& info, int layer, uint32_t message)
{
    return Dispatch(uint32_t(info.fullPathHash), layer, message, &info);
}

bool StateMachineBehaviourSender::SendStateMachineMessage(uint32_t pathHash, int layer, uint32_t message)
{
    return Dispatch(pathHash, layer, message, nullptr);
}

// `info` selects the argument list: state messages pass it, state machine messages pass null.
// Returns true when at least one script method ran without an exception.
bool StateMachineBehaviourSender::Dispatch(uint32_t key, int layer, uint32_t message, const AnimatorStateInfo* info)
{
    const StateMachineBehaviourVectorDescription* ranges = m_Provider.GetBehaviourRanges();
    if (ranges == nullptr)
        return false;
    const auto& entries = ranges->m_StateMachineBehaviourRanges.entries;
    // The binary search needs the entries sorted by state id and then by layer: (5, 1) comes
    // before (5, 2), which comes before (7, 0).
    const auto at = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, layer), [](const StateMachineBehaviourVectorDescription::Entry& entry, const std::pair<uint32_t, int>& wanted) {
        return entry.first.m_StateID < wanted.first || (entry.first.m_StateID == wanted.first && entry.first.m_LayerIndex < wanted.second);
    });
    if (at == entries.end() || at->first.m_StateID != key || at->first.m_LayerIndex != layer)
        return false;
    ScriptingObjectPtr animator = m_Animator != nullptr ? Scripting::ScriptingWrapperFor(m_Animator) : nullptr;
    const int32_t context = m_Animator != nullptr ? m_Animator->GetInstanceID() : 0;
    const dynamic_array<uint32_t>& indices = ranges->m_StateMachineBehaviourIndices;
    bool ran = false;
    for (uint32_t position = at->second.m_StartIndex; position < at->second.m_StartIndex + at->second.m_Count; ++position)
    {
        // Asked again before each behaviour, because a script just called may have ended the
        // sending. The instance list is fetched anew for the same reason.
        if (!m_Provider.IsSending())
            break;
        const dynamic_array<int32_t>& behaviours = m_Provider.GetBehaviourInstances();
        if (position >= indices.size() || indices[position] >= behaviours.size())
            continue;
        NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(behaviours[indices[position]]));
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr || !behaviour->GetEnabled())
            continue;
        const char* name = MethodOf(message);
        if (name == nullptr)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "Unknow Message ID: %x", message);
            LogString(text, 0, __FILE__, __LINE__, kLogModeWarning, context);
            continue;
        }
        ScriptingMethodPtr method = FindMethodByName(behaviour->GetScriptClass(), name);
        if (method == nullptr)
            continue;
        ScriptCall call(instance, method);
        call.SetContextInstanceID(behaviour->GetInstanceID());
        call.AddObject(animator);
        // Declared outside the branch below so that the addresses given to the call stay valid
        // until `Invoke`. Each behaviour gets a fresh copy of the state.
        AnimatorStateInfo state;
        HPlayable playable = m_Playable;
        if (info != nullptr)
        {
            state = *info;
            call.AddStruct(&state);
            call.AddInt(layer);
        }
        else
            call.AddInt(int32_t(key));
        // The playable is an optional last parameter. A state method takes animator, state and
        // layer, so a fourth means it wants the playable; a state machine method takes animator
        // and hash, so there it is the third.
        if (scripting_method_get_param_count(method) == (info != nullptr ? 4 : 3))
            call.AddStruct(&playable);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        ran = ran || exception == nullptr;
    }
    return ran;
}
