// The native side of copying, naming and destroying objects from scripts, and of the
// transform's scale.
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectLookups.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>

namespace
{
// The script side refuses a null source with its own argument error first; here a null or
// destroyed source is an empty null reference error, as for any required engine object.
Object* NativeOfArgument(ScriptingObjectPtr object)
{
    Object* native = object != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(object) : nullptr;
    if (native == nullptr)
        Scripting::RaiseNullExceptionForObject(object);
    return native;
}

// A negative or non-finite delay destroys at the next pass, as a delay of 0 does. Through the
// script path, which refuses (with its error) an object the engine is using right now, such as
// a camera while it renders, whatever the delay.
void Object_Destroy(ScriptingObjectPtr object, float delay)
{
    Object* native = object != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(object) : nullptr;
    if (native == nullptr)
        return;
    Scripting::DestroyObjectFromScript(native->GetInstanceID(), std::isfinite(delay) && delay > 0.0f ? delay : 0.0f);
}

// The asset flag is taken and not used: assets are never destroyed from scripts.
void Object_DestroyImmediate(ScriptingObjectPtr object, bool)
{
    // Refused, with the error, for an object the engine is using right now.
    if (Object* native = object != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(object) : nullptr)
        Scripting::DestroyObjectImmediateFromScript(native);
}

ScriptingObjectPtr Object_Internal_CloneSingle(ScriptingObjectPtr object)
{
    return Scripting::ScriptingWrapperFor(CloneObject(*NativeOfArgument(object)));
}

ScriptingObjectPtr Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr object, const void* position, const void* rotation)
{
    Object* native = NativeOfArgument(object);
    return Scripting::ScriptingWrapperFor(CloneObjectAt(*native, Scripting::ValueFrom<Vector3f>(position), Scripting::ValueFrom<Quaternionf>(rotation)));
}

ScriptingStringPtr Object_get_name(ScriptingObjectPtr self)
{
    return scripting_string_new(Scripting::ScriptingObjectToNativeOrRaise<Object>(self).GetName());
}

void Object_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    Object& object = Scripting::ScriptingObjectToNativeOrRaise<Object>(self);
    object.SetName(value != nullptr ? ScriptingStringToCoreString(value).c_str() : "");
}

int32_t Object_get_hideFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Scripting::ScriptingObjectToNativeOrRaise<Object>(self).GetHideFlags());
}

void Object_set_hideFlags(ScriptingObjectPtr self, int32_t value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Object>(self).SetHideFlags(static_cast<uint32_t>(value) & 0x7Fu);
}

void Object_DontDestroyOnLoad(ScriptingObjectPtr target)
{
    if (Object* native = target != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(target) : nullptr)
        GetSceneManager().DontDestroyOnLoad(native);
}

// Right after the vtable pointer: 8 on this 64-bit build.
int32_t Object_GetOffsetOfInstanceIDInCPlusPlusObject()
{
    return static_cast<int32_t>(sizeof(void*));
}

// A script component is named by its script class (with its namespace), not by the engine
// class every script component shares. The text is made with its exact byte length.
ScriptingStringPtr Object_ToString(ScriptingObjectPtr object)
{
    Object* native = object != nullptr ? Scripting::GetCachedPtrFromScriptingWrapper(object) : nullptr;
    ScriptingClassPtr scriptClass = native != nullptr && native->Is<NuboBehaviour>() ? static_cast<NuboBehaviour*>(native)->GetScriptClass() : nullptr;
    EngineString text = ObjectToString(native);
    if (scriptClass != nullptr)
    {
        const char* nameSpace = scripting_class_get_namespace(scriptClass);
        text = Format("%s (%s%s%s)", native->GetName(), nameSpace, nameSpace[0] != '\0' ? "." : "", scripting_class_get_name(scriptClass));
    }
    return scripting_string_new_len(text.c_str(), static_cast<int32_t>(text.size()));
}

void Transform_INTERNAL_get_localScale(ScriptingObjectPtr self, void* out)
{
    Scripting::ValueTo(out, Scripting::ScriptingObjectToNativeOrRaise<Transform>(self).GetLocalScale());
}

void Transform_INTERNAL_set_localScale(ScriptingObjectPtr self, const void* value)
{
    Scripting::ScriptingObjectToNativeOrRaise<Transform>(self).SetLocalScale(Scripting::ValueFrom<Vector3f>(value));
}
}

void RegisterObjectLifetimeInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Object::Destroy", reinterpret_cast<const void*>(&Object_Destroy));
    scripting_add_internal_call("ZizavEngine.Object::DestroyImmediate", reinterpret_cast<const void*>(&Object_DestroyImmediate));
    scripting_add_internal_call("ZizavEngine.Object::Internal_CloneSingle", reinterpret_cast<const void*>(&Object_Internal_CloneSingle));
    scripting_add_internal_call("ZizavEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", reinterpret_cast<const void*>(&Object_INTERNAL_CALL_Internal_InstantiateSingle));
    scripting_add_internal_call("ZizavEngine.Object::get_name", reinterpret_cast<const void*>(&Object_get_name));
    scripting_add_internal_call("ZizavEngine.Object::set_name", reinterpret_cast<const void*>(&Object_set_name));
    scripting_add_internal_call("ZizavEngine.Object::get_hideFlags", reinterpret_cast<const void*>(&Object_get_hideFlags));
    scripting_add_internal_call("ZizavEngine.Object::set_hideFlags", reinterpret_cast<const void*>(&Object_set_hideFlags));
    scripting_add_internal_call("ZizavEngine.Object::DontDestroyOnLoad", reinterpret_cast<const void*>(&Object_DontDestroyOnLoad));
    scripting_add_internal_call("ZizavEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject", reinterpret_cast<const void*>(&Object_GetOffsetOfInstanceIDInCPlusPlusObject));
    scripting_add_internal_call("ZizavEngine.Object::ToString", reinterpret_cast<const void*>(&Object_ToString));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_get_localScale", reinterpret_cast<const void*>(&Transform_INTERNAL_get_localScale));
    scripting_add_internal_call("ZizavEngine.Transform::INTERNAL_set_localScale", reinterpret_cast<const void*>(&Transform_INTERNAL_set_localScale));
}
