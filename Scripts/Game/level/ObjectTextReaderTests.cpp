/*
 * Pins down how object text is split into entries and how the entries' values convert, by
 * comparing kind, name and value as text. The depth and error tests move one reader through a
 * small text, so the order of their calls is part of what they check. The line and value tests
 * need no stream: they call the static EntryOfLine, ParseInt and ParseFloat or build an entry by
 * hand. Failures are compared as class name and message, which RaisedBy turns into a string.
 */
#include "Scripts/Game/leveldata/ObjectTextReader.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Cobblecart::ObjectTextEntry;
using Cobblecart::ObjectTextReader;
using Cobblecart::ObjectTextStream;

// The null second argument is the object table, so a reader made here can resolve no object
// reference.
ObjectTextReader* ReaderOf(const char* text)
{
    return plat::do2rur::New<ObjectTextReader>(plat::do2rur::New<ObjectTextStream>(System::String::New(text)), nullptr);
}

// The class name and message of the exception the call raises; empty when it raises none.
template<class F>
std::string RaisedBy(F&& call)
{
    try
    {
        call();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        // Managed exceptions alone become text; a C++ exception of another kind passes through to
        // the test framework.
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + TextOrNull(e.Get()->get_Message());
    }
    return "";
}

TEST(ObjectTextReader, LinesReadAsEntriesByTheirTokenCount)
{
    struct Case
    {
        const char* line;
        const char* entry; // kind|name|value, or null for no entry
    };
    // The two float lines both have six tokens and still differ: the name is what stands before
    // the equals sign, joined by underscores, and the value is the last token. So "m Speed = 1 2"
    // gives m_Speed and 2, not 1. Two tokens make an entry with a null value.
    const Case cases[] = {
        {"int count", "int|count|(null)"},
        {"int count = 5", "int|count|5"},
        {"float m Speed Factor = 2.5", "float|m_Speed_Factor|2.5"},
        {"float m Speed = 1 2", "float|m_Speed|2"},
        {"int count : 5", nullptr},
        {"int", nullptr},
        {"int count =", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        ObjectTextEntry* entry = ObjectTextReader::EntryOfLine(System::String::New(c.line));
        if (c.entry == nullptr)
        {
            EXPECT_EQ(nullptr, entry) << c.line;
        }
        else
        {
            // Stops the test here, since the next line reads through the entry.
            ASSERT_NE(nullptr, entry) << c.line;
            EXPECT_EQ(c.entry, TextOrNull(entry->kind) + "|" + TextOrNull(entry->name) + "|" + TextOrNull(entry->value)) << c.line;
        }
    }
}

TEST(ObjectTextReader, DepthIsTheLeadingTabsCountedOnceUntilTheLineIsRead)
{
    // The five lines have 0, 1, 2, 2 and 0 tabs. One ends with a carriage return and the last has
    // no line end.
    ObjectTextReader* reader = ReaderOf("GameObject Crate\n\tComponent Box\n\t\tint count = 3\r\n\t\tstring label = \"A B\"\nlast");
    EXPECT_EQ(0, reader->GetDepth());
    EXPECT_EQ(0, reader->GetDepth());
    ObjectTextEntry* header = reader->ReadPair();
    ASSERT_NE(nullptr, header);
    EXPECT_EQ("GameObject|Crate", TextOrNull(header->kind) + "|" + TextOrNull(header->name));
    EXPECT_EQ(1, reader->GetDepth());
    EXPECT_EQ("Box", TextOrNull(reader->ReadPair()->name));
    EXPECT_EQ(2, reader->GetDepth());
    EXPECT_EQ(3, reader->RequireEntry()->AsInt()); // the carriage return is not part of the value
    EXPECT_EQ(2, reader->GetDepth());
    // A pair splits at the first blank only: a blank inside the rest stays.
    EXPECT_EQ("label = \"A B\"", TextOrNull(reader->ReadPair()->name));
    EXPECT_EQ(0, reader->GetDepth());
    EXPECT_EQ(nullptr, reader->ReadPair()); // one token
    EXPECT_EQ(0, reader->GetDepth());       // the end of the text
    EXPECT_EQ(nullptr, reader->ReadEntry());
}

TEST(ObjectTextReader, AMissingEntryNamesItsLine)
{
    ObjectTextReader* reader = ReaderOf("GameObject Crate\n\tint count : 5\n");
    reader->RequirePair();
    reader->GetDepth();
    EXPECT_EQ("FormatException: Object text line 2 is not an entry.", RaisedBy([&] { reader->RequireEntry(); }));
    EXPECT_EQ("ArgumentOutOfRangeException: Object reference 0 is outside the level data's object table.", RaisedBy([&] { reader->GetObject(0); }));
}

TEST(ObjectTextReader, ValuesConvertAsTheClassLibraryParsesThem)
{
    struct IntCase
    {
        const char* text;
        int value;
        const char* error;
    };
    // The lowest int is written as a subtraction because 2147483648 alone does not fit an int. The
    // same digits without the sign are one past the highest value and overflow.
    const IntCase ints[] = {{"42", 42, ""}, {"-7", -7, ""}, {"+3", 3, ""}, {"-2147483648", -2147483647 - 1, ""}, {"2147483648", 0, "OverflowException"},
        {"4x", 0, "FormatException"}, {"", 0, "FormatException"}, {"1.5", 0, "FormatException"}};
    for (const IntCase& c : ints)
    {
        int value = 0;
        const std::string raised = RaisedBy([&] { value = ObjectTextEntry::ParseInt(c.text); });
        // Cuts the message off at the colon. With nothing raised, find gives npos and substr
        // returns the whole empty string, which equals the empty error.
        EXPECT_EQ(c.error, raised.substr(0, raised.find(':'))) << c.text;
        if (*c.error == '\0')
        {
            EXPECT_EQ(c.value, value) << c.text;
        }
    }
    struct FloatCase
    {
        const char* text;
        float value;
        bool valid;
    };
    // Commas are group marks before the point and refused after it: "1,250.5" is 1250.5, but
    // "1.5,0" fails. Infinity and NaN are accepted in their exact spelling.
    const FloatCase floats[] = {{"2.5", 2.5f, true}, {"-0.25", -0.25f, true}, {"1e3", 1000.0f, true}, {"1,250.5", 1250.5f, true}, {".5", 0.5f, true},
        {"+4", 4.0f, true}, {"1.5.2", 0, false}, {"2,5e", 0, false}, {"abc", 0, false}, {"1.5,0", 0, false},
        {"Infinity", std::numeric_limits<float>::infinity(), true}, {" -Infinity", -std::numeric_limits<float>::infinity(), true}, {"infinity", 0, false},
        {"Inf", 0, false}, {"nan", 0, false}};
    for (const FloatCase& c : floats)
    {
        float value = 0;
        const std::string raised = RaisedBy([&] { value = ObjectTextEntry::ParseFloat(c.text); });
        EXPECT_EQ(c.valid, raised.empty()) << c.text << " " << raised;
        if (c.valid)
        {
            EXPECT_FLOAT_EQ(c.value, value) << c.text;
        }
    }
    // Beyond a float's range the result is infinity rather than an OverflowException as for
    // integers.
    EXPECT_TRUE(std::isinf(ObjectTextEntry::ParseFloat("1e60")));
    EXPECT_TRUE(std::isnan(ObjectTextEntry::ParseFloat("NaN")));

    auto entry = [](const char* value) { return plat::do2rur::New<ObjectTextEntry>(System::String::New("k"), System::String::New("n"), System::String::New(value)); };
    EXPECT_EQ("A B", TextOrNull(entry("\"A B\"")->AsString()));
    EXPECT_EQ("", TextOrNull(entry("\"\"")->AsString()));
    // The length 27 is that of the class name. One character cannot hold both quotes that AsString
    // takes off.
    EXPECT_EQ("ArgumentOutOfRangeException", RaisedBy([&] { entry("x")->AsString(); }).substr(0, 27));
    EXPECT_TRUE(entry("True")->AsBool());
    for (const char* other : {"true", "1", "False", "TRUE"})
        EXPECT_FALSE(entry(other)->AsBool()) << other;
}
}
