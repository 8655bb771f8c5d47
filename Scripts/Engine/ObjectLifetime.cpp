#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

#include <cstring>

// The wrappers of copying, naming and destroying objects, and of the transform's scale.
namespace ZizavEngine
{
void Object::Destroy(Object* object, float delay)
{
    DO2RUR_ICALL(void (*)(Object*, float), "ZizavEngine.Object::Destroy(ZizavEngine.Object,System.Single)");
    icall(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    DO2RUR_ICALL(void (*)(Object*, bool), "ZizavEngine.Object::DestroyImmediate(ZizavEngine.Object,System.Boolean)");
    icall(object, allowDestroyingAssets);
}

std::int32_t Object::GetInstanceID()
{
    if (m_CachedPtr.m_value == nullptr)
        return 0;
    if (s_OffsetOfInstanceIDInCPlusPlusObject == -1)
        s_OffsetOfInstanceIDInCPlusPlusObject = GetOffsetOfInstanceIDInCPlusPlusObject();
    std::int32_t id = 0;
    std::memcpy(&id, static_cast<const char*>(m_CachedPtr.m_value) + s_OffsetOfInstanceIDInCPlusPlusObject, sizeof(id));
    return id;
}

bool Object::CompareEngineObjects(Object* left, Object* right)
{
    if (left == nullptr && right == nullptr)
        return true;
    if (right == nullptr)
        return !left->HasLiveNativeObject();
    if (left == nullptr)
        return !right->HasLiveNativeObject();
    return left == right;
}

bool Object::Equals(System::Object* other)
{
    if (other != nullptr && plat::do2rur::As<Object>(other) == nullptr)
        return false;
    return CompareEngineObjects(this, static_cast<Object*>(other));
}

void Object::RequireArgument(Object* original)
{
    if (original == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "The Object you want to instantiate is null."));
}

Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    RequireArgument(original);
    if (plat::do2rur::As<ScriptableObject>(original) != nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "Cannot instantiate a ScriptableObject with a position and rotation"));
    return INTERNAL_CALL_Internal_InstantiateSingle(original, &position, &rotation);
}

Object* Object::FindObjectOfType(System::Type* type)
{
    plat::do2rur::Ref<plat::do2rur::Array<Object*>> found = FindObjectsOfType(type);
    return found->Length() > 0 ? (*found)[0] : nullptr;
}

Object* Object::Internal_CloneSingle(Object* original)
{
    DO2RUR_ICALL(Object * (*)(Object*), "ZizavEngine.Object::Internal_CloneSingle(ZizavEngine.Object)");
    return icall(original);
}

Object* Object::INTERNAL_CALL_Internal_InstantiateSingle(Object* original, const Vector3* position, const Quaternion* rotation)
{
    DO2RUR_ICALL(Object * (*)(Object*, const void*, const void*), "ZizavEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(ZizavEngine.Object,ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    return icall(original, position, rotation);
}

Vector3 Transform::get_localScale()
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_localScale(ZizavEngine.Vector3&)");
    Vector3 value {};
    icall(this, &value);
    return value;
}

void Transform::set_localScale(Vector3 value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*), "ZizavEngine.Transform::INTERNAL_set_localScale(ZizavEngine.Vector3&)");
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
    // The object goes as the call's own object: the native side takes any scripting object.
    DO2RUR_ICALL(System::String * (*)(System::Object*), "ZizavEngine.Object::ToString()");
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
