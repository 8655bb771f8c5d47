/*
 * Runs the script side of an immediate-mode GUI, where every control is called again for each
 * event, asks for a control ID and branches on the event's type. Buttons and labels are handled by
 * native calls; text fields, scroll views, sliders and scrollbars keep their logic here and their
 * state in records found by ID. BeginGUI and EndGUI bracket a pass and reset the shared skin, tint
 * and changed flag. IDs depend on a steady order of calls, so controls take them even on events
 * they ignore. GUILayout places clipped buttons with a cursor of its own.
 */
#include "Scripts/Engine/GUI.h"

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
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GUIControlStateCache.h"
#include "Scripts/Engine/GUIExitSignal.h"
#include "Scripts/Engine/GUILayoutUtility.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextFieldEditor.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/ZizavAction.h"

namespace ZizavEngine
{
namespace
{
// Turns a null into a script null-reference exception at the place of use, and gives the pointer
// back so it can be used inline, as in GUINotNull(style)->m_Ptr.
template<class T>
T* GUINotNull(T* pointer)
{
    if (pointer == nullptr)
        plat::do2rur::RaiseNullReference();
    return pointer;
}

// Left and top edges inside, right and bottom outside.
bool GUIContains(const Rect& r, Vector2 p)
{
    return r.Contains(p);
}

// Limits v to [low, high], testing the lower bound first.
float GUIClampLowFirst(float v, float low, float high)
{
    // The order shows when low is above high. With low 0 and high -50, a value of -1 gives 0 but a
    // value of 0 gives -50, so a caller whose range can be inverted has to deal with the result,
    // as EndScrollView does.
    if (v < low)
        return low;
    return v > high ? high : v;
}

// Script clock ticks are 100 nanoseconds long, so 250 times this is 2500000 ticks, a quarter of a
// second.
constexpr std::int64_t kGUITicksPerMillisecond = 10000;
}

// A view of four offsets inside a script object, which the view keeps alive.
System::IntPtr OffsetView(std::int32_t* first)
{
    System::IntPtr pointer;
    pointer.m_value = first;
    return pointer;
}

namespace
{

}

void GUIContent::MakeStatics()
{
    // s_None is both the guard and the last object made. If an allocation throws halfway, the
    // guard is still null and the next call builds the whole set again.
    if (s_None != nullptr)
        return;
    tempText = plat::do2rur::New<GUIContent>();
    tempImage = plat::do2rur::New<GUIContent>();
    tempTextImage = plat::do2rur::New<GUIContent>();
    s_None = plat::do2rur::New<GUIContent>(System::String::New(""));
}

GUIContent* GUIContent::get_none()
{
    MakeStatics();
    return s_None;
}

// Fills one shared object and returns it, so the result is good until the next ForText call: two
// results held at once are the same object with the later text. Use it within one control call and
// do not store it.
GUIContent* GUIContent::ForText(System::String* text)
{
    MakeStatics();
    tempText->m_Caption = text;
    // Clears the hover text that an earlier user of the shared object may have left.
    tempText->m_HoverText = System::String::New("");
    return tempText;
}

// EndGUI calls this so the shared objects do not hold on to captions and images after the pass.
void GUIContent::ResetScratch()
{
    MakeStatics();
    tempText->m_Caption = nullptr;
    tempText->m_HoverText = System::String::New("");
    tempImage->m_Image = nullptr;
    tempImage->m_HoverText = System::String::New("");
    tempTextImage->m_Caption = nullptr;
    tempTextImage->m_Image = nullptr;
}

// The new object refers to the same caption, image and hover text as the source; later changes to
// either object's fields do not reach the other.
GUIContent* GUIContent::Copy(GUIContent* source)
{
    GUINotNull(source);
    return plat::do2rur::New<GUIContent>(source->m_Caption, source->m_Image, source->m_HoverText);
}

void GUIStyle::Ctor()
{
    Init();
}

void GUIStyle::Init()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyle::Init()");
    icall(this);
}

void GUIStyle::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyle::Cleanup()");
    icall(this);
}

// Callers test for "no style" by comparing addresses with this object, as BeginScrollView does, so
// it has to stay a single shared instance. Changing its properties would change it for every user.
GUIStyle* GUIStyle::get_none()
{
    if (s_None == nullptr)
        s_None = plat::do2rur::New<GUIStyle>();
    return s_None;
}

std::int32_t GUIStyle::get_fontSize()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_fontSize()");
    return icall(this);
}

void GUIStyle::set_fontSize(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::set_fontSize(System.Int32)");
    icall(this, value);
}

// The native answers with a 32-bit integer, and any value but 0 counts as true; the setter sends 1
// or 0.
bool GUIStyle::get_wordWrap()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_wordWrap()");
    return icall(this) != 0;
}

void GUIStyle::set_wordWrap(bool value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::set_wordWrap(System.Boolean)");
    icall(this, value ? 1 : 0);
}

float GUIStyle::get_fixedWidth()
{
    DO2RUR_ICALL(float (*)(System::Object*), "ZizavEngine.GUIStyle::get_fixedWidth()");
    return icall(this);
}

void GUIStyle::set_fixedWidth(float value)
{
    DO2RUR_ICALL(void (*)(System::Object*, float), "ZizavEngine.GUIStyle::set_fixedWidth(System.Single)");
    icall(this, value);
}

float GUIStyle::get_fixedHeight()
{
    DO2RUR_ICALL(float (*)(System::Object*), "ZizavEngine.GUIStyle::get_fixedHeight()");
    return icall(this);
}

void GUIStyle::set_fixedHeight(float value)
{
    DO2RUR_ICALL(void (*)(System::Object*, float), "ZizavEngine.GUIStyle::set_fixedHeight(System.Single)");
    icall(this, value);
}

bool GUIStyle::get_stretchWidth()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_stretchWidth()");
    return icall(this) != 0;
}

void GUIStyle::set_stretchWidth(bool value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::set_stretchWidth(System.Boolean)");
    icall(this, value ? 1 : 0);
}

bool GUIStyle::get_stretchHeight()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_stretchHeight()");
    return icall(this) != 0;
}

void GUIStyle::set_stretchHeight(bool value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::set_stretchHeight(System.Boolean)");
    icall(this, value ? 1 : 0);
}

std::int32_t GUIStyle::get_imagePosition()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_imagePosition()");
    return icall(this);
}

void GUIStyle::set_imagePosition(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::set_imagePosition(System.Int32)");
    icall(this, value);
}

System::String* GUIStyle::get_name()
{
    DO2RUR_ICALL(System::String * (*)(System::Object*), "ZizavEngine.GUIStyle::get_name()");
    return icall(this);
}

void GUIStyle::set_name(System::String* value)
{
    DO2RUR_ICALL(void (*)(System::Object*, System::String*), "ZizavEngine.GUIStyle::set_name(System.String)");
    icall(this, value);
}

// Gives a raw address inside the style's native data, chosen by index: get_margin asks for 1 and
// get_padding for 2. The address must not outlive the style.
System::IntPtr GUIStyle::GetRectOffsetPtr(std::int32_t index)
{
    DO2RUR_ICALL(void* (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(ZizavEngine.GUIStyle,System.Int32)");
    System::IntPtr pointer;
    pointer.m_value = icall(this, index);
    return pointer;
}

// Gives the view of one of the style's eight states, 0 to 7, and makes it when first asked for.
// Any other index raises before the array or the native call sees it.
GUIStyleState* GUIStyle::GetState(std::int32_t index)
{
    if (index < 0 || index >= 8)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "IndexOutOfRangeException", "Invalid style state index!"));
    if (m_States == nullptr)
        m_States = plat::do2rur::NewArray<GUIStyleState*>(8);
    // A reference to the array slot, so the assignment below also stores the new view for the next
    // call.
    GUIStyleState*& view = (*m_States)[index];
    if (view == nullptr)
    {
        DO2RUR_ICALL(void* (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(ZizavEngine.GUIStyle,System.Int32)");
        System::IntPtr pointer;
        pointer.m_value = icall(this, index);
        // The view is given the style itself as well as the address, since the address points into
        // data that belongs to the style.
        view = plat::do2rur::New<GUIStyleState>(static_cast<System::Object*>(this), pointer);
    }
    return view;
}

void GUIStyleState::Init()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyleState::Init()");
    icall(this);
}

void GUIStyleState::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyleState::Cleanup()");
    icall(this);
}

System::Object* GUIStyleState::get_background()
{
    DO2RUR_ICALL(System::Object * (*)(System::Object*), "ZizavEngine.GUIStyleState::GetBackgroundInternal()");
    return icall(this);
}

void GUIStyleState::set_background(System::Object* value)
{
    DO2RUR_ICALL(void (*)(System::Object*, System::Object*), "ZizavEngine.GUIStyleState::SetBackgroundInternal(ZizavEngine.Texture2D)");
    icall(this, value);
}

Color GUIStyleState::get_textColor()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.GUIStyleState::INTERNAL_get_textColor(ZizavEngine.Color&)");
    // The native writes through the pointer; the zeroed start gives a defined colour to write
    // over.
    Color value {};
    icall(this, &value);
    return value;
}

void GUIStyleState::set_textColor(Color value)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*), "ZizavEngine.GUIStyleState::INTERNAL_set_textColor(ZizavEngine.Color&)");
    icall(this, &value);
}

// Made once and kept in m_Margin, so repeated reads give the same object instead of allocating a
// view each time a layout asks.
RectOffset* GUIStyle::get_margin()
{
    if (m_Margin == nullptr)
        m_Margin = plat::do2rur::New<RectOffset>(static_cast<System::Object*>(this), GetRectOffsetPtr(1));
    return m_Margin;
}

RectOffset* GUIStyle::get_padding()
{
    if (m_Padding == nullptr)
        m_Padding = plat::do2rur::New<RectOffset>(static_cast<System::Object*>(this), GetRectOffsetPtr(2));
    return m_Padding;
}

// Reads the skin of the running pass, so a call outside OnGUI raises. The title goes in the shared
// text content, which is good for this call.
Rect GUI::ModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style)
{
    return DoModalWindow(id, clientRect, func, GUIContent::ForText(text), style, get_skin());
}

Rect GUI::DoModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style, GUISkin* skin)
{
    // ownerInstanceID was set by BeginGUI, which ties the window to the script object whose pass
    // is running.
    return Internal_DoModalWindow(id, GUIUtility::ownerInstanceID, clientRect, func, content, style, skin);
}

Rect GUI::Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
    GUISkin* skin)
{
    // The window's rectangle comes back through the last pointer, because the native returns
    // nothing itself.
    Rect value {};
    INTERNAL_CALL_Internal_DoModalWindow(id, instanceID, &clientRect, func, content, style, skin, &value);
    return value;
}

void GUI::INTERNAL_CALL_Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect* clientRect, WindowFunction* func, GUIContent* content,
    GUIStyle* style, GUISkin* skin, Rect* value)
{
    DO2RUR_ICALL(void (*)(std::int32_t, std::int32_t, const void*, System::Object*, System::Object*, System::Object*, System::Object*, void*),
        "ZizavEngine.GUI::INTERNAL_CALL_Internal_DoModalWindow(System.Int32,System.Int32,ZizavEngine.Rect&,ZizavEngine.GUI/WindowFunction,ZizavEngine.GUIContent,ZizavEngine.GUIStyle,ZizavEngine.GUISkin,ZizavEngine.Rect&)");
    icall(id, instanceID, clientRect, func, content, style, skin, value);
}

// Runs one window's function as a small pass of its own: select the window's layout state, reset
// tint and changed flag, begin its layout, call the function under the given skin, and put the
// previous skin back. On a Layout event the sizes are worked out after the function has run.
void GUI::CallWindowDelegate(WindowFunction* func, std::int32_t id, std::int32_t, GUISkin* skin, std::int32_t forceRect, float width, float height,
    GUIStyle* style)
{
    GUILayoutUtility::SelectState(id, true);
    // A window's pass starts as every pass does: white and unchanged.
    s_Color = Color {1.0f, 1.0f, 1.0f, 1.0f};
    s_Changed = false;
    // Read before the window's skin is set, so that the caller's skin can return at the end.
    GUISkin* kept = get_skin();
    if (Event::CurrentRawType() == EventType::Layout)
    {
        GUILayoutHintList* hints = nullptr;
        // A forced rectangle pins the window with fixed width and height hints. Otherwise the
        // hints stay null and no size is imposed here.
        if (forceRect != 0)
        {
            hints = plat::do2rur::NewArray<GUILayoutHint*>(2);
            (*hints)[0] = GUIAutoLayout::HintFixedWidth(width);
            (*hints)[1] = GUIAutoLayout::HintFixedHeight(height);
        }
        // The real style and hints matter while sizes are being measured; on other events the pass
        // begins with the empty style and no hints.
        GUILayoutUtility::BeginWindowPass(id, style, hints);
    }
    else
        GUILayoutUtility::BeginWindowPass(id, GUIStyle::get_none(), nullptr);
    set_skin(skin);
    GUINotNull(func)->Invoke(id);
    // Comes after the function because the layout can be solved only once the function's controls
    // have made their entries.
    if (Event::CurrentRawType() == EventType::Layout)
        GUILayoutUtility::LayoutPass();
    set_skin(kept);
}

void GUIStyle::Internal_CalcTextSize(System::String* text, std::int32_t fontSize, float wrapWidth, Vector2* size)
{
    DO2RUR_ICALL(void (*)(System::String*, std::int32_t, float, void*),
        "ZizavEngine.GUIStyle::Internal_CalcTextSize(System.String,System.Int32,System.Single,ZizavEngine.Vector2&)");
    icall(text, fontSize, wrapWidth, size);
}

// This family of natives takes the style's native pointer instead of the script object, so the
// public wrappers pass m_Ptr.
void GUIStyle::Internal_CalcSize(System::IntPtr target, GUIContent* content, Vector2* size)
{
    DO2RUR_ICALL(void (*)(void*, System::Object*, void*), "ZizavEngine.GUIStyle::Internal_CalcSize(System.IntPtr,ZizavEngine.GUIContent,ZizavEngine.Vector2&)");
    icall(target.m_value, content, size);
}

void GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System::IntPtr target, GUIContent* content, Vector2* constraints, Vector2* size)
{
    DO2RUR_ICALL(void (*)(void*, System::Object*, const void*, void*),
        "ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,ZizavEngine.GUIContent,ZizavEngine.Vector2&,ZizavEngine.Vector2&)");
    icall(target.m_value, content, constraints, size);
}

float GUIStyle::Internal_CalcHeight(System::IntPtr target, GUIContent* content, float width)
{
    DO2RUR_ICALL(float (*)(void*, System::Object*, float), "ZizavEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,ZizavEngine.GUIContent,System.Single)");
    return icall(target.m_value, content, width);
}

void GUIStyle::Internal_CalcMinMaxWidth(System::IntPtr target, GUIContent* content, float* minWidth, float* maxWidth)
{
    DO2RUR_ICALL(void (*)(void*, System::Object*, float*, float*),
        "ZizavEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,ZizavEngine.GUIContent,System.Single&,System.Single&)");
    icall(target.m_value, content, minWidth, maxWidth);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 size {0.0f, 0.0f};
    Internal_CalcSize(m_Ptr, content, &size);
    return size;
}

Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    Vector2 size {0.0f, 0.0f};
    Internal_CalcSizeWithConstraints(m_Ptr, content, constraints, &size);
    return size;
}

// Takes the constraints by value and hands on the address of that copy, since the native wants a
// reference.
void GUIStyle::Internal_CalcSizeWithConstraints(System::IntPtr target, GUIContent* content, Vector2 constraints, Vector2* size)
{
    INTERNAL_CALL_Internal_CalcSizeWithConstraints(target, content, &constraints, size);
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return Internal_CalcHeight(m_Ptr, content, width);
}

// Both results are written through the caller's pointers, so neither should be null.
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth)
{
    Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

Font* GUIStyle::get_font()
{
    DO2RUR_ICALL(System::Object * (*)(System::Object*), "ZizavEngine.GUIStyle::GetFontInternal()");
    return static_cast<Font*>(icall(this));
}

void GUIStyle::SetDefaultFont(Font* font)
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyle::SetDefaultFont(ZizavEngine.Font)");
    icall(font);
}

// A style without a name prints as GUIStyle '' instead of raising on the null string.
System::String* GUIStyle::ToString()
{
    System::String* name = get_name();
    const std::string text = "GUIStyle '" + (name != nullptr ? name->ToUtf8() : std::string()) + "'";
    return System::String::New(text.c_str());
}

float GUIStyle::Internal_GetLineHeight(System::IntPtr target)
{
    DO2RUR_ICALL(float (*)(void*), "ZizavEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
    return icall(target.m_value);
}

// Rounded to whole units in the current rounding mode, which by default takes halves to the even
// neighbour: 14.5 gives 14 and 15.5 gives 16.
float GUIStyle::get_lineHeight()
{
    return std::nearbyint(Internal_GetLineHeight(m_Ptr));
}

// From a character index to a point; GetCursorStringIndex goes the other way. Both raise on null
// content before the native call is made.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, std::int32_t cursorStringIndex)
{
    Vector2 at {0.0f, 0.0f};
    Internal_GetCursorPixelPosition(m_Ptr, position, GUINotNull(content), cursorStringIndex, &at);
    return at;
}

void GUIStyle::Internal_GetCursorPixelPosition(System::IntPtr target, Rect position, GUIContent* content, std::int32_t cursorStringIndex, Vector2* at)
{
    DO2RUR_ICALL(void (*)(void*, const void*, System::Object*, std::int32_t, void*),
        "ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,ZizavEngine.Rect&,ZizavEngine.GUIContent,System.Int32,ZizavEngine.Vector2&)");
    icall(target.m_value, &position, content, cursorStringIndex, at);
}

std::int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition)
{
    return Internal_GetCursorStringIndex(m_Ptr, position, GUINotNull(content), cursorPixelPosition);
}

std::int32_t GUIStyle::Internal_GetCursorStringIndex(System::IntPtr target, Rect position, GUIContent* content, Vector2 cursorPixelPosition)
{
    DO2RUR_ICALL(std::int32_t(*)(void*, const void*, System::Object*, const void*),
        "ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,ZizavEngine.Rect&,ZizavEngine.GUIContent,ZizavEngine.Vector2&)");
    return icall(target.m_value, &position, content, &cursorPixelPosition);
}

Vector2 GUIStyle::get_contentOffset()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.GUIStyle::INTERNAL_get_contentOffset(ZizavEngine.Vector2&)");
    Vector2 value {0.0f, 0.0f};
    icall(this, &value);
    return value;
}

void GUIStyle::set_contentOffset(Vector2 value)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*), "ZizavEngine.GUIStyle::INTERNAL_set_contentOffset(ZizavEngine.Vector2&)");
    icall(this, &value);
}

void GUIStyle::set_Internal_clipOffset(Vector2 value)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*), "ZizavEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(ZizavEngine.Vector2&)");
    icall(this, &value);
}

// Gives the cursor's colour at this moment, or fully transparent black during the hidden half of a
// blink. With a speed of 1 second, 2.3 seconds after the offset is 0.3 into the cycle and shows,
// while 2.7 is 0.7 into it and does not.
Color GUIStyle::CursorColorNow()
{
    Color color {0.0f, 0.0f, 0.0f, 0.0f};
    GUISettings* settings = GUINotNull(GUINotNull(GUI::get_skin())->get_settings());
    float speed = settings->m_CursorFlashSpeed;
    // A negative speed stands for the engine's own setting, and GUISettings starts with -1.
    if (speed < 0.0f)
        speed = GUISettings::Internal_GetCursorFlashSpeed();
    const float t = Time::get_realtimeSinceStartup() - Internal_GetCursorFlashOffset();
    // The test for 0 has to come first: it keeps the division from running and makes the cursor
    // steady.
    if (speed == 0.0f || std::fmod(t, speed) / speed < 0.5f)
        color = settings->get_cursorColor();
    return color;
}

float GUIStyle::Internal_GetCursorFlashOffset()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.GUIStyle::Internal_GetCursorFlashOffset()");
    return icall();
}

void GUIStyle::DrawCursor(Rect position, GUIContent* content, std::int32_t, std::int32_t character)
{
    // Drawing belongs to the Repaint event; on any other the call returns without touching the
    // style.
    if (GUINotNull(Event::get_current())->get_type() != EventType::Repaint)
        return;
    Internal_DrawCursor(m_Ptr, position, content, character, CursorColorNow());
}

void GUIStyle::Internal_DrawCursor(System::IntPtr target, Rect position, GUIContent* content, std::int32_t character, Color cursorColor)
{
    DO2RUR_ICALL(void (*)(void*, const void*, System::Object*, std::int32_t, const void*),
        "ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,ZizavEngine.Rect&,ZizavEngine.GUIContent,System.Int32,ZizavEngine.Color&)");
    icall(target.m_value, &position, content, character, &cursorColor);
}

// Derives the two state flags from the control ID: the hot control counts as active, and the one
// with the keyboard as focused.
void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, std::int32_t controlID, std::int32_t firstSelectedCharacter,
    std::int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    const bool active = controlID == GUIUtility::get_hotControl();
    const bool focused = controlID == GUIUtility::get_keyboardControl();
    DrawWithTextSelection(position, content, active, focused, firstSelectedCharacter, lastSelectedCharacter, drawSelectionAsComposition);
}

void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, bool isActive, bool hasKeyboardFocus, std::int32_t firstSelectedCharacter,
    std::int32_t lastSelectedCharacter, bool drawSelectionAsComposition)
{
    const Color cursorColor = CursorColorNow();
    const Vector2 mouse = GUINotNull(Event::get_current())->get_mousePosition();
    // Left and top edges inside, right and bottom outside.
    const bool hovered = position.Contains(mouse);
    // Filled by position, so the order here has to follow the structure's declaration, and the
    // native reads the same layout. Flags are stored as integers 0 or 1. The structure lives on
    // the stack for the length of the call.
    Internal_DrawWithTextSelectionArguments arguments {m_Ptr.m_value, position, firstSelectedCharacter, lastSelectedCharacter, cursorColor,
        GUINotNull(GUINotNull(GUI::get_skin())->get_settings())->get_selectionColor(), hovered ? 1 : 0, isActive ? 1 : 0, 0, hasKeyboardFocus ? 1 : 0,
        drawSelectionAsComposition ? 1 : 0};
    Internal_DrawWithTextSelection(content, &arguments);
}

void GUIStyle::Internal_DrawWithTextSelection(GUIContent* content, Internal_DrawWithTextSelectionArguments* arguments)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*),
        "ZizavEngine.GUIStyle::Internal_DrawWithTextSelection(ZizavEngine.GUIContent,ZizavEngine.Internal_DrawWithTextSelectionArguments&)");
    icall(content, arguments);
}

// Null content is reported in the log and skipped, so one bad control does not end the whole pass
// with an exception.
void GUIStyle::Draw(Rect position, GUIContent* content, std::int32_t controlID, bool on)
{
    if (content == nullptr)
    {
        Debug::LogError(System::String::New("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    Internal_Draw2(m_Ptr, position, content, controlID, on);
}

void GUIStyle::Internal_Draw2(System::IntPtr target, Rect position, GUIContent* content, std::int32_t controlID, bool on)
{
    INTERNAL_CALL_Internal_Draw2(target, &position, content, controlID, on);
}

// Draws the style with empty content and with states given by the caller instead of derived from a
// control ID; BeginScrollView uses it for its background.
void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Internal_Draw(m_Ptr, position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Internal_Draw(System::IntPtr target, Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // As with the text-selection record, the members are filled in declaration order and the flags
    // become integers.
    Internal_DrawArguments arguments {target.m_value, position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0, hasKeyboardFocus ? 1 : 0};
    Internal_Draw(content, &arguments);
}

void GUIStyle::Internal_Draw(GUIContent* content, Internal_DrawArguments* arguments)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*),
        "ZizavEngine.GUIStyle::Internal_Draw(ZizavEngine.GUIContent,ZizavEngine.Internal_DrawArguments&)");
    icall(content, arguments);
}

void GUIStyle::INTERNAL_CALL_Internal_Draw2(System::IntPtr target, Rect* position, GUIContent* content, std::int32_t controlID, bool on)
{
    DO2RUR_ICALL(void (*)(void*, const void*, System::Object*, std::int32_t, std::int32_t),
        "ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,ZizavEngine.Rect&,ZizavEngine.GUIContent,System.Int32,System.Boolean)");
    icall(target.m_value, position, content, controlID, on ? 1 : 0);
}

// Both click flags start on, so a double click selects a word and a triple click a paragraph. The
// flash speed of -1 makes CursorColorNow ask the engine.
void GUISettings::Ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color {1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color {0.5f, 0.5f, 1.0f, 1.0f};
}

float GUISettings::Internal_GetCursorFlashSpeed()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.GUISettings::Internal_GetCursorFlashSpeed()");
    return icall();
}

// The position in this list is the index into BuiltinStyleField's table, so the two have to stay
// in the same order: 1 is "button" here and m_button there. The scrollbars also find their parts
// by these names, as "horizontalscrollbar" with "thumb" added.
const char* const GUISkin::kBuiltinStyleNames[GUISkin::kBuiltinStyleCount] = {"box", "button", "toggle", "label", "window", "textarea", "textfield",
    "horizontalslider", "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar", "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton", "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton",
    "verticalscrollbardownbutton", "scrollview"};

// Returns the address of the field and not the style, so BuildStyleTable can fill an empty one. An
// index outside the table gives null.
GUIStyle** GUISkin::BuiltinStyleField(std::int32_t tableIndex)
{
    GUIStyle** fields[kBuiltinStyleCount] = {&m_box, &m_button, &m_toggle, &m_label, &m_window, &m_textArea, &m_textField, &m_horizontalSlider,
        &m_horizontalSliderThumb, &m_verticalSlider, &m_verticalSliderThumb, &m_horizontalScrollbar, &m_horizontalScrollbarThumb,
        &m_horizontalScrollbarLeftButton, &m_horizontalScrollbarRightButton, &m_verticalScrollbar, &m_verticalScrollbarThumb, &m_verticalScrollbarUpButton,
        &m_verticalScrollbarDownButton, &m_ScrollView};
    return tableIndex >= 0 && tableIndex < kBuiltinStyleCount ? fields[tableIndex] : nullptr;
}

void GUISkin::Ctor()
{
    // The settings exist from the start, since the cursor and text-field code reads them without
    // making them. The custom array starts with one empty slot, which BuildStyleTable skips.
    m_Settings = plat::do2rur::New<GUISettings>();
    styleTable = nullptr;
    ScriptableObject::Ctor();
    m_CustomStyles = plat::do2rur::NewArray<GUIStyle*>(1);
}

namespace
{
// Names are looked up in any letter case, as an ordinal comparison ignoring case does: each
// code unit of the key is upper-cased, letters beyond ASCII too.
System::String* StyleKey(System::String* name)
{
    // Null stays null, so a missing name is not confused with an empty one.
    if (name == nullptr)
        return nullptr;
    std::u16string key = Utf16Of(name);
    // Works unit by unit and keeps the length. Halves of surrogate pairs are left alone, because
    // neither half is a character by itself.
    for (char16_t& c : key)
        if (!U16_IS_SURROGATE(c))
            c = char16_t(u_toupper(c));
    return StringOf(key);
}
}

// Builds the name table in two rounds, built-in styles first and custom ones second. A custom
// style whose name matches a built-in one, ignoring case, replaces it in lookups, while the skin's
// built-in field keeps its own style.
void GUISkin::BuildStyleTable()
{
    // Empty built-in fields receive a plain style first, so the steps below can use each field
    // without a null test.
    for (std::int32_t i = 0; i < kBuiltinStyleCount; ++i)
        if (*BuiltinStyleField(i) == nullptr)
            *BuiltinStyleField(i) = plat::do2rur::New<GUIStyle>();
    styleTable = plat::do2rur::New<System::Collections::Hashtable>();
    for (std::int32_t i = 0; i < kBuiltinStyleCount; ++i)
    {
        // The key is upper-cased, but the style is given the name as listed; the scrollbar code
        // later builds part names from it.
        System::String* name = System::String::New(kBuiltinStyleNames[i]);
        styleTable->set_Item(StyleKey(name), *BuiltinStyleField(i));
        (*BuiltinStyleField(i))->set_name(name);
    }
    if (m_CustomStyles != nullptr)
        for (std::int32_t i = 0; i < m_CustomStyles->Length(); ++i)
            if (GUIStyle* custom = (*m_CustomStyles)[i]; custom != nullptr)
                styleTable->set_Item(StyleKey(custom->get_name()), custom);
    GUIStyle* missing = get_missingStyle();
    missing->set_stretchHeight(true);
    missing->get_normal()->set_textColor(Color {1.0f, 0.0f, 0.0f, 1.0f});
}

GUIStyle* GUISkin::LookupStyle(System::String* styleName)
{
    // A skin the engine's object check rejects is logged and answered with null; ResolveStyle then
    // falls back to the missing style.
    if (!Object::op_Implicit(this))
    {
        Debug::LogError(System::String::New("GUISkin is NULL"));
        return nullptr;
    }
    // Built at the first lookup and reused while it is set, so custom styles changed after that
    // are not picked up by a lookup on their own.
    if (styleTable == nullptr)
        BuildStyleTable();
    return static_cast<GUIStyle*>(styleTable->get_Item(StyleKey(styleName)));
}

// Unlike LookupStyle, this gives a usable style for an unknown name: it logs the name, the skin
// and the current event type, and returns the shared missing style. Null names are handled in the
// message, so the warning itself cannot raise on them.
GUIStyle* GUISkin::ResolveStyle(System::String* styleName)
{
    if (GUIStyle* style = LookupStyle(styleName))
        return style;
    System::String* skinName = get_name();
    Event* current = Event::get_current();
    const std::string message = std::string("Unable to find style '") + (styleName != nullptr ? styleName->ToUtf8() : std::string()) + "' in skin '" +
                                (skinName != nullptr ? skinName->ToUtf8() : std::string()) + "' " + (current != nullptr ? Event::TypeName(current->get_type()) : "<called outside OnGUI>");
    Debug::LogWarning(System::String::New(message.c_str()));
    return get_missingStyle();
}

// Hands the skin's font to the engine as the default; ApplySkin calls it each time a skin becomes
// current.
void GUISkin::Activate()
{
    GUIStyle::SetDefaultFont(m_Font);
}

// One object serves all skins, so the red text set by one skin's table shows in every other skin
// too.
GUIStyle* GUISkin::get_missingStyle()
{
    if (s_MissingStyle == nullptr)
    {
        s_MissingStyle = plat::do2rur::New<GUIStyle>();
        s_MissingStyle->set_name(System::String::New("missing"));
    }
    return s_MissingStyle;
}

void Event::Init(std::int32_t displayIndex)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::Init(System.Int32)");
    icall(this, displayIndex);
}

void Event::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Event::Cleanup()");
    icall(this);
}

// The record is freed even when the call throws; the base finalization follows in every case.
void Event::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
    }
    System::Object::Finalize();
}

// The type can change during a pass: ScrollbarControl reads it before and after its parts run to
// see whether one of them used the event. Read it again after a call that may use the event.
std::int32_t Event::get_type()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_type()");
    return icall(this);
}

void Event::set_type(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_type(ZizavEngine.EventType)");
    icall(this, value);
}

std::int32_t Event::get_rawType()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_rawType()");
    return icall(this);
}

// The type as seen by one control. The controls here switch on it, and not on the plain type, when
// they depend on holding the mouse or keyboard.
std::int32_t Event::GetTypeForControl(std::int32_t controlID)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*, std::int32_t), "ZizavEngine.Event::GetTypeForControl(System.Int32)");
    return icall(this, controlID);
}

Vector2 Event::get_mousePosition()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_GetMousePosition(ZizavEngine.Vector2&)");
    Vector2 position {0.0f, 0.0f};
    icall(this, &position);
    return position;
}

Vector2 Event::get_delta()
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_GetMouseDelta(ZizavEngine.Vector2&)");
    Vector2 delta {0.0f, 0.0f};
    icall(this, &delta);
    return delta;
}

std::int32_t Event::get_clickCount()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_clickCount()");
    return icall(this);
}

// Marks the event as handled so that later controls pass it by. For Repaint and Layout it warns,
// since those events are meant for every control, but it still carries on.
void Event::Use()
{
    const std::int32_t type = get_type();
    if (type == EventType::Repaint || type == EventType::Layout)
    {
        const std::string message = std::string("Event.Use() should not be called for events of type ") + TypeName(type);
        Debug::LogWarning(System::String::New(message.c_str()));
    }
    Internal_Use();
}

void Event::Internal_Use()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Event::Internal_Use()");
    icall(this);
}

std::int32_t Event::get_keyCode()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_keyCode()");
    return icall(this);
}

void Event::set_keyCode(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_keyCode(ZizavEngine.KeyCode)");
    icall(this, value);
}

char16_t Event::get_character()
{
    // A script character is one 16-bit code unit, and it crosses to the native as an unsigned
    // 16-bit number.
    DO2RUR_ICALL(std::uint16_t(*)(System::Object*), "ZizavEngine.Event::get_character()");
    return static_cast<char16_t>(icall(this));
}

void Event::set_character(char16_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::uint16_t), "ZizavEngine.Event::set_character(System.Char)");
    icall(this, static_cast<std::uint16_t>(value));
}

std::int32_t Event::get_modifiers()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::get_modifiers()");
    return icall(this);
}

void Event::set_modifiers(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_modifiers(ZizavEngine.EventModifiers)");
    icall(this, value);
}

System::String* Event::get_commandName()
{
    DO2RUR_ICALL(System::String * (*)(System::Object*), "ZizavEngine.Event::get_commandName()");
    return icall(this);
}

void Event::set_displayIndex(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.Event::set_displayIndex(System.Int32)");
    icall(this, value);
}

void Event::Internal_SetNativeEvent(System::IntPtr record)
{
    DO2RUR_ICALL(void (*)(System::Object*, void*), "ZizavEngine.Event::Internal_SetNativeEvent(System.IntPtr)");
    icall(this, record.m_value);
}

namespace
{
bool IsKeyType(std::int32_t type)
{
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

// By TypeName's table 0 to 3 are press, release, move and drag, 16 is ContextClick, and 20 and 21
// are the pointer entering and leaving a window. The scroll wheel, 6, is not among them.
bool IsMouseType(std::int32_t type)
{
    return (type >= 0 && type < 4) || type == 16 || type == 20 || type == 21;
}

// 13 and 14 are ValidateCommand and ExecuteCommand, the types whose text in ToString comes from
// the command name.
bool IsCommandType(std::int32_t type)
{
    return type == 13 || type == 14;
}
}

bool Event::get_isKey()
{
    // Goes by the current type, so a key event that was already used no longer counts as one.
    return IsKeyType(get_type());
}

bool Event::get_isMouse()
{
    return IsMouseType(get_type());
}

bool Event::PopEvent(Event* outEvent)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.Event::PopEvent(ZizavEngine.Event)");
    return icall(outEvent) != 0;
}

// One event object serves all displays. It is made on the first call, then pointed at the display,
// made current and attached to its native record again on every call, so references to it see the
// new event's data.
void Event::Internal_MakeMasterEventCurrent(std::int32_t displayIndex)
{
    if (masterEvent == nullptr)
        masterEvent = plat::do2rur::New<Event>(displayIndex);
    masterEvent->set_displayIndex(displayIndex);
    currentEvent = masterEvent;
    masterEvent->Internal_SetNativeEvent(masterEvent->nativeEvent);
}

// Compares by meaning: same class, same type and same modifiers, then the key code for keys or the
// position for mouse events. Characters are not compared.
bool Event::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    if (typeid(*other) != typeid(*this))
        return false;
    Event* event = static_cast<Event*>(other);
    const std::int32_t type = get_type();
    // Caps Lock is masked out on both sides, so a shortcut matches whether the lock is on or not.
    if (type != event->get_type() || (get_modifiers() & ~EventModifiers::CapsLock) != (event->get_modifiers() & ~EventModifiers::CapsLock))
        return false;
    if (IsKeyType(type))
        return get_keyCode() == event->get_keyCode();
    if (IsMouseType(type))
    {
        const Vector2 a = get_mousePosition(), b = event->get_mousePosition();
        const float dx = a.x - b.x, dy = a.y - b.y;
        // The squared distance is compared, which saves a root: the points have to lie within
        // about 0.00001 of each other. A difference of 0.001 gives 0.000001 and is not equal.
        return dx * dx + dy * dy < 9.9999994e-11f;
    }
    // Other types have nothing to compare by, so two separate Repaint events are unequal; an event
    // equals itself through the pointer test above.
    return false;
}

std::int32_t Event::GetHashCode()
{
    std::int32_t hash = 1;
    const std::int32_t type = get_type();
    if (IsKeyType(type))
        hash = get_keyCode();
    if (IsMouseType(type))
    {
        hash = get_mousePosition().GetHashCode();
    }
    // Multiplication binds before the bitwise or: key code 13 with no modifiers gives 481, and
    // types with no key or position start from 1 and give 37.
    return hash * 37 | get_modifiers();
}

// The wording depends on the kind of event. A press of "a" without modifiers reads "Event:keyDown
// Character:97   Modifiers:0   KeyCode:97"; without a character that part is left out and the
// spacing differs. Types that are neither key, mouse nor command print just their name.
System::String* Event::ToString()
{
    const std::int32_t type = get_type();
    std::string text = TypeName(type);
    if (IsKeyType(type))
    {
        const char16_t c = get_character();
        if (c != 0)
            text = "Event:" + text + "   Character:" + std::to_string(std::int32_t(c)) + "   Modifiers:" + std::to_string(get_modifiers()) +
                   "   KeyCode:" + std::to_string(get_keyCode());
        else
            text = "Event:" + text + "   Modifiers: " + std::to_string(get_modifiers()) + "   KeyCode: " + std::to_string(get_keyCode());
    }
    else if (IsMouseType(type))
    {
        const Vector2 p = get_mousePosition();
        // snprintf writes no more than the buffer holds, so extreme coordinates are cut short.
        char position[64];
        std::snprintf(position, sizeof(position), "(%.1f, %.1f)", double(p.x), double(p.y));
        text = "Event: " + text + "   Position: " + position + " Modifiers: " + std::to_string(get_modifiers());
    }
    else if (IsCommandType(type))
    {
        System::String* name = get_commandName();
        text = "Event: " + text + "  \"" + (name != nullptr ? name->ToUtf8() : std::string()) + "\"";
    }
    return System::String::New(text.c_str());
}

namespace
{
// What a named key stands for. A character of 0 means the key types nothing, and the descriptor's
// character is then left as it was.
struct KeyNameRow
{
    const char* name;
    char16_t character;
    std::int32_t keyCode;
    // 1 adds the function-key bit, -1 clears it, 0 leaves the modifiers.
    std::int32_t function;
};

// The named keys of key descriptions, by row.
const KeyNameRow kKeyNames[] = {{"[0]", u'0', 256, 0}, {"[1]", u'1', 257, 0}, {"[2]", u'2', 258, 0}, {"[3]", u'3', 259, 0}, {"[4]", u'4', 260, 0},
    {"[5]", u'5', 261, 0}, {"[6]", u'6', 262, 0}, {"[7]", u'7', 263, 0}, {"[8]", u'8', 264, 0}, {"[9]", u'9', 265, 0}, {"[.]", u'.', 266, 0},
    {"[/]", u'/', 267, 0}, {"[-]", u'-', 269, 0}, {"[+]", u'+', 270, 0}, {"[=]", u'=', 272, 0}, {"[equals]", u'=', 272, 0}, {"[enter]", u'\n', 271, 0},
    {"up", 0, 273, 1}, {"down", 0, 274, 1}, {"left", 0, 276, 1}, {"right", 0, 275, 1}, {"insert", 0, 277, 1}, {"home", 0, 278, 1},
    {"end", 0, 279, 1}, {"pgdown", 0, 281, 1}, {"pgup", 0, 280, 1}, {"page up", 0, 280, 1}, {"page down", 0, 281, 1}, {"backspace", 0, 8, 1},
    {"delete", 0, 127, 1}, {"tab", 0, 9, 0}, {"f1", 0, 282, 1}, {"f2", 0, 283, 1}, {"f3", 0, 284, 1}, {"f4", 0, 285, 1}, {"f5", 0, 286, 1},
    {"f6", 0, 287, 1}, {"f7", 0, 288, 1}, {"f8", 0, 289, 1}, {"f9", 0, 290, 1}, {"f10", 0, 291, 1}, {"f11", 0, 292, 1}, {"f12", 0, 293, 1},
    {"f13", 0, 294, 1}, {"f14", 0, 295, 1}, {"f15", 0, 296, 1}, {"escape", 0, 27, 0}, {"return", u'\n', 13, -1}, {"space", u' ', 32, -1}};

// The engine's key names, for names no row has.
struct KeyCodeName
{
    // A name and its code only: a key found here gets no character and keeps the modifiers its
    // prefixes gave it.
    const char* name;
    std::int32_t keyCode;
};
// Searched after the rows above, so a name in both lists, such as "tab" or "home", takes its row's
// character and function setting. Names like "uparrow" or "capslock" are found here alone.
const KeyCodeName kKeyCodeNames[] = {{"backspace", 8}, {"tab", 9}, {"clear", 12}, {"return", 13}, {"pause", 19}, {"escape", 27}, {"space", 32},
    {"delete", 127}, {"uparrow", 273}, {"downarrow", 274}, {"rightarrow", 275}, {"leftarrow", 276}, {"insert", 277}, {"home", 278}, {"end", 279},
    {"pageup", 280}, {"pagedown", 281}, {"numlock", 300}, {"capslock", 301}, {"scrolllock", 302}, {"rightshift", 303}, {"leftshift", 304},
    {"rightcontrol", 305}, {"leftcontrol", 306}, {"rightalt", 307}, {"leftalt", 308}, {"menu", 319}};
}

// Reads zero or more modifier signs and then a key name, trying the named rows, a single character
// and the engine's names in that order. "#^a" gives Shift and Control with key code 97; "up" gives
// 273 with the function-key bit. Null or empty text gives a default key without a log entry.
KeyEvent KeyEvent::FromDescriptor(const char* descriptor)
{
    KeyEvent key;
    if (descriptor == nullptr || *descriptor == '\0')
        return key;
    const char* p = descriptor;
    // Signs may come in any order and may repeat. The first other character ends the loop, so
    // these four signs cannot be key names themselves: a text of signs alone leaves an empty name,
    // which is reported as not found.
    for (;; ++p)
    {
        if (*p == '#')
            key.modifiers |= EventModifiers::Shift;
        else if (*p == '^')
            key.modifiers |= EventModifiers::Control;
        else if (*p == '&')
            key.modifiers |= EventModifiers::Alt;
        else if (*p == '%')
            key.modifiers |= EventModifiers::Command;
        else
            break;
    }
    // Lower case as the runtime's text has it, so a one-character name may be any character.
    std::u16string lowered = Utf16Of(System::String::New(p));
    for (char16_t& c : lowered)
        c = char16_t(u_tolower(c));
    const std::string name = StringOf(lowered)->ToUtf8();
    // Built at the first use and then kept, as a map from name to row number. emplace keeps the
    // first row if a name were listed twice.
    if (Event::keyNameTable == nullptr)
    {
        Event::keyNameTable = new std::unordered_map<std::string, std::int32_t>();
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kKeyNames)); ++i)
            Event::keyNameTable->emplace(kKeyNames[i].name, i);
    }
    if (const auto found = Event::keyNameTable->find(name); found != Event::keyNameTable->end())
    {
        const KeyNameRow& row = kKeyNames[found->second];
        // "[5]" gives the character '5' with code 261, which is not the code of a plain "5": that
        // one goes through the single-character case and gets 53.
        if (row.character != 0)
            key.character = row.character;
        key.keyCode = row.keyCode;
        // "return" and "space" clear the function-key bit, while the arrows and F keys set it; a
        // row with 0, such as "tab", leaves it alone.
        if (row.function > 0)
            key.modifiers |= EventModifiers::FunctionKey;
        else if (row.function < 0)
            key.modifiers &= ~EventModifiers::FunctionKey;
        return key;
    }
    // One UTF-16 unit names itself, and its value serves as both character and key code.
    if (lowered.size() == 1)
    {
        key.character = lowered[0];
        key.keyCode = lowered[0];
        // With a modifier the key is a shortcut and types nothing: "a" has the character 97, "#a"
        // has 0, and both have key code 97.
        if (key.modifiers != 0)
            key.character = 0;
        return key;
    }
    for (const KeyCodeName& entry : kKeyCodeNames)
        if (name == entry.name)
        {
            key.keyCode = entry.keyCode;
            return key;
        }
    // An unknown name is logged and not raised. The caller still gets a key with the modifiers
    // read so far.
    const std::string message = "Unable to find key name that matches '" + name + "'";
    Debug::LogError(System::String::New(message.c_str()));
    return key;
}

Event* Event::EventFromKeyDescriptor(System::String* key)
{
    // The temporary UTF-8 text lives until the end of this statement, which covers the whole
    // parse; nothing may keep the pointer beyond it.
    const KeyEvent parsed = KeyEvent::FromDescriptor(key != nullptr ? key->ToUtf8().c_str() : nullptr);
    // The result is a fresh KeyDown event on display 0, so it can be compared by Equals with a
    // live event without disturbing the current one.
    Event* event = plat::do2rur::New<Event>(0);
    event->set_type(EventType::KeyDown);
    event->set_modifiers(parsed.modifiers);
    event->set_keyCode(parsed.keyCode);
    event->set_character(parsed.character);
    return event;
}

// Answers Ignore when there is no current event, so a caller testing for Layout skips its work
// instead of failing.
std::int32_t Event::CurrentRawType()
{
    return currentEvent != nullptr ? currentEvent->get_rawType() : EventType::Ignore;
}

const char* Event::TypeName(std::int32_t type)
{
    static const char* const kNames[] = {"mouseDown", "mouseUp", "mouseMove", "mouseDrag", "keyDown", "keyUp", "scrollWheel", "repaint", "layout",
        "dragUpdated", "dragPerform", "ignore", "used", "ValidateCommand", "ExecuteCommand", "dragExited", "ContextClick"};
    // The type number is the index for 0 to 16. 20 and 21 lie beyond the table and are handled
    // below, and all other numbers read "unknown".
    if (type >= 0 && type < static_cast<std::int32_t>(sizeof(kNames) / sizeof(kNames[0])))
        return kNames[type];
    if (type == 20)
        return "mouseEnterWindow";
    return type == 21 ? "mouseLeaveWindow" : "unknown";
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

// Controls have to ask for IDs in the same order on every event of a pass, or their stored state
// would go to another control. That is why code here takes IDs even when it draws nothing.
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

// The hot control is the one holding the mouse. Controls take it on press by setting their ID and
// give it back by setting 0, and they check it before they act on a release or drag.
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

// The control that receives typed keys; it is separate from the hot control, and a text field
// takes both on a press.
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

// skinKind comes from the latest BeginGUI, so the default skin follows the kind of pass that is
// running.
GUISkin* GUIUtility::GetDefaultSkin()
{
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

// Finds or makes the state of one control by class and ID. The cast is unchecked, so one ID must
// not be used with two different classes.
template<class T>
T* GUIUtility::GetControlState(std::int32_t controlID)
{
    return static_cast<T*>(GUIControlStateCache::GetStateObjectOfClass(plat::do2rur::ClassOf<T>(), controlID));
}
// The template's body is in this source file, so other files can link only against types
// instantiated here.
template TextFieldEditor* GUIUtility::GetControlState<TextFieldEditor>(std::int32_t controlID);

// A depth of 0 or less means that no GUI pass is running. Controls call this first, before they
// take an ID or touch shared state.
void GUIUtility::RequireGUIPass()
{
    if (Internal_GetGUIDepth() <= 0)
        plat::do2rur::Throw(plat::do2rur::New<System::ArgumentException>(System::String::New("You can only call GUI functions from inside OnGUI.")));
}

void GUIUtility::TakeCapture()
{
    // The hook is optional; with none installed the call does nothing.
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
    // Without a handler the answer is false, meaning the event was not processed.
    return processEventHandler != nullptr && processEventHandler(instanceID, nativeEvent);
}

// Prepares the shared state of a pass. The skin kind has to be stored before the state is cleared,
// because clearing applies the default skin, which is looked up by that kind.
void GUIUtility::BeginGUI(std::int32_t skinMode, std::int32_t instanceID, std::int32_t useGUILayout)
{
    skinKind = skinMode;
    ownerInstanceID = instanceID;
    // The engine started the pass with a white tint; the copy kept here follows.
    GUI::s_Color = Color {1.0f, 1.0f, 1.0f, 1.0f};
    ClearGlobalGUIState();
    // Scripts that switch layout off skip this step.
    if (useGUILayout != 0)
        GUILayoutUtility::BeginPass(instanceID);
}

// The exit comes last whatever the steps before it do; their failure then goes on to the engine.
void GUIUtility::EndGUI(std::int32_t layoutType)
{
    try
    {
        // Sizes are solved only on a Layout event. Type 1 runs the ordinary solve, 2 the
        // full-screen one, and 0 skips both.
        if (layoutType != 0 && Event::CurrentRawType() == EventType::Layout)
        {
            if (layoutType == 1)
                GUILayoutUtility::LayoutPass();
            else if (layoutType == 2)
                GUILayoutUtility::LayoutFullScreenPass();
        }
        // A window may have selected its own layout state during the pass; this returns to the
        // state of the pass's owner.
        GUILayoutUtility::SelectState(ownerInstanceID, false);
        GUIContent::ResetScratch();
    }
    catch (...)
    {
        // Each path leaves the pass exactly once: the catch exits and throws on, while the normal
        // path exits outside the try block, so a failure of the exit itself does not run it again.
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

// The pass is closed first, and only then is the exception judged, so the engine's state is wound
// up whatever the answer is.
bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    Internal_ExitGUI();
    return ExceptionEndsGUI(exception);
}

bool GUIUtility::EndContainerGUIFromException(System::Exception* exception)
{
    return endContainerHandler != nullptr && endContainerHandler(exception);
}

void GUIUtility::ClearGlobalGUIState()
{
    // Uses ApplySkin and not set_skin, because set_skin raises when no GUI pass is running.
    GUI::ApplySkin(nullptr);
    GUI::set_changed(false);
}

// Looks through the wrappers that reflection calls put around an exception: a
// TargetInvocationException holding a GUIExitSignal counts as the signal. Unwrapping stops at the
// first other class or at a wrapper with nothing inside, and the final test wants that exact
// class.
bool GUIUtility::IsGUIExitSignal(System::Exception* exception)
{
    while (exception != nullptr && exception->get_InnerException() != nullptr &&
           std::strcmp(do2rur_class_get_name(exception->do2rurClass), "TargetInvocationException") == 0)
        exception = exception->get_InnerException();
    return exception != nullptr && exception->do2rurClass == plat::do2rur::ClassOf<GUIExitSignal>();
}

// Finds the display mask attached to a script method by name, from the class up through its bases.
// -1 stands for a null class or name, no such method, or no such attribute.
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
        // A null iterator starts the listing at the class's first method, so it has to be reset
        // for every class in the chain.
        void* iterator = nullptr;
        while (Do2rurMethod* method = do2rur_class_get_methods(c, &iterator))
        {
            // Static methods are passed over even when the name matches.
            if (!do2rur_method_is_instance(method) || name != do2rur_method_get_name(method))
                continue;
            auto* attributes = plat::do2rur::Array<System::Object*>::Of(do2rur_method_get_attributes(method, plat::do2rur::ClassOf<System::Attribute>()));
            // The first attribute of exactly this class decides, so a derived class's method wins
            // over its base's, and overloads are taken in listing order.
            for (std::int32_t i = 0; i < attributes->Length(); ++i)
                if (do2rur_object_get_class((*attributes)[i]) == target)
                    return static_cast<GUITargetAttribute*>((*attributes)[i])->displayMask;
        }
    }
    return -1;
}

// The text form borrows the shared content and the skin's button style; reading the skin already
// requires a running pass.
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

// The press, release and drawing are handled in the native call; a nonzero answer means the button
// was clicked.
bool GUI::INTERNAL_CALL_DoButton(Rect* position, GUIContent* content, System::IntPtr style)
{
    DO2RUR_ICALL(std::int32_t(*)(const void*, System::Object*, void*), "ZizavEngine.GUI::INTERNAL_CALL_DoButton(ZizavEngine.Rect&,ZizavEngine.GUIContent,System.IntPtr)");
    return icall(position, content, style.m_value) != 0;
}

// The flag is kept twice, in s_Changed for script reads and in the engine. Both are written here
// so that they agree.
void GUI::set_changed(bool value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.GUI::set_changed(System.Boolean)");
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

// As with the changed flag, the script's copy and the engine's value are set together.
void GUI::set_color(Color value)
{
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
    // The style check runs before the native call, so a null style raises here instead of sending
    // a null pointer on.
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
    // The ID is taken on every event although the box draws on Repaint alone; skipping it on the
    // others would shift the IDs of all controls after the box.
    const std::int32_t id = GUIUtility::GetControlID(boxHint, FocusType::Passive);
    if (Event::get_current()->get_type() == EventType::Repaint)
        GUINotNull(style)->Draw(position, content, id, false);
}

// A button that reports true on every Repaint while it is held with the pointer inside, and once
// more on a release inside. The press itself gives false. Callers that want slower steps need a
// timer, as ScrollbarArrowButton has.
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
            // Taking the mouse here lets the release be recognised later even if the pointer has
            // left the button.
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        // Only the button that took the press reacts. The mouse is given back in any case, but a
        // release outside does not count as a click.
        if (GUIUtility::get_hotControl() == id)
        {
            GUIUtility::set_hotControl(0);
            current->Use();
            return GUIContains(position, current->get_mousePosition());
        }
        return false;
    case EventType::Repaint:
        GUINotNull(style)->Draw(position, content, id, false);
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
    // Without a mask character 0 is passed; it is not used for drawing unless there is a secure
    // text.
    TextFieldControl(position, id, content, multiline, maxLength, style, secureText, 0);
}

// The mask replaces the text when it is drawn or pressed on. Other events, typing among them, get
// the real text. There is one mask character per code unit, so "abc" with '*' gives "***", and
// null gives an empty string.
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
    // A negative limit means no limit, while 0 empties the text.
    if (maxLength < 0 || text == nullptr || text->get_Length() <= maxLength)
        return;
    std::int32_t length = maxLength;
    // D800 to DBFF are first halves of a pair. A letter followed by one such character is 3 units
    // long; a limit of 2 would end between the halves, so the length drops to 1 and the letter
    // alone remains.
    if (length > 0 && text->Chars()[length - 1] >= 0xD800 && text->Chars()[length - 1] <= 0xDBFF)
        --length;
    content->set_text(System::String::NewUtf16(text->Chars(), length));
}

bool ScreenKeyboardSupported()
{
    // An installed override decides first; otherwise the platform is asked.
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
    // -1 means that no field is active. Another field's keyboard is found through that field's
    // editor state and closed, so a single keyboard follows the user from field to field.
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
    // A second press on the same field replaces its keyboard, which therefore starts again from
    // the field's present text.
    if (editor->keyboardHandle != nullptr)
        static_cast<TouchScreenKeyboard*>(editor->keyboardHandle)->Destroy();
    // The mere presence of a secure text turns secure entry on, and that text, not the content, is
    // what the keyboard opens with.
    editor->keyboardHandle = TouchScreenKeyboard::Open(secureText != nullptr ? secureText : content->get_text(), 0, true, multiline, secureText != nullptr,
        false, System::String::New(""));
    current->Use();
}

// The open on-screen keyboard's text becomes the content's; once the keyboard is done it is let
// go and the field has changed.
void FollowScreenKeyboard(GUIContent* content, std::int32_t maxLength, TextFieldEditor* editor)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(editor->keyboardHandle);
    // Nothing is open for this field, so the content stays as the script gave it.
    if (keyboard == nullptr)
        return;
    content->set_text(keyboard->get_text());
    // The keyboard may hold more than the field allows, so the limit is applied to what was copied
    // from it.
    CutToMaxLength(content, maxLength);
    if (keyboard->get_done())
    {
        // Its record goes now rather than whenever the collector finalizes it.
        keyboard->Destroy();
        editor->keyboardHandle = nullptr;
        // The text follows the keyboard on each repaint, but the change is reported when the
        // keyboard is done.
        GUI::set_changed(true);
    }
}

// A secure field shows its mask; the content keeps the text.
void DrawScreenKeyboardField(Rect position, std::int32_t id, GUIContent* content, GUIStyle* style, System::String* secureText, char16_t maskChar)
{
    GUINotNull(style);
    if (secureText != nullptr)
    {
        // The mask is put in just for the drawing and the real text goes back right after, because
        // the caller reads the content as the field's value.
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
    // The click count picks the unit, and each unit has its own switch in the skin's settings. A
    // single click leaves the cursor where the press put it.
    GUISettings* settings = GUI::get_skin()->get_settings();
    if (current->get_clickCount() == 2 && settings->get_selectWordOnDoubleClick())
    {
        editor->SelectWordAtCursor();
        editor->wholeUnitDrag = true;
        editor->SetDragSnapUnit(DragSnapUnit::Words);
        // Taken after the selection was made, so a later drag grows from the selected unit and not
        // from the point that was clicked.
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
    // The caller returns at once without using the event, so another control may take the key.
    PassOn,
    // The key belongs to the field but left the text as it was; the remaining steps of the control
    // still run.
    Unchanged,
    // The caller copies the editor's text to the content, applies the length limit and marks the
    // GUI as changed.
    Changed,
};

TypedKey TypeIntoTextField(std::int32_t id, GUIContent* content, bool multiline, GUIStyle* style, TextFieldEditor* editor, Event* current)
{
    if (GUIUtility::get_keyboardControl() != id)
        return TypedKey::PassOn;
    // The editor's own keys come first. Such a key counts as a change even if it only moved the
    // cursor.
    if (editor->ProcessKey(current))
    {
        current->Use();
        content->set_text(editor->get_text());
        return TypedKey::Changed;
    }
    const char16_t c = current->get_character();
    // Tab can arrive as key code 9 or as a character, so both are tested, and neither is typed
    // into the text.
    if (current->get_keyCode() == 9 || c == u'\t')
        return TypedKey::PassOn;
    // In a single-line field Enter passes on, so the surrounding script can react to it; with Alt
    // held it goes through to the insert below.
    if (c == u'\n' && !multiline && (current->get_modifiers() & EventModifiers::Alt) == 0)
        return TypedKey::PassOn;
    // The field's own font decides which characters it can show; a field without one
    // shows the skin's.
    Font* font = GUINotNull(style)->get_font();
    if (font == nullptr)
        font = GUI::get_skin()->get_font();
    // A new line is accepted without asking the font, as it has no glyph to show. Other characters
    // need a font that contains them.
    if (c == u'\n' || (c != 0 && font != nullptr && font->HasCharacter(c)))
    {
        editor->Insert(c);
        return TypedKey::Changed;
    }
    // The font cannot show this character, so it is dropped without touching the text. Past this
    // point the event carries no character.
    if (c != 0)
        return TypedKey::Unchanged;
    TypedKey typed = TypedKey::Unchanged;
    System::String* composition = Input::get_compositionString();
    // Text is being composed by an input method. The selection is removed now, so the composed
    // text takes its place.
    if (composition != nullptr && composition->get_Length() > 0)
    {
        editor->OverwriteSelection(System::String::New(""));
        typed = TypedKey::Changed;
    }
    current->Use();
    return typed;
}
}

// The full text field, run for each event. The content is the source of truth: its text goes into
// the editor at the start and comes back at the end if the event changed it. Devices with an
// on-screen keyboard take a shorter path and return early; the rest is mouse selection and typing.
void GUI::TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style,
    System::String* secureText, char16_t maskChar)
{
    GUIUtility::RequireGUIPass();
    GUINotNull(content);
    // Cut before the editor receives it, so text that a script made too long is trimmed even when
    // nothing is typed.
    CutToMaxLength(content, maxLength);
    auto* editor = GUINotNull(GUIUtility::GetControlState<TextFieldEditor>(id));
    // The editor is found by ID and lives between events, so it keeps cursor and selection, while
    // everything the script passes is refreshed here on each call.
    editor->set_text(content->get_text());
    editor->set_position(position);
    editor->multiline = multiline;
    editor->style = style;
    editor->controlId = id;
    editor->passwordMode = secureText != nullptr;
    // Comes after the ID has been stored in the editor, which needs to know which control it
    // serves.
    editor->CheckFocusChange();
    Event* current = Event::get_current();
    if (ScreenKeyboardSupported())
    {
        // With an on-screen keyboard the field reacts to two events: a press opens the keyboard,
        // and a repaint copies its text and draws.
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
        // The field takes the mouse for the drag that may follow and the keyboard for typing.
        GUIUtility::set_hotControl(id);
        GUIUtility::set_keyboardControl(id);
        editor->hasFocus = true;
        editor->PlaceCursorAt(current->get_mousePosition());
        // Needs the cursor that was just placed, since words and paragraphs are selected around
        // it.
        SelectUnitOnClick(editor, current);
        current->Use();
        break;
    case EventType::MouseUp:
        // A release that belongs to another control is left unused.
        if (GUIUtility::get_hotControl() != id)
            break;
        editor->wholeUnitDrag = false;
        editor->dragOriginIndex = editor->get_caretIndex();
        GUIUtility::set_hotControl(0);
        current->Use();
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() != id)
            break;
        // With Shift held a drag moves the cursor itself; without it the selection stretches to
        // the pointer.
        if ((current->get_modifiers() & EventModifiers::Shift) != 0)
            editor->PlaceCursorAt(current->get_mousePosition());
        else
            editor->ExtendSelectionTo(current->get_mousePosition());
        current->Use();
        break;
    case EventType::KeyDown:
    {
        const TypedKey typed = TypeIntoTextField(id, content, multiline, style, editor, current);
        // Returns before the steps below, so a key meant for someone else neither changes the
        // input state nor is used.
        if (typed == TypedKey::PassOn)
            return;
        changed = typed == TypedKey::Changed;
        break;
    }
    case EventType::Repaint:
        // Without keyboard focus the style draws the plain text; with focus the editor draws it,
        // together with cursor and selection.
        if (GUIUtility::get_keyboardControl() != id)
            GUINotNull(style)->Draw(position, content, id, false);
        else
            editor->DrawWithCursor(content->get_text());
        break;
    default: break;
    }
    // Tells the engine that a text field is taking the typed input. Asked again here because the
    // press above may just have moved the focus.
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (changed)
    {
        s_Changed = true;
        // The text is cut once more, since the typed character may exceed the limit: with a limit
        // of 3, typing "d" after "abc" leaves "abc".
        content->set_text(editor->get_text());
        CutToMaxLength(content, maxLength);
        current->Use();
    }
    editor->MaybeRecomputeScroll(current);
}

// Falls back to the default skin when none is set. Because it checks for a running pass,
// everything that reads the skin inherits that requirement.
GUISkin* GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    if (currentSkin == nullptr)
        ApplySkin(nullptr);
    return currentSkin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIPass();
    ApplySkin(value);
}

// Null, or a skin the engine's object check rejects, selects the default skin for the current
// kind. If even that is null, nothing is activated.
void GUI::ApplySkin(GUISkin* skin)
{
    currentSkin = ZizavEngine::Object::op_Implicit(skin) ? skin : GUIUtility::GetDefaultSkin();
    if (currentSkin != nullptr)
        currentSkin->Activate();
}

// The override replaces the clock for everything timed here, scrollbar repeats and slider paging
// alike.
std::int64_t GUI::NowTicks()
{
    if (clockOverride != nullptr)
        return clockOverride();
    return System::DateTime::get_Now().get_Ticks();
}

// Starts a scrolled area: decides which scrollbars are needed, draws them, pushes a clip shifted
// by the scroll position and returns the new position, which the script has to pass in again next
// time. Each call needs a matching EndScrollView, which pops both the record and the clip.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
    GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t id = GUIUtility::GetControlID(scrollViewHint, FocusType::Passive);
    ScrollViewRecord* state = GUIUtility::GetControlState<ScrollViewRecord>(id);
    // EndScrollView cannot return a position, so a wheel movement waits in the record and replaces
    // the caller's value once, on the next call.
    if (state->pendingApply)
    {
        scrollPosition = state->scrollPosition;
        state->pendingApply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->contentArea = viewRect;
    // Origin from the content, size from the visible window; scrollbars found necessary below
    // reduce the size further.
    state->clipArea = viewRect;
    state->clipArea.m_Width = position.m_Width;
    state->clipArea.m_Height = position.m_Height;
    if (scrollViewRecords == nullptr)
        scrollViewRecords = plat::do2rur::New<System::Collections::Generic::List<ScrollViewRecord*>>();
    // The list serves as a stack, so views can be nested; the last entry belongs to the innermost
    // open view.
    scrollViewRecords->Add(state);
    Rect clip = position;
    Event* current = Event::get_current();
    const std::int32_t type = current->get_type();
    if (type == EventType::Layout)
    {
        // The six IDs are what two scrollbars would take, a slider and two arrow buttons each.
        // Reserving them on Layout keeps the order the same as on events where the bars are really
        // run.
        const std::int32_t hints[] = {sliderHint, repeatButtonHint, repeatButtonHint, sliderHint, repeatButtonHint, repeatButtonHint};
        for (std::int32_t hint : hints)
            GUIUtility::GetControlID(hint, FocusType::Passive);
    }
    else if (type != EventType::Used)
    {
        bool needsHorizontal = false, needsVertical = false;
        // Kept as a local function because a horizontal bar can become necessary at two points
        // below.
        auto applyHorizontal = [&] {
            GUIStyle* bar = GUINotNull(horizontalScrollbar);
            const float taken = bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
            state->clipArea.m_Height = position.m_Height - taken;
            clip.m_Height -= taken;
        };
        // Content wider than the window needs the bar, unless the caller forces it. The bar's
        // height plus its top margin comes off the visible height, and the vertical test that
        // follows sees the smaller value.
        if (alwaysShowHorizontal || viewRect.m_Width > clip.m_Width)
        {
            needsHorizontal = true;
            applyHorizontal();
        }
        if (alwaysShowVertical || viewRect.m_Height > clip.m_Height)
        {
            needsVertical = true;
            GUIStyle* bar = GUINotNull(verticalScrollbar);
            const float taken = bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
            state->clipArea.m_Width = position.m_Width - taken;
            clip.m_Width -= taken;
            // The vertical bar may have made the width too small. A 100 by 100 window over 95 by
            // 300 content needs no horizontal bar at first, but a vertical bar 15 wide leaves 85,
            // and 95 no longer fits.
            if (!needsHorizontal && viewRect.m_Width > clip.m_Width)
            {
                needsHorizontal = true;
                applyHorizontal();
            }
        }
        // Hover follows the pointer alone: the view is never held and never has keyboard focus.
        if (type == EventType::Repaint && background != GUIStyle::get_none())
            GUINotNull(background)->Draw(position, GUIContains(position, current->get_mousePosition()), false, needsHorizontal && needsVertical, false);
        // Takes the three IDs of a bar that is not drawn, so that a bar appearing or vanishing
        // does not shift the IDs behind it.
        auto reserveOneScrollbar = [] {
            GUIUtility::GetControlID(sliderHint, FocusType::Passive);
            GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
            GUIUtility::GetControlID(repeatButtonHint, FocusType::Passive);
        };
        if (needsHorizontal && horizontalScrollbar != GUIStyle::get_none())
        {
            const float h = horizontalScrollbar->get_fixedHeight();
            // The bar sits on the bottom edge and is as wide as the visible part. Its size
            // argument is the visible share of the content, limited to the content's own width.
            scrollPosition.x = HorizontalScrollbar(Rect {position.m_XMin, position.m_YMin + position.m_Height - h, clip.m_Width, h}, scrollPosition.x,
                std::min(clip.m_Width, viewRect.m_Width), 0.0f, viewRect.m_Width, horizontalScrollbar);
        }
        else
        {
            reserveOneScrollbar();
            // With a real style but no need for a bar, everything fits and the position returns to
            // 0. With the empty style the view still scrolls without a bar, so the caller's
            // position is kept within the content.
            if (horizontalScrollbar != GUIStyle::get_none())
                scrollPosition.x = 0.0f;
            else
                scrollPosition.x = GUIClampLowFirst(scrollPosition.x, 0.0f, std::max(0.0f, viewRect.m_Width - position.m_Width));
        }
        // The same choice for the vertical axis; the bar stands to the right of the clip, past its
        // left margin.
        if (needsVertical && verticalScrollbar != GUIStyle::get_none())
        {
            const float w = verticalScrollbar->get_fixedWidth();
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
    // The content moves against the scroll position and is rounded to whole units: a scroll of
    // 10.4 over content starting at 0 gives an offset of -10.
    const Vector2 offset {RoundHalfEven(-scrollPosition.x - viewRect.m_XMin), RoundHalfEven(-scrollPosition.y - viewRect.m_YMin)};
    GUIClip::Internal_Push(clip, offset, Vector2 {0.0f, 0.0f}, false);
    return scrollPosition;
}

// Closes the innermost view and, if allowed, applies the scroll wheel to it. Only a wheel event
// with the pointer inside the view's rectangle is used.
void GUI::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t count = scrollViewRecords != nullptr ? scrollViewRecords->Count() : 0;
    // A call without an open view raises before any clip is popped.
    if (count == 0)
        plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New("Stack empty.")));
    ScrollViewRecord* state = plat::do2rur::Cast<ScrollViewRecord>((*scrollViewRecords)[count - 1]);
    GUIClip::Pop();
    // The record leaves the list by copying all the others into a new one. This happens before the
    // early returns below, so the view is closed on every event and not just on wheel events.
    auto* kept = plat::do2rur::New<System::Collections::Generic::List<ScrollViewRecord*>>();
    for (std::int32_t i = 0; i + 1 < count; ++i)
        kept->Add((*scrollViewRecords)[i]);
    scrollViewRecords = kept;
    Event* current = Event::get_current();
    if (!handleScrollWheel || current->get_type() != EventType::ScrollWheel)
        return;
    GUINotNull(state);
    if (!GUIContains(state->position, current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    Vector2 scroll = state->scrollPosition;
    // One unit of wheel movement scrolls by 20, so a delta of 3 moves 60, up to the point where
    // the end of the content meets the window's edge.
    scroll.x = GUIClampLowFirst(scroll.x + delta.x * 20.0f, 0.0f, state->contentArea.m_Width - state->clipArea.m_Width);
    scroll.y = GUIClampLowFirst(scroll.y + delta.y * 20.0f, 0.0f, state->contentArea.m_Height - state->clipArea.m_Height);
    // Content smaller than the window makes the upper limit negative: 50 in a window of 100 gives
    // -50, and a position of 0 would be clamped to it. This brings it back to 0.
    if (scroll.x < 0.0f)
        scroll.x = 0.0f;
    if (scroll.y < 0.0f)
        scroll.y = 0.0f;
    state->scrollPosition = scroll;
    // Picked up by the next BeginScrollView for this ID.
    state->pendingApply = true;
    current->Use();
}

float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horizontal, std::int32_t id)
{
    GUIUtility::RequireGUIPass();
    // 0 asks for a new ID. ScrollbarControl passes its own, as taking a second one here would
    // upset the order of IDs.
    if (id == 0)
        id = GUIUtility::GetControlID(sliderHint, FocusType::Passive, position);
    SliderHandler handler {position, value, size, start, end, slider, thumb, horizontal, id};
    return handler.Handle();
}

// The parts are found by name in the skin: a bar style called "horizontalscrollbar" uses
// "horizontalscrollbarthumb", "horizontalscrollbarleftbutton" and
// "horizontalscrollbarrightbutton". A custom bar needs three styles named in the same way.
float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* style)
{
    GUISkin* skin = get_skin();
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

// Puts a slider between two arrow buttons and limits the result to the range. The slider runs
// first, so the arrows add to the value it returned.
float GUI::ScrollbarControl(Rect position, float value, float size, float firstValue, float secondValue, GUIStyle* slider, GUIStyle* thumb,
    GUIStyle* firstButton, GUIStyle* secondButton, bool horizontal)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t id = GUIUtility::GetControlID(sliderHint, FocusType::Passive, position);
    Rect track, first, second;
    if (horizontal)
    {
        // The buttons' fixed widths are cut from both ends. A bar 200 wide with two 15-wide
        // buttons has a 170-wide track starting at 15 and its second button at 185.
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
    // Has to be read before the arrow buttons run, since one of them may turn the release into a
    // used event.
    const bool wasMouseUp = current->get_type() == EventType::MouseUp;
    // With a reversed range, such as 100 down to 0, the first button has to raise the value and
    // the second to lower it.
    const float sign = firstValue < secondValue ? 1.0f : -1.0f;
    if (ScrollbarArrowButton(id, first, firstButton))
        value -= scrollbarStep * sign;
    if (ScrollbarArrowButton(id, second, secondButton))
        value += scrollbarStep * sign;
    // An arrow was released, so the repeat is forgotten and the next press steps at once.
    if (wasMouseUp && current->get_type() == EventType::Used)
        activeScrollbarId = 0;
    // The value marks the start of the visible part, so it stops one size before the end: 0 to 100
    // with a size of 20 allows 0 to 80. The reversed range gives the same limits.
    if (firstValue < secondValue)
        return GUIClampLowFirst(value, firstValue, secondValue - size);
    return GUIClampLowFirst(value, secondValue, firstValue - size);
}

// Turns the steady signal of a held button into timed steps: one at once, the next after 250
// milliseconds and further ones 30 milliseconds apart.
bool GUI::ScrollbarArrowButton(std::int32_t scrollbarId, Rect position, GUIStyle* style)
{
    if (!RepeatButtonControl(position, GUIContent::get_none(), style, FocusType::Passive))
        return false;
    bool step = false;
    const std::int64_t now = NowTicks();
    // Another scrollbar, or none, was active, so this is the start of a new press.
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
    // Steps happen on repaints, so a held button asks for another one to keep the repeat going
    // without mouse movement.
    if (Event::get_current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return step;
}

// Without a track or a thumb style there is nothing to work with, and the value goes back
// unchanged; the methods below rely on both being set. Events without a handler return the value
// as given too.
float SliderHandler::Handle()
{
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

// Measured from the slider's left or top edge, padding included, so it can be compared with
// ThumbFarEdge.
float SliderHandler::PointerAlongTrack()
{
    const Vector2 p = Event::get_current()->get_mousePosition();
    return isHorizontal ? p.x - position.m_XMin : p.y - position.m_YMin;
}

// The thumb's own length: the style's fixed size, or its total padding along the track when no
// size is fixed.
float SliderHandler::ThumbLength()
{
    if (isHorizontal)
        return thumbStyle->get_fixedWidth() != 0.0f ? thumbStyle->get_fixedWidth() : static_cast<float>(thumbStyle->get_padding()->get_horizontal());
    return thumbStyle->get_fixedHeight() != 0.0f ? thumbStyle->get_fixedHeight() : static_cast<float>(thumbStyle->get_padding()->get_vertical());
}

// How far the thumb moves for one unit of value. A track 200 long with no padding and a 20-long
// thumb leaves 180, so a range of 0 to 100 gives 1.8. The result is negative when the range runs
// backwards, and the two ends must differ.
float SliderHandler::PixelsPerValue()
{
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
    // Paging needs a visible size, so a plain slider, whose size is 0, does not page and jumps to
    // the pointer instead.
    return visibleSize != 0.0f && GUI::get_usePageScrollbars();
}

Rect SliderHandler::ThumbArea()
{
    return isHorizontal ? ThumbAreaHorizontal() : ThumbAreaVertical();
}

// The thumb's rectangle: its length is the visible size in pixels plus the thumb's own length.
// With 1.8 pixels per unit, a size of 10, a 20-long thumb and no padding, the value 50 starts at
// 90 and is 38 long.
Rect SliderHandler::ThumbAreaHorizontal()
{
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
        // On a reversed range the far side of the visible part comes first on screen. From 100
        // down to 0 the scale is -1.8, so value 50 with size 10 starts at (60 - 100) * -1.8 = 72,
        // and subtracting the negative product again gives a length of 38.
        r.m_XMin = position.m_XMin + (c + visibleSize - lowValue) * p + static_cast<float>(pad->get_left());
        r.m_Width = ThumbLength() - visibleSize * p;
    }
    return r;
}

// The same calculation along the vertical axis, with top padding as the start and left and right
// padding taken from the width.
Rect SliderHandler::ThumbAreaVertical()
{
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

// The area that reacts to a press is at least 12 in each direction and grows evenly around the
// thumb: one 6 wide starts 3 further left. The drawn thumb keeps its own size.
Rect SliderHandler::ThumbHitRect()
{
    Rect r = ThumbArea();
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

// 1 when the pointer is beyond the thumb's start and -1 otherwise. The side is stored at the
// press, so HandleRepaint can tell when the thumb has moved past the pointer.
std::int32_t SliderHandler::PressedTroughSide()
{
    const Rect thumb = ThumbArea();
    const Vector2 p = Event::get_current()->get_mousePosition();
    return (isHorizontal ? p.x > thumb.m_XMin : p.y > thumb.m_YMin) ? 1 : -1;
}

float SliderHandler::ThumbFarEdge()
{
    const Rect thumb = ThumbArea();
    return isHorizontal ? thumb.m_XMin + thumb.m_Width - position.m_XMin : thumb.m_YMin + thumb.m_Height - position.m_YMin;
}

// A page is nine tenths of the visible size, so a size of 20 moves by 18 and leaves a strip of
// overlap. The sign turns the step round on a reversed range, so the thumb goes towards the
// pointer in both cases.
float SliderHandler::PageStepValue()
{
    const float sign = lowValue > highValue ? -1.0f : 1.0f;
    const float step = sign * visibleSize * 0.9f;
    return Clamp(PointerAlongTrack() > ThumbFarEdge() ? sliderValue + step : sliderValue - step);
}

// Takes half the thumb's length off the pointer's place, converts the rest to units of value and
// takes off half the visible size. The result may lie outside the range, and the caller clamps it.
float SliderHandler::ValueAtPointer()
{
    const Rect thumb = ThumbArea();
    const float half = isHorizontal ? thumb.m_Width * 0.5f : thumb.m_Height * 0.5f;
    return (PointerAlongTrack() - half) / PixelsPerValue() + lowValue - visibleSize * 0.5f;
}

SliderDragRecord* SliderHandler::FetchDragRecord()
{
    // Found by control ID, so the drag survives between events although a new handler is built for
    // each one.
    return GUIUtility::GetControlState<SliderDragRecord>(controlId);
}

// Remembers where the pointer was and which value it stood for. Later drag events measure from
// this pair.
void SliderHandler::BeginDrag(float value)
{
    SliderDragRecord* record = FetchDragRecord();
    record->grabPosition = PointerAlongTrack();
    record->grabValue = value;
    record->dragging = true;
}

// A press on the thumb starts a drag, and a press beside it moves by a page or jumps to the
// pointer. Presses outside, or on a slider without a range, are left unused for other controls.
float SliderHandler::HandleMouseDown()
{
    Event* current = Event::get_current();
    if (!GUIContains(position, current->get_mousePosition()) || HasNoRange())
        return sliderValue;
    // 0 means that no paging is under way; the paging branch below sets the side.
    GUI::pressedTroughSide = 0;
    GUIUtility::set_hotControl(controlId);
    current->Use();
    // Grabbing the thumb does not change the value, so it is returned as it came and the GUI is
    // not marked as changed.
    if (GUIContains(ThumbHitRect(), current->get_mousePosition()))
    {
        BeginDrag(BoundedValue());
        return sliderValue;
    }
    GUI::set_changed(true);
    if (AllowsPaging())
    {
        // An earlier drag must not go on while the track is held for paging. The first repeat
        // waits 250 milliseconds.
        FetchDragRecord()->dragging = false;
        GUI::nextRepeatTime = GUI::NowTicks() + 250 * kGUITicksPerMillisecond;
        // The side is noted while the thumb is still at its old place, before the page step moves
        // it.
        GUI::pressedTroughSide = PressedTroughSide();
        return PageStepValue();
    }
    const float value = ValueAtPointer();
    // The drag goes on from the value under the pointer before clamping, so the thumb keeps its
    // distance to the pointer.
    BeginDrag(value);
    return Clamp(value);
}

float SliderHandler::HandleMouseDrag()
{
    if (GUIUtility::get_hotControl() != controlId)
        return sliderValue;
    SliderDragRecord* record = FetchDragRecord();
    // The mouse is held for paging, so moving it does not drag the thumb.
    if (!record->dragging)
        return sliderValue;
    GUI::set_changed(true);
    Event::get_current()->Use();
    // Worked out from the grab point and not from the previous value, so rounding and clamping do
    // not add up. A thumb grabbed at 100 with value 50 and moved to 118 gives 60 at 1.8 pixels per
    // unit.
    return Clamp(record->grabValue + (PointerAlongTrack() - record->grabPosition) / PixelsPerValue());
}

// Only the holder lets go of the mouse. The value was already set by the press or drag, so it is
// returned unchanged.
float SliderHandler::HandleMouseUp()
{
    if (GUIUtility::get_hotControl() == controlId)
    {
        Event::get_current()->Use();
        GUIUtility::set_hotControl(0);
    }
    return sliderValue;
}

// Draws the track and, if there is a range, the thumb; then it carries on paging while the track
// is held. The pointer has to be inside the slider for that.
float SliderHandler::HandleRepaint()
{
    slider->Draw(position, GUIContent::get_none(), controlId, false);
    if (!HasNoRange())
        thumbStyle->Draw(ThumbArea(), GUIContent::get_none(), controlId, false);
    const Vector2 pointer = Event::get_current()->get_mousePosition();
    if (GUIUtility::get_hotControl() != controlId || !GUIContains(position, pointer) || HasNoRange())
        return sliderValue;
    // The thumb has reached the pointer. If the press was beside the thumb, the mouse is let go,
    // so paging ends here; a thumb being dragged has side 0 and keeps it.
    if (GUIContains(ThumbArea(), pointer))
    {
        if (GUI::pressedTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return sliderValue;
    }
    // Paging is timed by repaints, so another one is requested while the button is down.
    GUI::InternalRepaintEditorWindow();
    const std::int64_t now = GUI::NowTicks();
    // Either the wait is not over or the thumb has passed the pointer, and in the second case
    // another step would send it back and forth.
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

// Pushes and pops have to balance, since the clip applies to all that is drawn until its Pop.
// BeginScrollView and EndScrollView form such a pair.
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
// The scroll position is read and written through the pointer, which is why it is the one argument
// here that is not const.
bool GUI::INTERNAL_CALL_DoScrollDrag(Rect* view, Vector2* scroll, float maxScroll)
{
    DO2RUR_ICALL(std::int32_t(*)(const void*, void*, float), "ZizavEngine.GUI::INTERNAL_CALL_DoScrollDrag(ZizavEngine.Rect&,ZizavEngine.Vector2&,System.Single)");
    return icall(view, scroll, maxScroll) != 0;
}

// An option is a value with a type tag. OptionValue picks it out by that tag, so the order of
// different options does not matter.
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

// A null array, null entries and missing types are all allowed and give 0. If a type occurs twice,
// the last one counts.
float GUILayout::OptionValue(plat::do2rur::Array<GUILayoutOption*>* options, std::int32_t type)
{
    float found = 0.0f;
    for (std::int32_t i = 0; options != nullptr && i < options->Length(); ++i)
        if (GUILayoutOption* option = (*options)[i]; option != nullptr && option->type == type)
            found = option->value;
    return found;
}

// Starts a row at the left edge of the page or of the open scroll view. Inside a row buttons
// advance to the right, and the row's height is collected for EndHorizontal.
void GUILayout::BeginHorizontal()
{
    s_InRow = true;
    s_RowHeight = 0.0f;
    s_X = s_InScroll ? s_View.m_XMin : 0.0f;
}

// Moves down by the tallest button of the row: heights of 30 and 50 move the cursor by 50. Without
// an open row it does nothing, so EndScrollView can call it freely.
void GUILayout::EndHorizontal()
{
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
    // The view takes its size from the options alone, so one that is left out makes it 0 in that
    // direction.
    s_View = Rect {s_X, s_Y, OptionValue(options, GUILayoutOption::kFixedWidth), OptionValue(options, GUILayoutOption::kFixedHeight)};
    s_SavedY = s_Y;
    // The furthest scroll uses the content height measured by the last EndScrollView, as the
    // present content has not been placed yet. Content of 500 in a view of 200 can scroll by 300;
    // content that fits gives 0.
    GUI::INTERNAL_CALL_DoScrollDrag(&s_View, &scrollPosition, std::max(0.0f, s_ContentHeight - s_View.m_Height));
    s_InScroll = true;
    s_InRow = false;
    // The content starts above the view by the scrolled distance: with the view at 0 and a scroll
    // of 40, the first button goes to -40.
    s_ContentTop = s_View.m_YMin - scrollPosition.y;
    s_Y = s_ContentTop;
    s_X = s_View.m_XMin;
    return scrollPosition;
}

// Measures the content and puts the cursor below the view. Without an open view it does nothing.
void GUILayout::EndScrollView()
{
    if (!s_InScroll)
        return;
    // Closes a row left open, so that its height is part of the measured content.
    EndHorizontal();
    s_ContentHeight = s_Y - s_ContentTop;
    s_InScroll = false;
    s_X = 0.0f;
    // Goes on below the view's own height and not below the content, which may be longer.
    s_Y = s_SavedY + s_View.m_Height;
}

// Places a button at the cursor and then moves the cursor, to the right in a row and down
// otherwise. Size comes from the options alone; the text is not measured.
bool GUILayout::Button(System::String* text, plat::do2rur::Array<GUILayoutOption*>* options)
{
    const float width = OptionValue(options, GUILayoutOption::kFixedWidth);
    const float height = OptionValue(options, GUILayoutOption::kFixedHeight);
    s_Last = Rect {s_X, s_Y, width, height};
    if (s_InRow)
    {
        s_X += width;
        s_RowHeight = std::max(s_RowHeight, height);
    }
    else
        s_Y += height;
    // Inside a scroll view the button goes through the clipped call with the view's rectangle,
    // since part of it may lie outside the visible area.
    if (!s_InScroll)
        return GUI::Button(s_Last, GUIContent::ForText(text), GUI::get_skin()->get_button());
    return GUI::INTERNAL_CALL_DoClippedButton(&s_Last, text, &s_View);
}

}

// Registers the classes with the script runtime under their module, namespace and name, which have
// to match what scripts look up. Event, GUIStyle and GUIStyleState are marked finalizable because
// they have native records that their Cleanup calls release.
DO2RUR_DEFINE(ZizavEngine::GUIContent, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIContent")
DO2RUR_DEFINE(ZizavEngine::GUIStyleState, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyleState", .finalizable())
DO2RUR_DEFINE(ZizavEngine::GUIStyle, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle", .finalizable())
DO2RUR_DEFINE(ZizavEngine::GUISkin, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUISkin")
DO2RUR_DEFINE(ZizavEngine::GUISettings, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUISettings", .serializable())
DO2RUR_DEFINE(ZizavEngine::Event, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "Event", .finalizable())
DO2RUR_DEFINE(ZizavEngine::GUIExitSignal, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIExitSignal")
DO2RUR_DEFINE(ZizavEngine::GUIUtility, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIUtility")
DO2RUR_DEFINE(ZizavEngine::GUITargetAttribute, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUITargetAttribute")
DO2RUR_DEFINE(ZizavEngine::ScrollViewRecord, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "ScrollViewRecord")
DO2RUR_DEFINE(ZizavEngine::SliderDragRecord, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "SliderDragRecord")
DO2RUR_DEFINE(ZizavEngine::GUI, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUI")
DO2RUR_DEFINE(ZizavEngine::GUIClip, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIClip")
DO2RUR_DEFINE(ZizavEngine::GUILayoutOption, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutOption")
DO2RUR_DEFINE(ZizavEngine::GUILayout, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayout")
