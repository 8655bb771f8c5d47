#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/ui/GuiManager.h"

// The game's touch button: it grows while pressed and shrinks back when let go, plays a click
// sound, and on activation runs its action record and its stored method call. Activation goes up
// the hierarchy, so a button nested in buttons activates the enclosing ones too, outermost first.
// Other code hears the raw pointer events through its callback list.
namespace Cobblecart
{
class ActionRecord;
class MethodInvocation;

// One pointer event as the button's listeners get it: the kind, then the screen position.
struct PointerEventRecord
{
    DO2RUR_STRUCT(PointerEventRecord)
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, position)
    void Ctor(std::int32_t k, ZizavEngine::Vector3 at)
    {
        kind = k;
        position = at;
    }
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

using PointerEventCallback = ZizavEngine::Events::ZizavAction<PointerEventRecord>;

class CallbackHolder : public HierarchyNotifier
{
    DO2RUR_CLASS(CallbackHolder, HierarchyNotifier)
public:
    static constexpr float kScaleRate = 7.0f;

    DO2RUR_FIELD(Public, MethodInvocation*, Invocation)
    DO2RUR_FIELD(Public, ActionRecord*, Action)
    DO2RUR_FIELD(Public, bool, Animate)
    DO2RUR_FIELD(Public, float, PressedScale)
    DO2RUR_FIELD(Public, bool, RepeatWhileHeld)
    DO2RUR_FIELD(Public, bool, ActivateOnPress)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, ClickSound)
    DO2RUR_FIELD(Public, bool, NoDefaultSound)
    DO2RUR_FIELD(Public, bool, Highlighted)
    DO2RUR_FIELD(Public, bool, Pressed)
    DO2RUR_FIELD(Public, ZizavEngine::Vector3, BaseScale)
    DO2RUR_FIELD(Private, PointerEventCallback*, PointerEvent)
    DO2RUR_FIELD(Public, bool, ActivateOnRelease)
    DO2RUR_FIELD(Public, bool, SuppressActivation)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    MethodInvocation* get_Invocation() { return Invocation; }
    ActionRecord* get_Action() { return Action; }
    void set_SuppressActivation(bool value) { SuppressActivation = value; }
    void set_ActivateOnRelease(bool value) { ActivateOnRelease = value; }
    // A handler of another callback type raises an invalid cast.
    void add_PointerEvent(System::MulticastDelegate* handler);
    void remove_PointerEvent(System::MulticastDelegate* handler);
    bool HasPointerHandlers() { return PointerEvent != nullptr; }

    void OnPointer(PointerEventRecord record);
    // Runs the action record, then the stored call.
    void Activate();
    // The GUI manager's event, unless it was sent to a button nested in this one: that one
    // activates this one through the hierarchy.
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    void OnNotify() override { Activate(); }
    void OnNotifySecond() override { OnPressEnded(); }

    // Overridable hooks: after Start's set-up, at the end of each update, and when a press that
    // activated on its start ends.
    virtual void OnSetUp() {}
    virtual void OnFrame() {}
    virtual void OnPressEnded() {}
    DO2RUR_END

private:
    void PlayClick();
    bool EventFromNestedButton();
};
}
