#pragma once

#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <cstdint>
#include <memory>

namespace IMGUI
{
struct DisplayGUIState;

// What draws a window's contents: called with the window's id inside a clip of its rectangle.
struct GUIWindowFunction
{
    void (*call)(void* user, int32_t id) = nullptr;
    void* user = nullptr;
};

// One window: its own control ids, rectangle and title, and what it was declared with. The
// function, skin and style hold only for the event that declared it.
struct GUIWindowRecord
{
    int32_t id = 0;
    int32_t ownerInstanceID = 0;
    ControlIDList idList;
    Rectf rect {0, 0, 0, 0};
    GUIContent title;
    uint8_t declared = 0;
    uint8_t moved = 0;
    uint8_t forceRect = 0;
    GUIWindowFunction windowFunction;
    const void* skin = nullptr;
    const GUIStyle* style = nullptr;
    // A script window's function, skin and style, held strongly for the event that declared it;
    // its function runs through the script's GUI.CallWindowDelegate.
    ScriptingGCHandle scriptFunction, scriptSkin, scriptStyle;
    ColorRGBAf color {1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f matrix = Matrix4x4f::identity;
};

// A display's windows: the modal one, which takes every event before the rest of the GUI.
struct GUIWindowList
{
    int32_t focusedWindowID = -1;
    GUIWindowRecord* currentWindow = nullptr;
    std::unique_ptr<GUIWindowRecord> modalWindow;
};

// Declares the display's modal window for this frame; returns the rectangle it takes (the moved
// one once after MoveWindow). A window inside a window function, or a second modal window, is
// refused with a message.
Rectf DeclareModalWindow(DisplayGUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, GUIWindowFunction windowFunction,
    const GUIContent& title, const GUIStyle* style, const void* skin);
// The same for script code: the window function, style and skin are script objects.
Rectf DeclareScriptModalWindow(DisplayGUIState& state, int32_t id, int32_t ownerInstanceID, const Rectf& rect, ScriptingObjectPtr windowFunction,
    const GUIContent& title, ScriptingObjectPtr style, ScriptingObjectPtr skin);
// (0, 0, 0, 0) for an unknown window.
Rectf GetWindowRect(const DisplayGUIState& state, int32_t id);
void MoveWindow(DisplayGUIState& state, int32_t id, const Rectf& rect);
GUIWindowRecord* GetFocusedWindow(const DisplayGUIState& state);

// The event passes' window steps: the modal window gets the event first and keeps input from
// what lies behind it; the layout pass drops an undeclared one; the repaint draws it last.
void BeginWindows(DisplayGUIState& state, bool clipBegin);
void EndWindows(DisplayGUIState& state);
void RepaintModalWindow(DisplayGUIState& state);
void ReleaseWindowScriptReferences(GUIWindowList* list);
}
