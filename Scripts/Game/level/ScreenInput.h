#pragma once

#include <cstdint>

#include "Scripts/Game/common/EventChannel.h"

// The game's screen-input notification: screens raise an input code, and behaviours that wait
// for one add a handler while they are enabled.
namespace Cobblecart
{
struct ScreenInputEvent
{
    std::int32_t code;
};

struct ScreenInput
{
    using Handler = void (*)(System::Object* target, const ScreenInputEvent& event);
    static void add_OnInput(System::Object* target, Handler handler) { EventChannel<ScreenInputEvent>::AddListener(target, handler); }
    static void remove_OnInput(System::Object* target, Handler handler) { EventChannel<ScreenInputEvent>::RemoveListener(target, handler); }
    static void Raise(std::int32_t code) { EventChannel<ScreenInputEvent>::Send(ScreenInputEvent {code}); }
};
}
