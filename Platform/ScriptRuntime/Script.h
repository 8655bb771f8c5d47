#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Platform/ScriptRuntime/CoreTypes.h"

// The authoring API of script code: references with null checks, checked arrays, allocation
// with managed constructors, casts. Managed pointers may live only on an attached thread's
// stack, in the collected heap, in static data or behind a GC handle (CONTRACT.md).
namespace plat::do2rur
{

// The checks' failure paths, out of line and cold so the inline checks stay a compare and a
// branch; they throw ManagedException into the nearest catching frame (the other raises: Raise.h).
[[noreturn, gnu::cold]] void RaiseNullReference();
[[noreturn, gnu::cold]] void RaiseIndexOutOfRange();
[[noreturn, gnu::cold]] void RaiseInvalidCast();

// Allocation: a zeroed object of the class, no constructor run.
System::Object* NewObject(Class* klass);
System::Array* NewArrayOf(Class* elementClass, std::uintptr_t length);
System::Object* Box(Class* klass, const void* value);
Class* ArrayClassOf(Class* elementClass, std::int32_t rank);
// The core library's List`1 closed over the element class; `construct` builds its C++ object.
Class* ListClassOf(Class* elementClass, Constructor construct);
// The core library's Queue`1 closed over the element class.
Class* QueueClassOf(Class* elementClass, Constructor construct);
// A one-argument generic definition closed over the argument class: the definition's fields at
// its offsets under a class of its own, one per definition and argument for the process.
Class* GenericClassOf(Class* definition, Class* argument, Constructor construct);

// A reference whose -> raises NullReferenceException on null.
template<class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pointer)
        : m_Pointer(pointer) {}
    template<class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U> other)
        : m_Pointer(other.Get()) {}

    T* operator->() const
    {
        if (m_Pointer == nullptr)
            RaiseNullReference();
        return m_Pointer;
    }
    T& operator*() const { return *operator->(); }
    T* Get() const { return m_Pointer; }
    operator T*() const { return m_Pointer; }
    explicit operator bool() const { return m_Pointer != nullptr; }

private:
    T* m_Pointer = nullptr;
};

// The class of an array's elements as the metadata sees them: T for values, U for U* and Ref<U>.
template<class T>
struct ElementClass
{
    static Class* Get() { return ClassOf<T>(); }
};
template<class U>
struct ElementClass<U*>
{
    static Class* Get() { return ClassOf<U>(); }
};
template<class U>
struct ElementClass<Ref<U>>
{
    static Class* Get() { return ClassOf<U>(); }
};

// A typed view of a one-dimensional array with checked element access. No object is ever of
// this type: every array is a System::Array, and a pointer to the view is that array's address,
// converted with Of and AsObject (never a C++ downcast, which would name the wrong dynamic type).
template<class T>
class Array
{
public:
    Array() = delete;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    static Array* Of(System::Array* array) { return reinterpret_cast<Array*>(array); }
    System::Array* AsObject() { return reinterpret_cast<System::Array*>(this); }
    const System::Array* AsObject() const { return reinterpret_cast<const System::Array*>(this); }

    std::int32_t Length() const { return static_cast<std::int32_t>(AsObject()->length); }
    // The elements follow the array object (layout::kArrayDataOffset, asserted where it is defined).
    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + sizeof(System::Array)); }
    T& operator[](std::int32_t index)
    {
        if (index < 0 || static_cast<std::uintptr_t>(index) >= AsObject()->length)
            RaiseIndexOutOfRange();
        return Data()[index];
    }
};

template<class T>
struct ClassTraits<Array<T>>
{
    static Class* Get() { return ArrayClassOf(ElementClass<T>::Get(), 1); }
};

template<class T>
Array<T>* NewArray(std::int32_t length)
{
    static_assert(sizeof(T) == sizeof(void*) || !std::is_pointer_v<T>);
    return Array<T>::Of(NewArrayOf(ElementClass<T>::Get(), static_cast<std::uintptr_t>(length)));
}

// Allocates T and runs its managed constructor Ctor(args...) when it has one.
template<class T, class... A>
T* New(A&&... args)
{
    T* object = static_cast<T*>(NewObject(ClassOf<T>()));
    if constexpr (requires { object->Ctor(static_cast<A&&>(args)...); })
        object->Ctor(static_cast<A&&>(args)...);
    else
        static_assert(sizeof...(A) == 0, "no Ctor takes these arguments");
    return object;
}

// The object as T, null for null; raises InvalidCastException when it is not a T.
template<class T>
T* Cast(System::Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (!IsSubclassOf(object->do2rurClass, ClassOf<T>(), true))
        RaiseInvalidCast();
    if constexpr (std::is_base_of_v<System::Object, T>)
        return static_cast<T*>(object);
    else
        return dynamic_cast<T*>(object);
}

// The object as T, or null when it is not one.
template<class T>
T* As(System::Object* object)
{
    if (object == nullptr || !IsSubclassOf(object->do2rurClass, ClassOf<T>(), true))
        return nullptr;
    if constexpr (std::is_base_of_v<System::Object, T>)
        return static_cast<T*>(object);
    else
        return dynamic_cast<T*>(object);
}

} // namespace plat::do2rur
