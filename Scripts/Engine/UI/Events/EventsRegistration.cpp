/*
 * Describes the event classes and enums to the script runtime in two stages. The macro lines
 * define each class's runtime identity along with its menu entry, required components and
 * serialized fields; RegisterEventSystemClasses then adds those classes to the assembly builder it
 * is given. Enums have no definition line and are described wholly by the name and number tables
 * in that function. A new class therefore needs both a definition line and a Reg call, while a new
 * enum needs only its table.
 */
#include "Scripts/Engine/UI/Events/EventsRegistration.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/EventTrigger.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Events/PhysicsRaycaster.h"
#include "Scripts/Engine/UI/Events/PointerInputModuleBase.h"
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"
#include "Scripts/Engine/UI/Events/StandaloneInputModule.h"
#include "Scripts/Engine/UI/Events/RaycastResult.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/ClassAttributes.h"

using ZizavEngine::SerializeField;
using ZizavEngine::UI::ClassAttributes::Menu;
using ZizavEngine::UI::ClassAttributes::Requires;
namespace ClassAttributes = ZizavEngine::UI::ClassAttributes;
// Builds the runtime name from the C++ name with #Name, so renaming a class also renames it for
// scripts. __VA_OPT__ adds the comma only when builder calls follow: RaycasterBase ends after its
// name string, while EventTriggerEntry continues with a comma and .serializable().
#define ZIZAV_DEFINE_EVENTS_CLASS(Name, ...) DO2RUR_DEFINE(ZizavEngine::EventSystems::Name, "ZizavEngine.UI.dll", "ZizavEngine.EventSystems", #Name __VA_OPT__(, ) __VA_ARGS__)
// The builder calls refer to fields by string, such as "m_Triggers" or "m_DragStartDistance", so a
// renamed field has to be renamed here by hand. EventTriggerCallback and EventTriggerEntry are
// marked serializable because the trigger's serialized list is made of them. InputModuleBase
// requires an EventSystem component, and its OnEnable relies on that when it fetches one with
// GetComponent and uses it straight away.
ZIZAV_DEFINE_EVENTS_CLASS(RaycastResult)
ZIZAV_DEFINE_EVENTS_CLASS(AbstractEventInfo)
ZIZAV_DEFINE_EVENTS_CLASS(BaseEventInfo)
ZIZAV_DEFINE_EVENTS_CLASS(AxisEventInfo)
ZIZAV_DEFINE_EVENTS_CLASS(PointerEventInfo)
ZIZAV_DEFINE_EVENTS_CLASS(IEventReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IPointerEnterReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IPointerExitReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IPointerDownReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IPointerUpReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IPointerClickReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IInitializePotentialDragReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IBeginDragReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IDragReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IEndDragReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IDropReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IScrollReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IUpdateSelectedReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(ISelectReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IDeselectReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(IMoveReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(ISubmitReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(ICancelReceiver)
ZIZAV_DEFINE_EVENTS_CLASS(EventDispatch)
ZIZAV_DEFINE_EVENTS_CLASS(EventTriggerCallback, .serializable())
ZIZAV_DEFINE_EVENTS_CLASS(EventTriggerEntry, .serializable())
ZIZAV_DEFINE_EVENTS_CLASS(EventTrigger, .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kEventTriggerMenu>).field_attribute<SerializeField>("m_Triggers"))
ZIZAV_DEFINE_EVENTS_CLASS(RaycasterBase)
ZIZAV_DEFINE_EVENTS_CLASS(RaycasterRegistry)
ZIZAV_DEFINE_EVENTS_CLASS(EventSystem, .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kEventSystemMenu>).field_attribute<SerializeField>("m_InitialSelection").field_attribute<SerializeField>("m_NavigationEventsEnabled").field_attribute<SerializeField>("m_DragStartDistance"))
ZIZAV_DEFINE_EVENTS_CLASS(InputSource)
ZIZAV_DEFINE_EVENTS_CLASS(InputModuleBase, .attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::EventSystems::EventSystem>))
ZIZAV_DEFINE_EVENTS_CLASS(MouseButtonFrame)
ZIZAV_DEFINE_EVENTS_CLASS(MouseButtonSlot)
ZIZAV_DEFINE_EVENTS_CLASS(MouseFrameState)
ZIZAV_DEFINE_EVENTS_CLASS(PointerInputModuleBase)
ZIZAV_DEFINE_EVENTS_CLASS(StandaloneInputModule,
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kStandaloneInputModuleMenu>).field_attribute<SerializeField>("m_HorizontalAxis").field_attribute<SerializeField>("m_VerticalAxis").field_attribute<SerializeField>("m_SubmitButton").field_attribute<SerializeField>("m_CancelButton").field_attribute<SerializeField>("m_InputActionsPerSecond").field_attribute<SerializeField>("m_RepeatDelay").field_attribute<SerializeField>("m_ForceModuleActive"))
ZIZAV_DEFINE_EVENTS_CLASS(TouchInputModule, .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kTouchInputModuleMenu>).field_attribute<SerializeField>("m_ForceModuleActive"))
ZIZAV_DEFINE_EVENTS_CLASS(ReflectedQuery)
ZIZAV_DEFINE_EVENTS_CLASS(Raycast3DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(RaycastAll3DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(Raycast2DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(RayIntersectionAll2DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(RayIntersectionNonAlloc2DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(RaycastNonAlloc3DQuery)
ZIZAV_DEFINE_EVENTS_CLASS(ReflectedPhysicsQueries)
ZIZAV_DEFINE_EVENTS_CLASS(PhysicsRaycaster,
    .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kPhysicsRaycasterMenu>).attribute<ZizavEngine::RequiredComponentsAttribute>(&Requires<ZizavEngine::Camera>).field_attribute<SerializeField>("m_EventMask").field_attribute<SerializeField>("m_MaxRayIntersections"))
ZIZAV_DEFINE_EVENTS_CLASS(Physics2DRaycaster, .attribute<ZizavEngine::ComponentMenuAttribute>(&Menu<ClassAttributes::kPhysics2DRaycasterMenu>))
#undef ZIZAV_DEFINE_EVENTS_CLASS

namespace ZizavEngine::EventSystems
{
// Each class defined above is registered once here, in nearly the same order, with the enums
// placed beside the classes that use them.
void RegisterEventSystemClasses(plat::do2rur::AssemblyBuilder& a)
{
    // None is 4 and Left is 0, so a zeroed value reads as a move to the left, not as no move. Code
    // that means "no direction" has to say None.
    a.Enum<MoveDirection>("ZizavEngine.EventSystems", "MoveDirection", {{"Left", 0}, {"Up", 1}, {"Right", 2}, {"Down", 3}, {"None", 4}});
    // The order is left, right, middle: 1 is the right button and 2 the middle one.
    a.Enum<PointerButton>("ZizavEngine.EventSystems", "PointerButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
    // AxisEventInfo and PointerEventInfo come after BaseEventInfo, the type through which
    // EventTrigger::Dispatch takes them both.
    a.Reg<RaycastResult>().Reg<AbstractEventInfo>().Reg<BaseEventInfo>().Reg<AxisEventInfo>().Reg<PointerEventInfo>();
    // The receiver interfaces are spread over three statements for length only; all of them go to
    // the same builder.
    a.Reg<IEventReceiver>().Reg<IPointerEnterReceiver>().Reg<IPointerExitReceiver>().Reg<IPointerDownReceiver>().Reg<IPointerUpReceiver>().Reg<IPointerClickReceiver>();
    a.Reg<IInitializePotentialDragReceiver>().Reg<IBeginDragReceiver>().Reg<IDragReceiver>().Reg<IEndDragReceiver>().Reg<IDropReceiver>().Reg<IScrollReceiver>();
    a.Reg<IUpdateSelectedReceiver>().Reg<ISelectReceiver>().Reg<IDeselectReceiver>().Reg<IMoveReceiver>().Reg<ISubmitReceiver>().Reg<ICancelReceiver>();
    // Must match the C++ enum pair for pair, since scenes store the number and scripts see the
    // name. For example, a stored 12 has to mean InitializePotentialDrag on both sides. A new kind
    // also needs its receiver interface and an override in EventTrigger that dispatches it.
    a.Enum<TriggerEventKind>("ZizavEngine.EventSystems", "TriggerEventKind",
        {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3}, {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8}, {"Select", 9},
            {"Deselect", 10}, {"Move", 11}, {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15}, {"Cancel", 16}});
    // Follows the chain of ownership from the inside out: the callback, the entry that holds it,
    // then the trigger that lists the entries.
    a.Reg<EventTriggerCallback>().Reg<EventTriggerEntry>().Reg<EventTrigger>();
    // These classes work together at run time: an input module finds its EventSystem on enable,
    // reads devices through InputSource and sends events through EventDispatch.
    a.Reg<EventDispatch>().Reg<RaycasterBase>().Reg<RaycasterRegistry>().Reg<EventSystem>().Reg<InputSource>().Reg<InputModuleBase>();
    // PressedAndReleased has its own number, 2; with Pressed at 0 and Released at 1 the values are
    // separate states and cannot be combined or tested as bit flags.
    a.Enum<ButtonFrameState>("ZizavEngine.EventSystems", "ButtonFrameState", {{"Pressed", 0}, {"Released", 1}, {"PressedAndReleased", 2}, {"NotChanged", 3}});
    a.Enum<InputMode>("ZizavEngine.EventSystems", "InputMode", {{"Mouse", 0}, {"Buttons", 1}});
    a.Reg<MouseButtonFrame>().Reg<MouseButtonSlot>().Reg<MouseFrameState>().Reg<PointerInputModuleBase>().Reg<StandaloneInputModule>().Reg<TouchInputModule>();
    // None of these has builder calls in its definition, so they get no menu entry and no
    // serialized field here, unlike PhysicsRaycaster in the next statement.
    a.Reg<ReflectedQuery>().Reg<Raycast3DQuery>().Reg<RaycastAll3DQuery>().Reg<Raycast2DQuery>().Reg<RayIntersectionAll2DQuery>().Reg<RayIntersectionNonAlloc2DQuery>().Reg<RaycastNonAlloc3DQuery>();
    a.Reg<ReflectedPhysicsQueries>().Reg<PhysicsRaycaster>().Reg<Physics2DRaycaster>();
}
}
