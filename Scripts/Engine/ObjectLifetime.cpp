#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

// The wrappers of copying, naming and destroying objects, and of the transform's scale.
namespace ZizavEngine
{
void Object::Destroy(Object* object, float delay)
{
    DO2RUR_ICALL(void (*)(Object*, float), "ZizavEngine.Object::Destroy(ZizavEngine.Object,System.Single)");
    icall(object, delay);
}

void Object::DestroyImmediate(Object* object)
{
    DO2RUR_ICALL(void (*)(Object*), "ZizavEngine.Object::DestroyImmediate(ZizavEngine.Object)");
    icall(object);
}

Object* Object::Internal_CloneSingle(Object* original)
{
    DO2RUR_ICALL(Object * (*)(Object*), "ZizavEngine.Object::Internal_CloneSingle(ZizavEngine.Object)");
    return icall(original);
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* original, const Vector3* position, const Quaternion* rotation)
{
    DO2RUR_ICALL(Object * (*)(Object*, const Vector3*, const Quaternion*), "ZizavEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(ZizavEngine.Object,ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    return icall(original, position, rotation);
}

Vector3 Transform::get_localScale()
{
    DO2RUR_ICALL(void (*)(Transform*, Vector3*), "ZizavEngine.Transform::INTERNAL_get_localScale(ZizavEngine.Vector3&)");
    Vector3 value {};
    icall(this, &value);
    return value;
}

void Transform::set_localScale(Vector3 value)
{
    DO2RUR_ICALL(void (*)(Transform*, const Vector3*), "ZizavEngine.Transform::INTERNAL_set_localScale(ZizavEngine.Vector3&)");
    icall(this, &value);
}
}

namespace ZizavEngine
{
System::String* Object::get_name()
{
    DO2RUR_ICALL(System::String * (*)(Object*), "ZizavEngine.Object::get_name()");
    return icall(this);
}

void Object::set_name(System::String* value)
{
    DO2RUR_ICALL(void (*)(Object*, System::String*), "ZizavEngine.Object::set_name(System.String)");
    icall(this, value);
}

std::int32_t Object::get_hideFlags()
{
    DO2RUR_ICALL(std::int32_t(*)(Object*), "ZizavEngine.Object::get_hideFlags()");
    return icall(this);
}

void Object::set_hideFlags(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Object*, std::int32_t), "ZizavEngine.Object::set_hideFlags(ZizavEngine.HideFlags)");
    icall(this, value);
}

void Object::DontDestroyOnLoad(Object* target)
{
    DO2RUR_ICALL(void (*)(Object*), "ZizavEngine.Object::DontDestroyOnLoad(ZizavEngine.Object)");
    icall(target);
}

std::int32_t Object::GetOffsetOfInstanceIDInCPlusPlusObject()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.Object::GetOffsetOfInstanceIDInCPlusPlusObject()");
    return icall();
}

System::String* Object::ToStringOf(Object* object)
{
    // Called through the callee's own type: it takes any scripting object.
    DO2RUR_ICALL(System::String * (*)(System::Object*), "ZizavEngine.Object::ToString(ZizavEngine.Object)");
    return icall(object);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.ScriptableObject::Internal_CreateScriptableObject(ZizavEngine.ScriptableObject)");
    icall(self);
}

ScriptableObject* ScriptableObject::CreateInstanceFromType(System::Type* type)
{
    DO2RUR_ICALL(System::Object * (*)(System::Object*), "ZizavEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
    return static_cast<ScriptableObject*>(icall(type));
}
}
