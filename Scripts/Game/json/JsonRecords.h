#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/json/JsonDecoder.h"

// Plain records read from decoded JSON objects, and the record of a failed backend call.
namespace Cobblecart
{
// A record read from a table that lacks one of its keys.
class JsonMissingKeyException : public System::Exception
{
    DO2RUR_CLASS(JsonMissingKeyException, System::Exception)
    DO2RUR_END
};

// Six texts of an offer entry, each the text form of the value under its own key.
class DataEntryA : public System::Object
{
    DO2RUR_CLASS(DataEntryA, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, a1)
    DO2RUR_FIELD(Public, System::String*, a2)
    DO2RUR_FIELD(Public, System::String*, a3)
    DO2RUR_FIELD(Public, System::String*, a4)
    DO2RUR_FIELD(Public, System::String*, a5)
    DO2RUR_FIELD(Public, System::String*, a6)

    // A missing key raises as the table's reader does.
    void Ctor(JsonTable* map);
    // Each element a table, in order; a null or other element fails the whole parse.
    static System::Collections::Generic::List<DataEntryA*>* ParseList(JsonList* list);
    System::String* ToString() override;
    DO2RUR_END
};

// Four texts of a link entry; the fourth from either of two keys, the later one winning.
class DataEntryB : public System::Object
{
    DO2RUR_CLASS(DataEntryB, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, b1)
    DO2RUR_FIELD(Public, System::String*, b2)
    DO2RUR_FIELD(Public, System::String*, b3)
    DO2RUR_FIELD(Public, System::String*, b4)

    void Ctor(JsonTable* map);
    static System::Collections::Generic::List<DataEntryB*>* ParseList(JsonList* list);
    System::String* ToString() override;
    DO2RUR_END
};

// What the backend answered to a failed call; the caller fills the fields.
class BackendErrorRecord : public System::Object
{
    DO2RUR_CLASS(BackendErrorRecord, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, origin)
    DO2RUR_FIELD(Public, std::int32_t, statusCode)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, std::int32_t, errorCode)
    DO2RUR_FIELD(Public, System::String*, detail)
    // Header name to a List<string> of its values, in order; may be null.
    DO2RUR_FIELD(Public, System::Collections::Hashtable*, headers)
    DO2RUR_FIELD(Public, System::Object*, extra)

    void Ctor() { System::Object::Ctor(); }
    System::String* FormatSummary();
    // Safe on any thread: the buffer it reuses is the thread's own.
    System::String* FormatHeaderLines();
    DO2RUR_END
};

class BackendCodedException : public System::Exception
{
    DO2RUR_CLASS(BackendCodedException, System::Exception)
public:
    DO2RUR_FIELD(Public, std::int32_t, code)
    void Ctor(std::int32_t errorCode, System::String* text)
    {
        System::Exception::Ctor(text);
        code = errorCode;
    }
    DO2RUR_END
};
}
