#pragma once

#include "Modules/IMGUI/GUIClip.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Modules/InputEventRecord.h"

#include <cstdint>
#include <vector>

struct ControlIDList;

namespace IMGUI
{
struct SharedGUIState;
struct GUIWindowList;

// What one pass of GUI code draws with.
struct GUIPassState
{
    // The tint drawing multiplies in; script code sets it.
    ColorRGBAf color {1.0f, 1.0f, 1.0f, 1.0f};
    // Whether the view being drawn has focus.
    int32_t hasFocus = 1;
};

// The GUI state of one display: its keyboard focus, the event being handled and the control ids
// of the script whose OnGUI runs.
struct DisplayGUIState
{
    // Each display starts with an event record of its own (Ignore, its display index).
    DisplayGUIState();
    ~DisplayGUIState();
    DisplayGUIState(const DisplayGUIState&) = delete;
    DisplayGUIState& operator=(const DisplayGUIState&) = delete;

    // Control with keyboard focus; 0 none.
    int32_t keyboardControl = 0;
    // Made by the first window declared on the display; the manager keeps it between events.
    GUIWindowList* windows = nullptr;
    GUIPassState passState;
    // Null between OnGUI calls.
    ControlIDList* currentIDList = nullptr;
    // The GUI matrix and clip stack of the running pass.
    GUIClipContext clip;
    // Set when the GUI consumed the mouse.
    int32_t mouseUsed = 0;
    SharedGUIState* shared = nullptr;
    // The event being handled: the display's own record, or the script's master event once
    // that is adopted, which the display then does not own.
    InputEventRecord* currentEvent = nullptr;
    uint8_t ownsCurrentEvent = 0;
    // How many OnGUI calls are running.
    int32_t onGUIDepth = 0;
    float pixelsPerPoint = 1.0f;
    int32_t displayIndex = 0;
};

// What all displays share: the control id counter, the control that holds the pointer and
// whether hovering shows.
struct SharedGUIState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    uint8_t hoverAllowed = 1;
};

// How a control takes keyboard focus: of 0, 1 and 2 only 1 (keyboard) does; higher values do
// when odd or above 2.
enum FocusType : int32_t
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2,
};

SharedGUIState& GetSharedGUIState();

// The event's display's master script event is made current (the script's
// Event.Internal_MakeMasterEventCurrent, which adopts its record), then the event is copied into
// the state's current record.
void SetCurrentEvent(DisplayGUIState& state, const InputEventRecord& event);
// The state points at the record from now on without owning it; a record of its own is freed.
void AdoptEvent(DisplayGUIState& state, InputEventRecord* event);

// The display whose event runs: the top of the display-index stack, 0 when it is empty.
void PushDisplayIndex(int32_t index);
int32_t PopDisplayIndex();
int32_t GetCurrentDisplayIndex();

// The id of the next control asking with this hint: outside OnGUI a fresh number; while the
// event is used -1; else the id the same hint got at this place in earlier passes, or a new one,
// so a control keeps its id from event to event as long as the controls before it ask alike.
// In a key-down it also notes the focusable controls around the one with keyboard focus.
int32_t GetControlID(DisplayGUIState& state, int32_t hint, int32_t focusType = kFocusPassive);
// The same; the rectangle is not kept.
int32_t GetControlIDWithRect(DisplayGUIState& state, int32_t hint, int32_t focusType, const Rectf& rect);

// The script runs its OnGUI with this event on the display's state; the end forgets its ids.
void BeginGUIPass(DisplayGUIState& state, ControlIDList& idList);
void EndGUIPass(DisplayGUIState& state);

// The event's type as a control sees it: outside the current clip a press, a release, a drag
// update or perform and a context click read Ignore. The clip is the state's innermost one and,
// when given, a control's own.
int32_t FilteredEventType(const DisplayGUIState& state, bool mouseInsideClip);
int32_t FilteredEventType(const DisplayGUIState& state);
// The same for any event of the display (a script event's own record).
int32_t FilteredEventType(const DisplayGUIState& state, const InputEventRecord& event);
int32_t EventTypeForControl(const DisplayGUIState& state, const InputEventRecord& event, int32_t controlID);
// The same for one control while a control holds the pointer: outside the clip pointer events
// reach only the hot control, keys and scrolls only the hot and the focused ones.
int32_t EventTypeForControl(const DisplayGUIState& state, int32_t controlID, bool mouseInsideClip);
int32_t EventTypeForControl(const DisplayGUIState& state, int32_t controlID);

// The control Tab (forward) or Shift+Tab moves keyboard focus to over the GUI objects' lists of
// the last key-down pass, in order; 0 when none can take it.
int32_t CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward);
void ApplyKeyboardCycle(DisplayGUIState& state, const std::vector<ControlIDList*>& lists, bool forward);

// Tells the script side first: TakeCapture for a control, RemoveCapture for none.
void SetHotControl(int32_t id);
int32_t GetHotControl();
}
