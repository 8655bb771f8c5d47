#include "Scripts/Game/common/ObjectEvent.h"

#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the jumbo build puts this file beside others with listeners of the same names.
namespace ObjectEventCases
{
using Event = Cobblecart::ObjectEvent<std::int32_t>;

std::vector<std::string> g_Heard;
// Static data is a root of the collector.
Event g_Event;
Cobblecart::HandlerList<std::int32_t> g_List;

std::string Name(System::Object* target)
{
    return target != nullptr ? static_cast<System::String*>(target)->ToUtf8() : std::string("-");
}

void Record(System::Object* target, std::int32_t value)
{
    g_Heard.push_back(Name(target) + ":" + std::to_string(value));
}

void Other(System::Object* target, std::int32_t value)
{
    g_Heard.push_back(Name(target) + "+" + std::to_string(value));
}

// Takes itself off the event and puts a new listener on while the event is told.
void RemoveSelfAndAddLate(System::Object* target, std::int32_t value)
{
    g_Heard.push_back(Name(target) + "!" + std::to_string(value));
    g_Event.Remove(target, &RemoveSelfAndAddLate);
    g_Event.Add(System::String::New("late"), &Record);
}

// The same for the static list, so both storages are held to one behaviour.
void RemoveSelfFromListAndAddLate(System::Object* target, std::int32_t value)
{
    g_Heard.push_back(Name(target) + "!" + std::to_string(value));
    g_List.Remove(target, &RemoveSelfFromListAndAddLate);
    g_List.Add(nullptr, &Other);
}

class ObjectEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Heard.clear();
        g_Event = Event {};
        g_List.Clear();
    }
    void TearDown() override
    {
        g_Event = Event {};
        g_List.Clear();
    }
};

// Every listener there when the event is told hears it once, in the order they were added,
// even when one takes itself off and adds another; the added one hears the next time.
TEST_F(ObjectEventTest, TellsTheListenersOfTheMomentInOrderWhileOneChangesTheList)
{
    System::String* a = System::String::New("a");
    System::String* b = System::String::New("b");
    g_Event.Add(a, &RemoveSelfAndAddLate);
    g_Event.Add(b, &Record);
    g_Event.Add(nullptr, &Other);
    a = nullptr;
    b = nullptr;
    do2rur_gc_collect(-1);

    g_Event.Send(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"a!1", "b:1", "-+1"}));

    g_Heard.clear();
    g_Event.Send(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"b:2", "-+2", "late:2"}));
    EXPECT_EQ(g_Event.get_Count(), 3);
}

// The static list sends the same way: the list of the moment, in order.
TEST_F(ObjectEventTest, TheStaticListTellsTheListenersOfTheMomentTheSameWay)
{
    g_List.Add(System::String::New("a"), &RemoveSelfFromListAndAddLate);
    g_List.Add(System::String::New("b"), &Record);
    do2rur_gc_collect(-1);

    g_List.Send(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"a!1", "b:1"}));
    g_Heard.clear();
    g_List.Send(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"b:2", "-+2"}));
}

// Removing takes the last entry of that target and handler, as a delegate's removal does; an
// entry of the target with another handler, or of the handler with another target, stays.
// Both storages remove alike.
TEST_F(ObjectEventTest, RemovingTakesTheLastMatchingEntryOnly)
{
    System::String* a = System::String::New("a");
    System::String* b = System::String::New("b");
    struct Storage
    {
        const char* name;
        void (*add)(System::Object*, Event::Handler);
        void (*remove)(System::Object*, Event::Handler);
        void (*send)(std::int32_t);
    };
    const Storage storages[] = {
        {"object event", [](System::Object* t, Event::Handler h) { g_Event.Add(t, h); },
            [](System::Object* t, Event::Handler h) { g_Event.Remove(t, h); }, [](std::int32_t v) { g_Event.Send(v); }},
        {"static list", [](System::Object* t, Event::Handler h) { g_List.Add(t, h); },
            [](System::Object* t, Event::Handler h) { g_List.Remove(t, h); }, [](std::int32_t v) { g_List.Send(v); }},
    };
    for (const Storage& storage : storages)
    {
        SCOPED_TRACE(storage.name);
        g_Heard.clear();
        storage.add(a, &Record);
        storage.add(b, &Record);
        storage.add(a, &Other);
        storage.add(a, &Record);
        storage.add(b, &Other);

        storage.remove(a, &Record);
        storage.send(3);
        EXPECT_EQ(g_Heard, (std::vector<std::string> {"a:3", "b:3", "a+3", "b+3"}));

        g_Heard.clear();
        storage.remove(nullptr, &Record);
        storage.remove(b, &Record);
        storage.send(4);
        EXPECT_EQ(g_Heard, (std::vector<std::string> {"a:4", "a+4", "b+4"}));
    }
    EXPECT_TRUE(g_Event.Contains(a, &Other));
    EXPECT_FALSE(g_Event.Contains(b, &Record));
    g_Event.Clear();
    EXPECT_FALSE(g_Event.HasHandlers());
    // A null handler adds nothing, as combining with a null delegate does: no entry to call.
    g_Event.Add(a, nullptr);
    EXPECT_FALSE(g_Event.HasHandlers());
    g_Heard.clear();
    g_Event.Send(5);
    EXPECT_TRUE(g_Heard.empty());
}
} // namespace ObjectEventCases
