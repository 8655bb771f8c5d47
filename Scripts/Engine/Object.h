#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/MathTypes.h"

#include <cstdint>

// ZizavEngine.Object: the script wrapper of an engine object. Its first field after the header
// is the native object's address, which the engine writes when it binds the wrapper and clears
// when the native object goes away.
namespace ZizavEngine
{
class Object : public System::Object
{
    DO2RUR_CLASS(Object, System::Object)
public:
    // The native object, or null once it was destroyed.
    void* GetCachedPtr() const { return m_CachedPtr.m_value; }

    // The live scene objects of the type.
    static plat::do2rur::Array<Object*>* FindObjectsOfType(System::Type* type);
    DO2RUR_METHOD(FindObjectsOfType)

    // Destroys the object after the delay of game time (at the end of the frame for none).
    static void Destroy(Object* object, float delay);
    DO2RUR_METHOD_AS(Destroy, void (*)(Object*, float))
    static void Destroy(Object* object) { Destroy(object, 0.0f); }
    DO2RUR_METHOD_AS(Destroy, void (*)(Object*))
    static void DestroyImmediate(Object* object);
    DO2RUR_METHOD(DestroyImmediate)
    // A copy of the object with its hierarchy; a null original raises an argument error.
    static Object* Instantiate(Object* original) { return Internal_CloneSingle(original); }
    DO2RUR_METHOD_AS(Instantiate, Object* (*)(Object*))
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation) { return INTERNAL_CALL_Internal_InstantiateSingle(original, &position, &rotation); }
    DO2RUR_METHOD_AS(Instantiate, Object* (*)(Object*, Vector3, Quaternion))
    static Object* Internal_CloneSingle(Object* original);
    static Object* INTERNAL_CALL_Internal_InstantiateSingle(Object* original, const Vector3* position, const Quaternion* rotation);
    System::String* get_name();
    DO2RUR_METHOD(get_name)
    void set_name(System::String* value);
    DO2RUR_METHOD(set_name)

    DO2RUR_FIELD(Private, System::IntPtr, m_CachedPtr)
    DO2RUR_END
};

class Component;
class Transform;

// The script side of a game object.
class GameObject : public Object
{
    DO2RUR_CLASS(GameObject, Object)
public:
    // A new game object with a transform, named "New Game Object" for a null name.
    void Ctor(System::String* name) { Internal_CreateGameObject(this, name); }
    DO2RUR_METHOD(Ctor)
    static void Internal_CreateGameObject(GameObject* self, System::String* name);
    DO2RUR_METHOD(Internal_CreateGameObject)

    // The first component of the engine or script type of that name, or null.
    Object* GetComponentByName(System::String* type);
    DO2RUR_METHOD(GetComponentByName)
    Component* GetComponent(System::Type* type);
    DO2RUR_METHOD(GetComponent)
    Component* AddComponent(System::Type* componentType) { return Internal_AddComponentWithType(componentType); }
    DO2RUR_METHOD(AddComponent)
    Component* Internal_AddComponentWithType(System::Type* componentType);
    DO2RUR_METHOD(Internal_AddComponentWithType)

    Transform* get_transform();
    DO2RUR_METHOD(get_transform)
    std::int32_t get_layer();
    DO2RUR_METHOD(get_layer)
    void set_layer(std::int32_t value);
    DO2RUR_METHOD(set_layer)
    void SetActive(bool value);
    DO2RUR_METHOD(SetActive)
    bool get_activeSelf();
    DO2RUR_METHOD(get_activeSelf)
    bool get_activeInHierarchy();
    DO2RUR_METHOD(get_activeInHierarchy)

    // The active game object at the path ("/" separated, a leading "/" for a root), or null.
    static GameObject* Find(System::String* name);
    DO2RUR_METHOD(Find)
    // Options are accepted and not used: a message without receiver is never reported.
    void SendMessage(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD(SendMessage)
    void SendMessageUpwards(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD(SendMessageUpwards)
    void BroadcastMessage(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD(BroadcastMessage)

    System::String* get_tag();
    DO2RUR_METHOD(get_tag)
    void set_tag(System::String* value);
    DO2RUR_METHOD(set_tag)
    bool CompareTag(System::String* tag);
    DO2RUR_METHOD(CompareTag)
    static GameObject* FindGameObjectWithTag(System::String* tag);
    DO2RUR_METHOD(FindGameObjectWithTag)
    DO2RUR_END
};

class Component : public Object
{
    DO2RUR_CLASS(Component, Object)
public:
    Transform* get_transform();
    DO2RUR_METHOD(get_transform)
    GameObject* get_gameObject();
    DO2RUR_METHOD(get_gameObject)
    Component* GetComponent(System::Type* type);
    DO2RUR_METHOD(GetComponent)
    void SendMessage(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD(SendMessage)
    DO2RUR_END
};

class Behaviour : public Component
{
    DO2RUR_CLASS(Behaviour, Component)
public:
    bool get_enabled();
    DO2RUR_METHOD(get_enabled)
    void set_enabled(bool value);
    DO2RUR_METHOD(set_enabled)
    bool get_isActiveAndEnabled();
    DO2RUR_METHOD(get_isActiveAndEnabled)
    DO2RUR_END
};

// Script data objects without a game object; they receive Awake, OnEnable, OnDisable and
// OnDestroy.
class ScriptableObject : public Object
{
    DO2RUR_CLASS(ScriptableObject, Object)
public:
    static constexpr bool kDo2rurReceivesMessages = true;
    DO2RUR_END
};
}
