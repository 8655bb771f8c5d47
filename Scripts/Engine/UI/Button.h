#pragma once

#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The push button: a selectable that raises its click event on a primary click or a submit; a
// submit also shows the pressed look for the length of the colour fade.
namespace ZizavEngine::UI
{
class ButtonClickedEvent : public Events::ZizavEvent<>
{
    DO2RUR_CLASS(ButtonClickedEvent, Events::ZizavEvent<>)
    DO2RUR_END
};

class Button : public Selectable, public EventSystems::IPointerClickReceiver, public EventSystems::ISubmitReceiver
{
    DO2RUR_CLASS(Button, Selectable)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    ButtonClickedEvent* get_onClick() { return m_OnClick; }
    DO2RUR_METHOD(get_onClick)
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }
    DO2RUR_METHOD(set_onClick)

    void OnPointerClick(EventSystems::PointerEventInfo* eventInfo) override;
    void OnSubmit(EventSystems::BaseEventInfo* eventInfo) override;

    DO2RUR_FIELD(Private, ButtonClickedEvent*, m_OnClick)
    DO2RUR_END

private:
    void Press();
    plat::do2rur::Iterator OnFinishSubmit();
};
}
