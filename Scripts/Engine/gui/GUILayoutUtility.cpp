/*
 * Lays out immediate-mode GUI in two steps. During a Layout event the script's calls add items to
 * a tree of containers and get a placeholder rectangle back; a layout pass then measures and
 * places that tree. On later events the same calls, made in the same order, read the placed
 * rectangles back one by one. BeginPass or BeginWindowPass picks the tree for an id, CurrentState
 * holds the one in use, and the GUIAutoLayout calls reserve a rectangle before handing it to the
 * matching GUI control. Opening and closing calls must balance, because they share one container
 * stack.
 */
#include "Scripts/Engine/gui/GUILayoutUtility.h"

#include <algorithm>
#include <string>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"

namespace ZizavEngine
{
namespace
{
// Hands the pointer back so a check can sit inside an expression; null becomes a script
// null-reference exception at the point of use.
template<class T>
T* UtilityNotNull(T* pointer)
{
    if (pointer == nullptr)
        plat::do2rur::RaiseNullReference();
    return pointer;
}

// Being noreturn lets CreateContainer end its default case without returning a value.
[[noreturn]] void RaiseLayoutArgument(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::New<System::ArgumentException>(System::String::New(message)));
}

GUILayoutHintList* OneLayoutHint(GUILayoutHint* hint)
{
    auto* hints = plat::do2rur::NewArray<GUILayoutHint*>(1);
    (*hints)[0] = hint;
    return hints;
}

// Limits v to [low, high], testing the lower bound first.
float ClampToHints(float v, float low, float high)
{
    // When low exceeds high, a v below low still yields low: v 5, low 10, high 3 gives 10, while v
    // 12 gives 3.
    if (v < low)
        return low;
    return v > high ? high : v;
}

bool IsLayoutColumn(GUILayoutContainer* container)
{
    return UtilityNotNull(container)->vertical;
}
}

// The root goes on the stack at once, so a fresh state has depth 1 and closing a nested container
// finds the root beneath it.
void GUILayoutState::Ctor()
{
    openContainer = plat::do2rur::New<GUILayoutContainer>();
    containerStack = plat::do2rur::New<System::Collections::Generic::List<GUILayoutContainer*>>();
    windowContainer = plat::do2rur::New<GUILayoutContainer>();
    Push(openContainer);
}

// Removes and returns the last container, rebuilding the list from a copy. With A, B, C on the
// stack, the list ends as A, B and C is returned; an empty stack throws.
GUILayoutContainer* GUILayoutState::Pop()
{
    const std::int32_t count = containerStack->Count();
    if (count == 0)
        plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New("Stack empty.")));
    // The stack is one list shared with the stored state: it shrinks in place.
    auto* kept = plat::do2rur::NewArray<GUILayoutContainer*>(count);
    for (std::int32_t i = 0; i < count; ++i)
        (*kept)[i] = (*containerStack)[i];
    containerStack->Clear();
    for (std::int32_t i = 0; i + 1 < count; ++i)
        containerStack->Add((*kept)[i]);
    return (*kept)[count - 1];
}

GUILayoutContainer* GUILayoutState::Top()
{
    const std::int32_t count = containerStack->Count();
    if (count == 0)
        plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New("Stack empty.")));
    return (*containerStack)[count - 1];
}

// Empties the existing list instead of replacing it, so the stored state that shares it is emptied
// too.
void GUILayoutState::ClearStack()
{
    containerStack->Clear();
}

// Creates the working state on first use. SelectState overwrites its fields on each switch, so it
// is a view onto a stored state and not one of the stored states itself.
GUILayoutState* GUILayoutUtility::CurrentState()
{
    if (currentState == nullptr)
        currentState = plat::do2rur::New<GUILayoutState>();
    return currentState;
}

// Linear search over two parallel lists: position i in ids belongs to position i in states. An
// unknown id gets a new state, so a result always comes back.
GUILayoutState* GUILayoutUtility::Lookup(System::Collections::Generic::List<std::int32_t>* ids,
    System::Collections::Generic::List<GUILayoutState*>* states, std::int32_t id)
{
    for (std::int32_t i = 0; i < ids->Count(); ++i)
        if ((*ids)[i] == id)
            return (*states)[i];
    GUILayoutState* state = plat::do2rur::New<GUILayoutState>();
    // Both lists must grow together, or the indexes of later ids would point at the wrong state.
    ids->Add(id);
    states->Add(state);
    return state;
}

// Makes the stored state of an id current by copying its three pointers. Windows and other owners
// have separate lists, so window 3 and owner 3 do not share a layout.
GUILayoutState* GUILayoutUtility::SelectState(std::int32_t id, bool isWindow)
{
    // All four lists are created together, so testing one of them is enough.
    if (controlStateIds == nullptr)
    {
        controlStateIds = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        controlStates = plat::do2rur::New<System::Collections::Generic::List<GUILayoutState*>>();
        windowStateIds = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        windowStates = plat::do2rur::New<System::Collections::Generic::List<GUILayoutState*>>();
    }
    GUILayoutState* state = isWindow ? Lookup(windowStateIds, windowStates, id) : Lookup(controlStateIds, controlStates, id);
    GUILayoutState* current = CurrentState();
    current->openContainer = state->openContainer;
    // Only the pointer is copied, so pushes and pops made through the current state also change
    // the stored stack.
    current->containerStack = state->containerStack;
    current->windowContainer = state->windowContainer;
    return state;
}

// A Layout event starts an empty tree; other events reuse the tree kept for this id. They also
// take the stack as it was left, so a container left open by an earlier pass would still be on it.
void GUILayoutUtility::BeginPass(std::int32_t ownerID)
{
    GUILayoutState* state = SelectState(ownerID, false);
    GUILayoutState* current = CurrentState();
    if (Event::CurrentRawType() == EventType::Layout)
    {
        // Both states need the new root. BeginContainer later moves only the current pointer, so
        // the stored one keeps naming the root for the next event.
        state->openContainer = current->openContainer = plat::do2rur::New<GUILayoutContainer>();
        current->ClearStack();
        current->Push(current->openContainer);
        state->windowContainer = current->windowContainer = plat::do2rur::New<GUILayoutContainer>();
        return;
    }
    current->openContainer = state->openContainer;
    current->containerStack = state->containerStack;
    current->windowContainer = state->windowContainer;
}

// Works like BeginPass, but the root carries the window's style, hints and id, and the state comes
// from the window list.
void GUILayoutUtility::BeginWindowPass(std::int32_t windowID, GUIStyle* style, GUILayoutHintList* hints)
{
    GUILayoutState* state = SelectState(windowID, true);
    GUILayoutState* current = CurrentState();
    if (Event::CurrentRawType() == EventType::Layout)
    {
        GUILayoutContainer* root = plat::do2rur::New<GUILayoutContainer>();
        root->set_itemStyle(style);
        // LayoutPass tests this id: a value other than -1 sends the root through LayoutContainer
        // instead of fitting it to the screen.
        root->windowId = windowID;
        if (hints != nullptr)
            root->ApplyHints(hints);
        state->openContainer = current->openContainer = root;
        current->ClearStack();
        current->Push(root);
        state->windowContainer = current->windowContainer = plat::do2rur::New<GUILayoutContainer>();
        return;
    }
    current->openContainer = state->openContainer;
    current->containerStack = state->containerStack;
    current->windowContainer = state->windowContainer;
}

// Widths are settled completely before heights are measured, because the height of wrapped text
// depends on the width it was given.
void GUILayoutUtility::LayoutRoot(float width, float height, bool clampToRoot)
{
    GUILayoutContainer* root = UtilityNotNull(CurrentState()->openContainer);
    root->MeasureWidth();
    // With a width of 960 and a root widthMax of 400, clamping places the root at 400; without
    // clamping it gets the full 960.
    root->PlaceHorizontal(0.0f, clampToRoot ? std::min(width, root->widthMax) : width);
    root->MeasureHeight();
    root->PlaceVertical(0.0f, clampToRoot ? std::min(height, root->heightMax) : height);
}

// Must run after the Layout event has filled the tree and before later events read rectangles from
// it.
void GUILayoutUtility::LayoutPass()
{
    GUILayoutContainer* root = UtilityNotNull(CurrentState()->openContainer);
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    // Screen size is in pixels and layout works in points, so 1920 pixels at 2 pixels per point
    // gives 960.
    if (root->windowId == -1)
        LayoutRoot(static_cast<float>(Screen::get_width()) / pixelsPerPoint, static_cast<float>(Screen::get_height()) / pixelsPerPoint, true);
    else
        LayoutContainer(root);
    LayoutWindows(CurrentState()->windowContainer);
}

// Gives the root the whole screen even if its own maximum is smaller.
void GUILayoutUtility::LayoutFullScreenPass()
{
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    LayoutRoot(static_cast<float>(Screen::get_width()) / pixelsPerPoint, static_cast<float>(Screen::get_height()) / pixelsPerPoint, false);
    LayoutWindows(CurrentState()->windowContainer);
}

// Lays out each container held by the given one, independently of its siblings, then rewinds the
// read index so the next reader starts at the first.
void GUILayoutUtility::LayoutWindows(GUILayoutContainer* container)
{
    UtilityNotNull(container);
    for (std::int32_t i = 0; i < container->ItemCount(); ++i)
        LayoutContainer(plat::do2rur::Cast<GUILayoutContainer>(container->ItemAt(i)));
    container->RewindReadIndex();
}

// Keeps the container's present position and sizes it to its measured maximum, held within the
// limits it had before measuring.
void GUILayoutUtility::LayoutContainer(GUILayoutContainer* container)
{
    UtilityNotNull(container);
    // Saved before MeasureWidth, since the container's widthMax is read again afterwards as the
    // measured value. With saved limits 100 and 300, a measured 500 is placed at 300 and a
    // measured 60 at 100.
    const float widthMin = container->widthMin, widthMax = container->widthMax;
    container->MeasureWidth();
    container->PlaceHorizontal(container->placedRect.m_XMin, ClampToHints(container->widthMax, widthMin, widthMax));
    // Read only after the width has been placed, but still ahead of MeasureHeight, for the same
    // reason as the width limits.
    const float heightMin = container->heightMin, heightMax = container->heightMax;
    container->MeasureHeight();
    container->PlaceVertical(container->placedRect.m_YMin, ClampToHints(container->heightMax, heightMin, heightMax));
}

GUILayoutContainer* GUILayoutUtility::CreateContainer(std::int32_t kind)
{
    switch (kind)
    {
    case kPlainContainer:
        return plat::do2rur::New<GUILayoutContainer>();
    case kScrollContainer:
        return plat::do2rur::New<GUIScrollContainer>();
    default:
        RaiseLayoutArgument("The kind of a layout group must be a container kind");
    }
}

// Opens a nested container and makes it the target of the calls that follow, until EndContainer.
// The result is never null: it is either created here or found in the recorded tree.
GUILayoutContainer* GUILayoutUtility::BeginContainer(GUIStyle* style, GUILayoutHintList* hints, std::int32_t kind)
{
    GUILayoutState* current = CurrentState();
    const std::int32_t type = Event::CurrentRawType();
    GUILayoutContainer* group = nullptr;
    // A Used event also builds a container, without reading the recorded tree, so the caller has
    // an object to work with and EndContainer has one to pop.
    if (type == EventType::Layout || type == EventType::Used)
    {
        group = CreateContainer(kind);
        group->set_itemStyle(style);
        if (hints != nullptr)
            group->ApplyHints(hints);
        UtilityNotNull(current->openContainer)->AddItem(group);
    }
    else
    {
        GUILayoutItem* next = UtilityNotNull(current->openContainer)->NextItem();
        group = plat::do2rur::As<GUILayoutContainer>(next);
        // The cast gives null when the recorded item is not a container. This happens when the
        // calls differ between events, for example a label during Layout and a row in the same
        // place during Repaint.
        if (group == nullptr)
        {
            std::string message = std::string("GUI Error: a group was opened where the layout event placed a control, in ") + Event::TypeName(type);
            RaiseLayoutArgument(message.c_str());
        }
        // The children must be read from the first again; otherwise they would continue from
        // wherever an earlier event stopped.
        group->RewindReadIndex();
    }
    // The stack and openContainer change together; EndContainer relies on the top of the stack to
    // find the parent again.
    current->Push(group);
    current->openContainer = group;
    return group;
}

void GUILayoutUtility::EndContainer()
{
    GUILayoutState* current = CurrentState();
    (void)Event::CurrentRawType();
    current->Pop();
    // After a balanced close the parent is on top. One close too many pops the root and leaves
    // openContainer null, so the next reservation raises a null reference, and a further close
    // throws on the empty stack.
    current->openContainer = current->Depth() > 0 ? current->Top() : nullptr;
}

// During Layout, records an item sized from its content; on later events, returns the rectangle
// placed for the next recorded item. A Used event does neither.
Rect GUILayoutUtility::ReserveForContent(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t type = Event::CurrentRawType();
    GUILayoutState* current = CurrentState();
    if (type == EventType::Layout)
    {
        UtilityNotNull(style);
        // The height of such a style cannot be known before its width, so the content goes into
        // the item and is measured during the layout pass.
        if (style->get_heightFollowsWidth())
            UtilityNotNull(current->openContainer)->AddItem(plat::do2rur::New<GUIWrappedTextItem>(style, content, hints));
        else
        {
            Vector2 constraints {0.0f, 0.0f};
            // Null hints mean no iterations, leaving both constraints at 0. If a kind of hint is
            // repeated, the last one wins.
            for (std::int32_t i = 0; hints != nullptr && i < hints->Length(); ++i)
            {
                GUILayoutHint* hint = UtilityNotNull((*hints)[i]);
                if (hint->kind == GUILayoutHint::MaxWidth)
                    constraints.x = hint->FloatValue();
                else if (hint->kind == GUILayoutHint::MaxHeight)
                    constraints.y = hint->FloatValue();
            }
            const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
            // The measured size serves as both minimum and maximum, so content 80 wide asks for
            // exactly 80 before hints are applied.
            UtilityNotNull(current->openContainer)->AddItem(plat::do2rur::New<GUILayoutItem>(size.x, size.x, size.y, size.y, style, hints));
        }
        // The real position is not known until the whole tree has been measured, so the caller
        // must not rely on this rectangle.
        return placeholderRect;
    }
    // Returns before NextItem, so the read index does not move.
    if (type == EventType::Used)
        return placeholderRect;
    return UtilityNotNull(current->openContainer)->NextItem()->placedRect;
}

// Follows the same event rules as ReserveForContent, but takes the size range from the caller
// instead of measuring content.
Rect GUILayoutUtility::ReserveSized(float widthMin, float widthMax, float heightMin, float heightMax, GUIStyle* style, GUILayoutHintList* hints)
{
    const std::int32_t type = Event::CurrentRawType();
    GUILayoutState* current = CurrentState();
    if (type == EventType::Layout)
    {
        UtilityNotNull(current->openContainer)->AddItem(plat::do2rur::New<GUILayoutItem>(widthMin, widthMax, heightMin, heightMax, style, hints));
        return placeholderRect;
    }
    if (type == EventType::Used)
        return placeholderRect;
    return UtilityNotNull(current->openContainer)->NextItem()->placedRect;
}

// One style object serves all spacers. Stretching is switched off again on each call, so a change
// made to the shared object does not carry over.
GUIStyle* GUILayoutUtility::GetSpacerStyle()
{
    if (spacerStyle == nullptr)
    {
        spacerStyle = plat::do2rur::New<GUIStyle>();
        spacerStyle->set_name(System::String::New("spacer"));
    }
    spacerStyle->set_stretchWidth(false);
    return spacerStyle;
}

GUILayoutHint* GUIAutoLayout::HintFixedWidth(float width)
{
    return plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::FixedWidth), width);
}

GUILayoutHint* GUIAutoLayout::HintMinWidth(float width)
{
    return plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::MinWidth), width);
}

GUILayoutHint* GUIAutoLayout::HintFixedHeight(float height)
{
    return plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::FixedHeight), height);
}

GUILayoutHint* GUIAutoLayout::HintStretchWidth(bool on)
{
    // The switch is stored as the integer 1 or 0, which lets Spring replace it with a larger
    // weight.
    return plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::StretchWidth), std::int32_t(on ? 1 : 0));
}

GUILayoutHint* GUIAutoLayout::HintStretchHeight(bool on)
{
    return plat::do2rur::New<GUILayoutHint>(std::int32_t(GUILayoutHint::StretchHeight), std::int32_t(on ? 1 : 0));
}

void GUIAutoLayout::Label(System::String* text, GUILayoutHintList* hints)
{
    LabelWith(GUIContent::ForText(text), GUI::get_skin()->get_label(), hints);
}

// The rectangle is reserved on every event, including Layout, because skipping one call would
// shift the rectangles of all later controls.
void GUIAutoLayout::LabelWith(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints)
{
    const Rect r = GUILayoutUtility::ReserveRect(content, style, hints);
    GUI::Label(r, content, style);
}

bool GUIAutoLayout::Button(System::String* text, GUILayoutHintList* hints)
{
    return ButtonWith(GUIContent::ForText(text), GUI::get_skin()->get_button(), hints);
}

bool GUIAutoLayout::ButtonWith(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints)
{
    const Rect r = GUILayoutUtility::ReserveRect(content, style, hints);
    return GUI::Button(r, content, style);
}

System::String* GUIAutoLayout::TextField(System::String* text, GUIStyle* style, GUILayoutHintList* hints)
{
    return TextFieldWith(text, -1, false, style, hints);
}

// Draws a text field whose space also covers text still being composed by an input method. Returns
// the content's text after the control has run, so edits reach the caller.
System::String* GUIAutoLayout::TextFieldWith(System::String* text, std::int32_t maxLength, bool multiline, GUIStyle* style, GUILayoutHintList* hints)
{
    // The id is taken before the rectangle and on every event, since focus is found by comparing
    // it with the keyboard control.
    const std::int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard);
    const bool focused = id == GUIUtility::get_keyboardControl();
    System::String* measured = text;
    if (focused)
    {
        System::String* composition = Input::get_compositionString();
        // With text "ab" and composition "n", the space is measured for "abn"; a null text counts
        // as empty.
        if (composition != nullptr && composition->get_Length() > 0)
        {
            std::u16string joined = text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string();
            joined.append(composition->Chars(), std::size_t(composition->get_Length()));
            measured = System::String::NewUtf16(joined.data(), std::int32_t(joined.size()));
        }
    }
    GUIContent* content = GUIContent::ForText(measured);
    const Rect r = GUILayoutUtility::ReserveRect(content, style, hints);
    // The composition served only for measuring. The control gets the plain text back, or
    // unfinished input would become part of the value.
    if (focused)
        content = GUIContent::ForText(text);
    GUI::TextFieldControl(r, id, content, multiline, maxLength, style);
    return content->get_text();
}

// The gap runs along the open container's direction: Space(10) reserves 0 by 10 in a column and 10
// by 0 in a row. The fixed hint holds that length.
void GUIAutoLayout::Space(float pixels)
{
    GUIUtility::RequireGUIPass();
    if (IsLayoutColumn(GUILayoutUtility::CurrentState()->openContainer))
        GUILayoutUtility::ReserveRect(0.0f, pixels, GUILayoutUtility::GetSpacerStyle(), OneLayoutHint(HintFixedHeight(pixels)));
    else
        GUILayoutUtility::ReserveRect(pixels, 0.0f, GUILayoutUtility::GetSpacerStyle(), OneLayoutHint(HintFixedWidth(pixels)));
}

void GUIAutoLayout::Spring()
{
    GUIUtility::RequireGUIPass();
    GUILayoutHint* hint = IsLayoutColumn(GUILayoutUtility::CurrentState()->openContainer) ? HintStretchHeight(true) : HintStretchWidth(true);
    // Replaces the 1 set by the hint helper with a far larger weight, so a spring outweighs items
    // that stretch with 1.
    hint->SetIntValue(10000);
    GUILayoutUtility::ReserveRect(0.0f, 0.0f, GUILayoutUtility::GetSpacerStyle(), OneLayoutHint(hint));
}

// Shared by rows and columns, which differ only in the vertical flag.
void GUIAutoLayout::BeginGroup(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints, bool vertical)
{
    GUILayoutContainer* group = GUILayoutUtility::BeginContainer(style, hints, GUILayoutUtility::kPlainContainer);
    group->vertical = vertical;
    // The box is skipped only when both style and content are the shared none objects; either one
    // alone is enough to draw it.
    if (style != GUIStyle::get_none() || content != GUIContent::get_none())
        GUI::Box(group->placedRect, content, style);
}

void GUIAutoLayout::BeginRow(GUILayoutHintList* hints)
{
    BeginRow(GUIContent::get_none(), GUIStyle::get_none(), hints);
}

void GUIAutoLayout::BeginRow(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints)
{
    BeginGroup(content, style, hints, false);
}

void GUIAutoLayout::EndRow()
{
    GUILayoutUtility::EndContainer();
}

void GUIAutoLayout::BeginColumn(GUILayoutHintList* hints)
{
    BeginColumn(GUIContent::get_none(), GUIStyle::get_none(), hints);
}

void GUIAutoLayout::BeginColumn(GUIContent* content, GUIStyle* style, GUILayoutHintList* hints)
{
    BeginGroup(content, style, hints, true);
}

void GUIAutoLayout::EndColumn()
{
    GUILayoutUtility::EndContainer();
}

Vector2 GUIAutoLayout::BeginScrollArea(Vector2 scrollPosition, GUILayoutHintList* hints)
{
    GUISkin* skin = GUI::get_skin();
    return BeginScrollArea(scrollPosition, false, false, skin->get_horizontalScrollbar(), skin->get_verticalScrollbar(), skin->get_scrollView(), hints);
}

// Opens a scroll container for layout and a scroll view for drawing; EndScrollArea must close
// both.
Vector2 GUIAutoLayout::BeginScrollArea(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
    GUIStyle* verticalScrollbar, GUIStyle* background, GUILayoutHintList* hints)
{
    GUIUtility::RequireGUIPass();
    // Null is passed for the hints because they are applied below, after the stretch defaults.
    auto* group = plat::do2rur::Cast<GUIScrollContainer>(GUILayoutUtility::BeginContainer(background, nullptr, GUILayoutUtility::kScrollContainer));
    // These settings are needed while the tree is built and measured; later events find the same
    // container with its settings in place.
    if (Event::CurrentRawType() == EventType::Layout)
    {
        group->localCoordinates = true;
        group->vertical = true;
        group->widthStretch = 1;
        group->heightStretch = 1;
        group->verticalBarStyle = verticalScrollbar;
        group->horizontalBarStyle = horizontalScrollbar;
        group->verticalBarShown = alwaysShowVertical;
        group->horizontalBarShown = alwaysShowHorizontal;
        // Applied last so that the caller's hints can override the stretch values of 1 set above.
        group->ApplyHints(hints);
    }
    return GUI::BeginScrollView(group->placedRect, scrollPosition, Rect {0.0f, 0.0f, group->viewWidth, group->viewHeight}, alwaysShowHorizontal,
        alwaysShowVertical, horizontalScrollbar, verticalScrollbar, background);
}

// The native call returns nothing and writes the rectangle through a pointer, so a zeroed local
// receives it.
Rect GUILayoutUtility::Internal_GetWindowRect(std::int32_t windowID)
{
    DO2RUR_ICALL(void (*)(std::int32_t, void*), "ZizavEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,ZizavEngine.Rect&)");
    Rect value {};
    icall(windowID, &value);
    return value;
}

// Passes the address of the local copy of rect, which is valid only until this method returns.
void GUILayoutUtility::Internal_MoveWindow(std::int32_t windowID, Rect rect)
{
    DO2RUR_ICALL(void (*)(std::int32_t, const void*), "ZizavEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,ZizavEngine.Rect&)");
    icall(windowID, &rect);
}

// Closes the layout container, making its parent the target again, and then the view opened by
// BeginScrollArea.
void GUIAutoLayout::EndScrollArea(bool handleScrollWheel)
{
    GUILayoutUtility::EndContainer();
    GUI::EndScrollView(handleScrollWheel);
}
}

DO2RUR_DEFINE(ZizavEngine::GUILayoutState, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutState")
DO2RUR_DEFINE(ZizavEngine::GUILayoutUtility, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUILayoutUtility")
DO2RUR_DEFINE(ZizavEngine::GUIAutoLayout, "ZizavEngine.IMGUIModule.dll", "ZizavEngine", "GUIAutoLayout")
