/*
 * Checks boxed values, the table, the list and DateTime against the text, exceptions and tick
 * counts expected of the core library. Small helpers box and unbox values and turn a raised
 * managed exception into its class name, so failures can be compared as strings. Most cases sit in
 * tables whose rows give input and expected result, and some tests repeat an operation through the
 * runtime's reflection calls to show that the registered methods and fields work as well as the
 * C++ ones.
 */
#include "Platform/ScriptRuntime/CorlibClasses.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

namespace corlib_tests
{
using System::DateTime;
using System::DateTimeKind;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

System::Object* BoxInt(std::int32_t value) { return plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &value); }
// The class isn't checked here, so the object must be a boxed 32-bit integer.
std::int32_t IntOf(System::Object* boxed) { return *static_cast<std::int32_t*>(do2rur_object_unbox(boxed)); }
System::String* Text(const char* text) { return System::String::New(text); }

// Runs the body and names the class of the managed exception it raises, or gives "none", so a
// missing exception shows up as a plain mismatch. Other C++ exceptions pass through.
std::string ExceptionClass(const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "none";
}

template<class T>
System::Object* BoxOf(T value)
{
    return plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
}

// Format and log calls print their boxed arguments through ToString; collections of boxed keys
// compare them through Equals and GetHashCode.
TEST(CorlibBoxes, NumbersTruthValuesCharactersAndEnumsPrintCompareAndHashByValue)
{
    struct Case
    {
        // `equal` is a separate box that must match `box` in Equals and hash; `other` has the same
        // type but a different value.
        System::Object* box;
        System::Object* equal;
        System::Object* other;
        const char* text;
    };
    // The rows pick the edges: an unsigned value above the signed range, the smallest 64-bit
    // integer, and an enum value without a name, which prints as its number. Negative zero prints
    // as "0" and equals positive zero, and two NaNs are equal here although == would deny it. One
    // third prints with 15 digits.
    const Case cases[] = {
        {BoxOf<std::int32_t>(-42), BoxOf<std::int32_t>(-42), BoxOf<std::int32_t>(42), "-42"},
        {BoxOf<std::uint32_t>(4000000000u), BoxOf<std::uint32_t>(4000000000u), BoxOf<std::uint32_t>(1), "4000000000"},
        {BoxOf<std::int64_t>(INT64_MIN), BoxOf<std::int64_t>(INT64_MIN), BoxOf<std::int64_t>(0), "-9223372036854775808"},
        {BoxOf<std::uint8_t>(255), BoxOf<std::uint8_t>(255), BoxOf<std::uint8_t>(0), "255"},
        {BoxOf<std::int16_t>(-3), BoxOf<std::int16_t>(-3), BoxOf<std::int16_t>(3), "-3"},
        {BoxOf(true), BoxOf(true), BoxOf(false), "True"},
        {BoxOf(false), BoxOf(false), BoxOf(true), "False"},
        {BoxOf(u'x'), BoxOf(u'x'), BoxOf(u'y'), "x"},
        {BoxOf(1.5f), BoxOf(1.5f), BoxOf(2.5f), "1.5"},
        {BoxOf(0.1f), BoxOf(0.1f), BoxOf(0.2f), "0.1"},
        {BoxOf(1e10f), BoxOf(1e10f), BoxOf(1e9f), "1E+10"},
        {BoxOf(-0.0f), BoxOf(0.0f), BoxOf(1.0f), "0"},
        {BoxOf(std::nanf("")), BoxOf(std::nanf("1")), BoxOf(0.0f), "NaN"},
        {BoxOf(-INFINITY), BoxOf(-INFINITY), BoxOf(INFINITY), "-Infinity"},
        {BoxOf(0.1), BoxOf(0.1), BoxOf(0.3), "0.1"},
        {BoxOf(1.0 / 3.0), BoxOf(1.0 / 3.0), BoxOf(0.3), "0.333333333333333"},
        {BoxOf(1e-5), BoxOf(1e-5), BoxOf(1e-6), "1E-05"},
        {BoxOf(DateTimeKind::Utc), BoxOf(DateTimeKind::Utc), BoxOf(DateTimeKind::Local), "Utc"},
        {BoxOf(static_cast<DateTimeKind>(9)), BoxOf(static_cast<DateTimeKind>(9)), BoxOf(DateTimeKind::Utc), "9"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, c.box->ToString()->ToUtf8());
        EXPECT_TRUE(c.box->Equals(c.equal)) << c.text;
        // Equal boxes must hash alike even when their bits differ, as with -0.0 and 0.0.
        EXPECT_EQ(c.box->GetHashCode(), c.equal->GetHashCode()) << c.text;
        EXPECT_FALSE(c.box->Equals(c.other)) << c.text;
        EXPECT_FALSE(c.box->Equals(nullptr)) << c.text;
    }
    EXPECT_FALSE(BoxOf<std::int32_t>(1)->Equals(BoxOf<std::int64_t>(1))) << "another type is never equal";
    EXPECT_FALSE(BoxOf<std::int32_t>(1)->Equals(BoxOf(DateTimeKind::Utc))) << "nor is an enum of the same value";

    Hashtable* table = plat::do2rur::New<Hashtable>();
    table->set_Item(BoxOf<std::int32_t>(7), Text("seven"));
    EXPECT_TRUE(table->ContainsKey(BoxOf<std::int32_t>(7))) << "an equal boxed key finds the entry";
    EXPECT_EQ("System.Object", plat::do2rur::New<System::Object>()->ToString()->ToUtf8()) << "a plain object prints its type name";
    System::Object* plain = plat::do2rur::New<System::Object>();
    EXPECT_FALSE(plain->Equals(plat::do2rur::New<System::Object>())) << "and compares by reference";
}

TEST(CorlibHashtable, KeysCompareByValueAndEnumerateInInsertionOrder)
{
    Hashtable* table = plat::do2rur::New<Hashtable>();
    table->set_Item(Text("b"), BoxInt(1));
    table->Add(Text("a"), BoxInt(2));
    // Overwrites the value 1 but keeps the entry's first place, so the walk below gives b=3 before
    // a=2 and the count stays at 2.
    table->set_Item(Text("b"), BoxInt(3));
    EXPECT_EQ(2, table->get_Count());
    EXPECT_EQ(3, IntOf(table->get_Item(Text("b")))) << "an equal string finds the entry";
    EXPECT_EQ(nullptr, table->get_Item(Text("c")));
    EXPECT_TRUE(table->ContainsKey(Text("a")));

    std::vector<std::string> walked;
    System::Collections::IDictionaryEnumerator* entries = table->GetEnumerator();
    while (entries->MoveNext())
        walked.push_back(static_cast<System::String*>(entries->get_Key())->ToUtf8() + "=" + std::to_string(IntOf(entries->get_Value())));
    EXPECT_EQ((std::vector<std::string> {"b=3", "a=2"}), walked);

    table->Remove(Text("b"));
    EXPECT_EQ(1, table->get_Count());
    EXPECT_FALSE(table->Contains(Text("b")));
}

TEST(CorlibHashtable, FailuresAreTheCoreLibrarysExceptions)
{
    Hashtable* table = plat::do2rur::New<Hashtable>();
    // The null value shows that a duplicate is judged by the key alone.
    table->Add(Text("k"), nullptr);
    struct Case
    {
        const char* what;
        std::function<void()> body;
        const char* exception;
    };
    // The bodies run in order on one shared table, so "k" is present throughout and "other" is
    // added by the third row.
    const Case cases[] = {
        {"duplicate key", [&] { table->Add(Text("k"), nullptr); }, "ArgumentException"},
        {"null key", [&] { table->get_Item(nullptr); }, "ArgumentNullException"},
        {"changed while walked",
            [&] {
                // The enumerator must exist before the change, because it takes the table's
                // version when it is made.
                auto* entries = table->GetEnumerator();
                table->set_Item(Text("other"), nullptr);
                entries->MoveNext();
            },
            "InvalidOperationException"},
        {"key before the walk", [&] { table->GetEnumerator()->get_Key(); }, "InvalidOperationException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.exception, ExceptionClass(c.body)) << c.what;
}

TEST(CorlibHashtable, IsAnIDictionaryThroughTheRuntime)
{
    Hashtable* table = plat::do2rur::New<Hashtable>();
    EXPECT_TRUE(do2rur_class_is_subclass_of(Hashtable::StaticClass(), System::Collections::IDictionary::StaticClass(), 1));
    // The method is looked up on the interface, so invoking it has to find Hashtable's own
    // implementation.
    Do2rurMethod* setItem = do2rur_class_get_method_from_name(System::Collections::IDictionary::StaticClass(), "set_Item", 2);
    ASSERT_NE(nullptr, setItem);
    // Reference arguments go in as the object pointers themselves, with no further level of
    // indirection.
    void* args[] = {Text("x"), BoxInt(9)};
    Do2rurObject* exception = nullptr;
    // The target is passed as its Object base, although the method belongs to IDictionary, another
    // base of the table.
    do2rur_runtime_invoke(setItem, static_cast<System::Object*>(table), args, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(9, IntOf(table->get_Item(Text("x"))));
    System::Collections::IDictionaryEnumerator* entries = table->GetEnumerator();
    ASSERT_TRUE(entries->MoveNext());
    System::Object* current = entries->get_Current();
    // Confirms the boxed class first, since the cast after unboxing is unchecked.
    ASSERT_EQ(System::Collections::DictionaryEntry::StaticClass(), do2rur_object_get_class(current));
    auto* entry = static_cast<System::Collections::DictionaryEntry*>(do2rur_object_unbox(current));
    EXPECT_EQ(9, IntOf(entry->_value));
}

TEST(CorlibArrayList, GrowsKeepsOrderAndEnumerates)
{
    ArrayList* list = plat::do2rur::New<ArrayList>();
    // Nine items outgrow arrays of 4 and 8 slots, so the order must survive two copies; Add
    // returns each item's index.
    for (std::int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(i, list->Add(BoxInt(i * 10)));
    // A null item is an ordinary element: the walk must still deliver nine items, the last one
    // null.
    list->set_Item(8, nullptr);
    EXPECT_EQ(9, list->get_Count());
    EXPECT_EQ(70, IntOf(list->get_Item(7)));
    std::vector<System::Object*> seen;
    System::Collections::IEnumerator* items = list->GetEnumerator();
    while (items->MoveNext())
        seen.push_back(items->get_Current());
    ASSERT_EQ(9u, seen.size());
    EXPECT_EQ(0, IntOf(seen[0]));
    EXPECT_EQ(nullptr, seen[8]);
    // Index 9 lies inside the 16-slot array but past the count of 9, so it has to raise.
    EXPECT_EQ("ArgumentOutOfRangeException", ExceptionClass([&] { list->get_Item(9); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ExceptionClass([&] { list->get_Item(-1); }));
}

// Sets the process's time zone for one test.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_Had = old != nullptr;
        // The text is copied before setenv, which may invalidate the pointer that getenv returned.
        if (m_Had)
            m_Old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read the changed variable; setting it alone isn't enough for
        // functions such as localtime_r.
        tzset();
    }
    ~TimeZone()
    {
        // A variable that was unset is removed again rather than left empty, as the two can mean
        // different zones.
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_Had = false;
    std::string m_Old;
};

TEST(CorlibDateTime, CalendarDatesGiveTheCoreLibrarysTickCounts)
{
    struct Case
    {
        std::int32_t year, month, day, hour, minute, second;
        std::int64_t ticks;
    };
    // The first row is the origin of the count, with 0 ticks. 1970 is 719162 days later, at
    // 864000000000 ticks a day. The two 2001 rows differ by one second, 10000000 ticks, and the
    // last row is the leap day of a century year divisible by 400.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000},
        {2001, 1, 1, 0, 0, 0, 631139040000000000},
        {2001, 1, 1, 0, 0, 1, 631139040010000000},
        {2000, 2, 29, 12, 30, 15, 630874242150000000},
    };
    for (const Case& c : cases)
    {
        DateTime date = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc);
        EXPECT_EQ(c.ticks, date.get_Ticks()) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(DateTimeKind::Utc, date.get_Kind());
    }
}

TEST(CorlibDateTime, UniversalTimeGoesThroughTheCurrentTimeZone)
{
    // In this POSIX form the offset counts westward, so CET-1 is one hour ahead of UTC. Summer
    // time runs from the last Sunday of March to the last Sunday of October, ending at 3:00. The
    // object must live until the test ends, as its destructor restores the zone.
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case
    {
        DateTimeKind kind;
        std::int32_t hour;
        std::int32_t month;
        std::int32_t universalHour;
    };
    // Noon local time is 11:00 UTC in January and 10:00 in July. Unspecified converts like Local,
    // while Utc stays at 12.
    const Case cases[] = {
        {DateTimeKind::Utc, 12, 1, 12},
        {DateTimeKind::Local, 12, 1, 11},
        {DateTimeKind::Local, 12, 7, 10},
        {DateTimeKind::Unspecified, 12, 1, 11},
    };
    for (const Case& c : cases)
    {
        DateTime local = DateTime::FromParts(2010, c.month, 1, c.hour, 0, 0, c.kind);
        DateTime universal = local.ToUniversalTime();
        EXPECT_EQ(DateTime::FromParts(2010, c.month, 1, c.universalHour, 0, 0, DateTimeKind::Utc).get_Ticks(), universal.get_Ticks())
            << static_cast<int>(c.kind) << " month " << c.month;
        // The result is marked Utc whatever the input's kind, so converting it again changes
        // nothing.
        EXPECT_EQ(DateTimeKind::Utc, universal.get_Kind());
    }
}

TEST(CorlibDateTime, TheKindTravelsInTheTopBitsOfTheRegisteredField)
{
    DateTime date = DateTime::FromTicks(5, DateTimeKind::Local);
    // Local is 2, so its bits land in positions 62 and 63 and the ticks stay readable below them.
    EXPECT_EQ((std::uint64_t(2) << 62) | 5u, date._dateData);
    Do2rurMethod* getTicks = do2rur_class_get_method_from_name(DateTime::StaticClass(), "get_Ticks", 0);
    ASSERT_NE(nullptr, getTicks);
    Do2rurObject* exception = nullptr;
    // For a struct the target is a pointer to the raw value, not a box; the returned integer does
    // come back boxed.
    Do2rurObject* ticks = do2rur_runtime_invoke(getTicks, &date, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(5, *static_cast<std::int64_t*>(do2rur_object_unbox(ticks)));
    System::Object* boxed = plat::do2rur::Box(DateTime::StaticClass(), &date);
    // Utc against the boxed Local value: the ticks agree and the differing kinds don't matter,
    // while 6 ticks against 5 fails.
    EXPECT_TRUE(DateTime::FromTicks(5, DateTimeKind::Utc).Equals(boxed));
    EXPECT_FALSE(DateTime::FromTicks(6).Equals(boxed));
}
}
