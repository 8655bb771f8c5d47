#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"

// The game's keyboard: each frame it raises its key-pressed event once for every key that went
// down, with the key's engine code; the game's screens and managers listen there rather than
// reading keys themselves. The arrow keys also send the build screen's shift commands, and the
// mouse wheel's turn goes out as the scroll code (CodeDEvent) that turns the pages. Dialogs
// that are open register as blockers: while any is registered, a code reaches only the first
// handler of the topmost one; with none, every handler hears it.
namespace Cobblecart
{
struct KeyPressedEvent
{
    std::int32_t keyCode;
};
using KeyPressedHandler = TypedEvent<KeyPressedEvent>::Handler;
// The blocker's three further game-wide code events; the key-pressed event is the fourth.
struct CodeAEvent
{
    std::int32_t code;
};
struct CodeCEvent
{
    std::int32_t code;
};
struct CodeDEvent
{
    std::int32_t code;
};

class InputBlocker : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(InputBlocker, ZizavEngine::NuboBehaviour)
public:
    void Update();
    DO2RUR_METHOD(Update)

    // The overlays' key handlers: the key-code event of the keyboard.
    static void add_OnBlockChanged(System::Object* target, KeyPressedHandler handler) { TypedEvent<KeyPressedEvent>::AddListener(target, handler); }
    static void remove_OnBlockChanged(System::Object* target, KeyPressedHandler handler) { TypedEvent<KeyPressedEvent>::RemoveListener(target, handler); }
    static void RaiseKeyPressed(std::int32_t keyCode);
    static void add_OnCodeA(System::Object* target, TypedEvent<CodeAEvent>::Handler handler) { TypedEvent<CodeAEvent>::AddListener(target, handler); }
    static void remove_OnCodeA(System::Object* target, TypedEvent<CodeAEvent>::Handler handler) { TypedEvent<CodeAEvent>::RemoveListener(target, handler); }
    static void add_OnCodeC(System::Object* target, TypedEvent<CodeCEvent>::Handler handler) { TypedEvent<CodeCEvent>::AddListener(target, handler); }
    static void remove_OnCodeC(System::Object* target, TypedEvent<CodeCEvent>::Handler handler) { TypedEvent<CodeCEvent>::RemoveListener(target, handler); }
    static void add_OnCodeD(System::Object* target, TypedEvent<CodeDEvent>::Handler handler) { TypedEvent<CodeDEvent>::AddListener(target, handler); }
    static void remove_OnCodeD(System::Object* target, TypedEvent<CodeDEvent>::Handler handler) { TypedEvent<CodeDEvent>::RemoveListener(target, handler); }
    // Delivers a code to one event's handlers by the blocking rule.
    template<class T>
    static void Dispatch(std::int32_t code)
    {
        RaiseToTop(T {code});
    }
    // With blockers registered, only the first handler the topmost one owns hears the value;
    // with none, every handler does, in order.
    template<class T>
    static void RaiseToTop(const T& value)
    {
        if (s_BlockerCount > 0)
            TypedEvent<T>::SendToFirstOf((*s_Blockers)[s_BlockerCount - 1], value);
        else
            TypedEvent<T>::Send(value);
    }
    static void Register(System::Object* blocker);
    static void Unregister(System::Object* blocker);
    static bool IsTop(System::Object* blocker);
    static std::int32_t get_BlockerCount() { return s_BlockerCount; }
    DO2RUR_END

private:
    // Static data is a root of the collector; the last entry is the topmost. It grows without a
    // bound: overlays that were destroyed without unregistering stay, and a newer one must still
    // come on top.
    static inline plat::do2rur::Array<System::Object*>* s_Blockers = nullptr;
    static inline std::int32_t s_BlockerCount = 0;
};
}
