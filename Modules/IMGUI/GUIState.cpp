/*
 * Hands out control ids, filters events per control and moves keyboard focus for the GUI. A pass
 * opens with BeginGUIPass, which rewinds the id list; GetControlID then walks that list in call
 * order, and EndGUIPass detaches it. During a key-down the same walk notes the focusable
 * neighbours of the focused control, which CycleKeyboardFocus reads afterwards. Keyboard focus and
 * the current event belong to one display, while the id counter and the hot control are shared by
 * all.
 */
#include "Modules/IMGUI/GUIState.h"

#include "Modules/IMGUI/IMGUIScriptClasses.h"
#include "Runtime/Nubo/NuboBehaviour.h"

namespace IMGUI
{
namespace
{
// Each event pushes one display and pops it before the next, so nesting stays shallow; pushes
// beyond the capacity are counted but not stored, and read as display 0.
constexpr int32_t kDisplayStackCapacity = 16;
int32_t s_DisplayStack[kDisplayStackCapacity];
// Index of the top entry, -1 when empty; it may run past the array, since pushes beyond the
// capacity still count.
int32_t s_DisplayTop = -1;

bool IsKeyboardFocusable(int32_t focusType)
{
    return (focusType & 1) != 0 || focusType > 2;
}

bool IsMouseType(int32_t type)
{
    switch (type)
    {
    case InputEventRecord::kMouseDown:
    case InputEventRecord::kMouseUp:
    case InputEventRecord::kMouseMove:
    case InputEventRecord::kMouseDrag:
    case InputEventRecord::kMouseEnterWindow:
    case InputEventRecord::kMouseLeaveWindow:
        return true;
    default:
        return false;
    }
}
}

DisplayGUIState::DisplayGUIState()
    : currentEvent(new InputEventRecord()), ownsCurrentEvent(1)
{
    currentEvent->type = InputEventRecord::kIgnore;
}

DisplayGUIState::~DisplayGUIState()
{
    if (ownsCurrentEvent != 0)
        delete currentEvent;
}

// The script call comes first because it may swap the record the state points at; the copy then
// lands in the adopted record instead of the old one.
void SetCurrentEvent(DisplayGUIState& state, const InputEventRecord& event)
{
    // Without the script API there is no master event: the display keeps its own record.
    ScriptMakeMasterEventCurrent(event.displayIndex);
    if (state.currentEvent != &event)
        *state.currentEvent = event;
}

void AdoptEvent(DisplayGUIState& state, InputEventRecord* event)
{
    // Adopting the record already held must stop here, or an owned record would be freed below
    // while the state still points at it.
    if (event == nullptr || state.currentEvent == event)
        return;
    if (state.ownsCurrentEvent != 0)
        delete state.currentEvent;
    state.currentEvent = event;
    state.ownsCurrentEvent = 0;
}

SharedGUIState& GetSharedGUIState()
{
    static SharedGUIState s_Shared;
    return s_Shared;
}

void PushDisplayIndex(int32_t index)
{
    // Counting a push that is not stored keeps pushes and pops paired: a 17th push reads as 0, and
    // its pop uncovers the 16th entry again.
    ++s_DisplayTop;
    if (s_DisplayTop < kDisplayStackCapacity)
        s_DisplayStack[s_DisplayTop] = index;
}

int32_t PopDisplayIndex()
{
    if (s_DisplayTop < 0)
        return 0;
    const int32_t index = GetCurrentDisplayIndex();
    --s_DisplayTop;
    return index;
}

int32_t GetCurrentDisplayIndex()
{
    if (s_DisplayTop < 0 || s_DisplayTop >= kDisplayStackCapacity)
        return 0;
    return s_DisplayStack[s_DisplayTop];
}

int32_t GetControlID(DisplayGUIState& state, int32_t hint, int32_t focusType)
{
    SharedGUIState& shared = GetSharedGUIState();
    // Outside a pass there is no list to remember the id in, so asking twice gives two different
    // numbers.
    ControlIDList* list = state.currentIDList;
    if (list == nullptr)
        return shared.nextControlID++;
    if (state.currentEvent->type == InputEventRecord::kUsed)
        return -1;
    int32_t id = 0;
    const int32_t count = static_cast<int32_t>(list->entries.size());
    // The search starts after the last match, so two controls with the same hint get separate ids.
    // Skipped entries are not offered again in this pass: with hints A, B, C stored, asking for C
    // first moves the position to 3, and a later A gets a new entry.
    for (int32_t i = list->position; i < count; ++i)
    {
        if (list->entries[i].hint != hint)
            continue;
        list->position = i + 1;
        id = list->entries[i].id;
        break;
    }
    // The counter starts at 1, which leaves 0 free to mean that no entry matched.
    if (id == 0)
    {
        id = shared.nextControlID++;
        list->entries.push_back({hint, id});
        list->position = static_cast<int32_t>(list->entries.size());
    }
    // tabState is 1 until the focused control is met, 2 until the next focusable one, then 3. With
    // ids 5, 6, 7 and 6 focused, the list ends with first 5, previous 5, next 7 and last 7.
    if (state.currentEvent->type == InputEventRecord::kKeyDown)
    {
        if (IsKeyboardFocusable(focusType))
        {
            if (list->tabState == 2)
            {
                list->nextKeyboardID = id;
                list->tabState = 3;
            }
            else if (list->tabState == 1)
            {
                if (list->firstKeyboardID == -1)
                    list->firstKeyboardID = id;
                if (id == state.keyboardControl)
                {
                    list->tabState = 2;
                    list->hasKeyboardControl = 1;
                }
                else
                    list->previousKeyboardID = id;
            }
            list->lastKeyboardID = id;
        }
        else if (id == state.keyboardControl)
        {
            // A focused control that Tab would not stop at still marks the place from which the
            // search for the next one goes on.
            list->tabState = 2;
            list->hasKeyboardControl = 1;
        }
    }
    return id;
}

int32_t GetControlIDWithRect(DisplayGUIState& state, int32_t hint, int32_t focusType, const Rectf&)
{
    return GetControlID(state, hint, focusType);
}

// The stored entries survive from pass to pass, which is what keeps ids stable; the search
// position, the Tab notes and the tint start afresh.
void BeginGUIPass(DisplayGUIState& state, ControlIDList& idList)
{
    state.currentIDList = &idList;
    state.passState.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    idList.position = 0;
    idList.firstKeyboardID = idList.lastKeyboardID = idList.previousKeyboardID = idList.nextKeyboardID = -1;
    idList.hasKeyboardControl = 0;
    idList.tabState = 1;
    ++state.onGUIDepth;
}

void EndGUIPass(DisplayGUIState& state)
{
    state.currentIDList = nullptr;
    --state.onGUIDepth;
}

namespace
{
int32_t FilterType(int32_t type, bool mouseInsideClip)
{
    if (mouseInsideClip)
        return type;
    switch (type)
    {
    case InputEventRecord::kMouseDown:
    case InputEventRecord::kMouseUp:
    case InputEventRecord::kDragUpdated:
    case InputEventRecord::kDragPerform:
    case InputEventRecord::kContextClick:
        return InputEventRecord::kIgnore;
    default:
        return type;
    }
}

// While a control is hot, it keeps getting pointer events outside the clip. With 7 hot, a mouse-up
// outside reaches 7 as it is, and 8 reads Ignore.
int32_t TypeForControl(const DisplayGUIState& state, int32_t type, int32_t controlID, bool mouseInsideClip)
{
    const int32_t hot = GetSharedGUIState().hotControl;
    if (hot == 0)
        return FilterType(type, mouseInsideClip);
    if (type > InputEventRecord::kMouseLeaveWindow)
        return type;
    if (IsMouseType(type))
        return mouseInsideClip || controlID == hot ? type : int32_t(InputEventRecord::kIgnore);
    if (type == InputEventRecord::kKeyDown || type == InputEventRecord::kKeyUp || type == InputEventRecord::kScrollWheel)
        return mouseInsideClip || controlID == hot || controlID == state.keyboardControl ? type : int32_t(InputEventRecord::kIgnore);
    return type;
}
}

int32_t FilteredEventType(const DisplayGUIState& state, bool mouseInsideClip)
{
    return FilterType(state.currentEvent->type, mouseInsideClip);
}

int32_t FilteredEventType(const DisplayGUIState& state, const InputEventRecord& event)
{
    return FilterType(event.type, state.clip.mouseInsideClip);
}

int32_t EventTypeForControl(const DisplayGUIState& state, const InputEventRecord& event, int32_t controlID)
{
    return TypeForControl(state, event.type, controlID, state.clip.mouseInsideClip);
}

int32_t FilteredEventType(const DisplayGUIState& state)
{
    return FilteredEventType(state, state.clip.mouseInsideClip);
}

int32_t EventTypeForControl(const DisplayGUIState& state, int32_t controlID)
{
    return EventTypeForControl(state, controlID, state.clip.mouseInsideClip);
}

int32_t EventTypeForControl(const DisplayGUIState& state, int32_t controlID, bool mouseInsideClip)
{
    return TypeForControl(state, state.currentEvent->type, controlID, mouseInsideClip);
}

// Tries the neighbour within the focused list first, then the other lists in a ring. With three
// lists and focus in list 1, forward looks at 2, 0, 1 and backward at 0, 2, 1.
int32_t CycleKeyboardFocus(const std::vector<ControlIDList*>& lists, bool forward)
{
    const int32_t n = static_cast<int32_t>(lists.size());
    int32_t focused = -1;
    for (int32_t i = 0; i < n; ++i)
    {
        if (lists[i]->hasKeyboardControl)
        {
            focused = i;
            break;
        }
    }
    if (n == 0)
        return 0;
    if (forward)
    {
        if (focused >= 0 && lists[focused]->nextKeyboardID != -1)
            return lists[focused]->nextKeyboardID;
        // The focused control's own list comes last.
        const int32_t start = focused >= 0 ? (focused + 1) % n : 0;
        for (int32_t k = 0; k < n; ++k)
        {
            const int32_t id = lists[(start + k) % n]->firstKeyboardID;
            if (id != -1)
                return id;
        }
        return 0;
    }
    if (focused >= 0 && lists[focused]->previousKeyboardID != -1)
        return lists[focused]->previousKeyboardID;
    const int32_t start = focused >= 0 ? (focused - 1 + n) % n : n - 1;
    for (int32_t k = 0; k < n; ++k)
    {
        // Adding n keeps the index from going negative: with n 3, start 0 and k 2 it gives 1.
        const int32_t id = lists[(start - k + n) % n]->lastKeyboardID;
        if (id != -1)
            return id;
    }
    return 0;
}

// When no list offers a control the result is 0, so the display loses its keyboard focus.
void ApplyKeyboardCycle(DisplayGUIState& state, const std::vector<ControlIDList*>& lists, bool forward)
{
    state.keyboardControl = CycleKeyboardFocus(lists, forward);
}

// The script side hears of the pointer being taken or let go before the control changes, the
// engine's own controls as well as script ones; without the script API loaded there is nobody
// to tell.
void SetHotControl(int32_t id)
{
    if (id != 0)
        ScriptTakeCapture();
    else
        ScriptRemoveCapture();
    GetSharedGUIState().hotControl = id;
}

int32_t GetHotControl()
{
    return GetSharedGUIState().hotControl;
}
}
