#include "Modules/IMGUI/IMGUIModule.h"

#include "Modules/IMGUI/GUITextureClip.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Modules/IMGUI/IMGUIScriptClasses.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Modules/GUIEventManager.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <new>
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

int CallBehaviourGUI(void* behaviour, int layoutType, int skinMode, int displayIndex)
{
    return static_cast<NuboBehaviour*>(behaviour)->CallOnGUI(layoutType, skinMode, displayIndex);
}

ControlIDList* BehaviourIDList(void* behaviour)
{
    return static_cast<NuboBehaviour*>(behaviour)->GetGUIState();
}

bool BehaviourAlive(int32_t instanceID)
{
    return Scripting::InstanceIDToScriptObject(instanceID) != nullptr;
}

bool IsAlive(const GUIObjectRecord& record)
{
    return record.alive == nullptr || record.alive(record.instanceID);
}

// The core module's mouse-message method, found by name once; null where the script API is not loaded.
ScriptingMethodPtr SetMouseMovedMethod()
{
    static const ScriptingMethodPtr method = ScriptCall("ZizavEngine.CoreModule.dll", "ZizavEngine", "SendMouseEvents", "SetMouseMoved").Method();
    return method;
}

// The window code runs outside any OnGUI: its clip starts and ends around it.
void EndWindowsOutsideOnGUI(DisplayGUIState& state)
{
    BeginOnGUI(state.clip, *state.currentEvent);
    EndWindows(state);
    EndOnGUI(state.clip, *state.currentEvent);
}

// Tab moves focus forward, Shift+Tab (or the back-tab character) back; 0 for other events.
int TabDirection(const InputEventRecord& event)
{
    if (event.type != InputEventRecord::kKeyDown || (event.character != 9 && event.character != 25))
        return 0;
    return (event.modifiers & 1) != 0 ? -1 : 1;
}
}

namespace
{
MemoryPool* s_PassListPool = nullptr;
}

MemoryPool& GUIPassListPool()
{
    if (s_PassListPool == nullptr)
    {
        // One node a block, in bubbles of 32 KiB.
        s_PassListPool = new MemoryPool(kMemPoolAlloc, false, "mempoolalloc", int(sizeof(GUIPassListNode)), 32 * 1024, int(alignof(GUIPassListNode)));
        RegisterMemoryPool(s_PassListPool);
    }
    return *s_PassListPool;
}

void GUIPassList::PushBack(const GUIObjectRecord& record)
{
    void* block = GUIPassListPool().Allocate();
    if (block == nullptr)
        return;
    auto* node = new (block) GUIPassListNode {m_Last, nullptr, record};
    if (m_Last != nullptr)
        m_Last->next = node;
    else
        m_First = node;
    m_Last = node;
    ++m_Count;
}

void GUIPassList::Clear()
{
    for (GUIPassListNode* node = m_First; node != nullptr;)
    {
        GUIPassListNode* next = node->next;
        node->~GUIPassListNode();
        GUIPassListPool().Deallocate(node);
        node = next;
    }
    m_First = m_Last = nullptr;
    m_Count = 0;
}

void ReleaseGUIPassListPool()
{
    if (s_PassListPool == nullptr)
        return;
    UnregisterMemoryPool(s_PassListPool);
    delete s_PassListPool;
    s_PassListPool = nullptr;
}

IMGUIModule::IMGUIModule()
{
    m_Manager.guiObjects.MakeHead();
    SharedGUIState& shared = GetSharedGUIState();
    for (int d = 0; d < kDisplayCount; ++d)
    {
        m_Displays[d].currentEvent->displayIndex = d;
        m_Displays[d].displayIndex = d;
        m_Displays[d].shared = &shared;
        m_Manager.lastEvent[d] = InputEventRecord(d);
    }
}

IMGUIModule::~IMGUIModule()
{
    // The behaviours' nodes stay theirs: they only leave the list.
    while (!m_Manager.guiObjects.IsEmptyHead())
        m_Manager.guiObjects.Next()->Unlink();
}

void MoveListNodeToEnd(BehaviourListNode& head, BehaviourListNode& node)
{
    if (&node == &head)
        return;
    node.Unlink();
    node.InsertBefore(head);
}

int32_t IMGUIModule::GetGUITargetDisplayMask(plat::do2rur::Class* scriptClass)
{
    // Without the script's answer, or when it names none, the script draws on display 0.
    ScriptingMethodPtr attrValue = GetIMGUIScriptClasses().guiTargetAttributeGetGUITargetAttrValue;
    if (scriptClass == nullptr || attrValue == nullptr)
        return 1;
    ScriptCall ask(attrValue);
    ask.AddObject(do2rur_type_get_object(do2rur_domain_get(), do2rur_class_get_type(scriptClass)));
    ask.AddString("OnGUI");
    ScriptingExceptionPtr failure = nullptr;
    const int32_t mask = ask.InvokeInt(&failure);
    return failure != nullptr || mask == -1 ? 1 : mask;
}

void IMGUIModule::AddGUIObject(BehaviourListNode& node)
{
    MoveListNodeToEnd(m_Manager.guiObjects, node);
}

int IMGUIModule::DoOnGUI(int displayIndex, ControlIDList& idList, int layoutType, int skinMode, plat::do2rur::Method* onGUI, int32_t instanceID)
{
    ScriptingObjectPtr instance = Scripting::InstanceIDToScriptObject(instanceID);
    if (instance == nullptr || displayIndex < 0 || displayIndex >= kDisplayCount)
        return 0;
    DisplayGUIState& state = m_Displays[displayIndex];
    BeginOnGUI(state.clip, *state.currentEvent);
    BeginGUIPass(state, idList);
    ScriptingExceptionPtr exception = nullptr;
    ScriptBeginGUI(skinMode, instanceID, layoutType, &exception);
    if (exception == nullptr)
    {
        ScriptCall call(instance, onGUI);
        call.SetContextInstanceID(instanceID);
        call.SetLogExceptions(false);
        call.Invoke(&exception);
    }
    if (exception != nullptr)
    {
        // The pass's own exit signal is silent; anything else is logged with the behaviour as its
        // context. Its clips are dropped silently and the pass still ends.
        if (!ScriptEndGUIFromException(exception))
            Scripting::LogException(exception, instanceID, nullptr);
        EndGUIPass(state);
        EndThroughException(state.clip);
        return 0;
    }
    // The pass's end reports its own failure with the behaviour as its context.
    ScriptEndGUI(layoutType, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, instanceID, nullptr);
    EndGUIPass(state);
    EndOnGUI(state.clip, *state.currentEvent);
    return state.currentEvent->type == InputEventRecord::kUsed ? 1 : 0;
}

bool IMGUIModule::DoGUIEvent(InputEventRecord& event, bool frontToBack)
{
    return RunGUIEvent(event, frontToBack, nullptr);
}

bool IMGUIModule::DoGUIEventForObjects(InputEventRecord& event, bool frontToBack, const std::vector<GUIObjectRecord>& objects)
{
    return RunGUIEvent(event, frontToBack, &objects);
}

void IMGUIModule::KeepDisplayState(int d, DisplayGUIState& state, InputEventRecord& event)
{
    m_Manager.saved[d].keyboardControl = state.keyboardControl;
    m_Manager.saved[d].hasFocus = state.passState.hasFocus;
    // A window declared in this event made the display's list.
    if (state.windows != m_Manager.saved[d].windows.get())
        m_Manager.saved[d].windows.reset(state.windows);
    ReleaseWindowScriptReferences(state.windows);
    state.windows = nullptr;
    event.type = state.currentEvent->type;
    PopDisplayIndex();
}

bool IMGUIModule::CollectGUIObjects(int d, std::vector<GUIObjectRecord>& layout)
{
    bool used = false;
    size_t count = 0;
    for (BehaviourListNode* n = m_Manager.guiObjects.Next(); n != &m_Manager.guiObjects; n = n->Next())
        ++count;
    layout.reserve(count);
    // Behaviours may enable or disable others while they run.
    VisitListedBehaviours(m_Manager.guiObjects, [&](Behaviour* listed) {
        auto* behaviour = static_cast<NuboBehaviour*>(listed);
        if (behaviour == nullptr || (behaviour->GetGUITargetDisplayMask() & (1 << d)) == 0)
            return;
        if (behaviour->GetGUILayoutFlag())
            layout.push_back({behaviour, behaviour->GetInstanceID(), &CallBehaviourGUI, &BehaviourIDList, &BehaviourAlive});
        else if (!used)
            used = behaviour->CallOnGUI(0, 0, d) != 0;
    });
    return used;
}

void IMGUIModule::RunLayoutPass(DisplayGUIState& state, const std::vector<GUIObjectRecord>& layout, int d)
{
    // Without a layout pass the pass list of an earlier event (maybe of another display, its
    // objects maybe gone) is not walked either.
    m_Manager.passList.Clear();
    if (layout.empty())
        return;
    const int32_t type = state.currentEvent->type;
    state.currentEvent->type = InputEventRecord::kLayout;
    BeginWindows(state, true);
    for (const GUIObjectRecord& record : layout)
    {
        if (!IsAlive(record))
            continue;
        record.doGUI(record.behaviour, 1, 0, d);
        m_Manager.passList.PushBack(record);
    }
    EndWindowsOutsideOnGUI(state);
    state.currentEvent->type = type;
}

bool IMGUIModule::SendFrontToBack(DisplayGUIState& state, int d, bool used)
{
    const int32_t type = state.currentEvent->type;
    state.mouseUsed = m_Manager.mouseUsed ? 1 : 0;
    if (!used)
    {
        // The windows get the event first, before the first object.
        for (GUIPassListNode* node = m_Manager.passList.First(); node != nullptr; node = node->next)
        {
            const bool first = node == m_Manager.passList.First();
            if (first)
                BeginWindows(state, true);
            // An object destroyed by another one's OnGUI since the layout pass is skipped.
            const GUIObjectRecord& record = node->record;
            const bool usedNow = IsAlive(record) && record.doGUI(record.behaviour, 1, 0, d) != 0;
            if (first)
                EndWindows(state);
            if (usedNow)
            {
                used = true;
                break;
            }
        }
    }
    if (type == InputEventRecord::kMouseDown && !used)
        state.keyboardControl = 0;
    if (type == InputEventRecord::kMouseDown || type == InputEventRecord::kMouseUp)
        state.mouseUsed |= used ? 1 : 0;
    return used;
}

bool IMGUIModule::DrawBackToFront(DisplayGUIState& state, int d, bool modal, bool used)
{
    state.mouseUsed = 0;
    m_Manager.mouseUsed = false;
    BeginWindows(state, true);
    // The first object of the layout pass is drawn last, over the others; the modal window
    // over all of them.
    for (GUIPassListNode* node = m_Manager.passList.Last(); node != nullptr; node = node->prev)
    {
        const GUIObjectRecord& record = node->record;
        used = (IsAlive(record) && record.doGUI(record.behaviour, 1, 0, d) != 0) || used;
        if (node->prev == nullptr)
            EndWindowsOutsideOnGUI(state);
    }
    if (modal)
    {
        BeginOnGUI(state.clip, *state.currentEvent);
        RepaintModalWindow(state);
        EndOnGUI(state.clip, *state.currentEvent);
    }
    return used;
}

void IMGUIModule::MoveFocusByTab(DisplayGUIState& state, bool forward)
{
    std::vector<ControlIDList*> lists;
    if (GUIWindowRecord* focused = GetFocusedWindow(state))
        lists.push_back(&focused->idList);
    else
        for (GUIPassListNode* node = m_Manager.passList.First(); node != nullptr; node = node->next)
        {
            const GUIObjectRecord& record = node->record;
            ControlIDList* list = record.idList != nullptr ? record.idList(record.behaviour) : nullptr;
            if (list != nullptr)
                lists.push_back(list);
        }
    ApplyKeyboardCycle(state, lists, forward);
}

bool IMGUIModule::RunGUIEvent(InputEventRecord& event, bool frontToBack, const std::vector<GUIObjectRecord>* objects)
{
    const int d = event.displayIndex;
    if (d < 0 || d >= kDisplayCount)
        return false;
    DisplayGUIState& state = m_Displays[d];
    SetCurrentEvent(state, event);
    PushDisplayIndex(d);
    state.keyboardControl = m_Manager.saved[d].keyboardControl;
    state.passState.hasFocus = m_Manager.saved[d].hasFocus;
    state.windows = m_Manager.saved[d].windows.get();
    state.pixelsPerPoint = 1.0f;
    if (objects == nullptr ? m_Manager.guiObjects.IsEmptyHead() : objects->empty())
    {
        m_Manager.mouseUsed = false;
        KeepDisplayState(d, state, event);
        return false;
    }

    const int tab = TabDirection(*state.currentEvent);
    bool used = false;
    std::vector<GUIObjectRecord> layout;
    if (objects != nullptr)
        layout = *objects;
    else
        used = CollectGUIObjects(d, layout);
    // Whether a modal window was up before this event's objects ran.
    const bool modal = state.windows != nullptr && state.windows->modalWindow != nullptr;
    // The layout pass: every object lays out for this event, in order, before it handles it.
    RunLayoutPass(state, layout, d);
    used = frontToBack ? SendFrontToBack(state, d, used) : DrawBackToFront(state, d, modal, used);
    if (tab != 0 && !used && !m_Manager.passList.Empty())
        MoveFocusByTab(state, tab > 0);
    m_Manager.mouseUsed = state.mouseUsed != 0;
    // The scripts' mouse messages learn that the GUI took the mouse.
    if (m_Manager.mouseUsed && SetMouseMovedMethod() != nullptr)
    {
        ScriptCall tell(SetMouseMovedMethod());
        ScriptingExceptionPtr failure = nullptr;
        tell.Invoke(&failure);
    }
    used = used || state.currentEvent->type == InputEventRecord::kUsed;
    KeepDisplayState(d, state, event);
    return used;
}

void IMGUIModule::ProcessInputEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    for (int i = 0; i < queue.Count(); ++i)
    {
        const InputEventRecord& event = queue.At(i);
        if (event.displayIndex >= 0 && event.displayIndex < kDisplayCount)
            m_Manager.lastEvent[event.displayIndex] = event;
    }
    std::vector<int> usedEvents;
    // The count is read again every time: GUI code may queue events.
    for (int i = 0; i < queue.Count(); ++i)
    {
        InputEventRecord event = queue.At(i);
        if (event.type == InputEventRecord::kMouseMove)
            continue;
        // The text cursor's flash starts over at every press, release and key-down.
        const bool input = event.type == InputEventRecord::kMouseDown || event.type == InputEventRecord::kMouseUp || event.type == InputEventRecord::kKeyDown;
        if (input && event.displayIndex >= 0 && event.displayIndex < kDisplayCount)
            if (TimeManager* time = GetTimeManagerPtr())
                m_Manager.lastInputTime[event.displayIndex] = float(time->GetRealtimeSinceStartup());
        DoGUIEvent(event, true);
        if (event.type == InputEventRecord::kUsed)
            usedEvents.push_back(i);
    }
    for (auto it = usedEvents.rbegin(); it != usedEvents.rend(); ++it)
        queue.Erase(*it);
}

void IMGUIModule::RepaintDisplay(int displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kDisplayCount)
        return;
    // A text field that holds the keyboard says so again while it is drawn.
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    InputEventRecord event = m_Manager.lastEvent[displayIndex];
    event.type = InputEventRecord::kRepaint;
    event.displayIndex = displayIndex;
    DoGUIEvent(event, false);
}

IMGUIModule* GetIMGUIModule()
{
    return s_Module;
}

DisplayGUIState* GetDisplayGUIState(int displayIndex)
{
    if (s_Module == nullptr || displayIndex < 0 || displayIndex >= IMGUIModule::kDisplayCount)
        return nullptr;
    return &s_Module->GetDisplayState(displayIndex);
}

DisplayGUIState* GetCurrentDisplayGUIState()
{
    return s_Module != nullptr ? &s_Module->GetCurrentDisplayState() : nullptr;
}
}

void InitializeIMGUIModule()
{
    if (IMGUI::s_Module != nullptr)
        return;
    IMGUI::ResetGUIClipResources();
    IMGUI::s_Module = new IMGUI::IMGUIModule();
    SetIIMGUI(IMGUI::s_Module);
    // Skins stored before the custom styles' field took its name.
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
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
    ReleaseScriptEventRecords();
    delete IMGUI::s_Module;
    IMGUI::s_Module = nullptr;
    IMGUI::ReleaseGUIPassListPool();
    IMGUI::ResetGUIClipResources();
}
