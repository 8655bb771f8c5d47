/*
 * Switches a toggle on and off and keeps the toggles of a group exclusive. Clicks and submits pass
 * through ToggleFromInput to the setter, while SetValue settles the state with the group, fades
 * the checkmark and then raises the event. Toggle and group call each other: a toggle that goes on
 * notifies its group, which turns the others off through their own setters. A toggle is in its
 * group's list only while active, but it remembers the group while disabled.
 */
#include "Scripts/Engine/UI/controls/Toggle.h"

#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/math/Mathf.h"
#include <string>

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/Events/ListEdit.h"
#include "Scripts/Engine/UI/Graphic.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::kDrivenAnchors;
using Controls::On;
namespace
{
// A destroyed object is named "null" too, so building an error message never asks it for its name.
std::string NameOf(ZizavEngine::Object* o)
{
    System::String* name = Alive(o) ? o->get_name() : nullptr;
    return name != nullptr ? name->ToUtf8() : std::string("null");
}
}

void Toggle::Ctor()
{
    Selectable::Ctor();
    m_ToggleEffect = ToggleEffect::Fade;
    m_OnValueChanged = plat::do2rur::New<ToggleEvent>();
}

void Toggle::SetValue(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    // Stored before the group is told: the others then find a toggle on in AnyTogglesOn and may go
    // off.
    m_IsOn = value;
    // Turning off the only toggle that is on, with switching off not allowed, puts it back on
    // here. The event is still raised, with true.
    if (Alive(m_Group) && IsActive())
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    PlayEffect(m_ToggleEffect == ToggleEffect::None);
    if (sendCallback)
    {
        Controls::AddMarker("Toggle.value", this);
        // Reports m_IsOn rather than the requested value, as the group may have overruled it.
        plat::do2rur::Ref<ToggleEvent>(m_OnValueChanged)->Invoke(m_IsOn);
    }
}

void Toggle::PlayEffect(bool instant)
{
    if (!Alive(m_Checkmark))
        return;
    m_Checkmark->FadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::ToggleFromInput()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::OnPointerClick(EventSystems::PointerEventInfo* eventInfo)
{
    if (eventInfo->button != EventSystems::PointerButton::Left)
        return;
    ToggleFromInput();
}

void Toggle::OnSubmit(EventSystems::BaseEventInfo*)
{
    ToggleFromInput();
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    // Kept before m_Group is replaced; otherwise the comparison at the end could not tell a new
    // group from the old one.
    ToggleGroup* oldGroup = m_Group;
    if (Alive(m_Group))
        m_Group->UnregisterToggle(this);
    // Enabling and disabling pass false: they change the membership but leave m_Group as it is.
    if (setMemberValue)
        m_Group = newGroup;
    if (Alive(newGroup) && IsActive())
        newGroup->RegisterToggle(this);
    // A toggle that is already on switches the others off when it enters a different group.
    if (Alive(newGroup) && !ZizavEngine::Object::CompareEngineObjects(newGroup, oldGroup) && m_IsOn && IsActive())
        newGroup->NotifyToggleOn(this);
}

void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    // Rejoining its own group, a toggle that is on switches the others off: turned on while
    // disabled, it would otherwise leave two on.
    if (Alive(m_Group) && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    // With no new group this only leaves the list; m_Group stays, so OnEnable can rejoin it.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (Alive(m_Checkmark))
    {
        const float alpha = plat::do2rur::Ref<CanvasRenderer>(m_Checkmark->get_canvasRenderer())->GetColor().a;
        // Only an alpha approximately equal to 0 counts as hidden; even 1e-7 still counts as
        // shown.
        const bool shown = !Mathf::Approximately(alpha, 0.0f);
        if (m_IsOn != shown)
        {
            // SetValue returns early when nothing changes, so the state is first set to what is
            // shown and then changed back. A toggle that is on with alpha 0 becomes off, then
            // SetValue(true) restores it through the group, fades the checkmark in and reports on.
            m_IsOn = shown;
            SetValue(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

void ToggleGroup::Ctor()
{
    m_Toggles = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
}

void ToggleGroup::RequireMember(Toggle* toggle)
{
    if (toggle == nullptr || EventSystems::ListIndexOf<System::Object*>(m_Toggles, toggle) < 0)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException",
            ("Toggle " + NameOf(toggle) + " is not part of ToggleGroup " + NameOf(this)).c_str()));
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    // Throws for null or a toggle outside the group before any other toggle is touched.
    RequireMember(toggle);
    for (std::int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        auto* other = static_cast<Toggle*>((*m_Toggles)[i]);
        if (ZizavEngine::Object::CompareEngineObjects(other, toggle))
            continue;
        other->set_isOn(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    // Registering twice has no effect, so a toggle appears in the list once.
    if (EventSystems::ListIndexOf<System::Object*>(m_Toggles, toggle) < 0)
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (const std::int32_t at = EventSystems::ListIndexOf<System::Object*>(m_Toggles, toggle); at >= 0)
        EventSystems::ListRemoveAt(m_Toggles, at);
}

bool ToggleGroup::AnyTogglesOn()
{
    for (std::int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        auto* toggle = static_cast<Toggle*>((*m_Toggles)[i]);
        if (toggle->get_isOn())
            return Alive(toggle);
    }
    return false;
}

System::Collections::Generic::List<System::Object*>* ToggleGroup::ActiveToggles()
{
    // A new list on each call, so the caller can change it without affecting the group.
    auto* on = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>();
    for (std::int32_t i = 0; i < m_Toggles->Count(); ++i)
        if (static_cast<Toggle*>((*m_Toggles)[i])->get_isOn())
            on->Add((*m_Toggles)[i]);
    return on;
}

void ToggleGroup::SetAllTogglesOff()
{
    const bool oldAllowSwitchOff = m_AllowSwitchOff;
    // Without this, the last toggle that is on would turn itself back on in SetValue. The group's
    // own setting is put back afterwards.
    m_AllowSwitchOff = true;
    for (std::int32_t i = 0; i < m_Toggles->Count(); ++i)
        static_cast<Toggle*>((*m_Toggles)[i])->set_isOn(false);
    m_AllowSwitchOff = oldAllowSwitchOff;
}
}
