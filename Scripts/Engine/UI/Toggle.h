#pragma once

#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/ZizavEvent.h"

// An on/off selectable shown by the alpha of its checkmark, and the group that keeps at most one
// of its toggles on (exactly one unless switching off is allowed).
namespace ZizavEngine::UI
{
class ToggleGroup;

enum class ToggleEffect : std::int32_t
{
    None = 0,
    Fade = 1,
};

class ToggleEvent : public Events::ZizavEvent<bool>
{
    DO2RUR_CLASS(ToggleEvent, Events::ZizavEvent<bool>)
    DO2RUR_END
};

class Toggle : public Selectable, public EventSystems::IPointerClickReceiver, public EventSystems::ISubmitReceiver, public ICanvasRebuildTarget
{
    DO2RUR_CLASS(Toggle, Selectable)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool get_isOn() { return m_IsOn; }
    DO2RUR_METHOD(get_isOn)
    void set_isOn(bool value) { SetValue(value, true); }
    DO2RUR_METHOD(set_isOn)
    ToggleGroup* get_group() { return m_Group; }
    DO2RUR_METHOD(get_group)
    void set_group(ToggleGroup* value);
    DO2RUR_METHOD(set_group)
    ToggleEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(ToggleEvent* value) { m_OnValueChanged = value; }
    DO2RUR_METHOD(set_onValueChanged)
    ToggleEffect get_toggleTransition() { return m_ToggleEffect; }
    DO2RUR_METHOD(get_toggleTransition)
    void set_toggleTransition(ToggleEffect value) { m_ToggleEffect = value; }
    DO2RUR_METHOD(set_toggleTransition)
    Graphic* get_graphic() { return m_Checkmark; }
    DO2RUR_METHOD(get_graphic)
    void set_graphic(Graphic* value) { m_Checkmark = value; }
    DO2RUR_METHOD(set_graphic)

    // The value, with or without the value-changed event.
    void SetValue(bool value, bool sendCallback);
    DO2RUR_METHOD(SetValue)

    void OnPointerClick(EventSystems::PointerEventInfo* eventInfo) override;
    void OnSubmit(EventSystems::BaseEventInfo* eventInfo) override;
    // ICanvasRebuildTarget: nothing to rebuild.
    void Rebuild(CanvasUpdateStage) override {}
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }
    void OnDidApplyAnimationProperties() override;

    DO2RUR_FIELD(Public, ToggleEffect, m_ToggleEffect)
    DO2RUR_FIELD(Public, Graphic*, m_Checkmark)
    DO2RUR_FIELD(Private, ToggleGroup*, m_Group)
    DO2RUR_FIELD(Public, ToggleEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private, bool, m_IsOn)
    DO2RUR_END

private:
    void PlayEffect(bool instant);
    void ToggleFromInput();
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
};

class ToggleGroup : public EventSystems::UIComponentBase
{
    DO2RUR_CLASS(ToggleGroup, EventSystems::UIComponentBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    DO2RUR_METHOD(get_allowSwitchOff)
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    DO2RUR_METHOD(set_allowSwitchOff)

    // Switches the group's other toggles off; an argument error for a toggle not of the group.
    void NotifyToggleOn(Toggle* toggle);
    DO2RUR_METHOD(NotifyToggleOn)
    // Raises an argument error unless the toggle is one of the group's.
    void RequireMember(Toggle* toggle);
    void RegisterToggle(Toggle* toggle);
    DO2RUR_METHOD(RegisterToggle)
    void UnregisterToggle(Toggle* toggle);
    DO2RUR_METHOD(UnregisterToggle)
    bool AnyTogglesOn();
    DO2RUR_METHOD(AnyTogglesOn)
    // The toggles that are on, in registration order.
    System::Collections::Generic::List<System::Object*>* ActiveToggles();
    DO2RUR_METHOD(ActiveToggles)
    void SetAllTogglesOff();
    DO2RUR_METHOD(SetAllTogglesOff)
    std::int32_t ToggleCount() { return m_Toggles->Count(); }

    DO2RUR_FIELD(Private, bool, m_AllowSwitchOff)
    DO2RUR_FIELD(Private | NotSerialized, System::Collections::Generic::List<System::Object*>*, m_Toggles)
    DO2RUR_END
};
}
