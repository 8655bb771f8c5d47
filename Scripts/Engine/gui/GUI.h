#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace System
{
class Exception;
}

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

namespace ZizavEngine
{
class RectOffset;
class GUISkin;
class Font;

// What a control shows: its text, image and hover text. The native GUI reads the three fields in
// this order.
class GUIContent : public System::Object
{
    DO2RUR_CLASS(GUIContent, System::Object)
public:
    // An empty text and hover text, no image.
    void Ctor() { Ctor(System::String::New(""), nullptr, System::String::New("")); }
    DO2RUR_METHOD_AS(Ctor, void (GUIContent::*)())
    void Ctor(System::String* text) { Ctor(text, nullptr, System::String::New("")); }
    DO2RUR_METHOD_AS(Ctor, void (GUIContent::*)(System::String*))
    // The defaults first, then the values as given (null stays null).
    void Ctor(System::String* text, System::Object* image, System::String* tooltip)
    {
        m_Caption = System::String::New("");
        m_HoverText = System::String::New("");
        m_HoverText = tooltip;
        m_Image = image;
        m_Caption = text;
    }
    DO2RUR_METHOD_AS(Ctor, void (GUIContent::*)(System::String*, System::Object*, System::String*))
    System::String* get_text() { return m_Caption; }
    DO2RUR_METHOD(get_text)
    void set_text(System::String* value) { m_Caption = value; }
    DO2RUR_METHOD(set_text)
    System::String* get_caption() { return m_Caption; }
    DO2RUR_METHOD(get_caption)
    void set_caption(System::String* value) { m_Caption = value; }
    DO2RUR_METHOD(set_caption)
    void set_picture(System::Object* value) { m_Image = value; }
    DO2RUR_METHOD(set_picture)
    void set_hoverText(System::String* value) { m_HoverText = value; }
    DO2RUR_METHOD(set_hoverText)
    System::String* get_tooltip() { return m_HoverText; }
    DO2RUR_METHOD(get_tooltip)
    void set_tooltip(System::String* value) { m_HoverText = value; }
    DO2RUR_METHOD(set_tooltip)

    // The shared empty content, compared by identity.
    static GUIContent* get_none();
    DO2RUR_METHOD(get_none)
    // The shared scratch content holding the text (its image stays null); the same object every
    // time, cleared at the end of every GUI pass.
    static GUIContent* ForText(System::String* text);
    static void ResetScratch();
    // A new content with the same text, image and hover text; copying null is a null reference.
    static GUIContent* Copy(GUIContent* source);

    DO2RUR_FIELD(Private, System::String*, m_Caption)
    DO2RUR_FIELD(Private, System::Object*, m_Image)
    DO2RUR_FIELD(Private, System::String*, m_HoverText)
    DO2RUR_END

    // Static data is a root of the collector.
    static inline GUIContent* tempText = nullptr;
    static inline GUIContent* tempImage = nullptr;
    static inline GUIContent* tempTextImage = nullptr;

private:
    static void MakeStatics();
    static inline GUIContent* s_None = nullptr;
};

// One state's look of a style: its background texture and text colour, inside the style's
// native record (a view, which keeps the style alive) or in a record of its own.
class GUIStyleState : public System::Object
{
    DO2RUR_CLASS(GUIStyleState, System::Object)
public:
    DO2RUR_FIELD(Internal, System::IntPtr, nativeHandle)
    DO2RUR_FIELD(Private, System::Object*, m_SourceStyle)

    void Ctor() { Init(); }
    DO2RUR_METHOD_AS(Ctor, void (GUIStyleState::*)())
    void Ctor(System::Object* sourceStyle, System::IntPtr source)
    {
        m_SourceStyle = sourceStyle;
        nativeHandle = source;
    }
    DO2RUR_METHOD_AS(Ctor, void (GUIStyleState::*)(System::Object*, System::IntPtr))
    // Only a record of its own is freed; a view's belongs to its style. The base finalization
    // follows in every case.
    void Finalize() override
    {
        try
        {
            if (m_SourceStyle == nullptr)
                Cleanup();
        }
        catch (...)
        {
        }
        System::Object::Finalize();
    }
    void Init();
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)
    // The background texture's script object, null when none.
    System::Object* get_background();
    DO2RUR_METHOD(get_background)
    void set_background(System::Object* value);
    DO2RUR_METHOD(set_background)
    Color get_textColor();
    DO2RUR_METHOD(get_textColor)
    void set_textColor(Color value);
    DO2RUR_METHOD(set_textColor)
    DO2RUR_END
};

// The arguments of a style's native draw, in this order.
struct Internal_DrawArguments
{
    void* styleHandle;
    Rect rect;
    std::int32_t hovered, active, toggled, focused;
};

struct Internal_DrawWithTextSelectionArguments
{
    void* styleHandle;
    Rect rect;
    std::int32_t firstSelected, lastSelected;
    Color cursorColor, selectionColor;
    std::int32_t hovered, active, toggled, focused, selectionAsComposition;
};

// How a control looks and measures: its states' backgrounds and text colours, its offsets, font,
// text settings and fixed or stretching size. Its values live in the native style record behind
// its first field, the record the GUI module draws and measures with and the serializer reads
// and writes; the record is made with the style and freed when the style is collected.
class GUIStyle : public System::Object
{
    DO2RUR_CLASS(GUIStyle, System::Object)
public:
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_FIELD(Private, RectOffset*, m_Margin)
    DO2RUR_FIELD(Private, RectOffset*, m_Padding)
    DO2RUR_FIELD(Private, plat::do2rur::Array<GUIStyleState*>*, m_States)

    // A new style: stretches in width, not in height; offsets 0.
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (GUIStyle::*)())
    // The record is freed even when the call fails; the base finalization follows in every case.
    void Finalize() override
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
    void Init();
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)
    // The serializer's call after it filled the native record; the offset views read the record
    // itself, so nothing is left to refresh.
    void InternalOnAfterDeserialize() {}
    DO2RUR_METHOD(InternalOnAfterDeserialize)
    // The shared empty style, which stands for no style.
    static GUIStyle* get_none();
    DO2RUR_METHOD(get_none)

    std::int32_t get_fontSize();
    DO2RUR_METHOD(get_fontSize)
    void set_fontSize(std::int32_t value);
    DO2RUR_METHOD(set_fontSize)
    bool get_wordWrap();
    DO2RUR_METHOD(get_wordWrap)
    void set_wordWrap(bool value);
    DO2RUR_METHOD(set_wordWrap)
    float get_fixedWidth();
    DO2RUR_METHOD(get_fixedWidth)
    void set_fixedWidth(float value);
    DO2RUR_METHOD(set_fixedWidth)
    float get_fixedHeight();
    DO2RUR_METHOD(get_fixedHeight)
    void set_fixedHeight(float value);
    DO2RUR_METHOD(set_fixedHeight)
    bool get_stretchWidth();
    DO2RUR_METHOD(get_stretchWidth)
    void set_stretchWidth(bool value);
    DO2RUR_METHOD(set_stretchWidth)
    bool get_stretchHeight();
    DO2RUR_METHOD(get_stretchHeight)
    void set_stretchHeight(bool value);
    DO2RUR_METHOD(set_stretchHeight)
    std::int32_t get_imagePosition();
    DO2RUR_METHOD(get_imagePosition)
    void set_imagePosition(std::int32_t value);
    DO2RUR_METHOD(set_imagePosition)
    System::String* get_name();
    DO2RUR_METHOD(get_name)
    void set_name(System::String* value);
    DO2RUR_METHOD(set_name)
    // Views that change the style's record when written.
    RectOffset* get_margin();
    DO2RUR_METHOD(get_margin)
    RectOffset* get_padding();
    DO2RUR_METHOD(get_padding)
    // Offsets 0-3: border, margin, padding, overflow.
    System::IntPtr GetRectOffsetPtr(std::int32_t index);
    // Views of the record's states: normal, hover, active, focused and the four "on" ones.
    GUIStyleState* get_normal() { return GetState(0); }
    DO2RUR_METHOD(get_normal)
    GUIStyleState* get_hover() { return GetState(1); }
    DO2RUR_METHOD(get_hover)
    GUIStyleState* get_active() { return GetState(2); }
    DO2RUR_METHOD(get_active)
    GUIStyleState* get_focused() { return GetState(3); }
    DO2RUR_METHOD(get_focused)
    GUIStyleState* get_onNormal() { return GetState(4); }
    DO2RUR_METHOD(get_onNormal)
    GUIStyleState* get_onHover() { return GetState(5); }
    DO2RUR_METHOD(get_onHover)
    GUIStyleState* get_onActive() { return GetState(6); }
    DO2RUR_METHOD(get_onActive)
    GUIStyleState* get_onFocused() { return GetState(7); }
    DO2RUR_METHOD(get_onFocused)
    GUIStyleState* GetState(std::int32_t index);
    // Word-wrapped text without a fixed height: its height depends on its width.
    bool get_heightFollowsWidth() { return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2; }
    DO2RUR_METHOD(get_heightFollowsWidth)

    // The content's natural size with the padding; fixed sizes win (measured natively).
    Vector2 CalcSize(GUIContent* content);
    DO2RUR_METHOD(CalcSize)
    // The same with a width and a height the image may not pass (0 none).
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    // The height at the width.
    float CalcHeight(GUIContent* content, float width);
    DO2RUR_METHOD(CalcHeight)
    void CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth);
    static void Internal_CalcSize(System::IntPtr target, GUIContent* content, Vector2* size);
    static void Internal_CalcSizeWithConstraints(System::IntPtr target, GUIContent* content, Vector2 constraints, Vector2* size);
    static void INTERNAL_CALL_Internal_CalcSizeWithConstraints(System::IntPtr target, GUIContent* content, Vector2* constraints, Vector2* size);
    static float Internal_CalcHeight(System::IntPtr target, GUIContent* content, float width);
    static void Internal_CalcMinMaxWidth(System::IntPtr target, GUIContent* content, float* minWidth, float* maxWidth);
    // The style's font, or null for the default one.
    Font* get_font();
    DO2RUR_METHOD(get_font)
    // The font styles without one of their own use (null: the built-in one).
    static void SetDefaultFont(Font* font);
    DO2RUR_METHOD(SetDefaultFont)
    System::String* ToString() override;

    // Where the text starts inside the padding, and the clip's shift (a field scrolled past its
    // start), both in the native record.
    Vector2 get_contentOffset();
    DO2RUR_METHOD(get_contentOffset)
    void set_contentOffset(Vector2 value);
    DO2RUR_METHOD(set_contentOffset)
    void set_Internal_clipOffset(Vector2 value);
    DO2RUR_METHOD(set_Internal_clipOffset)
    // The flashing cursor's colour now: the skin's cursor colour in the first half of each flash
    // period since the latest input (always at a speed of 0), clear otherwise.
    Color CursorColorNow();
    static float Internal_GetCursorFlashOffset();
    // The text cursor before the character, in the repaint only (the control id is not used).
    void DrawCursor(Rect position, GUIContent* content, std::int32_t controlID, std::int32_t character);
    DO2RUR_METHOD(DrawCursor)
    static void Internal_DrawCursor(System::IntPtr target, Rect position, GUIContent* content, std::int32_t character, Color cursorColor);
    // The distance between two lines of the style's text, to the nearest whole number (halves to
    // the even one).
    float get_lineHeight();
    DO2RUR_METHOD(get_lineHeight)
    static float Internal_GetLineHeight(System::IntPtr target);

    // Text is laid out from the padded top left, moved by the content offset, one line per
    // paragraph. The pixel position of the cursor before the index, and the index whose cursor
    // lies nearest a point.
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, std::int32_t cursorStringIndex);
    DO2RUR_METHOD(GetCursorPixelPosition)
    std::int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    DO2RUR_METHOD(GetCursorStringIndex)
    static void Internal_GetCursorPixelPosition(System::IntPtr target, Rect position, GUIContent* content, std::int32_t cursorStringIndex, Vector2* at);
    static std::int32_t Internal_GetCursorStringIndex(System::IntPtr target, Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    // Draws the field with the characters between the two indices selected and the cursor at the
    // first index (the flashing cursor's colour now); a composition is underlined instead. The
    // control id gives the held and focused looks.
    void DrawWithTextSelection(Rect position, GUIContent* content, std::int32_t controlID, std::int32_t firstSelectedCharacter,
        std::int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    DO2RUR_METHOD_AS(DrawWithTextSelection, void (GUIStyle::*)(Rect, GUIContent*, std::int32_t, std::int32_t, std::int32_t, bool))
    void DrawWithTextSelection(Rect position, GUIContent* content, std::int32_t controlID, std::int32_t firstSelectedCharacter,
        std::int32_t lastSelectedCharacter)
    {
        DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
    }
    void DrawWithTextSelection(Rect position, GUIContent* content, bool isActive, bool hasKeyboardFocus, std::int32_t firstSelectedCharacter,
        std::int32_t lastSelectedCharacter, bool drawSelectionAsComposition);
    DO2RUR_METHOD_AS(DrawWithTextSelection, void (GUIStyle::*)(Rect, GUIContent*, bool, bool, std::int32_t, std::int32_t, bool))
    static void Internal_DrawWithTextSelection(GUIContent* content, Internal_DrawWithTextSelectionArguments* arguments);

    // Draws the content over the rectangle with the look the control id gives (hover, held,
    // focused); callers draw only in the repaint. A null content logs an error and draws nothing.
    void Draw(Rect position, GUIContent* content, std::int32_t controlID) { Draw(position, content, controlID, false); }
    DO2RUR_METHOD_AS(Draw, void (GUIStyle::*)(Rect, GUIContent*, std::int32_t))
    void Draw(Rect position, GUIContent* content, std::int32_t controlID, bool on);
    DO2RUR_METHOD_AS(Draw, void (GUIStyle::*)(Rect, GUIContent*, std::int32_t, bool))
    // The empty content with the looks given.
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    DO2RUR_METHOD_AS(Draw, void (GUIStyle::*)(Rect, bool, bool, bool, bool))
    static void Internal_Draw(System::IntPtr target, Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    static void Internal_Draw(GUIContent* content, Internal_DrawArguments* arguments);
    static void Internal_Draw2(System::IntPtr target, Rect position, GUIContent* content, std::int32_t controlID, bool on);
    static void INTERNAL_CALL_Internal_Draw2(System::IntPtr target, Rect* position, GUIContent* content, std::int32_t controlID, bool on);
    // Unpadded text size in GUI points at a wrap width (0 unwrapped), for the cursor's places.
    static void Internal_CalcTextSize(System::String* text, std::int32_t fontSize, float wrapWidth, Vector2* size);
    DO2RUR_END

private:
    static inline GUIStyle* s_None = nullptr;
};

// The text-editing preferences of a skin.
class GUISettings : public System::Object
{
    DO2RUR_CLASS(GUISettings, System::Object)
public:
    // Word and line selection on, a white cursor that flashes at the engine's speed, a light
    // blue selection.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, bool, m_DoubleClickSelectsWord)
    DO2RUR_FIELD(Public, bool, m_TripleClickSelectsLine)
    DO2RUR_FIELD(Public, Color, m_CursorColor)
    DO2RUR_FIELD(Public, float, m_CursorFlashSpeed)
    DO2RUR_FIELD(Public, Color, m_SelectionColor)
    bool get_selectWordOnDoubleClick() { return m_DoubleClickSelectsWord; }
    DO2RUR_METHOD(get_selectWordOnDoubleClick)
    void set_selectWordOnDoubleClick(bool value) { m_DoubleClickSelectsWord = value; }
    DO2RUR_METHOD(set_selectWordOnDoubleClick)
    bool get_selectLineOnTripleClick() { return m_TripleClickSelectsLine; }
    DO2RUR_METHOD(get_selectLineOnTripleClick)
    void set_selectLineOnTripleClick(bool value) { m_TripleClickSelectsLine = value; }
    DO2RUR_METHOD(set_selectLineOnTripleClick)
    Color get_cursorColor() { return m_CursorColor; }
    DO2RUR_METHOD(get_cursorColor)
    // The stored speed when it is 0 or more; a negative one means the engine's.
    float get_cursorFlashSpeed() { return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
    DO2RUR_METHOD(get_cursorFlashSpeed)
    Color get_selectionColor() { return m_SelectionColor; }
    DO2RUR_METHOD(get_selectionColor)
    static float Internal_GetCursorFlashSpeed();
    DO2RUR_METHOD(Internal_GetCursorFlashSpeed)
    DO2RUR_END
};

// Everything the GUI draws with: a font, twenty built-in styles, custom styles and the
// text-editing settings; styles are also found by name (any letter case) through a table built
// on the first lookup. A data object: the default skin is a built-in resource.
class GUISkin : public ScriptableObject
{
    DO2RUR_CLASS(GUISkin, ScriptableObject)
public:
    static constexpr std::int32_t kBuiltinStyleCount = 20;

    DO2RUR_FIELD(Public, Font*, m_Font)
    DO2RUR_FIELD(Public, GUIStyle*, m_box)
    DO2RUR_FIELD(Public, GUIStyle*, m_button)
    DO2RUR_FIELD(Public, GUIStyle*, m_toggle)
    DO2RUR_FIELD(Public, GUIStyle*, m_label)
    DO2RUR_FIELD(Public, GUIStyle*, m_textArea)
    DO2RUR_FIELD(Public, GUIStyle*, m_textField)
    DO2RUR_FIELD(Public, GUIStyle*, m_window)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalSlider)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalSliderThumb)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalSlider)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalSliderThumb)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalScrollbar)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalScrollbarThumb)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalScrollbarLeftButton)
    DO2RUR_FIELD(Public, GUIStyle*, m_horizontalScrollbarRightButton)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalScrollbar)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalScrollbarThumb)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalScrollbarUpButton)
    DO2RUR_FIELD(Public, GUIStyle*, m_verticalScrollbarDownButton)
    DO2RUR_FIELD(Public, GUIStyle*, m_ScrollView)
    DO2RUR_FIELD(Public, plat::do2rur::Array<GUIStyle*>*, m_CustomStyles)
    DO2RUR_FIELD(Public, GUISettings*, m_Settings)
    // Name (lower case) to style; null until the first lookup, never stored.
    DO2RUR_FIELD(Private, System::Collections::Hashtable*, styleTable)

    // New settings, no table, the engine object, one empty custom style; the built-in styles are
    // made by the first lookup or filled by the stored skin.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    Font* get_font() { return m_Font; }
    DO2RUR_METHOD(get_font)
    GUIStyle* get_box() { return m_box; }
    DO2RUR_METHOD(get_box)
    GUIStyle* get_button() { return m_button; }
    DO2RUR_METHOD(get_button)
    GUIStyle* get_label() { return m_label; }
    DO2RUR_METHOD(get_label)
    GUIStyle* get_textField() { return m_textField; }
    DO2RUR_METHOD(get_textField)
    GUIStyle* get_window() { return m_window; }
    DO2RUR_METHOD(get_window)
    GUIStyle* get_horizontalSlider() { return m_horizontalSlider; }
    DO2RUR_METHOD(get_horizontalSlider)
    GUIStyle* get_horizontalSliderThumb() { return m_horizontalSliderThumb; }
    DO2RUR_METHOD(get_horizontalSliderThumb)
    GUIStyle* get_horizontalScrollbar() { return m_horizontalScrollbar; }
    DO2RUR_METHOD(get_horizontalScrollbar)
    GUIStyle* get_verticalScrollbar() { return m_verticalScrollbar; }
    DO2RUR_METHOD(get_verticalScrollbar)
    GUIStyle* get_verticalScrollbarThumb() { return m_verticalScrollbarThumb; }
    DO2RUR_METHOD(get_verticalScrollbarThumb)
    GUIStyle* get_scrollView() { return m_ScrollView; }
    DO2RUR_METHOD(get_scrollView)
    GUISettings* get_settings() { return m_Settings; }
    DO2RUR_METHOD(get_settings)

    // Makes the missing built-in styles, names them and registers them, then the custom styles
    // under their own names (a later one wins).
    void BuildStyleTable();
    // The style of that name (any case), or null; a destroyed skin logs an error.
    GUIStyle* LookupStyle(System::String* styleName);
    DO2RUR_METHOD(LookupStyle)
    // The same, or with a warning the red missing style.
    GUIStyle* ResolveStyle(System::String* styleName);
    DO2RUR_METHOD(ResolveStyle)
    GUIStyle* GetStyle(System::String* styleName) { return ResolveStyle(styleName); }
    DO2RUR_METHOD(GetStyle)
    // The skin became the GUI's: its font is every style's default.
    void Activate();
    DO2RUR_METHOD(Activate)
    // The style handed out for names without one, shared by all skins.
    static GUIStyle* get_missingStyle();
    DO2RUR_METHOD(get_missingStyle)
    // The fixed names of the built-in styles, in table order.
    static const char* const kBuiltinStyleNames[kBuiltinStyleCount];
    // The built-in style fields in table order.
    GUIStyle** BuiltinStyleField(std::int32_t tableIndex);
    DO2RUR_END

private:
    static inline GUIStyle* s_MissingStyle = nullptr;
};

// The kinds of GUI event, as the native event record stores them. Values 9, 10 and 13-21 are
// the record's further kinds (13 and 14 carry a command name; 16, 20 and 21 count as mouse events).
enum EventType : std::int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    Ignore = 11,
    Used = 12,
};

// The modifier bits of an event; caps lock is a lock state that event equality ignores.
enum EventModifiers : std::int32_t
{
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

// One input or GUI-pass event. Each object owns a native event record behind its first field;
// every field is read and written there. The engine makes the master event current before each
// pass and shares its record with the display's GUI state.
class Event : public System::Object
{
    DO2RUR_CLASS(Event, System::Object)
public:
    DO2RUR_FIELD(Private, System::IntPtr, nativeEvent)

    void Ctor() { Init(0); }
    DO2RUR_METHOD_AS(Ctor, void (Event::*)())
    void Ctor(std::int32_t displayIndex) { Init(displayIndex); }
    DO2RUR_METHOD_AS(Ctor, void (Event::*)(std::int32_t))
    void Finalize() override;
    void Init(std::int32_t displayIndex);
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)

    static Event* get_current() { return currentEvent; }
    DO2RUR_METHOD(get_current)
    // The type as the GUI state of the event's display filters it.
    std::int32_t get_type();
    DO2RUR_METHOD(get_type)
    void set_type(std::int32_t value);
    DO2RUR_METHOD(set_type)
    std::int32_t get_rawType();
    DO2RUR_METHOD(get_rawType)
    std::int32_t GetTypeForControl(std::int32_t controlID);
    DO2RUR_METHOD(GetTypeForControl)
    // In GUI points of the current clip.
    Vector2 get_mousePosition();
    DO2RUR_METHOD(get_mousePosition)
    Vector2 get_delta();
    DO2RUR_METHOD(get_delta)
    std::int32_t get_clickCount();
    DO2RUR_METHOD(get_clickCount)
    // Marks the event used; during a repaint or layout it warns first.
    void Use();
    DO2RUR_METHOD(Use)
    void Internal_Use();
    // The key code (the engine's), the typed character (0 none) and the modifier bits: 1 shift,
    // 2 control, 4 alt, 8 command, 16 numeric, 32 caps lock, 64 function key.
    std::int32_t get_keyCode();
    DO2RUR_METHOD(get_keyCode)
    void set_keyCode(std::int32_t value);
    DO2RUR_METHOD(set_keyCode)
    char16_t get_character();
    DO2RUR_METHOD(get_character)
    void set_character(char16_t value);
    DO2RUR_METHOD(set_character)
    std::int32_t get_modifiers();
    DO2RUR_METHOD(get_modifiers)
    void set_modifiers(std::int32_t value);
    DO2RUR_METHOD(set_modifiers)
    System::String* get_commandName();
    DO2RUR_METHOD(get_commandName)
    void set_displayIndex(std::int32_t value);
    DO2RUR_METHOD(set_displayIndex)
    bool get_shift() { return (get_modifiers() & EventModifiers::Shift) != 0; }
    DO2RUR_METHOD(get_shift)
    bool get_alt() { return (get_modifiers() & EventModifiers::Alt) != 0; }
    DO2RUR_METHOD(get_alt)
    bool get_isKey();
    DO2RUR_METHOD(get_isKey)
    bool get_isMouse();
    DO2RUR_METHOD(get_isMouse)
    // Makes the record the current event of its display's GUI state.
    void Internal_SetNativeEvent(System::IntPtr record);
    DO2RUR_METHOD(Internal_SetNativeEvent)
    // Moves the oldest queued input event into the given event's record; false, and the event
    // unchanged, when the queue is empty.
    static bool PopEvent(Event* outEvent);
    DO2RUR_METHOD(PopEvent)
    // The engine calls this by name before every GUI pass of a display.
    static void Internal_MakeMasterEventCurrent(std::int32_t displayIndex);
    DO2RUR_METHOD(Internal_MakeMasterEventCurrent)
    // A key-down event from a key description: modifier marks '#' shift, '^' control, '&' alt,
    // '%' command, then a key name or one character; an unknown name is logged and leaves the key
    // code 0.
    static Event* EventFromKeyDescriptor(System::String* key);
    DO2RUR_METHOD(EventFromKeyDescriptor)

    // Key events equal by key code, mouse events by position, both with equal types and
    // modifiers (caps lock aside); other events are never equal.
    bool Equals(System::Object* other) override;
    std::int32_t GetHashCode() override;
    System::String* ToString() override;

    static std::int32_t CurrentRawType();
    static const char* TypeName(std::int32_t type);
    DO2RUR_END

    // Static data is a root of the collector.
    static inline Event* currentEvent = nullptr;
    static inline Event* masterEvent = nullptr;
    // Key name (lower case) to its row of named keys; built on the first key description.
    static inline std::unordered_map<std::string, std::int32_t>* keyNameTable = nullptr;
};

// A key-down event by value, as a key description gives it: the key text of a binding, kept
// where managed objects may not live.
struct KeyEvent
{
    std::int32_t type = EventType::KeyDown;
    std::int32_t keyCode = 0;
    char16_t character = 0;
    std::int32_t modifiers = 0;

    // Parses a key description as Event.EventFromKeyDescriptor does; an unknown name is logged
    // and leaves the key code 0.
    static KeyEvent FromDescriptor(const char* descriptor);

    // Key events are equal by type, key code and modifiers, caps lock aside.
    bool operator==(const KeyEvent& other) const
    {
        return type == other.type && keyCode == other.keyCode && (modifiers & ~EventModifiers::CapsLock) == (other.modifiers & ~EventModifiers::CapsLock);
    }
};

// How a control takes keyboard focus.
enum class FocusType : std::int32_t
{
    // Obsolete: "FocusType.Native now behaves the same as FocusType.Passive in all OS cases. (ZizavUpgradable) -> Passive".
    Native = 0,
    Keyboard = 1,
    Passive = 2,
};

// Where GUI code meets the engine's GUI pass: control ids, the control holding the pointer, the
// one with keyboard focus, per-control state objects, and the begin and end of each pass, which
// the engine calls by name around every OnGUI.
class GUIUtility : public System::Object
{
    DO2RUR_CLASS(GUIUtility, System::Object)
public:
    static float get_pixelsPerPoint();
    DO2RUR_METHOD(get_pixelsPerPoint)
    static float Internal_GetPixelsPerPoint();
    static std::int32_t GetControlID(FocusType focus) { return GetControlID(0, focus); }
    static std::int32_t GetControlID(std::int32_t hint, FocusType focus);
    static std::int32_t GetControlID(std::int32_t hint, FocusType focus, Rect position);
    static std::int32_t Internal_GetNextControlID2(std::int32_t hint, FocusType focus, Rect position);
    static std::int32_t INTERNAL_CALL_Internal_GetNextControlID2(std::int32_t hint, FocusType focus, Rect* position);
    static std::int32_t get_hotControl();
    DO2RUR_METHOD(get_hotControl)
    // A non-zero id makes the engine call TakeCapture, zero RemoveCapture, before it is stored.
    static void set_hotControl(std::int32_t value);
    DO2RUR_METHOD(set_hotControl)
    static std::int32_t get_keyboardControl();
    DO2RUR_METHOD(get_keyboardControl)
    static void set_keyboardControl(std::int32_t value);
    DO2RUR_METHOD(set_keyboardControl)
    static std::int32_t Internal_GetGUIDepth();
    // The system clipboard's text.
    static System::String* get_systemCopyBuffer();
    DO2RUR_METHOD(get_systemCopyBuffer)
    static void set_systemCopyBuffer(System::String* value);
    DO2RUR_METHOD(set_systemCopyBuffer)
    // A text field holds keyboard focus.
    static void set_textFieldInput(bool value);
    DO2RUR_METHOD(set_textFieldInput)
    // The built-in skin (the skin mode does not choose).
    static GUISkin* GetDefaultSkin();
    DO2RUR_METHOD(GetDefaultSkin)
    static GUISkin* Internal_GetDefaultSkin(std::int32_t skinMode);
    // The state object kept for the control id, of exactly that class.
    static System::Object* GetControlState(System::Type* type, std::int32_t controlID);
    DO2RUR_METHOD_AS(GetControlState, System::Object* (*)(System::Type*, std::int32_t))
    // Defined in GUI.cpp, which instantiates it for the classes used outside it.
    template<class T>
    static T* GetControlState(std::int32_t controlID);
    // Fails outside a GUI pass.
    static void RequireGUIPass();
    DO2RUR_METHOD(RequireGUIPass)

    static void TakeCapture();
    DO2RUR_METHOD(TakeCapture)
    static void RemoveCapture();
    DO2RUR_METHOD(RemoveCapture)
    static bool ProcessEvent(std::int32_t instanceID, System::IntPtr nativeEvent);
    DO2RUR_METHOD(ProcessEvent)
    static void BeginGUI(std::int32_t skinMode, std::int32_t instanceID, std::int32_t useGUILayout);
    DO2RUR_METHOD(BeginGUI)
    static void EndGUI(std::int32_t layoutType);
    DO2RUR_METHOD(EndGUI)
    static bool EndGUIFromException(System::Exception* exception);
    DO2RUR_METHOD(EndGUIFromException)
    static bool EndContainerGUIFromException(System::Exception* exception);
    DO2RUR_METHOD(EndContainerGUIFromException)
    static void ClearGlobalGUIState();
    static bool ExceptionEndsGUI(System::Exception* exception) { return IsGUIExitSignal(exception); }
    // Through target-invocation wrappers: whether the exception is exactly a GUIExitSignal.
    static bool IsGUIExitSignal(System::Exception* exception);
    static void Internal_ExitGUI();
    DO2RUR_END

    static inline std::int32_t skinKind = 0;
    static inline std::int32_t ownerInstanceID = 0;
    // Extension points nothing sets.
    static inline void (*takeCaptureHook)() = nullptr;
    static inline void (*removeCaptureHook)() = nullptr;
    static inline bool (*processEventHandler)(std::int32_t, System::IntPtr) = nullptr;
    static inline bool (*endContainerHandler)(System::Exception*) = nullptr;
};

// Names the displays whose GUI events a script's OnGUI receives: bit d of the mask is display d.
class GUITargetAttribute : public System::Attribute
{
    DO2RUR_CLASS(GUITargetAttribute, System::Attribute)
public:
    void Ctor(std::int32_t displayIndex) { displayMask = displayIndex >= 0 && displayIndex < 32 ? std::int32_t(1u << displayIndex) : 0; }
    DO2RUR_METHOD(Ctor)
    // The display mask of the first attribute of exactly this class on the class's instance
    // method of that name (its own attributes, then those of the bases' methods of that name);
    // -1 when there is no such method or attribute.
    static std::int32_t GetGUITargetAttrValue(System::Type* klass, System::String* methodName);
    DO2RUR_METHOD(GetGUITargetAttrValue)
    DO2RUR_FIELD(Internal, std::int32_t, displayMask)
    DO2RUR_END
};

// What a scroll view keeps between events.
class ScrollViewRecord : public System::Object
{
    DO2RUR_CLASS(ScrollViewRecord, System::Object)
public:
    DO2RUR_FIELD(Public, Rect, position)
    DO2RUR_FIELD(Public, Rect, clipArea)
    DO2RUR_FIELD(Public, Rect, contentArea)
    DO2RUR_FIELD(Public, Vector2, scrollPosition)
    DO2RUR_FIELD(Public, bool, pendingApply)
    DO2RUR_END
};

// Where a slider's thumb drag began.
class SliderDragRecord : public System::Object
{
    DO2RUR_CLASS(SliderDragRecord, System::Object)
public:
    DO2RUR_FIELD(Public, float, grabPosition)
    DO2RUR_FIELD(Public, float, grabValue)
    DO2RUR_FIELD(Public, bool, dragging)
    DO2RUR_END
};

// One event of one slider or scrollbar track: the value range mapped onto the track, a thumb
// of visibleSize value units (0 a plain slider). Lives on the stack for one call.
struct SliderHandler
{
    Rect position;
    float sliderValue;
    float visibleSize;
    float lowValue;
    float highValue;
    GUIStyle* slider;
    GUIStyle* thumbStyle;
    bool isHorizontal;
    std::int32_t controlId;

    float Handle();
    float HandleMouseDown();
    float HandleMouseDrag();
    float HandleMouseUp();
    float HandleRepaint();

    float PointerAlongTrack();
    float ThumbLength();
    float PixelsPerValue();
    float LowerValue() { return lowValue < highValue ? lowValue : highValue; }
    float UpperValue() { return (lowValue < highValue ? highValue : lowValue) - visibleSize; }
    float Clamp(float value);
    float BoundedValue() { return Clamp(sliderValue); }
    bool HasNoRange() { return lowValue == highValue; }
    bool AllowsPaging();
    Rect ThumbArea();
    Rect ThumbAreaHorizontal();
    Rect ThumbAreaVertical();
    // The event being handled and its type as this slider's control sees it.
    static Event* ActiveEvent() { return Event::get_current(); }
    std::int32_t EffectiveEventType() { return ActiveEvent()->GetTypeForControl(controlId); }
    Rect ThumbHitRect();
    std::int32_t PressedTroughSide();
    float ThumbFarEdge();
    float PageStepValue();
    float ValueAtPointer();
    void BeginDrag(float value);
    SliderDragRecord* FetchDragRecord();
};

// The fixed-position controls of the immediate-mode GUI, called from OnGUI once per event: each
// call handles the event for its control and draws it in the repaint. Rectangles are in GUI
// points of the current clip: top-left origin, y down.
class GUI : public System::Object
{
    DO2RUR_CLASS(GUI, System::Object)
public:
    // True in the event whose release completes a press inside the rectangle.
    static bool Button(Rect position, System::String* text);
    DO2RUR_METHOD_AS(Button, bool (*)(Rect, System::String*))
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    DO2RUR_METHOD_AS(Button, bool (*)(Rect, GUIContent*, GUIStyle*))
    static bool DoButton(Rect position, GUIContent* content, System::IntPtr style);
    DO2RUR_METHOD(DoButton)
    static bool INTERNAL_CALL_DoButton(Rect* position, GUIContent* content, System::IntPtr style);
    // The text in the rectangle, drawn in the repaint.
    static void Label(Rect position, System::String* text);
    DO2RUR_METHOD_AS(Label, void (*)(Rect, System::String*))
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    DO2RUR_METHOD_AS(Label, void (*)(Rect, GUIContent*, GUIStyle*))
    static void INTERNAL_CALL_DoLabel(Rect* position, GUIContent* content, System::IntPtr style);
    // The button inside a clip rectangle: only a press inside the clip counts, and only a button
    // wholly inside it is drawn.
    static bool INTERNAL_CALL_DoClippedButton(Rect* position, System::String* text, Rect* clip);
    // A drag inside the view moves `scroll` down the content by the finger's travel, within
    // [0, maxScroll], and takes the pointer from the control it pressed; true when it did.
    static bool INTERNAL_CALL_DoScrollDrag(Rect* view, Vector2* scroll, float maxScroll);
    // Draws the style with the content in the repaint; takes a passive id in every event.
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    DO2RUR_METHOD(Box)
    // True in each repaint while held with the pointer inside, and on a release inside.
    static bool RepeatButtonControl(Rect position, GUIContent* content, GUIStyle* style, FocusType focus);

    // A scrolled view of viewRect shown through position, with scrollbars as needed; the content
    // between it and EndScrollView is clipped to it. Returns the new scroll position.
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
        GUIStyle* horizontalScrollbar, GUIStyle* verticalScrollbar, GUIStyle* background);
    DO2RUR_METHOD(BeginScrollView)
    static void EndScrollView(bool handleScrollWheel);
    DO2RUR_METHOD(EndScrollView)

    // A value between start and end on a track (id 0: take one).
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider, GUIStyle* thumb, bool horizontal,
        std::int32_t id);
    DO2RUR_METHOD(Slider)
    static float HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, GUIStyle* style);
    DO2RUR_METHOD(HorizontalScrollbar)
    static float VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, GUIStyle* style);
    DO2RUR_METHOD(VerticalScrollbar)
    static float ScrollbarControl(Rect position, float value, float size, float firstValue, float secondValue, GUIStyle* slider, GUIStyle* thumb,
        GUIStyle* firstButton, GUIStyle* secondButton, bool horizontal);
    static bool ScrollbarArrowButton(std::int32_t scrollbarId, Rect position, GUIStyle* style);

    // An editable text: the touch-screen path opens the on-screen keyboard on a press and
    // follows its text; the keyboard path edits through the field's TextFieldEditor. The
    // content's text is edited in place; a maximum length below 0 means no limit.
    static void TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style);
    static void TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style,
        System::String* secureText);
    static void TextFieldControl(Rect position, std::int32_t id, GUIContent* content, bool multiline, std::int32_t maxLength, GUIStyle* style,
        System::String* secureText, char16_t maskChar);
    static System::String* MaskedTextToShow(System::String* text, char16_t maskChar);
    // The platform's on-screen keyboard; tests may turn it off to take the keyboard path.
    static inline bool (*screenKeyboardSupported)() = nullptr;

    // The current skin: the default one until a script sets another; null sets the default.
    static GUISkin* get_skin();
    DO2RUR_METHOD(get_skin)
    static void set_skin(GUISkin* value);
    DO2RUR_METHOD(set_skin)
    static void ApplySkin(GUISkin* skin);
    // The tint set in this pass; every pass starts white.
    static Color get_color() { return s_Color; }
    DO2RUR_METHOD(get_color)
    // The tint of what the GUI draws from here on in this OnGUI call.
    static void set_color(Color value);
    DO2RUR_METHOD(set_color)
    static void INTERNAL_set_color(Color* value);
    static bool get_changed() { return s_Changed; }
    DO2RUR_METHOD(get_changed)
    // Kept here, where it is read; the engine is told too.
    static void set_changed(bool value);
    DO2RUR_METHOD(set_changed)
    // Whether a press on a scrollbar's track pages (the engine says).
    static bool get_usePageScrollbars();
    DO2RUR_METHOD(get_usePageScrollbars)

    // Draws a window's content: called with the window's id.
    using WindowFunction = Events::ZizavAction<std::int32_t>;
    // The display's one modal window for this frame: it gets every event before the rest of the
    // GUI, keeps the pointer from what lies behind it and is drawn last. Returns its rectangle
    // after this event (where a layout moved it).
    static Rect ModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, System::String* text, GUIStyle* style);
    DO2RUR_METHOD(ModalWindow)
    static Rect DoModalWindow(std::int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style, GUISkin* skin);
    DO2RUR_METHOD(DoModalWindow)
    static Rect Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
        GUISkin* skin);
    static void INTERNAL_CALL_Internal_DoModalWindow(std::int32_t id, std::int32_t instanceID, Rect* clientRect, WindowFunction* func, GUIContent* content,
        GUIStyle* style, GUISkin* skin, Rect* value);
    // The engine runs a window's function through this, by name, inside a clip of the window:
    // the window's own layout, in the given skin, sized by the window when forceRect is set.
    static void CallWindowDelegate(WindowFunction* func, std::int32_t id, std::int32_t instanceID, GUISkin* skin, std::int32_t forceRect, float width,
        float height, GUIStyle* style);
    DO2RUR_METHOD(CallWindowDelegate)
    static void InternalRepaintEditorWindow();
    // Local time in ticks (100 ns); a test may replace the clock.
    static std::int64_t NowTicks();
    DO2RUR_END

    static inline std::int64_t (*clockOverride)() = nullptr;
    static inline float scrollbarStep = 10.0f;
    static inline std::int32_t activeScrollbarId = 0;
    static inline std::int32_t activeTextFieldId = -1;
    static constexpr std::int32_t boxHint = 1254218937, repeatButtonHint = 1262830421, sliderHint = 1295810147, scrollViewHint = 1329290461;
    static inline std::int32_t pressedTroughSide = 0;
    static inline std::int64_t nextRepeatTime = 0;
    // Static data is a root of the collector.
    static inline GUISkin* currentSkin = nullptr;
    static inline System::Collections::Generic::List<ScrollViewRecord*>* scrollViewRecords = nullptr;

private:
    static inline Color s_Color {1.0f, 1.0f, 1.0f, 1.0f};
    static inline bool s_Changed = false;
    friend class GUIUtility;
};

// The script's side of the clip stack: an entry clips drawing and input to its rectangle and
// moves the origin by the scroll offset.
class GUIClip : public System::Object
{
    DO2RUR_CLASS(GUIClip, System::Object)
public:
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    DO2RUR_METHOD(Push)
    static void Internal_Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset);
    static void INTERNAL_CALL_Internal_Push(Rect* screenRect, Vector2* scrollOffset, Vector2* renderOffset, std::int32_t resetOffset);
    static void Pop();
    DO2RUR_METHOD(Pop)
    DO2RUR_END
};

// A size a layout call asks for its control: 0 a fixed width, 1 a fixed height.
class GUILayoutOption : public System::Object
{
    DO2RUR_CLASS(GUILayoutOption, System::Object)
public:
    static constexpr std::int32_t kFixedWidth = 0;
    static constexpr std::int32_t kFixedHeight = 1;

    DO2RUR_FIELD(Private, std::int32_t, type)
    DO2RUR_FIELD(Private, float, value)

    std::int32_t get_Type() { return type; }
    float get_Value() { return value; }
    DO2RUR_END
};

// The debug menu's own laid-out controls (a finger-dragged scroll view over a margin-free grid): each takes the next place in its group, rows of a horizontal group one
// after the other down the page, a scroll view's content under its scroll position. Every
// control here asks its size by fixed width and height options (a control without them takes
// none); the layout is the same in every event of a frame, so a control keeps its place.
class GUILayout : public System::Object
{
    DO2RUR_CLASS(GUILayout, System::Object)
public:
    static GUILayoutOption* Width(float width);
    DO2RUR_METHOD(Width)
    static GUILayoutOption* Height(float height);
    DO2RUR_METHOD(Height)
    static void BeginHorizontal();
    DO2RUR_METHOD(BeginHorizontal)
    static void EndHorizontal();
    DO2RUR_METHOD(EndHorizontal)
    static Vector2 BeginScrollView(Vector2 scrollPosition, plat::do2rur::Array<GUILayoutOption*>* options);
    DO2RUR_METHOD(BeginScrollView)
    static void EndScrollView();
    DO2RUR_METHOD(EndScrollView)
    static bool Button(System::String* text, plat::do2rur::Array<GUILayoutOption*>* options);
    DO2RUR_METHOD(Button)
    // The place the last laid-out button took, in GUI pixels.
    static Rect get_LastRect() { return s_Last; }
    DO2RUR_END

private:
    static float OptionValue(plat::do2rur::Array<GUILayoutOption*>* options, std::int32_t type);
    static inline float s_X = 0.0f, s_Y = 0.0f, s_RowHeight = 0.0f;
    static inline bool s_InRow = false;
    // The open scroll view: its rectangle, where its content starts and the content's height
    // the last frame ended with.
    static inline bool s_InScroll = false;
    static inline Rect s_View {};
    static inline float s_ContentTop = 0.0f, s_ContentHeight = 0.0f, s_SavedY = 0.0f;
    static inline Rect s_Last {};
};
}

// Registers "ZizavEngine.IMGUIModule.dll", the immediate-mode GUI's script classes (after the
// core module); later calls do nothing.
void RegisterZizavEngineIMGUIModule();
