/*
 * Exercises the JSON reader, writer, ordered object, text unescaper and mapper selection with
 * gtest. Reader tests mostly run a text through TryParse and flatten the resulting tree with Show
 * into one line that carries structure, member order and number kinds, so a single string
 * comparison checks them together. Writer tests go the other way, from boxed values or containers
 * through Serialize to UTF-8. Errors of the script runtime arrive as the C++ type
 * ManagedException, whose Get() gives the runtime object to inspect.
 */
#include "Scripts/Game/Backend/Json/JsonCodec.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace jsoncodectests_backend
{
using namespace Cobblecart;
using plat::do2rur::ClassOf;

System::String* S(const char* text) { return System::String::New(text); }
// Takes UTF-16 units with an explicit count, so surrogates reach the string without a UTF-8
// conversion.
System::String* U(const std::u16string& text) { return System::String::NewUtf16(text.data(), static_cast<std::int32_t>(text.size())); }
std::u16string Units(System::String* text) { return std::u16string(text->Chars(), static_cast<std::size_t>(text->length)); }

template<class T>
System::Object* Boxed(T value)
{
    // The class comes from T, not from the value, so callers spell out the kind:
    // Boxed<std::int8_t>(-128) and Boxed<std::int64_t>(-128) are different inputs to the writer.
    return plat::do2rur::Box(ClassOf<T>(), &value);
}

// A parsed tree in one line, each number with its kind (u, i, f).
std::string Show(System::Object* value)
{
    using jsonvalue::Unbox;
    // Must come first: the class checks further down read through the pointer.
    if (value == nullptr)
        return "null";
    if (auto* object = plat::do2rur::As<JsonObject>(value))
    {
        std::string out = "{";
        // Walks members by position, so insertion order shows in the result. Keys and texts are
        // not escaped; the notation is for comparison only and is not JSON.
        for (std::int32_t i = 0; i < object->Count(); ++i)
            out += (i > 0 ? "," : "") + object->KeyAt(i)->ToUtf8() + ":" + Show(object->ValueAt(i));
        return out + "}";
    }
    if (auto* array = plat::do2rur::As<JsonArray>(value))
    {
        std::string out = "[";
        for (std::int32_t i = 0; i < array->get_Count(); ++i)
            out += (i > 0 ? "," : "") + Show(array->get_Item(i));
        return out + "]";
    }
    if (auto* text = plat::do2rur::As<System::String>(value))
        return "'" + text->ToUtf8() + "'";
    // Unbox reinterprets the memory at a fixed offset without checking the kind, so each read is
    // preceded by an exact class comparison. The remaining kinds, a boxed 32-bit integer for
    // instance, end at the question mark.
    if (value->do2rurClass == ClassOf<bool>())
        return Unbox<bool>(value) ? "true" : "false";
    if (value->do2rurClass == ClassOf<std::uint64_t>())
        return "u" + std::to_string(Unbox<std::uint64_t>(value));
    if (value->do2rurClass == ClassOf<std::int64_t>())
        return "i" + std::to_string(Unbox<std::int64_t>(value));
    if (value->do2rurClass == ClassOf<double>())
    {
        char text[64];
        // Seventeen significant digits tell any two different doubles apart. Since 5.0 prints as
        // plain 5, the f prefix is what separates it from u5.
        std::snprintf(text, sizeof text, "f%.17g", Unbox<double>(value));
        return text;
    }
    return "?";
}

// "fail" when the text does not parse.
std::string Read(System::String* text)
{
    System::Object* value = nullptr;
    // The return value decides, not the output: a parsed null succeeds with a null value, and a
    // failed parse may still leave an object in it. An exception from TryParse passes through to
    // the test.
    return JsonCodec::TryParse(text, value) ? Show(value) : "fail";
}

std::string Write(System::Object* value)
{
    System::String* text = JsonCodec::Serialize(value, nullptr);
    // Keeps a null string reference apart from the four-letter JSON text null.
    return text != nullptr ? text->ToUtf8() : "<null>";
}

struct ReadCase
{
    const char* text;
    // In the notation of Show, or fail.
    const char* expected;
};

// Texts in the style of the public JSON parsing suites (valid, invalid, either), with the
// reader's answers: it accepts what it can read a first value from, leniently.
const ReadCase kSuite[] = {
    // Valid texts.
    {"[]", "[]"},
    {"{}", "{}"},
    {"[null]", "[null]"},
    {"[true,false]", "[true,false]"},
    {"[\"\"]", "['']"},
    {"[0]", "[u0]"},
    {"[-0]", "[i0]"},
    {"[1E22]", "[f1e+22]"},
    {"[123e-2]", "[f1.23]"},
    {"[-1]", "[i-1]"},
    {"[1.5]", "[f1.5]"},
    {" [1] ", "[u1]"},
    {"{\"a\":[],\"b\":{}}", "{a:[],b:{}}"},
    {"{\"a\":\"b\",\"a\":\"c\"}", "{a:'c'}"},
    {"\"\\u0041\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "'A\"\\/\b\f\n\r\t'"},
    {"[\"\\u00e9\"]", "['\xc3\xa9']"},
    {"123", "u123"},
    {"\"x\"", "'x'"},
    {"null", "null"},
    // Invalid in strict JSON, read by this reader.
    {"[1,]", "[u1]"},
    {"[,1]", "[u1]"},
    {"[1,,2]", "[u1,u2]"},
    {"[1 2]", "[u1,u2]"},
    {"{\"a\":1 \"b\":2}", "{a:u1,b:u2}"},
    {"{\"a\":1,}", "{a:u1}"},
    {"[1]x", "[u1]"},
    {"[1]]", "[u1]"},
    {"{}}", "{}"},
    {"[truefalse]", "[true,false]"},
    {"[\"a\\qb\"]", "['ab']"},
    {"[1-]", "[i-1]"},
    {"[012]", "[u12]"},
    {"[1.]", "[f1]"},
    {"[\"\x01\"]", "['\x01']"},
    // Invalid, refused.
    {"", "fail"},
    {"   ", "fail"},
    {"[", "fail"},
    {"{", "fail"},
    {"[1", "fail"},
    {"{\"a\"", "fail"},
    {"{\"a\" 1}", "fail"},
    {"{\"a\":}", "fail"},
    {"{a:1}", "fail"},
    {"{1:1}", "fail"},
    {"[\"a]", "fail"},
    {"[\"\\", "fail"},
    {"[tru]", "fail"},
    {"[nul]", "fail"},
    {"[+1]", "fail"},
    {"[.5]", "fail"},
    {"[-]", "fail"},
    {"[1e]", "fail"},
    {"[1.2.3]", "fail"},
    {"[--1]", "fail"},
    {"[1e999]", "fail"},
    {"]", "fail"},
    {":", "fail"},
    {"[\"\\u12\"]", "fail"},
    {"[\"\\uZZZZ\"]", "fail"},
    {"[\"\\uD834\"]", "fail"},
    {"[\"\\uD834\\u0041\"]", "fail"},
    {"\xef\xbb\xbf[]", "fail"},
    // Either way in strict JSON: numbers at the ends of the ranges.
    {"[18446744073709551615]", "[u18446744073709551615]"},
    {"[18446744073709551616]", "fail"},
    {"[-9223372036854775808]", "[i-9223372036854775808]"},
    {"[-9223372036854775809]", "fail"},
    {"[1e-400]", "[f0]"},
    {"[123456789012345678901234567890.0]", "[f1.2345678901234568e+29]"},
};

TEST(JsonCodecReader, AnswersEveryCaseOfTheSuiteTable)
{
    // Some rows show rules that are easy to miss. A minus sign alone selects the signed kind, so
    // -0 gives i0. Reading stops after the first value, so [1]x gives [u1]. A repeated key keeps
    // the last value. An exponent too small gives f0, while one too large, 1e999, is refused. The
    // text is added to the message because the loop goes on after a mismatch.
    for (const ReadCase& c : kSuite)
        EXPECT_EQ(c.expected, Read(S(c.text))) << "text: " << c.text;
}

TEST(JsonCodecReader, NumbersTakeTheirKindFromTheirText)
{
    EXPECT_EQ("u5", Read(S("5")));
    EXPECT_EQ("i-5", Read(S("-5")));
    // A point or an exponent makes a floating value even when the number is whole.
    for (const char* floating : {"5.0", "5e0", "5E0"})
        EXPECT_EQ("f5", Read(S(floating))) << floating;
}

TEST(JsonCodecReader, SurrogatePairsAreKeptAndLoneOnesRefused)
{
    System::Object* value = nullptr;
    ASSERT_TRUE(JsonCodec::TryParse(S("\"\\uD83D\\uDE00\""), value));
    EXPECT_EQ(std::u16string(u"\xD83D\xDE00"), Units(static_cast<System::String*>(value)));
    // A lone high surrogate is a failed parse; the failed string is the empty text.
    EXPECT_FALSE(JsonCodec::TryParse(S("\"\\uD83D\""), value));
    // Callers have to go by the returned false, as the output is not null here. The assertion
    // stops the test before the next line dereferences it.
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(0, static_cast<System::String*>(value)->length);
    // A lone low surrogate raises the code point's argument-range error.
    try
    {
        // This error is not turned into a false result, so a caller of TryParse can still see an
        // exception.
        JsonCodec::TryParse(S("\"\\uDE00\""), value);
        ADD_FAILURE() << "no error";
    }
    catch (const plat::do2rur::ManagedException& error)
    {
        EXPECT_STREQ("ArgumentOutOfRangeException", error.Get()->do2rurClass->name);
    }
}

TEST(JsonCodecReader, DeepNestingIsRefusedPastTheLimitWithoutRecursingFurther)
{
    // Builds balanced text, for example depth 2 gives [[]], so only the depth can make it fail.
    auto nested = [](std::int32_t depth, char open, char close) {
        std::string text(static_cast<std::size_t>(depth), open);
        text += std::string(static_cast<std::size_t>(depth), close);
        return text;
    };
    // The limit is inclusive: 512 levels are read and 513 are refused.
    EXPECT_NE("fail", Read(S(nested(JsonCodec::kMaxDepth, '[', ']').c_str())));
    EXPECT_EQ("fail", Read(S(nested(JsonCodec::kMaxDepth + 1, '[', ']').c_str())));
    // A hostile text far deeper than any stack would take.
    EXPECT_EQ("fail", Read(S(std::string(1000000, '[').c_str())));
    std::string objects;
    // Runs from 0 through kMaxDepth, which opens 513 objects; the same number of closing braces
    // follows the innermost 1, leaving the depth as the only reason for refusal.
    for (std::int32_t i = 0; i <= JsonCodec::kMaxDepth; ++i)
        objects += "{\"a\":";
    EXPECT_EQ("fail", Read(S((objects + "1" + std::string(static_cast<std::size_t>(JsonCodec::kMaxDepth + 1), '}')).c_str())));
}

TEST(JsonCodecReader, ParseRaisesTheSerializationErrorAndANullTextIsNull)
{
    EXPECT_THROW(JsonCodec::Parse(S("{")), plat::do2rur::ManagedException);
    try
    {
        JsonCodec::Parse(S(""));
    }
    catch (const plat::do2rur::ManagedException& error)
    {
        // The C++ type is the same for every runtime error, so the class has to be checked on the
        // carried object.
        EXPECT_TRUE(plat::do2rur::As<JsonSerializationException>(error.Get()) != nullptr);
    }
    // Starts out non-null, so the check below proves that a null text overwrites the output as
    // well as succeeding.
    System::Object* value = Boxed<std::int32_t>(1);
    EXPECT_TRUE(JsonCodec::TryParse(nullptr, value));
    EXPECT_EQ(nullptr, value);
}

TEST(JsonCodecWriter, WritesTextsWithOnlyTheSevenEscapes)
{
    // The quote and the tab are escaped, while the slash and the control character 1 go out raw.
    // The reader accepts that raw character too.
    EXPECT_EQ("\"a\\\"\\tb/\x01\"", Write(S("a\"\tb/\x01")));
    EXPECT_EQ("\"\\\\\\b\\f\\n\\r\"", Write(S("\\\b\f\n\r")));
    // Units above the table, surrogates included, are written as they are.
    System::String* written = JsonCodec::Serialize(U(u"\xD83D\xDE00\x7F\xE9"), nullptr);
    EXPECT_EQ(std::u16string(u"\"\xD83D\xDE00\x7F\xE9\""), Units(written));
}

TEST(JsonCodecWriter, WritesObjectsInMemberOrderWithoutWhiteSpace)
{
    auto* object = plat::do2rur::New<JsonObject>();
    // Added as b, then a, so output sorted by key would not match.
    object->Add(S("b"), Boxed<bool>(true));
    object->Add(S("a"), nullptr);
    EXPECT_EQ("{\"b\":true,\"a\":null}", Write(object));
    auto* one = plat::do2rur::New<JsonObject>();
    one->Add(S("a"), Boxed<std::int32_t>(1));
    EXPECT_EQ("{\"a\":1}", Write(one));
    EXPECT_EQ("{\"a\":1}", one->ToString()->ToUtf8());
}

TEST(JsonCodecWriter, WritesEveryNumericKindAndTheShortestFloatText)
{
    EXPECT_EQ("-128", Write(Boxed<std::int8_t>(-128)));
    EXPECT_EQ("255", Write(Boxed<std::uint8_t>(255)));
    EXPECT_EQ("-32768", Write(Boxed<std::int16_t>(-32768)));
    EXPECT_EQ("65535", Write(Boxed<std::uint16_t>(65535)));
    EXPECT_EQ("4294967295", Write(Boxed<std::uint32_t>(4294967295u)));
    EXPECT_EQ("-9223372036854775808", Write(Boxed<std::int64_t>(INT64_MIN)));
    EXPECT_EQ("18446744073709551615", Write(Boxed<std::uint64_t>(UINT64_MAX)));
    EXPECT_EQ("0.1", Write(Boxed<double>(0.1)));
    // Widened to double, 0.1f is 0.10000000149011612, so the short text requires formatting at
    // single precision.
    EXPECT_EQ("0.1", Write(Boxed<float>(0.1f)));
    // A whole double loses its point, so reading this text back gives an unsigned integer: the
    // kind does not survive the round trip.
    EXPECT_EQ("5", Write(Boxed<double>(5.0)));
    EXPECT_EQ("1E+20", Write(Boxed<double>(1e20)));
    // The exponent carries a sign and at least two digits.
    EXPECT_EQ("1.5E-07", Write(Boxed<double>(1.5e-7)));
    EXPECT_EQ("null", Write(nullptr));
    EXPECT_EQ("false", Write(Boxed<bool>(false)));
}

TEST(JsonCodecWriter, WritesListsArraysAndTextKeyedTables)
{
    auto* texts = plat::do2rur::New<System::Collections::Generic::List<System::String*>>();
    texts->Add(S("x"));
    texts->Add(S("y"));
    EXPECT_EQ("[\"x\",\"y\"]", Write(texts));
    // Element 1 is never assigned; the 0 in the expected text is the array's initial value. Bytes
    // are written as a list of numbers.
    auto* bytes = plat::do2rur::NewArray<std::uint8_t>(3);
    (*bytes)[0] = 1;
    (*bytes)[2] = 255;
    EXPECT_EQ("[1,0,255]", Write(bytes->AsObject()));
    // A single entry keeps the expected text independent of the table's enumeration order.
    auto* counts = plat::do2rur::New<System::Collections::Hashtable>();
    counts->set_Item(S("one"), Boxed<std::int32_t>(1));
    EXPECT_EQ("{\"one\":1}", Write(counts));
}

TEST(JsonCodecWriter, ReadingWhatWasWrittenGivesTheSameTree)
{
    const char* text = "{\"a\":[1,-2,3.25,\"\\u00e9\\n\",true,null,{}],\"b\":{\"c\":[[]]}}";
    System::Object* tree = JsonCodec::Parse(S(text));
    System::String* written = JsonCodec::Serialize(tree, nullptr);
    EXPECT_EQ(Show(tree), Show(JsonCodec::Parse(written)));
    EXPECT_EQ("{\"a\":[1,-2,3.25,\"\xc3\xa9\\n\",true,null,{}],\"b\":{\"c\":[[]]}}", written->ToUtf8());
}

TEST(JsonObjectMembers, KeepOrderAndFollowTheTableOfOperations)
{
    auto* object = plat::do2rur::New<JsonObject>();
    // Each member takes one slot of an index whose length is a power of two, so 18 members need at
    // least 32 slots and lookups must survive the growth.
    for (const char* key : {"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k11", "k12", "k13", "k14", "k15", "k16", "k17"})
        object->Add(S(key), S(key));
    EXPECT_EQ(18, object->Count());
    EXPECT_EQ("k17", object->KeyAt(17)->ToUtf8());
    // Add refuses an existing key, unlike the reader, where a later duplicate replaces the value.
    EXPECT_THROW(object->Add(S("k3"), nullptr), plat::do2rur::ManagedException);
    EXPECT_THROW(object->get_Item(S("missing")), plat::do2rur::ManagedException);
    // Position -1 yields null instead of an error, whereas a position equal to Count raises.
    EXPECT_EQ(nullptr, object->ValueAt(-1));
    EXPECT_THROW(object->ValueAt(18), plat::do2rur::ManagedException);
    EXPECT_TRUE(object->Remove(S("k0")));
    EXPECT_FALSE(object->Remove(S("k0")));
    // Removal closes the gap and keeps the order. Later members move down by one, k9 from position
    // 9 to 8, so the index has to follow for the next lookup to work.
    EXPECT_EQ("k1", object->KeyAt(0)->ToUtf8());
    EXPECT_EQ("k9", static_cast<System::String*>(object->get_Item(S("k9")))->ToUtf8());
    // Contains compares the value by identity.
    auto* pair = plat::do2rur::New<JsonMemberPair>();
    pair->key = S("k2");
    pair->value = S("k2");
    EXPECT_FALSE(object->Contains(pair));
    // The key matches by its text, but the value must be the stored object itself; an equal text
    // created separately did not count.
    pair->value = object->get_Item(S("k2"));
    EXPECT_TRUE(object->Contains(pair));
    auto* pairs = plat::do2rur::NewArray<JsonMemberPair*>(object->Count());
    object->CopyTo(pairs, 0);
    // Seventeen members remain after the removal, so k17 is at index 16.
    EXPECT_EQ("k17", (*pairs)[16]->key->ToUtf8());
    EXPECT_THROW(object->CopyTo(plat::do2rur::NewArray<JsonMemberPair*>(3), 0), plat::do2rur::ManagedException);
    object->Clear();
    EXPECT_EQ(0, object->Count());
    EXPECT_EQ("{}", object->ToString()->ToUtf8());
}

TEST(JsonCodecText, UnescapeHandlesItsSixEscapesAndDropsOtherBackslashes)
{
    EXPECT_EQ("a\"b\\c\bd\ne\rf\tg", JsonCodec::UnescapeText(S("a\\\"b\\\\c\\bd\\ne\\rf\\tg"))->ToUtf8());
    // A form feed escape is not among the six: only the backslash goes and the f stays. The reader
    // differs, turning \f into a form feed and dropping an unknown escape such as \q whole.
    EXPECT_EQ("fu0041x", JsonCodec::UnescapeText(S("\\fu0041x"))->ToUtf8());
    EXPECT_EQ("ab", JsonCodec::UnescapeText(S("ab\\n"))->ToUtf8().substr(0, 2));
    // A backslash at the very end has nothing to escape and is dropped.
    EXPECT_EQ("a", JsonCodec::UnescapeText(S("a\\"))->ToUtf8());
    EXPECT_EQ(nullptr, JsonCodec::UnescapeText(nullptr));
}

TEST(JsonCodecMapper, TheCurrentMapperStartsAsTheDefault)
{
    // The current mapper is static state shared by the whole process, so this holds only while no
    // earlier test in the same run has set another one.
    EXPECT_EQ(JsonCodec::get_DefaultMapper(), JsonCodec::get_CurrentMapper());
    EXPECT_NE(nullptr, dynamic_cast<ObjectJsonMapper*>(JsonCodec::get_DefaultMapper()));
}
}
