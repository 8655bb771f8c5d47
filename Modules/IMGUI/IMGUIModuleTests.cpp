/*
 * Drives IMGUIModule's event passes with fake GUI objects in place of script behaviours and checks
 * the order in which they are called. Each fake writes its name and the event type it saw to a log
 * the fixture shares, so one expected log shows the layout pass, the event pass and any window
 * calls together. In those logs 8 is layout, 7 repaint, 0 press, 1 release, 11 ignored and 12
 * used. The fixture keeps one module for a whole test, so focus, windows and control ids carry
 * over from event to event. The later tests need no module: they check control ids, event
 * filtering, the keyboard cycle and the pass list directly.
 */
#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using IMGUI::DisplayGUIState;
using IMGUI::GUIObjectRecord;
using IMGUI::IMGUIModule;

// A GUI object whose OnGUI notes the event type it saw, asks ids for its controls and uses the
// event of one type.
struct FakeGUI
{
    std::string name;
    std::vector<std::string>* log = nullptr;
    IMGUIModule* module = nullptr;
    // Focus types of its controls, in order.
    std::vector<int32_t> controls;
    // -1 matches none of the event types sent here, so by default the object uses nothing.
    int32_t usesType = -1;
    // Outlives the single pass: later passes match their controls against these entries, which is
    // what keeps the ids stable.
    ControlIDList ids;
    // The ids of the latest pass.
    std::vector<int32_t> lastIDs;
    // A modal window it declares (0 none), where, and what its function does besides noting the
    // event and running a button at (10, 10, 50, 20) inside it.
    int32_t windowID = 0;
    Rectf windowRect {100, 100, 200, 100};
    // What the latest declaration returned. The event pass declares after the layout pass, so
    // after an event that reached this object it holds the event pass's answer.
    Rectf declaredRect {0, 0, 0, 0};
    // Starts at -1 so that a refused declaration, which yields width 0, can be told from one that
    // never ran.
    Rectf innerRect {-1, -1, -1, -1};
    bool windowDeclaresAnother = false;
    // A one-shot request: the window function clears it after moving, so only one of an event's
    // window calls makes the move.
    bool windowMovesTo = false;
    Rectf moveTo {0, 0, 0, 0};
    // The display's GUI depth in each call of its window function.
    std::vector<int32_t> windowDepths;

    // Gets no display index, so it finds its state through the display whose event is running.
    // That works only while the module is inside an event.
    static void Window(void* self, int32_t id)
    {
        auto& gui = *static_cast<FakeGUI*>(self);
        DisplayGUIState& state = gui.module->GetCurrentDisplayState();
        // Noted before the button runs: a press the button takes still reads "w5:0" here, and only
        // the objects called afterwards see it as used.
        gui.log->push_back("w" + std::to_string(id) + ":" + std::to_string(state.currentEvent->type));
        gui.windowDepths.push_back(state.onGUIDepth);
        IMGUI::DoButton(state, Rectf(10, 10, 50, 20), {'x'});
        if (gui.windowDeclaresAnother)
            gui.innerRect = IMGUI::DeclareModalWindow(state, id + 1, 0, gui.windowRect, {&FakeGUI::Window, self}, {}, nullptr, nullptr);
        if (gui.windowMovesTo)
        {
            IMGUI::MoveWindow(state, id, gui.moveTo);
            gui.windowMovesTo = false;
        }
    }

    // Stands in for a behaviour's OnGUI. The records bypass DoOnGUI, so this function opens and
    // closes the GUI pass itself; the id lookups and the window declaration must stay between the
    // two calls.
    static int DoGUI(void* self, int layoutType, int, int displayIndex)
    {
        auto& gui = *static_cast<FakeGUI*>(self);
        // Objects handed over as records all count as using layout, so both passes call them with
        // layout type 1.
        EXPECT_EQ(1, layoutType);
        DisplayGUIState& state = gui.module->GetDisplayState(displayIndex);
        EXPECT_EQ(displayIndex, IMGUI::GetCurrentDisplayIndex());
        IMGUI::BeginGUIPass(state, gui.ids);
        gui.log->push_back(gui.name + ":" + std::to_string(state.currentEvent->type));
        gui.lastIDs.clear();
        for (int32_t focus : gui.controls)
            gui.lastIDs.push_back(IMGUI::GetControlID(state, 77, focus));
        if (gui.windowID != 0)
            gui.declaredRect = IMGUI::DeclareModalWindow(state, gui.windowID, 0, gui.windowRect, {&FakeGUI::Window, &gui}, {}, nullptr, nullptr);
        // In the layout pass the type is Layout, so an object set to use a press or release lets
        // that pass go by and uses the event only in its own pass.
        if (state.currentEvent->type == gui.usesType)
            state.currentEvent->type = InputEventRecord::kUsed;
        IMGUI::EndGUIPass(state);
        // Also 1 when a window's button used the event before this object was called, which ends
        // the front-to-back walk.
        return state.currentEvent->type == InputEventRecord::kUsed ? 1 : 0;
    }
    static ControlIDList* IDs(void* self) { return &static_cast<FakeGUI*>(self)->ids; }
};

class GUIManager : public ::testing::Test
{
protected:
    // The hot control is shared by all displays and outlives the fixture's module; left set, it
    // would filter the events of the next test.
    void TearDown() override { IMGUI::SetHotControl(0); }

    // The order of calls is the order of the objects, the first being the front one. Each fake has
    // its own heap allocation, so a returned reference stays valid when later calls grow the
    // vector.
    FakeGUI& Add(const std::string& name, std::vector<int32_t> controls = {})
    {
        auto* fake = new FakeGUI();
        fake->name = name;
        fake->log = &m_Log;
        fake->module = &m_Module;
        fake->controls = std::move(controls);
        m_Fakes.push_back(fake);
        return *m_Fakes.back();
    }
    std::vector<GUIObjectRecord> Records()
    {
        std::vector<GUIObjectRecord> records;
        // With no alive function the module takes the object as existing, so the instance id 0 is
        // never looked up.
        for (FakeGUI* fake : m_Fakes)
            records.push_back({fake, 0, &FakeGUI::DoGUI, &FakeGUI::IDs, nullptr});
        return records;
    }
    // The event through the objects; the log of this event alone.
    std::vector<std::string> Send(InputEventRecord& event, bool frontToBack = true)
    {
        m_Log.clear();
        // The event is passed on by reference: afterwards its type reads Used if something used
        // it.
        m_Used = m_Module.DoGUIEventForObjects(event, frontToBack, Records());
        return m_Log;
    }
    static InputEventRecord Event(int type, int display = 0)
    {
        InputEventRecord event(display);
        event.type = type;
        return event;
    }
    InputEventRecord Key(uint16_t character, bool shift)
    {
        InputEventRecord event = Event(InputEventRecord::kKeyDown);
        event.character = character;
        // Bit 0 of the modifiers is the one the module reads as Shift when it picks the direction
        // of a Tab.
        event.modifiers = shift ? 1 : 0;
        return event;
    }
    // The fakes go before the module, which is a member. Its pass list may still hold records
    // pointing to them, but clearing the list frees the nodes without following those pointers.
    ~GUIManager() override
    {
        for (FakeGUI* fake : m_Fakes)
            delete fake;
    }

    // Built directly and not published, so no frame hooks are installed and events reach it only
    // through the tests' own calls.
    IMGUIModule m_Module;
    std::vector<FakeGUI*> m_Fakes;
    std::vector<std::string> m_Log;
    bool m_Used = false;
};

using Log = std::vector<std::string>;

TEST_F(GUIManager, InputRunsALayoutPassThenTheEventFrontToBackUntilOneUsesIt)
{
    Add("a");
    FakeGUI& b = Add("b");
    Add("c");
    InputEventRecord down = Event(InputEventRecord::kMouseDown);
    // Nobody uses the press, so all three objects see it after all three have laid out.
    EXPECT_EQ((Log {"a:8", "b:8", "c:8", "a:0", "b:0", "c:0"}), Send(down));
    EXPECT_FALSE(m_Used);
    EXPECT_EQ(InputEventRecord::kMouseDown, down.type);

    b.usesType = InputEventRecord::kMouseUp;
    InputEventRecord up = Event(InputEventRecord::kMouseUp);
    EXPECT_EQ((Log {"a:8", "b:8", "c:8", "a:1", "b:1"}), Send(up)) << "c does not see the used event";
    EXPECT_TRUE(m_Used);
    EXPECT_EQ(InputEventRecord::kUsed, up.type);
    // A press or release that an object used marks the mouse as used. The unused press before it
    // had left the flag false.
    EXPECT_TRUE(m_Module.IsMouseUsed());
}

TEST_F(GUIManager, ARepaintDrawsBackToFrontSoTheFirstObjectEndsOnTop)
{
    Add("a");
    Add("b");
    InputEventRecord repaint = Event(InputEventRecord::kRepaint);
    // Layout still runs front to back; only the drawing order is reversed.
    EXPECT_EQ((Log {"a:8", "b:8", "b:7", "a:7"}), Send(repaint, false));
    EXPECT_FALSE(m_Module.IsMouseUsed());
}

TEST_F(GUIManager, EveryEventKindGetsItsLayoutPassAndKeepsItsType)
{
    Add("a");
    for (int type : {InputEventRecord::kMouseDrag, InputEventRecord::kKeyDown, InputEventRecord::kKeyUp, InputEventRecord::kScrollWheel})
    {
        InputEventRecord event = Event(type);
        EXPECT_EQ((Log {"a:8", "a:" + std::to_string(type)}), Send(event));
        // The layout pass changes the type of the display's current event for a while and must put
        // it back, since that type is copied to the caller's event at the end.
        EXPECT_EQ(type, event.type);
    }
}

TEST_F(GUIManager, ControlsKeepTheirIdsAcrossTheLayoutAndEventPassesAndFrames)
{
    FakeGUI& a = Add("a", {IMGUI::kFocusPassive, IMGUI::kFocusKeyboard});
    FakeGUI& b = Add("b", {IMGUI::kFocusPassive});
    InputEventRecord first = Event(InputEventRecord::kMouseDown);
    Send(first);
    // Copied, because each pass clears and refills lastIDs.
    const std::vector<int32_t> aIDs = a.lastIDs, bIDs = b.lastIDs;
    ASSERT_EQ(2u, aIDs.size());
    EXPECT_NE(aIDs[0], aIDs[1]);
    EXPECT_NE(aIDs[0], bIDs[0]);
    for (int type : {InputEventRecord::kMouseUp, InputEventRecord::kRepaint})
    {
        InputEventRecord event = Event(type);
        Send(event, type != InputEventRecord::kRepaint);
        EXPECT_EQ(aIDs, a.lastIDs);
        EXPECT_EQ(bIDs, b.lastIDs);
    }
    // Three events ran two passes each. Had every pass added its own entries, there would be 12
    // instead of 2.
    EXPECT_EQ(2u, a.ids.entries.size()) << "the event pass matched what the layout pass added";
}

TEST_F(GUIManager, NoGUIObjectsLeaveTheEventAlone)
{
    InputEventRecord down = Event(InputEventRecord::kMouseDown);
    // With no objects the module returns before the layout pass, but it still resets the mouse
    // flag and saves the display's state.
    EXPECT_TRUE(Send(down).empty());
    EXPECT_FALSE(m_Used);
    EXPECT_EQ(InputEventRecord::kMouseDown, down.type);
    EXPECT_FALSE(m_Module.IsMouseUsed());
}

TEST_F(GUIManager, AnUnusedPressClearsKeyboardFocusOfItsDisplayOnly)
{
    FakeGUI& a = Add("a", {IMGUI::kFocusKeyboard});
    InputEventRecord tab = Key(9, false);
    // Nothing uses the key, so the module moves focus itself, from none to the only focusable
    // control.
    Send(tab);
    const int32_t focused = m_Module.GetSavedState(0).keyboardControl;
    EXPECT_EQ(a.lastIDs[0], focused);

    a.usesType = InputEventRecord::kMouseDown;
    InputEventRecord usedDown = Event(InputEventRecord::kMouseDown);
    Send(usedDown);
    EXPECT_EQ(focused, m_Module.GetSavedState(0).keyboardControl) << "a used press keeps focus";

    a.usesType = -1;
    // Records carry no display mask, so the same object also runs for display 3. The unused press
    // clears the focus saved for that display and leaves display 0 alone.
    InputEventRecord down = Event(InputEventRecord::kMouseDown, 3);
    Send(down);
    EXPECT_EQ(focused, m_Module.GetSavedState(0).keyboardControl);
    InputEventRecord down0 = Event(InputEventRecord::kMouseDown);
    Send(down0);
    EXPECT_EQ(0, m_Module.GetSavedState(0).keyboardControl);
}

TEST_F(GUIManager, TabAndShiftTabMoveFocusOverTheObjectsInTheirOrderAndWrap)
{
    FakeGUI& a = Add("a", {IMGUI::kFocusKeyboard, IMGUI::kFocusPassive, IMGUI::kFocusKeyboard});
    Add("none", {IMGUI::kFocusPassive});
    FakeGUI& b = Add("b", {IMGUI::kFocusKeyboard});
    InputEventRecord warm = Event(InputEventRecord::kRepaint);
    // The ids exist only after a first pass; this one fills lastIDs so that the expected focus of
    // each step can be named.
    Send(warm, false);
    const int32_t a0 = a.lastIDs[0], a2 = a.lastIDs[2], b0 = b.lastIDs[0];
    struct Step
    {
        uint16_t character;
        bool shift;
        int32_t focus;
    };
    // Tab from nothing, on, into the next object with a focusable control, and round; Shift+Tab
    // back; the back-tab character counts as Tab too.
    for (const Step& s : {Step {9, false, a0}, Step {9, false, a2}, Step {25, false, b0}, Step {9, false, a0}, Step {9, true, b0},
             Step {9, true, a2}, Step {9, true, a0}, Step {9, true, b0}})
    {
        InputEventRecord key = Key(s.character, s.shift);
        Send(key);
        EXPECT_EQ(s.focus, m_Module.GetSavedState(0).keyboardControl) << "after " << s.character << (s.shift ? " with shift" : "");
    }
}

TEST_F(GUIManager, AModalWindowGetsEveryEventFirstIsDrawnLastAndKeepsThePointerFromWhatIsBehind)
{
    FakeGUI& a = Add("a");
    a.windowID = 5;
    Add("b");
    InputEventRecord onButton = Event(InputEventRecord::kMouseDown);
    // The window starts at (100, 100) and its button at (10, 10) inside it, so the button covers x
    // 110 to 160 and y 110 to 130, and this point hits it.
    onButton.mousePosition = Vector2f(120, 115);
    // The window's function runs after the layout calls and again ahead of the first object. The
    // button uses the press there, so a sees 12 and returns 1, and the walk stops before b.
    EXPECT_EQ((Log {"a:8", "b:8", "w5:8", "w5:0", "a:12"}), Send(onButton)) << "its button takes the press; b is not called";
    EXPECT_TRUE(m_Used);
    EXPECT_NE(0, IMGUI::GetHotControl());
    InputEventRecord release = Event(InputEventRecord::kMouseUp);
    release.mousePosition = Vector2f(120, 115);
    Send(release);
    EXPECT_TRUE(m_Used);
    EXPECT_EQ(0, IMGUI::GetHotControl());

    InputEventRecord outside = Event(InputEventRecord::kMouseDown);
    outside.mousePosition = Vector2f(10, 10);
    // The point lies outside the window, which still gets the real press first. The objects behind
    // it see 11, and none of them uses it.
    EXPECT_EQ((Log {"a:8", "b:8", "w5:8", "w5:0", "a:11", "b:11"}), Send(outside)) << "behind the window a press reads Ignore";
    EXPECT_FALSE(m_Used);

    InputEventRecord repaint = Event(InputEventRecord::kRepaint);
    // The window is drawn after the last object. Whether to draw it is decided before the layout
    // pass, from the window list kept since the earlier events.
    EXPECT_EQ((Log {"a:8", "b:8", "w5:8", "b:7", "a:7", "w5:7"}), Send(repaint, false));
    EXPECT_EQ(1, IMGUI::GetSharedGUIState().hoverAllowed) << "hover shows inside the window";

    a.windowID = 0;
    InputEventRecord next = Event(InputEventRecord::kMouseDown);
    EXPECT_EQ((Log {"a:8", "b:8", "a:0", "b:0"}), Send(next)) << "an undeclared window goes at the layout pass";
    // The window list itself stays with the display; only its modal entry and the focus on it are
    // gone.
    EXPECT_EQ(nullptr, m_Module.GetSavedState(0).windows->modalWindow);
    EXPECT_EQ(-1, m_Module.GetSavedState(0).windows->focusedWindowID);
}

// A window's function runs as one GUI pass of its own, whichever event it is called for: the
// depth is one above the none of the event passes' frame around it, and back to none after.
TEST_F(GUIManager, AWindowsFunctionRunsOneGUIPassDeep)
{
    FakeGUI& a = Add("a");
    a.windowID = 5;
    for (const int type : {InputEventRecord::kMouseDown, InputEventRecord::kMouseUp, InputEventRecord::kKeyDown})
    {
        a.windowDepths.clear();
        InputEventRecord event = Event(type);
        Send(event);
        // Needed because the next comparison would also hold for two empty vectors, that is, if
        // the window had never been called.
        ASSERT_FALSE(a.windowDepths.empty()) << type;
        EXPECT_EQ(std::vector<int32_t>(a.windowDepths.size(), 1), a.windowDepths) << type;
        EXPECT_EQ(0, m_Module.GetDisplayState(0).onGUIDepth) << type;
    }
    a.windowDepths.clear();
    InputEventRecord repaint = Event(InputEventRecord::kRepaint);
    Send(repaint, false);
    ASSERT_FALSE(a.windowDepths.empty());
    EXPECT_EQ(std::vector<int32_t>(a.windowDepths.size(), 1), a.windowDepths);
}

TEST_F(GUIManager, AMovedWindowKeepsItsRectOnceAndAnUnknownOneHasNone)
{
    FakeGUI& a = Add("a");
    a.windowID = 5;
    InputEventRecord first = Event(InputEventRecord::kMouseUp);
    Send(first);
    EXPECT_FLOAT_EQ(100.0f, a.declaredRect.x);
    a.windowMovesTo = true;
    a.moveTo = Rectf(30, 40, 200, 100);
    InputEventRecord second = Event(InputEventRecord::kMouseUp);
    // a declares at x 100 in the layout pass, then the window's function moves it to 30. The
    // declaration in the event pass is the first to see the move.
    Send(second);
    // Moved in the layout pass's window call: the event pass's declaration keeps it once.
    EXPECT_FLOAT_EQ(30.0f, a.declaredRect.x);
    InputEventRecord third = Event(InputEventRecord::kMouseUp);
    Send(third);
    EXPECT_FLOAT_EQ(100.0f, a.declaredRect.x) << "then the script's own rect again";
    // Id 9 was never declared, and the lookup answers with an empty rect.
    EXPECT_FLOAT_EQ(0.0f, IMGUI::GetWindowRect(m_Module.GetDisplayState(0), 9).width);
}

TEST_F(GUIManager, ASecondModalWindowAndAWindowInsideAWindowAreRefused)
{
    ScopedLogCapture logs;
    FakeGUI& a = Add("a");
    a.windowID = 5;
    FakeGUI& b = Add("b");
    b.windowID = 6;
    b.windowRect = Rectf(1, 2, 3, 4);
    InputEventRecord event = Event(InputEventRecord::kMouseUp);
    // a comes first in the order, so its window 5 is accepted and window 6 is the one refused.
    Send(event);
    EXPECT_FLOAT_EQ(1.0f, b.declaredRect.x) << "the refused caller gets its own rect";
    ASSERT_FALSE(logs.Errors().empty());
    EXPECT_EQ("You cannot show two modal windows at once", logs.Errors()[0]);

    b.windowID = 0;
    // Window 5 now tries to declare window 6 from inside its own function, while b no longer
    // declares one.
    a.windowDeclaresAnother = true;
    // The first event has already logged errors, so this count is the index of the first new one.
    const size_t before = logs.Errors().size();
    InputEventRecord again = Event(InputEventRecord::kMouseUp);
    Send(again);
    ASSERT_GT(logs.Errors().size(), before);
    EXPECT_EQ("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.", logs.Errors()[before]);
    // 0 rather than the initial -1: the declaration was made and answered with an empty rect.
    EXPECT_FLOAT_EQ(0.0f, a.innerRect.width);
}

// Objects whose OnGUI may destroy others: a gone object is skipped in every later pass.
std::vector<int32_t>* s_Gone = nullptr;
// The record's alive field is a plain function pointer and cannot capture, so the list of gone ids
// is reached through s_Gone, which must be set whenever such a record runs.
bool StillThere(int32_t instanceID)
{
    return std::find(s_Gone->begin(), s_Gone->end(), instanceID) == s_Gone->end();
}

TEST_F(GUIManager, AnObjectDestroyedAfterTheLayoutPassIsNotCalledAgain)
{
    std::vector<int32_t> gone;
    s_Gone = &gone;
    Add("a");
    Add("b");
    std::vector<GUIObjectRecord> records = Records();
    // Records() gives each object the id 0; distinct ids are needed to destroy one and keep the
    // other.
    records[0].instanceID = 1;
    records[1].instanceID = 2;
    records[0].alive = records[1].alive = &StillThere;
    // a's layout call destroys b: b has no event call.
    records[0].doGUI = [](void* self, int layoutType, int skin, int display) {
        s_Gone->push_back(2);
        return FakeGUI::DoGUI(self, layoutType, skin, display);
    };
    m_Log.clear();
    InputEventRecord down = Event(InputEventRecord::kMouseDown);
    // Called directly rather than through Send, which would build fresh records without the
    // changed functions and ids.
    m_Module.DoGUIEventForObjects(down, true, records);
    // a runs first in the layout pass, so b is already gone when its turn comes: it gets no layout
    // call and never enters the pass list.
    EXPECT_EQ((Log {"a:8", "a:0"}), m_Log);
    gone.clear();
    records[0].doGUI = &FakeGUI::DoGUI;
    records[1].doGUI = [](void* self, int layoutType, int skin, int display) {
        // Limited to the repaint so that both objects pass through layout and enter the list; the
        // check before drawing is then what skips a.
        if (layoutType == 1 && static_cast<FakeGUI*>(self)->module->GetDisplayState(display).currentEvent->type == InputEventRecord::kRepaint)
            s_Gone->push_back(1);
        return FakeGUI::DoGUI(self, layoutType, skin, display);
    };
    m_Log.clear();
    InputEventRecord repaint = Event(InputEventRecord::kRepaint);
    m_Module.DoGUIEventForObjects(repaint, false, records);
    EXPECT_EQ((Log {"a:8", "b:8", "b:7"}), m_Log) << "b's repaint destroyed a, drawn after it";
    // The list is a local of this test, so the pointer is dropped before it goes away.
    s_Gone = nullptr;
}

TEST(GUIControlIDs, OutsideOnGUITheyAreConsecutiveAndAnInsertedControlShiftsTheLaterOnes)
{
    DisplayGUIState state;
    // The start value is not fixed, so the next ids are compared with it. They rise by one whether
    // the hint repeats or changes.
    const int32_t first = IMGUI::GetControlID(state, 5);
    EXPECT_EQ(first + 1, IMGUI::GetControlID(state, 5));
    EXPECT_EQ(first + 2, IMGUI::GetControlID(state, 6));

    ControlIDList ids;
    state.currentEvent->type = InputEventRecord::kRepaint;
    IMGUI::BeginGUIPass(state, ids);
    // The two declarators are evaluated from left to right, so hint 1 is always asked before hint
    // 2.
    const int32_t x = IMGUI::GetControlID(state, 1), y = IMGUI::GetControlID(state, 2);
    IMGUI::EndGUIPass(state);
    // A control with a new hint in front: it and every later one of the pass get new ids...
    IMGUI::BeginGUIPass(state, ids);
    const int32_t inserted = IMGUI::GetControlID(state, 3);
    const int32_t x2 = IMGUI::GetControlID(state, 1), y2 = IMGUI::GetControlID(state, 2);
    IMGUI::EndGUIPass(state);
    EXPECT_NE(x, x2);
    EXPECT_NE(y, y2);
    EXPECT_NE(inserted, x2);
    // ...which the next pass matches again.
    IMGUI::BeginGUIPass(state, ids);
    // The stored order is now 3, 1, 2, and asking in that order returns the same ids.
    EXPECT_EQ(inserted, IMGUI::GetControlID(state, 3));
    EXPECT_EQ(x2, IMGUI::GetControlID(state, 1));
    EXPECT_EQ(y2, IMGUI::GetControlID(state, 2));
    IMGUI::EndGUIPass(state);
}

// One row of the filter table: the event, who holds the mouse and the keyboard, and the type the
// asking control should see.
struct FilterCase
{
    const char* name;
    int type;
    bool insideClip;
    int32_t hot;      // 0 none
    int32_t control;  // the asking control
    int32_t keyboard; // the focused control
    int expected;
};

class GUIEventFilter : public ::testing::TestWithParam<FilterCase>
{
protected:
    void TearDown() override { IMGUI::SetHotControl(0); }
};

TEST_P(GUIEventFilter, AControlSeesTheTypeTheClipAndCaptureAllow)
{
    const FilterCase& c = GetParam();
    DisplayGUIState state;
    state.currentEvent->type = c.type;
    state.keyboardControl = c.keyboard;
    IMGUI::SetHotControl(c.hot);
    EXPECT_EQ(c.expected, IMGUI::EventTypeForControl(state, c.control, c.insideClip));
}

constexpr int kIgnore = InputEventRecord::kIgnore;
// Control 4 asks in each row. With no hot control, a press, release or context click outside the
// clip is ignored while a drag passes. When 4 is hot it gets drags and releases from outside; when
// 9 is hot it does not, but a key still reaches 4 if it has the focus. The last argument turns the
// names into test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, GUIEventFilter,
    ::testing::Values(FilterCase {"DownInside", InputEventRecord::kMouseDown, true, 0, 4, 0, InputEventRecord::kMouseDown},
        FilterCase {"DownOutside", InputEventRecord::kMouseDown, false, 0, 4, 0, kIgnore},
        FilterCase {"UpOutside", InputEventRecord::kMouseUp, false, 0, 4, 0, kIgnore},
        FilterCase {"DragOutsidePasses", InputEventRecord::kMouseDrag, false, 0, 4, 0, InputEventRecord::kMouseDrag},
        FilterCase {"ContextClickOutside", InputEventRecord::kContextClick, false, 0, 4, 0, kIgnore},
        FilterCase {"DragOutsideReachesTheHotControl", InputEventRecord::kMouseDrag, false, 4, 4, 0, InputEventRecord::kMouseDrag},
        FilterCase {"DragOutsideSkipsOthers", InputEventRecord::kMouseDrag, false, 9, 4, 0, kIgnore},
        FilterCase {"UpOutsideReachesTheHotControl", InputEventRecord::kMouseUp, false, 4, 4, 0, InputEventRecord::kMouseUp},
        FilterCase {"KeyOutsideReachesTheFocused", InputEventRecord::kKeyDown, false, 9, 4, 4, InputEventRecord::kKeyDown},
        FilterCase {"ScrollOutsideSkipsOthers", InputEventRecord::kScrollWheel, false, 9, 4, 5, kIgnore},
        FilterCase {"RepaintPasses", InputEventRecord::kRepaint, false, 9, 4, 0, InputEventRecord::kRepaint}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(GUIKeyboardCycle, WithNoFocusableControlFocusGoesToNone)
{
    ControlIDList a, b;
    // Both lists are empty because no pass ever ran with them; 0 stands for no focus.
    EXPECT_EQ(0, IMGUI::CycleKeyboardFocus({&a, &b}, true));
    EXPECT_EQ(0, IMGUI::CycleKeyboardFocus({&a, &b}, false));
    EXPECT_EQ(0, IMGUI::CycleKeyboardFocus({}, true));
}
}

namespace
{
TEST(GUIPassList, KeepsItsObjectsInOrderInNodesOfTheRegisteredPoolAndGivesThemBack)
{
    // The first call creates and registers the pool, so it has to come before the search below.
    MemoryPool& pool = IMGUI::GUIPassListPool();
    bool registered = false;
    for (size_t i = 0; i < GetRegisteredMemoryPoolCount(); ++i)
        registered = registered || GetRegisteredMemoryPool(i) == &pool;
    EXPECT_TRUE(registered);
    // Each node is constructed in place in one block, so a smaller block would be overrun.
    EXPECT_GE(pool.GetBlockSize(), int(sizeof(IMGUI::GUIPassListNode)));

    IMGUI::GUIPassList list;
    // Clearing first returns the previous nodes before new ones are taken, so this list never
    // holds more than three.
    const auto fill = [&] {
        list.Clear();
        for (int32_t id = 1; id <= 3; ++id)
            list.PushBack({nullptr, id, nullptr, nullptr, nullptr});
    };
    fill();
    ASSERT_EQ(3u, list.Count());
    std::vector<int32_t> forward, back;
    for (IMGUI::GUIPassListNode* n = list.First(); n != nullptr; n = n->next)
        forward.push_back(n->record.instanceID);
    for (IMGUI::GUIPassListNode* n = list.Last(); n != nullptr; n = n->prev)
        back.push_back(n->record.instanceID);
    // Walking both ways checks the next and the prev links separately.
    EXPECT_EQ((std::vector<int32_t> {1, 2, 3}), forward);
    EXPECT_EQ((std::vector<int32_t> {3, 2, 1}), back);
    // Every event's list reuses the nodes the last one gave back.
    const size_t bubbles = pool.GetBubbleCount();
    for (int round = 0; round < 1000; ++round)
        fill();
    EXPECT_EQ(bubbles, pool.GetBubbleCount());
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(nullptr, list.First());
}
}
