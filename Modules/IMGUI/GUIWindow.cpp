/*
 * Runs the one modal window a display can have. GUI code declares it during an event, which only
 * fills a record in the display's window list; DoWindow calls its function later. BeginWindows
 * gives the window input events ahead of the other GUI and mutes pointer events behind it,
 * EndWindows runs it for layout or drops it when it was not declared again, and RepaintModalWindow
 * draws it last. The record outlives the event, while RepaintModalWindow lets go of its function,
 * skin and styles after any event but layout.
 */
#include "Modules/IMGUI/GUIWindow.h"

#include "Modules/IMGUI/GUIButton.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/IMGUIScriptClasses.h"
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstring>

namespace IMGUI
{
namespace
{
void LogWindowError(const char* message)
{
    LogString(message, 0, "", 0, 1);
}

// The left and top edges count as inside, the right and bottom ones do not: with x 10 and width
// 20, 10 is inside and 30 is not. An empty rectangle holds no point.
bool InsideRect(const Rectf& r, Vector2f p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The window that gets the event before the rest of the GUI: the modal one, when there is one.
GUIWindowRecord* FindWindowForEvent(DisplayGUIState& state)
{
    GUIWindowList& list = *state.windows;
    GUIWindowRecord* modal = list.modalWindow.get();
    switch (state.currentEvent->type)
    {
    case InputEventRecord::kMouseDown:
        // A press moves the focus to the modal window, or to -1, no window, when there is none.
        list.focusedWindowID = modal != nullptr ? modal->id : -1;
        return modal;
    case InputEventRecord::kRepaint:
        // Returning null keeps the repaint away from DoWindow in BeginWindows; RepaintModalWindow
        // draws the window later, above the rest.
        GetSharedGUIState().hoverAllowed = modal == nullptr;
        return nullptr;
    case InputEventRecord::kLayout:
        // Cleared here and set again by FinishDeclaration, so EndWindows can tell whether the GUI
        // code in between still declares the window.
        if (modal != nullptr)
            modal->declared = 0;
        return nullptr;
    default:
        return modal;
    }
}

bool HasScriptFunction(const GUIWindowRecord& w)
{
    return w.scriptFunction.HasTarget();
}

void CallScriptWindow(DisplayGUIState& state, GUIWindowRecord& w)
{
    if (GetIMGUIScriptClasses().guiCallWindowDelegate == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptCallWindowDelegate(w.scriptFunction.Resolve(), w.id, w.ownerInstanceID, w.scriptSkin.Resolve(), w.forceRect, w.rect.width, w.rect.height,
        w.scriptStyle.Resolve(), &exception);
    // Worked out anew because the script may have changed the focused window; it comes before the
    // exception test so that it also holds after a failed call.
    state.passState.hasFocus = w.id == state.windows->focusedWindowID;
    if (exception == nullptr)
        return;
    // The pass's own exit signal is silent; anything else is the window owner's script error.
    if (!ScriptEndGUIFromException(exception))
        Scripting::LogException(exception, w.ownerInstanceID, nullptr);
}

// Draws the frame in the caller's coordinates, then runs the contents in a clip and a pass of
// their own. The clip, id list, current window and focus flag are put back at the end; the matrix
// and colour stay changed, which is why BeginWindows and EndWindows wrap the call in Save and
// Restore.
void DoWindow(DisplayGUIState& state, GUIWindowRecord& w)
{
    GUIWindowList& list = *state.windows;
    InputEventRecord& event = *state.currentEvent;
    state.passState.color = w.color;
    SetGUIMatrix(state.clip, event, w.matrix);
    // While this is set DeclaredWindow refuses new windows, so it has to be cleared again after
    // the pass.
    list.currentWindow = &w;
    const bool focused = w.id == list.focusedWindowID;
    if (event.type == InputEventRecord::kRepaint && InsideRect(w.rect, event.mousePosition))
        state.mouseUsed = 1;
    const int32_t keptFocus = state.passState.hasFocus;
    // The window has the focus only when the pass around it has it too.
    state.passState.hasFocus = focused && keptFocus;
    // A native style wins over a script one, and the frame is drawn in the repaint only.
    if (w.style != nullptr && event.type == InputEventRecord::kRepaint)
        Draw(state, *w.style, w.rect, w.title, InsideRect(w.rect, event.mousePosition), false, focused, false);
    else if (const GUIStyle* style = NativeStyleOf(w.scriptStyle.Resolve()); style != nullptr && event.type == InputEventRecord::kRepaint)
        Draw(state, *style, w.rect, w.title, InsideRect(w.rect, event.mousePosition), false, focused, false);
    Vector2f scroll(0.0f, 0.0f);
    PushClip(state.clip, event, w.rect, scroll, Vector2f(0.0f, 0.0f), false);
    ControlIDList* previous = state.currentIDList;
    // The declared colour tints the frame; the contents start from white.
    state.passState.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // The window's own pass, one deeper than the frame around it.
    BeginGUIPass(state, w.idList);
    if (HasScriptFunction(w))
        CallScriptWindow(state, w);
    else if (w.windowFunction.call != nullptr)
        w.windowFunction.call(w.windowFunction.user, w.id);
    state.passState.hasFocus = w.id == list.focusedWindowID;
    EndGUIPass(state);
    state.currentIDList = previous;
    PopClip(state.clip, event);
    list.currentWindow = nullptr;
    state.passState.hasFocus = keptFocus;
}

struct SavedPass
{
    Matrix4x4f matrix;
    ColorRGBAf color;
};

SavedPass Save(const DisplayGUIState& state)
{
    return {state.clip.matrix, state.passState.color};
}

void Restore(DisplayGUIState& state, const SavedPass& saved)
{
    SetGUIMatrix(state.clip, *state.currentEvent, saved.matrix);
    state.passState.color = saved.color;
}
}

namespace
{
// Steps shared by both kinds of declaration: the window of the id, or null with the rectangle the
// caller gets back when it is refused.
GUIWindowRecord* DeclaredWindow(DisplayGUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, Rectf& refused)
{
    // Made at the first declaration; until then the list is null, which the other entry points
    // test for.
    if (state.windows == nullptr)
        state.windows = new GUIWindowList();
    GUIWindowList& list = *state.windows;
    if (list.currentWindow != nullptr)
    {
        LogWindowError("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a OnGUI code path.");
        refused = Rectf(0, 0, 0, 0);
        return nullptr;
    }
    if (list.modalWindow == nullptr)
    {
        // The owner is set once, when the record is made; later declarations with the same id keep
        // it.
        list.modalWindow = std::make_unique<GUIWindowRecord>();
        list.modalWindow->id = id;
        list.modalWindow->ownerInstanceID = ownerInstanceID;
    }
    else if (list.modalWindow->id != id)
    {
        LogWindowError("You cannot show two modal windows at once");
        refused = rect;
        return nullptr;
    }
    GUIWindowRecord& w = *list.modalWindow;
    // After MoveWindow to x 50, a declaration still passing x 10 gets 50 back once; the next one's
    // own rectangle counts again.
    if (w.moved)
        w.moved = 0;
    else
        w.rect = rect;
    return &w;
}

// Takes the colour and matrix at the declaration, because DoWindow runs when the caller's GUI code
// has moved on.
Rectf FinishDeclaration(DisplayGUIState& state, GUIWindowRecord& w, const GUIContent& title)
{
    w.title = title;
    w.declared = 1;
    w.color = state.passState.color;
    w.matrix = state.clip.matrix;
    w.forceRect = 1;
    return w.rect;
}

void ReleaseScriptReferences(GUIWindowRecord& w)
{
    w.scriptFunction.ReleaseAndClear();
    w.scriptSkin.ReleaseAndClear();
    w.scriptStyle.ReleaseAndClear();
}
}

Rectf DeclareModalWindow(DisplayGUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, GUIWindowFunction windowFunction,
    const GUIContent& title, const GUIStyle* style, const void* skin)
{
    Rectf refused;
    GUIWindowRecord* w = DeclaredWindow(state, id, ownerInstanceID, rect, refused);
    if (w == nullptr)
        return refused;
    ReleaseScriptReferences(*w);
    w->windowFunction = windowFunction;
    w->style = style;
    w->skin = skin;
    return FinishDeclaration(state, *w, title);
}

Rectf DeclareScriptModalWindow(DisplayGUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectPtr windowFunction,
    const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin)
{
    Rectf refused;
    GUIWindowRecord* w = DeclaredWindow(state, id, ownerInstanceID, rect, refused);
    if (w == nullptr)
        return refused;
    ReleaseScriptReferences(*w);
    w->windowFunction = {};
    // DoWindow tries the native style first, so it must be null for the script's style to be used.
    w->style = nullptr;
    w->skin = nullptr;
    w->scriptStyle.AcquireStrong(style);
    w->scriptFunction.AcquireStrong(windowFunction);
    w->scriptSkin.AcquireStrong(skin);
    return FinishDeclaration(state, *w, title);
}

Rectf GetWindowRect(const DisplayGUIState& state, int32_t id)
{
    if (state.windows != nullptr && state.windows->modalWindow != nullptr && state.windows->modalWindow->id == id)
        return state.windows->modalWindow->rect;
    return Rectf(0, 0, 0, 0);
}

void MoveWindow(DisplayGUIState& state, int32_t id, const Rectf& rect)
{
    if (state.windows == nullptr || state.windows->modalWindow == nullptr || state.windows->modalWindow->id != id)
        return;
    GUIWindowRecord& w = *state.windows->modalWindow;
    // An equal rectangle sets no flag, so it does not override the next declaration.
    if (w.rect.x != rect.x || w.rect.y != rect.y || w.rect.width != rect.width || w.rect.height != rect.height)
    {
        w.rect = rect;
        w.moved = 1;
    }
}

GUIWindowRecord* GetFocusedWindow(const DisplayGUIState& state)
{
    if (state.windows == nullptr || state.windows->modalWindow == nullptr)
        return nullptr;
    return state.windows->modalWindow->id == state.windows->focusedWindowID ? state.windows->modalWindow.get() : nullptr;
}

void BeginWindows(DisplayGUIState& state, bool clipBegin)
{
    if (state.windows == nullptr)
        return;
    const SavedPass saved = Save(state);
    if (clipBegin)
        BeginOnGUI(state.clip, *state.currentEvent);
    GUIWindowRecord* w = FindWindowForEvent(state);
    if (w != nullptr && (w->windowFunction.call != nullptr || HasScriptFunction(*w)))
        DoWindow(state, *w);
    if (state.windows->modalWindow != nullptr)
    {
        // Nothing behind the modal window reacts to the pointer; a held control still gets its
        // release and drags.
        int32_t& type = state.currentEvent->type;
        if ((type == InputEventRecord::kMouseUp || type == InputEventRecord::kMouseMove || type == InputEventRecord::kMouseDrag) && GetHotControl() == 0)
            type = InputEventRecord::kIgnore;
        // A press or wheel turn is dropped even while a control is held. An event the window has
        // already used matches neither test and stays used.
        if (type == InputEventRecord::kMouseDown || type == InputEventRecord::kScrollWheel)
            type = InputEventRecord::kIgnore;
    }
    Restore(state, saved);
    if (clipBegin)
        EndOnGUI(state.clip, *state.currentEvent);
}

void EndWindows(DisplayGUIState& state)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const SavedPass saved = Save(state);
    const int32_t type = state.currentEvent->type;
    if (type == InputEventRecord::kRepaint)
        GetSharedGUIState().hoverAllowed = list.modalWindow == nullptr;
    else if (type == InputEventRecord::kLayout)
    {
        // Still 0 after the GUI code ran means that nothing declared the window in this layout, so
        // it closes and the focus goes back to none.
        if (list.modalWindow != nullptr && !list.modalWindow->declared)
        {
            ReleaseScriptReferences(*list.modalWindow);
            list.modalWindow.reset();
            list.focusedWindowID = -1;
        }
        // Layout runs the window here and not in BeginWindows, so it uses the function declared in
        // this same event.
        if (list.modalWindow != nullptr)
            DoWindow(state, *list.modalWindow);
    }
    Restore(state, saved);
    if (type != InputEventRecord::kLayout && list.modalWindow == nullptr)
        ReleaseWindowScriptReferences(&list);
}

void RepaintModalWindow(DisplayGUIState& state)
{
    if (state.windows == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    // Hover was off for what lies behind the window; its own controls may show it again.
    if (state.currentEvent->type == InputEventRecord::kRepaint)
        GetSharedGUIState().hoverAllowed = 1;
    if (list.modalWindow == nullptr)
    {
        ReleaseWindowScriptReferences(&list);
        return;
    }
    DoWindow(state, *list.modalWindow);
    if (state.currentEvent->type != InputEventRecord::kLayout)
        ReleaseWindowScriptReferences(&list);
}

void ReleaseWindowScriptReferences(GUIWindowList* list)
{
    if (list == nullptr || list->modalWindow == nullptr)
        return;
    GUIWindowRecord& w = *list->modalWindow;
    // The record stays, with its id, rectangle, title and control ids, so the window still blocks
    // input behind it until a layout drops it.
    w.windowFunction = {};
    w.skin = nullptr;
    w.style = nullptr;
    ReleaseScriptReferences(w);
}
}
