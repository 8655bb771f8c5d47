#include "Scripts/Game/common/TypedEvent.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct CountedEvent
{
    std::int32_t value;
};

std::vector<std::string> g_Heard;
// Static data is a root of the collector.
plat::do2rur::Array<System::Object*>* g_Seen = nullptr;
std::int32_t g_SeenCount = 0;

void Record(System::Object* target, const CountedEvent& event)
{
    if (g_Seen != nullptr && target != nullptr && g_SeenCount < g_Seen->Length())
        (*g_Seen)[g_SeenCount++] = target;
    g_Heard.push_back((target != nullptr ? static_cast<System::String*>(target)->ToUtf8() : std::string("-")) + ":" +
                      std::to_string(event.value));
}

using Channel = Cobblecart::TypedEvent<CountedEvent>;

// Far more listeners than the channel's static slots: none may be dropped, the order holds,
// and the targets only the channel holds survive a collection.
TEST(TypedEvent, KeepsEveryListenerInOrderPastItsStaticSlots)
{
    constexpr int kListeners = 100;
    std::vector<std::string> expected;
    for (int i = 0; i < kListeners; ++i)
    {
        const std::string name = "t" + std::to_string(i);
        Channel::AddListener(i % 10 == 9 ? nullptr : System::String::New(name.c_str()), &Record);
        expected.push_back((i % 10 == 9 ? std::string("-") : name) + ":5");
    }
    EXPECT_EQ(Channel::ListenerCount(), kListeners);
    do2rur_gc_collect(-1);

    g_Heard.clear();
    Channel::Send({5});
    EXPECT_EQ(g_Heard, expected);

    // Removing takes the last listener without a target, past the static slots, as a
    // delegate's removal does; a later listener goes last.
    Channel::RemoveListener(nullptr, &Record);
    System::String* late = System::String::New("late");
    Channel::AddListener(late, &Record);
    g_Heard.clear();
    Channel::Send({6});
    expected.pop_back();
    for (std::string& heard : expected)
        heard.back() = '6';
    expected.push_back("late:6");
    EXPECT_EQ(g_Heard, expected);

    // Every target, seen through the channel itself, so the test holds none of them before.
    g_Seen = plat::do2rur::NewArray<System::Object*>(kListeners);
    g_SeenCount = 0;
    Channel::Send({7});
    for (std::int32_t i = 0; i < g_SeenCount; ++i)
        Channel::RemoveListener((*g_Seen)[i], &Record);
    while (Channel::ListenerCount() > 0)
    {
        const std::int32_t before = Channel::ListenerCount();
        Channel::RemoveListener(nullptr, &Record);
        ASSERT_EQ(Channel::ListenerCount(), before - 1);
    }
    g_Seen = nullptr;
    g_Heard.clear();
    Channel::Send({8});
    EXPECT_TRUE(g_Heard.empty());
}
}

namespace
{
std::vector<std::int32_t> g_Arguments;
// Static data is a root of the collector.
Cobblecart::HandlerList<std::int32_t> g_List;

void RecordArgument(System::Object*, std::int32_t value)
{
    g_Arguments.push_back(value);
}
void RecordArgumentTwice(System::Object*, std::int32_t value)
{
    g_Arguments.push_back(value * 2);
}

// More handlers than its static slots, in order; Clear forgets every one of them.
TEST(HandlerList, CallsEveryHandlerInOrderAndForgetsThemOnClear)
{
    constexpr int kHandlers = 70;
    for (int i = 0; i < kHandlers; ++i)
        g_List.Add(nullptr, i == kHandlers - 1 ? &RecordArgumentTwice : &RecordArgument);
    EXPECT_EQ(g_List.Count(), kHandlers);
    EXPECT_TRUE(g_List.Contains(nullptr, &RecordArgumentTwice));

    g_Arguments.clear();
    g_List.Send(3);
    std::vector<std::int32_t> expected(kHandlers - 1, 3);
    expected.push_back(6);
    EXPECT_EQ(g_Arguments, expected);

    g_List.Clear();
    EXPECT_TRUE(g_List.IsEmpty());
    EXPECT_FALSE(g_List.Contains(nullptr, &RecordArgumentTwice));
    g_Arguments.clear();
    g_List.Send(4);
    EXPECT_TRUE(g_Arguments.empty());
}
}
