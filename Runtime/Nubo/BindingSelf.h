#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The checks every internal call makes before engine work: a null or destroyed engine object
// (this or a required argument) raises NullReferenceException with an empty message; any other
// required argument that is null raises it with "(null)".
namespace Scripting
{
template<class T>
T& SelfOf(ScriptingObjectPtr wrapper)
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
}
