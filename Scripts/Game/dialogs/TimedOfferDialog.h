#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/ZizavAction.h"

// A modal dialog with the timed offer's countdown: the game stops while it shows, Escape closes
// it until the offer has run out, and once it has the dialog says so and offers nothing more.
namespace Cobblecart
{
struct KeyPressedEvent;

class TimedOfferDialog : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TimedOfferDialog, ZizavEngine::NuboBehaviour)
public:
    using Callback = ZizavEngine::Events::ZizavAction<>;

    DO2RUR_FIELD(Public, std::int32_t, textSize)
    DO2RUR_FIELD(Private, Callback*, onConfirm)
    DO2RUR_FIELD(Private, Callback*, onClose)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, textObject)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, countdownObject)
    DO2RUR_FIELD(Private, bool, expired)
    DO2RUR_FIELD(Private, bool, countdownShown)
    DO2RUR_FIELD(Private, System::String*, text)
    DO2RUR_FIELD(Private, bool, textDirty)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void add_OnConfirm(Callback* handler) { ZizavEngine::Events::CombineInto(onConfirm, handler); }
    void remove_OnConfirm(Callback* handler) { ZizavEngine::Events::RemoveFrom(onConfirm, handler); }
    void add_OnClose(Callback* handler) { ZizavEngine::Events::CombineInto(onClose, handler); }
    void remove_OnClose(Callback* handler) { ZizavEngine::Events::RemoveFrom(onClose, handler); }

    void SetText(System::String* value);
    void Expire();
    void Confirm();
    DO2RUR_METHOD(Confirm)
    void Close();
    DO2RUR_METHOD(Close)

    bool get_IsExpired() { return expired; }
    bool get_IsCountdownShown() { return countdownShown; }
    // The countdown's text for whole seconds left: hours (any number), minutes and seconds.
    static std::string FormatRemaining(std::int32_t seconds);
    static constexpr std::int32_t kEscapeKey = 27;
    DO2RUR_END

private:
    static void OnKey(System::Object* target, const KeyPressedEvent& event);
    void SetCountdownVisible(bool visible);
};
}
