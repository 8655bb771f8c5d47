#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/MatrixMath.h"
#include "Scripts/Engine/Transform.h"

#include <cstdint>

// The wrappers of the game object, component and behaviour internal calls; booleans cross as
// 32-bit 0 or 1.
namespace ZizavEngine
{
void GameObject::Internal_CreateGameObject(GameObject* self, System::String* name)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::String*), "ZizavEngine.GameObject::Internal_CreateGameObject(ZizavEngine.GameObject,System.String)");
    icall(self, name);
}

Component* GameObject::GetComponent(System::Type* type)
{
    DO2RUR_ICALL(Component * (*)(GameObject*, System::Type*), "ZizavEngine.GameObject::GetComponent(System.Type)");
    return icall(this, type);
}

Component* GameObject::Internal_AddComponentWithType(System::Type* componentType)
{
    DO2RUR_ICALL(Component * (*)(GameObject*, System::Type*), "ZizavEngine.GameObject::Internal_AddComponentWithType(System.Type)");
    return icall(this, componentType);
}

Transform* GameObject::get_transform()
{
    DO2RUR_ICALL(Transform * (*)(GameObject*), "ZizavEngine.GameObject::get_transform()");
    return icall(this);
}

std::int32_t GameObject::get_layer()
{
    DO2RUR_ICALL(std::int32_t(*)(GameObject*), "ZizavEngine.GameObject::get_layer()");
    return icall(this);
}

void GameObject::set_layer(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(GameObject*, std::int32_t), "ZizavEngine.GameObject::set_layer(System.Int32)");
    icall(this, value);
}

void GameObject::SetActive(bool value)
{
    DO2RUR_ICALL(void (*)(GameObject*, std::int32_t), "ZizavEngine.GameObject::SetActive(System.Boolean)");
    icall(this, value ? 1 : 0);
}

bool GameObject::get_activeSelf()
{
    DO2RUR_ICALL(std::int32_t(*)(GameObject*), "ZizavEngine.GameObject::get_activeSelf()");
    return icall(this) != 0;
}

bool GameObject::get_activeInHierarchy()
{
    DO2RUR_ICALL(std::int32_t(*)(GameObject*), "ZizavEngine.GameObject::get_activeInHierarchy()");
    return icall(this) != 0;
}

GameObject* GameObject::Find(System::String* name)
{
    DO2RUR_ICALL(GameObject * (*)(System::String*), "ZizavEngine.GameObject::Find(System.String)");
    return icall(name);
}

void GameObject::SendMessage(System::String* methodName, System::Object* value, std::int32_t options)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::String*, System::Object*, std::int32_t), "ZizavEngine.GameObject::SendMessage(System.String,System.Object,ZizavEngine.SendMessageOptions)");
    icall(this, methodName, value, options);
}

void GameObject::SendMessageUpwards(System::String* methodName, System::Object* value, std::int32_t options)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::String*, System::Object*, std::int32_t), "ZizavEngine.GameObject::SendMessageUpwards(System.String,System.Object,ZizavEngine.SendMessageOptions)");
    icall(this, methodName, value, options);
}

void GameObject::BroadcastMessage(System::String* methodName, System::Object* value, std::int32_t options)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::String*, System::Object*, std::int32_t), "ZizavEngine.GameObject::BroadcastMessage(System.String,System.Object,ZizavEngine.SendMessageOptions)");
    icall(this, methodName, value, options);
}

System::String* GameObject::get_tag()
{
    DO2RUR_ICALL(System::String * (*)(GameObject*), "ZizavEngine.GameObject::get_tag()");
    return icall(this);
}

void GameObject::set_tag(System::String* value)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::String*), "ZizavEngine.GameObject::set_tag(System.String)");
    icall(this, value);
}

bool GameObject::CompareTag(System::String* tag)
{
    DO2RUR_ICALL(std::int32_t(*)(GameObject*, System::String*), "ZizavEngine.GameObject::CompareTag(System.String)");
    return icall(this, tag) != 0;
}

GameObject* GameObject::FindGameObjectWithTag(System::String* tag)
{
    DO2RUR_ICALL(GameObject * (*)(System::String*), "ZizavEngine.GameObject::FindGameObjectWithTag(System.String)");
    return icall(tag);
}

void Component::SendMessage(System::String* methodName, System::Object* value, std::int32_t options)
{
    DO2RUR_ICALL(void (*)(Component*, System::String*, System::Object*, std::int32_t), "ZizavEngine.Component::SendMessage(System.String,System.Object,ZizavEngine.SendMessageOptions)");
    icall(this, methodName, value, options);
}

Transform* Component::get_transform()
{
    DO2RUR_ICALL(Transform * (*)(Component*), "ZizavEngine.Component::get_transform()");
    return icall(this);
}

GameObject* Component::get_gameObject()
{
    DO2RUR_ICALL(GameObject * (*)(Component*), "ZizavEngine.Component::get_gameObject()");
    return icall(this);
}

Component* Component::GetComponent(System::Type* type)
{
    DO2RUR_ICALL(Component * (*)(Component*, System::Type*), "ZizavEngine.Component::GetComponent(System.Type)");
    return icall(this, type);
}

bool Behaviour::get_enabled()
{
    DO2RUR_ICALL(std::int32_t(*)(Behaviour*), "ZizavEngine.Behaviour::get_enabled()");
    return icall(this) != 0;
}

void Behaviour::set_enabled(bool value)
{
    DO2RUR_ICALL(void (*)(Behaviour*, std::int32_t), "ZizavEngine.Behaviour::set_enabled(System.Boolean)");
    icall(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    DO2RUR_ICALL(std::int32_t(*)(Behaviour*), "ZizavEngine.Behaviour::get_isActiveAndEnabled()");
    return icall(this) != 0;
}

Vector3 Transform::get_position()
{
    Vector3 value {};
    INTERNAL_get_position(&value);
    return value;
}

Vector3 Transform::get_localPosition()
{
    Vector3 value {};
    INTERNAL_get_localPosition(&value);
    return value;
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    Matrix4x4 value {};
    INTERNAL_get_localToWorldMatrix(&value);
    return value;
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    return Matrix4x4Math::MultiplyPoint3x4(get_localToWorldMatrix(), position);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value {};
    INTERNAL_get_worldToLocalMatrix(&value);
    return value;
}

void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Matrix4x4*), "ZizavEngine.Transform::INTERNAL_get_localToWorldMatrix(ZizavEngine.Matrix4x4&)");
    icall(this, value);
}

void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Matrix4x4*), "ZizavEngine.Transform::INTERNAL_get_worldToLocalMatrix(ZizavEngine.Matrix4x4&)");
    icall(this, value);
}

void Transform::INTERNAL_get_position(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Vector3*), "ZizavEngine.Transform::INTERNAL_get_position(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_set_position(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Vector3*), "ZizavEngine.Transform::INTERNAL_set_position(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_get_localPosition(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Vector3*), "ZizavEngine.Transform::INTERNAL_get_localPosition(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_set_localPosition(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Vector3*), "ZizavEngine.Transform::INTERNAL_set_localPosition(ZizavEngine.Vector3&)");
    icall(this, value);
}

Transform* Transform::get_parentInternal()
{
    DO2RUR_ICALL(Transform * (*)(Transform*), "ZizavEngine.Transform::get_parentInternal()");
    return icall(this);
}

void Transform::set_parentInternal(Transform* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Transform*), "ZizavEngine.Transform::set_parentInternal(ZizavEngine.Transform)");
    icall(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    DO2RUR_ICALL(void (*)(Transform*, Transform*, std::int32_t), "ZizavEngine.Transform::SetParent(ZizavEngine.Transform,System.Boolean)");
    icall(this, parent, worldPositionStays ? 1 : 0);
}

Transform* Transform::get_root()
{
    DO2RUR_ICALL(Transform * (*)(Transform*), "ZizavEngine.Transform::get_root()");
    return icall(this);
}

std::int32_t Transform::get_childCount()
{
    DO2RUR_ICALL(std::int32_t(*)(Transform*), "ZizavEngine.Transform::get_childCount()");
    return icall(this);
}

Transform* Transform::GetChild(std::int32_t index)
{
    DO2RUR_ICALL(Transform * (*)(Transform*, std::int32_t), "ZizavEngine.Transform::GetChild(System.Int32)");
    return icall(this, index);
}

Transform* Transform::Find(System::String* name)
{
    DO2RUR_ICALL(Transform * (*)(Transform*, System::String*), "ZizavEngine.Transform::Find(System.String)");
    return icall(this, name);
}

bool Transform::IsChildOf(Transform* parent)
{
    DO2RUR_ICALL(std::int32_t(*)(Transform*, Transform*), "ZizavEngine.Transform::IsChildOf(ZizavEngine.Transform)");
    return icall(this, parent) != 0;
}
}

namespace ZizavEngine
{
Quaternion Transform::get_rotation()
{
    Quaternion value {};
    INTERNAL_get_rotation(&value);
    return value;
}

Quaternion Transform::get_localRotation()
{
    Quaternion value {};
    INTERNAL_get_localRotation(&value);
    return value;
}

void Transform::INTERNAL_get_rotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Quaternion*), "ZizavEngine.Transform::INTERNAL_get_rotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_set_rotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Quaternion*), "ZizavEngine.Transform::INTERNAL_set_rotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_get_localRotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Quaternion*), "ZizavEngine.Transform::INTERNAL_get_localRotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_set_localRotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, Quaternion*), "ZizavEngine.Transform::INTERNAL_set_localRotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

Quaternion QuaternionMath::Internal_FromEulerRad(Vector3 euler)
{
    DO2RUR_ICALL(void (*)(Vector3*, Quaternion*), "ZizavEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&euler, &result);
    return result;
}

Quaternion QuaternionMath::Inverse(Quaternion rotation)
{
    DO2RUR_ICALL(void (*)(Quaternion*, Quaternion*), "ZizavEngine.Quaternion::INTERNAL_CALL_Inverse(ZizavEngine.Quaternion&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&rotation, &result);
    return result;
}
}

namespace ZizavEngine
{
Component* GameObject::GetComponentInChildren(System::Type* type, bool includeInactive)
{
    DO2RUR_ICALL(Component * (*)(GameObject*, System::Type*, std::int32_t), "ZizavEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)");
    return icall(this, type, includeInactive ? 1 : 0);
}

Component* GameObject::GetComponentInParent(System::Type* type)
{
    DO2RUR_ICALL(Component * (*)(GameObject*, System::Type*), "ZizavEngine.GameObject::GetComponentInParent(System.Type)");
    return icall(this, type);
}

System::Array* GameObject::GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, System::Object* resultList)
{
    DO2RUR_ICALL(System::Array * (*)(GameObject*, System::Type*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, System::Object*),
        "ZizavEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)");
    return icall(this, type, useSearchTypeAsArrayReturnType ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0, resultList);
}

plat::do2rur::Array<GameObject*>* GameObject::FindGameObjectsWithTag(System::String* tag)
{
    DO2RUR_ICALL(System::Array * (*)(System::String*), "ZizavEngine.GameObject::FindGameObjectsWithTag(System.String)");
    return plat::do2rur::Array<GameObject*>::Of(icall(tag));
}

bool GameObject::get_isStatic()
{
    DO2RUR_ICALL(std::int32_t(*)(GameObject*), "ZizavEngine.GameObject::get_isStatic()");
    return icall(this) != 0;
}

void GameObject::set_isStatic(bool value)
{
    DO2RUR_ICALL(void (*)(GameObject*, std::int32_t), "ZizavEngine.GameObject::set_isStatic(System.Boolean)");
    icall(this, value ? 1 : 0);
}

void Component::SendMessageUpwards(System::String* methodName, System::Object* value, std::int32_t options)
{
    DO2RUR_ICALL(void (*)(Component*, System::String*, System::Object*, std::int32_t),
        "ZizavEngine.Component::SendMessageUpwards(System.String,System.Object,ZizavEngine.SendMessageOptions)");
    icall(this, methodName, value, options);
}
}
