#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"

// Small helpers the game's behaviours share: the engine's liveness test, component lookups by
// class, and growable arrays of script references.
namespace Cobblecart
{
// False for null and for an engine object that was destroyed.
inline bool IsAlive(const ZizavEngine::Object* object)
{
    return object != nullptr && object->GetCachedPtr() != nullptr;
}

template<class T>
System::Type* TypeOfClass()
{
    return ZizavEngine::SystemTypeOfClass(T::StaticClass());
}

template<class T>
T* GetComponentOf(ZizavEngine::GameObject* gameObject)
{
    if (!IsAlive(gameObject))
        return nullptr;
    return plat::do2rur::As<T>(gameObject->GetComponent(TypeOfClass<T>()));
}

template<class T>
T* AddComponentTo(ZizavEngine::GameObject* gameObject)
{
    if (!IsAlive(gameObject))
        return nullptr;
    return plat::do2rur::As<T>(gameObject->AddComponent(TypeOfClass<T>()));
}

// The object's component of that class, added first when it has none.
template<class T>
T* GetOrAddComponent(ZizavEngine::GameObject* gameObject)
{
    T* found = GetComponentOf<T>(gameObject);
    return found != nullptr ? found : AddComponentTo<T>(gameObject);
}

// The component of that class on the scene object of that name; null when no object has it.
template<class T>
T* FindComponentByName(System::String* name)
{
    return GetComponentOf<T>(ZizavEngine::GameObject::Find(name));
}

// Appends to an array used as a list of `count` entries, growing it by doubling.
template<class T>
plat::do2rur::Array<T>* AppendValue(plat::do2rur::Array<T>* array, std::int32_t& count, T value)
{
    if (array == nullptr || count >= array->Length())
    {
        plat::do2rur::Array<T>* grown = plat::do2rur::NewArray<T>(count < 4 ? 8 : count * 2);
        for (std::int32_t i = 0; i < count; ++i)
            (*grown)[i] = (*array)[i];
        array = grown;
    }
    (*array)[count++] = value;
    return array;
}

// The same for arrays of script references, the element type taken from the array.
template<class T>
plat::do2rur::Array<T*>* Append(plat::do2rur::Array<T*>* array, std::int32_t& count, T* value)
{
    return AppendValue<T*>(array, count, value);
}
}
