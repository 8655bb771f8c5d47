#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"

#include <string>

namespace ZizavEngine::EventSystems
{
using detail::Text;
namespace
{
Camera* CameraOf(const RaycastResult& result)
{
    return result.raycaster != nullptr ? result.raycaster->get_eventCamera() : nullptr;
}
}

bool RaycastResult::get_isValid() const
{
    return ZizavEngine::Object::op_Implicit(raycaster) && ZizavEngine::Object::op_Implicit(m_GameObject);
}

System::String* RaycastResult::ToString() const
{
    if (!get_isValid())
        return System::String::New("");
    const std::string text = "Name: " + Text(m_GameObject) + "\nmodule: " + Text(raycaster) + "\ndistance: " + std::to_string(distance) + "\nindex: " + std::to_string(index)
        + "\ndepth: " + std::to_string(depth) + "\nworldNormal: " + Text(worldNormal) + "\nworldPosition: " + Text(worldPosition) + "\nscreenPosition: " + Text(screenPosition)
        + "\nmodule.sortOrderPriority: " + std::to_string(raycaster->get_sortOrderPriority()) + "\nmodule.renderOrderPriority: " + std::to_string(raycaster->get_renderOrderPriority())
        + "\nsortingLayer: " + std::to_string(sortingLayer) + "\nsortingOrder: " + std::to_string(sortingOrder);
    return System::String::New(text.c_str());
}

void BaseEventInfo::set_selectedObject(GameObject* value)
{
    plat::do2rur::Ref<EventSystem>(m_EventSystem)->SetSelection(value, this);
}

void PointerEventInfo::Ctor(EventSystem* eventSystem)
{
    BaseEventInfo::Ctor(eventSystem);
    hoveredObjects = plat::do2rur::New<ObjectList>();
    pointerId = -1;
    useDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventInfo::set_pressTarget(GameObject* value)
{
    if (value != m_PressTarget)
        lastPressTarget = m_PressTarget;
    m_PressTarget = value;
}

Camera* PointerEventInfo::get_hoverCamera()
{
    return CameraOf(currentRaycast);
}

Camera* PointerEventInfo::get_pressCamera()
{
    return CameraOf(pressRaycast);
}

System::String* PointerEventInfo::ToString()
{
    const std::string text = "position: " + Text(position) + "\ndelta: " + Text(delta) + "\nclickEligible: " + (clickEligible ? "True" : "False") + "\nhoverTarget: " + Text(hoverTarget)
        + "\npressTarget: " + Text(m_PressTarget) + "\nlastPressTarget: " + Text(lastPressTarget) + "\ndragTarget: " + Text(dragTarget)
        + "\nuseDragThreshold: " + (useDragThreshold ? "True" : "False") + "\nCurrent raycast:\n" + Text(currentRaycast.ToString()) + "\nPress raycast:\n" + Text(pressRaycast.ToString());
    return System::String::New(text.c_str());
}
}
