#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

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

    DO2RUR_FIELD(Private, System::IntPtr, m_CachedPtr)
    DO2RUR_END
};

// The script side of a game object.

class GameObject : public Object
{
    DO2RUR_CLASS(GameObject, Object)
public:
    // The first component of the engine or script type of that name, or null.
    Object* GetComponentByName(System::String* type);
    DO2RUR_METHOD(GetComponentByName)
    DO2RUR_END
};

class Component : public Object
{
    DO2RUR_CLASS(Component, Object)
    DO2RUR_END
};

class Behaviour : public Component
{
    DO2RUR_CLASS(Behaviour, Component)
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
