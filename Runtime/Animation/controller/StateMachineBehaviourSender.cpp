/*
 * Delivers state and state machine messages to the script behaviours attached to a state, and
 * registers the method slots through which those scripts are called. Registration ties each method
 * name to a slot and a signature check. At run time both send methods go through one dispatcher,
 * which looks up the run of behaviours for a path hash and layer, then invokes the matching method
 * on each enabled one. A message bit, its method name and its slot all share the same index, so
 * the three must stay aligned.
 */
#include "Runtime/Animation/controller/StateMachineBehaviourSender.h"

#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Platform/ScriptRuntime/Api.h"

#include <algorithm>
#include <iterator>
#include <cstdio>

namespace
{
// The order is fixed: entry i answers message bit 1 << i and slot kFirstStateMachineBehaviourSlot
// + i. OnStateMachineEnter at index 5 therefore matches kSubStateMachineEnter, 32. Reordering or
// inserting a name would send messages to the wrong method.
constexpr const char* kMethodNames[] = {
    "OnStateEnter", "OnStateExit", "OnStateUpdate", "OnStateMove", "OnStateIK", "OnStateMachineEnter", "OnStateMachineExit"};
// The first five names take the state signature; those after them take the state machine
// signature.
constexpr int kStateMethodCount = 5;

ScriptingClassPtr Int32Class()
{
    return FindClass("mscorlib.dll", "System", "Int32");
}

// A script world without the animation assembly has no behaviours to check, and its required
// classes would each be reported missing.
bool AnimationAssemblyOpen()
{
    return do2rur_domain_assembly_open(do2rur_domain_get(), "ZizavEngine.AnimationModule.dll") != nullptr;
}

// State methods: (Animator, AnimatorStateInfo, int layer[, AnimatorControllerPlayable]).
ScriptingMethodPtr CheckStateMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const int count = scripting_method_get_param_count(method);
    // A method with any other parameter count is handed back as it is, without a type check.
    if ((count != 4 && count != 3) || !AnimationAssemblyOpen())
        return method;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const char* names[] = {"Animator", "AnimatorStateInfo", "Int32", "AnimatorControllerPlayable"};
    // Lists the longest form with the optional playable last, parallel to the names, so that count
    // selects the three- or four-parameter form.
    const ScriptingClassPtr expected[] = {classes.animator, classes.animatorStateInfo, Int32Class(), classes.animatorControllerPlayable};
    return CheckScriptMethodParameters(method, klass, expected, names, count, context);
}

// State machine methods: (Animator, int path hash[, AnimatorControllerPlayable]).
ScriptingMethodPtr CheckStateMachineMethod(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const int count = scripting_method_get_param_count(method);
    if ((count != 3 && count != 2) || !AnimationAssemblyOpen())
        return method;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const char* names[] = {"Animator", "Int32", "AnimatorControllerPlayable"};
    const ScriptingClassPtr expected[] = {classes.animator, Int32Class(), classes.animatorControllerPlayable};
    return CheckScriptMethodParameters(method, klass, expected, names, count, context);
}
}

void RegisterStateMachineBehaviourMethods()
{
    for (int i = 0; i < int(std::size(kMethodNames)); ++i)
        RegisterScriptMethodSlot(kFirstStateMachineBehaviourSlot + i, i < kStateMethodCount ? &CheckStateMethod : &CheckStateMachineMethod, kMethodNames[i]);
}

// Expects exactly one bit: 32 gives the first slot plus 5, while 0, a combination such as 96, or a
// bit beyond the last name gives -1.
int StateMachineBehaviourSlot(uint32_t message)
{
    for (int i = 0; i < int(std::size(kMethodNames)); ++i)
        if (message == (1u << i))
            return kFirstStateMachineBehaviourSlot + i;
    return -1;
}

// The non-null info makes the dispatcher build the state argument list; a null one selects the
// state machine list.
bool StateMachineBehaviourSender::SendStateMessage(const AnimatorStateInfo& info, int layer, uint32_t message)
{
    return Dispatch(uint32_t(info.fullPathHash), layer, message, &info);
}

bool StateMachineBehaviourSender::SendStateMachineMessage(uint32_t pathHash, int layer, uint32_t message)
{
    return Dispatch(pathHash, layer, message, nullptr);
}

// Returns true if at least one behaviour's method ran without an exception; false also covers a
// missing description and a key and layer with no entry.
bool StateMachineBehaviourSender::Dispatch(uint32_t key, int layer, uint32_t message, const AnimatorStateInfo* info)
{
    const StateMachineBehaviourVectorDescription* ranges = m_Provider.GetBehaviourDescription();
    if (ranges == nullptr)
        return false;
    const auto& entries = ranges->m_StateMachineBehaviourRanges.entries;
    // The binary search relies on entries sorted by state ID, then by layer. It yields the first
    // entry not below the wanted pair, so equality still has to be tested afterwards.
    const auto at = std::lower_bound(entries.begin(), entries.end(), std::make_pair(key, layer), [](const StateMachineBehaviourVectorDescription::Entry& entry, const std::pair<uint32_t, int>& wanted) {
        return entry.first.m_StateID < wanted.first || (entry.first.m_StateID == wanted.first && entry.first.m_LayerIndex < wanted.second);
    });
    if (at == entries.end() || at->first.m_StateID != key || at->first.m_LayerIndex != layer)
        return false;
    ScriptingObjectPtr animator = m_Animator != nullptr ? Scripting::ScriptingWrapperFor(m_Animator) : nullptr;
    const int32_t context = m_Animator != nullptr ? m_Animator->GetInstanceID() : 0;
    // A behaviour may destroy the controller that holds the description: its run is taken now,
    // and nothing of it is read again once the provider is no longer valid.
    const uint32_t first = at->second.m_StartIndex, end = first + at->second.m_Count;
    bool ran = false;
    for (uint32_t position = first; position < end; ++position)
    {
        // Fetched anew on each pass, because the previous call ran script code that may have
        // invalidated the provider.
        const StateMachineBehaviourVectorDescription* description = m_Provider.IsValid() ? m_Provider.GetBehaviourDescription() : nullptr;
        if (description == nullptr)
            break;
        const dynamic_array<uint32_t>& indices = description->m_StateMachineBehaviourIndices;
        const dynamic_array<int32_t>& behaviours = m_Provider.GetBehaviours();
        // A position leads to an index, and that index to an instance ID. Both steps are
        // bounds-checked against the present arrays, since the run was measured before any script
        // ran; a bad position is skipped and the rest continue.
        if (position >= indices.size() || indices[position] >= behaviours.size())
            continue;
        NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(behaviours[indices[position]]));
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr || !behaviour->GetEnabled())
            continue;
        const int slot = StateMachineBehaviourSlot(message);
        if (slot < 0)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "Unknow Message ID: %x", message);
            LogString(text, 0, __FILE__, __LINE__, kLogModeWarning, context);
            continue;
        }
        // Resolved and checked once per script class; a method the check refused is null.
        ScriptingMethodPtr method = behaviour->GetMethod(slot);
        if (method == nullptr)
            continue;
        ScriptCall call(instance, method);
        call.SetContextInstanceID(behaviour->GetInstanceID());
        call.AddObject(animator);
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
        // The playable is passed only to methods that declare it: a state method with four
        // parameters, or a state machine method with three.
        if (scripting_method_get_param_count(method) == (info != nullptr ? 4 : 3))
            call.AddStruct(&playable);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        // An exception in one behaviour doesn't stop the later ones, nor does it undo an earlier
        // success.
        ran = ran || exception == nullptr;
    }
    return ran;
}
