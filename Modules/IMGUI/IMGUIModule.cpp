#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/IMGUIBindings.h"
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptCall.h"

#include <vector>

namespace IMGUI
{
namespace
{
// Input events go through the GUI right after the scripts' mouse messages.
constexpr int kInputEventsSlot = 58;

IMGUIModule* s_Module = nullptr;

void ProcessInputEventsSlot()
{
    if (s_Module != nullptr)
        s_Module->ProcessInputEvents();
}

void RepaintDisplaySlot(int displayIndex)
{
    if (s_Module != nullptr)
        s_Module->RepaintDisplay(displayIndex);
}
}

IMGUIModule::IMGUIModule()
{
    m_GUIBehaviours.MakeHead();
    for (int d = 0; d < kDisplayCount; ++d)
    {
        m_Displays[d].currentEvent = InputEventRecord(d);
        m_LastEvent[d] = InputEventRecord(d);
    }
}

IMGUIModule::~IMGUIModule()
{
    // The behaviours' nodes stay theirs: they only leave the list.
    while (!m_GUIBehaviours.IsEmptyHead())
        m_GUIBehaviours.next->Unlink();
}

void IMGUIModule::AddGUIBehaviour(BehaviourListNode& node)
{
    if (&node == &m_GUIBehaviours)
        return;
    node.Unlink();
    node.InsertBefore(m_GUIBehaviours);
}

int IMGUIModule::DispatchGUI(int displayIndex, NuboGUIState& idList, int, int, plat::do2rur::Method* onGUI, int32_t instanceID)
{
    ScriptingObjectPtr instance = Scripting::ScriptingWrapperForInstanceID(instanceID);
    if (instance == nullptr || displayIndex < 0 || displayIndex >= kDisplayCount)
        return 0;
    DisplayGUIState& state = m_Displays[displayIndex];
    BeginGUIPass(state, idList);
    ScriptCall call(instance, onGUI);
    call.SetContextInstanceID(instanceID);
    // An exception is logged with the behaviour as its context; the pass still ends.
    call.Invoke(nullptr);
    EndGUIPass(state);
    return state.currentEvent.type == InputEventRecord::kUsed ? 1 : 0;
}

bool IMGUIModule::DoGUIEvent(InputEventRecord& event)
{
    const int d = event.displayIndex;
    if (d < 0 || d >= kDisplayCount)
        return false;
    DisplayGUIState& state = m_Displays[d];
    state.currentEvent = event;
    m_CurrentDisplay = d;
    // Behaviours may enable or disable others while they run: the list moves to a head of its
    // own, and each node goes back before its behaviour runs.
    BehaviourListNode pending;
    pending.MakeHead();
    if (!m_GUIBehaviours.IsEmptyHead())
    {
        pending.next = m_GUIBehaviours.next;
        pending.prev = m_GUIBehaviours.prev;
        pending.next->prev = &pending;
        pending.prev->next = &pending;
        m_GUIBehaviours.MakeHead();
    }
    bool used = false;
    while (!pending.IsEmptyHead())
    {
        BehaviourListNode* node = pending.next;
        node->Unlink();
        node->InsertBefore(m_GUIBehaviours);
        auto* behaviour = static_cast<NuboBehaviour*>(node->owner);
        if (used || behaviour == nullptr)
            continue;
        used = behaviour->CallOnGUI(0, 0, d) != 0;
    }
    event.type = state.currentEvent.type;
    m_CurrentDisplay = 0;
    return used;
}

void IMGUIModule::ProcessInputEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    std::vector<int> usedEvents;
    for (int i = 0; i < queue.Count(); ++i)
    {
        InputEventRecord event = queue.At(i);
        if (event.displayIndex >= 0 && event.displayIndex < kDisplayCount)
            m_LastEvent[event.displayIndex] = event;
        if (event.type == InputEventRecord::kMouseMove)
            continue;
        if (DoGUIEvent(event))
            usedEvents.push_back(i);
    }
    for (auto it = usedEvents.rbegin(); it != usedEvents.rend(); ++it)
        queue.Erase(*it);
}

void IMGUIModule::RepaintDisplay(int displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kDisplayCount)
        return;
    InputEventRecord event = m_LastEvent[displayIndex];
    event.type = InputEventRecord::kRepaint;
    event.displayIndex = displayIndex;
    DoGUIEvent(event);
}

IMGUIModule* GetIMGUIModule()
{
    return s_Module;
}
}

void InitializeIMGUIModule()
{
    if (IMGUI::s_Module != nullptr)
        return;
    IMGUI::s_Module = new IMGUI::IMGUIModule();
    SetIIMGUI(IMGUI::s_Module);
    RegisterIMGUIInternalCalls();
    gPlayerLoopCallbacks.entries[IMGUI::kInputEventsSlot] = &IMGUI::ProcessInputEventsSlot;
    gPlayerLoopCallbacks.guiRenderDisplay = &IMGUI::RepaintDisplaySlot;
}

void CleanupIMGUIModule()
{
    if (IMGUI::s_Module == nullptr)
        return;
    gPlayerLoopCallbacks.entries[IMGUI::kInputEventsSlot] = nullptr;
    gPlayerLoopCallbacks.guiRenderDisplay = nullptr;
    SetIIMGUI(nullptr);
    delete IMGUI::s_Module;
    IMGUI::s_Module = nullptr;
}
