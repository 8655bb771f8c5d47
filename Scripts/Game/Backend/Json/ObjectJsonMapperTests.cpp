/*
 * Checks how JSON text becomes managed objects and back under two mappers: the default one, which
 * writes enumerations as numbers, and the backend one, which writes their names. Small managed
 * classes are declared with the runtime's macros, defined at global scope and registered by the
 * fixture's SetUp before the first test body runs. The fixture's Read, Write and Raised turn a
 * parse, a serialisation or a raised managed error into something a plain comparison can check.
 * Some expected texts spell out whole objects, so the field order of the sample classes and those
 * literals have to change together.
 */
#include "Scripts/Game/Backend/Json/ObjectJsonMapper.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/BackendJsonMapper.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace mappertest
{
// These numbers are repeated by hand in RegisterMapperTests, and the two lists must agree: one
// mapper writes the number, the other the registered name. Green and Blue combine to 3, which has
// no name of its own.
enum class Shade : std::int32_t
{
    Red = 0,
    Green = 1,
    Blue = 2,
};

// Serves both as a nested object and as the element of a generic list, so one class exercises both
// ways of reaching a child.
class Inner : public System::Object
{
    DO2RUR_CLASS(Inner, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// Every kind of member the mapping tells apart.
class Sample : public System::Object
{
    DO2RUR_CLASS(Sample, System::Object)
public:
    // Declaration order is the order in which the writer emits the members, and
    // WritesMembersInOrderWithEachMappersRules compares the complete text. A field added or moved
    // here changes that literal.
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, std::int32_t, number)
    DO2RUR_FIELD(Public, std::int64_t, wide)
    DO2RUR_FIELD(Public, std::uint8_t, small)
    DO2RUR_FIELD(Public, double, real)
    DO2RUR_FIELD(Public, float, single)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, Shade, shade)
    DO2RUR_FIELD(Public, Cobblecart::Nullable<std::int32_t>*, optional)
    DO2RUR_FIELD(Public, Cobblecart::Nullable<Shade>*, optionalShade)
    DO2RUR_FIELD(Public, System::DateTime, when)
    DO2RUR_FIELD(Public, Inner*, inner)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, numbers)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<Inner*>*, inners)
    DO2RUR_FIELD(Public, System::Object*, anything)
    DO2RUR_FIELD(Public, System::String*, renamed)
    DO2RUR_FIELD(Public, System::String*, omitted)
    DO2RUR_FIELD(Private, std::int32_t, hidden)
    DO2RUR_FIELD(Public | ReadOnly, std::int32_t, fixed)
    DO2RUR_END
};

// The core library's GUID, URI, date with offset and time span.
class Moments : public System::Object
{
    DO2RUR_CLASS(Moments, System::Object)
public:
    // The decimal has to stay the last field: the decimal checks look for its value followed
    // directly by the closing brace.
    DO2RUR_FIELD(Public, System::Guid, id)
    DO2RUR_FIELD(Public, Cobblecart::Nullable<System::Guid>*, maybeId)
    DO2RUR_FIELD(Public, System::Uri*, link)
    DO2RUR_FIELD(Public, System::DateTimeOffset, at)
    DO2RUR_FIELD(Public, System::TimeSpan, span)
    DO2RUR_FIELD(Public, System::Decimal, price)
    DO2RUR_END
};

// A property and a field under one JSON name.
class Clash : public System::Object
{
    DO2RUR_CLASS(Clash, System::Object)
public:
    // The offsets of 100 leave a trace of the route taken. Reading 1 through the property would
    // set stored to 101 and leave the field value at 0; reading into the field gives value 1 and
    // stored 0.
    std::int32_t get_value() { return stored + 100; }
    DO2RUR_METHOD(get_value)
    void set_value(std::int32_t v) { stored = v + 100; }
    DO2RUR_METHOD(set_value)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Private, std::int32_t, stored)
    DO2RUR_END
};

// A property read by the writer, never set by the reader.
class ReadOnlyProperty : public System::Object
{
    DO2RUR_CLASS(ReadOnlyProperty, System::Object)
public:
    // A constant no input can change, so the written text shows that the getter was called.
    std::int32_t get_size() { return 7; }
    DO2RUR_METHOD(get_size)
    DO2RUR_END
};

// Attribute factory: the field it is attached to travels under the JSON name "other" in both
// directions.
System::Object* MakeRenamed()
{
    auto* attribute = plat::do2rur::New<Cobblecart::JsonMemberAttribute>();
    attribute->name = System::String::New("other");
    return attribute;
}
// With this mode a null member is left out of the written object instead of appearing as null.
System::Object* MakeOmitted()
{
    auto* attribute = plat::do2rur::New<Cobblecart::JsonMemberAttribute>();
    attribute->nullMode = 1;
    return attribute;
}

DO2RUR_ASSEMBLY(RegisterMapperTests, "CobblecartMapperTests.dll")
{
    // The backend mapper matches enumeration texts against these registered names, ignoring case,
    // as "green" and "BLUE" show later.
    a.Enum<Shade>("CobblecartMapperTests", "Shade", {{"Red", 0}, {"Green", 1}, {"Blue", 2}});
    a.Reg<Inner>().Reg<Sample>().Reg<Clash>().Reg<ReadOnlyProperty>().Reg<Moments>();
}
}

// The attribute factories are tied to their fields by name, so the strings "renamed" and "omitted"
// must match the field declarations in Sample exactly.
DO2RUR_DEFINE(mappertest::Inner, "CobblecartMapperTests.dll", "CobblecartMapperTests", "Inner")
DO2RUR_DEFINE(mappertest::Sample, "CobblecartMapperTests.dll", "CobblecartMapperTests", "Sample",
    .field_attribute<Cobblecart::JsonMemberAttribute>("renamed", &mappertest::MakeRenamed)
        .field_attribute<Cobblecart::JsonMemberAttribute>("omitted", &mappertest::MakeOmitted))
DO2RUR_DEFINE(mappertest::Moments, "CobblecartMapperTests.dll", "CobblecartMapperTests", "Moments")
DO2RUR_DEFINE(mappertest::Clash, "CobblecartMapperTests.dll", "CobblecartMapperTests", "Clash")
DO2RUR_DEFINE(mappertest::ReadOnlyProperty, "CobblecartMapperTests.dll", "CobblecartMapperTests", "ReadOnlyProperty")

namespace mappertests_backend
{
using namespace Cobblecart;
using mappertest::Sample;
using mappertest::Shade;
using plat::do2rur::ClassOf;

System::String* S(const char* text) { return System::String::New(text); }

class Mapping : public ::testing::Test
{
protected:
    // SetUp runs before each test, but the classes are to be registered once per process; the
    // static flag keeps later tests from registering them again.
    void SetUp() override
    {
        static bool registered = false;
        if (!registered)
            mappertest::RegisterMapperTests();
        registered = true;
    }
    template<class T>
    static T* Read(const char* text, IJsonValueMapper* mapper)
    {
        return JsonCodec::ParseAs<T>(S(text), mapper);
    }
    // A null result becomes a visible marker, so a comparison fails with a readable text instead
    // of dereferencing null.
    static std::string Write(System::Object* value, IJsonValueMapper* mapper)
    {
        System::String* text = JsonCodec::Serialize(value, mapper);
        return text != nullptr ? text->ToUtf8() : "<null>";
    }
    // Runs the call and gives the raised exception's class name without its namespace, or
    // "nothing" when it returns normally. Only managed exceptions are caught; a different C++
    // exception passes through to the test framework.
    static std::string Raised(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const plat::do2rur::ManagedException& error)
        {
            return error.Get()->do2rurClass->name;
        }
        return "nothing";
    }
    // Both are fetched when the fixture object is constructed, which is ahead of SetUp.
    IJsonValueMapper* base = JsonCodec::get_DefaultMapper();
    IJsonValueMapper* backend = SimpleJsonInstance::get_ApiSerializerStrategy();
};

TEST_F(Mapping, ReadsEveryMemberKindFromItsJsonValue)
{
    // The numbers are picked to expose a wrong width: 9000000000 does not fit 32 bits and 200 does
    // not fit a signed byte. The float is given as a whole number, and "unknown" matches no member
    // and must be passed over.
    auto* sample = Read<Sample>("{\"text\":\"t\",\"number\":-7,\"wide\":9000000000,\"small\":200,\"real\":2.5,\"single\":3,\"flag\":true,"
                                "\"shade\":2,\"optional\":5,\"inner\":{\"label\":\"x\",\"count\":4},\"numbers\":[1,2,3],"
                                "\"inners\":[{\"count\":1},{\"count\":2}],\"anything\":{\"k\":[]},\"other\":\"r\",\"unknown\":1,\"hidden\":3,\"fixed\":5}",
        base);
    ASSERT_NE(nullptr, sample);
    EXPECT_EQ("t", sample->text->ToUtf8());
    EXPECT_EQ(-7, sample->number);
    EXPECT_EQ(9000000000, sample->wide);
    EXPECT_EQ(200, sample->small);
    EXPECT_EQ(2.5, sample->real);
    EXPECT_EQ(3.0f, sample->single);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(Shade::Blue, sample->shade);
    ASSERT_NE(nullptr, sample->optional);
    EXPECT_EQ(5, sample->optional->Value());
    EXPECT_EQ("x", sample->inner->label->ToUtf8());
    EXPECT_EQ(4, sample->inner->count);
    ASSERT_EQ(3, sample->numbers->Length());
    EXPECT_EQ(3, (*sample->numbers)[2]);
    ASSERT_EQ(2, sample->inners->Count());
    EXPECT_EQ(2, (*sample->inners)[1]->count);
    // A member declared as plain Object gives the reader no class to build, so it receives the
    // parsed JSON object itself.
    EXPECT_NE(nullptr, plat::do2rur::As<JsonObject>(sample->anything));
    // The value came in as "other"; the attribute from MakeRenamed leads it to this field.
    EXPECT_EQ("r", sample->renamed->ToUtf8());
    // Private and read-only fields are never set.
    EXPECT_EQ(0, sample->hidden);
    EXPECT_EQ(0, sample->fixed);
}

struct MemberCase
{
    const char* json;
    const char* outcome; // the member's value, or the error class raised
};

TEST_F(Mapping, MissingExtraAndMistypedMembersFollowTheRules)
{
    // Folds both outcomes into one string, the number read or the error's class name, so a single
    // table can hold successes and failures.
    auto number = [&](const char* json) {
        std::string out;
        const std::string error = Raised([&] {
            auto* sample = Read<Sample>(json, base);
            out = std::to_string(sample->number);
        });
        return error == "nothing" ? out : error;
    };
    // "Number" leaves the field at 0 because names are matched with their case. 4294967296 is two
    // to the power 32, which would wrap to 0 in 32 bits, so the expected overflow error proves the
    // range check. An empty text and a text that is no number raise different errors.
    const MemberCase cases[] = {
        {"{}", "0"},
        {"{\"Number\":5}", "0"},
        {"{\"number\":null}", "0"},
        {"{\"number\":\"12\"}", "12"},
        {"{\"number\":\"\"}", "InvalidCastException"},
        {"{\"number\":\"x\"}", "FormatException"},
        {"{\"number\":2.6}", "3"},
        {"{\"number\":4294967296}", "OverflowException"},
        {"{\"number\":true}", "InvalidCastException"},
        {"{\"number\":{}}", "NullReferenceException"},
        {"{\"number\":[1]}", "0"},
    };
    for (const MemberCase& c : cases)
        EXPECT_EQ(c.outcome, number(c.json)) << c.json;
    // A number into a text member gives null; a truth value into a number member is kept.
    EXPECT_EQ(nullptr, Read<Sample>("{\"text\":5}", base)->text);
    // A number into a truth value tests for zero: 0 gives false and 7 gives true.
    EXPECT_FALSE(Read<Sample>("{\"flag\":0}", base)->flag);
    EXPECT_TRUE(Read<Sample>("{\"flag\":7}", base)->flag);
    // A number into a nullable enumeration gives null; into a nullable number it converts.
    EXPECT_EQ(nullptr, Read<Sample>("{\"optionalShade\":1}", base)->optionalShade);
    EXPECT_EQ(nullptr, Read<Sample>("{\"optional\":null}", base)->optional);
}

TEST_F(Mapping, TheBackendMapperReadsEnumerationNamesAndItsDates)
{
    auto* sample = Read<Sample>("{\"shade\":\"green\",\"optionalShade\":\"BLUE\",\"when\":\"2026-12-31T17:30:05.25Z\"}", backend);
    EXPECT_EQ(Shade::Green, sample->shade);
    ASSERT_NE(nullptr, sample->optionalShade);
    EXPECT_EQ(Shade::Blue, sample->optionalShade->Value());
    // FromParts takes whole seconds, so the .25 is added by hand: a quarter of the 10,000,000
    // ticks in a second is 2,500,000.
    EXPECT_EQ(System::DateTime::FromParts(2026, 12, 31, 17, 30, 5, System::DateTimeKind::Utc).get_Ticks() + 2500000, sample->when.get_Ticks());
    EXPECT_EQ(System::DateTimeKind::Utc, sample->when.get_Kind());
    EXPECT_EQ(Shade::Blue, Read<Sample>("{\"shade\":2}", backend)->shade);
    // A name that is not registered is an argument error, not a silent default.
    EXPECT_EQ("ArgumentException", Raised([&] { Read<Sample>("{\"shade\":\"purple\"}", backend); }));
    // A text is read as the platform's enumeration parse reads it: a number gives that value,
    // names joined by commas combine their values.
    const struct
    {
        // Green is 1 and Blue is 2, so the joined names give 3. The text "7" is accepted although
        // no name has that value, and white space and a plus sign around a number are allowed.
        const char* json;
        Shade shade;
    } texts[] = {
        {"{\"shade\":\"2\"}", Shade::Blue},
        {"{\"shade\":\" +1 \"}", Shade::Green},
        {"{\"shade\":\"7\"}", static_cast<Shade>(7)},
        {"{\"shade\":\"green, BLUE\"}", static_cast<Shade>(3)},
        {"{\"optionalShade\":\"1\"}", Shade::Green},
    };
    for (const auto& c : texts)
    {
        auto* read = Read<Sample>(c.json, backend);
        // Just the last case fills optionalShade; for the others the holder is null and the plain
        // member is compared.
        EXPECT_EQ(c.shade, read->optionalShade != nullptr ? read->optionalShade->Value() : read->shade) << c.json;
    }
    // An empty or blank text, digits followed by a letter and a trailing comma are refused as a
    // whole; "green," does not fall back to Green.
    for (const char* refused : {"{\"shade\":\"\"}", "{\"shade\":\" \"}", "{\"shade\":\"1x\"}", "{\"shade\":\"green,\"}"})
        EXPECT_EQ("ArgumentException", Raised([&] { Read<Sample>(refused, backend); })) << refused;
    // The text is a well-formed number, but it does not fit the enumeration's 32-bit underlying
    // type, hence a different error from the malformed texts.
    EXPECT_EQ("OverflowException", Raised([&] { Read<Sample>("{\"shade\":\"4294967296\"}", backend); }));
    // The base mapper takes no names.
    EXPECT_EQ("InvalidCastException", Raised([&] { Read<Sample>("{\"shade\":\"Green\"}", base); }));
}

TEST_F(Mapping, WritesMembersInOrderWithEachMappersRules)
{
    auto* sample = plat::do2rur::New<Sample>();
    sample->text = S("a\"b");
    sample->number = 3;
    sample->shade = Shade::Green;
    sample->when = System::DateTime::FromParts(2026, 1, 2, 3, 4, 5, System::DateTimeKind::Utc);
    const std::string backendText = Write(sample, backend);
    // The renamed field appears as "other", while the null omitted field and the private one do
    // not appear. The read-only field is written, although the reader never sets it.
    EXPECT_EQ("{\"text\":\"a\\\"b\",\"number\":3,\"wide\":0,\"small\":0,\"real\":0,\"single\":0,\"flag\":false,\"shade\":\"Green\",\"optional\":null,"
              "\"optionalShade\":null,\"when\":\"2026-01-02T03:04:05Z\",\"inner\":null,\"numbers\":null,\"inners\":null,\"anything\":null,"
              "\"other\":null,\"fixed\":0}",
        backendText);
    // The base mapper writes enumerations as numbers; the null member marked to be left out is
    // left out by both, and written once it holds a value.
    const std::string baseText = Write(sample, base);
    // The comma in the searched text ends the number, so a longer number starting with 1 would not
    // match.
    EXPECT_NE(std::string::npos, baseText.find("\"shade\":1,"));
    EXPECT_EQ(std::string::npos, baseText.find("omitted"));
    sample->omitted = S("o");
    EXPECT_NE(std::string::npos, Write(sample, base).find("\"omitted\":\"o\""));
}

TEST_F(Mapping, WhatTheBackendMapperWritesReadsBackToTheSameObject)
{
    auto* sample = plat::do2rur::New<Sample>();
    // A two-byte UTF-8 character and a newline check that text outside ASCII and a control
    // character survive both directions.
    sample->text = S("\xc3\xa9\n");
    // The extremes of both integer widths catch a lost bit or a mishandled sign; 0.1 has no exact
    // binary form, so it checks that enough digits are written.
    sample->number = INT32_MIN;
    sample->wide = INT64_MAX;
    sample->real = 0.1;
    sample->single = 1.5f;
    sample->flag = true;
    sample->shade = Shade::Blue;
    // A nullable member is a reference to a holder object, so the holder is allocated first and
    // its boxed value is set afterwards. Left null, the member counts as having no value.
    sample->optional = static_cast<Nullable<std::int32_t>*>(plat::do2rur::NewObject(ClassOf<Nullable<std::int32_t>>()));
    std::int32_t nine = 9;
    sample->optional->boxed = plat::do2rur::Box(ClassOf<std::int32_t>(), &nine);
    sample->when = System::DateTime::FromParts(2030, 6, 7, 8, 9, 10, System::DateTimeKind::Utc);
    sample->inner = plat::do2rur::New<mappertest::Inner>();
    sample->inner->count = 2;
    sample->numbers = plat::do2rur::NewArray<std::int32_t>(2);
    (*sample->numbers)[1] = -4;
    const std::string text = Write(sample, backend);
    auto* back = Read<Sample>(text.c_str(), backend);
    // Comparing the second text with the first covers the members that have no check of their own
    // below.
    EXPECT_EQ(text, Write(back, backend));
    EXPECT_EQ(9, back->optional->Value());
    EXPECT_EQ(sample->when.get_Ticks(), back->when.get_Ticks());
}

TEST_F(Mapping, GuidsUrisDatesWithOffsetAndTimeSpansTravelAsTextsAndSeconds)
{
    using mappertest::Moments;
    const char* const id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const std::int64_t noon = System::DateTime::FromParts(2026, 6, 1, 12, 30, 0, System::DateTimeKind::Utc).get_Ticks();
    auto* moments = plat::do2rur::New<Moments>();
    System::Guid::TryParse(S(id), moments->id);
    System::Uri::TryCreate(S("https://backend.example/levels?id=4"), System::UriKind::RelativeOrAbsolute, moments->link);
    // The clock is two hours ahead of noon and the offset is 120 minutes, so 14:30 local is the
    // same instant as 12:30 universal time.
    moments->at = System::DateTimeOffset::FromLocal(System::DateTime::FromTicks(noon + 2 * 3600 * System::DateTime::kTicksPerSecond), 120);
    moments->span = System::TimeSpan::FromSeconds(90);
    // The base mapper writes the instant in universal time; the backend one the offset's clock,
    // and the time span as seconds.
    EXPECT_EQ(std::string("{\"id\":\"") + id + "\",\"maybeId\":null,\"link\":\"https://backend.example/levels?id=4\",\"at\":\"2026-06-01T12:30:00Z\",\"span\":{},\"price\":0}",
        Write(moments, base));
    const std::string wire = Write(moments, backend);
    // The comma makes sure that the number ends after 90, without a fraction.
    EXPECT_NE(std::string::npos, wire.find("\"span\":90,")) << wire;
    // With a zero offset the clock reading equals the universal time, so the instant read back can
    // be compared with noon directly.
    moments->at = System::DateTimeOffset::FromUniversal(System::DateTime::FromTicks(noon, System::DateTimeKind::Utc));
    moments->span = System::TimeSpan::FromSeconds(1.25);
    auto* back = Read<Moments>(Write(moments, backend).c_str(), backend);
    EXPECT_TRUE(back->id == moments->id);
    EXPECT_EQ("https://backend.example/levels?id=4", back->link->ToString()->ToUtf8());
    EXPECT_EQ(noon, back->at.get_UtcDateTime().get_Ticks());
    EXPECT_EQ(moments->span.get_Ticks(), back->span.get_Ticks());

    struct Case
    {
        const char* json;
        bool emptyId;
        // A nonnull text is the expected GUID in lower case without braces, whatever form the
        // input had.
        const char* maybe; // null: none
        bool nullLink;
        std::int64_t spanMilliseconds;
    };
    // Empty and null GUIDs read as the empty one (the backend mapper reads an optional one's
    // text as its underlying GUID), a malformed URI as none; a time span reads from a number text
    // or a number, rounded to milliseconds.
    const char* const empty = "00000000-0000-0000-0000-000000000000";
    // 1.2346 seconds are 1234.6 milliseconds and round to 1235. A relative link such as
    // "levels/cave%201" counts as well formed, and members absent from the third text keep their
    // empty or null defaults.
    const Case cases[] = {
        {"{\"id\":\"\",\"maybeId\":\"\",\"link\":\"not a uri\",\"span\":\"1.2346\"}", true, empty, true, 1235},
        {"{\"id\":null,\"maybeId\":null,\"link\":\"levels/cave%201\",\"span\":2}", true, nullptr, false, 2000},
        {"{\"maybeId\":\"{0F8FAD5B-D9CB-469F-A165-70867728950E}\",\"span\":\" -0.5 \"}", true, id, true, -500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        auto* read = Read<Moments>(c.json, backend);
        EXPECT_EQ(c.emptyId, read->id.IsEmpty());
        EXPECT_EQ(c.maybe == nullptr, read->maybeId == nullptr);
        // The expectation above does not stop the test when it fails, so this guard keeps a
        // mismatch from dereferencing null.
        if (read->maybeId != nullptr && c.maybe != nullptr)
        {
            EXPECT_EQ(c.maybe, read->maybeId->Value().ToString()->ToUtf8());
        }
        EXPECT_EQ(c.nullLink, read->link == nullptr);
        EXPECT_EQ(c.spanMilliseconds * System::TimeSpan::kTicksPerMillisecond, read->span.get_Ticks());
    }
    // Decimals keep the scale of a text and read a number's fifteen significant digits.
    for (const auto& [json, written] : std::vector<std::pair<const char*, const char*>> {
             {"{\"price\":\"12.50\"}", "12.50"}, {"{\"price\":12.50}", "12.5"}, {"{\"price\":7}", "7"}, {"{\"price\":-0.1}", "-0.1"}})
    {
        // The text "12.50" keeps its trailing zero, while the JSON number 12.50 comes back as
        // 12.5.
        auto* read = Read<Moments>(json, backend);
        EXPECT_EQ(written, read->price.ToText()) << json;
        // The closing brace ends the match, so 12.5 would not be found inside 12.50.
        EXPECT_NE(std::string::npos, Write(read, backend).find(std::string("\"price\":") + written + "}")) << json;
    }
    // 1e40 lies far above the largest decimal, which is about 7.9e28.
    EXPECT_EQ("OverflowException", Raised([&] { Read<Moments>("{\"price\":1e40}", base); }));
    // The base mapper reads an optional GUID's empty text as none.
    EXPECT_EQ(nullptr, Read<Moments>("{\"maybeId\":\"\"}", base)->maybeId);
    // A malformed GUID is the parse's format error; a time span that is no number is refused by
    // the standard conversion.
    EXPECT_EQ("FormatException", Raised([&] { Read<Moments>("{\"id\":\"0f8fad5b\"}", base); }));
    EXPECT_NE("nothing", Raised([&] { Read<Moments>("{\"span\":\"soon\"}", backend); }));
}

TEST_F(Mapping, PropertiesAndFieldsSharingANameReadIntoTheFieldAndCannotBeWritten)
{
    auto* clash = Read<mappertest::Clash>("{\"value\":1}", base);
    EXPECT_EQ(1, clash->value);
    EXPECT_EQ(0, clash->stored);
    // Two members would be written under the single name "value", and the writer raises an error
    // instead of choosing one.
    EXPECT_EQ("Exception", Raised([&] { Write(clash, base); }));
    auto* readOnly = plat::do2rur::New<mappertest::ReadOnlyProperty>();
    EXPECT_EQ("{\"size\":7}", Write(readOnly, base));
    // The size in the text has no setter to go to; it is dropped, and the object is still created.
    EXPECT_NE(nullptr, Read<mappertest::ReadOnlyProperty>("{\"size\":1}", base));
}

TEST_F(Mapping, TheFacadeChoosesItsMapperAndRefusesAnotherObject)
{
    auto* sample = plat::do2rur::New<Sample>();
    sample->shade = Shade::Blue;
    // Without a mapper argument the facade writes names as the backend mapper does. An explicit
    // null mapper gives the number, and an object that is no mapper is refused.
    EXPECT_NE(std::string::npos, JsonSerializerFacade::SerializeObject(sample)->ToUtf8().find("\"shade\":\"Blue\""));
    EXPECT_NE(std::string::npos, JsonSerializerFacade::SerializeObject(sample, nullptr)->ToUtf8().find("\"shade\":2"));
    EXPECT_EQ("InvalidCastException", Raised([&] { JsonSerializerFacade::SerializeObject(sample, S("mapper")); }));
    // Red is 0, the same as an unset member, so the number shows that the object was filled.
    auto* read = JsonSerializerFacade::DeserializeObject<Sample>(S("{\"shade\":\"Red\",\"number\":1}"));
    EXPECT_EQ(1, read->number);
    EXPECT_NE(nullptr, plat::do2rur::As<JsonObject>(JsonSerializerFacade::DeserializeObject(S("{\"a\":1}"))));
}

TEST_F(Mapping, TheTypeCacheKeepsOneEntryWhenThreadsAskAtOnce)
{
    // A new mapper is used because the shared ones may already hold an entry for Sample from
    // earlier tests.
    auto* mapper = plat::do2rur::New<ObjectJsonMapper>();
    std::atomic<int> usable {0};
    auto ask = [&] {
        // A native thread has to be attached to the runtime before it touches managed objects, and
        // detached again before it ends.
        do2rur_thread_attach(do2rur_domain_get());
        if (mapper->getterCache->get_Item(ClassOf<Sample>()) != nullptr)
            ++usable;
        do2rur_thread_detach(do2rur_thread_current());
    };
    std::thread first(ask);
    std::thread second(ask);
    first.join();
    second.join();
    EXPECT_EQ(2, usable.load());
    // Asking twice must give the identical object, not an equal one built anew.
    EXPECT_EQ(mapper->getterCache->get_Item(ClassOf<Sample>()), mapper->getterCache->get_Item(ClassOf<Sample>()));
}

TEST_F(Mapping, TypeAccessFindsElementTypesConstructorsAndDictionaries)
{
    using System::Collections::Generic::List;
    EXPECT_EQ(ClassOf<System::String>(), TypeAccess::GetListElementType(ClassOf<List<System::String*>>()));
    EXPECT_EQ(ClassOf<System::Object>(), TypeAccess::GetListElementType(ClassOf<System::Object>()));
    EXPECT_TRUE(TypeAccess::IsDictionaryType(ClassOf<JsonObject>()));
    EXPECT_TRUE(TypeAccess::IsDictionaryType(ClassOf<System::Collections::Hashtable>()));
    EXPECT_FALSE(TypeAccess::IsDictionaryType(ClassOf<Sample>()));
    // An array is created from its length, so a factory exists for it. Exception has no
    // constructor taking such a length, and the lookup answers null.
    EXPECT_NE(nullptr, TypeAccess::CreateInstanceFactory(plat::do2rur::ArrayClassOf(ClassOf<std::int32_t>(), 1), &ObjectJsonMapper::LengthArgumentTypes()));
    EXPECT_EQ(nullptr, TypeAccess::FindConstructor(ClassOf<System::Exception>(), &ObjectJsonMapper::LengthArgumentTypes()));
    std::int64_t five = 5;
    // The result is the converted value in a plain Int32 box, not a nullable holder; the holder is
    // made when the value is stored.
    System::Object* converted = TypeAccess::ToNullable(plat::do2rur::Box(ClassOf<std::int64_t>(), &five), ClassOf<Nullable<std::int32_t>>());
    ASSERT_EQ(ClassOf<std::int32_t>(), converted->do2rurClass);
    EXPECT_EQ(5, jsonvalue::Unbox<std::int32_t>(converted));
}
}
