/*
 * Checks which managed object each kind of JSON text becomes, and what the typed read does when
 * the type does not match or the text is malformed. Both tests run mostly from tables of cases,
 * and expected failures are compared as one text of exception class and message.
 */
#include "Scripts/Game/boot/BackendReader.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/json/JsonDecoder.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace backendeventstest
{
using Cobblecart::BackendReader;

// What a failed read raised: the exception's class name and its message.
std::string Raised(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        return std::string(do2rur_class_get_name(e.Get()->do2rurClass)) + ": " + e.Get()->get_Message()->ToUtf8();
    }
    // Nothing was raised: the empty text matches no expected message, so a read that wrongly
    // succeeds fails its case.
    return "";
}

std::string ClassName(System::Object* value)
{
    // A null has no class to ask, so it gets a name of its own for the table of cases.
    if (value == nullptr)
        return "null";
    Do2rurClass* klass = value->do2rurClass;
    return std::string(do2rur_class_get_namespace(klass)) + "." + do2rur_class_get_name(klass);
}

TEST(BackendReader, ATextBecomesTheObjectItDescribes)
{
    // A whole number is unsigned unless it has a minus sign; a fraction or an exponent makes it a
    // double even when the value is whole, as with 5.0 and 5e0.
    const struct
    {
        const char* text;
        const char* type;
        // The containers as the game's JSON writer gives them back: members in the text's order.
        const char* json;
    } cases[] = {
        {"null", "null", nullptr},
        {" true ", "System.Boolean", nullptr},
        {"5", "System.UInt64", nullptr},
        {"-5", "System.Int64", nullptr},
        {"5.0", "System.Double", nullptr},
        {"5e0", "System.Double", nullptr},
        {"\"wren\"", "System.String", nullptr},
        {"{\"titleId\": \"cobble\", \"retryLimit\": 12}", "Cobblecart.JsonTable", "{\"titleId\":\"cobble\",\"retryLimit\":12}"},
        {"[1, \"two\", [], {}]", "Cobblecart.JsonList", "[1,\"two\",[],{}]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        System::Object* value = BackendReader::ReadObject(c.text);
        EXPECT_EQ(c.type, ClassName(value));
        // Only the two container rows carry an expected text; the scalars are checked by class
        // alone.
        if (c.json != nullptr)
        {
            System::String* written = Cobblecart::JsonDecoder::Encode(value);
            // An assertion rather than an expectation, because the next line dereferences the
            // text.
            ASSERT_NE(nullptr, written);
            EXPECT_EQ(c.json, written->ToUtf8());
        }
    }
    // The number comes back boxed; unboxing yields a pointer to the value inside the object, and
    // the cast has to match the Int64 class the table expects for -5.
    EXPECT_EQ(-5, *static_cast<std::int64_t*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(BackendReader::ReadObject("-5")))));
    // Texts keep every character, a NUL and one outside the basic plane included.
    System::String* text = BackendReader::Read<System::String>("\"a\\u0000b\\ud83d\\ude00\"");
    ASSERT_NE(nullptr, text);
    // Five UTF-16 units: a, the NUL, b and the two surrogates of the emoji. The length is given
    // explicitly because a plain literal would end at the NUL.
    EXPECT_EQ(std::u16string(u"a\0b\U0001F600", 5), std::u16string(text->Chars(), static_cast<std::size_t>(text->get_Length())));
}

TEST(BackendReader, TheTypedReadHandsOverItsTypeAndRaisesForAnotherNamingBoth)
{
    EXPECT_NE(nullptr, BackendReader::Read<Cobblecart::JsonTable>("{\"titleId\": \"cobble\"}"));
    // A base type is accepted too: the object read here is a JsonTable, as the first cast message
    // below shows.
    EXPECT_NE(nullptr, BackendReader::Read<System::Collections::Hashtable>("{}"));
    EXPECT_NE(nullptr, BackendReader::Read<System::Object>("7"));
    // JSON null fits the requested type and gives a null pointer, not a cast error.
    EXPECT_EQ(nullptr, BackendReader::Read<System::String>("null"));
    // The cast messages name the type that was read first and the requested one second. The
    // malformed texts are an empty one, one cut off and one with a trailing comma; the last text
    // is well formed but nests 300 arrays, and is refused with the same message.
    const struct
    {
        std::function<void()> read;
        const char* raised;
    } cases[] = {
        {[] { BackendReader::Read<System::String>("{}"); }, "InvalidCastException: Unable to cast object of type 'Cobblecart.JsonTable' to type 'System.String'."},
        {[] { BackendReader::Read<Cobblecart::JsonList>("7"); }, "InvalidCastException: Unable to cast object of type 'System.UInt64' to type 'Cobblecart.JsonList'."},
        {[] { BackendReader::Read<Cobblecart::JsonTable>("[]"); }, "InvalidCastException: Unable to cast object of type 'Cobblecart.JsonList' to type 'Cobblecart.JsonTable'."},
        {[] { BackendReader::Read<System::Object>(""); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>("{\"a\": 1"); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>("[1,]"); }, "FormatException: The backend text is not valid JSON."},
        {[] { BackendReader::Read<System::Object>(std::string(300, '[') + std::string(300, ']')); }, "FormatException: The backend text is not valid JSON."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raised);
        EXPECT_EQ(c.raised, Raised(c.read));
    }
}
}
