#pragma once

#include <cstdint>

#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/RaycastResult.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
class GameObject;
}

// An input module turns one frame's device input into UI events; the event system ticks every
// module, picks the current one and lets it process.
namespace ZizavEngine::EventSystems
{
class EventSystem;
class InputSource;

class InputModuleBase : public UIComponentBase
{
    DO2RUR_CLASS(InputModuleBase, UIComponentBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    virtual void Process() = 0;
    DO2RUR_METHOD(Process)
    virtual AxisEventInfo* GetAxisEvent(float x, float y, float moveDeadZone);
    DO2RUR_METHOD(GetAxisEvent)
    virtual BaseEventInfo* GetBaseEvent();
    DO2RUR_METHOD(GetBaseEvent)
    virtual bool IsPointerOverObject(std::int32_t) { return false; }
    DO2RUR_METHOD(IsPointerOverObject)
    virtual bool ShouldActivateModule();
    DO2RUR_METHOD(ShouldActivateModule)
    virtual void DeactivateModule() {}
    DO2RUR_METHOD(DeactivateModule)
    virtual void ActivateModule() {}
    DO2RUR_METHOD(ActivateModule)
    virtual void UpdateModule() {}
    DO2RUR_METHOD(UpdateModule)
    virtual bool IsModuleSupported() { return true; }
    DO2RUR_METHOD(IsModuleSupported)

    // The override when set, else the plain InputSource of this object (added when missing).
    InputSource* get_input();
    DO2RUR_METHOD(get_input)
    EventSystem* get_eventSystem() { return m_EventSystem; }
    DO2RUR_METHOD(get_eventSystem)
    InputSource* get_inputOverride() { return m_InputOverride; }
    DO2RUR_METHOD(get_inputOverride)
    void set_inputOverride(InputSource* value) { m_InputOverride = value; }
    DO2RUR_METHOD(set_inputOverride)

    // The first result with a live object, or the empty one.
    static RaycastResult FindFirstRaycast(RaycastResultList* candidates);
    DO2RUR_METHOD(FindFirstRaycast)
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    DO2RUR_METHOD_AS(DetermineMoveDirection, MoveDirection (*)(float, float))
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    DO2RUR_METHOD_AS(DetermineMoveDirection, MoveDirection (*)(float, float, float))
    // The nearest object that is both an ancestor (or itself) of a and of b, or null.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);
    DO2RUR_METHOD(FindCommonRoot)

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Exits for what the pointer left, enters for what it now is over, up to their common root.
    void UpdateHoverTargets(PointerEventInfo* currentPointerData, GameObject* newEnterTarget);

public:
    DO2RUR_FIELD(Protected | NotSerialized, RaycastResultList*, m_RaycastResultCache)
    DO2RUR_FIELD(Private | NotSerialized, AxisEventInfo*, m_AxisEventCache)
    DO2RUR_FIELD(Private | NotSerialized, EventSystem*, m_EventSystem)
    DO2RUR_FIELD(Private | NotSerialized, BaseEventInfo*, m_BaseEventCache)
    DO2RUR_FIELD(Protected | NotSerialized, InputSource*, m_InputOverride)
    DO2RUR_FIELD(Private | NotSerialized, InputSource*, m_DefaultInput)
    DO2RUR_END
};
}
