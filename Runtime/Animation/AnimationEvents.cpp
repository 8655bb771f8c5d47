/*
 * Delivers an animation event by looking up the event's method on each script behaviour of a game
 * object and invoking it with at most one argument. Both public functions end in
 * SendAnimationEventTo and differ only in how they tell, after each handler, whether the receiver
 * is still there. AddParameter picks the argument from the type of the method's parameter; a
 * method it cannot serve is logged and the next behaviour gets its turn.
 */
#include "Runtime/Animation/AnimationEvents.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Platform/ScriptRuntime/Metadata.h"

#include <cstdio>
#include <cstring>

namespace
{
bool IsEngineClass(ScriptingClassPtr klass, const char* name)
{
    return klass != nullptr && std::strcmp(scripting_class_get_name(klass), name) == 0 &&
           std::strcmp(scripting_class_get_namespace(klass), "ZizavEngine") == 0;
}

bool DerivesFromEngineObject(ScriptingClassPtr klass)
{
    // Starts with the class itself, so Object counts as derived from Object; a null class gives
    // false.
    for (; klass != nullptr; klass = scripting_class_get_parent(klass))
        if (IsEngineClass(klass, "Object"))
            return true;
    return false;
}

void LogBadSignature(const char* method, NuboBehaviour& behaviour)
{
    ScriptingClassPtr klass = behaviour.GetScriptClass();
    char message[512];
    std::snprintf(message, sizeof(message),
        "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
        method, klass != nullptr ? scripting_class_get_name(klass) : "");
    LogString(message, 0, __FILE__, __LINE__, kLogModeError, behaviour.GetInstanceID());
}

// Adds the event's parameter for the method's one parameter; false when its type can't take one.
bool AddParameter(ScriptCall& call, const AnimationEvent& event, ScriptingMethodPtr method)
{
    // Reads parameter 0, so the method must have exactly one; the caller checks the count first.
    ScriptingTypePtr type = scripting_method_get_param(method, 0);
    const int code = scripting_type_get_type(type);
    ScriptingClassPtr klass = scripting_type_get_class_or_element_class(type);
    switch (code)
    {
    case plat::do2rur::kTypeR4: call.AddFloat(event.floatParameter); return true;
    case plat::do2rur::kTypeI4: call.AddInt(event.intParameter); return true;
    case plat::do2rur::kTypeString: call.AddString(event.data.c_str()); return true;
    case plat::do2rur::kTypeValueType:
        // Enums take the event's integer; any other value type is refused.
        if (klass != nullptr && scripting_class_is_enum(klass))
        {
            call.AddEnum(event.intParameter);
            return true;
        }
        return false;
    case plat::do2rur::kTypeClass:
        if (DerivesFromEngineObject(klass))
        {
            Object* target = event.objectReferenceParameter;
            ScriptingObjectPtr wrapper = target != nullptr ? Scripting::ScriptingWrapperFor(target) : nullptr;
            // A missing reference is passed on as null, whatever the class. One that exists must
            // be of the parameter's class or a subclass, so a Texture given to a Camera parameter
            // is refused.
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
// `stillThere` tells whether a handler took the receiver away.
template<class StillThere>
bool SendAnimationEventTo(const AnimationEvent& event, GameObject* gameObject, AnimationState* state, StillThere stillThere)
{
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    AnimationEvent& delivered = const_cast<AnimationEvent&>(event);
    // The count is read again on each pass, since a handler may add or remove components.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject->GetComponentAtIndex(i));
        if (behaviour == nullptr)
            continue;
        ScriptingClassPtr klass = behaviour->GetScriptClass();
        ScriptingObjectPtr instance = behaviour->GetInstance();
        if (klass == nullptr || instance == nullptr)
            continue;
        ScriptingMethodPtr method = FindMethodByName(klass, event.functionName.c_str());
        if (method == nullptr)
            continue;
        ScriptCall call(instance, method);
        call.SetContextInstanceID(behaviour->GetInstanceID());
        const int parameters = scripting_method_get_param_count(method);
        if (parameters > 1 || (parameters == 1 && !AddParameter(call, event, method)))
        {
            LogBadSignature(event.functionName.c_str(), *behaviour);
            continue;
        }
        // The state is set on the event only for the length of the call, so the event keeps no
        // pointer to it afterwards.
        delivered.stateSender = state;
        // The previous restrictions are put back rather than cleared, so an event sent from inside
        // a handler leaves the outer call's restrictions in force.
        const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        SetExecutionRestrictions(previous);
        delivered.stateSender = nullptr;
        // A handler may have destroyed the game object's other components or deactivated it.
        if (!stillThere())
            break;
    }
    // True means only that the object was active: it is returned even when no behaviour had the
    // method.
    return true;
}
}

bool SendAnimationEvent(const AnimationEvent& event, Animation& owner, AnimationState* state)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    return SendAnimationEventTo(event, gameObject, state, [&] { return owner.GetGameObjectPtr() == gameObject; });
}

bool SendAnimationEvent(const AnimationEvent& event, GameObject& target)
{
    const int32_t id = target.GetInstanceID();
    // A handler may have destroyed the target, so its address is only compared with what the ID,
    // taken beforehand, leads to now.
    return SendAnimationEventTo(event, &target, nullptr, [&] { return Object::IDToPointer(id) == &target; });
}
