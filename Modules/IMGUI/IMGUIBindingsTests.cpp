/*
 * Plays the script side of the GUI bindings: the tests resolve internal calls by their registered
 * names, cast them to function pointers and call them with hand-made arguments. Results are then
 * checked against native state, such as the display's current event, the hot control or the record
 * behind a script object. The clip test goes the longest way round, since its calls run inside a
 * callback that the module invokes while it handles an event. The fixture sets the module up
 * before each test and cleans it up afterwards.
 */
#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/IMGUIModule.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Nubo/NuboBehaviour.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using PushCall = void (*)(const Rectf*, const Vector2f*, const Vector2f*, int32_t);
using PopCall = void (*)();
using IDCall = int32_t (*)(int32_t, int32_t);
using DepthCall = int32_t (*)();

class IMGUIBindings : public ::testing::Test
{
protected:
    void SetUp() override { InitializeIMGUIModule(); }
    void TearDown() override
    {
        // The capture test ends with a hot control still set, so it is released here while the
        // module still exists.
        IMGUI::SetHotControl(0);
        CleanupIMGUIModule();
    }
};

// The pointers are resolved when an instance is constructed, so one is made in the test body,
// after SetUp has run. Rectangles and vectors cross the boundary by pointer and booleans as 32-bit
// integers.
struct ScriptSide
{
    PushCall push = reinterpret_cast<PushCall>(plat::do2rur::ResolveInternalCallOrRaise(
        "ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push(ZizavEngine.Rect&,ZizavEngine.Vector2&,ZizavEngine.Vector2&,System.Boolean)"));
    PopCall pop = reinterpret_cast<PopCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIClip::Internal_Pop()"));
    DepthCall depth = reinterpret_cast<DepthCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_GetGUIDepth()"));
    Vector2f mouseInClip {0, 0};
    Vector2f scroll {0, 0};
    int32_t depthInside = 0;
};
// Carries the test's locals into OnGUI, which is registered with null pointers for its other data.
// It must be set before the event is dispatched and cleared before the local it points to goes out
// of scope.
ScriptSide* s_Script = nullptr;

// The clip is opened before the pass and closed after it, so the two nest. The ID list is a local
// that has to outlive the pass using it.
int OnGUI(void*, int, int, int displayIndex)
{
    IMGUI::DisplayGUIState& state = IMGUI::GetIMGUIModule()->GetDisplayState(displayIndex);
    ControlIDList ids;
    IMGUI::BeginOnGUI(state.clip, *state.currentEvent);
    IMGUI::BeginGUIPass(state, ids);
    s_Script->depthInside = s_Script->depth();
    // The child is given in the parent's coordinates, so its x of -10 leaves it hanging 10 over
    // the parent's left edge.
    const Rectf parent(100, 100, 50, 50), child(-10, 0, 30, 20);
    const Vector2f none(0, 0);
    s_Script->push(&parent, &none, &none, 0);
    s_Script->push(&child, &s_Script->scroll, &none, 0);
    // Must be read between the pushes and the pops, because the current event's mouse position
    // follows the innermost clip.
    s_Script->mouseInClip = state.currentEvent->mousePosition;
    s_Script->pop();
    s_Script->pop();
    IMGUI::EndGUIPass(state);
    IMGUI::EndOnGUI(state.clip, *state.currentEvent);
    return 0;
}

TEST_F(IMGUIBindings, AScriptPushesClipsOnTheRunningDisplayAndKeepsItsOwnScrollOffset)
{
    ScriptSide script;
    s_Script = &script;
    InputEventRecord event(2);
    event.type = InputEventRecord::kMouseDown;
    event.mousePosition = Vector2f(105, 110);
    // OnGUI has run by the time this returns, so its results can be checked straight away.
    IMGUI::GetIMGUIModule()->DoGUIEventForObjects(event, true, {{nullptr, 0, &OnGUI, nullptr, nullptr}});
    EXPECT_EQ(1, script.depthInside);
    EXPECT_EQ(0, script.depth()) << "outside OnGUI";
    // The child starts at the parent's left edge; its scroll went down by the overhang natively
    // only.
    EXPECT_FLOAT_EQ(15.0f, script.mouseInClip.x);
    // Across, 105 - 100 is 5 in the parent, and the 10 of overhang makes it 15. Down, 110 - 100
    // stays 10, as the child starts at the parent's top.
    EXPECT_FLOAT_EQ(10.0f, script.mouseInClip.y);
    EXPECT_FLOAT_EQ(0.0f, script.scroll.x);
    s_Script = nullptr;
}

TEST_F(IMGUIBindings, ControlIDsOutsideOnGUIComeFromTheSharedCounterAndCaptureIsShared)
{
    auto getID = reinterpret_cast<IDCall>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::GetControlID(System.Int32,ZizavEngine.FocusType)"));
    const int32_t first = getID(3, 1);
    // The same hint and focus type still give a new ID on each call. The first value is not
    // checked, only the step of one from it.
    EXPECT_EQ(first + 1, getID(3, 1));
    auto setHot = reinterpret_cast<void (*)(int32_t)>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_SetHotControl(System.Int32)"));
    auto getHot = reinterpret_cast<int32_t (*)()>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUIUtility::Internal_GetHotControl()"));
    setHot(first);
    EXPECT_EQ(first, getHot());
    EXPECT_EQ(first, IMGUI::GetHotControl());
}

// The members this engine answers without work are there for the script side to call: the
// scrollbars page; the changed flag, the editor repaint and the GUI exit have nothing to do.
TEST_F(IMGUIBindings, TheMembersWithoutNativeWorkAreRegisteredAndAnswerAsThisEngineDoes)
{
    // Three of these are only looked up by name; the scrollbar getter is also called below.
    for (const char* name : {"ZizavEngine.GUI::set_changed(System.Boolean)", "ZizavEngine.GUI::InternalRepaintEditorWindow()",
             "ZizavEngine.GUIUtility::Internal_ExitGUI()", "ZizavEngine.GUI::get_usePageScrollbars()"})
        EXPECT_NE(nullptr, plat::do2rur::ResolveInternalCallOrRaise(name)) << name;
    auto pages = reinterpret_cast<int32_t (*)()>(plat::do2rur::ResolveInternalCallOrRaise("ZizavEngine.GUI::get_usePageScrollbars()"));
    EXPECT_EQ(1, pages());
}

// A script style object as the calls see it: a header, then the pointer to its native record.
struct FakeStyleObject
{
    // Room for the header and one pointer only. The zero fill makes the record null until an Init
    // call stores one.
    alignas(void*) unsigned char bytes[plat::do2rur::layout::kFirstFieldOffset + sizeof(void*)] = {};
    System::Object* Self() { return reinterpret_cast<System::Object*>(bytes); }
    // Reads the field afresh each time, so it follows what Init and Cleanup write there.
    GUIStyle* Record()
    {
        GUIStyle* record = nullptr;
        std::memcpy(&record, bytes + plat::do2rur::layout::kFirstFieldOffset, sizeof(record));
        return record;
    }
};

// Nothing checks F against the name: the caller must give a function pointer type that matches the
// native signature.
template<class F>
F Call(const char* name)
{
    return reinterpret_cast<F>(plat::do2rur::ResolveInternalCallOrRaise(name));
}

TEST_F(IMGUIBindings, AStylesCallsReadAndWriteTheNativeRecordBehindItsFirstField)
{
    FakeStyleObject style;
    Call<void (*)(System::Object*)>("ZizavEngine.GUIStyle::Init()")(style.Self());
    GUIStyle* record = style.Record();
    // Stops the test here on failure, since the lines below dereference the record.
    ASSERT_NE(record, nullptr);
    // A fresh record: stretches in width only, rich text on.
    auto getFlag = [&](const char* name) { return Call<int32_t (*)(System::Object*)>(name)(style.Self()); };
    EXPECT_EQ(1, getFlag("ZizavEngine.GUIStyle::get_stretchWidth()"));
    EXPECT_EQ(0, getFlag("ZizavEngine.GUIStyle::get_stretchHeight()"));
    // Booleans are stored as 0 or 1 whatever the script passed.
    Call<void (*)(System::Object*, int32_t)>("ZizavEngine.GUIStyle::set_wordWrap(System.Boolean)")(style.Self(), 5);
    EXPECT_TRUE(record->m_WordWrap);
    EXPECT_EQ(1, getFlag("ZizavEngine.GUIStyle::get_wordWrap()"));
    Call<void (*)(System::Object*, int32_t)>("ZizavEngine.GUIStyle::set_fontSize(System.Int32)")(style.Self(), 17);
    EXPECT_EQ(17, record->m_FontSize);
    Call<void (*)(System::Object*, float)>("ZizavEngine.GUIStyle::set_fixedHeight(System.Single)")(style.Self(), 24.0f);
    EXPECT_EQ(24.0f, Call<float (*)(System::Object*)>("ZizavEngine.GUIStyle::get_fixedHeight()")(style.Self()));
    // Offsets 0-3 and states 0-7 point into the record; out of range, nothing.
    auto offset = Call<void* (*)(System::Object*, int32_t)>("ZizavEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(ZizavEngine.GUIStyle,System.Int32)");
    // Addresses are compared, not values, which proves that the pointers lead into this very
    // record. 4 and -1 lie just past either end of the range.
    const struct
    {
        int32_t index;
        const void* expected;
    } offsets[] = {{0, &record->m_Border}, {1, &record->m_Margin}, {2, &record->m_Padding}, {3, &record->m_Overflow}, {4, nullptr}, {-1, nullptr}};
    for (const auto& c : offsets)
        EXPECT_EQ(c.expected, offset(style.Self(), c.index)) << c.index;
    auto state = Call<void* (*)(System::Object*, int32_t)>("ZizavEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(ZizavEngine.GUIStyle,System.Int32)");
    EXPECT_EQ(&record->m_Normal, state(style.Self(), 0));
    EXPECT_EQ(&record->m_OnFocused, state(style.Self(), 7));
    EXPECT_EQ(nullptr, state(style.Self(), 8));
    // The clean-up frees the record and clears the field; a second one does nothing.
    auto cleanup = Call<void (*)(System::Object*)>("ZizavEngine.GUIStyle::Cleanup()");
    cleanup(style.Self());
    EXPECT_EQ(nullptr, style.Record());
    cleanup(style.Self());
}
}

namespace
{
TEST_F(IMGUIBindings, AScriptEventOwnsItsRecordAndTheDisplaySharesTheMasterOne)
{
    FakeStyleObject event;
    Call<void (*)(System::Object*, int32_t)>("ZizavEngine.Event::Init(System.Int32)")(event.Self(), 1);
    auto* record = reinterpret_cast<InputEventRecord*>(event.Record());
    ASSERT_NE(record, nullptr);
    // A fresh record: Ignore, on the display it was made for.
    EXPECT_EQ(InputEventRecord::kIgnore, Call<int32_t (*)(System::Object*)>("ZizavEngine.Event::get_rawType()")(event.Self()));
    EXPECT_EQ(1, record->displayIndex);
    // A recognisable value, so that the check after PopEvent would notice an overwritten record.
    Call<void (*)(System::Object*, int32_t)>("ZizavEngine.Event::set_keyCode(ZizavEngine.KeyCode)")(event.Self(), 278);
    EXPECT_EQ(278, record->keyCode);
    // An empty queue leaves the event as it was.
    EXPECT_EQ(0, Call<int32_t (*)(System::Object*)>("ZizavEngine.Event::PopEvent(ZizavEngine.Event)")(event.Self()));
    EXPECT_EQ(278, record->keyCode);
    // Made the native event, the display reads and writes the script's record.
    Call<void (*)(System::Object*, void*)>("ZizavEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(event.Self(), record);
    IMGUI::DisplayGUIState& display = IMGUI::GetIMGUIModule()->GetDisplayState(1);
    EXPECT_EQ(record, display.currentEvent);
    // The display only borrows the record at this point; the script object still owns it.
    EXPECT_EQ(0, display.ownsCurrentEvent);
    InputEventRecord input(1);
    input.type = InputEventRecord::kMouseDown;
    input.mousePosition = Vector2f(3, 4);
    // Copies the input into the record the display already points to, which is why the script's
    // record shows the mouse press.
    IMGUI::SetCurrentEvent(display, input);
    EXPECT_EQ(InputEventRecord::kMouseDown, record->type);
    // Used through the script, the display sees it.
    Call<void (*)(System::Object*)>("ZizavEngine.Event::Internal_Use()")(event.Self());
    EXPECT_EQ(InputEventRecord::kUsed, display.currentEvent->type);
    // Its clean-up leaves the display a record of its own, never the freed one.
    Call<void (*)(System::Object*)>("ZizavEngine.Event::Cleanup()")(event.Self());
    EXPECT_EQ(nullptr, event.Record());
    EXPECT_NE(record, display.currentEvent);
    EXPECT_EQ(1, display.ownsCurrentEvent);
    // The replacement takes over the old contents: the event used through the script stays used
    // after its record is gone.
    EXPECT_EQ(InputEventRecord::kUsed, display.currentEvent->type);
}
}
