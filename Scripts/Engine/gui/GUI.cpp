/*
 * Runs immediate-mode GUI controls for scripts, drawing and reacting in the same call, once for
 * every event. BeginGUI opens a pass by resetting skin, tint and changed flag, the controls then
 * run in order, and EndGUI finishes the layout and leaves the pass. What must outlast an event
 * lives in records found by control id, in the engine's hot and keyboard control, or in static
 * fields shared by all controls, such as the repeat timer. Scroll views nest and must be closed in
 * reverse order. The GUILayout part places buttons with a simple moving cursor instead of the
 * layout pass.
 */
#include "Scripts/Engine/gui/GUI.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <string>
#include <typeinfo>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/gui/GUINotNull.h"
#include "Scripts/Engine/gui/GUIControlStateCache.h"
#include "Scripts/Engine/gui/GUIExitSignal.h"
#include "Scripts/Engine/gui/GUILayoutUtility.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"

namespace ZizavEngine
{
namespace
{
// Left and top edges inside, right and bottom outside.
bool GUIContains(const Rect& r, Vector2 p)
{
    return r.Contains(p);
}

// Limits v to [low, high], testing the lower bound first.
float GUIClampLowFirst(float v, float low, float high)
{
    // When high lies below low, a v that is not under low comes out as high: with bounds 0 and
    // -30, 5 gives -30 while -5 gives 0. EndScrollView meets this case when the content is smaller
    // than the view and lifts the result to 0 afterwards.
    if (v < low)
        return low;
    return v > high ? high : v;
}

// A DateTime tick is 100 nanoseconds. The 250 ms wait before a held button repeats is therefore
// 2,500,000 ticks.
constexpr std::int64_t kGUITicksPerMillisecond = 10000;
}

// A view of four offsets inside a script object, which the view keeps alive.
System::IntPtr OffsetView(std::int32_t* first)
{
    System::IntPtr pointer;
    pointer.m_value = first;
    return pointer;
}

Rect GUI::ModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style)
{
    // get_skin raises when no GUI pass is open, so a call from outside OnGUI stops here and the
    // engine is not asked for a window.
    return DoModalWindow(id, clientRect, func, GUIContent::ForText(text), style, get_skin());
}

Rect GUI::DoModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style, GUISkin* skin)
{
    // ownerInstanceID was set by BeginGUI, so the window is tied to the object whose pass is
    // running now.
    return Internal_DoModalWindow(id, GUIUtility::ownerInstanceID, clientRect, func, content, style, skin);
}

Rect GUI::Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
    GUISkin* skin)
{
    // The engine function returns nothing and writes its answer through the last pointer.
    // clientRect is this call's own copy, so passing its address leaves the caller's rectangle
    // alone.
    Rect value {};
    INTERNAL_CALL_Internal_DoModalWindow(id, instanceID, &clientRect, func, content, style, skin, &value);
    return value;
}

void GUI::INTERNAL_CALL_Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect* clientRect, WindowFunction* func, GUIContent* content,
    GUIStyle* style, GUISkin* skin, Rect* value)
{
    // The text names the engine function by its script signature, and the function type given
    // beside it has to agree in the order and width of the arguments. Here and below rectangles,
    // vectors and colours cross as pointers, and booleans as 32-bit integers that are 0 or 1.
    DO2RUR_ICALL(void (*)(std::int32_t, std::int32_t, const void*, System::Object*, System::Object*, System::Object*, System::Object*, void*),
        "ZizavEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow(System.Int32,System.Int32,ZizavEngine.Rect&,ZizavEngine.GUI/WindowFunction,ZizavEngine.GUIContent,ZizavEngine.GUIStyle,ZizavEngine.GUISkin,ZizavEngine.Rect&)");
    icall(id, instanceID, clientRect, func, content, style, skin, value);
}

// Runs a window's function as a pass within the pass. The layout state of the window's id is
// selected first, so that what the function lays out belongs to the window, and the skin that was
// current before is put back at the end.
void GUI::CallWindowDelegate(WindowFunction* func, std::int32_t id, std::int32_t, GUISkin* skin, std::int32_t forceRect, float width, float height,
    GUIStyle* style)
{
    GUILayoutUtility::SelectState(id, true);
    // A window's pass starts as every pass does: white and unchanged.
    s_Color = Color {1.0f, 1.0f, 1.0f, 1.0f};
    s_Changed = false;
    GUISkin* kept = get_skin();
    if (Event::CurrentRawType() == EventType::Layout)
    {
        // Style and forced size are handed over on the Layout event alone; other events begin the
        // window with no style and no hints. With forceRect 0 the hints stay null even on Layout,
        // and width and height are then ignored.
        GUILayoutHintList* hints = nullptr;
        if (forceRect != 0)
        {
            hints = plat::do2rur::NewArray<GUILayoutHint*>(2);
            (*hints)[0] = GUIAutoLayout::HintFixedWidth(width);
            (*hints)[1] = GUIAutoLayout::HintFixedHeight(height);
        }
        GUILayoutUtility::BeginWindowPass(id, style, hints);
    }
    else
        GUILayoutUtility::BeginWindowPass(id, GUIStyle::get_none(), nullptr);
    set_skin(skin);
    GUINotNull(func)->Invoke(id);
    // The layout is worked out after the function has run, because the window's controls are not
    // known before that.
    if (Event::CurrentRawType() == EventType::Layout)
        GUILayoutUtility::LayoutPass();
    set_skin(kept);
}

float GUIUtility::Internal_GetPixelsPerPoint()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.GUIUtility::Internal_GetPixelsPerPoint()");
    return icall();
}

float GUIUtility::get_pixelsPerPoint()
{
    return Internal_GetPixelsPerPoint();
}

std::int32_t GUIUtility::GetControlID(std::int32_t hint, FocusType focus)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t, std::int32_t), "ZizavEngine.GUIUtility::GetControlID(System.Int32,ZizavEngine.FocusType)");
    return icall(hint, static_cast<std::int32_t>(focus));
}

std::int32_t GUIUtility::GetControlID(std::int32_t hint, FocusType focus, Rect position)
{
    return Internal_GetNextControlID2(hint, focus, position);
}

std::int32_t GUIUtility::Internal_GetNextControlID2(std::int32_t hint, FocusType focus, Rect position)
{
    return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, &position);
}

std::int32_t GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(std::int32_t hint, FocusType focus, Rect* position)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t, std::int32_t, const void*),
        "ZizavEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,ZizavEngine.FocusType,ZizavEngine.Rect&)");
    return icall(hint, static_cast<std::int32_t>(focus), position);
}

// The hot control is the one that took the mouse press and gets the drag and release that follow.
// 0 means that no control holds the mouse, which is why the release handlers set it to 0.
std::int32_t GUIUtility::get_hotControl()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.GUIUtility::Internal_GetHotControl()");
    return icall();
}

void GUIUtility::set_hotControl(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GUIUtility::Internal_SetHotControl(System.Int32)");
    icall(value);
}

std::int32_t GUIUtility::get_keyboardControl()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.GUIUtility::Internal_GetKeyboardControl()");
    return icall();
}

void GUIUtility::set_keyboardControl(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GUIUtility::Internal_SetKeyboardControl(System.Int32)");
    icall(value);
}

System::String* GUIUtility::get_systemCopyBuffer()
{
    DO2RUR_ICALL(System::String * (*)(), "ZizavEngine.GUIUtility::get_systemCopyBuffer()");
    return icall();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    DO2RUR_ICALL(void (*)(System::String*), "ZizavEngine.GUIUtility::set_systemCopyBuffer(System.String)");
    icall(value);
}

void GUIUtility::set_textFieldInput(bool value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GUIUtility::set_textFieldInput(System.Boolean)");
    icall(value ? 1 : 0);
}

std::int32_t GUIUtility::Internal_GetGUIDepth()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.GUIUtility::Internal_GetGUIDepth()");
    return icall();
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    // skinKind comes from the latest BeginGUI, so the default skin follows the kind of pass that
    // is running.
    return Internal_GetDefaultSkin(skinKind);
}

GUISkin* GUIUtility::Internal_GetDefaultSkin(std::int32_t skinMode)
{
    DO2RUR_ICALL(System::Object * (*)(std::int32_t), "ZizavEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)");
    return static_cast<GUISkin*>(icall(skinMode));
}

System::Object* GUIUtility::GetControlState(System::Type* type, std::int32_t controlID)
{
    return GUIControlStateCache::GetStateObject(type, controlID);
}

template<class T>
T* GUIUtility::GetControlState(std::int32_t controlID)
{
    // The cast is unchecked and relies on the cache being asked for exactly T's class. Using one
    // control id with two different state classes would break the tie between a control and its
    // record.
    return static_cast<T*>(GUIControlStateCache::GetStateObjectOfClass(plat::do2rur::ClassOf<T>(), controlID));
}
// The template's body is in this source file, so this instantiation is what lets other sources
// link against the TextFieldEditor form.
template TextFieldEditor* GUIUtility::GetControlState<TextFieldEditor>(std::int32_t controlID);

void GUIUtility::RequireGUIPass()
{
    // Controls call this before they take an id or touch state, so a call made outside a pass
    // raises and leaves nothing half done.
    if (Internal_GetGUIDepth() <= 0)
        plat::do2rur::Throw(plat::do2rur::New<System::ArgumentException>(System::String::New("You can only call GUI functions from inside OnGUI.")));
}

void GUIUtility::TakeCapture()
{
    if (takeCaptureHook != nullptr)
        takeCaptureHook();
}

void GUIUtility::RemoveCapture()
{
    if (removeCaptureHook != nullptr)
        removeCaptureHook();
}

bool GUIUtility::ProcessEvent(std::int32_t instanceID, System::IntPtr nativeEvent)
{
    // Without a handler the event counts as not processed.
    return processEventHandler != nullptr && processEventHandler(instanceID, nativeEvent);
}

void GUIUtility::BeginGUI(std::int32_t skinMode, std::int32_t instanceID, std::int32_t useGUILayout)
{
    // The skin kind must be stored before ClearGlobalGUIState below, which applies the default
    // skin and looks it up by this value.
    skinKind = skinMode;
    ownerInstanceID = instanceID;
    // The engine started the pass with a white tint; the copy kept here follows.
    GUI::s_Color = Color {1.0f, 1.0f, 1.0f, 1.0f};
    ClearGlobalGUIState();
    if (useGUILayout != 0)
        GUILayoutUtility::BeginPass(instanceID);
}

// The exit comes last whatever the steps before it do; their failure then goes on to the engine.
void GUIUtility::EndGUI(std::int32_t layoutType)
{
    try
    {
        // A layoutType of 0 means that the pass ran without layout. On the Layout event 1 and 2
        // choose between the two layout passes, and another non-zero value runs neither.
        if (layoutType != 0 && Event::CurrentRawType() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::LayoutPass();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFullScreenPass();
        }
        // The owner's layout state is selected again here, since a window run during the pass may
        // have left its own selected.
        GUILayoutUtility::SelectState(ownerInstanceID, false);
        GUIContent::ResetScratch();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    // The pass is left first, whatever the exception is; the answer only tells how
    // ExceptionEndsGUI judged it.
    Internal_ExitGUI();
    return ExceptionEndsGUI(exception);
}

bool GUIUtility::EndContainerGUIFromException(System::Exception* exception)
{
    return endContainerHandler != nullptr && endContainerHandler(exception);
}

void GUIUtility::ClearGlobalGUIState()
{
    // ApplySkin is called directly because set_skin insists on an open pass. Null stands for the
    // default skin.
    GUI::ApplySkin(nullptr);
    GUI::set_changed(false);
}

bool GUIUtility::IsGUIExitSignal(System::Exception* exception)
{
    // A call made by reflection wraps what it raised, possibly several times, so the wrappers are
    // peeled off: a TargetInvocationException around another one around a GUIExitSignal still
    // counts. A wrapper with nothing inside stays as it is and gives false. The final test wants
    // the exact class, not a derived one.
    while (exception != nullptr && exception->get_InnerException() != nullptr &&
           std::strcmp(do2rur_class_get_name(exception->do2rurClass), "TargetInvocationException") == 0)
        exception = exception->get_InnerException();
    return exception != nullptr && exception->do2rurClass == plat::do2rur::ClassOf<GUIExitSignal>();
}

// Finds the display mask that a GUITargetAttribute gives to an instance method of this name. The
// answer is -1 when the class or name is missing or when no such method carries the attribute.
std::int32_t GUITargetAttribute::GetGUITargetAttrValue(System::Type* klass, System::String* methodName)
{
    Do2rurClass* owner = klass != nullptr ? do2rur_class_from_system_type(klass) : nullptr;
    if (owner == nullptr || methodName == nullptr)
        return -1;
    const std::string name = methodName->ToUtf8();
    Do2rurClass* target = plat::do2rur::ClassOf<GUITargetAttribute>();
    // The class's own method comes first, then the bases' methods of that name it stands for.
    for (Do2rurClass* c = owner; c != nullptr; c = do2rur_class_get_parent(c))
    {
        // A null iterator starts the method list from its beginning, so it has to be reset for
        // each class on the way up.
        void* iterator = nullptr;
        while (Do2rurMethod* method = do2rur_class_get_methods(c, &iterator))
        {
            // Static methods and other names are skipped. A match without the attribute does not
            // end the search: if the class's own OnGUI has none and its base's OnGUI has one with
            // mask 2, the result is 2.
            if (!do2rur_method_is_instance(method) || name != do2rur_method_get_name(method))
                continue;
            // The attributes are fetched by their common base class, and the loop then picks the
            // one whose class is exactly GUITargetAttribute.
            auto* attributes = plat::do2rur::Array<System::Object*>::Of(do2rur_method_get_attributes(method, plat::do2rur::ClassOf<System::Attribute>()));
            for (std::int32_t i = 0; i < attributes->Length(); ++i)
                if (do2rur_object_get_class((*attributes)[i]) == target)
                    return static_cast<GUITargetAttribute*>((*attributes)[i])->displayMask;
        }
    }
    return -1;
}

bool GUI::Button(Rect position, System::String* text)
{
    return Button(position, GUIContent::ForText(text), get_skin()->get_button());
}

bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    return DoButton(position, content, GUINotNull(style)->m_Ptr);
}

bool GUI::DoButton(Rect position, GUIContent* content, System::IntPtr style)
{
    return INTERNAL_CALL_DoButton(&position, content, style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect* position, GUIContent* content, System::IntPtr style)
{
    DO2RUR_ICALL(std::int32_t(*)(const void*, System::Object*, void*), "ZizavEngine.GUI::INTERNAL_CALL_DoButton(ZizavEngine.Rect&,ZizavEngine.GUIContent,System.IntPtr)");
    return icall(position, content, style.m_value) != 0;
}

void GUI::set_changed(bool value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GUI::set_changed(System.Boolean)");
    // The flag exists twice, here and in the engine. Both copies are written together so that code
    // reading either one sees the same value.
    s_Changed = value;
    icall(value ? 1 : 0);
}

bool GUI::get_usePageScrollbars()
{
    DO2RUR_ICALL(std::int32_t(*)(), "ZizavEngine.GUI::get_usePageScrollbars()");
    return icall() != 0;
}

void GUI::InternalRepaintEditorWindow()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GUI::InternalRepaintEditorWindow()");
    icall();
}

void GUIUtility::Internal_ExitGUI()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GUIUtility::Internal_ExitGUI()");
    icall();
}

void GUI::set_color(Color value)
{
    // As with the changed flag, the tint is kept here and also sent to the engine, which gets it
    // through a pointer to the local argument.
    s_Color = value;
    INTERNAL_set_color(&value);
}

void GUI::INTERNAL_set_color(Color* value)
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.GUI::INTERNAL_set_color(ZizavEngine.Color&)");
    icall(value);
}

void GUI::Label(Rect position, System::String* text)
{
    Label(position, GUIContent::ForText(text), get_skin()->get_label());
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    INTERNAL_CALL_DoLabel(&position, content, GUINotNull(style)->m_Ptr);
}

void GUI::INTERNAL_CALL_DoLabel(Rect* position, GUIContent* content, System::IntPtr style)
{
    DO2RUR_ICALL(void (*)(const void*, System::Object*, void*), "ZizavEngine.GUI::INTERNAL_CALL_DoLabel(ZizavEngine.Rect&,ZizavEngine.GUIContent,System.IntPtr)");
    icall(position, content, style.m_value);
}

void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    // The id is taken on every event although it is used on Repaint alone. Ids depend on the order
    // of the requests, so skipping one here would shift the ids of the controls that follow.
    const std::int32_t id = GUIUtility::GetControlID(boxHint, FocusType::Passive);
    if (Event::get_current()->get_type() == EventType::Repaint)
        GUINotNull(style)->Draw(position, content, id, false);
}

// A button that reports true for as long as it is held. A press takes the mouse but returns false;
// after that each Repaint with the pointer inside returns true, and so does a release inside.
// Callers that want steps at a steady pace have to time them, as ScrollbarArrowButton does.
bool GUI::RepeatButtonControl(Rect position, GUIContent* content, GUIStyle* style, FocusType focus)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t id = GUIUtility::GetControlID(repeatButtonHint, focus, position);
    Event* current = Event::get_current();
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (GUIContains(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        // Only the control that took the press answers the release. Letting go outside the
        // rectangle still frees the mouse but returns false.
        if (GUIUtility::get_hotControl() == id)
        {
            GUIUtility::set_hotControl(0);
            current->Use();
            return GUIContains(position, current->get_mousePosition());
        }
        return false;
    case EventType::Repaint:
        GUINotNull(style)->Draw(position, content, id, false);
        // Holding the button and dragging off it pauses the result, and coming back resumes it,
        // since the mouse stays with this id until the release.
        return id == GUIUtility::get_hotControl() && GUIContains(position, current->get_mousePosition());
    default:
        return false;
    }
}

void GUI::TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style)
{
    TextFieldControl(position, id, content, multiline, maxLength, style, nullptr);
}

void GUI::TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style,
    System::String* secureText)
{
    TextFieldControl(position, id, content, multiline, maxLength, style, secureText, 0);
}

// Gives a run of mask characters as long as the text, but only on Repaint and MouseDown; other
// events get the real text back. Six letters with '*' become "******", and null becomes an empty
// mask. The length counts UTF-16 units, so a character made of two units shows two mask
// characters.
System::String* GUI::MaskedTextToShow(System::String* text, char16_t maskChar)
{
    const std::int32_t type = Event::get_current()->get_type();
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return text;
    return StringOf(std::u16string(std::size_t(text != nullptr ? text->get_Length() : 0), maskChar));
}

namespace
{
// The content's text cut to the maximum length when that is 0 or more; a character of two code
// units that the cut would halve goes whole, so the text never ends in half a character.
void CutToMaxLength(GUIContent* content, std::int32_t maxLength)
{
    System::String* text = content->get_text();
    if (maxLength < 0 || text == nullptr || text->get_Length() <= maxLength)
        return;
    // 0xD800 to 0xDBFF are the first halves of UTF-16 pairs. For "ab" followed by such a pair and
    // a limit of 3, the unit at index 2 is a first half, so the cut moves back to 2 and leaves
    // "ab". A limit of 0 empties the text, and a negative one means no limit.
    std::int32_t length = maxLength;
    if (length > 0 && text->Chars()[length - 1] >= 0xD800 && text->Chars()[length - 1] <= 0xDBFF)
        --length;
    content->set_text(System::String::NewUtf16(text->Chars(), length));
}

bool ScreenKeyboardSupported()
{
    // The hook, when set, decides in place of the platform's own answer.
    return GUI::screenKeyboardSupported != nullptr ? GUI::screenKeyboardSupported() : TouchScreenKeyboard::get_isSupported();
}

// A press inside the field takes the on-screen keyboard from any other field and opens it on
// this field's text.
void OpenScreenKeyboard(Rect position, std::int32_t id, GUIContent* content, bool multiline, System::String* secureText, TextFieldEditor* editor,
    Event* current)
{
    if (!GUIContains(position, current->get_mousePosition()))
        return;
    GUIUtility::set_hotControl(id);
    // -1 stands for no active field. The other field's keyboard must be closed before
    // activeTextFieldId is overwritten below, because that id is what leads to the editor holding
    // its handle.
    if (GUI::activeTextFieldId != -1 && GUI::activeTextFieldId != id)
    {
        auto* other = GUIUtility::GetControlState<TextFieldEditor>(GUI::activeTextFieldId);
        if (other != nullptr && other->keyboardHandle != nullptr)
        {
            static_cast<TouchScreenKeyboard*>(other->keyboardHandle)->Destroy();
            other->keyboardHandle = nullptr;
        }
    }
    GUI::activeTextFieldId = id;
    if (GUIUtility::get_keyboardControl() != id)
        GUIUtility::set_keyboardControl(id);
    // A second press on the same field would otherwise replace the handle while the old keyboard
    // was still open.
    if (editor->keyboardHandle != nullptr)
        static_cast<TouchScreenKeyboard*>(editor->keyboardHandle)->Destroy();
    // For a secure field the keyboard starts from secureText instead of the content, and the same
    // test switches on its secure entry.
    editor->keyboardHandle = TouchScreenKeyboard::Open(secureText != nullptr ? secureText : content->get_text(), 0, true, multiline, secureText != nullptr,
        false, System::String::New(""));
    current->Use();
}

// The open on-screen keyboard's text becomes the content's; once the keyboard is done it is let
// go and the field has changed.
void FollowScreenKeyboard(GUIContent* content, std::int32_t maxLength, TextFieldEditor* editor)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(editor->keyboardHandle);
    if (keyboard == nullptr)
        return;
    content->set_text(keyboard->get_text());
    // Open was not told the limit, so the keyboard may hold more text than the field allows. The
    // cut is repeated on each Repaint, and get_done is asked only after the latest text has been
    // taken over.
    CutToMaxLength(content, maxLength);
    if (keyboard->get_done())
    {
        // Its record goes now rather than whenever the collector finalizes it.
        keyboard->Destroy();
        editor->keyboardHandle = nullptr;
        GUI::set_changed(true);
    }
}

// A secure field shows its mask; the content keeps the text.
void DrawScreenKeyboardField(Rect position, std::int32_t id, GUIContent* content, GUIStyle* style, System::String* secureText, char16_t maskChar)
{
    GUINotNull(style);
    if (secureText != nullptr)
    {
        // This runs on Repaint, one of the events for which MaskedTextToShow really masks. The
        // content is borrowed for the drawing and gets its text back straight after, so the caller
        // does not read the mask as the field's value.
        System::String* shown = content->get_text();
        content->set_text(GUI::MaskedTextToShow(shown, maskChar));
        style->Draw(position, content, id, false);
        content->set_text(shown);
    }
    else
        style->Draw(position, content, id, false);
}

// A double click selects the word at the cursor and a triple click the paragraph, where the
// skin asks for it; a drag from there grows the selection by whole units.
void SelectUnitOnClick(TextFieldEditor* editor, Event* current)
{
    // Expects the cursor to be at the click already, since the word or paragraph is chosen from
    // there. Other click counts, and units switched off in the skin's settings, leave the plain
    // cursor placement. dragOriginIndex is read after the selection, so a following drag starts
    // from the caret the selection left.
    GUISettings* settings = GUI::get_skin()->get_settings();
    if (current->get_clickCount() == 2 && settings->get_selectWordOnDoubleClick())
    {
        editor->SelectWordAtCursor();
        editor->wholeUnitDrag = true;
        editor->SetDragSnapUnit(DragSnapUnit::Words);
        editor->dragOriginIndex = editor->get_caretIndex();
    }
    else if (current->get_clickCount() == 3 && settings->get_selectLineOnTripleClick())
    {
        editor->SelectParagraphAtCursor();
        editor->wholeUnitDrag = true;
        editor->SetDragSnapUnit(DragSnapUnit::Paragraphs);
        editor->dragOriginIndex = editor->get_caretIndex();
    }
}

// What a key press did to a field edited from the keyboard: a key the field does not take
// (another field's, a tab, a new line in a single line) passes on untouched.
enum class TypedKey
{
    PassOn,
    Unchanged,
    Changed,
};

// Applies one key press to the editor, testing in a fixed order: editing commands first, then keys
// to pass on, then characters the font can show, then an input method's composition. The result
// tells the caller whether to return at once, carry on, or also store the text as changed.
TypedKey TypeIntoTextField(std::int32_t id, GUIContent* content, bool multiline, GUIStyle* style, TextFieldEditor* editor, Event* current)
{
    if (GUIUtility::get_keyboardControl() != id)
        return TypedKey::PassOn;
    // A key the editor handles itself counts as Changed without a comparison of the texts.
    if (editor->ProcessKey(current))
    {
        current->Use();
        content->set_text(editor->get_text());
        return TypedKey::Changed;
    }
    const char16_t c = current->get_character();
    // A tab can arrive as a key code or as a character, so both are tested; passing it on leaves
    // it for others to act on.
    if (current->get_keyCode() == 9 || c == u'\t')
        return TypedKey::PassOn;
    // In a single-line field a new line passes on unless Alt is held. With Alt it reaches the
    // insertion below, which takes a new line without asking the font.
    if (c == u'\n' && !multiline && (current->get_modifiers() & EventModifiers::Alt) == 0)
        return TypedKey::PassOn;
    // The field's own font decides which characters it can show; a field without one
    // shows the skin's.
    Font* font = GUINotNull(style)->get_font();
    if (font == nullptr)
        font = GUI::get_skin()->get_font();
    // With no font at all, a new line is the one character that can still be typed. Character 0
    // means that the event carries no text and is handled further down.
    if (c == u'\n' || (c != 0 && font != nullptr && font->HasCharacter(c)))
    {
        editor->Insert(c);
        return TypedKey::Changed;
    }
    // A character the font lacks is dropped, but the answer is Unchanged and not PassOn, so the
    // caller still finishes its work for the focused field.
    if (c != 0)
        return TypedKey::Unchanged;
    TypedKey typed = TypedKey::Unchanged;
    // No character came with the key. If an input method is in the middle of composing, the
    // selected text is removed now, because the composed text takes its place. The event is used
    // up either way.
    System::String* composition = Input::get_compositionString();
    if (composition != nullptr && composition->get_Length() > 0)
    {
        editor->OverwriteSelection(System::String::New(""));
        typed = TypedKey::Changed;
    }
    current->Use();
    return typed;
}
}

// Runs a text field for one event. The content is the master copy: it is cut and loaded into the
// editor at the start, edited there, and copied back when something changed. The editor, found by
// id, keeps caret, selection and focus between events.
void GUI::TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style,
    System::String* secureText, char16_t maskChar)
{
    GUIUtility::RequireGUIPass();
    GUINotNull(content);
    // The cut comes before set_text below, so the editor too starts from a text within the limit.
    CutToMaxLength(content, maxLength);
    auto* editor = GUINotNull(GUIUtility::GetControlState<TextFieldEditor>(id));
    editor->set_text(content->get_text());
    editor->set_position(position);
    editor->multiline = multiline;
    editor->style = style;
    editor->controlId = id;
    editor->passwordMode = secureText != nullptr;
    editor->CheckFocusChange();
    Event* current = Event::get_current();
    // With an on-screen keyboard the field follows that keyboard's text. This branch returns, so
    // the drag, selection and key handling further down is for hardware keyboards.
    if (ScreenKeyboardSupported())
    {
        switch (current->GetTypeForControl(id))
        {
        case EventType::MouseDown: OpenScreenKeyboard(position, id, content, multiline, secureText, editor, current); break;
        case EventType::Repaint:
            FollowScreenKeyboard(content, maxLength, editor);
            DrawScreenKeyboardField(position, id, content, style, secureText, maskChar);
            break;
        default: break;
        }
        editor->MaybeRecomputeScroll(current);
        return;
    }

    bool changed = false;
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (!GUIContains(position, current->get_mousePosition()))
            break;
        // The hot control brings the later drag and release to this field, while the keyboard
        // control brings it the typing.
        GUIUtility::set_hotControl(id);
        GUIUtility::set_keyboardControl(id);
        editor->hasFocus = true;
        // The cursor must be placed before SelectUnitOnClick, which grows the selection from the
        // cursor's position.
        editor->PlaceCursorAt(current->get_mousePosition());
        SelectUnitOnClick(editor, current);
        current->Use();
        break;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            break;
        // The release ends dragging by whole words or paragraphs and makes the caret the origin
        // for what comes next.
        editor->wholeUnitDrag = false;
        editor->dragOriginIndex = editor->get_caretIndex();
        GUIUtility::set_hotControl(0);
        current->Use();
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() != id)
            break;
        if ((current->get_modifiers() & EventModifiers::Shift) != 0)
            editor->PlaceCursorAt(current->get_mousePosition());
        else
            editor->ExtendSelectionTo(current->get_mousePosition());
        current->Use();
        break;
    case EventType::KeyDown:
    {
        const TypedKey typed = TypeIntoTextField(id, content, multiline, style, editor, current);
        // Returning here skips the rest on purpose: a key passed on must not be used up, and the
        // field must not ask for text input because of it.
        if (typed == TypedKey::PassOn)
            return;
        changed = typed == TypedKey::Changed;
        break;
    }
    case EventType::Repaint:
        // An unfocused field is drawn as plain styled content. The focused one is drawn by the
        // editor, which knows the caret and the selection.
        if (GUIUtility::get_keyboardControl() != id)
            GUINotNull(style)->Draw(position, content, id, false);
        else
            editor->DrawWithCursor(content->get_text());
        break;
    default: break;
    }
    // Asked for again on each event while the field has keyboard focus, so that the engine keeps
    // delivering typed text.
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (changed)
    {
        s_Changed = true;
        // The limit is applied to the content, not to the editor. With a limit of 3, typing d
        // after "abc" leaves "abcd" in the editor and "abc" in the content, and the editor is
        // loaded from the content again at the next event.
        content->set_text(editor->get_text());
        CutToMaxLength(content, maxLength);
        current->Use();
    }
    editor->MaybeRecomputeScroll(current);
}

GUISkin* GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    // The skin is filled in on first use, so callers may read styles from it without setting one
    // first.
    if (currentSkin == nullptr)
        ApplySkin(nullptr);
    return currentSkin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIPass();
    ApplySkin(value);
}

void GUI::ApplySkin(GUISkin* skin)
{
    // The object's own conversion to bool decides, not a comparison with null, so a skin for which
    // it answers false is replaced by the default as well. Activate runs even when the same skin
    // is applied again.
    currentSkin = ZizavEngine::Object::op_Implicit(skin) ? skin : GUIUtility::GetDefaultSkin();
    if (currentSkin != nullptr)
        currentSkin->Activate();
}

std::int64_t GUI::NowTicks()
{
    // The hook replaces the system clock for all repeat timing in the scrollbars and sliders.
    if (clockOverride != nullptr)
        return clockOverride();
    return System::DateTime::get_Now().get_Ticks();
}

// Opens a scrolled area: decides which scrollbars are needed, runs them, and pushes a clip that
// shifts the content. It returns the new scroll position, which the caller must store and pass in
// next time. Each call needs a matching EndScrollView to take the clip and the record off again.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
    GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t id = GUIUtility::GetControlID(scrollViewHint, FocusType::Passive);
    ScrollViewRecord* state = GUIUtility::GetControlState<ScrollViewRecord>(id);
    // A wheel turn is handled in EndScrollView, when the caller already has this method's result.
    // The new position therefore waits in the record and replaces the caller's value here, once.
    if (state->pendingApply)
    {
        scrollPosition = state->scrollPosition;
        state->pendingApply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->contentArea = viewRect;
    state->clipArea = viewRect;
    state->clipArea.m_Width = position.m_Width;
    state->clipArea.m_Height = position.m_Height;
    if (scrollViewRecords == nullptr)
        scrollViewRecords = plat::do2rur::New<System::Collections::Generic::List<ScrollViewRecord*>>();
    // The records form a stack: EndScrollView takes the last one, so an inner view closes before
    // the outer one.
    scrollViewRecords->Add(state);
    Rect clip = position;
    Event* current = Event::get_current();
    const std::int32_t type = current->get_type();
    if (type == EventType::Layout)
    {
        // No bars run on Layout, yet their ids are still taken: a slider and two arrow buttons for
        // each bar, six in all. The order must match ScrollbarControl, or controls after the view
        // would have other ids on Layout than on the events that follow.
        const std::int32_t hints[] = {sliderHint, repeatButtonHint, repeatButtonHint, sliderHint, repeatButtonHint, repeatButtonHint};
        for (std::int32_t hint : hints)
            GUIUtility::GetControlID(hint, FocusType::Passive);
    }
    else if (type != EventType::Used)
    {
        bool needsHorizontal = false, needsVertical = false;
        // Takes the bar's thickness and the margin above it off the visible height. It is shared
        // because the need for a horizontal bar can show up at two points below.
        auto applyHorizontal = [&] {
            GUIStyle* bar = GUINotNull(horizontalScrollbar);
            const float taken = bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
            state->clipArea.m_Height = position.m_Height - taken;
            clip.m_Height -= taken;
        };
        if (alwaysShowHorizontal || viewRect.m_Width > clip.m_Width)
        {
            needsHorizontal = true;
            applyHorizontal();
        }
        // The height is compared after a horizontal bar has taken its share, since that alone can
        // make a vertical bar necessary.
        if (alwaysShowVertical || viewRect.m_Height > clip.m_Height)
        {
            needsVertical = true;
            GUIStyle* bar = GUINotNull(verticalScrollbar);
            const float taken = bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
            state->clipArea.m_Width = position.m_Width - taken;
            clip.m_Width -= taken;
            // A vertical bar can in turn make the content too wide. In a 200 by 100 view with 200
            // by 300 content, a bar 15 wide with a margin of 1 leaves 184, so the horizontal bar
            // is needed after all and takes its height too.
            if (!needsHorizontal && viewRect.m_Width > clip.m_Width)
            {
                needsHorizontal = true;
                applyHorizontal();
            }
        }
        // Hover follows the pointer alone: the view is never held and never has keyboard focus.
        if (type == EventType::Repaint && background != GUIStyle::get_none())
            GUINotNull(background)->Draw(position, GUIContains(position, current->get_mousePosition()), false, needsHorizontal && needsVertical, false);
        // Stands in for a bar that does not run by taking its three ids, so the count of ids stays
        // the same whether or not the bar appears.
        auto reserveOneScrollbar = [] {
            GUIUtility::GetControlID(sliderHint, FocusType::Passive);
            GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
            GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
        };
        if (needsHorizontal && horizontalScrollbar != GUIStyle::get_none())
        {
            const float h = horizontalScrollbar->get_fixedHeight();
            // The size given to the bar is at most the content's own width, so a bar that is shown
            // although everything fits has a thumb that fills the range instead of exceeding it.
            scrollPosition.x = HorizontalScrollbar(Rect {position.m_XMin, position.m_YMin + position.m_Height - h, clip.m_Width, h}, scrollPosition.x,
                std::min(clip.m_Width, viewRect.m_Width), 0.0f, viewRect.m_Width, horizontalScrollbar);
        }
        else
        {
            reserveOneScrollbar();
            // A bar with a real style that isn't needed means that all the content is visible, so
            // the scroll returns to 0. With the empty style the view still scrolls without a bar:
            // content 300 wide in a view of 200 allows 0 to 100.
            if (horizontalScrollbar != GUIStyle::get_none())
                scrollPosition.x = 0.0f;
            else
                scrollPosition.x = GUIClampLowFirst(scrollPosition.x, 0.0f, std::max(0.0f, viewRect.m_Width - position.m_Width));
        }
        if (needsVertical && verticalScrollbar != GUIStyle::get_none())
        {
            const float w = verticalScrollbar->get_fixedWidth();
            // The vertical bar uses the clip's height, which the horizontal bar has already
            // shortened, so the two do not overlap in the corner.
            scrollPosition.y = VerticalScrollbar(
                Rect {clip.m_XMin + clip.m_Width + static_cast<float>(verticalScrollbar->get_margin()->get_left()), clip.m_YMin, w, clip.m_Height},
                scrollPosition.y, std::min(clip.m_Height, viewRect.m_Height), 0.0f, viewRect.m_Height, verticalScrollbar);
        }
        else
        {
            reserveOneScrollbar();
            if (verticalScrollbar != GUIStyle::get_none())
                scrollPosition.y = 0.0f;
            else
                scrollPosition.y = GUIClampLowFirst(scrollPosition.y, 0.0f, std::max(0.0f, viewRect.m_Height - position.m_Height));
        }
    }
    // The content moves against the scroll, and its origin is brought to the clip's corner: a
    // scroll of 30.4 with content starting at 10 gives -40.4, rounded to -40. Rounding keeps the
    // content at whole units.
    const Vector2 offset {RoundHalfEven(-scrollPosition.x - viewRect.m_XMin), RoundHalfEven(-scrollPosition.y - viewRect.m_YMin)};
    // The clip is pushed on every event, Layout and Used included, because EndScrollView pops one
    // on every event.
    GUIClip::Internal_Push(clip, offset, Vector2 {0.0f, 0.0f}, false);
    return scrollPosition;
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t count = scrollViewRecords != nullptr ? scrollViewRecords->Count() : 0;
    // Tested before the pop, so a call without an open view raises and does not remove a clip that
    // belongs to something else.
    if (count == 0)
        plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New("Stack empty.")));
    ScrollViewRecord* state = plat::do2rur::Cast<ScrollViewRecord>((*scrollViewRecords)[count - 1]);
    GUIClip::Pop();
    // The stack is shortened by copying all but the last record into a new list: from A, B the
    // list with A remains.
    auto* kept = plat::do2rur::New<System::Collections::Generic::List<ScrollViewRecord*>>();
    for (std::int32_t i = 0; i + 1 < count; ++i)
        kept->Add((*scrollViewRecords)[i]);
    scrollViewRecords = kept;
    Event* current = Event::get_current();
    // The wheel is handled at the end of the view so that controls inside come first. An inner
    // scroll view closes earlier and uses the event, and the outer one then no longer sees a wheel
    // event.
    if (!handleScrollWheel || current->get_type() != EventType::ScrollWheel)
        return;
    GUINotNull(state);
    if (!GUIContains(state->position, current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    Vector2 scroll = state->scrollPosition;
    // One unit of wheel movement scrolls 20. With content 300 high and 100 visible the range is 0
    // to 200, so a delta of 3 at position 180 aims for 240 and ends at 200.
    scroll.x = GUIClampLowFirst(scroll.x + delta.x * 20.0f, 0.0f, state->contentArea.m_Width - state->clipArea.m_Width);
    scroll.y = GUIClampLowFirst(scroll.y + delta.y * 20.0f, 0.0f, state->contentArea.m_Height - state->clipArea.m_Height);
    // Content smaller than the visible area makes the upper bound negative, and the clamp may
    // return it; the position is brought back to 0.
    if (scroll.x < 0.0f)
        scroll.x = 0.0f;
    if (scroll.y < 0.0f)
        scroll.y = 0.0f;
    state->scrollPosition = scroll;
    state->pendingApply = true;
    current->Use();
}

float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horizontal, std::int32_t id)
{
    GUIUtility::RequireGUIPass();
    // An id of 0 means that the caller has none. ScrollbarControl passes its own, so the slider
    // does not take a second id and upset the order.
    if (id == 0)
        id = GUIUtility::GetControlID(sliderHint, FocusType::Passive, position);
    // The handler lives for this one event. What a drag needs later is kept in the record for the
    // id and in GUI's static fields.
    SliderHandler handler {position, value, size, start, end, slider, thumb, horizontal, id};
    return handler.Handle();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* style)
{
    GUISkin* skin = get_skin();
    // The other parts' styles are found by name in the skin: a style named "bar" leads to
    // "barthumb", "barleftbutton" and "barrightbutton". A style without a name counts as having an
    // empty one.
    const std::string name = GUINotNull(style)->get_name() != nullptr ? style->get_name()->ToUtf8() : std::string();
    return ScrollbarControl(position, value, size, leftValue, rightValue, style, skin->GetStyle(System::String::New((name + "thumb").c_str())),
        skin->GetStyle(System::String::New((name + "leftbutton").c_str())), skin->GetStyle(System::String::New((name + "rightbutton").c_str())), true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style)
{
    GUISkin* skin = get_skin();
    const std::string name = GUINotNull(style)->get_name() != nullptr ? style->get_name()->ToUtf8() : std::string();
    return ScrollbarControl(position, value, size, topValue, bottomValue, style, skin->GetStyle(System::String::New((name + "thumb").c_str())),
        skin->GetStyle(System::String::New((name + "upbutton").c_str())), skin->GetStyle(System::String::New((name + "downbutton").c_str())), false);
}

// Puts a slider between two arrow buttons and returns the value kept within the range. The
// slider's id also identifies the whole bar for the arrow repeat timer.
float GUI::ScrollbarControl(Rect position, float value, float size, float firstValue, float secondValue, GUIStyle* slider, GUIStyle* thumb,
    GUIStyle* firstButton, GUIStyle* secondButton, bool horizontal)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t id = GUIUtility::GetControlID(sliderHint, FocusType::Passive, position);
    Rect track, first, second;
    if (horizontal)
    {
        // The buttons take their fixed widths off the ends: in a bar 200 wide with buttons of 15,
        // the track starts at 15 and is 170 long.
        const float a = GUINotNull(firstButton)->get_fixedWidth(), b = GUINotNull(secondButton)->get_fixedWidth();
        track = Rect {position.m_XMin + a, position.m_YMin, position.m_Width - a - b, position.m_Height};
        first = Rect {position.m_XMin, position.m_YMin, a, position.m_Height};
        second = Rect {position.m_XMin + position.m_Width - b, position.m_YMin, b, position.m_Height};
    }
    else
    {
        const float a = GUINotNull(firstButton)->get_fixedHeight(), b = GUINotNull(secondButton)->get_fixedHeight();
        track = Rect {position.m_XMin, position.m_YMin + a, position.m_Width, position.m_Height - a - b};
        first = Rect {position.m_XMin, position.m_YMin, position.m_Width, a};
        second = Rect {position.m_XMin, position.m_YMin + position.m_Height - b, position.m_Width, b};
    }
    value = Slider(track, value, size, firstValue, secondValue, slider, thumb, horizontal, id);
    Event* current = Event::get_current();
    // Read after the slider has run. A release that the slider used no longer counts as a release
    // here, so the reset below answers only one that an arrow button uses.
    const bool wasMouseUp = current->get_type() == EventType::MouseUp;
    // The first button moves toward firstValue. From 0 to 100 that lowers the value, and from 100
    // to 0 it raises it.
    const float sign = firstValue < secondValue ? 1.0f : -1.0f;
    if (ScrollbarArrowButton(id, first, firstButton))
        value -= scrollbarStep * sign;
    if (ScrollbarArrowButton(id, second, secondButton))
        value += scrollbarStep * sign;
    // This must follow both buttons, because they compare activeScrollbarId to tell a new press
    // from one that is still held. Clearing it makes the next press step at once.
    if (wasMouseUp && current->get_type() == EventType::Used)
        activeScrollbarId = 0;
    // The value marks the start of the visible part, so it stops one size short of the end: 0 to
    // 100 with size 20 allows 0 to 80.
    if (firstValue < secondValue)
        return GUIClampLowFirst(value, firstValue, secondValue - size);
    return GUIClampLowFirst(value, secondValue, firstValue - size);
}

bool GUI::ScrollbarArrowButton(std::int32_t scrollbarId, Rect position, GUIStyle* style)
{
    if (!RepeatButtonControl(position, GUIContent::get_none(), style, FocusType::Passive))
        return false;
    bool step = false;
    const std::int64_t now = NowTicks();
    // The first true result for a bar steps at once and then waits 250 ms; further steps follow 30
    // ms or more apart. Since a release inside the button also gives true, a click with no Repaint
    // in between still makes its one step.
    if (activeScrollbarId != scrollbarId)
    {
        activeScrollbarId = scrollbarId;
        step = true;
        nextRepeatTime = now + 250 * kGUITicksPerMillisecond;
    }
    else if (now >= nextRepeatTime)
    {
        step = true;
        nextRepeatTime = now + 30 * kGUITicksPerMillisecond;
    }
    // A held button advances on Repaint events, so another one is requested for as long as it is
    // held.
    if (Event::get_current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return step;
}

float SliderHandler::Handle()
{
    // Without both styles the slider can neither be drawn nor measured, so the value goes back
    // unchanged.
    if (slider == nullptr || thumbStyle == nullptr)
        return sliderValue;
    switch (EffectiveEventType())
    {
    case EventType::MouseDown:
        return HandleMouseDown();
    case EventType::MouseDrag:
        return HandleMouseDrag();
    case EventType::MouseUp:
        return HandleMouseUp();
    case EventType::Repaint:
        return HandleRepaint();
    default:
        return sliderValue;
    }
}

float SliderHandler::PointerAlongTrack()
{
    const Vector2 p = Event::get_current()->get_mousePosition();
    return isHorizontal ? p.x - position.m_XMin : p.y - position.m_YMin;
}

// The thumb's length before the visible size is added: the style's fixed size, or the sum of its
// padding when that is 0.
float SliderHandler::ThumbLength()
{
    if (isHorizontal)
        return thumbStyle->get_fixedWidth() != 0.0f ? thumbStyle->get_fixedWidth() : static_cast<float>(thumbStyle->get_padding()->get_horizontal());
    return thumbStyle->get_fixedHeight() != 0.0f ? thumbStyle->get_fixedHeight() : static_cast<float>(thumbStyle->get_padding()->get_vertical());
}

float SliderHandler::PixelsPerValue()
{
    // Pixels for one unit of value, on the track left after padding and thumb: width 200, no
    // padding, thumb 20 and values 0 to 100 give 1.8. It is negative when highValue is below
    // lowValue. The two must differ, which is why the press and repaint handlers ask HasNoRange
    // first.
    if (isHorizontal)
        return (position.m_Width - static_cast<float>(slider->get_padding()->get_horizontal()) - ThumbLength()) / (highValue - lowValue);
    return (position.m_Height - static_cast<float>(slider->get_padding()->get_vertical()) - ThumbLength()) / (highValue - lowValue);
}

float SliderHandler::Clamp(float value)
{
    return GUIClampLowFirst(value, LowerValue(), UpperValue());
}

bool SliderHandler::AllowsPaging()
{
    // A size of 0 would make a page step of 0, so such a slider jumps to the pointer instead of
    // paging.
    return visibleSize != 0.0f && GUI::get_usePageScrollbars();
}

Rect SliderHandler::ThumbArea()
{
    return isHorizontal ? ThumbAreaHorizontal() : ThumbAreaVertical();
}

Rect SliderHandler::ThumbAreaHorizontal()
{
    // With 1.8 pixels per unit, a visible size of 20 and a thumb of 20, value 50 puts the thumb at
    // 90 with width 56. At 80, the largest value, it starts at 144 and ends at 200, exactly at the
    // end of the track.
    const float p = PixelsPerValue();
    const float c = BoundedValue();
    RectOffset* pad = slider->get_padding();
    Rect r {};
    r.m_YMin = position.m_YMin + static_cast<float>(pad->get_top());
    r.m_Height = position.m_Height - static_cast<float>(pad->get_vertical());
    if (lowValue < highValue)
    {
        r.m_XMin = position.m_XMin + (c - lowValue) * p + static_cast<float>(pad->get_left());
        r.m_Width = visibleSize * p + ThumbLength();
    }
    else
    {
        // On a reversed range p is negative, so the thumb's left edge comes from the far end of
        // the visible part, and subtracting the negative product makes the width grow.
        r.m_XMin = position.m_XMin + (c + visibleSize - lowValue) * p + static_cast<float>(pad->get_left());
        r.m_Width = ThumbLength() - visibleSize * p;
    }
    return r;
}

Rect SliderHandler::ThumbAreaVertical()
{
    // The same reckoning as the horizontal one, turned so that the value runs along y and the
    // padding left and right narrows the thumb.
    const float p = PixelsPerValue();
    const float c = BoundedValue();
    RectOffset* pad = slider->get_padding();
    Rect r {};
    r.m_XMin = position.m_XMin + static_cast<float>(pad->get_left());
    r.m_Width = position.m_Width - static_cast<float>(pad->get_horizontal());
    if (lowValue < highValue)
    {
        r.m_YMin = position.m_YMin + (c - lowValue) * p + static_cast<float>(pad->get_top());
        r.m_Height = visibleSize * p + ThumbLength();
    }
    else
    {
        r.m_YMin = position.m_YMin + (c + visibleSize - lowValue) * p + static_cast<float>(pad->get_top());
        r.m_Height = ThumbLength() - visibleSize * p;
    }
    return r;
}

Rect SliderHandler::ThumbHitRect()
{
    Rect r = ThumbArea();
    // A thin thumb is made easier to hit by widening it to 12 around its centre: width 4 moves the
    // left edge by 4 and becomes 12. This is for the press test; drawing uses the real ThumbArea.
    if (r.m_Width < 12.0f)
    {
        r.m_XMin -= (12.0f - r.m_Width) / 2.0f;
        r.m_Width = 12.0f;
    }
    if (r.m_Height < 12.0f)
    {
        r.m_YMin -= (12.0f - r.m_Height) / 2.0f;
        r.m_Height = 12.0f;
    }
    return r;
}

std::int32_t SliderHandler::PressedTroughSide()
{
    const Rect thumb = ThumbArea();
    const Vector2 p = Event::get_current()->get_mousePosition();
    // Compares with the thumb's near edge, so 1 covers the thumb itself as well as the trough
    // beyond it, and -1 the trough before it.
    return (isHorizontal ? p.x > thumb.m_XMin : p.y > thumb.m_YMin) ? 1 : -1;
}

float SliderHandler::ThumbFarEdge()
{
    const Rect thumb = ThumbArea();
    // Measured from the start of the slider, as PointerAlongTrack is, so that the two can be
    // compared.
    return isHorizontal ? thumb.m_XMin + thumb.m_Width - position.m_XMin : thumb.m_YMin + thumb.m_Height - position.m_YMin;
}

float SliderHandler::PageStepValue()
{
    const float sign = lowValue > highValue ? -1.0f : 1.0f;
    // A page is nine tenths of the visible size, which keeps a little of the old part in view.
    // With size 20, value 50 goes to 68 when the pointer is past the thumb and to 32 when it is
    // before it. The sign turns this round for a reversed range.
    const float step = sign * visibleSize * 0.9f;
    return Clamp(PointerAlongTrack() > ThumbFarEdge() ? sliderValue + step : sliderValue - step);
}

float SliderHandler::ValueAtPointer()
{
    const Rect thumb = ThumbArea();
    const float half = isHorizontal ? thumb.m_Width * 0.5f : thumb.m_Height * 0.5f;
    // With a visible size of 0 this centres the thumb on the pointer: at 100, with a thumb of 20
    // and 1.8 pixels per unit, the value is 50 and the thumb covers 90 to 110. The result is not
    // clamped here.
    return (PointerAlongTrack() - half) / PixelsPerValue() + lowValue - visibleSize * 0.5f;
}

SliderDragRecord* SliderHandler::FetchDragRecord()
{
    return GUIUtility::GetControlState<SliderDragRecord>(controlId);
}

// Notes where the pointer and the value stood at the grab. HandleMouseDrag works from this pair
// until the next press.
void SliderHandler::BeginDrag(float value)
{
    SliderDragRecord* record = FetchDragRecord();
    record->grabPosition = PointerAlongTrack();
    record->grabValue = value;
    record->dragging = true;
}

float SliderHandler::HandleMouseDown()
{
    Event* current = Event::get_current();
    if (!GUIContains(position, current->get_mousePosition()) || HasNoRange())
        return sliderValue;
    // Cleared on each press so that a side left over from an earlier trough press cannot end a
    // thumb drag in HandleRepaint.
    GUI::pressedTroughSide = 0;
    GUIUtility::set_hotControl(controlId);
    current->Use();
    // A press on the thumb only starts a drag: the value stays as it is and the changed flag is
    // not set until the pointer moves.
    if (GUIContains(ThumbHitRect(), current->get_mousePosition()))
    {
        BeginDrag(BoundedValue());
        return sliderValue;
    }
    GUI::set_changed(true);
    if (AllowsPaging())
    {
        // The record outlives the press, so an old drag must be switched off here, or moving the
        // mouse while paging would drag the thumb.
        FetchDragRecord()->dragging = false;
        GUI::nextRepeatTime = GUI::NowTicks() + 250 * kGUITicksPerMillisecond;
        GUI::pressedTroughSide = PressedTroughSide();
        return PageStepValue();
    }
    const float value = ValueAtPointer();
    // The drag starts from the unclamped value while the returned one is clamped, and
    // HandleMouseDrag clamps each of its own results again.
    BeginDrag(value);
    return Clamp(value);
}

float SliderHandler::HandleMouseDrag()
{
    if (GUIUtility::get_hotControl() != controlId)
        return sliderValue;
    SliderDragRecord* record = FetchDragRecord();
    if (!record->dragging)
        return sliderValue;
    GUI::set_changed(true);
    Event::get_current()->Use();
    // Each value is worked out from the grab and not from the previous event, so rounding does not
    // add up. Grabbed at 100 with value 50, a pointer at 118 and 1.8 pixels per unit give 60.
    return Clamp(record->grabValue + (PointerAlongTrack() - record->grabPosition) / PixelsPerValue());
}

float SliderHandler::HandleMouseUp()
{
    if (GUIUtility::get_hotControl() == controlId)
    {
        Event::get_current()->Use();
        GUIUtility::set_hotControl(0);
    }
    return sliderValue;
}

float SliderHandler::HandleRepaint()
{
    slider->Draw(position, GUIContent::get_none(), controlId, false);
    // Without a range there is no place for the thumb, and working one out would divide by zero.
    if (!HasNoRange())
        thumbStyle->Draw(ThumbArea(), GUIContent::get_none(), controlId, false);
    const Vector2 pointer = Event::get_current()->get_mousePosition();
    // From here on the repaint serves a press held on this slider; it keeps the paging going
    // without any mouse movement.
    if (GUIUtility::get_hotControl() != controlId || !GUIContains(position, pointer) || HasNoRange())
        return sliderValue;
    // When the thumb has arrived under the pointer, paging ends by giving up the mouse.
    // pressedTroughSide is 0 during a thumb drag, so a drag keeps it.
    if (GUIContains(ThumbArea(), pointer))
    {
        if (GUI::pressedTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return sliderValue;
    }
    // Asked for before the time test, so that Repaint events keep coming while the wait is still
    // running.
    GUI::InternalRepaintEditorWindow();
    const std::int64_t now = GUI::NowTicks();
    // Paging continues only on the side that was pressed. If the pointer crosses to the other side
    // of the thumb, the value stays instead of swinging back.
    if (now < GUI::nextRepeatTime || PressedTroughSide() != GUI::pressedTroughSide)
        return sliderValue;
    GUI::nextRepeatTime = now + 30 * kGUITicksPerMillisecond;
    if (AllowsPaging())
    {
        FetchDragRecord()->dragging = false;
        GUI::set_changed(true);
        return PageStepValue();
    }
    return BoundedValue();
}

void GUIClip::Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    Internal_Push(screenRect, scrollOffset, renderOffset, resetOffset);
}

void GUIClip::Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
{
    INTERNAL_CALL_Internal_Push(&screenRect, &scrollOffset, &renderOffset, resetOffset ? 1 : 0);
}

void GUIClip::INTERNAL_CALL_Internal_Push(Rect* screenRect, Vector2* scrollOffset, Vector2* renderOffset, std::int32_t resetOffset)
{
    DO2RUR_ICALL(void (*)(const void*, const void*, const void*, std::int32_t),
        "ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push(ZizavEngine.Rect&,ZizavEngine.Vector2&,ZizavEngine.Vector2&,System.Boolean)");
    icall(screenRect, scrollOffset, renderOffset, resetOffset);
}

// Takes off the clip pushed last, so each Push or Internal_Push needs one Pop in reverse order.
void GUIClip::Pop()
{
    DO2RUR_ICALL(void (*)(), "ZizavEngine.GUIClip::Internal_Pop()");
    icall();
}
bool GUI::INTERNAL_CALL_DoClippedButton(Rect* position, System::String* text, Rect* clip)
{
    DO2RUR_ICALL(std::int32_t(*)(const void*, System::String*, const void*), "ZizavEngine.GUI::INTERNAL_CALL_DoClippedButton(ZizavEngine.Rect&,System.String,ZizavEngine.Rect&)");
    return icall(position, text, clip) != 0;
}
bool GUI::INTERNAL_CALL_DoScrollDrag(Rect* view, Vector2* scroll, float maxScroll)
{
    // The scroll position is the one argument without const: the engine changes it in place, and
    // GUILayout's BeginScrollView returns the result.
    DO2RUR_ICALL(std::int32_t(*)(const void*, void*, float), "ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag(ZizavEngine.Rect&,ZizavEngine.Vector2&,System.Single)");
    return icall(view, scroll, maxScroll) != 0;
}

GUILayoutOption* GUILayout::Width(float width)
{
    auto* option = plat::do2rur::New<GUILayoutOption>();
    option->type = GUILayoutOption::kFixedWidth;
    option->value = width;
    return option;
}

GUILayoutOption* GUILayout::Height(float height)
{
    auto* option = plat::do2rur::New<GUILayoutOption>();
    option->type = GUILayoutOption::kFixedHeight;
    option->value = height;
    return option;
}

float GUILayout::OptionValue(plat::do2rur::Array<GUILayoutOption*>* options, std::int32_t type)
{
    // The last option of the wanted type wins, so 80 followed by 120 gives 120. Null entries are
    // skipped, and a null array or a missing option gives 0, which callers use as the size.
    float found = 0.0f;
    for (std::int32_t i = 0; options != nullptr && i < options->Length(); ++i)
        if (GUILayoutOption* option = (*options)[i]; option != nullptr && option->type == type)
            found = option->value;
    return found;
}

void GUILayout::BeginHorizontal()
{
    s_InRow = true;
    s_RowHeight = 0.0f;
    s_X = s_InScroll ? s_View.m_XMin : 0.0f;
}

void GUILayout::EndHorizontal()
{
    // Does nothing without an open row, which lets EndScrollView call it unconditionally.
    // Otherwise the cursor moves down by the tallest button of the row: heights 20 and 35 move it
    // by 35.
    if (!s_InRow)
        return;
    s_InRow = false;
    s_Y += s_RowHeight;
    s_X = s_InScroll ? s_View.m_XMin : 0.0f;
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, plat::do2rur::Array<GUILayoutOption*>* options)
{
    // A view outside any group starts the page again at the top-left.
    if (!s_InRow)
    {
        s_X = 0.0f;
        s_Y = 0.0f;
    }
    // The view sits at the cursor. A width or height that the options leave out is 0.
    s_View = Rect {s_X, s_Y, OptionValue(options, GUILayoutOption::kFixedWidth), OptionValue(options, GUILayoutOption::kFixedHeight)};
    s_SavedY = s_Y;
    // The content of this pass hasn't been placed yet, so the limit uses the height that
    // EndScrollView measured last: 500 of content in a view of 200 allows 300. Before the first
    // measurement it rests on the field's starting value.
    GUI::INTERNAL_CALL_DoScrollDrag(&s_View, &scrollPosition, std::max(0.0f, s_ContentHeight - s_View.m_Height));
    s_InScroll = true;
    s_InRow = false;
    // The content starts above the view by the scrolled amount: a view at 40 scrolled by 30 starts
    // its content at 10.
    s_ContentTop = s_View.m_YMin - scrollPosition.y;
    s_Y = s_ContentTop;
    s_X = s_View.m_XMin;
    return scrollPosition;
}

void GUILayout::EndScrollView()
{
    if (!s_InScroll)
        return;
    // An open row is closed first, because its height reaches s_Y only there and would be missing
    // from the measured content.
    EndHorizontal();
    // Start and end are both shifted by the scroll, so the difference is the true height at any
    // scroll position.
    s_ContentHeight = s_Y - s_ContentTop;
    s_InScroll = false;
    s_X = 0.0f;
    // The cursor goes on below the visible view, not below its content, which may be much taller.
    s_Y = s_SavedY + s_View.m_Height;
}

bool GUILayout::Button(System::String* text, plat::do2rur::Array<GUILayoutOption*>* options)
{
    const float width = OptionValue(options, GUILayoutOption::kFixedWidth);
    const float height = OptionValue(options, GUILayoutOption::kFixedHeight);
    // The rectangle is kept before the cursor moves on: to the right inside a row, down otherwise.
    s_Last = Rect {s_X, s_Y, width, height};
    if (s_InRow)
    {
        s_X += width;
        s_RowHeight = std::max(s_RowHeight, height);
    }
    else
        s_Y += height;
    // Inside a scroll view the button is given the view's rectangle as a clip, because no clip was
    // pushed for it as GUI's BeginScrollView does.
    if (!s_InScroll)
        return GUI::Button(s_Last, GUIContent::ForText(text), GUI::get_skin()->get_button());
    return GUI::INTERNAL_CALL_DoClippedButton(&s_Last, text, &s_View);
}
}

// Gives the assembly, namespace and class name under which scripts know each of these types. They
// are plain text, so the compiler does not notice a misspelt one.
DO2RUR_DEFINE(ZizavEngine::GUIExitSignal, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIExitSignal")
DO2RUR_DEFINE(ZizavEngine::GUIUtility, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIUtility")
DO2RUR_DEFINE(ZizavEngine::GUITargetAttribute, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUITargetAttribute")
DO2RUR_DEFINE(ZizavEngine::ScrollViewRecord, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "ScrollViewRecord")
DO2RUR_DEFINE(ZizavEngine::SliderDragRecord, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "SliderDragRecord")
DO2RUR_DEFINE(ZizavEngine::GUI, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUI")
DO2RUR_DEFINE(ZizavEngine::GUIClip, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIClip")
DO2RUR_DEFINE(ZizavEngine::GUILayoutOption, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutOption")
DO2RUR_DEFINE(ZizavEngine::GUILayout, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayout")
