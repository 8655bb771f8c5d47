/*
 * Delivers animation events to script methods and converts events between their native and script
 * forms. FireClipEvents picks the events that a step from one clip time to another has crossed and
 * sends each through a SendAnimationEvent overload. The overloads differ in the senders they pass
 * and in how they test that the receiver is still there; all share SendAnimationEventTo, which
 * calls the named method on the game object's script components with an argument built by
 * AddParameter. Handlers can change the clip, its events or the receiver, so the loops run on
 * copies and check after a call whether to go on.
 */
#include "Runtime/Animation/legacy/AnimationEvents.h"

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Platform/ScriptRuntime/Metadata.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Name and namespace must both match, so a user's own class called "Object" or "AnimationEvent" is
// not taken for the engine's. A null class gives false.
bool IsEngineClass(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr && std::strcmp(scripting_class_get_name(klass), name) == 0 &&
           std::strcmp(scripting_class_get_namespace(klass), "ZizavEngine") == 0;
}

bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    // The walk starts at the class itself, so a parameter declared as plain Object counts too.
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
        if (IsEngineClass(klass, "Object"))
            return true;
    return false;
}

ScriptingClassPtr ScriptEventClass()
{
    return GetAnimationScriptingClasses().animationEvent;
}

// The address of a field of the script event; null when the class lacks it.
template<class T>
T* EventField(ScriptingObjectPtr event, const char* name)
{
    // A null event, class or field ends in null. The offset is added to the object's own address,
    // and nothing checks T against the field's declared type: the caller must name a type of the
    // same size and layout.
    ScriptingClassPtr klass = event != nullptr ? scripting_object_get_class(event) : nullptr;
    ScriptingFieldPtr field = klass != nullptr ? scripting_class_get_field_from_name(klass, name) : nullptr;
    return field != nullptr ? reinterpret_cast<T*>(reinterpret_cast<char*>(event) + scripting_field_get_offset(field)) : nullptr;
}

template<class T>
void SetEventField(ScriptingObjectPtr event, const char* name, const T& value)
{
    // A field the class lacks is skipped silently. T is deduced from the value passed, so the
    // argument's type decides how many bytes are written.
    if (T* at = EventField<T>(event, name))
        *at = value;
}

void LogBadSignature(const char* method, NuboBehaviour& behaviour)
{
    ScriptingClassPtr klass = behaviour.GetScriptClass();
    char message[512];
    // snprintf cuts the text to the buffer, so a very long method or class name shortens the
    // message instead of overrunning it.
    std::snprintf(message, sizeof(message),
        "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
        method, klass != nullptr ? scripting_class_get_name(klass) : "");
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
}

// Adds the event's parameter for the method's one parameter; false when its type can't take one.
bool AddParameter(ScriptCall& call, const AnimationEvent& event, ScriptingMethodPtr method)
{
    // The caller has already checked that there is exactly one parameter, so index 0 exists.
    ScriptingTypePtr type = scripting_method_get_param(method, 0);
    const int code = scripting_type_get_type(type);
    ScriptingClassPtr klass = scripting_type_get_class_or_element_class(type);
    switch (code)
    {
    case plat::do2rur::kTypeR4: call.AddFloat(event.floatParameter); return true;
    case plat::do2rur::kTypeI4: call.AddInt(event.intParameter); return true;
    case plat::do2rur::kTypeString: call.AddString(event.data.c_str()); return true;
    // Enums arrive as value types and take the event's int; other structs are refused.
    case plat::do2rur::kTypeValueType:
        if (klass != nullptr && scripting_class_is_enum(klass))
        {
            call.AddEnum(event.intParameter);
            return true;
        }
        return false;
    case plat::do2rur::kTypeClass:
        if (IsEngineClass(klass, "AnimationEvent"))
        {
            // A new script object is built for each handler, so what one handler writes into its
            // event is not seen by the next.
            ScriptingObjectPtr script = AnimationEventToScript(event);
            if (script == nullptr)
                return false;
            call.AddObject(script);
            return true;
        }
        if (DerivesFromEngineObject(klass))
        {
            Object* target = event.objectReferenceParameter;
            // No target, or one without a wrapper, is passed as null and the call still goes
            // ahead. A wrapper whose class neither is nor derives from the parameter's class is
            // refused, since the method would receive an object of the wrong type.
            ScriptingObjectPtr wrapper = target != nullptr ? Scripting::ScriptingWrapperFor(target) : nullptr;
            if (wrapper != nullptr && !scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass) &&
                scripting_object_get_class(wrapper) != klass)
                return false;
            call.AddObject(wrapper);
            return true;
        }
        return false;
    default: return false;
    }
}
}

namespace
{
// An Animation fills only the state, the other two overloads only the infos.
// AnimationEventToScript reads the event's source from which of these pointers are set.
struct EventSenders
{
    AnimationState* state = nullptr;
    const AnimatorStateInfo* stateInfo = nullptr;
    const AnimatorClipInfo* clipInfo = nullptr;
};

// `stillThere` tells whether a handler took the receiver away.
template<class StillThere>
bool SendAnimationEventTo(const AnimationEvent& event, GameObject* gameObject, const EventSenders& senders, StillThere stillThere)
{
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // A copy: a handler may add events to the clip, which moves the clip's own.
    AnimationEvent delivered = event;
    // The count is read again on each pass because a handler may add or remove components while
    // the loop runs.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        ScriptingClassPtr klass = behaviour->GetScriptClass();
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (klass == nullptr || instance == nullptr)
            continue;
        // The lookup goes by name alone, and a behaviour without the method is passed over without
        // a message. The parameters are judged further down, where a mismatch is logged.
        ScriptingMethodPtr method = FindMethodByName(klass, delivered.functionName.c_str());
        if (method == nullptr)
            continue;
        // The senders are part of what a parameter of the event's own type reads.
        delivered.stateSender = senders.state;
        delivered.animatorStateInfo = senders.stateInfo;
        delivered.animatorClipInfo = senders.clipInfo;
        ScriptCall call(instance, method);
        call.SetContextInstanceID(behaviour->GetInstanceID());
        const int parameters = scripting_method_get_param_count(method);
        if (parameters > 1 || (parameters == 1 && !AddParameter(call, delivered, method)))
        {
            LogBadSignature(delivered.functionName.c_str(), *behaviour);
            // The continue skips the clearing that follows the call, so the senders are dropped
            // here as well.
            delivered.stateSender = nullptr;
            delivered.animatorStateInfo = nullptr;
            delivered.animatorClipInfo = nullptr;
            continue;
        }
        // The previous restrictions are put back right after the call, so an event sent from
        // inside a handler hands the outer call's setting back to it.
        const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        SetExecutionRestrictions(previous);
        delivered.stateSender = nullptr;
        delivered.animatorStateInfo = nullptr;
        delivered.animatorClipInfo = nullptr;
        // A handler may have destroyed the game object's other components or deactivated it.
        if (!stillThere())
            break;
    }
    // True means the game object was there and active, not that a handler ran: it is also returned
    // when no component has the method or its signature was refused.
    return true;
}
}

bool SendAnimationEvent(const AnimationEvent& event, Animation& owner, AnimationState* state)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    EventSenders senders;
    senders.state = state;
    return SendAnimationEventTo(event, gameObject, senders, [&] { return owner.GetGameObjectPtr() == gameObject; });
}

bool SendAnimationEvent(const AnimationEvent& event, GameObject& target, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    // The id is taken before any handler runs, so the later test can look the target up without
    // touching an object that may be gone.
    const int32_t id = target.GetInstanceID();
    EventSenders senders;
    senders.stateInfo = stateInfo;
    senders.clipInfo = clipInfo;
    return SendAnimationEventTo(event, &target, senders, [&] { return Object::IDToPointer(id) == &target; });
}

bool SendAnimationEvent(const AnimationEvent& event, Zizav::Component& owner, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    EventSenders senders;
    senders.stateInfo = stateInfo;
    senders.clipInfo = clipInfo;
    return SendAnimationEventTo(event, gameObject, senders, [&] { return owner.GetGameObjectPtr() == gameObject; });
}

void FireClipEvents(AnimationClip& clip, const AnimatorClipEventRecord& record, Zizav::Component& owner)
{
    const float t0 = record.previousTime, t1 = record.time, length = record.length;
    // No time has passed, so no event was crossed.
    if (t0 == t1)
        return;
    // Handlers may change the clip's events or destroy the clip.
    const dynamic_array<AnimationEvent> events = clip.GetEvents();
    const int32_t clipID = clip.GetInstanceID();
    auto fire = [&](const AnimationEvent& event) {
        SendAnimationEvent(event, owner, &record.stateInfo, &record.clipInfo);
        // The result tells whether the clip still exists; the loops stop at the first false.
        // Whether the event found a receiver is ignored, so an undelivered event does not hold
        // back the rest.
        return Object::IDToPointer(clipID) == &clip;
    };
    // Going forward, the range excludes its start and includes its end, so an event exactly on the
    // border of two consecutive steps fires once. Time that grows while the speed is negative
    // fires nothing.
    if (t0 < t1 && record.speed >= 0)
    {
        float count = 1;
        // Times run on past the length when looping, so the count covers the cycles from zero up
        // to the one holding t1: length 1 and t1 2.3 give floor(2.3) + 1 = 3. The zero test guards
        // the division.
        if (t1 >= length && length != 0 && record.looping)
            count = std::floor(t1 / length) + 1;
        // Cycles whose latest event lies at or before the range's start fire nothing; an event
        // may lie past the clip's length, so its earlier cycles can still reach into the range.
        float latest = 0;
        // Times that are not finite are left out: an infinite one would pull the first cycle back
        // to 0 and make the loop walk all the earlier ones.
        for (const AnimationEvent& event : events)
            if (std::isfinite(event.time))
                latest = std::max(latest, event.time);
        // With length 1, t0 1.9, t1 2.3 and a latest event at 0.8, floor(1.1) gives 1, so cycle 0
        // is skipped. The clamp keeps the result between 0 and the last cycle when t0 lies before
        // the latest event.
        const float first = length > 0 && record.looping ? std::clamp(std::floor((t0 - latest) / length), 0.0f, count - 1) : 0;
        for (float c = first; c < count; ++c)
            for (const AnimationEvent& event : events)
            {
                // An event at time 0 in the last cycle sits on the wrap itself and needs
                // fireAtZero. With length 1, t0 0.9 and t1 1.2 it falls at 1.0, inside the range,
                // yet is skipped without the flag.
                if (count > 1 && c == count - 1 && event.time == 0 && !record.fireAtZero)
                    continue;
                const float f = length * c + event.time;
                // Leaving the cycle here relies on the events being in ascending time order; a
                // later entry with an earlier time would be missed.
                if (f > t1)
                    break;
                if (t0 < f && !fire(event))
                    return;
            }
    }
    else if (t1 < t0)
    {
        float count = 1;
        if (t1 >= length && record.looping && length != 0)
            count = std::floor(t1 / length) + 1;
        // Events are walked from last to first so that they fire in the order backward play meets
        // them. In cycle 0, with events at 0.2, 0.5 and 0.8, going from 0.9 to 0.5 fires 0.8, then
        // 0.5, and stops. The index test comes before the decrement, so an empty list is never
        // entered.
        for (float c = 0; c < count; ++c)
            for (size_t i = events.size(); i-- > 0;)
            {
                const float f = events[i].time - length * c;
                if (f < t1)
                    break;
                // An event at the time reached fires, and ends the cycle.
                if (f < t0 && !fire(events[i]))
                    return;
                if (f == t1)
                    break;
            }
    }
}

// Returns null when the script event class is not available, which AddParameter treats as a
// parameter it cannot fill.
ScriptingObjectPtr AnimationEventToScript(const AnimationEvent& event)
{
    ScriptingClassPtr klass = ScriptEventClass();
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr script = scripting_object_new(klass);
    SetEventField(script, "m_Time", event.time);
    SetEventField(script, "m_FunctionName", scripting_string_new(event.functionName.c_str()));
    SetEventField(script, "m_StringParameter", scripting_string_new(event.data.c_str()));
    Object* target = event.objectReferenceParameter;
    SetEventField(script, "m_ObjectReferenceParameter", target != nullptr ? Scripting::ScriptingWrapperFor(target) : ScriptingObjectPtr(nullptr));
    SetEventField(script, "m_FloatParameter", event.floatParameter);
    SetEventField(script, "m_IntParameter", event.intParameter);
    SetEventField(script, "m_MessageOptions", event.messageOptions);
    // A state takes precedence over clip info. State info alone leaves the source at 0, though it
    // is still copied below.
    const int32_t source = event.stateSender != nullptr ? 1 : event.animatorClipInfo != nullptr ? 2
                                                                                                : 0;
    SetEventField(script, "m_Source", source);
    if (event.stateSender != nullptr)
        SetEventField(script, "m_StateSender", AnimationStateToScript(event.stateSender));
    if (event.animatorStateInfo != nullptr)
        SetEventField(script, "m_AnimatorStateInfo", *event.animatorStateInfo);
    if (event.animatorClipInfo != nullptr)
    {
        // The id is changed on a copy, since the event only points at the sender's info. A clip
        // that no longer resolves is written as 0 so that the script does not get a stale id.
        AnimatorClipInfo info = *event.animatorClipInfo;
        if (Object::IDToPointer(info.clipInstanceID) == nullptr)
            info.clipInstanceID = 0;
        SetEventField(script, "m_AnimatorClipInfo", info);
    }
    return script;
}

bool AnimationEventFromScript(ScriptingObjectPtr script, AnimationEvent& event)
{
    // A null object or one whose class has no m_Time is refused before the output is touched, so
    // on false the caller's event keeps its contents. The check also makes the later read of
    // m_Time valid.
    if (script == nullptr || EventField<float>(script, "m_Time") == nullptr)
        return false;
    // Starting from a default event means that missing fields and null strings or references keep
    // their defaults instead of old values. The senders are not read back.
    event = AnimationEvent {};
    event.time = *EventField<float>(script, "m_Time");
    if (ScriptingStringPtr* name = EventField<ScriptingStringPtr>(script, "m_FunctionName"); name != nullptr && *name != nullptr)
        event.functionName = scripting_string_to_engine_string(*name);
    if (ScriptingStringPtr* data = EventField<ScriptingStringPtr>(script, "m_StringParameter"); data != nullptr && *data != nullptr)
        event.data = scripting_string_to_engine_string(*data);
    // The reference is kept by instance id, taken from the script wrapper, rather than as a
    // pointer to the wrapper.
    if (ScriptingObjectPtr* target = EventField<ScriptingObjectPtr>(script, "m_ObjectReferenceParameter"); target != nullptr && *target != nullptr)
        event.objectReferenceParameter = PPtr<Object>::FromInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(*target));
    if (float* value = EventField<float>(script, "m_FloatParameter"))
        event.floatParameter = *value;
    if (int32_t* value = EventField<int32_t>(script, "m_IntParameter"))
        event.intParameter = *value;
    if (int32_t* value = EventField<int32_t>(script, "m_MessageOptions"))
        event.messageOptions = *value;
    return true;
}
