#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// The game's own small JSON reader and writer for texts it stores or exchanges itself. The reader
// is lenient on purpose: a decode fails only when the text does not start with a value; a fault
// inside an object or array reads that container as null and the decode still succeeds.
namespace Cobblecart
{
// A decoded object: text keys, replace on assign.
class JsonTable : public System::Collections::Hashtable
{
    DO2RUR_CLASS(JsonTable, System::Collections::Hashtable)
    DO2RUR_END
};

// A decoded array, in order.
class JsonList : public System::Collections::ArrayList
{
    DO2RUR_CLASS(JsonList, System::Collections::ArrayList)
    DO2RUR_END
};

enum class JsonToken : std::int32_t
{
    None = 0,
    ObjectOpen = 1,
    ObjectClose = 2,
    ArrayOpen = 3,
    ArrayClose = 4,
    Colon = 5,
    Comma = 6,
    String = 7,
    Number = 8,
    True = 9,
    False = 10,
    Null = 11,
};

class JsonDecoder : public System::Object
{
    DO2RUR_CLASS(JsonDecoder, System::Object)
public:
    // Null for a null text (the error index stays); otherwise the first value of the text.
    static System::Object* Decode(System::String* text);
    // Compact JSON, or null when anything in the tree cannot be written.
    static System::String* Encode(System::Object* value);
    static bool LastDecodeSucceeded() { return lastErrorIndex == -1; }
    static std::int32_t LastErrorIndex() { return lastErrorIndex; }
    static System::String* LastErrorSnippet();

    // A table or a list written into the buffer; false, with nothing written, for anything else.
    static bool WriteContainer(System::Object* value, std::u16string& buffer);

    // The text form records keep of a decoded value: numbers in the writer's form, booleans as
    // "True"/"False", texts as they are, null as null.
    static System::String* TextOf(System::Object* value);

    static inline std::int32_t lastErrorIndex = -1;
    // Null until the first decode stands for the empty text.
    static inline System::String* lastDecode = nullptr;
    DO2RUR_END
};

class JsonExtensions : public System::Object
{
    DO2RUR_CLASS(JsonExtensions, System::Object)
public:
    static System::String* ToJson(JsonTable* table) { return JsonDecoder::Encode(table); }
    static System::String* ToJson(class KeyedList* map);
    static JsonList* DecodeList(System::String* text);
    static JsonTable* DecodeTable(System::String* text);
    DO2RUR_END
};
}
