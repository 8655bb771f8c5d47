/*
 * Implements an array-backed object list, a table that keeps keys and values in two parallel
 * arrays, and the table's enumerator. Both containers get room from Grown before they append, and
 * they count every change in _version. The enumerator copies that count when it is made and
 * compares it on each MoveNext, so a change to the table ends the walk with an exception. Table
 * operations find their entry through IndexOf, which is also where a null key is refused.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <cstring>

namespace System::Collections
{

namespace
{

using ::plat::do2rur::Array;

[[noreturn]] void RaiseArgumentNull(const char* name)
{
    ::plat::do2rur::Throw(static_cast<Exception*>(do2rur_get_exception_argument_null(name)));
}

[[noreturn]] void RaiseCore(const char* name, const char* message)
{
    ::plat::do2rur::Throw(::plat::do2rur::NewCoreException("System", name, message));
}

// A copy of `items` with room for at least `needed` elements.
Array<Object*>* Grown(Array<Object*>* items, std::int32_t used, std::int32_t needed)
{
    // A container that has never held anything has no array yet, which counts as capacity 0.
    std::int32_t capacity = items != nullptr ? items->Length() : 0;
    // With enough room the same array comes back uncopied, so callers can assign the result either
    // way.
    if (capacity >= needed)
        return items;
    // Capacity goes 0, 4, 8, 16: a ninth element finds 8 slots full and moves to an array of 16.
    std::int32_t length = capacity < 4 ? 4 : capacity * 2;
    while (length < needed)
        length *= 2;
    Array<Object*>* grown = ::plat::do2rur::NewArray<Object*>(length);
    // The guard also keeps a null `items` from being read, since nothing is used then.
    if (used > 0)
        std::memcpy(grown->Data(), items->Data(), static_cast<std::size_t>(used) * sizeof(Object*));
    return grown;
}

::plat::do2rur::Iterator ListItems(ArrayList* list)
{
    for (std::int32_t i = 0; i < list->get_Count(); ++i)
        co_yield list->get_Item(i);
}

} // namespace

Object* ArrayList::get_Item(std::int32_t index)
{
    // The bound is the count, not the capacity, so spare slots stay out of reach and an empty list
    // raises before its possibly null array is touched.
    if (index < 0 || index >= _size)
        RaiseCore("ArgumentOutOfRangeException", "Index was out of range.");
    return (*_items)[index];
}

void ArrayList::set_Item(std::int32_t index, Object* value)
{
    if (index < 0 || index >= _size)
        RaiseCore("ArgumentOutOfRangeException", "Index was out of range.");
    (*_items)[index] = value;
    ++_version;
}

std::int32_t ArrayList::Add(Object* value)
{
    _items = Grown(_items, _size, _size + 1);
    (*_items)[_size] = value;
    ++_version;
    // Returns the index the value was stored at, then raises the count.
    return _size++;
}

IEnumerator* ArrayList::GetEnumerator() { return ListItems(this).enumerator; }

std::int32_t Hashtable::IndexOf(Object* key)
{
    if (key == nullptr)
        RaiseArgumentNull("key");
    // The searched key's own Equals decides, with the stored key as its argument.
    for (std::int32_t i = 0; i < _count; ++i)
        if (key->Equals((*_keys)[i]))
            return i;
    return -1;
}

Object* Hashtable::get_Item(Object* key)
{
    std::int32_t index = IndexOf(key);
    // A stored null value gives the same result as an absent key; Contains tells them apart.
    return index >= 0 ? (*_values)[index] : nullptr;
}

void Hashtable::set_Item(Object* key, Object* value)
{
    std::int32_t index = IndexOf(key);
    if (index >= 0)
    {
        (*_values)[index] = value;
        // Replacing a value counts as a change too, so it stops running enumerators although no
        // entry moved.
        ++_version;
        return;
    }
    // Both arrays grow by the same rule from the same count, so an index is valid in both.
    _keys = Grown(_keys, _count, _count + 1);
    _values = Grown(_values, _count, _count + 1);
    (*_keys)[_count] = key;
    (*_values)[_count] = value;
    ++_count;
    ++_version;
}

void Hashtable::Add(Object* key, Object* value)
{
    if (IndexOf(key) >= 0)
        RaiseCore("ArgumentException", "Item has already been added.");
    set_Item(key, value);
}

void Hashtable::Remove(Object* key)
{
    std::int32_t index = IndexOf(key);
    if (index < 0)
        return;
    // Later entries move down one place, which keeps their order and leaves no gap. Removing the
    // first of three moves entries 1 and 2 to 0 and 1 and clears slot 2, so the arrays don't hold
    // on to the removed objects.
    for (std::int32_t i = index + 1; i < _count; ++i)
    {
        (*_keys)[i - 1] = (*_keys)[i];
        (*_values)[i - 1] = (*_values)[i];
    }
    --_count;
    (*_keys)[_count] = nullptr;
    (*_values)[_count] = nullptr;
    ++_version;
}

IDictionaryEnumerator* Hashtable::GetEnumerator()
{
    auto* enumerator = ::plat::do2rur::New<HashtableEnumerator>();
    enumerator->_table = this;
    enumerator->_index = -1;
    enumerator->_version = _version;
    return enumerator;
}

bool HashtableEnumerator::MoveNext()
{
    if (_version != _table->_version)
        RaiseCore("InvalidOperationException", "Collection was modified; enumeration operation may not execute.");
    // The index stops at the count: with two entries it goes -1, 0, 1, 2, and further calls stay
    // at 2 and return false.
    if (_index < _table->get_Count())
        ++_index;
    return _index < _table->get_Count();
}

Object* HashtableEnumerator::get_Key()
{
    if (_index < 0 || _index >= _table->get_Count())
        RaiseCore("InvalidOperationException", "Enumeration has either not started or has already finished.");
    return _table->KeyAt(_index);
}

Object* HashtableEnumerator::get_Value()
{
    // Called only for its range check; the key is dropped.
    get_Key();
    return _table->ValueAt(_index);
}

Object* HashtableEnumerator::get_Current()
{
    DictionaryEntry entry {};
    entry._key = get_Key();
    entry._value = get_Value();
    return ::plat::do2rur::Box(DictionaryEntry::StaticClass(), &entry);
}

namespace Generic
{
// Defined outside the unnamed namespace because the Queue template in the header calls them from
// other translation units.
void RaiseQueueEmpty() { RaiseCore("InvalidOperationException", "Queue empty."); }
void RaiseNegativeCapacity() { RaiseCore("ArgumentOutOfRangeException", "Non-negative number required.\nParameter name: capacity"); }
} // namespace Generic

} // namespace System::Collections

DO2RUR_DEFINE(System::Collections::DictionaryEntry, "mscorlib.dll", "System.Collections", "DictionaryEntry", .serializable())
DO2RUR_DEFINE(System::Collections::IDictionaryEnumerator, "mscorlib.dll", "System.Collections", "IDictionaryEnumerator")
DO2RUR_DEFINE(System::Collections::ArrayList, "mscorlib.dll", "System.Collections", "ArrayList",
    .serializable().implements<System::Collections::IList>().implements<System::Collections::IEnumerable>())
DO2RUR_DEFINE(System::Collections::Hashtable, "mscorlib.dll", "System.Collections", "Hashtable",
    .serializable().implements<System::Collections::IDictionary>())
DO2RUR_DEFINE(System::Collections::HashtableEnumerator, "mscorlib.dll", "System.Collections", "HashtableEnumerator",
    .implements<System::Collections::IDictionaryEnumerator>().implements<System::Collections::IEnumerator>())
