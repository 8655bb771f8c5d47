#include "Scripts/Game/common/KeyedList.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
namespace
{
bool SameKey(System::String* a, System::String* b)
{
    return a == b || (a != nullptr && b != nullptr && a->Equals(b));
}

plat::do2rur::Array<System::String*>* CopyOf(plat::do2rur::Array<System::String*>* list, std::int32_t count)
{
    auto* copy = plat::do2rur::NewArray<System::String*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*copy)[i] = (*list)[i];
    return copy;
}
}

void KeyedList::Ctor(std::int32_t value)
{
    tag = value;
    keys = plat::do2rur::NewArray<System::String*>(4);
    values = plat::do2rur::NewArray<System::String*>(4);
    count = 0;
}

void KeyedList::Ctor(std::int32_t value, System::Collections::IDictionary* source)
{
    Ctor(value);
    System::Collections::IDictionaryEnumerator* entries = source->GetEnumerator();
    while (entries->MoveNext())
    {
        System::String* key = plat::do2rur::Cast<System::String>(entries->get_Key());
        System::String* entryValue = plat::do2rur::Cast<System::String>(entries->get_Value());
        std::int32_t valueCount = count;
        keys = Append(keys, count, key);
        values = Append(values, valueCount, entryValue);
    }
}

std::int32_t KeyedList::IndexOf(System::String* key)
{
    for (std::int32_t i = 0; keys != nullptr && i < count; ++i)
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
    return CopyOf(keys, count);
}

plat::do2rur::Array<System::String*>* KeyedList::GetValues()
{
    return CopyOf(values, count);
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
    std::int32_t valueCount = count;
    keys = Append(keys, count, key);
    values = Append(values, valueCount, value);
}

void KeyedList::Remove(System::String* key)
{
    const std::int32_t index = IndexOrRaise(key);
    for (std::int32_t i = index + 1; i < count; ++i)
    {
        (*keys)[i - 1] = (*keys)[i];
        (*values)[i - 1] = (*values)[i];
    }
    --count;
    (*keys)[count] = nullptr;
    (*values)[count] = nullptr;
}

void KeyedList::RenameKey(System::String* key, System::String* newKey)
{
    const std::int32_t index = IndexOf(key);
    if (index >= 0)
        (*keys)[index] = newKey;
}

System::Collections::Hashtable* KeyedList::ToHashtable()
{
    auto* table = plat::do2rur::New<System::Collections::Hashtable>();
    for (std::int32_t i = 0; i < count; ++i)
        table->set_Item((*keys)[i], (*values)[i]);
    return table;
}
}
