/*
 * Implements the parts of the event records that need the full event system and raycaster types,
 * along with the validity test and description of a raycast result. The pointer record builds its
 * description from its own fields and from those of its two raycasts.
 */
#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"

#include <string>

namespace ZizavEngine::EventSystems
{
using detail::Text;
namespace
{
// A result without a raycaster, as in a new record, gives null instead of a call through a null
// pointer.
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
    // This check must come first: the priorities below are read through the raycaster without
    // another test.
    if (!get_isValid())
        return System::String::New("");
    std::string text = "Name: " + Text(m_GameObject);
    text += "\nmodule: " + Text(raycaster);
    text += "\ndistance: " + std::to_string(distance);
    text += "\nindex: " + std::to_string(index);
    text += "\ndepth: " + std::to_string(depth);
    text += "\nworldNormal: " + Text(worldNormal);
    text += "\nworldPosition: " + Text(worldPosition);
    text += "\nscreenPosition: " + Text(screenPosition);
    text += "\nmodule.sortOrderPriority: " + std::to_string(raycaster->get_sortOrderPriority());
    text += "\nmodule.renderOrderPriority: " + std::to_string(raycaster->get_renderOrderPriority());
    text += "\nsortingLayer: " + std::to_string(sortingLayer);
    text += "\nsortingOrder: " + std::to_string(sortingOrder);
    return System::String::New(text.c_str());
}

void BaseEventInfo::set_selectedObject(GameObject* value)
{
    plat::do2rur::Ref<EventSystem>(m_EventSystem)->SetSelection(value, this);
}

void PointerEventInfo::Ctor(EventSystem* eventSystem)
{
    // The base step stores the event system and has to be called explicitly, as this Ctor hides
    // it.
    BaseEventInfo::Ctor(eventSystem);
    // Each record owns its list, so hovered objects can be added without a null check.
    hoveredObjects = plat::do2rur::New<ObjectList>();
    pointerId = -1;
    useDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventInfo::set_pressTarget(GameObject* value)
{
    // Setting the same object again must not touch lastPressTarget, or the previous target would
    // be lost. From null, setting A, B and B leaves lastPressTarget at null, A and A.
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
    std::string text = "position: " + Text(position);
    text += "\ndelta: " + Text(delta);
    text += std::string("\nclickEligible: ") + (clickEligible ? "True" : "False");
    text += "\nhoverTarget: " + Text(hoverTarget);
    text += "\npressTarget: " + Text(m_PressTarget);
    text += "\nlastPressTarget: " + Text(lastPressTarget);
    text += "\ndragTarget: " + Text(dragTarget);
    text += std::string("\nuseDragThreshold: ") + (useDragThreshold ? "True" : "False");
    // Each raycast describes itself over several lines, so its text starts on a line of its own.
    text += "\nCurrent raycast:\n" + Text(currentRaycast.ToString());
    text += "\nPress raycast:\n" + Text(pressRaycast.ToString());
    return System::String::New(text.c_str());
}
}
