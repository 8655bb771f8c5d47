/*
 * Turns decoded JSON tables into typed records, and formats those records and a failed backend
 * call as text. A list parse builds one record per element and lets the record's constructor pull
 * each text by key, so one bad element or missing required key ends the whole parse. The text side
 * shares one small pattern formatter, and both error formats walk the headers through the same
 * visitor. Text is assembled in UTF-16 and becomes a managed string only at the end.
 */
#include "Scripts/Game/json/JsonRecords.h"

#include <string>

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

namespace Cobblecart
{
namespace jsonrecords
{
System::String* RecordText(const char* text)
{
    return System::String::New(text);
}

// Null turns into empty text here, so a caller that must tell the two apart, as AppendRecordFormat
// does, tests before calling.
std::u16string RecordUnits(System::String* text)
{
    if (text == nullptr)
        return u"";
    return std::u16string(text->Chars(), static_cast<std::size_t>(text->get_Length()));
}

System::String* RecordString(const std::u16string& text)
{
    return System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

// The table's value under the key; a missing key raises rather than reading as null.
System::String* RequiredText(JsonTable* map, const char* key)
{
    System::String* name = RecordText(key);
    if (!plat::do2rur::Ref<JsonTable>(map)->ContainsKey(name))
    {
        auto* error = plat::do2rur::New<JsonMissingKeyException>(
            System::String::New((std::string("The given key '") + key + "' was not present in the dictionary.").c_str()));
        plat::do2rur::Throw(error);
    }
    return JsonDecoder::TextOf(map->get_Item(name));
}

// Every element a table, or the whole parse fails.
template<class Record>
System::Collections::Generic::List<Record*>* ParseRecords(JsonList* list)
{
    auto* records = plat::do2rur::New<System::Collections::Generic::List<Record*>>();
    const std::int32_t count = plat::do2rur::Ref<JsonList>(list)->get_Count();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // Null comes back for an element of another type as well as for a null one, so the single
        // test below rejects both. A number at index 1 of three leaves the caller no partial list.
        auto* map = plat::do2rur::As<JsonTable>(list->get_Item(i));
        if (map == nullptr)
            plat::do2rur::RaiseInvalidCast();
        records->Add(plat::do2rur::New<Record>(map));
    }
    return records;
}

constexpr const char* kEntryAKeys[] = {"id", "title", "kind", "price", "icon", "link"};
constexpr const char* kEntryBKeys[] = {"id", "label", "target", "store", "storeUrl"};

// A percent sign and one digit pick an entry of values, so the caller must supply one for every
// digit in the pattern. %10 reads as entry 1 followed by a literal 0. Inserted text is not scanned
// again, so a %1 inside a title stays literal.
void AppendRecordFormat(std::u16string& out, const char* pattern, System::String* const* values)
{
    for (const char* c = pattern; *c != 0; ++c)
    {
        if (*c == '%' && c[1] >= '0' && c[1] <= '9')
        {
            System::String* value = values[c[1] - '0'];
            out += value == nullptr ? std::u16string(u"null") : RecordUnits(value);
            ++c;
            continue;
        }
        out += static_cast<char16_t>(*c);
    }
}
} // namespace jsonrecords
using namespace jsonrecords;

void DataEntryA::Ctor(JsonTable* map)
{
    System::Object::Ctor();
    a1 = RequiredText(map, kEntryAKeys[0]);
    a2 = RequiredText(map, kEntryAKeys[1]);
    a3 = RequiredText(map, kEntryAKeys[2]);
    a4 = RequiredText(map, kEntryAKeys[3]);
    a5 = RequiredText(map, kEntryAKeys[4]);
    a6 = RequiredText(map, kEntryAKeys[5]);
}

System::Collections::Generic::List<DataEntryA*>* DataEntryA::ParseList(JsonList* list)
{
    return ParseRecords<DataEntryA>(list);
}

System::String* DataEntryA::ToString()
{
    // Pattern order, not field order: with a1 7, a2 Gem, a3 pack, a4 5 and a6 shop the result is
    // Gem (5, pack) -> shop #7; a5 is left out.
    System::String* values[] = {a2, a4, a3, a6, a1};
    std::u16string out;
    AppendRecordFormat(out, "%0 (%1, %2) -> %3 #%4", values);
    return RecordString(out);
}

void DataEntryB::Ctor(JsonTable* map)
{
    System::Object::Ctor();
    b1 = RequiredText(map, kEntryBKeys[0]);
    b2 = RequiredText(map, kEntryBKeys[1]);
    b3 = RequiredText(map, kEntryBKeys[2]);
    // Both keys are optional, unlike the three above. If only store is present b4 takes it, if
    // both are present storeUrl overwrites it, and with neither b4 is not assigned.
    for (const char* key : {kEntryBKeys[3], kEntryBKeys[4]})
        if (map->ContainsKey(RecordText(key)))
            b4 = JsonDecoder::TextOf(map->get_Item(RecordText(key)));
}

System::Collections::Generic::List<DataEntryB*>* DataEntryB::ParseList(JsonList* list)
{
    return ParseRecords<DataEntryB>(list);
}

System::String* DataEntryB::ToString()
{
    System::String* values[] = {b1, b2, b3};
    std::u16string out;
    AppendRecordFormat(out, "%0: %1 -> %2", values);
    return RecordString(out);
}

namespace jsonrecords
{
// Each header's name and its List<string> of values, in the table's order.
template<class Visit>
void ForEachRecordHeader(System::Collections::Hashtable* headers, Visit visit)
{
    if (headers == nullptr)
        return;
    for (std::int32_t i = 0; i < headers->get_Count(); ++i)
    {
        auto* values = plat::do2rur::Cast<System::Collections::Generic::List<System::String*>>(headers->ValueAt(i));
        // Keys go through ToString, so a key need not be a string. The list may be null, and both
        // visitors test for that before counting.
        visit(RecordUnits(plat::do2rur::Ref<System::Object>(headers->KeyAt(i))->ToString()), values);
    }
}
}

System::String* BackendErrorRecord::FormatSummary()
{
    std::u16string block;
    // Headers are gathered first so that their heading appears only when something stands under
    // it. Values a and b under X give the line X: a, b.
    ForEachRecordHeader(headers, [&](const std::u16string& name, System::Collections::Generic::List<System::String*>* values) {
        block += name;
        block += u": ";
        for (std::int32_t i = 0; values != nullptr && i < values->Count(); ++i)
        {
            if (i > 0)
                block += u", ";
            block += RecordUnits((*values)[i]);
        }
        block += u"\n";
    });
    std::u16string out;
    System::String* code = System::String::New(std::to_string(errorCode).c_str());
    System::String* status = System::String::New(std::to_string(statusCode).c_str());
    System::String* values[] = {origin, code, detail, status, message};
    AppendRecordFormat(out, "%0 failed: error %1 (%2), status %3: %4", values);
    if (!block.empty())
    {
        out += u"\nheaders:\n";
        out += block;
    }
    out += u"[end]";
    return RecordString(out);
}

System::String* BackendErrorRecord::FormatHeaderLines()
{
    thread_local std::u16string buffer;
    // The buffer outlives the call, so without this the previous call's text would lead the
    // result.
    buffer.clear();
    buffer += RecordUnits(origin);
    buffer += u": ";
    buffer += RecordUnits(detail);
    ForEachRecordHeader(headers, [&](const std::u16string& name, System::Collections::Generic::List<System::String*>* values) {
        // Each value gets its own line with the name repeated, so a header with no values leaves
        // no line here, though FormatSummary still prints its name.
        for (std::int32_t i = 0; values != nullptr && i < values->Count(); ++i)
        {
            buffer += u"\n  ";
            buffer += name;
            buffer += u": ";
            buffer += RecordUnits((*values)[i]);
        }
    });
    return RecordString(buffer);
}
}
