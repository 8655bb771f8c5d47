/*
 * Defines the data that travels with a UI event. All records share a used flag and, from
 * BaseEventInfo down, the event system they belong to; the axis record adds a direction and the
 * pointer record adds the press, drag, hover and raycast state. The Ctor methods run from base to
 * derived and set the defaults that differ from zero.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/Events/RaycastResult.h"

namespace ZizavEngine
{
class Camera;
class GameObject;
}

// The records of UI events: an input module fills and reuses them, receivers read them and
// may mark them used.
namespace ZizavEngine::EventSystems
{
class EventSystem;

// None is not the zero value, so a zeroed field reads as Left; code that creates a direction has
// to set None itself.
enum class MoveDirection : std::int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// Left is the zero value, unlike the neutral entry of MoveDirection.
enum class PointerButton : std::int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// Carries only the used flag. EventDispatch does not read it, so marking a record used does not
// stop the remaining receivers of the same dispatch; code that cares must ask get_used.
class AbstractEventInfo : public System::Object
{
    DO2RUR_CLASS(AbstractEventInfo, System::Object)
public:
    // Needed before a record is used for another event, or the mark left by an earlier receiver
    // would still be there.
    virtual void Reset() { m_Used = false; }
    DO2RUR_METHOD(Reset)
    virtual void Use() { m_Used = true; }
    DO2RUR_METHOD(Use)
    virtual bool get_used() { return m_Used; }
    DO2RUR_METHOD(get_used)

    DO2RUR_FIELD(Protected, bool, m_Used)
    DO2RUR_END
};

class BaseEventInfo : public AbstractEventInfo
{
    DO2RUR_CLASS(BaseEventInfo, AbstractEventInfo)
public:
    // The one place shown here that sets the event system. The field is private, so derived
    // records must pass the value through this method.
    void Ctor(EventSystem* eventSystem) { m_EventSystem = eventSystem; }
    DO2RUR_METHOD(Ctor)
    EventSystem* get_eventSystem() { return m_EventSystem; }
    // Changes the selection of the owning event system, with this record.
    void set_selectedObject(GameObject* value);
    DO2RUR_METHOD(set_selectedObject)

    DO2RUR_FIELD(Private | ReadOnly, EventSystem*, m_EventSystem)
    DO2RUR_END
};

// A move (navigation) event.
class AxisEventInfo : public BaseEventInfo
{
    DO2RUR_CLASS(AxisEventInfo, BaseEventInfo)
public:
    void Ctor(EventSystem* eventSystem)
    {
        // This Ctor hides the base one, which is not virtual; without this call the event system
        // would stay unset.
        BaseEventInfo::Ctor(eventSystem);
        // Without this line a new record would read as a move to the left, the zero value.
        moveDirection = MoveDirection::None;
    }
    DO2RUR_METHOD(Ctor)
    Vector2 get_moveVector() { return moveVector; }
    DO2RUR_METHOD(get_moveVector)
    void set_moveVector(Vector2 value) { moveVector = value; }
    DO2RUR_METHOD(set_moveVector)
    MoveDirection get_moveDirection() { return moveDirection; }
    DO2RUR_METHOD(get_moveDirection)
    void set_moveDirection(MoveDirection value) { moveDirection = value; }
    DO2RUR_METHOD(set_moveDirection)

    DO2RUR_FIELD(Private, Vector2, moveVector)
    DO2RUR_FIELD(Private, MoveDirection, moveDirection)
    DO2RUR_END
};

// One pointer (a finger or a mouse button) for as long as the pointer exists.
class PointerEventInfo : public BaseEventInfo
{
    DO2RUR_CLASS(PointerEventInfo, BaseEventInfo)
public:
    using ObjectList = System::Collections::Generic::List<GameObject*>;

    // Makes the hover list and sets the defaults: pointer id -1, left button, drag threshold in
    // use.
    void Ctor(EventSystem* eventSystem);
    DO2RUR_METHOD(Ctor)

    GameObject* get_pressTarget() { return m_PressTarget; }
    DO2RUR_METHOD(get_pressTarget)
    // A changed value first moves the old one to lastPressTarget.
    void set_pressTarget(GameObject* value);
    DO2RUR_METHOD(set_pressTarget)
    bool IsPointerMoving() { return delta.x * delta.x + delta.y * delta.y > 0.0f; }
    DO2RUR_METHOD(IsPointerMoving)
    // The event camera of the current (press) raycast's raycaster, or null.
    Camera* get_hoverCamera();
    DO2RUR_METHOD(get_hoverCamera)
    Camera* get_pressCamera();
    DO2RUR_METHOD(get_pressCamera)
    GameObject* get_currentObject() { return currentRaycast.get_gameObject(); }
    // An override, so describing the record through a System::Object pointer reaches this text
    // too.
    System::String* ToString() override;

    // The press target is the private one, so that outside code has to go through set_pressTarget,
    // which keeps lastPressTarget in step. The other fields are written directly. Fields that Ctor
    // leaves alone are expected to start at zero or null: a new record does not move and has no
    // hover camera. Both raycast results are held by value, so the press result stays as it was
    // when the current one changes.
    DO2RUR_FIELD(Public, GameObject*, hoverTarget)
    DO2RUR_FIELD(Private, GameObject*, m_PressTarget)
    DO2RUR_FIELD(Public, GameObject*, lastPressTarget)
    DO2RUR_FIELD(Public, GameObject*, rawPressTarget)
    DO2RUR_FIELD(Public, GameObject*, dragTarget)
    DO2RUR_FIELD(Public, RaycastResult, currentRaycast)
    DO2RUR_FIELD(Public, RaycastResult, pressRaycast)
    DO2RUR_FIELD(Public, ObjectList*, hoveredObjects)
    DO2RUR_FIELD(Public, bool, clickEligible)
    DO2RUR_FIELD(Public, std::int32_t, pointerId)
    DO2RUR_FIELD(Public, Vector2, position)
    DO2RUR_FIELD(Public, Vector2, delta)
    DO2RUR_FIELD(Public, Vector2, pressPosition)
    DO2RUR_FIELD(Public, float, lastClickTime)
    DO2RUR_FIELD(Public, std::int32_t, clickCount)
    DO2RUR_FIELD(Public, Vector2, scrollDelta)
    DO2RUR_FIELD(Public, bool, useDragThreshold)
    DO2RUR_FIELD(Public, bool, isDragging)
    DO2RUR_FIELD(Public, PointerButton, button)
    DO2RUR_END
};
}
