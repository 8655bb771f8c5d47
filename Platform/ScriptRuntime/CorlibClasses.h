#pragma once

#include <cstdint>
#include <new>

#include "Platform/ScriptRuntime/Script.h"

// The core library's classes beyond objects, strings, arrays and exceptions: attributes, the
// enumeration and disposal interfaces, delegates, and the collection classes the engine names.
// Behaviour is added as script code needs it.
namespace System
{

class Attribute : public Object
{
    DO2RUR_CLASS(Attribute, Object)
    DO2RUR_END
};

class AttributeUsageAttribute : public Attribute
{
    DO2RUR_CLASS(AttributeUsageAttribute, Attribute)
    DO2RUR_END
};

class SerializableAttribute : public Attribute
{
    DO2RUR_CLASS(SerializableAttribute, Attribute)
    DO2RUR_END
};

class NonSerializedAttribute : public Attribute
{
    DO2RUR_CLASS(NonSerializedAttribute, Attribute)
    DO2RUR_END
};

class IDisposable
{
    DO2RUR_INTERFACE(IDisposable)
    virtual void Dispose() = 0;
    DO2RUR_METHOD(Dispose)
    DO2RUR_END
};

class Delegate : public Object
{
    DO2RUR_CLASS(Delegate, Object)
    DO2RUR_END
};

class MulticastDelegate : public Delegate
{
    DO2RUR_CLASS(MulticastDelegate, Delegate)
    DO2RUR_END
};

struct DateTime
{
    DO2RUR_STRUCT(DateTime)
    DO2RUR_FIELD(Private, std::uint64_t, _dateData)
    DO2RUR_END
};

namespace Runtime::CompilerServices
{

class FixedBufferAttribute : public Attribute
{
    DO2RUR_CLASS(FixedBufferAttribute, Attribute)
    DO2RUR_END
};

} // namespace Runtime::CompilerServices

namespace Collections
{

class IEnumerator
{
    DO2RUR_INTERFACE(IEnumerator)
    virtual bool MoveNext() = 0;
    DO2RUR_METHOD(MoveNext)
    virtual Object* get_Current() = 0;
    DO2RUR_METHOD(get_Current)
    virtual void Reset() = 0;
    DO2RUR_METHOD(Reset)
    DO2RUR_END
};

class IEnumerable
{
    DO2RUR_INTERFACE(IEnumerable)
    virtual IEnumerator* GetEnumerator() = 0;
    DO2RUR_METHOD(GetEnumerator)
    DO2RUR_END
};

class ICollection
{
    DO2RUR_INTERFACE(ICollection)
    DO2RUR_END
};

class IList
{
    DO2RUR_INTERFACE(IList)
    DO2RUR_END
};

class IDictionary
{
    DO2RUR_INTERFACE(IDictionary)
    DO2RUR_END
};

class ArrayList : public Object
{
    DO2RUR_CLASS(ArrayList, Object)
public:
    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _items)
    DO2RUR_FIELD(Private, std::int32_t, _size)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

class Hashtable : public Object
{
    DO2RUR_CLASS(Hashtable, Object)
    DO2RUR_END
};

namespace Generic
{

// The open definitions of the generic list and dictionary; the list's fields fix the layout
// (items, size, version) that native code fills in place.
class ListDefinition : public Object
{
    DO2RUR_CLASS(ListDefinition, Object)
public:
    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _items)
    DO2RUR_FIELD(Private, std::int32_t, _size)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

// A closed list of T: the open definition's layout under a class of its own per element type,
// so a field of this type tells its element class. Native code fills it in place too.
template<class T>
class List : public Object
{
public:
    ::plat::do2rur::Array<T>* _items;
    std::int32_t _size;
    std::int32_t _version;

    std::int32_t Count() const { return _size; }
    std::int32_t Capacity() const { return _items != nullptr ? _items->Length() : 0; }
    T& operator[](std::int32_t index)
    {
        if (index < 0 || index >= _size)
            ::plat::do2rur::RaiseIndexOutOfRange();
        return (*_items)[index];
    }
    void Add(T value)
    {
        if (_size == Capacity())
        {
            auto* grown = ::plat::do2rur::NewArray<T>(_size == 0 ? 4 : 2 * _size);
            for (std::int32_t i = 0; i < _size; ++i)
                grown->Data()[i] = _items->Data()[i];
            _items = grown;
        }
        _items->Data()[_size++] = value;
        ++_version;
    }
    void Clear()
    {
        for (std::int32_t i = 0; i < _size; ++i)
            _items->Data()[i] = T {};
        _size = 0;
        ++_version;
    }
};

class DictionaryDefinition : public Object
{
    DO2RUR_CLASS(DictionaryDefinition, Object)
    DO2RUR_END
};

} // namespace Generic

} // namespace Collections

} // namespace System

namespace plat::do2rur
{
template<class T>
struct ClassTraits<System::Collections::Generic::List<T>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) System::Collections::Generic::List<T>(); }
    static Class* Get() { return ListClassOf(ElementClass<T>::Get(), &Construct); }
};
} // namespace plat::do2rur
