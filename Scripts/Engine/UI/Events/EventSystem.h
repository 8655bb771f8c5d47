#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/UI/Events/RaycastResult.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
class GameObject;
}

// The hub of UI input: picks one of the input modules on its object each frame and lets it
// process, owns the selection, and asks every raycaster what lies under a pointer. Only the
// first enabled event system (current) works.
namespace ZizavEngine::EventSystems
{
class BaseEventInfo;
class InputModuleBase;
class PointerEventInfo;

class EventSystem : public UIComponentBase
{
    DO2RUR_CLASS(EventSystem, UIComponentBase)
public:
    using ModuleList = System::Collections::Generic::List<InputModuleBase*>;
    using SystemList = System::Collections::Generic::List<EventSystem*>;

    void Ctor();
    DO2RUR_METHOD(Ctor)

    static EventSystem* get_current();
    DO2RUR_METHOD(get_current)
    // Moves an enabled system to the front; any other value is ignored.
    static void set_current(EventSystem* value);
    DO2RUR_METHOD(set_current)
    bool get_navigationEventsEnabled() { return m_NavigationEventsEnabled; }
    DO2RUR_METHOD(get_navigationEventsEnabled)
    void set_navigationEventsEnabled(bool value) { m_NavigationEventsEnabled = value; }
    DO2RUR_METHOD(set_navigationEventsEnabled)
    std::int32_t get_dragStartDistance() { return m_DragStartDistance; }
    DO2RUR_METHOD(get_dragStartDistance)
    void set_dragStartDistance(std::int32_t value) { m_DragStartDistance = value; }
    DO2RUR_METHOD(set_dragStartDistance)
    GameObject* get_initialSelection() { return m_InitialSelection; }
    DO2RUR_METHOD(get_initialSelection)
    void set_initialSelection(GameObject* value) { m_InitialSelection = value; }
    DO2RUR_METHOD(set_initialSelection)
    InputModuleBase* get_currentInputModule() { return m_CurrentInputModule; }
    DO2RUR_METHOD(get_currentInputModule)
    GameObject* get_currentSelection() { return m_CurrentSelection; }
    DO2RUR_METHOD(get_currentSelection)
    bool get_hasApplicationFocus() { return m_HasFocus; }
    DO2RUR_METHOD(get_hasApplicationFocus)
    bool get_isChangingSelection() { return m_SelectionGuard; }
    DO2RUR_METHOD(get_isChangingSelection)
    // Obsolete: "lastSelectedGameObject is no longer supported".
    GameObject* get_lastSelectedGameObject() { return nullptr; }
    DO2RUR_METHOD(get_lastSelectedGameObject)
    BaseEventInfo* get_selectionEventCache();
    DO2RUR_METHOD(get_selectionEventCache)

    // The input modules of this object that are alive and active, in component order.
    void RefreshInputModules();
    DO2RUR_METHOD(RefreshInputModules)
    // Deselect to the old selection, select to the new; refused (logged) while a change runs.
    void SetSelection(GameObject* selected, BaseEventInfo* eventInfo);
    DO2RUR_METHOD_AS(SetSelection, void (EventSystem::*)(GameObject*, BaseEventInfo*))
    void SetSelection(GameObject* selected) { SetSelection(selected, get_selectionEventCache()); }
    DO2RUR_METHOD_AS(SetSelection, void (EventSystem::*)(GameObject*))
    // Every active raycaster's hits, sorted by CompareRaycastResults.
    void RaycastAll(PointerEventInfo* eventInfo, RaycastResultList* raycastResults);
    DO2RUR_METHOD(RaycastAll)
    bool IsPointerOverObject(std::int32_t pointerId);
    DO2RUR_METHOD_AS(IsPointerOverObject, bool (EventSystem::*)(std::int32_t))
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    DO2RUR_METHOD_AS(IsPointerOverObject, bool (EventSystem::*)())
    // Negative when a sorts first.
    static std::int32_t CompareRaycastResults(RaycastResult a, RaycastResult b);
    DO2RUR_METHOD(CompareRaycastResults)

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus);
    void Update();
    System::String* ToString() override;

    DO2RUR_FIELD(Private | NotSerialized, ModuleList*, m_InputModules)
    DO2RUR_FIELD(Private | NotSerialized, InputModuleBase*, m_CurrentInputModule)
    DO2RUR_FIELD(Private, GameObject*, m_InitialSelection)
    DO2RUR_FIELD(Private, bool, m_NavigationEventsEnabled)
    DO2RUR_FIELD(Private, std::int32_t, m_DragStartDistance)
    DO2RUR_FIELD(Private | NotSerialized, GameObject*, m_CurrentSelection)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_HasFocus)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_SelectionGuard)
    DO2RUR_FIELD(Private | NotSerialized, BaseEventInfo*, m_SelectionEventCache)
    DO2RUR_END

    static SystemList* s_EventSystems;
    // The order RaycastAll sorts by, made once.
    static std::int32_t (*const s_RaycastComparison)(RaycastResult a, RaycastResult b);

private:
    static SystemList* Systems();
    void SwitchInputModule(InputModuleBase* module);
    void TickModules();
};
}
