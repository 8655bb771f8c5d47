/*
 * Keeps the two lists in step by checking first and changing second: adding and removing settle
 * whether the key is present, and raise if need be, before either list is touched. Reads, writes
 * and removals look the key up through IndexOrRaise; renaming and the contains test use IndexOf,
 * where absence is no error.
 */
#include "Scripts/Game/common/KeyedList.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace Cobblecart
{
namespace
{
using StringList = System::Collections::Generic::List<System::String*>;

// Two nulls are the same key; the null tests keep Equals from being called on one.
bool SameKey(System::String* a, System::String* b)
{
    return a == b || (a != nullptr && b != nullptr && a->Equals(b));
}

plat::do2rur::Array<System::String*>* CopyOf(StringList* list)
{
    // A missing list counts as empty, so callers get an array rather than null.
    const std::int32_t count = list != nullptr ? list->Count() : 0;
    auto* copy = plat::do2rur::NewArray<System::String*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*copy)[i] = (*list)[i];
    return copy;
}

// Later entries move up by one.
void RemoveAt(StringList& list, std::int32_t index)
{
    for (std::int32_t i = index + 1; i < list.Count(); ++i)
        list[i - 1] = list[i];
    // The freed last slot is nulled so that the array does not keep the string from the collector.
    // Removing index 0 of A, B, C leaves B, C and a null beyond the new size.
    list._items->Data()[--list._size] = nullptr;
    // The version is how a list's enumerators notice a change; editing the items directly means
    // raising it by hand.
    ++list._version;
}
}

void KeyedList::Ctor(std::int32_t value)
{
    tag = value;
    keys = plat::do2rur::New<StringList>();
    values = plat::do2rur::New<StringList>();
}

void KeyedList::Ctor(std::int32_t value, System::Collections::IDictionary* source)
{
    Ctor(value);
    System::Collections::IDictionaryEnumerator* entries = source->GetEnumerator();
    while (entries->MoveNext())
    {
        System::String* key = plat::do2rur::Cast<System::String>(entries->get_Key());
        // Both casts come before both adds, so a failing one leaves the lists equally long.
        System::String* entryValue = plat::do2rur::Cast<System::String>(entries->get_Value());
        keys->Add(key);
        values->Add(entryValue);
    }
}

std::int32_t KeyedList::IndexOf(System::String* key)
{
    for (std::int32_t i = 0; keys != nullptr && i < keys->Count(); ++i)
        if (SameKey((*keys)[i], key))
            return i;
    return -1;
}

std::int32_t KeyedList::IndexOrRaise(System::String* key)
{
    const std::int32_t index = IndexOf(key);
    if (index < 0)
    {
        auto* error = plat::do2rur::New<KeyedListMissingKeyException>(System::String::New("The key is not in the keyed list."));
        plat::do2rur::Throw(error);
    }
    return index;
}

plat::do2rur::Array<System::String*>* KeyedList::GetKeys()
{
    return CopyOf(keys);
}

plat::do2rur::Array<System::String*>* KeyedList::GetValues()
{
    return CopyOf(values);
}

System::String* KeyedList::get_Item(System::String* key)
{
    return (*values)[IndexOrRaise(key)];
}

void KeyedList::set_Item(System::String* key, System::String* value)
{
    (*values)[IndexOrRaise(key)] = value;
}

bool KeyedList::ContainsKey(System::String* key)
{
    return IndexOf(key) >= 0;
}

void KeyedList::Add(System::String* key, System::String* value)
{
    if (IndexOf(key) >= 0)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "An entry with the same key is already in the keyed list."));
    keys->Add(key);
    values->Add(value);
}

void KeyedList::Remove(System::String* key)
{
    const std::int32_t index = IndexOrRaise(key);
    RemoveAt(*keys, index);
    RemoveAt(*values, index);
}

void KeyedList::RenameKey(System::String* key, System::String* newKey)
{
    // The value keeps its place, an absent key is ignored, and a new key already in use is not
    // refused.
    const std::int32_t index = IndexOf(key);
    if (index >= 0)
        (*keys)[index] = newKey;
}

System::Collections::Hashtable* KeyedList::ToHashtable()
{
    auto* table = plat::do2rur::New<System::Collections::Hashtable>();
    // set_Item overwrites, where Add would raise on a key that occurs twice.
    for (std::int32_t i = 0; i < get_Count(); ++i)
        table->set_Item((*keys)[i], (*values)[i]);
    return table;
}
}
