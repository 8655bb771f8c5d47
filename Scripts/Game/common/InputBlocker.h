#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/EventChannel.h"

// The game's keyboard: each frame it raises its key-pressed event once for every key that went
// down, with the key's engine code; the game's screens and managers listen there rather than
// reading keys themselves. The arrow keys also send the build screen's shift commands.
namespace Cobblecart
{
struct KeyPressedEvent
{
    std::int32_t keyCode;
};
using KeyPressedHandler = EventChannel<KeyPressedEvent>::Handler;

class InputBlocker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InputBlocker, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_METHOD(Update)

    static void add_KeyPressed(System::Object* target, KeyPressedHandler handler) { EventChannel<KeyPressedEvent>::AddListener(target, handler); }
    static void remove_KeyPressed(System::Object* target, KeyPressedHandler handler) { EventChannel<KeyPressedEvent>::RemoveListener(target, handler); }
    static void RaiseKeyPressed(std::int32_t keyCode) { EventChannel<KeyPressedEvent>::Send(KeyPressedEvent {keyCode}); }
    DO2RUR_END
};
}
