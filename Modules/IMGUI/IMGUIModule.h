#pragma once

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"

namespace IMGUI
{
// The engine module that runs the OnGUI code of script behaviours: once a frame it hands every
// queued pointer event to them, and once a frame per display it asks them to repaint. Main
// thread only.
class IMGUIModule : public IIMGUI
{
public:
    static constexpr int kDisplayCount = 8;

    IMGUIModule();
    ~IMGUIModule() override;

    // Every behaviour's display mask is display 0 until script classes can name their displays.
    int32_t GetGUIClassValue(plat::do2rur::Class*) override { return 1; }
    void AddGUIBehaviour(BehaviourListNode& node) override;
    // Runs OnGUI of one behaviour with the display's current event; 1 when the event got used.
    int DispatchGUI(int displayIndex, NuboGUIState& idList, int layoutType, int skinMode, plat::do2rur::Method* onGUI, int32_t instanceID) override;

    // Every queued event but pointer moves goes through the GUI; the ones it uses leave the queue.
    void ProcessInputEvents();
    // A repaint event, placed where the display's latest event was.
    void RepaintDisplay(int displayIndex);
    // Runs the event through the GUI behaviours of its display, front to back until one uses it;
    // returns whether one did.
    bool DoGUIEvent(InputEventRecord& event);

    DisplayGUIState& GetDisplayState(int displayIndex) { return m_Displays[displayIndex]; }
    // The display whose event runs; 0 between events.
    DisplayGUIState& GetCurrentDisplayState() { return m_Displays[m_CurrentDisplay]; }

private:
    BehaviourListNode m_GUIBehaviours;
    DisplayGUIState m_Displays[kDisplayCount];
    InputEventRecord m_LastEvent[kDisplayCount];
    int m_CurrentDisplay = 0;
};

// The published module, or null when it is not running.
IMGUIModule* GetIMGUIModule();
}

// Publishes the module as the engine's GUI module and installs its frame hooks; the clean-up
// takes them back.
void InitializeIMGUIModule();
void CleanupIMGUIModule();
