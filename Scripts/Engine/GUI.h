#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/MathTypes.h"

namespace ZizavEngine
{
// What a control's look asks: its font size (0 the font's own), whether its text wraps at
// words, and a fixed width (0 none).
class GUIStyle : public System::Object
{
    DO2RUR_CLASS(GUIStyle, System::Object)
public:
    DO2RUR_FIELD(Private, std::int32_t, m_FontSize)
    DO2RUR_FIELD(Private, bool, m_WordWrap)
    DO2RUR_FIELD(Private, float, m_FixedWidth)

    std::int32_t get_fontSize() { return m_FontSize; }
    DO2RUR_METHOD(get_fontSize)
    void set_fontSize(std::int32_t value) { m_FontSize = value; }
    DO2RUR_METHOD(set_fontSize)
    bool get_wordWrap() { return m_WordWrap; }
    DO2RUR_METHOD(get_wordWrap)
    void set_wordWrap(bool value) { m_WordWrap = value; }
    DO2RUR_METHOD(set_wordWrap)
    float get_fixedWidth() { return m_FixedWidth; }
    DO2RUR_METHOD(get_fixedWidth)
    void set_fixedWidth(float value) { m_FixedWidth = value; }
    DO2RUR_METHOD(set_fixedWidth)
    DO2RUR_END
};

// The styles of the controls the GUI draws.
class GUISkin : public System::Object
{
    DO2RUR_CLASS(GUISkin, System::Object)
public:
    DO2RUR_FIELD(Private, GUIStyle*, m_label)
    DO2RUR_FIELD(Private, GUIStyle*, m_button)
    DO2RUR_FIELD(Private, GUIStyle*, m_verticalScrollbar)
    DO2RUR_FIELD(Private, GUIStyle*, m_verticalScrollbarThumb)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    GUIStyle* get_label() { return m_label; }
    DO2RUR_METHOD(get_label)
    GUIStyle* get_button() { return m_button; }
    DO2RUR_METHOD(get_button)
    GUIStyle* get_verticalScrollbar() { return m_verticalScrollbar; }
    DO2RUR_METHOD(get_verticalScrollbar)
    GUIStyle* get_verticalScrollbarThumb() { return m_verticalScrollbarThumb; }
    DO2RUR_METHOD(get_verticalScrollbarThumb)
    DO2RUR_END
};

// The fixed-position controls of the immediate-mode GUI, called from OnGUI once per event: each
// call handles the event for its control and draws it in the repaint. Rectangles are in GUI
// pixels: top-left origin, y down.
class GUI : public System::Object
{
    DO2RUR_CLASS(GUI, System::Object)
public:
    // True in the event whose release completes a press inside the rectangle.
    static bool Button(Rect position, System::String* text);
    DO2RUR_METHOD(Button)
    static bool DoButton(Rect position, System::String* text);
    DO2RUR_METHOD(DoButton)
    static bool INTERNAL_CALL_DoButton(Rect* position, System::String* text);
    // The same, but only a press inside the clip rectangle counts and only a button inside it
    // is drawn.
    static bool INTERNAL_CALL_DoClippedButton(Rect* position, System::String* text, Rect* clip);
    // The text in the rectangle, drawn in the repaint.
    static void Label(Rect position, System::String* text);
    DO2RUR_METHOD(Label)
    static void INTERNAL_CALL_DoLabel(Rect* position, System::String* text);
    // A drag inside the view moves `scroll` down the content by the finger's travel, within
    // [0, maxScroll], and takes the pointer from the control it pressed; true when it did.
    static bool INTERNAL_CALL_DoScrollDrag(Rect* view, Vector2* scroll, float maxScroll);

    // The current skin: the default one until a script sets another; null sets the default.
    static GUISkin* get_skin();
    DO2RUR_METHOD(get_skin)
    static void set_skin(GUISkin* value);
    DO2RUR_METHOD(set_skin)
    static Color get_color() { return s_Color; }
    DO2RUR_METHOD(get_color)
    // The tint of what the GUI draws from here on in this OnGUI call.
    static void set_color(Color value);
    DO2RUR_METHOD(set_color)
    static void INTERNAL_set_color(Color* value);
    DO2RUR_END

private:
    // Static data is a root of the collector.
    static inline GUISkin* s_DefaultSkin = nullptr;
    static inline GUISkin* s_Skin = nullptr;
    static inline Color s_Color {1.0f, 1.0f, 1.0f, 1.0f};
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

// The laid-out controls: each takes the next place in its group, rows of a horizontal group one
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
