#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// The game's ordered string-to-string map: keys and values in two lists kept in step by index,
// with a caller's tag beside them. Lookups are linear and ordinal; where a key occurs twice
// (only a rename can do that) the first one counts.
namespace Cobblecart
{
class KeyedListMissingKeyException : public System::Exception
{
    DO2RUR_CLASS(KeyedListMissingKeyException, System::Exception)
    DO2RUR_END
};

class KeyedList : public System::Object
{
    DO2RUR_CLASS(KeyedList, System::Object)
public:
    DO2RUR_FIELD(Private, std::int32_t, tag)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, keys)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::String*>*, values)

    void Ctor(std::int32_t value);
    // The dictionary's entries in its walking order; a key or value that is not a string raises
    // an invalid cast.
    void Ctor(std::int32_t value, System::Collections::IDictionary* source);
    std::int32_t get_Tag() { return tag; }
    void set_Tag(std::int32_t value) { tag = value; }
    std::int32_t get_Count() { return keys != nullptr ? keys->Count() : 0; }
    plat::do2rur::Array<System::String*>* GetKeys();
    plat::do2rur::Array<System::String*>* GetValues();
    System::String* get_Item(System::String* key);
    void set_Item(System::String* key, System::String* value);
    bool ContainsKey(System::String* key);
    void Add(System::String* key, System::String* value);
    void Remove(System::String* key);
    void RenameKey(System::String* key, System::String* newKey);
    // A new table of every pair in list order; of keys a rename made equal, the last pair's
    // value stays.
    System::Collections::Hashtable* ToHashtable();
    DO2RUR_END

private:
    std::int32_t IndexOf(System::String* key);
    std::int32_t IndexOrRaise(System::String* key);
};
}
