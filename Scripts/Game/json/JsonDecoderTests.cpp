/*
 * Pins down what the JSON reader accepts, what the writer emits and how the two agree, then how
 * the records are filled from decoded lists and print themselves. Most tests run a table of cases:
 * the decode cases flatten the result with Show and compare it with an expected line, the encode
 * cases compare the JSON text itself. The decoder's last text and error index are static, so
 * checks of them must directly follow the decode they mean. The record tests get their input
 * through JsonExtensions, so they rest on the reader as well.
 */
#include "Scripts/Game/json/JsonDecoder.h"
#include "Scripts/Game/json/JsonRecords.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/common/KeyedList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace jsoncodectests
{
using namespace Cobblecart;
using plat::do2rur::ClassOf;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Takes UTF-16 units with their count, so a test can spell out characters such as U+00E9 and
// U+007F.
System::String* U(const std::u16string& text)
{
    return System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size()));
}

// The type argument decides the class of the box and with it the rule the writer applies, hence
// explicit forms such as Boxed<std::int32_t>(42).
template<class T>
System::Object* Boxed(T value)
{
    return plat::do2rur::Box(ClassOf<T>(), &value);
}

// A decoded tree in one line: numbers in the writer's form, texts quoted, tables in their order.
std::string Show(System::Object* value)
{
    if (value == nullptr)
        return "null";
    // Keys pass through Show too, so they appear in quotes: {'a':d1}.
    if (auto* table = plat::do2rur::As<JsonTable>(value))
    {
        std::string out = "{";
        for (std::int32_t i = 0; i < table->get_Count(); ++i)
            out += (i > 0 ? "," : "") + Show(table->KeyAt(i)) + ":" + Show(table->ValueAt(i));
        return out + "}";
    }
    if (auto* list = plat::do2rur::As<JsonList>(value))
    {
        std::string out = "[";
        for (std::int32_t i = 0; i < list->get_Count(); ++i)
            out += (i > 0 ? "," : "") + Show(list->get_Item(i));
        return out + "]";
    }
    if (auto* text = plat::do2rur::As<System::String>(value))
        return "'" + text->ToUtf8() + "'";
    // The prefix proves that the box holds a double; a number boxed as any other type would show
    // without it.
    if (value->do2rurClass == ClassOf<double>())
        return "d" + JsonDecoder::TextOf(value)->ToUtf8();
    // Decoded booleans arrive here and show as True or False.
    return JsonDecoder::TextOf(value)->ToUtf8();
}

TEST(JsonDecoder, DecodesLenientlyAndFailsOnlyWithoutALeadingValue)
{
    // A null tree alone says little: "null" and "[1,2" both give one and count as successes, while
    // "}" gives one and fails. That is why tree, flag and index are all listed.
    const struct
    {
        const char* text;
        const char* tree;
        bool succeeded;
        // -1 after a success. The failures all expect 0, even behind blanks, because the position
        // is not moved until a value is found.
        int errorIndex;
    } cases[] = {
        {"", "null", false, 0},
        {"  \t\n ", "null", false, 0},
        {"}", "null", false, 0},
        {"+1", "null", false, 0},
        {".5", "null", false, 0},
        {"null", "null", true, -1},
        {"true", "True", true, -1},
        {" false ", "False", true, -1},
        {"trueish", "True", true, -1},
        {"-12.5e1", "d-125", true, -1},
        {"[1,,2,]", "[d1,d2]", true, -1},
        {"[1] and more", "[d1]", true, -1},
        {"{,\"a\":1,,}", "{'a':d1}", true, -1},
        {"{\"a\":1,\"a\":2}", "{'a':d2}", true, -1},
        {"{\"a\":}", "null", true, -1},
        {"{\"a\" 1}", "null", true, -1},
        {"{\"a\":1", "null", true, -1},
        {"[1,2", "null", true, -1},
        {"{\"a\":[1,{\"b\":null}],\"c\":\"x\"}", "{'a':[d1,{'b':null}],'c':'x'}", true, -1},
        {"\"a\\qb\"", "'ab'", true, -1},
        {"\"a\\/b\\\\c\\\"\"", "'a/b\\c\"'", true, -1},
        {"\"open", "null", true, -1},
        {"\"bad\\u12g4\"", "null", true, -1},
        {"\"short\\u12\"", "null", true, -1},
        {"[-]", "[null]", true, -1},
        {"[1e]", "[null]", true, -1},
        {"[1e999]", "[null]", true, -1},
        // A key with no quote loses its first character; one that starts no token ends the object.
        {"{1ab\":1}", "{'ab':d1}", true, -1},
        {"{xab\":1}", "null", true, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        System::Object* value = JsonDecoder::Decode(S(c.text));
        // Show returns a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(c.tree, Show(value));
        EXPECT_EQ(c.succeeded, JsonDecoder::LastDecodeSucceeded());
        EXPECT_EQ(c.errorIndex, JsonDecoder::LastErrorIndex());
    }
}

TEST(JsonDecoder, AnEscapedSurrogatePairReadsAsOneCharacterAndWritesBackAlike)
{
    // The two escapes are the halves of U+1F600, and the decoded string holds them as two units.
    System::Object* value = JsonDecoder::Decode(S("\"\\ud83d\\ude00\""));
    auto* text = plat::do2rur::Cast<System::String>(value);
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(2, text->get_Length());
    EXPECT_EQ(u'\xd83d', text->Chars()[0]);
    EXPECT_EQ(u'\xde00', text->Chars()[1]);
    // The writer escapes unit by unit with lower-case digits, which gives back exactly the text
    // that was read.
    EXPECT_EQ("\"\\ud83d\\ude00\"", JsonDecoder::Encode(text)->ToUtf8());
}

TEST(JsonDecoder, ANullTextKeepsTheLastErrorAndTheSnippetShowsWhereItFailed)
{
    // The brace stands at index 2, but the reported index is 0, where the search for a value
    // began.
    JsonDecoder::Decode(S("  } this text is longer than twenty"));
    EXPECT_FALSE(JsonDecoder::LastDecodeSucceeded());
    EXPECT_EQ(0, JsonDecoder::LastErrorIndex());
    // Index 0 gives units 0 to 15, sixteen characters with the two leading blanks.
    EXPECT_EQ("  } this text is", JsonDecoder::LastErrorSnippet()->ToUtf8());
    EXPECT_EQ(nullptr, JsonDecoder::Decode(nullptr));
    EXPECT_EQ(0, JsonDecoder::LastErrorIndex());
    // The index still says failure, yet the remembered text is now null, so there is nothing to
    // show.
    EXPECT_EQ("", JsonDecoder::LastErrorSnippet()->ToUtf8());
    // A text of one character, where both ends of the snippet must be clamped to 0.
    JsonDecoder::Decode(S("}"));
    EXPECT_EQ("}", JsonDecoder::LastErrorSnippet()->ToUtf8());
    // A success sets the index back to -1, which empties the snippet.
    JsonDecoder::Decode(S("[]"));
    EXPECT_EQ("", JsonDecoder::LastErrorSnippet()->ToUtf8());
}

TEST(JsonDecoder, EncodesEachKindOfValueByTheFirstRuleThatMatches)
{
    auto* ints = plat::do2rur::NewArray<std::int32_t>(2);
    (*ints)[0] = 1;
    (*ints)[1] = 2;
    // The second element is left null on purpose and must come out as null inside the array.
    auto* texts = plat::do2rur::NewArray<System::String*>(2);
    (*texts)[0] = S("a");
    auto* map = plat::do2rur::New<KeyedList>(0);
    map->Add(S("k"), S("v\"1"));
    auto* list = plat::do2rur::New<JsonList>();
    // One number and one null, so the list passes through two different rules of WriteValue.
    list->Add(Boxed(0.5));
    list->Add(nullptr);
    const struct
    {
        // Names the case in a failure message. Several numbers sit at the edges of the format:
        // 0.0001 stays plain while 0.00001 turns to 1E-05, the float 0.1 shows its widened value,
        // and the 17-digit integer is rounded to 15 digits.
        const char* what;
        System::Object* value;
        const char* json;
    } cases[] = {
        {"null", nullptr, "null"},
        {"true", Boxed(true), "true"},
        {"character", Boxed(u'x'), "\"x\""},
        {"int", Boxed<std::int32_t>(42), "42"},
        {"float", Boxed(2.5f), "2.5"},
        {"float widened", Boxed(0.1f), "0.100000001490116"},
        {"byte", Boxed<std::uint8_t>(255), "255"},
        {"long", Boxed<std::int64_t>(12345678901234567), "1.23456789012346E+16"},
        {"hundred", Boxed(100.0), "100"},
        {"large", Boxed(1e20), "1E+20"},
        {"small", Boxed(0.00001), "1E-05"},
        {"just above small", Boxed(0.0001), "0.0001"},
        {"int array", reinterpret_cast<System::Object*>(ints), "[1,2]"},
        {"text array", reinterpret_cast<System::Object*>(texts), "[\"a\",null]"},
        {"string map", map, "{\"k\":\"v\\\"1\"}"},
        {"list", list, "[0.5,null]"},
        {"tab and e acute", U(u"a\tb\u00e9/\x7f"), "\"a\\tb\\u00e9/\\u007f\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        System::String* json = JsonDecoder::Encode(c.value);
        // A failed encode returns null, which the next line would dereference.
        ASSERT_NE(nullptr, json);
        EXPECT_EQ(c.json, json->ToUtf8());
    }
}

TEST(JsonDecoder, AnUnsupportedValueAnywhereFailsTheWholeEncode)
{
    auto* table = plat::do2rur::New<JsonTable>();
    table->set_Item(S("fine"), Boxed(1.0));
    // The table encodes well before the bad entry is added, so the later failure can only come
    // from that entry.
    EXPECT_EQ("{\"fine\":1}", JsonDecoder::Encode(table)->ToUtf8());
    auto* inner = plat::do2rur::New<JsonList>();
    // An exception object matches none of the writer's rules. It sits in a list inside the table,
    // so the failure has to travel up through both.
    inner->Add(plat::do2rur::New<KeyedListMissingKeyException>());
    table->set_Item(S("bad"), inner);
    EXPECT_EQ(nullptr, JsonDecoder::Encode(table));
    // Not a number and the infinities have no JSON text.
    EXPECT_EQ(nullptr, JsonDecoder::Encode(Boxed(std::numeric_limits<double>::quiet_NaN())));
    // Widening a float infinity to double keeps it infinite, so it is refused as well.
    EXPECT_EQ(nullptr, JsonDecoder::Encode(Boxed(-std::numeric_limits<float>::infinity())));
    std::u16string buffer;
    EXPECT_FALSE(JsonDecoder::WriteContainer(nullptr, buffer));
    EXPECT_FALSE(JsonDecoder::WriteContainer(S("text"), buffer));
    // Neither refused call may leave anything in the buffer, not even an opening bracket.
    EXPECT_TRUE(buffer.empty());
}

TEST(JsonDecoder, WhatTheWriterWritesTheReaderReadsBack)
{
    // Written just as the writer would do it, without blanks, with lower-case hex digits and the
    // exponent as E-07; only so can the output be compared character for character.
    const char* text = "{\"name\":\"Cart \\u00e9\\n\",\"parts\":[1,2.25,-3E-07,true,false,null,[]],\"inner\":{\"x\":{}}}";
    System::Object* tree = JsonDecoder::Decode(S(text));
    ASSERT_TRUE(JsonDecoder::LastDecodeSucceeded());
    System::String* written = JsonDecoder::Encode(tree);
    ASSERT_NE(nullptr, written);
    EXPECT_EQ(text, written->ToUtf8());
    EXPECT_NE(nullptr, JsonExtensions::DecodeTable(written));
    // The same text is a valid table but no list, so the typed decode gives null.
    EXPECT_EQ(nullptr, JsonExtensions::DecodeList(written));
    EXPECT_NE(nullptr, JsonExtensions::DecodeList(S("[1]")));
}

// Containers nested n deep, arrays or objects, around one number.
std::string Nested(std::int32_t n, bool objects)
{
    // Two levels give "[[1]]" as arrays and {"a":{"a":1}} as objects.
    std::string text;
    for (std::int32_t i = 0; i < n; ++i)
        text += objects ? "{\"a\":" : "[";
    text += "1";
    for (std::int32_t i = 0; i < n; ++i)
        text += objects ? "}" : "]";
    return text;
}

TEST(JsonDecoder, ContainersNestedPastTheLimitReadAsNullWithoutRunningTheStackOut)
{
    // 512 is the last depth that is kept and 513 the first that is not. Both kinds are tried
    // because ReadObject and ReadArray each have to unwind properly.
    const struct
    {
        std::int32_t depth;
        bool objects;
        bool kept;
    } cases[] = {
        {512, false, true},
        {512, true, true},
        {513, false, false},
        {513, true, false},
        // Far deeper than any stack holds one call per level.
        {1000000, false, false},
        {1000000, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.depth) + (c.objects ? " objects" : " arrays"));
        const std::string text = Nested(c.depth, c.objects);
        System::Object* tree = JsonDecoder::Decode(S(text.c_str()));
        // A fault inside a container: the decode still succeeds, the container reads as null.
        EXPECT_TRUE(JsonDecoder::LastDecodeSucceeded());
        if (!c.kept)
        {
            // Refusing the innermost container moves the position to the end of the text, so every
            // container around it is unterminated and even the outermost reads as null.
            EXPECT_EQ(nullptr, tree);
            continue;
        }
        System::String* written = JsonDecoder::Encode(tree);
        ASSERT_NE(nullptr, written);
        // Equal text shows that no level was lost on the way in or out.
        EXPECT_EQ(text, written->ToUtf8());
    }
    // The limit counts the containers open at once, not all the text's containers.
    std::string wide = "[";
    // Each element opens 500 arrays inside the outer one, 501 at once and so within 512. If the
    // depth were not lowered after each container, the second element would already pass the
    // limit.
    for (std::int32_t i = 0; i < 100; ++i)
        wide += (i > 0 ? "," : "") + Nested(500, false);
    wide += "]";
    System::Object* tree = JsonDecoder::Decode(S(wide.c_str()));
    auto* list = plat::do2rur::As<JsonList>(tree);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(100, list->get_Count());
}

TEST(JsonRecords, ReadTheirTextsFromDecodedTablesAndRefuseOtherElements)
{
    // The id and price are JSON numbers and the link a boolean, yet the record is expected to hold
    // texts: "7", "2.5" and "True" with a capital.
    auto* a = JsonExtensions::DecodeList(S("[{\"id\":7,\"title\":\"Crate\",\"kind\":\"part\",\"price\":2.5,\"icon\":\"c\",\"link\":true}]"));
    auto* entries = DataEntryA::ParseList(a);
    ASSERT_EQ(1, entries->Count());
    EXPECT_EQ("7", (*entries)[0]->a1->ToUtf8());
    EXPECT_EQ("2.5", (*entries)[0]->a4->ToUtf8());
    EXPECT_EQ("True", (*entries)[0]->a6->ToUtf8());
    EXPECT_EQ("Crate (2.5, part) -> True #7", (*entries)[0]->ToString()->ToUtf8());
    // An empty list is valid input and gives an empty result.
    EXPECT_EQ(0, DataEntryA::ParseList(JsonExtensions::DecodeList(S("[]")))->Count());

    // The elements differ in their optional keys: the first has neither store nor storeUrl, the
    // second has both, the third only store. None of these gaps may throw, unlike the missing
    // target further down.
    auto* b = DataEntryB::ParseList(JsonExtensions::DecodeList(
        S("[{\"id\":\"1\",\"label\":\"L\",\"target\":\"T\"},{\"id\":\"2\",\"label\":\"M\",\"target\":\"U\",\"store\":\"s\",\"storeUrl\":\"u\"},"
          "{\"id\":\"3\",\"label\":\"N\",\"target\":\"V\",\"store\":\"s\"}]")));
    ASSERT_EQ(3, b->Count());
    EXPECT_EQ(nullptr, (*b)[0]->b4);
    EXPECT_EQ("u", (*b)[1]->b4->ToUtf8());
    EXPECT_EQ("s", (*b)[2]->b4->ToUtf8());
    EXPECT_EQ("2: M -> U", (*b)[1]->ToString()->ToUtf8());

    // All three texts decode to a list, so the exception comes from ParseList. In the second case
    // a good element precedes the bad one: a fault late in the list must still refuse the whole.
    const struct
    {
        const char* what;
        const char* json;
    } bad[] = {
        {"a null element", "[null]"},
        {"a number element", "[{\"id\":\"1\",\"label\":\"L\",\"target\":\"T\"},4]"},
        {"a missing key", "[{\"id\":\"1\",\"label\":\"L\"}]"},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DataEntryB::ParseList(JsonExtensions::DecodeList(S(c.json))), plat::do2rur::ManagedException);
    }
}

TEST(BackendErrorRecord, SummaryAndHeaderLinesShowEveryHeaderValueInOrder)
{
    auto* record = plat::do2rur::New<BackendErrorRecord>();
    record->origin = S("GetLeague");
    record->statusCode = 400;
    record->message = S("Bad request");
    record->errorCode = 1123;
    record->detail = S("no season");
    // No headers have been assigned yet, so the summary has no headers part and the end mark
    // follows the message directly.
    EXPECT_EQ("GetLeague failed: error 1123 (no season), status 400: Bad request[end]", record->FormatSummary()->ToUtf8());
    EXPECT_EQ("GetLeague: no season", record->FormatHeaderLines()->ToUtf8());

    record->headers = plat::do2rur::New<System::Collections::Hashtable>();
    // A header name maps to a list of values, so one name can occur with several.
    auto* cookies = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    cookies->Add(S("a=1"));
    cookies->Add(S("b=2"));
    auto* type = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    type->Add(S("text/plain"));
    record->headers->set_Item(S("Set-Cookie"), cookies);
    record->headers->set_Item(S("Content-Type"), type);
    // The summary joins the values of a name with a comma on one line, whereas the header lines
    // below repeat the name for each value.
    EXPECT_EQ("GetLeague failed: error 1123 (no season), status 400: Bad request\nheaders:\nSet-Cookie: a=1, b=2\nContent-Type: text/plain\n[end]",
        record->FormatSummary()->ToUtf8());
    EXPECT_EQ("GetLeague: no season\n  Set-Cookie: a=1\n  Set-Cookie: b=2\n  Content-Type: text/plain", record->FormatHeaderLines()->ToUtf8());
    // The per-thread buffer starts clean on every call.
    EXPECT_EQ(record->FormatHeaderLines()->ToUtf8(), record->FormatHeaderLines()->ToUtf8());

    // The code and the message given to the constructor must both be readable from the exception.
    auto* coded = plat::do2rur::New<BackendCodedException>(2, S("no answer"));
    EXPECT_EQ(2, coded->code);
    EXPECT_EQ("no answer", coded->get_Message()->ToUtf8());
}
}
