/*
 * Keeps the shared list of enabled raycasters: enabling a component adds it and disabling removes
 * it. The list is created on first use.
 */
#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"

#include <string>

namespace ZizavEngine::EventSystems
{
using detail::Text;
RaycasterRegistry::RaycasterList* RaycasterRegistry::s_Raycasters = nullptr;

void RaycasterBase::OnEnable()
{
    RaycasterRegistry::Register(this);
}

void RaycasterBase::OnDisable()
{
    RaycasterRegistry::Unregister(this);
}

// The camera and both priorities come from virtual calls, so the text shows the values of the
// derived raycaster.
System::String* RaycasterBase::ToString()
{
    std::string text = "Name: " + Text(get_gameObject());
    text += "\neventCamera: " + Text(get_eventCamera());
    text += "\nsortOrderPriority: " + std::to_string(get_sortOrderPriority());
    text += "\nrenderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return System::String::New(text.c_str());
}

RaycasterRegistry::RaycasterList* RaycasterRegistry::GetAll()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = plat::do2rur::New<RaycasterList>();
    return s_Raycasters;
}

// Registering twice changes nothing: the raycaster keeps its first place and one removal is
// enough.
void RaycasterRegistry::Register(RaycasterBase* raycaster)
{
    RaycasterList* list = GetAll();
    if (ListIndexOf(list, raycaster) < 0)
        list->Add(raycaster);
}

// An unknown raycaster is ignored. Later entries move down one place, which keeps the enabling
// order.
void RaycasterRegistry::Unregister(RaycasterBase* raycaster)
{
    RaycasterList* list = GetAll();
    const std::int32_t at = ListIndexOf(list, raycaster);
    if (at >= 0)
        ListRemoveAt(list, at);
}
}
