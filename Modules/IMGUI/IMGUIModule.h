#pragma once

#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIWindow.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <memory>
#include <vector>

class MemoryPool;

namespace IMGUI
{
// One GUI object as the passes see it: what runs its GUI code and what holds its control ids.
struct GUIObjectRecord
{
    void* behaviour = nullptr;
    int32_t instanceID = 0;
    // Runs the object's OnGUI (layout type, skin mode, display); nonzero when the event got used.
    int (*doGUI)(void* behaviour, int layoutType, int skinMode, int displayIndex) = nullptr;
    // Its control ids; null before its first OnGUI.
    ControlIDList* (*idList)(void* behaviour) = nullptr;
    // Whether the object still exists; null: always.
    bool (*alive)(int32_t instanceID) = nullptr;
};

// One GUI object of the latest layout pass.
struct GUIPassListNode
{
    GUIPassListNode* prev = nullptr;
    GUIPassListNode* next = nullptr;
    GUIObjectRecord record;
};

// The GUI objects of the latest layout pass in the order they ran: a doubly linked list whose
// nodes come from the fixed-size block pool "mempoolalloc", so that the passes of every event
// allocate nothing once the pool has grown.
class GUIPassList
{
public:
    GUIPassList() = default;
    GUIPassList(const GUIPassList&) = delete;
    GUIPassList& operator=(const GUIPassList&) = delete;
    ~GUIPassList() { Clear(); }

    void PushBack(const GUIObjectRecord& record);
    // Every node back to the pool.
    void Clear();
    bool Empty() const { return m_Count == 0; }
    size_t Count() const { return m_Count; }
    GUIPassListNode* First() const { return m_First; }
    GUIPassListNode* Last() const { return m_Last; }

private:
    GUIPassListNode* m_First = nullptr;
    GUIPassListNode* m_Last = nullptr;
    size_t m_Count = 0;
};

// The pass lists' pool, made and listed among the engine's pools on first use; freed when the
// module is cleaned up.
MemoryPool& GUIPassListPool();
void ReleaseGUIPassListPool();

// What a display keeps between its events.
struct SavedDisplayGUIState
{
    int32_t keyboardControl = 0;
    int32_t hasFocus = 1;
    std::unique_ptr<GUIWindowList> windows;
};

// The script behaviours with an OnGUI method and what the passes keep between events: the GUI
// objects of the latest layout pass in the order they ran, each display's latest input time
// (realtime of its last press, release or key-down, the text cursor's flash offset), latest
// input event (its repaint's template) and saved focus and windows.
struct GUIBehaviourManager
{
    static constexpr int kDisplayCount = 8;

    BehaviourListNode guiObjects;
    bool mouseUsed = false;
    GUIPassList passList;
    float lastInputTime[kDisplayCount] = {};
    InputEventRecord lastEvent[kDisplayCount];
    SavedDisplayGUIState saved[kDisplayCount];
};

// The engine's intrusive-list append: a linked node is unlinked first and then linked just
// before the head, at the end; the head itself is left alone.
void MoveListNodeToEnd(BehaviourListNode& head, BehaviourListNode& node);

// The engine module that runs the OnGUI code of script behaviours: once a frame it hands every
// queued input event to them, and once a frame per display it asks them to repaint. Each event
// runs a layout pass over the behaviours, then the event itself: input front to back until one
// uses it, a repaint back to front so the first one is drawn over the others. Main thread only.
class IMGUIModule : public IIMGUI
{
public:
    static constexpr int kDisplayCount = 8;

    IMGUIModule();
    ~IMGUIModule() override;

    // The displays (bit d: display d) whose events the script class's OnGUI receives, as its
    // GUI target attribute names them; display 0 alone without one.
    int32_t GetGUITargetDisplayMask(plat::do2rur::Class* scriptClass) override;
    void AddGUIObject(BehaviourListNode& node) override;
    // Runs OnGUI of one behaviour with the display's current event; 1 when the event got used.
    int DoOnGUI(int displayIndex, ControlIDList& idList, int layoutType, int skinMode, plat::do2rur::Method* onGUI, int32_t instanceID) override;

    // Every queued event but pointer moves goes through the GUI; the ones it uses leave the queue.
    void ProcessInputEvents();
    // A repaint event, placed where the display's latest event was.
    void RepaintDisplay(int displayIndex);
    // Runs the event through the GUI behaviours of its display; returns whether one used it,
    // and the event then reads Used.
    bool DoGUIEvent(InputEventRecord& event, bool frontToBack);
    // The same over these GUI objects (all of them using layout) instead of the behaviours.
    bool DoGUIEventForObjects(InputEventRecord& event, bool frontToBack, const std::vector<GUIObjectRecord>& objects);

    DisplayGUIState& GetDisplayState(int displayIndex) { return m_Displays[displayIndex]; }
    // The display whose event runs; 0 between events.
    DisplayGUIState& GetCurrentDisplayState() { return m_Displays[GetCurrentDisplayIndex()]; }
    const SavedDisplayGUIState& GetSavedState(int displayIndex) const { return m_Manager.saved[displayIndex]; }
    // Whether the GUI consumed the mouse in the latest event.
    bool IsMouseUsed() const { return m_Manager.mouseUsed; }
    // The realtime of the display's latest press, release or key-down.
    float GetLastInputTime(int displayIndex) const { return m_Manager.lastInputTime[displayIndex]; }

private:
    bool RunGUIEvent(InputEventRecord& event, bool frontToBack, const std::vector<GUIObjectRecord>* objects);
    // The display's keyboard control, focus and windows kept for its next event.
    void KeepDisplayState(int d, DisplayGUIState& state, InputEventRecord& event);
    // The listed behaviours of display `d` that lay out; one that does not gets the event at once.
    // Returns whether such a one used it.
    bool CollectGUIObjects(int d, std::vector<GUIObjectRecord>& layout);
    void RunLayoutPass(DisplayGUIState& state, const std::vector<GUIObjectRecord>& layout, int d);
    // An input event goes to the windows, then to the objects in their layout order, until one
    // uses it; a press no one used takes the keyboard control away.
    bool SendFrontToBack(DisplayGUIState& state, int d, bool used);
    // A repaint draws every object, the first laid out last, and the modal window over them.
    bool DrawBackToFront(DisplayGUIState& state, int d, bool modal, bool used);
    // Tab moves the keyboard control through the focused window's controls, or else the objects'.
    void MoveFocusByTab(DisplayGUIState& state, bool forward);

    GUIBehaviourManager m_Manager;
    DisplayGUIState m_Displays[kDisplayCount];
};

// The published module, or null when it is not running.
IMGUIModule* GetIMGUIModule();
// A display's GUI state; null without the module or for a display it does not have.
DisplayGUIState* GetDisplayGUIState(int displayIndex);
// The state of the display whose event runs (display 0 between events).
DisplayGUIState* GetCurrentDisplayGUIState();
}

// Publishes the module as the engine's GUI module and installs its frame hooks; the clean-up
// takes them back.
void InitializeIMGUIModule();
void CleanupIMGUIModule();
