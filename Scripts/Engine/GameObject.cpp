#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/layout/RectTransform.h"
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

void GameObject::Ctor(System::String* name, plat::do2rur::Array<System::Type*>* components)
{
    Internal_CreateGameObject(this, name);
    if (components == nullptr)
        plat::do2rur::RaiseNullReference();
    for (std::int32_t i = 0; i < components->Length(); ++i)
        Internal_AddComponentWithType((*components)[i]);
}

Component* GameObject::GetComponent(System::String* type)
{
    return static_cast<Component*>(GetComponentByName(type));
}

System::Type* SystemTypeOfClass(plat::do2rur::Class* klass)
{
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->type));
}

void GameObject::GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
{
    DO2RUR_ICALL(void (*)(GameObject*, System::Type*, void*), "ZizavEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)");
    icall(this, type, oneFurtherThanResultValue);
}

void Component::GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue)
{
    DO2RUR_ICALL(void (*)(Component*, System::Type*, void*), "ZizavEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)");
    icall(this, type, oneFurtherThanResultValue);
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

// The engine offers the typed query on the game object only.
Component* Component::GetComponent(System::Type* type)
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        plat::do2rur::RaiseNullReference();
    return gameObject->GetComponent(type);
}

System::String* Component::get_tag()
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        plat::do2rur::RaiseNullReference();
    return gameObject->get_tag();
}

bool Component::CompareTag(System::String* tag)
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        plat::do2rur::RaiseNullReference();
    return gameObject->CompareTag(tag);
}

void Component::GetComponentsForListInternal(System::Type* searchType, System::Object* resultList)
{
    DO2RUR_ICALL(void (*)(Component*, System::Type*, System::Object*), "ZizavEngine.Component::GetComponentsForListInternal(System.Type,System.Object)");
    icall(this, searchType, resultList);
}

Component* Component::GetComponent(System::String* type)
{
    DO2RUR_ICALL(Component * (*)(Component*, System::String*), "ZizavEngine.Component::GetComponent(System.String)");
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

Vector3 Transform::TransformDirection(Vector3 direction)
{
    Vector3 value {};
    INTERNAL_CALL_TransformDirection(this, &direction, &value);
    return value;
}

Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    Vector3 value {};
    INTERNAL_CALL_InverseTransformDirection(this, &direction, &value);
    return value;
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    Vector3 value {};
    INTERNAL_CALL_TransformPoint(this, &position, &value);
    return value;
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    Vector3 value {};
    INTERNAL_CALL_InverseTransformPoint(this, &position, &value);
    return value;
}

void Transform::INTERNAL_CALL_TransformDirection(Transform* self, Vector3* direction, Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*, void*), "ZizavEngine.Transform::INTERNAL_CALL_TransformDirection(ZizavEngine.Transform,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(self, direction, value);
}

void Transform::INTERNAL_CALL_InverseTransformDirection(Transform* self, Vector3* direction, Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*, void*), "ZizavEngine.Transform::INTERNAL_CALL_InverseTransformDirection(ZizavEngine.Transform,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(self, direction, value);
}

void Transform::INTERNAL_CALL_TransformPoint(Transform* self, Vector3* position, Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*, void*), "ZizavEngine.Transform::INTERNAL_CALL_TransformPoint(ZizavEngine.Transform,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(self, position, value);
}

void Transform::INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3* position, Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*, void*), "ZizavEngine.Transform::INTERNAL_CALL_InverseTransformPoint(ZizavEngine.Transform,ZizavEngine.Vector3&,ZizavEngine.Vector3&)");
    icall(self, position, value);
}

void Transform::INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3* axis, float angle)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*, float), "ZizavEngine.Transform::INTERNAL_CALL_RotateAroundInternal(ZizavEngine.Transform,ZizavEngine.Vector3&,System.Single)");
    icall(self, axis, angle);
}

Vector3 Transform::get_eulerAngles()
{
    return QuaternionMath::EulerAngles(get_rotation());
}

void Transform::set_eulerAngles(Vector3 value)
{
    set_rotation(QuaternionMath::Euler(value.x, value.y, value.z));
}

Vector3 Transform::get_localEulerAngles()
{
    return QuaternionMath::EulerAngles(get_localRotation());
}

void Transform::set_localEulerAngles(Vector3 value)
{
    set_localRotation(QuaternionMath::Euler(value.x, value.y, value.z));
}

Vector3 Transform::get_right()
{
    return get_rotation() * Vector3Math::right();
}

Vector3 Transform::get_up()
{
    return get_rotation() * Vector3Math::up();
}

Vector3 Transform::get_forward()
{
    return get_rotation() * Vector3Math::forward();
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    const Vector3 position = get_position();
    if (relativeTo == Space::World)
        set_position(position + translation);
    else
        set_position(position + TransformDirection(translation));
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = QuaternionMath::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * q);
        return;
    }
    const Quaternion r = get_rotation();
    set_rotation(r * (QuaternionMath::Inverse(r) * q * r));
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    if (relativeTo == Space::Self)
        axis = plat::do2rur::Ref<Transform>(get_transform())->TransformDirection(axis);
    RotateAroundInternal(axis, angle * 0.017453292f);
}

void Transform::set_parent(Transform* value)
{
    if (do2rur_object_get_class(this) == RectTransform::StaticClass())
        Debug::LogWarning(System::String::New("A RectTransform given a parent through the parent property keeps its world position, rotation and scale; SetParent with worldPositionStays false keeps its local ones."), this);
    set_parentInternal(value);
}

void Transform::SetAsFirstSibling()
{
    DO2RUR_ICALL(void (*)(Transform*), "ZizavEngine.Transform::SetAsFirstSibling()");
    icall(this);
}

void Transform::SetAsLastSibling()
{
    DO2RUR_ICALL(void (*)(Transform*), "ZizavEngine.Transform::SetAsLastSibling()");
    icall(this);
}

System::Collections::IEnumerator* Transform::GetEnumerator()
{
    return plat::do2rur::New<TransformEnumerator>(this);
}

void TransformEnumerator::Ctor(Transform* owner)
{
    currentIndex = -1;
    outer = owner;
}

bool TransformEnumerator::MoveNext()
{
    const std::int32_t count = plat::do2rur::Ref<Transform>(outer)->get_childCount();
    currentIndex = currentIndex + 1;
    return currentIndex < count;
}

System::Object* TransformEnumerator::get_Current()
{
    return plat::do2rur::Ref<Transform>(outer)->GetChild(currentIndex);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value {};
    INTERNAL_get_worldToLocalMatrix(&value);
    return value;
}

void Transform::INTERNAL_get_localToWorldMatrix(Matrix4x4* value)
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_localToWorldMatrix(ZizavEngine.Matrix4x4&)");
    icall(this, value);
}

void Transform::INTERNAL_get_worldToLocalMatrix(Matrix4x4* value)
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_worldToLocalMatrix(ZizavEngine.Matrix4x4&)");
    icall(this, value);
}

void Transform::INTERNAL_get_position(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_position(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_set_position(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*), "ZizavEngine.Transform::INTERNAL_set_position(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_get_localPosition(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_localPosition(ZizavEngine.Vector3&)");
    icall(this, value);
}

void Transform::INTERNAL_set_localPosition(Vector3* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*), "ZizavEngine.Transform::INTERNAL_set_localPosition(ZizavEngine.Vector3&)");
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
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_rotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_set_rotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*), "ZizavEngine.Transform::INTERNAL_set_rotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_get_localRotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, void*), "ZizavEngine.Transform::INTERNAL_get_localRotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

void Transform::INTERNAL_set_localRotation(Quaternion* value)
{
    DO2RUR_ICALL(void (*)(Transform*, const void*), "ZizavEngine.Transform::INTERNAL_set_localRotation(ZizavEngine.Quaternion&)");
    icall(this, value);
}

Quaternion QuaternionMath::Internal_FromEulerRad(Vector3 euler)
{
    DO2RUR_ICALL(void (*)(const void*, void*), "ZizavEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&euler, &result);
    return result;
}

Quaternion QuaternionMath::Inverse(Quaternion rotation)
{
    DO2RUR_ICALL(void (*)(const void*, void*), "ZizavEngine.Quaternion::INTERNAL_CALL_Inverse(ZizavEngine.Quaternion&,ZizavEngine.Quaternion&)");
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
    // The native gives the array (or nothing, when it filled the list) as a plain object.
    DO2RUR_ICALL(System::Object * (*)(GameObject*, System::Type*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, System::Object*),
        "ZizavEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,System.Boolean,System.Object)");
    return static_cast<System::Array*>(icall(this, type, useSearchTypeAsArrayReturnType ? 1 : 0, recursive ? 1 : 0, includeInactive ? 1 : 0, reverse ? 1 : 0, resultList));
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
