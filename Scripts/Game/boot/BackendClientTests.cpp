/*
 * Checks the per-type value slot, the key-value store's typed writes and the routing of an event
 * to the top registered receiver. The routing test works on shared listener and receiver
 * registrations, so it undoes them at its end, and it empties the global record before each raise.
 */
#include "Scripts/Game/boot/BackendClient.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/progress/KeyValueStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Declared but never defined: the types serve only as tags that select a slot.
struct KindA;
struct KindB;
TEST(TypedStatic, EachTypeKeepsItsOwnValue)
{
    Cobblecart::TypedStatic<KindA>::SetValue(3);
    Cobblecart::TypedStatic<KindB>::SetValue(-8);
    EXPECT_EQ(3, Cobblecart::TypedStatic<KindA>::GetValue());
    EXPECT_EQ(-8, Cobblecart::TypedStatic<KindB>::GetValue());
}

TEST(KeyValueStoreTypedSet, StoresEachKindMarksTheStoreChangedAndAnswersTrue)
{
    Cobblecart::KeyValueStore store("/nonexistent-cobble-store/kv.xml", false, "");
    EXPECT_FALSE(store.get_IsDirty());
    EXPECT_TRUE(store.Set("count", std::int32_t {5}));
    EXPECT_TRUE(store.get_IsDirty());
    EXPECT_TRUE(store.Set("ratio", 0.5f));
    EXPECT_TRUE(store.Set("on", true));
    EXPECT_TRUE(store.Set("name", std::string("wren")));
    // Each default differs from the value stored above, so a lost write would show.
    EXPECT_EQ(5, store.GetInt("count", 0));
    EXPECT_FLOAT_EQ(0.5f, store.GetFloat("ratio", 0.0f));
    EXPECT_TRUE(store.GetBool("on", false));
    EXPECT_EQ("wren", store.GetString("name", ""));
}

// A type of the test's own gives it an event channel that nothing else listens on.
struct RoutedValue
{
    int value;
};
std::vector<std::string> g_RoutedHeard;
// Records who heard which event: listener A hearing value 1 leaves "A:1".
void HearRouted(System::Object* target, const RoutedValue& event)
{
    g_RoutedHeard.push_back(static_cast<System::String*>(target)->ToUtf8() + ":" + std::to_string(event.value));
}

TEST(RaiseToTop, OnlyTheTopReceiversHandlerHearsItAndWithoutReceiversEveryHandler)
{
    using Channel = Cobblecart::TypedEvent<RoutedValue>;
    System::String* a = System::String::New("A");
    System::String* b = System::String::New("B");
    Channel::AddListener(a, &HearRouted);
    Channel::AddListener(b, &HearRouted);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {1});
    // With no receiver registered both handlers hear the event, in the order they were added.
    EXPECT_EQ((std::vector<std::string> {"A:1", "B:1"}), g_RoutedHeard);
    Cobblecart::InputBlocker::Register(a);
    Cobblecart::InputBlocker::Register(b);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {2});
    // B was registered last and is therefore on top; A's handler stays silent although it still
    // listens.
    EXPECT_EQ((std::vector<std::string> {"B:2"}), g_RoutedHeard);
    // A top receiver that owns no handler: nobody hears it.
    System::String* c = System::String::New("C");
    Cobblecart::InputBlocker::Register(c);
    g_RoutedHeard.clear();
    Cobblecart::InputBlocker::RaiseToTop(RoutedValue {3});
    EXPECT_TRUE(g_RoutedHeard.empty());
    // Unregistered from the top down, the reverse of how they went in.
    for (System::String* receiver : {c, b, a})
        Cobblecart::InputBlocker::Unregister(receiver);
    Channel::RemoveListener(a, &HearRouted);
    Channel::RemoveListener(b, &HearRouted);
}
}
