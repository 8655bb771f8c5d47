#pragma once

#include <cstdint>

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

class DictionaryDefinition : public Object
{
    DO2RUR_CLASS(DictionaryDefinition, Object)
    DO2RUR_END
};

} // namespace Generic

} // namespace Collections

} // namespace System
