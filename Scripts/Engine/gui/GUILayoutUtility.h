#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/gui/GUILayoutEngine.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
class GUIStyle;
class GUIContent;

// The layout of one GUI owner or window: its open containers, the innermost on top, and the
// container whose children are the roots of its windows.
class GUILayoutState : public System::Object
{
    DO2RUR_CLASS(GUILayoutState, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    void Push(GUILayoutContainer* container) { containerStack->Add(container); }
    // The stack's empty-stack error when it is empty.
    GUILayoutContainer* Pop();
    GUILayoutContainer* Top();
    std::int32_t Depth() { return containerStack->Count(); }
    void ClearStack();

    DO2RUR_FIELD(Public, GUILayoutContainer*, openContainer)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<GUILayoutContainer*>*, containerStack)
    DO2RUR_FIELD(Public, GUILayoutContainer*, windowContainer)
    DO2RUR_END
};

// The automatic-layout state of every GUI owner and window across the events of a GUI pass: the
// layout event builds a tree of what the controls reserve, measures and places it; later events
// hand the stored rectangles out in creation order.
class GUILayoutUtility : public System::Object
{
    DO2RUR_CLASS(GUILayoutUtility, System::Object)
public:
    enum ContainerKind : std::int32_t
    {
        kPlainContainer = 0,
        kScrollContainer = 1,
    };

    static GUILayoutState* SelectState(std::int32_t id, bool isWindow);
    static void BeginPass(std::int32_t ownerID);
    static void BeginWindowPass(std::int32_t windowID, GUIStyle* style, GUILayoutHintList* hints);
    static void LayoutPass();
    static void LayoutFullScreenPass();
    static void LayoutWindows(GUILayoutContainer* container);
    static void LayoutContainer(GUILayoutContainer* container);
    static GUILayoutContainer* CreateContainer(std::int32_t kind);
    static GUILayoutContainer* BeginContainer(GUIStyle* style, GUILayoutHintList* hints, std::int32_t kind);
    static void EndContainer();
    static Rect ReserveRect(GUIContent* content, GUIStyle* style) { return ReserveForContent(content, style, nullptr); }
    static Rect ReserveRect(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints) { return ReserveForContent(content, style, hints); }
    static Rect ReserveRect(float width, float height, GUIStyle* style, GUILayoutHintList* hints)
    {
        return ReserveSized(width, width, height, height, style, hints);
    }
    static Rect ReserveForContent(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints);
    static Rect ReserveSized(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle* style, GUILayoutHintList* hints);
    static GUIStyle* GetSpacerStyle();
    // The state the running code works in.
    static GUILayoutState* CurrentState();
    // The engine's window of that id: its rectangle ((0, 0, 0, 0) when there is none), and the
    // rectangle a layout gives it, which its next declaration keeps.
    static Rect Internal_GetWindowRect(std::int32_t windowID);
    static void Internal_MoveWindow(std::int32_t windowID, Rect rect);
    DO2RUR_END

    static inline Rect placeholderRect {0.0f, 0.0f, 1.0f, 1.0f};

private:
    static GUILayoutState* Lookup(System::Collections::Generic::List<std::int32_t>* ids, System::Collections::Generic::List<GUILayoutState*>* states,
        std::int32_t id);
    static void LayoutRoot(float width, float height, bool clampToRoot);
    // Static data is a root of the collector. The two maps are pairs of lists of one order.
    static inline System::Collections::Generic::List<std::int32_t>* controlStateIds = nullptr;
    static inline System::Collections::Generic::List<GUILayoutState*>* controlStates = nullptr;
    static inline System::Collections::Generic::List<std::int32_t>* windowStateIds = nullptr;
    static inline System::Collections::Generic::List<GUILayoutState*>* windowStates = nullptr;
    static inline GUILayoutState* currentState = nullptr;
    static inline GUIStyle* spacerStyle = nullptr;
};

// The controls scripts call inside OnGUI without rectangles: each reserves its place through the
// layout utility and runs the fixed-position control there; rows, columns and scroll areas
// open and close layout containers.
class GUIAutoLayout : public System::Object
{
    DO2RUR_CLASS(GUIAutoLayout, System::Object)
public:
    static GUILayoutHint* HintFixedWidth(float width);
    DO2RUR_METHOD(HintFixedWidth)
    static GUILayoutHint* HintMinWidth(float width);
    DO2RUR_METHOD(HintMinWidth)
    static GUILayoutHint* HintFixedHeight(float height);
    DO2RUR_METHOD(HintFixedHeight)
    static GUILayoutHint* HintStretchWidth(bool on);
    DO2RUR_METHOD(HintStretchWidth)
    static GUILayoutHint* HintStretchHeight(bool on);
    DO2RUR_METHOD(HintStretchHeight)

    static void Label(System::String* text, GUILayoutHintList* hints);
    DO2RUR_METHOD(Label)
    static void LabelWith(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD(LabelWith)
    static bool Button(System::String* text, GUILayoutHintList* hints);
    DO2RUR_METHOD(Button)
    static bool ButtonWith(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD(ButtonWith)
    // The text after this event's editing; the field grows while the user composes.
    static System::String* TextField(System::String* text, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD(TextField)
    static System::String* TextFieldWith(System::String* text, std::int32_t maxLength, bool multiline, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD(TextFieldWith)
    static void Space(float pixels);
    DO2RUR_METHOD(Space)
    static void Spring();
    DO2RUR_METHOD(Spring)
    static void BeginRow(GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginRow, void (*)(GUILayoutHintList*))
    static void BeginRow(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginRow, void (*)(GUIContent*, GUIStyle*, GUILayoutHintList*))
    static void EndRow();
    DO2RUR_METHOD(EndRow)
    static void BeginColumn(GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginColumn, void (*)(GUILayoutHintList*))
    static void BeginColumn(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginColumn, void (*)(GUIContent*, GUIStyle*, GUILayoutHintList*))
    static void EndColumn();
    DO2RUR_METHOD(EndColumn)
    static Vector2 BeginScrollArea(Vector2 scrollPosition, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginScrollArea, Vector2 (*)(Vector2, GUILayoutHintList*))
    static Vector2 BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
        GUIStyle* verticalScrollbar, GUIStyle* background, GUILayoutHintList* hints);
    DO2RUR_METHOD_AS(BeginScrollArea, Vector2 (*)(Vector2, bool, bool, GUIStyle*, GUIStyle*, GUIStyle*, GUILayoutHintList*))
    static void EndScrollArea() { EndScrollArea(true); }
    DO2RUR_METHOD_AS(EndScrollArea, void (*)())
    static void EndScrollArea(bool handleScrollWheel);
    DO2RUR_METHOD_AS(EndScrollArea, void (*)(bool))
    DO2RUR_END

private:
    static void BeginGroup(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints, bool vertical);
};
}
