#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"

// Reads the object text of a level data asset: TAB-indented lines of blank-separated tokens
// naming a game object, its components, their members with values, and its children. The
// reader keeps the depth of the next line once asked and the table of engine objects that
// reference lines index.
namespace ZizavEngine
{
class Object;
}

namespace Cobblecart
{
// Characters of a decoded text, read forwards: peek, read, and the rest of a line.
class ObjectTextStream : public System::Object
{
    DO2RUR_CLASS(ObjectTextStream, System::Object)
public:
    DO2RUR_FIELD(Private, System::String*, text)
    DO2RUR_FIELD(Private, std::int32_t, position)
    DO2RUR_FIELD(Private, std::int32_t, lineNumber)

    void Ctor(System::String* source);
    // The bytes decoded as UTF-8 (a leading byte-order mark dropped).
    static ObjectTextStream* FromUtf8(const std::string& bytes);
    // The next character, or -1 at the end.
    std::int32_t Peek();
    std::int32_t Read();
    // The characters up to the line feed (dropped, with a carriage return before it); null at
    // the end of the text.
    System::String* ReadLine();
    // The line the next character belongs to, from 1.
    std::int32_t get_LineNumber() { return lineNumber + 1; }
    DO2RUR_END
};

class ObjectTextEntry : public System::Object
{
    DO2RUR_CLASS(ObjectTextEntry, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, kind)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, value)

    void Ctor(System::String* entryKind, System::String* entryName);
    void Ctor(System::String* entryKind, System::String* entryName, System::String* entryValue);
    // The class library's integer parse: FormatException or OverflowException for bad text.
    std::int32_t AsInt();
    // An invariant float, with exponent and thousands separators allowed.
    float AsFloat();
    // The value without its quotes; ArgumentOutOfRangeException below two characters.
    System::String* AsString();
    bool AsBool();
    bool KindIs(const char* keyword);
    bool NameIs(const char* text);
    DO2RUR_END

    // The parse rules on their own, for the entry's value.
    static std::int32_t ParseInt(const std::string& text);
    static float ParseFloat(const std::string& text);
};

class ObjectTextReader : public System::Object
{
    DO2RUR_CLASS(ObjectTextReader, System::Object)
public:
    DO2RUR_FIELD(Private, ObjectTextStream*, textReader)
    DO2RUR_FIELD(Private, std::int32_t, depth)
    DO2RUR_FIELD(Private, bool, depthKnown)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ZizavEngine::Object*>*, objectTable)
    DO2RUR_FIELD(Private, plat::do2rur::Array<char16_t>*, separator)

    void Ctor(ObjectTextStream* reader, System::Collections::Generic::List<ZizavEngine::Object*>* table);
    // The count of TABs starting the next line, consumed once and then kept until a line is read.
    std::int32_t GetDepth();
    // The rest of the line split at its first blank: (kind, name) when there are two parts.
    ObjectTextEntry* ReadPair();
    // The rest of the line by the line rules; null for a line that is no entry.
    ObjectTextEntry* ReadEntry();
    // An entry where one is required: a line that is none raises a format error naming its line.
    ObjectTextEntry* RequirePair();
    ObjectTextEntry* RequireEntry();
    // The table's object; an index outside it raises the list's range error.
    ZizavEngine::Object* GetObject(std::int32_t index);
    std::int32_t get_LineNumber() { return textReader->get_LineNumber(); }
    DO2RUR_END

    // The line rules on their own, for the text after the TABs.
    static ObjectTextEntry* EntryOfLine(System::String* line);

private:
    System::String* ReadRest();
};
}
