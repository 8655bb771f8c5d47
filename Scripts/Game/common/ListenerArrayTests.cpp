#include "Scripts/Game/common/ListenerArray.h"

#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the jumbo build puts this file beside others with listeners of the same names.
namespace ListenerArrayCases
{
using Cobblecart::ListenerArray;
using Handler = void (*)(System::Object* target, std::int32_t value);

std::vector<std::string> g_Heard;
// Static data is a root of the collector.
ListenerArray* g_Event = nullptr;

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
    g_Event->Remove(target, &RemoveSelfAndAddLate);
    g_Event->Add(System::String::New("late"), &Record);
}

class ListenerArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Heard.clear();
        g_Event = plat::do2rur::New<ListenerArray>();
    }
    void TearDown() override { g_Event = nullptr; }
};

// Every listener there when the event is told hears it once, in the order they were added,
// even when one takes itself off and adds another; the added one hears the next time.
TEST_F(ListenerArrayTest, TellsTheListenersOfTheMomentInOrderWhileOneChangesTheList)
{
    System::String* a = System::String::New("a");
    System::String* b = System::String::New("b");
    g_Event->Add(a, &RemoveSelfAndAddLate);
    g_Event->Add(b, &Record);
    g_Event->Add(nullptr, &Other);
    do2rur_gc_collect(-1);

    g_Event->Raise<Handler>(1);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"a!1", "b:1", "-+1"}));

    g_Heard.clear();
    g_Event->Raise<Handler>(2);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"b:2", "-+2", "late:2"}));
    EXPECT_EQ(g_Event->get_Count(), 3);
}

// Removing takes the last entry of that target and handler, as a delegate's removal does; an
// entry of the target with another handler, or of the handler with another target, stays.
TEST_F(ListenerArrayTest, RemovingTakesTheLastMatchingEntryOnly)
{
    System::String* a = System::String::New("a");
    System::String* b = System::String::New("b");
    g_Event->Add(a, &Record);
    g_Event->Add(b, &Record);
    g_Event->Add(a, &Other);
    g_Event->Add(a, &Record);

    g_Event->Remove(a, &Record);
    g_Event->Raise<Handler>(3);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"a:3", "b:3", "a+3"}));

    g_Heard.clear();
    g_Event->Remove(nullptr, &Record);
    g_Event->Remove(b, &Other);
    g_Event->Raise<Handler>(4);
    EXPECT_EQ(g_Heard, (std::vector<std::string> {"a:4", "b:4", "a+4"}));

    g_Event->Clear();
    EXPECT_FALSE(g_Event->HasHandlers());
}
} // namespace ListenerArrayCases
