#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

#include <cstdint>

// ZizavEngine.Object: the script wrapper of an engine object. Its first field after the header
// is the native object's address, which the engine writes when it binds the wrapper and clears
// when the native object goes away.
namespace System::Collections::Generic
{
template<class T>
class List;
}

namespace ZizavEngine
{
struct Quaternion;
struct Vector3;

// The System.Type of a script class.
System::Type* SystemTypeOfClass(plat::do2rur::Class* klass);

class Object : public System::Object
{
    DO2RUR_CLASS(Object, System::Object)
public:
    // The native object, or null once it was destroyed.
    void* GetCachedPtr() const { return m_CachedPtr.m_value; }
    System::IntPtr GetNativePointer() const { return m_CachedPtr; }
    bool HasLiveNativeObject() const { return m_CachedPtr.m_value != nullptr; }
    // 0 for a destroyed object; read from the native object, whose layout is asked once.
    std::int32_t GetInstanceID();
    DO2RUR_METHOD(GetInstanceID)

    // Null references are equal to each other and to destroyed objects; two references are equal
    // only when they are the same wrapper.
    static bool CompareEngineObjects(Object* left, Object* right);
    static bool op_Equality(Object* x, Object* y) { return CompareEngineObjects(x, y); }
    DO2RUR_METHOD(op_Equality)
    static bool op_Inequality(Object* x, Object* y) { return !CompareEngineObjects(x, y); }
    DO2RUR_METHOD(op_Inequality)
    // True for a live object.
    static bool op_Implicit(Object* exists) { return !CompareEngineObjects(exists, nullptr); }
    DO2RUR_METHOD(op_Implicit)
    bool Equals(System::Object* other) override;
    std::int32_t GetHashCode() override { return System::Object::GetHashCode(); }

    // The live scene objects of the type.
    static plat::do2rur::Array<Object*>* FindObjectsOfType(System::Type* type);
    DO2RUR_METHOD(FindObjectsOfType)

    // Destroys the object after the delay of game time (at the end of the frame for none).
    static void Destroy(Object* object, float delay);
    DO2RUR_METHOD_AS(Destroy, void (*)(Object*, float))
    static void Destroy(Object* object) { Destroy(object, 0.0f); }
    DO2RUR_METHOD_AS(Destroy, void (*)(Object*))
    // Assets are never destroyed from scripts, whatever the flag says.
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets);
    DO2RUR_METHOD_AS(DestroyImmediate, void (*)(Object*, bool))
    static void DestroyImmediate(Object* object) { DestroyImmediate(object, false); }
    DO2RUR_METHOD_AS(DestroyImmediate, void (*)(Object*))
    // A copy of the object with its hierarchy: a null reference raises an argument error, a
    // destroyed object a null reference error.
    static Object* Instantiate(Object* original)
    {
        RequireArgument(original);
        return Internal_CloneSingle(original);
    }
    DO2RUR_METHOD_AS(Instantiate, Object* (*)(Object*))
    // Also refuses script data objects, which have no place in a scene.
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    DO2RUR_METHOD_AS(Instantiate, Object* (*)(Object*, Vector3, Quaternion))
    // The copy as the original's class; another class raises an invalid cast.
    template<class T>
    static T* Instantiate(T* original)
    {
        RequireArgument(original);
        return plat::do2rur::Cast<T>(Internal_CloneSingle(original));
    }
    static void RequireArgument(Object* original);
    // The first live scene object of the type, or null.
    static Object* FindObjectOfType(System::Type* type);
    DO2RUR_METHOD(FindObjectOfType)
    static Object* Internal_CloneSingle(Object* original);
    static Object* INTERNAL_CALL_Internal_InstantiateSingle(Object* original, const Vector3* position, const Quaternion* rotation);
    System::String* get_name();
    DO2RUR_METHOD(get_name)
    // A null name is stored as "".
    void set_name(System::String* value);
    DO2RUR_METHOD(set_name)
    // The seven hide-flag bits.
    std::int32_t get_hideFlags();
    DO2RUR_METHOD(get_hideFlags)
    void set_hideFlags(std::int32_t value);
    DO2RUR_METHOD(set_hideFlags)
    // Keeps a root object (and its hierarchy) through scene loads.
    static void DontDestroyOnLoad(Object* target);
    DO2RUR_METHOD(DontDestroyOnLoad)
    // The instance ID sits right after the native object's vtable pointer.
    static std::int32_t GetOffsetOfInstanceIDInCPlusPlusObject();
    DO2RUR_METHOD(GetOffsetOfInstanceIDInCPlusPlusObject)
    // "null" for a destroyed object, else the engine's text form. Inline, so the class keeps no
    // key function and its type information goes wherever it is used.
    System::String* ToString() override { return ToStringOf(this); }
    static System::String* ToStringOf(Object* object);

    DO2RUR_FIELD(Private, System::IntPtr, m_CachedPtr)
    DO2RUR_END

private:
    // The native object's instance ID offset; -1 until asked.
    static inline std::int32_t s_OffsetOfInstanceIDInCPlusPlusObject = -1;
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
    DO2RUR_METHOD_AS(Ctor, void (GameObject::*)(System::String*))
    void Ctor() { Internal_CreateGameObject(this, nullptr); }
    DO2RUR_METHOD_AS(Ctor, void (GameObject::*)())
    // Then the components in the array's order; a type that cannot be added is skipped (the
    // engine logged why). A null array raises once the game object exists.
    void Ctor(System::String* name, plat::do2rur::Array<System::Type*>* components);
    DO2RUR_METHOD_AS(Ctor, void (GameObject::*)(System::String*, plat::do2rur::Array<System::Type*>*))
    static void Internal_CreateGameObject(GameObject* self, System::String* name);
    DO2RUR_METHOD(Internal_CreateGameObject)

    // The first component of the engine or script type of that name, or null.
    Object* GetComponentByName(System::String* type);
    DO2RUR_METHOD(GetComponentByName)
    Component* GetComponent(System::Type* type);
    DO2RUR_METHOD_AS(GetComponent, Component* (GameObject::*)(System::Type*))
    Component* GetComponent(System::String* type);
    DO2RUR_METHOD_AS(GetComponent, Component* (GameObject::*)(System::String*))
    // The engine writes the first component of the type into the word before the pointer.
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
    // The typed query; the result is the slot's word as the engine left it (no cast test).
    template<class T>
    T* GetComponent()
    {
        Component* slots[2] = {nullptr, nullptr};
        GetComponentFastPath(SystemTypeOfClass(T::StaticClass()), &slots[1]);
        return static_cast<T*>(slots[0]);
    }
    // Depth first through the children, this game object first; inactive ones only when asked.
    Component* GetComponentInChildren(System::Type* type, bool includeInactive);
    DO2RUR_METHOD_AS(GetComponentInChildren, Component* (GameObject::*)(System::Type*, bool))
    Component* GetComponentInChildren(System::Type* type) { return GetComponentInChildren(type, false); }
    DO2RUR_METHOD_AS(GetComponentInChildren, Component* (GameObject::*)(System::Type*))
    // The typed query; a component of another class raises an invalid cast.
    template<class T>
    T* GetComponentInChildren(bool includeInactive)
    {
        return plat::do2rur::Cast<T>(GetComponentInChildren(SystemTypeOfClass(T::StaticClass()), includeInactive));
    }
    // This game object, then its parents; active ones only.
    Component* GetComponentInParent(System::Type* type);
    DO2RUR_METHOD(GetComponentInParent)
    plat::do2rur::Array<Component*>* GetComponents(System::Type* type) { return AsComponents(GetComponentsInternal(type, false, false, true, false, nullptr)); }
    DO2RUR_METHOD_AS(GetComponents, plat::do2rur::Array<Component*>* (GameObject::*)(System::Type*))
    plat::do2rur::Array<Component*>* GetComponentsInChildren(System::Type* type, bool includeInactive)
    {
        return AsComponents(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
    }
    DO2RUR_METHOD_AS(GetComponentsInChildren, plat::do2rur::Array<Component*>* (GameObject::*)(System::Type*, bool))
    plat::do2rur::Array<Component*>* GetComponentsInParent(System::Type* type, bool includeInactive)
    {
        return AsComponents(GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
    }
    DO2RUR_METHOD_AS(GetComponentsInParent, plat::do2rur::Array<Component*>* (GameObject::*)(System::Type*, bool))
    // Null after filling resultList (a List`1 of the asked type) instead of a new array.
    System::Array* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, System::Object* resultList);
    DO2RUR_METHOD(GetComponentsInternal)
    static plat::do2rur::Array<Component*>* AsComponents(System::Array* array) { return plat::do2rur::Array<Component*>::Of(array); }
    // The typed arrays: the engine makes them of T itself, and the cast checks it.
    template<class T>
    plat::do2rur::Array<T*>* GetComponents()
    {
        return AsArrayOf<T>(GetComponentsInternal(SystemTypeOfClass(T::StaticClass()), true, false, true, false, nullptr));
    }
    template<class T>
    plat::do2rur::Array<T*>* GetComponentsInChildren(bool includeInactive)
    {
        return AsArrayOf<T>(GetComponentsInternal(SystemTypeOfClass(T::StaticClass()), true, true, includeInactive, false, nullptr));
    }
    // The list forms replace the list's contents in place of a new array.
    template<class T>
    void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOfClass(T::StaticClass()), false, false, true, false, results);
    }
    template<class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOfClass(T::StaticClass()), true, true, includeInactive, false, results);
    }
    // This game object's components first, then each parent's.
    template<class T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results)
    {
        GetComponentsInternal(SystemTypeOfClass(T::StaticClass()), true, true, includeInactive, true, results);
    }
    template<class T>
    static plat::do2rur::Array<T*>* AsArrayOf(System::Array* array)
    {
        if (array != nullptr && !plat::do2rur::IsSubclassOf(array->do2rurClass, plat::do2rur::ClassOf<plat::do2rur::Array<T*>>(), true))
            plat::do2rur::RaiseInvalidCast();
        return plat::do2rur::Array<T*>::Of(array);
    }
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
    DO2RUR_METHOD_AS(SendMessage, void (GameObject::*)(System::String*, System::Object*, std::int32_t))
    void SendMessage(System::String* methodName, System::Object* value) { SendMessage(methodName, value, 0); }
    DO2RUR_METHOD_AS(SendMessage, void (GameObject::*)(System::String*, System::Object*))
    void SendMessage(System::String* methodName) { SendMessage(methodName, nullptr, 0); }
    DO2RUR_METHOD_AS(SendMessage, void (GameObject::*)(System::String*))
    void SendMessage(System::String* methodName, std::int32_t options) { SendMessage(methodName, nullptr, options); }
    DO2RUR_METHOD_AS(SendMessage, void (GameObject::*)(System::String*, std::int32_t))
    void SendMessageUpwards(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD(SendMessageUpwards)
    void BroadcastMessage(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD_AS(BroadcastMessage, void (GameObject::*)(System::String*, System::Object*, std::int32_t))
    void BroadcastMessage(System::String* methodName) { BroadcastMessage(methodName, nullptr, 0); }
    DO2RUR_METHOD_AS(BroadcastMessage, void (GameObject::*)(System::String*))
    GameObject* get_gameObject() { return this; }
    DO2RUR_METHOD(get_gameObject)

    System::String* get_tag();
    DO2RUR_METHOD(get_tag)
    void set_tag(System::String* value);
    DO2RUR_METHOD(set_tag)
    bool CompareTag(System::String* tag);
    DO2RUR_METHOD(CompareTag)
    static GameObject* FindGameObjectWithTag(System::String* tag);
    DO2RUR_METHOD(FindGameObjectWithTag)
    static GameObject* FindWithTag(System::String* tag) { return FindGameObjectWithTag(tag); }
    DO2RUR_METHOD(FindWithTag)
    // Every active game object with the tag, in the order they became active.
    static plat::do2rur::Array<GameObject*>* FindGameObjectsWithTag(System::String* tag);
    DO2RUR_METHOD(FindGameObjectsWithTag)
    // Static batching is not part of this engine: always false, and setting it does nothing.
    bool get_isStatic();
    DO2RUR_METHOD(get_isStatic)
    void set_isStatic(bool value);
    DO2RUR_METHOD(set_isStatic)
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
    DO2RUR_METHOD_AS(GetComponent, Component* (Component::*)(System::Type*))
    // The first component of the engine or script type of that name on the game object, or null.
    Component* GetComponent(System::String* type);
    DO2RUR_METHOD_AS(GetComponent, Component* (Component::*)(System::String*))
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
    template<class T>
    T* GetComponent()
    {
        Component* slots[2] = {nullptr, nullptr};
        GetComponentFastPath(SystemTypeOfClass(T::StaticClass()), &slots[1]);
        return static_cast<T*>(slots[0]);
    }
    void SendMessage(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD_AS(SendMessage, void (Component::*)(System::String*, System::Object*, std::int32_t))
    void SendMessage(System::String* methodName, std::int32_t options) { SendMessage(methodName, nullptr, options); }
    DO2RUR_METHOD_AS(SendMessage, void (Component::*)(System::String*, std::int32_t))
    void SendMessageUpwards(System::String* methodName, System::Object* value, std::int32_t options);
    DO2RUR_METHOD_AS(SendMessageUpwards, void (Component::*)(System::String*, System::Object*, std::int32_t))
    void SendMessageUpwards(System::String* methodName, std::int32_t options) { SendMessageUpwards(methodName, nullptr, options); }
    DO2RUR_METHOD_AS(SendMessageUpwards, void (Component::*)(System::String*, std::int32_t))
    // Through the game object; a component without one raises a null reference first.
    System::String* get_tag();
    DO2RUR_METHOD(get_tag)
    bool CompareTag(System::String* tag);
    DO2RUR_METHOD(CompareTag)
    // Fills the list (a List`1 of the asked type) with the game object's components of the type.
    void GetComponentsForListInternal(System::Type* searchType, System::Object* resultList);
    DO2RUR_METHOD(GetComponentsForListInternal)
    void GetComponents(System::Type* type, System::Object* results) { GetComponentsForListInternal(type, results); }
    DO2RUR_METHOD_AS(GetComponents, void (Component::*)(System::Type*, System::Object*))
    template<class T>
    void GetComponents(System::Collections::Generic::List<T*>* results)
    {
        GetComponentsForListInternal(SystemTypeOfClass(T::StaticClass()), results);
    }
    Component* GetComponentInChildren(System::Type* type, bool includeInactive) { return plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponentInChildren(type, includeInactive); }
    DO2RUR_METHOD(GetComponentInChildren)
    Component* GetComponentInParent(System::Type* type) { return plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponentInParent(type); }
    DO2RUR_METHOD(GetComponentInParent)
    plat::do2rur::Array<Component*>* GetComponents(System::Type* type) { return plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponents(type); }
    DO2RUR_METHOD_AS(GetComponents, plat::do2rur::Array<Component*>* (Component::*)(System::Type*))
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
    // A script `new`: the engine object is made for this wrapper (with a warning, since
    // CreateInstance is the way); nothing when the engine made the wrapper itself.
    void Ctor() { Internal_CreateScriptableObject(this); }
    DO2RUR_METHOD(Ctor)
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    DO2RUR_METHOD(Internal_CreateScriptableObject)
    // A new, woken script data object of the class, or null (the engine logged why).
    static ScriptableObject* CreateInstance(System::Type* type) { return CreateInstanceFromType(type); }
    DO2RUR_METHOD_AS(CreateInstance, ScriptableObject* (*)(System::Type*))
    // Null stays null; an object of another class raises an invalid cast.
    template<class T>
    static T* CreateInstance()
    {
        return plat::do2rur::Cast<T>(CreateInstance(SystemTypeOfClass(T::StaticClass())));
    }
    static ScriptableObject* CreateInstanceFromType(System::Type* type);
    DO2RUR_METHOD(CreateInstanceFromType)
    DO2RUR_END
};
}
