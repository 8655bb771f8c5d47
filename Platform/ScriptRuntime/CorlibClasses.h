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

namespace IO
{
enum class SeekOrigin : std::int32_t
{
    Begin = 0,
    Current = 1,
    End = 2,
};

// The base of byte streams; a stream that offers nothing neither reads nor seeks.
class Stream : public Object
{
    DO2RUR_CLASS(Stream, Object)
public:
    virtual bool get_CanRead() { return false; }
    DO2RUR_METHOD(get_CanRead)
    virtual bool get_CanSeek() { return false; }
    DO2RUR_METHOD(get_CanSeek)
    virtual std::int64_t get_Length() { return 0; }
    DO2RUR_METHOD(get_Length)
    // Up to count bytes into buffer from offset; the number read, 0 at the end.
    virtual std::int32_t Read(plat::do2rur::Array<std::uint8_t>*, std::int32_t, std::int32_t) { return 0; }
    DO2RUR_METHOD(Read)
    // The new position.
    virtual std::int64_t Seek(std::int64_t, SeekOrigin) { return 0; }
    DO2RUR_METHOD(Seek)
    DO2RUR_END
};
}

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

enum class DateTimeKind : std::int32_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

// A point in time as 100-nanosecond ticks since 0001-01-01 00:00:00 with its kind, packed as the
// core library packs it: the ticks in the low 62 bits, the kind in the top two.
struct DateTime
{
    DO2RUR_STRUCT(DateTime)
    static constexpr std::int64_t kTicksPerSecond = 10000000;
    static DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // A date and time of day of the proleptic Gregorian calendar.
    static DateTime FromParts(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
        std::int32_t minute, std::int32_t second, DateTimeKind kind);
    // The current time of day on the local clock, kind Local.
    static DateTime get_Now();
    DO2RUR_METHOD(get_Now)
    std::int64_t get_Ticks() const;
    DO2RUR_METHOD(get_Ticks)
    DateTimeKind get_Kind() const;
    DO2RUR_METHOD(get_Kind)
    // A UTC value as it is; any other is read as local time of the current time zone.
    DateTime ToUniversalTime() const;
    DO2RUR_METHOD(ToUniversalTime)
    // Equal ticks against a boxed DateTime; the kinds are not compared.
    bool Equals(Object* other) const;
    DO2RUR_METHOD(Equals)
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
    virtual std::int32_t get_Count() = 0;
    DO2RUR_METHOD(get_Count)
    virtual Object* get_Item(std::int32_t index) = 0;
    DO2RUR_METHOD(get_Item)
    virtual std::int32_t Add(Object* value) = 0;
    DO2RUR_METHOD(Add)
    DO2RUR_END
};

struct DictionaryEntry
{
    DO2RUR_STRUCT(DictionaryEntry)
    DO2RUR_FIELD(Private, Object*, _key)
    DO2RUR_FIELD(Private, Object*, _value)
    DO2RUR_END
};

// Current is a boxed DictionaryEntry.
class IDictionaryEnumerator : public IEnumerator
{
    DO2RUR_INTERFACE(IDictionaryEnumerator)
    virtual Object* get_Key() = 0;
    DO2RUR_METHOD(get_Key)
    virtual Object* get_Value() = 0;
    DO2RUR_METHOD(get_Value)
    DO2RUR_END
};

class IDictionary
{
    DO2RUR_INTERFACE(IDictionary)
    virtual std::int32_t get_Count() = 0;
    DO2RUR_METHOD(get_Count)
    // Null when the key is absent.
    virtual Object* get_Item(Object* key) = 0;
    DO2RUR_METHOD(get_Item)
    virtual void set_Item(Object* key, Object* value) = 0;
    DO2RUR_METHOD(set_Item)
    // ArgumentException when the key is there already.
    virtual void Add(Object* key, Object* value) = 0;
    DO2RUR_METHOD(Add)
    virtual bool Contains(Object* key) = 0;
    DO2RUR_METHOD(Contains)
    virtual IDictionaryEnumerator* GetEnumerator() = 0;
    DO2RUR_METHOD(GetEnumerator)
    DO2RUR_END
};

// A growable list of objects; index failures raise ArgumentOutOfRangeException.
class ArrayList : public Object, public IList, public IEnumerable
{
    DO2RUR_CLASS(ArrayList, Object)
public:
    std::int32_t get_Count() override { return _size; }
    DO2RUR_METHOD(get_Count)
    Object* get_Item(std::int32_t index) override;
    DO2RUR_METHOD(get_Item)
    void set_Item(std::int32_t index, Object* value);
    DO2RUR_METHOD(set_Item)
    std::int32_t Add(Object* value) override;
    DO2RUR_METHOD(Add)
    IEnumerator* GetEnumerator() override;
    DO2RUR_METHOD(GetEnumerator)
    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _items)
    DO2RUR_FIELD(Private, std::int32_t, _size)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

// Keys compare with Equals and must not be null (ArgumentNullException "key"); entries are
// enumerated in the order of their first insertion. Meant for the small tables scripts and the
// platform exchange: lookups walk the entries.
class Hashtable : public Object, public IDictionary
{
    DO2RUR_CLASS(Hashtable, Object)
public:
    std::int32_t get_Count() override { return _count; }
    DO2RUR_METHOD(get_Count)
    Object* get_Item(Object* key) override;
    DO2RUR_METHOD(get_Item)
    void set_Item(Object* key, Object* value) override;
    DO2RUR_METHOD(set_Item)
    void Add(Object* key, Object* value) override;
    DO2RUR_METHOD(Add)
    bool Contains(Object* key) override { return IndexOf(key) >= 0; }
    DO2RUR_METHOD(Contains)
    bool ContainsKey(Object* key) { return Contains(key); }
    DO2RUR_METHOD(ContainsKey)
    void Remove(Object* key);
    DO2RUR_METHOD(Remove)
    IDictionaryEnumerator* GetEnumerator() override;
    DO2RUR_METHOD(GetEnumerator)

    std::int32_t IndexOf(Object* key);
    Object* KeyAt(std::int32_t index) { return (*_keys)[index]; }
    Object* ValueAt(std::int32_t index) { return (*_values)[index]; }

    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _keys)
    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _values)
    DO2RUR_FIELD(Private, std::int32_t, _count)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

// Walks a Hashtable; a change of the table during the walk raises InvalidOperationException.
class HashtableEnumerator : public Object, public IDictionaryEnumerator
{
    DO2RUR_CLASS(HashtableEnumerator, Object)
public:
    bool MoveNext() override;
    DO2RUR_METHOD(MoveNext)
    Object* get_Current() override;
    DO2RUR_METHOD(get_Current)
    void Reset() override { _index = -1; }
    DO2RUR_METHOD(Reset)
    Object* get_Key() override;
    DO2RUR_METHOD(get_Key)
    Object* get_Value() override;
    DO2RUR_METHOD(get_Value)
    DO2RUR_FIELD(Private, Hashtable*, _table)
    DO2RUR_FIELD(Private, std::int32_t, _index)
    DO2RUR_FIELD(Private, std::int32_t, _version)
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

// The open definition of the generic first-in first-out queue: a ring over the array, the
// oldest item at _head, the next free slot at _tail.
class QueueDefinition : public Object
{
    DO2RUR_CLASS(QueueDefinition, Object)
public:
    DO2RUR_FIELD(Private, ::plat::do2rur::Array<Object*>*, _array)
    DO2RUR_FIELD(Private, std::int32_t, _head)
    DO2RUR_FIELD(Private, std::int32_t, _tail)
    DO2RUR_FIELD(Private, std::int32_t, _size)
    DO2RUR_FIELD(Private, std::int32_t, _version)
    DO2RUR_END
};

[[noreturn]] void RaiseQueueEmpty();
[[noreturn]] void RaiseNegativeCapacity();

// A closed queue of T in the open definition's layout; it grows by doubling when full.
template<class T>
class Queue : public Object
{
public:
    ::plat::do2rur::Array<T>* _array;
    std::int32_t _head;
    std::int32_t _tail;
    std::int32_t _size;
    std::int32_t _version;

    void Ctor(std::int32_t capacity)
    {
        if (capacity < 0)
            RaiseNegativeCapacity();
        _array = ::plat::do2rur::NewArray<T>(capacity);
    }
    std::int32_t get_Count() const { return _size; }
    std::int32_t Capacity() const { return _array != nullptr ? _array->Length() : 0; }
    void Enqueue(T value)
    {
        if (_size == Capacity())
        {
            auto* grown = ::plat::do2rur::NewArray<T>(_size == 0 ? 4 : 2 * _size);
            for (std::int32_t i = 0; i < _size; ++i)
                grown->Data()[i] = _array->Data()[(_head + i) % _size];
            _array = grown;
            _head = 0;
            _tail = _size;
        }
        _array->Data()[_tail] = value;
        _tail = (_tail + 1) % Capacity();
        ++_size;
        ++_version;
    }
    // The oldest item; InvalidOperationException when the queue is empty.
    T Dequeue()
    {
        if (_size == 0)
            RaiseQueueEmpty();
        T value = _array->Data()[_head];
        _array->Data()[_head] = T {};
        _head = (_head + 1) % Capacity();
        --_size;
        ++_version;
        return value;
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
template<class T>
struct ClassTraits<System::Collections::Generic::Queue<T>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) System::Collections::Generic::Queue<T>(); }
    static Class* Get() { return QueueClassOf(ElementClass<T>::Get(), &Construct); }
};
} // namespace plat::do2rur
