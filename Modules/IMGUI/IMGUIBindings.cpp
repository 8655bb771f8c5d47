/*
 * Connects the script side's GUI classes to the native GUI: RegisterIMGUIInternalCalls binds
 * script method names to the small adapters here, which turn script arguments into native ones and
 * write results back through pointers. Script styles, style states and events hold the address of
 * a native record in their first field, and using one whose field is null raises a null exception.
 * Drawing and controls need a running OnGUI and do nothing outside it, while measuring, ids and
 * window queries work without one. Event records are also kept in a locked set, because finalizers
 * and the module's clean-up may both come to free them.
 */
#include "Modules/IMGUI/IMGUIBindings.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/IMGUIScriptClasses.h"
#include "Modules/TextRendering/Font.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Misc/CopyBuffer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Content/Manifest/engine/GUI.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/GUIStyle.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Threads/Thread.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace
{
// The display state of the running OnGUI; null outside OnGUI, where there is no event to handle.
IMGUI::DisplayGUIState* CurrentState()
{
    // Adapters that must also work between passes, such as those for the keyboard control or the
    // window rectangle, ask the module for its display state themselves and skip the depth test
    // made here.
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module == nullptr)
        return nullptr;
    IMGUI::DisplayGUIState& state = module->GetCurrentDisplayState();
    return state.onGUIDepth > 0 ? &state : nullptr;
}

// Copies the UTF-16 units by the string's length, not up to a terminator, so a zero inside the
// text survives and none is added at the end. A null string gives an empty label.
std::vector<uint16_t> TextOf(ScriptingStringPtr text)
{
    std::vector<uint16_t> label;
    if (text != nullptr)
    {
        const char16_t* chars = scripting_string_chars(text);
        label.assign(chars, chars + scripting_string_length(text));
    }
    return label;
}

// A script style keeps its native record behind its first field: the record its serialization
// reads and writes.
GUIStyle*& StyleField(ScriptingObjectPtr self)
{
    // Returns a reference to the field itself, so that Init and Cleanup can store through it. The
    // script class has to keep the pointer as its first instance field, right after the object
    // header; another field put before it would be read as an address.
    return *reinterpret_cast<GUIStyle**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// A null object and an object without a record end in the same script exception. The return relies
// on the raise not coming back.
GUIStyle& StyleOf(ScriptingObjectPtr self)
{
    GUIStyle* record = self != nullptr ? StyleField(self) : nullptr;
    if (record == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *record;
}

void GUIStyle_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef");
    // A second Init keeps the record it finds, so the style's values survive and nothing leaks.
    if (StyleField(self) == nullptr)
        StyleField(self) = new GUIStyle();
}

// The address is cleared with the record, so later calls raise instead of reading freed memory.
void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    // A null object or a repeated Cleanup is accepted quietly, unlike the accessors, which raise
    // in that case.
    if (self == nullptr || StyleField(self) == nullptr)
        return;
    delete StyleField(self);
    StyleField(self) = nullptr;
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    return scripting_string_new(StyleOf(self).m_Name.c_str());
}

void GUIStyle_set_name(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    GUIStyle& style = StyleOf(self);
    // A null name is stored as an empty one.
    style.m_Name = value != nullptr ? scripting_string_to_engine_string(value) : EngineString();
}

// Offsets 0-3: border, margin, padding, overflow, each left, right, top, bottom.
void* GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index)
{
    // Hands out an address inside the style's own record, not a copy: writes through it change the
    // style, and it holds only until GUIStyle_Cleanup deletes the record. Index 2 gives the
    // padding; an index outside 0 to 3 gives null.
    GUIStyle& style = StyleOf(self);
    RectOffset* offsets[] = {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow};
    return index >= 0 && index < 4 ? offsets[index] : nullptr;
}

// The field is a template argument, so each instantiation is an ordinary function with its own
// address, which is what the registration needs. T must be the field's exact type and must also
// match what the script method returns.
template<class T, T GUIStyle::*Field>
T GUIStyle_Get(ScriptingObjectPtr self)
{
    return StyleOf(self).*Field;
}

// Stores the value as it comes, with no range check, so a number the drawing code does not know is
// kept too.
template<class T, T GUIStyle::*Field>
void GUIStyle_Set(ScriptingObjectPtr self, T value)
{
    StyleOf(self).*Field = value;
}

// Booleans arrive as the script's byte and are stored as 0 or 1.
template<bool GUIStyle::*Field>
int32_t GUIStyle_GetFlag(ScriptingObjectPtr self)
{
    return StyleOf(self).*Field ? 1 : 0;
}

// Any value but 0 counts as true: a 2 written here is read back by GUIStyle_GetFlag as 1.
template<bool GUIStyle::*Field>
void GUIStyle_SetFlag(ScriptingObjectPtr self, int32_t value)
{
    StyleOf(self).*Field = value != 0;
}

// The script's Vector2 is two floats, as Vector2f.
void GUIStyle_INTERNAL_get_contentOffset(ScriptingObjectPtr self, void* value)
{
    // The style is looked up before the pointer test, so a dead style raises even when there is
    // nowhere to write. The other accessors with a value pointer keep the same order.
    GUIStyle& style = StyleOf(self);
    if (value != nullptr)
        Scripting::ValueTo<Vector2f>(value, style.m_ContentOffset);
}

void GUIStyle_INTERNAL_set_contentOffset(ScriptingObjectPtr self, const void* value)
{
    GUIStyle& style = StyleOf(self);
    if (value != nullptr)
        style.m_ContentOffset = Scripting::ValueFrom<Vector2f>(value);
}

// A script style state points at its native state: inside a style's record, or its own.
::GUIStyleState*& StateField(ScriptingObjectPtr self)
{
    // Same layout rule as StyleField. The field alone does not tell whether the state is the
    // object's own allocation or a part of a style's record.
    return *reinterpret_cast<::GUIStyleState**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

::GUIStyleState& StateOf(ScriptingObjectPtr self)
{
    ::GUIStyleState* state = self != nullptr ? StateField(self) : nullptr;
    if (state == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *state;
}

void GUIStyleState_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef");
    // A field that is already set is left alone, so Init does not replace a view into a style with
    // a fresh state.
    if (StateField(self) == nullptr)
        StateField(self) = new ::GUIStyleState();
}

// The script side calls this only for a state of its own, never for a view into a style.
void GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || StateField(self) == nullptr)
        return;
    // A state inside a style is a member of that GUIStyle and not an allocation of its own, so
    // deleting it through a view would corrupt the heap.
    delete StateField(self);
    StateField(self) = nullptr;
}

ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    // The background is held as an instance id and looked up again at each call; 0 means no
    // texture and comes back as null.
    const int32_t id = StateOf(self).m_Background.instanceID;
    return id != 0 ? Scripting::InstanceIDToScriptObject(id) : nullptr;
}

// A texture that is gone or null clears the background.
void GUIStyleState_SetBackgroundInternal(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ::GUIStyleState& state = StateOf(self);
    // The wrapper's native object may already be destroyed while the script object lives on; both
    // that and a null reference store id 0.
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(texture);
    state.m_Background.instanceID = object != nullptr ? object->GetInstanceID() : 0;
}

void GUIStyleState_INTERNAL_get_textColor(ScriptingObjectPtr self, void* value)
{
    ::GUIStyleState& state = StateOf(self);
    if (value != nullptr)
        Scripting::ValueTo<ColorRGBAf>(value, state.m_TextColor);
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const void* value)
{
    ::GUIStyleState& state = StateOf(self);
    if (value != nullptr)
        state.m_TextColor = Scripting::ValueFrom<ColorRGBAf>(value);
}

// States 0-7: normal, hover, active, focused, then the four "on" ones.
void* GUIStyle_INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index)
{
    // As with the offsets, the result points into the style's record and must not be used after
    // the style's Cleanup. Index 5 is 4 + 1, the "on" form of hover; an index outside 0 to 7 gives
    // null.
    GUIStyle& style = StyleOf(self);
    ::GUIStyleState* states[] = {&style.m_Normal, &style.m_Hover, &style.m_Active, &style.m_Focused, &style.m_OnNormal, &style.m_OnHover, &style.m_OnActive,
        &style.m_OnFocused};
    return index >= 0 && index < 8 ? states[index] : nullptr;
}

// The button variant with plain text and an explicit clip rectangle. It reports 0, not pressed,
// outside OnGUI or when a rectangle is missing.
int32_t GUI_INTERNAL_CALL_DoClippedButton(const void* position, ScriptingStringPtr text, const void* clip)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || position == nullptr || clip == nullptr)
        return 0;
    return IMGUI::DoClippedButton(*state, Scripting::ValueFrom<Rectf>(position), TextOf(text), Scripting::ValueFrom<Rectf>(clip)) ? 1 : 0;
}

// The script's Color is four floats, r, g, b and a, as ColorRGBAf; outside OnGUI it has no pass
// to tint.
void GUI_INTERNAL_set_color(const void* value)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state != nullptr && value != nullptr)
        state->passState.color = Scripting::ValueFrom<ColorRGBAf>(value);
}

// The script's scroll offset is copied: a clip cut at its parent's edge does not write back.
void GUIClip_INTERNAL_CALL_Internal_Push(const void* screenRect, const void* scrollOffset, const void* renderOffset, int32_t resetOffset)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || screenRect == nullptr || scrollOffset == nullptr || renderOffset == nullptr)
        return;
    Vector2f scroll = Scripting::ValueFrom<Vector2f>(scrollOffset);
    // The current event goes along with the clip state here and in the pop below, so both must run
    // within the same OnGUI, and each push needs its pop.
    IMGUI::PushClip(state->clip, *state->currentEvent, Scripting::ValueFrom<Rectf>(screenRect), scroll, Scripting::ValueFrom<Vector2f>(renderOffset), resetOffset != 0);
}

void GUIClip_Internal_Pop()
{
    if (IMGUI::DisplayGUIState* state = CurrentState())
        IMGUI::PopClip(state->clip, *state->currentEvent);
}

// Outside OnGUI the ids come from the shared counter alone.
int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    // Only a missing module takes the counter directly, ignoring hint and focus type: a counter at
    // 100 gives 100 and is left at 101. With a module the display's state answers, even at depth
    // 0.
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module == nullptr)
        return IMGUI::GetSharedGUIState().nextControlID++;
    return IMGUI::GetControlID(module->GetCurrentDisplayState(), hint, focusType);
}

// The hot control is asked for without a display: one value serves them all, unlike the keyboard
// control below, which each display state keeps for itself.
int32_t GUIUtility_Internal_GetHotControl()
{
    return IMGUI::GetHotControl();
}

void GUIUtility_Internal_SetHotControl(int32_t id)
{
    IMGUI::SetHotControl(id);
}

int32_t GUIUtility_Internal_GetKeyboardControl()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetCurrentDisplayState().keyboardControl : 0;
}

void GUIUtility_Internal_SetKeyboardControl(int32_t id)
{
    // Without a module the id is dropped, and the getter then reports 0.
    if (IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule())
        module->GetCurrentDisplayState().keyboardControl = id;
}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetCurrentDisplayState().onGUIDepth : 0;
}

float GUIUtility_Internal_GetPixelsPerPoint()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    // Without a module one point counts as one pixel.
    return module != nullptr ? module->GetCurrentDisplayState().pixelsPerPoint : 1.0f;
}

// The script's Vector2 is two floats: the scroll position's y follows the x.
int32_t GUI_INTERNAL_CALL_DoScrollDrag(const void* view, void* scroll, float maxScroll)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || view == nullptr || scroll == nullptr)
        return 0;
    // Both floats are read and written back, but only y takes part in the drag, so x comes back as
    // it was. The write happens whether or not the drag moved anything; the return value tells
    // which.
    Vector2f position = Scripting::ValueFrom<Vector2f>(scroll);
    const bool dragged = IMGUI::DoScrollDrag(*state, Scripting::ValueFrom<Rectf>(view), position.y, maxScroll);
    Scripting::ValueTo(scroll, position);
    return dragged ? 1 : 0;
}
// A script GUIContent's text and image (a texture's instance id) in the native form.
IMGUI::GUIContent ContentOf(ScriptingObjectPtr content)
{
    // Builds a fresh native copy for each call, so nothing native refers to the script object
    // afterwards. Fields are found by name, which ties this to the script class's m_Caption and
    // m_Image.
    IMGUI::GUIContent native;
    if (content == nullptr)
    {
        // A null content is reported and then treated as empty, so the control is still handled
        // instead of the call ending in an exception.
        LogString("GUIContent is null. Use GUIContent.none.", 0, "", 0, 512);
        return native;
    }
    ScriptingClassPtr klass = scripting_object_get_class(content);
    auto reference = [&](const char* name) -> ScriptingObjectPtr {
        ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
        // A field missing from the class reads as null, which gives empty text or no image.
        if (field == nullptr)
            return nullptr;
        ScriptingObjectPtr value = nullptr;
        // The reference is copied out as bytes at the field's offset, which the runtime gives from
        // the start of the object.
        std::memcpy(&value, reinterpret_cast<const char*>(content) + scripting_field_get_offset(field), sizeof(value));
        return value;
    };
    native.text = TextOf(reinterpret_cast<ScriptingStringPtr>(reference("m_Caption")));
    // An image that is null or whose native object is gone leaves the id at its default.
    if (Object* image = Scripting::GetCachedPtrFromScriptingWrapper(reference("m_Image")))
        native.image = image->GetInstanceID();
    return native;
}

// Outside OnGUI there is no display to hold the window: the rectangle comes back unchanged.
void GUI_INTERNAL_CALL_Internal_DoModalWindow(int32_t id, int32_t instanceID, const void* clientRect, ScriptingObjectPtr func, ScriptingObjectPtr content, ScriptingObjectPtr style, ScriptingObjectPtr skin, void* value)
{
    // Without a place for the result nothing is declared either.
    if (clientRect == nullptr || value == nullptr)
        return;
    IMGUI::DisplayGUIState* state = CurrentState();
    const Rectf client = Scripting::ValueFrom<Rectf>(clientRect);
    // The content is converted only when a display state exists, so outside OnGUI a null content
    // is not reported. The window's function does not run here: the declaration stores it, and the
    // caller gets back the rectangle in force, which may be a moved one.
    Scripting::ValueTo<Rectf>(value, state != nullptr ? IMGUI::DeclareScriptModalWindow(*state, id, instanceID, client, func, ContentOf(content), style, skin) : client);
}

void GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect(int32_t id, void* value)
{
    // Works outside OnGUI too, since it only reads the display's window list. No module gives the
    // same zero rectangle as an unknown id.
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (value != nullptr)
        Scripting::ValueTo<Rectf>(value, module != nullptr ? IMGUI::GetWindowRect(module->GetCurrentDisplayState(), id) : Rectf(0, 0, 0, 0));
}

void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int32_t id, const void* rect)
{
    // Takes effect through the window's next declaration, which returns this rectangle in place of
    // the one it was given.
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    if (module != nullptr && rect != nullptr)
        IMGUI::MoveWindow(module->GetCurrentDisplayState(), id, Scripting::ValueFrom<Rectf>(rect));
}

// A script event keeps its native record behind its first field.
InputEventRecord*& EventField(ScriptingObjectPtr self)
{
    // Unlike the style field, this address may outlive its record, because the module's clean-up
    // frees records without touching the script objects. Read it through EventOf, which tests for
    // that.
    return *reinterpret_cast<InputEventRecord**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

// The records script events own; the module's clean-up frees those still alive, so a record
// that is gone is never read, and so does the end of the process for events the collector had
// not finalized yet.
struct EventRecordSet
{
    std::unordered_set<InputEventRecord*> records;
    // ReleaseScriptEventRecords empties the set when it runs, so this frees just the records made
    // after it, or all of them if it did not run, and none twice.
    ~EventRecordSet()
    {
        for (InputEventRecord* record : records)
            delete record;
    }
};

// Made on first use. Whoever reads or changes the set must hold LiveEventLock, as finalizers can
// remove records at any time.
std::unordered_set<InputEventRecord*>& LiveEventRecords()
{
    static EventRecordSet s_Live;
    return s_Live.records;
}

// Finalizers may run on any attached thread.
std::mutex& LiveEventLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}

// Looks the address up by value and does not read through it, so an address whose record has been
// freed can be tested too.
bool IsLiveEventRecord(InputEventRecord* record)
{
    std::lock_guard<std::mutex> guard(LiveEventLock());
    return LiveEventRecords().count(record) != 0;
}

// Every event accessor goes through here. A null object, an event without a record and an event
// whose record was already freed all raise the same exception, so no caller has to tell them
// apart.
InputEventRecord& EventOf(ScriptingObjectPtr self)
{
    InputEventRecord* record = self != nullptr ? EventField(self) : nullptr;
    if (record == nullptr || !IsLiveEventRecord(record))
        Scripting::RaiseNullException("GetRef");
    return *record;
}

void Event_Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    if (self == nullptr)
        Scripting::RaiseNullException("GetRef");
    // A field left over from before a clean-up counts as empty and gets a new record. A live
    // record is kept as it is, and the display index given is then ignored.
    if (EventField(self) == nullptr || !IsLiveEventRecord(EventField(self)))
    {
        EventField(self) = new InputEventRecord(displayIndex);
        // The lock is taken after IsLiveEventRecord has released it; the mutex is not recursive,
        // so calling that function with the lock held would hang.
        std::lock_guard<std::mutex> guard(LiveEventLock());
        LiveEventRecords().insert(EventField(self));
    }
}

// A display still pointing at the record forgets it first (it does not own it), so nothing reads
// freed memory.
void ForgetEventRecord(InputEventRecord* record)
{
    for (int d = 0; d < IMGUI::IMGUIModule::kDisplayCount; ++d)
        if (IMGUI::DisplayGUIState* state = IMGUI::GetDisplayGUIState(d); state != nullptr && state->currentEvent == record)
        {
            // The display gets a copy and not null, because callers such as GUIClip_Internal_Pop
            // dereference the current event without a test. The copy is read from the old record,
            // so this must run before the delete; the flag marks it as the display's own to free.
            state->currentEvent = new InputEventRecord(*record);
            state->ownsCurrentEvent = 1;
        }
}

void Event_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || EventField(self) == nullptr)
        return;
    InputEventRecord* record = EventField(self);
    // Cleared first, so a second Cleanup of the same object returns at the test above.
    EventField(self) = nullptr;
    {
        std::lock_guard<std::mutex> guard(LiveEventLock());
        // Erasing under the lock decides who frees the record. Nothing erased means
        // ReleaseScriptEventRecords has already deleted it, and a second delete would be a double
        // free. The inner block drops the lock before the rest runs.
        if (LiveEventRecords().erase(record) == 0)
            return;
    }
    // Only the master event is ever a display's, and it lives as long as the process: a record
    // finalized on another thread is no display's.
    if (Thread::CurrentThreadIsMainThread())
        ForgetEventRecord(record);
    delete record;
}

// The type as stored, with no regard to clips, focus or the hot control; get_type gives the
// filtered one.
int32_t Event_get_rawType(ScriptingObjectPtr self)
{
    return EventOf(self).type;
}

// Filtered by the GUI state of the event's own display.
int32_t Event_get_type(ScriptingObjectPtr self)
{
    // The display comes from the event's own index and not from the running OnGUI, so this also
    // works between passes. A display without a GUI state gives the raw type.
    InputEventRecord& event = EventOf(self);
    IMGUI::DisplayGUIState* state = IMGUI::GetDisplayGUIState(event.displayIndex);
    return state != nullptr ? IMGUI::FilteredEventType(*state, event) : event.type;
}

void Event_set_type(ScriptingObjectPtr self, int32_t type)
{
    EventOf(self).type = type;
}

int32_t Event_GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    // Like get_type, but answered for one control, so the same event can look different to two
    // controls. The record itself is not changed by asking.
    InputEventRecord& event = EventOf(self);
    IMGUI::DisplayGUIState* state = IMGUI::GetDisplayGUIState(event.displayIndex);
    return state != nullptr ? IMGUI::EventTypeForControl(*state, event, controlID) : event.type;
}

void Event_Internal_GetMousePosition(ScriptingObjectPtr self, void* position)
{
    InputEventRecord& event = EventOf(self);
    if (position != nullptr)
        Scripting::ValueTo<Vector2f>(position, event.mousePosition);
}

// The script sees the GUI's y-down delta; the input's is y up.
void Event_Internal_GetMouseDelta(ScriptingObjectPtr self, void* delta)
{
    InputEventRecord& event = EventOf(self);
    // A wheel delta passes unchanged: (0, 3) stays (0, 3). For other events y is negated: an input
    // delta of (3, 5) reaches the script as (3, -5).
    if (delta != nullptr)
        Scripting::ValueTo<Vector2f>(delta, event.type == InputEventRecord::kScrollWheel ? event.delta : Vector2f(event.delta.x, -event.delta.y));
}

int32_t Event_get_clickCount(ScriptingObjectPtr self)
{
    return EventOf(self).clickCount;
}

void Event_Internal_Use(ScriptingObjectPtr self)
{
    // Written into the record itself. When a display shares it, the controls that come later and
    // the window steps see the event as used as well.
    EventOf(self).type = InputEventRecord::kUsed;
}

void Event_set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex)
{
    // Changes which display's state filters the event from now on; it does not make the record
    // that display's current event, which takes Internal_SetNativeEvent.
    EventOf(self).displayIndex = displayIndex;
}

// The record becomes the current event of its display's GUI state: the two sides share it.
void Event_Internal_SetNativeEvent(ScriptingObjectPtr self, void* record)
{
    InputEventRecord* event = static_cast<InputEventRecord*>(record);
    // The script object is only tested for null; the record that is adopted is the one passed in,
    // and its own display index picks the display.
    if (self == nullptr || event == nullptr)
        Scripting::RaiseNullException("GetRef");
    // A display without a GUI state adopts nothing, and the call ends quietly.
    if (IMGUI::DisplayGUIState* state = IMGUI::GetDisplayGUIState(event->displayIndex))
        IMGUI::AdoptEvent(*state, event);
}

// The rectangle is what keyboard focus cycling would order by; ids are the same either way.
int32_t GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int32_t hint, int32_t focusType, const void* rect)
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    // Without a module or a rectangle this falls back to the plain call, so the script still gets
    // an id.
    if (module == nullptr || rect == nullptr)
        return GUIUtility_GetControlID(hint, focusType);
    return IMGUI::GetControlIDWithRect(module->GetCurrentDisplayState(), hint, focusType, Scripting::ValueFrom<Rectf>(rect));
}

// The unnamed parameter is not used, but it has to stay: the script passes it, and without it
// wrapWidth and size would no longer line up with the arguments.
void GUIStyle_Internal_CalcTextSize(ScriptingStringPtr text, int32_t, float wrapWidth, void* size)
{
    if (size != nullptr)
        Scripting::ValueTo<Vector2f>(size, IMGUI::CalcTextSize(TextOf(text), wrapWidth));
}

// The record of Internal_DrawArguments: the style, the rectangle, then four flags.
struct DrawArguments
{
    ::GUIStyle* style;
    // The record is copied whole from the script's memory, so the order and width of the fields
    // must match the script's struct. A flag is a 4-byte integer here; declared as bool it would
    // shift those after it.
    Rectf rect;
    int32_t isHover, isActive, on, hasKeyboardFocus;
};

::GUIStyle& NativeStyle(void* target)
{
    // For methods where the script passes the native address itself and not the style object. Only
    // null can be caught here, so the caller must keep the style alive for the length of the call.
    if (target == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *static_cast<::GUIStyle*>(target);
}

void GUIStyle_Internal_Draw(ScriptingObjectPtr content, const void* arguments)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (arguments == nullptr)
        return;
    // The style is tested before the display state, so a null style raises outside OnGUI as well,
    // where nothing would be drawn.
    const DrawArguments drawn = Scripting::ValueFrom<DrawArguments>(arguments);
    ::GUIStyle& style = NativeStyle(drawn.style);
    if (state != nullptr)
        IMGUI::Draw(*state, style, drawn.rect, ContentOf(content), drawn.isHover != 0, drawn.isActive != 0, drawn.on != 0,
            drawn.hasKeyboardFocus != 0);
}

// The record of Internal_DrawWithTextSelectionArguments: the style, the rectangle, the two
// selected indices, the cursor and selection colours, then five flags.
struct DrawWithTextSelectionArguments
{
    ::GUIStyle* style;
    Rectf rect;
    // Two integers stand between the rectangle and the colours, and the colours before the flags,
    // so the record cannot share a layout with DrawArguments beyond its rectangle.
    int32_t firstPos, lastPos;
    ColorRGBAf cursorColor, selectionColor;
    int32_t isHover, isActive, on, hasKeyboardFocus, drawSelectionAsComposition;
};

// Drawn in the repaint only, like every text field look.
void GUIStyle_Internal_DrawWithTextSelection(ScriptingObjectPtr content, const void* arguments)
{
    IMGUI::DisplayGUIState* state = CurrentState();
    if (arguments == nullptr)
        return;
    const DrawWithTextSelectionArguments drawn = Scripting::ValueFrom<DrawWithTextSelectionArguments>(arguments);
    ::GUIStyle& style = NativeStyle(drawn.style);
    // Leaving before ContentOf saves reading the content on every other event, and a null content
    // is then reported in the repaint alone.
    if (state == nullptr || state->currentEvent == nullptr || state->currentEvent->type != InputEventRecord::kRepaint)
        return;
    // The order differs from the record's: the flags come first here, then the selected positions
    // and the colours. All flags are integers, so a mix-up would compile.
    IMGUI::DrawWithTextSelection(*state, style, drawn.rect, ContentOf(content), drawn.isHover != 0, drawn.isActive != 0, drawn.on != 0,
        drawn.hasKeyboardFocus != 0, drawn.drawSelectionAsComposition != 0, drawn.firstPos, drawn.lastPos, drawn.cursorColor,
        drawn.selectionColor);
}

void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* target, const void* position, ScriptingObjectPtr content, int32_t controlID, int32_t on)
{
    ::GUIStyle& style = NativeStyle(target);
    IMGUI::DisplayGUIState* state = CurrentState();
    // The caller gives a control id in place of the separate hover, active and keyboard flags that
    // Internal_Draw takes.
    if (state != nullptr && position != nullptr)
        IMGUI::DrawWithControlID(*state, style, Scripting::ValueFrom<Rectf>(position), ContentOf(content), controlID, on != 0);
}

void GUIStyle_Internal_CalcSize(void* target, ScriptingObjectPtr content, void* size)
{
    ::GUIStyle& style = NativeStyle(target);
    // Measuring needs no display state, so a script may ask for sizes outside OnGUI. Without a
    // place for the result nothing is measured.
    if (size != nullptr)
        Scripting::ValueTo<Vector2f>(size, IMGUI::CalcSize(style, ContentOf(content)));
}

void GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* target, ScriptingObjectPtr content, const void* constraints, void* size)
{
    ::GUIStyle& style = NativeStyle(target);
    // Missing constraints are passed on as (0, 0).
    if (size != nullptr)
        Scripting::ValueTo<Vector2f>(size, IMGUI::CalcSizeWithConstraints(style, ContentOf(content), constraints != nullptr ? Scripting::ValueFrom<Vector2f>(constraints) : Vector2f(0, 0)));
}

float GUIStyle_Internal_CalcHeight(void* target, ScriptingObjectPtr content, float width)
{
    return IMGUI::CalcHeight(NativeStyle(target), ContentOf(content), width);
}

void GUIStyle_Internal_CalcMinMaxWidth(void* target, ScriptingObjectPtr content, float* minWidth, float* maxWidth)
{
    ::GUIStyle& style = NativeStyle(target);
    // Measured into locals first because either output may be null; the one that is given is still
    // filled.
    float low = 0.0f, high = 0.0f;
    IMGUI::CalcMinMaxWidth(style, ContentOf(content), &low, &high);
    if (minWidth != nullptr)
        *minWidth = low;
    if (maxWidth != nullptr)
        *maxWidth = high;
}

float GUIStyle_Internal_GetLineHeight(void* target)
{
    return IMGUI::GetLineHeight(NativeStyle(target));
}

ScriptingObjectPtr GUIStyle_GetFontInternal(ScriptingObjectPtr self)
{
    // Like the background, the font is stored as an instance id, and 0 comes back as null.
    const int32_t id = StyleOf(self).m_Font.instanceID;
    return id != 0 ? Scripting::InstanceIDToScriptObject(id) : nullptr;
}

void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    // A font that is null or already destroyed sets id 0 as the default font.
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(font);
    IMGUI::SetDefaultFont(object != nullptr ? object->GetInstanceID() : 0);
}

// The script's Rect: x, y, width and height, as Rectf holds them.
int32_t GUI_INTERNAL_CALL_DoButton(const void* position, ScriptingObjectPtr content, void* style)
{
    ::GUIStyle& native = NativeStyle(style);
    IMGUI::DisplayGUIState* state = CurrentState();
    if (state == nullptr || position == nullptr)
        return 0;
    return IMGUI::DoButton(*state, Scripting::ValueFrom<Rectf>(position), ContentOf(content), native) ? 1 : 0;
}

void GUI_INTERNAL_CALL_DoLabel(const void* position, ScriptingObjectPtr content, void* style)
{
    ::GUIStyle& native = NativeStyle(style);
    IMGUI::DisplayGUIState* state = CurrentState();
    // A label has no result, so outside OnGUI or without a rectangle the call simply does nothing.
    if (state != nullptr && position != nullptr)
        IMGUI::DoLabel(*state, Scripting::ValueFrom<Rectf>(position), ContentOf(content), native);
}

void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* target, const void* position, ScriptingObjectPtr content, int32_t index, void* at)
{
    ::GUIStyle& style = NativeStyle(target);
    // Only measures, so it works outside OnGUI. When the rectangle or the output is missing, the
    // output is left untouched.
    if (position != nullptr && at != nullptr)
        Scripting::ValueTo<Vector2f>(at, IMGUI::GetCursorPixelPosition(style, Scripting::ValueFrom<Rectf>(position), ContentOf(content), index));
}

int32_t GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* target, const void* position, ScriptingObjectPtr content, const void* point)
{
    ::GUIStyle& style = NativeStyle(target);
    // The reverse of the call above: from a point to an index in the text. A missing rectangle or
    // point gives 0, which cannot be told from a real index 0.
    return position != nullptr && point != nullptr ? IMGUI::GetCursorStringIndex(style, Scripting::ValueFrom<Rectf>(position), ContentOf(content), Scripting::ValueFrom<Vector2f>(point)) : 0;
}

void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* target, const void* position, ScriptingObjectPtr content, int32_t index, const void* color)
{
    ::GUIStyle& style = NativeStyle(target);
    IMGUI::DisplayGUIState* state = CurrentState();
    // Unlike the two cursor queries above, this draws and so needs a running OnGUI; the colour has
    // no default and must be given.
    if (state != nullptr && position != nullptr && color != nullptr)
        IMGUI::DrawCursor(*state, style, Scripting::ValueFrom<Rectf>(position), ContentOf(content), index, Scripting::ValueFrom<ColorRGBAf>(color));
}

void GUIStyle_INTERNAL_set_Internal_clipOffset(ScriptingObjectPtr self, const void* value)
{
    GUIStyle& style = StyleOf(self);
    // Stored in the style itself, so it stays in force for later draws until it is set again.
    if (value != nullptr)
        style.m_ClipOffset = Scripting::ValueFrom<Vector2f>(value);
}

// The realtime of the current display's latest press, release or key-down.
float GUIStyle_Internal_GetCursorFlashOffset()
{
    IMGUI::IMGUIModule* module = IMGUI::GetIMGUIModule();
    return module != nullptr ? module->GetLastInputTime(IMGUI::GetCurrentDisplayIndex()) : 0.0f;
}

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// The skin mode does not choose between skins.
ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    // The skin is remembered by instance id and resolved to its script object at each call, so no
    // reference to that object is held here. An id of 0 means not found yet, so a failed load is
    // tried again by the next call.
    static int32_t s_SkinID = 0;
    if (s_SkinID == 0)
    {
        Object* skin = GetBuiltinResourceManager().GetResource(TypeOf<NuboBehaviour>(), Manifest::GUI::kDefaultSkin);
        s_SkinID = skin != nullptr ? skin->GetInstanceID() : 0;
    }
    ScriptingObjectPtr wrapper = s_SkinID != 0 ? Scripting::InstanceIDToScriptObject(s_SkinID) : nullptr;
    // Reached both when the resource did not load and when its id no longer has a script object;
    // the message is logged and the script gets null.
    if (wrapper == nullptr)
        LogString("Failed to find default skin in editor resources!", 0, "", 0, 17);
    return wrapper;
}
}

namespace
{
int32_t Event_get_keyCode(ScriptingObjectPtr self)
{
    return EventOf(self).keyCode;
}
void Event_set_keyCode(ScriptingObjectPtr self, int32_t value)
{
    // Cut to 16 bits: 65537 would be stored as 1.
    EventOf(self).keyCode = uint16_t(value);
}
uint16_t Event_get_character(ScriptingObjectPtr self)
{
    return EventOf(self).character;
}
void Event_set_character(ScriptingObjectPtr self, uint16_t value)
{
    EventOf(self).character = value;
}
int32_t Event_get_modifiers(ScriptingObjectPtr self)
{
    return EventOf(self).modifiers;
}
void Event_set_modifiers(ScriptingObjectPtr self, int32_t value)
{
    EventOf(self).modifiers = value;
}
ScriptingStringPtr Event_get_commandName(ScriptingObjectPtr self)
{
    InputEventRecord& event = EventOf(self);
    // An event without a command name gives the script an empty string, not null.
    return scripting_string_new(event.GetCommandName() != nullptr ? event.GetCommandName() : "");
}

// The oldest queued event moves into the given event's record; an empty queue leaves it as it was.
int32_t Event_PopEvent(ScriptingObjectPtr target)
{
    // The event must already have been through Init. Its record is filled in place, so a display
    // that shares the record sees the new event too.
    InputEventRecord& event = EventOf(target);
    return GetGUIEventManager().PopFront(event) ? 1 : 0;
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    return scripting_string_new(GetCopyBuffer().c_str());
}
void GUIUtility_set_systemCopyBuffer(ScriptingStringPtr text)
{
    SetCopyBuffer(scripting_string_to_engine_string(text));
}
void GUIUtility_set_textFieldInput(int32_t on)
{
    // With no input manager the request is dropped and not remembered for later.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(on != 0);
}

// Members the script side calls that this engine answers without work: the changed flag lives
// on the script side, there is no editor window to repaint and no GUI to leave natively, and
// scrollbars always page.
void GUI_set_changed(int32_t) {}

int32_t GUI_get_usePageScrollbars()
{
    return 1;
}

void GUI_InternalRepaintEditorWindow() {}

void GUIUtility_Internal_ExitGUI() {}
}

// Frees all records that script events still own. The script objects keep their old addresses, but
// EventOf no longer finds those in the set and raises, and Event_Init gives such an object a new
// record.
void ReleaseScriptEventRecords()
{
    std::lock_guard<std::mutex> guard(LiveEventLock());
    for (InputEventRecord* record : LiveEventRecords())
    {
        // Runs with the lock held, which works because ForgetEventRecord does not take it. The
        // copies it makes for displays are not put into the set, so this loop does not see them.
        ForgetEventRecord(record);
        delete record;
    }
    // Without this the deleted addresses would still count as live, and the set's destructor would
    // delete them a second time.
    LiveEventRecords().clear();
}

// Must run before script code calls any of these methods. The address is passed without its type,
// so the compiler cannot compare an adapter's parameters with the script's declaration: a changed
// signature has to be changed on both sides by hand.
void RegisterIMGUIInternalCalls()
{
// Joins string literals, so the name has to be a literal itself: "Event::Init" becomes
// "ZizavEngine.Event::Init". The macro is undefined after its last use below.
#define IMGUI_ICALL(Name, Function) scripting_add_internal_call("ZizavEngine." Name, reinterpret_cast<const void*>(&Function))
    IMGUI_ICALL("Event::get_keyCode", Event_get_keyCode);
    IMGUI_ICALL("Event::set_keyCode", Event_set_keyCode);
    IMGUI_ICALL("Event::get_character", Event_get_character);
    IMGUI_ICALL("Event::set_character", Event_set_character);
    IMGUI_ICALL("Event::get_modifiers", Event_get_modifiers);
    IMGUI_ICALL("Event::set_modifiers", Event_set_modifiers);
    IMGUI_ICALL("Event::get_commandName", Event_get_commandName);
    IMGUI_ICALL("Event::PopEvent", Event_PopEvent);
    // Init and Cleanup belong together: a record that Init puts into the live set leaves it
    // through Cleanup or through ReleaseScriptEventRecords.
    IMGUI_ICALL("Event::Init", Event_Init);
    IMGUI_ICALL("Event::Cleanup", Event_Cleanup);
    IMGUI_ICALL("Event::set_displayIndex", Event_set_displayIndex);
    IMGUI_ICALL("Event::Internal_SetNativeEvent", Event_Internal_SetNativeEvent);
    IMGUI_ICALL("GUIUtility::get_systemCopyBuffer", GUIUtility_get_systemCopyBuffer);
    IMGUI_ICALL("GUIUtility::set_systemCopyBuffer", GUIUtility_set_systemCopyBuffer);
    IMGUI_ICALL("GUIUtility::set_textFieldInput", GUIUtility_set_textFieldInput);
    IMGUI_ICALL("GUIUtility::Internal_ExitGUI", GUIUtility_Internal_ExitGUI);
    IMGUI_ICALL("GUI::set_changed", GUI_set_changed);
    IMGUI_ICALL("GUI::get_usePageScrollbars", GUI_get_usePageScrollbars);
    IMGUI_ICALL("GUI::InternalRepaintEditorWindow", GUI_InternalRepaintEditorWindow);
    IMGUI_ICALL("GUIStyle::Internal_GetLineHeight", GUIStyle_Internal_GetLineHeight);
    IMGUI_ICALL("GUIStyle::Internal_DrawWithTextSelection", GUIStyle_Internal_DrawWithTextSelection);
#undef IMGUI_ICALL
    // The same binding written out, with the full name visible for searching.
    scripting_add_internal_call("ZizavEngine.Event::get_rawType", reinterpret_cast<const void*>(&Event_get_rawType));
    scripting_add_internal_call("ZizavEngine.Event::get_type", reinterpret_cast<const void*>(&Event_get_type));
    scripting_add_internal_call("ZizavEngine.Event::set_type", reinterpret_cast<const void*>(&Event_set_type));
    scripting_add_internal_call("ZizavEngine.Event::GetTypeForControl", reinterpret_cast<const void*>(&Event_GetTypeForControl));
    scripting_add_internal_call("ZizavEngine.Event::Internal_GetMousePosition", reinterpret_cast<const void*>(&Event_Internal_GetMousePosition));
    scripting_add_internal_call("ZizavEngine.Event::Internal_GetMouseDelta", reinterpret_cast<const void*>(&Event_Internal_GetMouseDelta));
    scripting_add_internal_call("ZizavEngine.Event::get_clickCount", reinterpret_cast<const void*>(&Event_get_clickCount));
    scripting_add_internal_call("ZizavEngine.Event::Internal_Use", reinterpret_cast<const void*>(&Event_Internal_Use));
    scripting_add_internal_call("ZizavEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2",
        reinterpret_cast<const void*>(&GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2));
    // Style methods come in two kinds: those that take the script object and go through StyleOf,
    // and those that take the native address and go through NativeStyle. Swapping the two would
    // compile and then read the wrong memory.
    scripting_add_internal_call("ZizavEngine.GUIStyle::Init", reinterpret_cast<const void*>(&GUIStyle_Init));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(&GUIStyle_Cleanup));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_name", reinterpret_cast<const void*>(&GUIStyle_get_name));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_name", reinterpret_cast<const void*>(&GUIStyle_set_name));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_GetStyleStatePtr));
    // Bound separately from the style's own pair: a state reached through GetStyleStatePtr belongs
    // to its style and goes away with it.
    scripting_add_internal_call("ZizavEngine.GUIStyleState::Init", reinterpret_cast<const void*>(&GUIStyleState_Init));
    scripting_add_internal_call("ZizavEngine.GUIStyleState::Cleanup", reinterpret_cast<const void*>(&GUIStyleState_Cleanup));
    scripting_add_internal_call("ZizavEngine.GUIStyleState::GetBackgroundInternal", reinterpret_cast<const void*>(&GUIStyleState_GetBackgroundInternal));
    scripting_add_internal_call("ZizavEngine.GUIStyleState::SetBackgroundInternal", reinterpret_cast<const void*>(&GUIStyleState_SetBackgroundInternal));
    scripting_add_internal_call("ZizavEngine.GUIStyleState::INTERNAL_get_textColor", reinterpret_cast<const void*>(&GUIStyleState_INTERNAL_get_textColor));
    scripting_add_internal_call("ZizavEngine.GUIStyleState::INTERNAL_set_textColor", reinterpret_cast<const void*>(&GUIStyleState_INTERNAL_set_textColor));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_GetRectOffsetPtr));
    // These cannot use the macro as it stands: the comma between the template arguments would be
    // taken as a separator between macro arguments. A getter and its setter must name the same
    // field and type.
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_fontSize", reinterpret_cast<const void*>(&GUIStyle_Get<int32_t, &GUIStyle::m_FontSize>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_fontSize", reinterpret_cast<const void*>(&GUIStyle_Set<int32_t, &GUIStyle::m_FontSize>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_imagePosition", reinterpret_cast<const void*>(&GUIStyle_Get<int32_t, &GUIStyle::m_ImagePosition>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_imagePosition", reinterpret_cast<const void*>(&GUIStyle_Set<int32_t, &GUIStyle::m_ImagePosition>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_fixedWidth", reinterpret_cast<const void*>(&GUIStyle_Get<float, &GUIStyle::m_FixedWidth>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_fixedWidth", reinterpret_cast<const void*>(&GUIStyle_Set<float, &GUIStyle::m_FixedWidth>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_fixedHeight", reinterpret_cast<const void*>(&GUIStyle_Get<float, &GUIStyle::m_FixedHeight>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_fixedHeight", reinterpret_cast<const void*>(&GUIStyle_Set<float, &GUIStyle::m_FixedHeight>));
    // Flags go through the integer adapters, so what crosses to the script is a whole 32-bit 0 or
    // 1 and not a C++ bool.
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_wordWrap", reinterpret_cast<const void*>(&GUIStyle_GetFlag<&GUIStyle::m_WordWrap>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_wordWrap", reinterpret_cast<const void*>(&GUIStyle_SetFlag<&GUIStyle::m_WordWrap>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_stretchWidth", reinterpret_cast<const void*>(&GUIStyle_GetFlag<&GUIStyle::m_StretchWidth>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_stretchWidth", reinterpret_cast<const void*>(&GUIStyle_SetFlag<&GUIStyle::m_StretchWidth>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::get_stretchHeight", reinterpret_cast<const void*>(&GUIStyle_GetFlag<&GUIStyle::m_StretchHeight>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::set_stretchHeight", reinterpret_cast<const void*>(&GUIStyle_SetFlag<&GUIStyle::m_StretchHeight>));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_get_contentOffset", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_get_contentOffset));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_set_contentOffset", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_set_contentOffset));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_CalcTextSize", reinterpret_cast<const void*>(&GUIStyle_Internal_CalcTextSize));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_Draw2));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
        reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex",
        reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_DrawCursor));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_set_Internal_clipOffset));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_GetCursorFlashOffset", reinterpret_cast<const void*>(&GUIStyle_Internal_GetCursorFlashOffset));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_Draw", reinterpret_cast<const void*>(&GUIStyle_Internal_Draw));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_CalcSize", reinterpret_cast<const void*>(&GUIStyle_Internal_CalcSize));
    scripting_add_internal_call("ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints", reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_Internal_CalcSizeWithConstraints));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_CalcHeight", reinterpret_cast<const void*>(&GUIStyle_Internal_CalcHeight));
    scripting_add_internal_call("ZizavEngine.GUIStyle::Internal_CalcMinMaxWidth", reinterpret_cast<const void*>(&GUIStyle_Internal_CalcMinMaxWidth));
    scripting_add_internal_call("ZizavEngine.GUIStyle::GetFontInternal", reinterpret_cast<const void*>(&GUIStyle_GetFontInternal));
    scripting_add_internal_call("ZizavEngine.GUIStyle::SetDefaultFont", reinterpret_cast<const void*>(&GUIStyle_SetDefaultFont));
    scripting_add_internal_call("ZizavEngine.GUISettings::Internal_GetCursorFlashSpeed", reinterpret_cast<const void*>(&GUISettings_Internal_GetCursorFlashSpeed));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetDefaultSkin", reinterpret_cast<const void*>(&GUIUtility_Internal_GetDefaultSkin));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoClippedButton", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoClippedButton));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoLabel));
    // Push and Pop are separate calls, so the script side has to keep them in balance.
    scripting_add_internal_call("ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push", reinterpret_cast<const void*>(&GUIClip_INTERNAL_CALL_Internal_Push));
    scripting_add_internal_call("ZizavEngine.GUIClip::Internal_Pop", reinterpret_cast<const void*>(&GUIClip_Internal_Pop));
    scripting_add_internal_call("ZizavEngine.GUIUtility::GetControlID", reinterpret_cast<const void*>(&GUIUtility_GetControlID));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetHotControl", reinterpret_cast<const void*>(&GUIUtility_Internal_GetHotControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_SetHotControl", reinterpret_cast<const void*>(&GUIUtility_Internal_SetHotControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetKeyboardControl", reinterpret_cast<const void*>(&GUIUtility_Internal_GetKeyboardControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_SetKeyboardControl", reinterpret_cast<const void*>(&GUIUtility_Internal_SetKeyboardControl));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetGUIDepth", reinterpret_cast<const void*>(&GUIUtility_Internal_GetGUIDepth));
    scripting_add_internal_call("ZizavEngine.GUIUtility::Internal_GetPixelsPerPoint", reinterpret_cast<const void*>(&GUIUtility_Internal_GetPixelsPerPoint));
    // Declares the window; the two bindings after it look up and move a window by the same id.
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_Internal_DoModalWindow));
    scripting_add_internal_call("ZizavEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
        reinterpret_cast<const void*>(&GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect));
    scripting_add_internal_call("ZizavEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
        reinterpret_cast<const void*>(&GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_set_color", reinterpret_cast<const void*>(&GUI_INTERNAL_set_color));
    scripting_add_internal_call("ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoScrollDrag));
}
