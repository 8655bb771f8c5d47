/*
 * Gives scripts the classes that describe how immediate-mode GUI elements look: contents, styles,
 * per-state looks, settings and skins. Most style methods are thin bridges. Property accessors
 * hand the style object itself to an engine call, while measuring and drawing calls mostly hand
 * over the raw m_Ptr. A skin maps style names to styles through a table built on the first lookup,
 * and an unknown name ends in one shared missing style. Scratch contents, the empty content, the
 * empty style and the missing style are created on first use and then shared by all callers. The
 * text cursor's colour is worked out from the current skin's settings and the real-time clock.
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

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/gui/GUINotNull.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/gui/TextFieldEditor.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"

namespace ZizavEngine
{
// Creates the shared contents once. ForText, ResetScratch and get_none each call this first, so
// none of them depends on the others having run.
void GUIContent::MakeStatics()
{
    // s_None is the guard for all four objects. It is assigned last, so if an allocation above it
    // raises, the next call starts again instead of leaving a null scratch object behind.
    if (s_None != nullptr)
        return;
    tempText = plat::do2rur::New<GUIContent>();
    tempImage = plat::do2rur::New<GUIContent>();
    tempTextImage = plat::do2rur::New<GUIContent>();
    s_None = plat::do2rur::New<GUIContent>(System::String::New(""));
}

// The same object is returned on every call, so a caller must not change it: GUIStyle::Draw
// without a content argument draws with it and would show the change.
GUIContent* GUIContent::get_none()
{
    MakeStatics();
    return s_None;
}

// Wraps a string without allocating a content each time. The result is valid only until the next
// ForText or ResetScratch: after ForText("A") and then ForText("B"), both returned pointers are
// the same object and its caption is "B". Use Copy to keep one.
GUIContent* GUIContent::ForText(System::String* text)
{
    MakeStatics();
    tempText->m_Caption = text;
    // The hover text is cleared so that a value left in the scratch object by an earlier user does
    // not appear with the new caption.
    tempText->m_HoverText = System::String::New("");
    return tempText;
}

// Drops the captions and images held by the scratch objects. They are static and live on, so
// without this they would keep the last string or texture reachable long after it was used.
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

// Makes an independent content with the same caption, image and hover text references; the string
// and image themselves are shared. A null source raises the null-reference exception.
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

// One style shared by all callers and created on first use. A setter called on it changes it for
// everyone who asks for it later.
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

bool GUIStyle::get_wordWrap()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.GUIStyle::get_wordWrap()");
    // Booleans cross to the engine as 32-bit integers in this file: results are compared with
    // zero, and arguments are sent as exactly 1 or 0.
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

// Fetches the engine address of one of the style's offset blocks. get_margin asks for index 1 and
// get_padding for index 2, and these numbers have to stay in step with the engine.
System::IntPtr GUIStyle::GetRectOffsetPtr(std::int32_t index)
{
    DO2RUR_ICALL(void* (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr(ZizavEngine.GUIStyle,System.Int32)");
    System::IntPtr pointer;
    pointer.m_value = icall(this, index);
    return pointer;
}

// Returns the view of one of the eight looks of a style, creating it on first request and caching
// it in m_States. Asking twice for the same index therefore gives the same object.
GUIStyleState* GUIStyle::GetState(std::int32_t index)
{
    // Valid indices are 0 to 7: 8 and -1 both raise IndexOutOfRangeException before the engine is
    // asked for a pointer.
    if (index < 0 || index >= 8)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "IndexOutOfRangeException", "Invalid style state index!"));
    if (m_States == nullptr)
        m_States = plat::do2rur::NewArray<GUIStyleState*>(8);
    // This is a reference to the array slot, not a copy of the pointer, so the assignment below
    // also fills the cache.
    GUIStyleState*& view = (*m_States)[index];
    if (view == nullptr)
    {
        DO2RUR_ICALL(void* (*)(System::Object*, std::int32_t), "ZizavEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr(ZizavEngine.GUIStyle,System.Int32)");
        System::IntPtr pointer;
        pointer.m_value = icall(this, index);
        // The view receives this style along with the pointer, because the pointer refers to state
        // inside the style rather than to something the view made with Init.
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
    // Structures such as colours and vectors are returned through an out pointer. Starting from
    // zero gives a defined value even if the call writes nothing.
    Color value {};
    icall(this, &value);
    return value;
}

void GUIStyleState::set_textColor(Color value)
{
    DO2RUR_ICALL(void (*)(System::Object*, const void*), "ZizavEngine.GUIStyleState::INTERNAL_set_textColor(ZizavEngine.Color&)");
    icall(this, &value);
}

// The wrapper is built once over the style's own margin block and then reused, so later calls
// return the same RectOffset. get_padding works the same way with its own block.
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

// Measures plain text from a font size and wrap width alone. Unlike the measuring calls below, it
// takes no style pointer.
void GUIStyle::Internal_CalcTextSize(System::String* text, std::int32_t fontSize, float wrapWidth, Vector2* size)
{
    DO2RUR_ICALL(void (*)(System::String*, std::int32_t, float, void*),
        "ZizavEngine.GUIStyle::Internal_CalcTextSize(System.String,System.Int32,System.Single,ZizavEngine.Vector2&)");
    icall(text, fontSize, wrapWidth, size);
}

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

// Both vectors travel by address at the last step. Constraints are passed by value through the
// wrapper first, so the engine sees a copy and the caller's vector cannot change.
Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* content, Vector2 constraints)
{
    Vector2 size {0.0f, 0.0f};
    Internal_CalcSizeWithConstraints(m_Ptr, content, constraints, &size);
    return size;
}

void GUIStyle::Internal_CalcSizeWithConstraints(System::IntPtr target, GUIContent* content, Vector2 constraints, Vector2* size)
{
    INTERNAL_CALL_Internal_CalcSizeWithConstraints(target, content, &constraints, size);
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return Internal_CalcHeight(m_Ptr, content, width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth)
{
    Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

Font* GUIStyle::get_font()
{
    DO2RUR_ICALL(System::Object * (*)(System::Object*), "ZizavEngine.GUIStyle::GetFontInternal()");
    return static_cast<Font*>(icall(this));
}

// Static in effect: the only argument is the font, so this sets a default for styles in general
// and not a property of one style. GUISkin::Activate uses it to bring in the skin's font.
void GUIStyle::SetDefaultFont(Font* font)
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.GUIStyle::SetDefaultFont(ZizavEngine.Font)");
    icall(font);
}

System::String* GUIStyle::ToString()
{
    System::String* name = get_name();
    // A null name prints as an empty one, so the result is "GUIStyle ''" instead of a raised
    // exception.
    const std::string text = "GUIStyle '" + (name != nullptr ? name->ToUtf8() : std::string()) + "'";
    return System::String::New(text.c_str());
}

float GUIStyle::Internal_GetLineHeight(System::IntPtr target)
{
    DO2RUR_ICALL(float (*)(void*), "ZizavEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)");
    return icall(target.m_value);
}

float GUIStyle::get_lineHeight()
{
    // Rounds to a whole number so that lines step by full units. In the default rounding mode
    // halves go to the even neighbour: 14.5 gives 14 and 15.5 gives 16.
    return std::nearbyint(Internal_GetLineHeight(m_Ptr));
}

// Maps a character index to the point where the cursor stands when the content is laid out in the
// given rectangle. GetCursorStringIndex is the opposite direction, and both raise on null content
// before reaching the engine.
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

// Works out the cursor colour for this moment, which is how blinking is done: the visible colour
// in the first half of each period, and fully transparent black in the second. Raises if there is
// no current skin or it has no settings.
Color GUIStyle::CursorColorNow()
{
    // Zero alpha is the hidden phase. It is returned unchanged unless the test below selects the
    // visible colour.
    Color color {0.0f, 0.0f, 0.0f, 0.0f};
    GUISettings* settings = GUINotNull(GUINotNull(GUI::get_skin())->get_settings());
    float speed = settings->m_CursorFlashSpeed;
    // A negative speed means the skin sets none of its own, and the engine's value is used.
    // GUISettings::Ctor starts with -1, so this is the default path.
    if (speed < 0.0f)
        speed = GUISettings::Internal_GetCursorFlashSpeed();
    // Time is counted from the engine's flash offset, so moving that offset restarts the blink at
    // its visible phase.
    const float t = Time::get_realtimeSinceStartup() - Internal_GetCursorFlashOffset();
    // The speed is the length of one period in seconds. With speed 1 and t 2.3 the fraction is 0.3
    // and the cursor shows; at t 2.7 it is 0.7 and it is hidden. Zero means a steady cursor and
    // must be tested first, since fmod by zero gives NaN and the comparison would then hide the
    // cursor for good.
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
    // Only the repaint event draws; during layout or input events the call does nothing. With no
    // current event at all it raises.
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

// Derives the two flags from the control's id: active while it holds the mouse capture (hot
// control), focused while it receives the keyboard. The overload below does the drawing, so
// callers who already know the flags can go there directly.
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
    // The mouse position comes from the current event, so this must run while a GUI event is being
    // handled; otherwise the null check raises.
    const Vector2 mouse = GUINotNull(Event::get_current())->get_mousePosition();
    // Left and top edges inside, right and bottom outside.
    const bool hovered = position.Contains(mouse);
    // The fields are filled by position, so this list has to follow the declaration order of the
    // structure. The structure lives on this stack frame and is valid only during the engine call.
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

// Draws by control id, leaving hover, active and focus to the engine. The other Draw overload
// takes those flags from the caller.
void GUIStyle::Draw(Rect position, GUIContent* content, std::int32_t controlID, bool on)
{
    // Null content is logged and skipped here rather than raised, so one bad call does not stop
    // the rest of the GUI code.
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

void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // This overload draws the style without caption or image, and passes the shared empty content
    // so that the engine still receives an object.
    Internal_Draw(m_Ptr, position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Internal_Draw(System::IntPtr target, Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    // The flags are packed in the order hover, active, on, keyboard focus. Swapping two of them
    // would still compile, as all are integers.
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

// Starting values for a new skin: word and line selection by multiple clicks, an opaque white
// cursor and a light blue selection. The flash speed of -1 tells CursorColorNow to ask the engine.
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

// Entry i names the field that BuiltinStyleField returns for i, for example 5 is "textarea" and
// m_textArea, 19 is "scrollview" and m_ScrollView. A new style has to be added at the same place
// in both lists and in the count.
const char* const GUISkin::kBuiltinStyleNames[GUISkin::kBuiltinStyleCount] = {"box", "button", "toggle", "label", "window", "textarea", "textfield",
    "horizontalslider", "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar", "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton", "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton",
    "verticalscrollbardownbutton", "scrollview"};

// Returns the address of the field, not the style, so that BuildStyleTable can fill an empty one
// in place. An index outside the table gives null.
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
    m_Settings = plat::do2rur::New<GUISettings>();
    // A null table marks it as not built yet; LookupStyle builds it when the first style is asked
    // for.
    styleTable = nullptr;
    ScriptableObject::Ctor();
    // The single element starts as null, which BuildStyleTable skips.
    m_CustomStyles = plat::do2rur::NewArray<GUIStyle*>(1);
}

namespace
{
// Names are looked up in any letter case, as an ordinal comparison ignoring case does: each
// code unit of the key is upper-cased, letters beyond ASCII too.
System::String* StyleKey(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    std::u16string key = Utf16Of(name);
    // Working unit by unit keeps the key as long as the name. Surrogate halves are left alone
    // because half a pair is not a character that has an upper case. "Box" and "BOX" both become
    // "BOX".
    for (char16_t& c : key)
        if (!U16_IS_SURROGATE(c))
            c = char16_t(u_toupper(c));
    return StringOf(key);
}
}

// Builds the name table anew from the built-in fields and then the custom styles. The table is a
// snapshot: a style put into m_CustomStyles or renamed afterwards is found under its new name only
// after another build.
void GUISkin::BuildStyleTable()
{
    // Every built-in field gets a style first, since the loop below calls set_name on each without
    // a check.
    for (std::int32_t i = 0; i < kBuiltinStyleCount; ++i)
        if (*BuiltinStyleField(i) == nullptr)
            *BuiltinStyleField(i) = plat::do2rur::New<GUIStyle>();
    styleTable = plat::do2rur::New<System::Collections::Hashtable>();
    for (std::int32_t i = 0; i < kBuiltinStyleCount; ++i)
    {
        System::String* name = System::String::New(kBuiltinStyleNames[i]);
        // The key is the upper-cased name, while the style itself is given the name as written in
        // the table, replacing whatever name it had.
        styleTable->set_Item(StyleKey(name), *BuiltinStyleField(i));
        (*BuiltinStyleField(i))->set_name(name);
    }
    // Custom styles are entered after the built-in ones, so a custom style called "Button" takes
    // over lookups of "button", though m_button itself stays as it is. Among custom styles with
    // equal names the last one wins.
    if (m_CustomStyles != nullptr)
        for (std::int32_t i = 0; i < m_CustomStyles->Length(); ++i)
            if (GUIStyle* custom = (*m_CustomStyles)[i]; custom != nullptr)
                styleTable->set_Item(StyleKey(custom->get_name()), custom);
    // The missing style is set up to stand out: red text, so that text drawn through a wrong style
    // name is easy to see. It is shared by all skins, so each build writes the same values again.
    GUIStyle* missing = get_missingStyle();
    missing->set_stretchHeight(true);
    missing->get_normal()->set_textColor(Color {1.0f, 0.0f, 0.0f, 1.0f});
}

// Finds a style by name in any letter case, or returns null if there is none. ResolveStyle is the
// variant that falls back to a usable style.
GUIStyle* GUISkin::LookupStyle(System::String* styleName)
{
    if (!Object::op_Implicit(this))
    {
        Debug::LogError(System::String::New("GUISkin is NULL"));
        return nullptr;
    }
    if (styleTable == nullptr)
        BuildStyleTable();
    return static_cast<GUIStyle*>(styleTable->get_Item(StyleKey(styleName)));
}

// Finds a style or logs a warning and returns the missing style, so the caller can draw with the
// result without a null check. The warning is repeated for each failed lookup.
GUIStyle* GUISkin::ResolveStyle(System::String* styleName)
{
    if (GUIStyle* style = LookupStyle(styleName))
        return style;
    System::String* skinName = get_name();
    Event* current = Event::get_current();
    // Names may be null and are then printed as empty. The event type is added to show at which
    // stage the lookup failed, with a fixed text when no event is being handled.
    const std::string message = std::string("Unable to find style '") + (styleName != nullptr ? styleName->ToUtf8() : std::string()) + "' in skin '" +
                                (skinName != nullptr ? skinName->ToUtf8() : std::string()) + "' " + (current != nullptr ? Event::TypeName(current->get_type()) : "<called outside OnGUI>");
    Debug::LogWarning(System::String::New(message.c_str()));
    return get_missingStyle();
}

void GUISkin::Activate()
{
    GUIStyle::SetDefaultFont(m_Font);
}

// Created on first use and named "missing". The red text and stretching are added by
// BuildStyleTable, not here.
GUIStyle* GUISkin::get_missingStyle()
{
    if (s_MissingStyle == nullptr)
    {
        s_MissingStyle = plat::do2rur::New<GUIStyle>();
        s_MissingStyle->set_name(System::String::New("missing"));
    }
    return s_MissingStyle;
}
}

// These stand outside the namespace and give each class its assembly, namespace and script name.
// The two classes marked finalizable are the ones with a Cleanup call into the engine.
DO2RUR_DEFINE(ZizavEngine::GUIContent, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIContent")
DO2RUR_DEFINE(ZizavEngine::GUIStyleState, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyleState", .finalizable())
DO2RUR_DEFINE(ZizavEngine::GUIStyle, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIStyle", .finalizable())
DO2RUR_DEFINE(ZizavEngine::GUISkin, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUISkin")
DO2RUR_DEFINE(ZizavEngine::GUISettings, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUISettings", .serializable())
