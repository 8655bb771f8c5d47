/*
 * Gives input modules their shared parts: a source of device input, reusable event records, and
 * the bookkeeping that turns a change of hovered object into exit and enter events. OnEnable finds
 * the EventSystem first, because the cached records are built with it on first use. A derived
 * module then reads get_input, fills a record and sends it, while the hover state stays in the
 * pointer record between calls. Enabling and disabling both tell the event system to refresh its
 * modules.
 */
#include "Scripts/Engine/UI/Events/InputModuleBase.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventDispatch.h"
#include "Scripts/Engine/UI/Events/EventSystem.h"
#include "Scripts/Engine/UI/Events/InputSource.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/layout/UIGenerics.h"

#include <cmath>

namespace ZizavEngine::EventSystems
{
void InputModuleBase::Ctor()
{
    m_RaycastResultCache = plat::do2rur::New<RaycastResultList>();
}

InputSource* InputModuleBase::get_input()
{
    // A destroyed source reads as none, as every engine object does.
    if (ZizavEngine::Object::op_Implicit(m_InputOverride))
        return m_InputOverride;
    if (ZizavEngine::Object::op_Implicit(m_DefaultInput))
        return m_DefaultInput;
    // A destroyed source is still a non-null pointer; without this reset the plain null test at
    // the end would return it instead of adding a new one.
    m_DefaultInput = nullptr;
    using ComponentPool = UI::ListRecyclePool<System::Object*>;
    // The list is borrowed from a pool, so the loop below leaves with break, not return, to reach
    // Release.
    auto* sources = ComponentPool::Get();
    plat::do2rur::Ref<GameObject>(get_gameObject())->GetComponentsInternal(SystemTypeOfClass(InputSource::StaticClass()), false, false, true, false, sources);
    for (std::int32_t i = 0; i < sources->Count(); ++i)
    {
        // Subclasses feed other input: only the plain source is taken as the default.
        System::Object* source = (*sources)[i];
        // The exact class is compared, so a subclass on the same object is used only when set as
        // the override.
        if (ZizavEngine::Object::op_Implicit(static_cast<Object*>(source)) && source->do2rurClass == InputSource::StaticClass())
        {
            m_DefaultInput = static_cast<InputSource*>(source);
            break;
        }
    }
    ComponentPool::Release(sources);
    if (m_DefaultInput == nullptr)
        m_DefaultInput = static_cast<InputSource*>(plat::do2rur::Ref<GameObject>(get_gameObject())->AddComponent(SystemTypeOfClass(InputSource::StaticClass())));
    return m_DefaultInput;
}

AxisEventInfo* InputModuleBase::GetAxisEvent(float x, float y, float moveDeadZone)
{
    if (m_AxisEventCache == nullptr)
        m_AxisEventCache = plat::do2rur::New<AxisEventInfo>(m_EventSystem);
    // One record serves every call, so state left by the last event is cleared first. Callers must
    // not keep the record, because the next call overwrites it.
    m_AxisEventCache->Reset();
    m_AxisEventCache->set_moveVector(Vector2 {x, y});
    m_AxisEventCache->set_moveDirection(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventCache;
}

BaseEventInfo* InputModuleBase::GetBaseEvent()
{
    if (m_BaseEventCache == nullptr)
        m_BaseEventCache = plat::do2rur::New<BaseEventInfo>(m_EventSystem);
    m_BaseEventCache->Reset();
    return m_BaseEventCache;
}

bool InputModuleBase::ShouldActivateModule()
{
    return get_enabled() && plat::do2rur::Ref<GameObject>(get_gameObject())->get_activeInHierarchy();
}

RaycastResult InputModuleBase::FindFirstRaycast(RaycastResultList* candidates)
{
    for (std::int32_t i = 0; i < candidates->Count(); ++i)
        if (ZizavEngine::Object::op_Implicit((*candidates)[i].get_gameObject()))
            return (*candidates)[i];
    return RaycastResult {};
}

MoveDirection InputModuleBase::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Compares squares, which avoids a root. With a dead zone of 0.6, (0.3, 0.4) gives 0.25
    // against 0.36 and is None.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The larger axis wins and a tie goes to the vertical: (-0.8, 0.1) is Left, (0.5, 0.5) is Up.
    if (std::fabs(x) > std::fabs(y))
        return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* InputModuleBase::FindCommonRoot(GameObject* a, GameObject* b)
{
    if (!ZizavEngine::Object::op_Implicit(a) || !ZizavEngine::Object::op_Implicit(b))
        return nullptr;
    // Climbs from a and, at each step, searches all of b's ancestors, so the first match is the
    // nearest. For Panel/Row/Button and Panel/Row/Label it is Row; objects in separate trees give
    // null.
    for (Transform* t1 = a->get_transform(); ZizavEngine::Object::op_Implicit(t1); t1 = t1->get_parent())
        for (Transform* t2 = b->get_transform(); ZizavEngine::Object::op_Implicit(t2); t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateHoverTargets(PointerEventInfo* currentPointerData, GameObject* newEnterTarget)
{
    PointerEventInfo* p = currentPointerData;
    // With either end missing there is no common root to stop at, so every object still recorded
    // as hovered gets its exit.
    if (!ZizavEngine::Object::op_Implicit(newEnterTarget) || !ZizavEngine::Object::op_Implicit(p->hoverTarget))
    {
        for (std::int32_t i = 0; i < p->hoveredObjects->Count(); ++i)
            EventDispatch::Execute<IPointerExitReceiver>((*p->hoveredObjects)[i], p, EventDispatch::get_pointerExitCall());
        p->hoveredObjects->Clear();
        if (!ZizavEngine::Object::op_Implicit(newEnterTarget))
        {
            p->hoverTarget = nullptr;
            return;
        }
    }
    if (p->hoverTarget == newEnterTarget && ZizavEngine::Object::op_Implicit(newEnterTarget))
        return;
    GameObject* commonRoot = FindCommonRoot(p->hoverTarget, newEnterTarget);
    if (ZizavEngine::Object::op_Implicit(p->hoverTarget))
    {
        // Moving from Panel/Row/Button to Panel/Row/Label stops at Row: only Button exits and only
        // Label enters, while Row and Panel stay hovered.
        Transform* stop = ZizavEngine::Object::op_Implicit(commonRoot) ? commonRoot->get_transform() : nullptr;
        // Each step's parent is taken before its receivers run: one may destroy its own object.
        for (Transform* t = p->hoverTarget->get_transform(); ZizavEngine::Object::op_Implicit(t) && t != stop;)
        {
            GameObject* left = t->get_gameObject();
            Transform* parent = t->get_parent();
            EventDispatch::Execute<IPointerExitReceiver>(left, p, EventDispatch::get_pointerExitCall());
            const std::int32_t at = ListIndexOf(p->hoveredObjects, left);
            if (at >= 0)
                ListRemoveAt(p->hoveredObjects, at);
            t = parent;
        }
    }
    // Changed only after the exits, so exit receivers still see the old target in the record.
    p->hoverTarget = newEnterTarget;
    // An exit receiver may have destroyed the new target: nothing is left to enter.
    if (!ZizavEngine::Object::op_Implicit(newEnterTarget))
        return;
    for (Transform* t = newEnterTarget->get_transform(); ZizavEngine::Object::op_Implicit(t);)
    {
        GameObject* entered = t->get_gameObject();
        if (entered == commonRoot)
            break;
        Transform* parent = t->get_parent();
        EventDispatch::Execute<IPointerEnterReceiver>(entered, p, EventDispatch::get_pointerEnterCall());
        p->hoveredObjects->Add(entered);
        t = parent;
    }
}

void InputModuleBase::OnEnable()
{
    m_EventSystem = GetComponent<EventSystem>();
    // The field is set before the refresh, so the event system meets a module that already knows
    // it.
    plat::do2rur::Ref<EventSystem>(m_EventSystem)->RefreshInputModules();
}

void InputModuleBase::OnDisable()
{
    plat::do2rur::Ref<EventSystem>(m_EventSystem)->RefreshInputModules();
}
}
