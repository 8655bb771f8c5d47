/*
 * Runs script methods for native callers and decides how their failures come back. An entry point
 * wraps its work in a guard, which stores a managed exception in the caller's out-pointer or lets
 * it propagate when there is none. Inside the guard the target is checked, a stack frame is opened
 * and the method's invoker is called. The boxed and converting forms first turn boxed objects into
 * the raw pointers an invoker takes. Construction and virtual lookup both walk a class's parent
 * chain from the most derived class up.
 */
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/StackFrames.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"

namespace plat::do2rur
{

namespace
{

System::Exception* OutOfMemory()
{
    // Made once at the first failure and kept, since a later failure may not be able to allocate.
    static std::uint32_t handle = 0;
    // Zero means not made yet. A failed attempt leaves it zero, so the next call tries again.
    if (handle == 0)
    {
        try
        {
            handle = do2rur_gchandle_new(
                NewCoreException("System", "OutOfMemoryException", "Insufficient memory to continue the execution."), 1);
        }
        catch (...)
        {
            return nullptr;
        }
    }
    return static_cast<System::Exception*>(do2rur_gchandle_get_target(handle));
}

// Runs `call` as a native entry point: managed exceptions go to `exception` when it is given
// and propagate otherwise; C++ failures become managed exceptions first.
template<class F>
System::Object* Guarded(System::Object** exception, F call)
{
    // Cleared before the call, so after a success the caller reads null whatever the variable
    // held.
    if (exception != nullptr)
        *exception = nullptr;
    try
    {
        return call();
    }
    catch (ManagedException&)
    {
        if (exception == nullptr)
            throw;
        *exception = CaughtException();
    }
    catch (std::exception&)
    {
        // Converted while the C++ exception is still being handled, since the conversion rethrows
        // it to learn its type.
        System::Object* caught = CaughtException();
        if (exception == nullptr)
            Throw(static_cast<System::Exception*>(caught));
        *exception = caught;
    }
    return nullptr;
}

// Both checks come before the frame is opened, so a refused call is raised in the caller's frames
// and not in those of the method. The frame then lasts until the invoker returns or throws.
System::Object* Invoke(Method* method, void* object, void** params)
{
    if (method == nullptr)
        Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null("method")));
    if (!method->isStatic && object == nullptr)
        RaiseNullReference();
    InvokeFrame frame(method);
    return method->invoker(object, params);
}

// The nearest class wins: a class without a parameterless constructor of its own gets its closest
// ancestor's. Null when the whole chain has none.
Method* DefaultConstructor(Class* klass)
{
    for (Class* c = klass; c != nullptr; c = c->parent)
        for (Method* method : c->methods)
            if (!method->isStatic && method->params.empty() && std::strcmp(method->name, ".ctor") == 0)
                return method;
    return nullptr;
}

} // namespace

// Must be called from inside a catch handler, because the bare throw needs a current exception and
// ends the program without one. bad_alloc is tested before its base std::exception, which would
// otherwise take it and try to allocate a new object. An exception of another type leaves this
// function unchanged.
System::Object* CaughtException()
{
    try
    {
        throw;
    }
    catch (ManagedException& e)
    {
        return e.Get();
    }
    catch (std::bad_alloc&)
    {
        return OutOfMemory();
    }
    catch (std::exception& e)
    {
        return NewCoreException("System", "Exception", e.what());
    }
}

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    Do2rurObject* do2rur_runtime_invoke(Do2rurMethod* method, void* object, void** params, Do2rurObject** exception)
    {
        return Guarded(exception, [&] { return Invoke(method, object, params); });
    }

    Do2rurObject* do2rur_runtime_invoke_direct(Do2rurMethod* method, void* object)
    {
        // Needs no initial value: the guard sets it to null before the call.
        System::Object* exception;
        Guarded(&exception, [&] { return Invoke(method, object, nullptr); });
        return exception;
    }

    Do2rurObject* do2rur_runtime_invoke_boxed(Do2rurMethod* method, Do2rurObject* boxed, void** params, Do2rurObject** exception)
    {
        return Guarded(exception, [&]() -> System::Object* {
            if (method == nullptr)
                Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null("method")));
            // Just an instance method of a value type wants the address inside the box; other
            // methods get the object itself.
            if (method->isStatic || !method->klass->valueType)
                return Invoke(method, boxed, params);
            if (boxed == nullptr)
                RaiseNullReference();
            // The class must match exactly, as the invoker will treat the unboxed bytes as that
            // very type.
            if (boxed->do2rurClass != method->klass)
                Throw(NewCoreException("System", "ArgumentException", "Object type cannot be converted to target type."));
            return Invoke(method, do2rur_object_unbox(boxed), params);
        });
    }

    Do2rurObject* do2rur_runtime_invoke_convert_args(Do2rurMethod* method, void* object, Do2rurObject** params,
        int paramCount, Do2rurObject** exception)
    {
        return Guarded(exception, [&]() -> System::Object* {
            if (method == nullptr)
                Throw(static_cast<System::Exception*>(do2rur_get_exception_argument_null("method")));
            // Checked before params is read, so a wrong count never leads to reading past the
            // caller's array.
            if (paramCount != static_cast<int>(method->params.size()))
                Throw(NewCoreException("System", "ArgumentException", "Parameter count mismatch."));
            // Boxed arguments: value parameters take the address of the boxed value, references the object.
            std::vector<void*> pointers(static_cast<std::size_t>(paramCount));
            for (int i = 0; i < paramCount; ++i)
            {
                const Type* type = method->params[static_cast<std::size_t>(i)];
                System::Object* argument = params[i];
                if (type->klass != nullptr && type->klass->valueType && type->code != kTypeSzArray && !type->byref)
                {
                    // A null box holds no value to point at, so it is refused here, while a null
                    // for a reference parameter is passed on as null.
                    if (argument == nullptr || !IsSubclassOf(argument->do2rurClass, type->klass, false))
                        Throw(NewCoreException("System", "ArgumentException", "Object type cannot be converted to target type."));
                    pointers[static_cast<std::size_t>(i)] = do2rur_object_unbox(argument);
                }
                else
                {
                    pointers[static_cast<std::size_t>(i)] = argument;
                }
            }
            return Invoke(method, object, pointers.data());
        });
    }

    void do2rur_runtime_object_init(Do2rurObject* object)
    {
        if (object == nullptr)
            RaiseNullReference();
        // An object whose chain has no parameterless constructor is left as it was, without an
        // error.
        if (Method* constructor = DefaultConstructor(object->do2rurClass))
        {
            InvokeFrame frame(constructor);
            constructor->invoker(object, nullptr);
        }
    }

    void do2rur_runtime_object_init_exception(Do2rurObject* object, Do2rurObject** exception)
    {
        Guarded(exception, [&]() -> System::Object* {
            do2rur_runtime_object_init(object);
            return nullptr;
        });
    }

    Do2rurMethod* do2rur_object_get_virtual_method(Do2rurObject* object, Do2rurMethod* method)
    {
        // Matching goes by name and parameter types, not by declaring class, so an interface's
        // method also finds the class method that implements it.
        if (object == nullptr || method == nullptr)
            return nullptr;
        // The most derived method of the same name and parameter types; the C++ vtable makes the call
        // itself virtual, so this only tells which class implements it.
        for (Class* c = object->do2rurClass; c != nullptr; c = c->parent)
            for (Method* candidate : c->methods)
                if (!candidate->isStatic && std::strcmp(candidate->name, method->name) == 0 &&
                    candidate->params == method->params)
                    return candidate;
        // Reached when no class in the chain lists a match. A method unrelated to the object gives
        // null, as when a string is asked for the Dispose of IDisposable.
        return IsSubclassOf(object->do2rurClass, method->klass, true) ? method : nullptr;
    }

} // extern "C"
