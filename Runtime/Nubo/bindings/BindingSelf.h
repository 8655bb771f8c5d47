#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstring>
#include <type_traits>

// The checks every internal call makes before engine work: a null or destroyed engine object
// (this or a required argument) raises NullReferenceException with an empty message; any other
// required argument that is null raises it with "(null)".
namespace Scripting
{
// The self accessor, one instance per wrapped class.
template<class T>
T& ScriptingObjectToNativeOrRaise(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    if (object == nullptr || !object->Is<T>())
        RaiseNullExceptionForObject(wrapper);
    return *static_cast<T*>(object);
}

// The engine object, or null for a null or destroyed wrapper (arguments that may be missing).
template<class T>
T* OptionalOf(ScriptingObjectPtr wrapper)
{
    Object* object = GetCachedPtrFromScriptingWrapper(wrapper);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

template<class P>
P* Required(P* argument)
{
    if (argument == nullptr)
        RaiseNullException("(null)");
    return argument;
}

// A script value that arrives by pointer in the engine type's own layout, copied, never aliased:
// the internal call declares the pointer as the script side passes it (an untyped one).
template<class T>
T ValueFrom(const void* value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T result;
    std::memcpy(&result, Required(value), sizeof(result));
    return result;
}

template<class T>
void ValueTo(void* out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(Required(out), &value, sizeof(value));
}
}
