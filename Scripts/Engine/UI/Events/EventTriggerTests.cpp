/*
 * Checks how EventTrigger picks and orders callbacks by building lists of entries and raising
 * events on them directly, with no event system behind them. Listeners are plain functions that
 * push a word into one shared list, so comparing that list shows both which callbacks ran and in
 * what order. Because the list outlives each test, every test that raises events clears it first.
 */
#include "Scripts/Engine/UI/Events/EventTrigger.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ZizavEngine::EventSystems;
using Listener = ZizavEngine::Events::ZizavAction<System::Object*>;

// The static inside the function is built on first use and then shared by all listeners.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
void First(System::Object*) { Heard().push_back("first"); }
void Second(System::Object*) { Heard().push_back("second"); }
void Third(System::Object*) { Heard().push_back("third"); }
void Press(System::Object*) { Heard().push_back("press"); }

EventTriggerEntry* Entry(TriggerEventKind kind, Listener* listener)
{
    // The constructor has already made the callback, so a listener can be added without setting
    // one first.
    auto* entry = plat::do2rur::New<EventTriggerEntry>();
    entry->eventKind = kind;
    entry->callback->AddListener(listener);
    return entry;
}

TEST(EventTriggerTests, ANewEntryIsAClickWithAnEmptyCallback)
{
    auto* entry = plat::do2rur::New<EventTriggerEntry>();
    EXPECT_EQ(TriggerEventKind::PointerClick, entry->eventKind);
    ASSERT_NE(nullptr, entry->callback);
}

TEST(EventTriggerTests, AnEventInvokesEveryEntryOfItsKindInListOrderAndSkipsEntriesWithoutCallback)
{
    Heard().clear();
    auto* trigger = plat::do2rur::New<EventTrigger>();
    EventTrigger::EntryList* entries = trigger->get_triggers();
    // A second read must give the same list, otherwise the entries added below would never reach
    // the trigger.
    EXPECT_EQ(entries, trigger->get_triggers());
    entries->Add(Entry(TriggerEventKind::PointerClick, Listener::Bind<&First>()));
    entries->Add(Entry(TriggerEventKind::PointerDown, Listener::Bind<&Press>()));
    entries->Add(Entry(TriggerEventKind::PointerClick, Listener::Bind<&Second>()));
    EventTriggerEntry* bare = plat::do2rur::New<EventTriggerEntry>();
    // The entry keeps its default PointerClick kind, so only the missing callback can keep it out
    // of the click below.
    bare->callback = nullptr;
    entries->Add(bare);
    entries->Add(Entry(TriggerEventKind::PointerClick, Listener::Bind<&Third>()));
    auto* pointer = plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr));
    trigger->OnPointerClick(pointer);
    EXPECT_EQ((std::vector<std::string> {"first", "second", "third"}), Heard());
    Heard().clear();
    trigger->OnPointerDown(pointer);
    EXPECT_EQ((std::vector<std::string> {"press"}), Heard());
    Heard().clear();
    // No entry has the Submit kind, so the walk passes all five without a call.
    trigger->OnSubmit(pointer);
    EXPECT_TRUE(Heard().empty());
}

// The list is the script's own: an entry left empty, or one removed by a callback, fails the walk
// with the runtime's error at that place, which dispatch logs; the entries before it were heard.
EventTrigger* s_Clearing = nullptr;
// Bind takes the function as a template argument and leaves no room for captured state, so the
// trigger to clear travels through s_Clearing.
void Clearing(System::Object*)
{
    Heard().push_back("clearing");
    s_Clearing->get_triggers()->Clear();
}

TEST(EventTriggerTests, AnEmptyOrRemovedEntryEndsTheWalkWithTheRuntimesErrorAfterTheEntriesBeforeIt)
{
    const struct
    {
        Listener* first;
        bool emptySecond;
        std::vector<std::string> heard;
    } cases[] = {
        {Listener::Bind<&First>(), true, {"first"}},
        {Listener::Bind<&Clearing>(), false, {"clearing"}},
    };
    for (const auto& c : cases)
    {
        Heard().clear();
        auto* trigger = plat::do2rur::New<EventTrigger>();
        s_Clearing = trigger;
        EventTrigger::EntryList* entries = trigger->get_triggers();
        entries->Add(Entry(TriggerEventKind::PointerClick, c.first));
        // Dispatch fixes its count at 3 before the walk. In the first case index 1 holds null; in
        // the second the list is already empty when index 1 is read. Either way "third" is not
        // reached.
        entries->Add(c.emptySecond ? nullptr : Entry(TriggerEventKind::PointerClick, Listener::Bind<&Second>()));
        entries->Add(Entry(TriggerEventKind::PointerClick, Listener::Bind<&Third>()));
        auto* pointer = plat::do2rur::New<PointerEventInfo>(static_cast<EventSystem*>(nullptr));
        EXPECT_THROW(trigger->OnPointerClick(pointer), plat::do2rur::ManagedException);
        EXPECT_EQ(c.heard, Heard());
    }
    s_Clearing = nullptr;
}
}
