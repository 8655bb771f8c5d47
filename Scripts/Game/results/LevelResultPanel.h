#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The panel shown when a level ends. It locks its continue button (and shows the lock marker)
// while the level cannot be continued, shows the player's counter E on its two labels, plays its banner's
// intro when the level cannot be continued, and turns its buttons and the escape key into the
// level's commands. While it is up it is an input blocker.
namespace Cobblecart
{
struct KeyPressedEvent;

class LevelResultPanel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelResultPanel, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kEscapeKey = 27;
    static constexpr std::int32_t kEscapeCode = 29;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, panel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, animatedPart)
    DO2RUR_FIELD(Private, bool, started)
    DO2RUR_FIELD(Private, bool, registered)

    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnKey(std::int32_t keyCode);
    void OnButton(std::int32_t code);
    DO2RUR_METHOD(OnButton)
    void OnButtonB(std::int32_t code);
    DO2RUR_METHOD(OnButtonB)
    bool get_Registered() { return registered; }
    DO2RUR_END

private:
    void Register();
    static void OnKeyEvent(System::Object* target, const KeyPressedEvent& event);
};
}
