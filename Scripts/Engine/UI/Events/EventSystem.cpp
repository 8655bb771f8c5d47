/*
 * Keeps one shared list of enabled event systems; the front entry is the current one, and only its
 * Update goes past the first check. Update ticks the modules, lets the first supported module that
 * wants activation take over, and calls Process only when no switch happened in that frame.
 * RaycastAll gathers hits from the registered active raycasters and orders them with
 * CompareRaycastResults. Selection changes pass through one guarded method that sends deselect
 * before select. The held module is tested with op_Implicit, so a destroyed one counts as none
 * although its pointer is not null.
 */
#include "Scripts/Engine/UI/Events/DebugText.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Layers.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/InputModuleBase.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/UI/Events/RaycasterBase.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZizavEngine::EventSystems
{
using detail::Text;
EventSystem::SystemList* EventSystem::s_EventSystems = nullptr;
std::int32_t (*const EventSystem::s_RaycastComparison)(RaycastResult, RaycastResult) = &EventSystem::CompareRaycastResults;

namespace
{
// The class library's float comparison: NaN before every number.
std::int32_t CompareFloats(float a, float b)
{
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    // The three comparisons above are false only when a side is NaN. So (NaN, 1) gives -1, (1,
    // NaN) gives 1 and two NaNs give 0, which keeps the order consistent for std::sort.
    if (std::isnan(a))
        return std::isnan(b) ? 0 : -1;
    return 1;
}

std::int32_t CompareInts(std::int32_t a, std::int32_t b)
{
    // Compares instead of subtracting, so INT32_MIN against 1 cannot overflow.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}

void EventSystem::Ctor()
{
    m_InputModules = plat::do2rur::New<ModuleList>();
    m_NavigationEventsEnabled = true;
    m_DragStartDistance = 5;
    m_HasFocus = true;
}

EventSystem::SystemList* EventSystem::Systems()
{
    if (s_EventSystems == nullptr)
        s_EventSystems = plat::do2rur::New<SystemList>();
    return s_EventSystems;
}

EventSystem* EventSystem::get_current()
{
    SystemList* systems = Systems();
    return systems->Count() > 0 ? (*systems)[0] : nullptr;
}

void EventSystem::set_current(EventSystem* value)
{
    SystemList* systems = Systems();
    const std::int32_t at = ListIndexOf(systems, value);
    if (at < 0)
        return;
    // The other systems keep their relative order: with C made current, [A, B, C] becomes [C, A,
    // B].
    ListRemoveAt(systems, at);
    ListInsert(systems, 0, value);
}

BaseEventInfo* EventSystem::get_selectionEventCache()
{
    // Made on first use and then reused, so receivers of successive one-argument SetSelection
    // calls are handed the same record.
    if (m_SelectionEventCache == nullptr)
        m_SelectionEventCache = plat::do2rur::New<BaseEventInfo>(this);
    return m_SelectionEventCache;
}

void EventSystem::RefreshInputModules()
{
    m_InputModules->Clear();
    plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponentsInternal(SystemTypeOfClass(InputModuleBase::StaticClass()), false, false, true, false, m_InputModules);
    // Runs backwards because removing entry i shifts only the later entries, which were already
    // checked.
    for (std::int32_t i = m_InputModules->Count() - 1; i >= 0; --i)
    {
        InputModuleBase* module = (*m_InputModules)[i];
        if (!ZizavEngine::Object::op_Implicit(module) || !module->IsActive())
            ListRemoveAt(m_InputModules, i);
    }
}

void EventSystem::SetSelection(GameObject* selected, BaseEventInfo* eventInfo)
{
    // Receivers run inside the two Execute calls below and may call back into this method; the
    // guard stops such a nested change.
    if (m_SelectionGuard)
    {
        const std::string message = "Attempting to select " + Text(selected) + " while already selecting an object.";
        Debug::LogError(System::String::New(message.c_str()), this);
        return;
    }
    m_SelectionGuard = true;
    if (ZizavEngine::Object::op_Equality(selected, m_CurrentSelection))
    {
        // The early return must lower the guard too, or later changes would be refused.
        m_SelectionGuard = false;
        return;
    }
    EventDispatch::Execute<IDeselectReceiver>(m_CurrentSelection, eventInfo, EventDispatch::get_deselectCall());
    // Assigned between the calls: a deselect receiver still reads the old selection from the
    // system, a select receiver reads the new one.
    m_CurrentSelection = selected;
    EventDispatch::Execute<ISelectReceiver>(m_CurrentSelection, eventInfo, EventDispatch::get_selectCall());
    m_SelectionGuard = false;
}

std::int32_t EventSystem::CompareRaycastResults(RaycastResult a, RaycastResult b)
{
    // Camera depth and raycaster priorities can differ only between raycasters, so hits of one
    // raycaster skip straight to the layer and order tests.
    if (ZizavEngine::Object::op_Inequality(a.raycaster, b.raycaster))
    {
        plat::do2rur::Ref<RaycasterBase> ra = a.raycaster;
        plat::do2rur::Ref<RaycasterBase> rb = b.raycaster;
        Camera* ca = ra->get_eventCamera();
        Camera* cb = rb->get_eventCamera();
        if (ca != nullptr && cb != nullptr)
        {
            const float da = ca->get_depth();
            const float db = cb->get_depth();
            // The higher camera depth sorts first: depths 1 for a and 0 for b give -1.
            if (da != db)
                return da < db ? 1 : -1;
        }
        // Swapped operands make the order descending: priority 3 for a and 1 for b compares (1,
        // 3), giving -1, so a comes first.
        if (const std::int32_t order = CompareInts(rb->get_sortOrderPriority(), ra->get_sortOrderPriority()))
            return order;
        if (const std::int32_t order = CompareInts(rb->get_renderOrderPriority(), ra->get_renderOrderPriority()))
            return order;
    }
    if (a.sortingLayer != b.sortingLayer)
    {
        // The ids only tell that the layers differ; the order comes from the value looked up for
        // each id.
        if (const std::int32_t order = CompareInts(SortingLayer::GetLayerValueFromID(b.sortingLayer), SortingLayer::GetLayerValueFromID(a.sortingLayer)))
            return order;
    }
    if (const std::int32_t order = CompareInts(b.sortingOrder, a.sortingOrder))
        return order;
    if (const std::int32_t order = CompareInts(b.depth, a.depth))
        return order;
    // Distance and index keep the operands in place, so the nearer hit and then the lower index
    // come first.
    if (const std::int32_t order = CompareFloats(a.distance, b.distance))
        return order;
    return CompareFloats(a.index, b.index);
}

void EventSystem::RaycastAll(PointerEventInfo* eventInfo, RaycastResultList* raycastResults)
{
    // Cleared first, so one list can be reused for call after call.
    plat::do2rur::Ref<RaycastResultList>(raycastResults)->Clear();
    RaycasterRegistry::RaycasterList* raycasters = RaycasterRegistry::GetAll();
    for (std::int32_t i = 0; i < raycasters->Count(); ++i)
    {
        RaycasterBase* raycaster = (*raycasters)[i];
        if (!ZizavEngine::Object::op_Implicit(raycaster) || !raycaster->IsActive())
            continue;
        raycaster->Raycast(eventInfo, raycastResults);
    }
    // The indexes of one call are distinct, so the order is total and need not be stable.
    RaycastResult* begin = raycastResults->_items != nullptr ? raycastResults->_items->Data() : nullptr;
    std::sort(begin, begin + raycastResults->Count(), [](const RaycastResult& a, const RaycastResult& b) { return s_RaycastComparison(a, b) < 0; });
}

bool EventSystem::IsPointerOverObject(std::int32_t pointerId)
{
    return ZizavEngine::Object::op_Implicit(m_CurrentInputModule) && m_CurrentInputModule->IsPointerOverObject(pointerId);
}

void EventSystem::OnEnable()
{
    // Appended at the end, so a system enabled later waits behind the current one.
    Systems()->Add(this);
}

void EventSystem::OnDisable()
{
    // A destroyed module reads as none, as every engine object does.
    if (ZizavEngine::Object::op_Implicit(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    m_CurrentInputModule = nullptr;
    SystemList* systems = Systems();
    const std::int32_t at = ListIndexOf(systems, this);
    if (at >= 0)
        ListRemoveAt(systems, at);
}

void EventSystem::OnApplicationFocus(bool hasFocus)
{
    m_HasFocus = hasFocus;
}

void EventSystem::TickModules()
{
    for (std::int32_t i = 0; i < m_InputModules->Count(); ++i)
    {
        InputModuleBase* module = (*m_InputModules)[i];
        // Live modules are ticked whether or not they are current, before Update asks which of
        // them wants activation.
        if (ZizavEngine::Object::op_Implicit(module))
            module->UpdateModule();
    }
}

void EventSystem::SwitchInputModule(InputModuleBase* module)
{
    if (ZizavEngine::Object::op_Equality(module, m_CurrentInputModule))
        return;
    if (ZizavEngine::Object::op_Implicit(m_CurrentInputModule))
        m_CurrentInputModule->DeactivateModule();
    if (ZizavEngine::Object::op_Implicit(module))
        module->ActivateModule();
    // Set after both calls, so the system still reports the old module while the new one
    // activates.
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (get_current() != this)
        return;
    TickModules();
    bool changedModule = false;
    for (std::int32_t i = 0; i < m_InputModules->Count(); ++i)
    {
        InputModuleBase* module = (*m_InputModules)[i];
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            // The scan stops at the first willing module even if it is already current, so an
            // earlier component takes precedence over a later one.
            if (m_CurrentInputModule != module)
            {
                SwitchInputModule(module);
                changedModule = true;
            }
            break;
        }
    }
    // A current module destroyed since it was chosen reads as none: it processes no more.
    if (!ZizavEngine::Object::op_Implicit(m_CurrentInputModule))
    {
        // Reached when there is no live current module and none wanted activation: the first
        // supported one is taken, and its first Process waits for the next frame.
        for (std::int32_t i = 0; i < m_InputModules->Count(); ++i)
        {
            InputModuleBase* module = (*m_InputModules)[i];
            if (module->IsModuleSupported())
            {
                SwitchInputModule(module);
                break;
            }
        }
        return;
    }
    if (!changedModule)
        m_CurrentInputModule->Process();
}

System::String* EventSystem::ToString()
{
    std::string text = "Selected:" + Text(m_CurrentSelection) + "\n\n\n";
    text += ZizavEngine::Object::op_Implicit(m_CurrentInputModule) ? Text(m_CurrentInputModule) : std::string("No module");
    return System::String::New(text.c_str());
}
}
