#include "Runtime/Nubo/NuboObjectOperations.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboCoreClasses.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace Scripting
{
ScriptingObjectPtr ScriptingWrapperFor(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr existing = object->GetCachedScriptingObject())
        return existing;
    ScriptingClassPtr engineObject = GetNuboCoreClasses().object;
    if (engineObject == nullptr)
        return nullptr;
    for (const RuntimeTypeInfo* type = object->GetTypeFromBits(); type != nullptr && type != TypeOf<Object>(); type = type->base)
    {
        ScriptingClassPtr klass = FindClass("ZizavEngine.dll", "ZizavEngine", type->className);
        if (klass != nullptr && scripting_class_is_subclass_of(klass, engineObject))
            return scripting_object_new_wrapper(klass, object);
    }
    return nullptr;
}

bool SendMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActiveInHierarchy())
        return false;
    if ((GetExecutionRestrictions() & kDisableSendMessage) != 0)
        LogString("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate.", 0, "", 0, kLogModeWarning);
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zizav::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetRuntimeType() != TypeOf<NuboBehaviour>())
            continue;
        NuboBehaviour& behaviour = static_cast<NuboBehaviour&>(component);
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = FindMethodCached(behaviour.GetScriptClass(), methodName);
        if (method == nullptr)
            continue;
        behaviour.CallMethodAndStartCoroutine(method, argument);
        received = true;
        if (Object::IDToPointer(gameObjectID) != &gameObject)
            return true;
    }
    return received;
}
}
