#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"

// The game's static event channel, one per event type T: handlers added in order, each an
// object with a function taking it and the event; Send runs them at once, in that order.
namespace Cobblecart
{
template<class T>
class EventChannel
{
public:
    using Handler = void (*)(System::Object* target, const T& event);

    static void AddListener(System::Object* target, Handler handler)
    {
        if (s_Count < kCapacity)
            s_Listeners[s_Count++] = Listener {target, handler};
    }
    static void RemoveListener(System::Object* target, Handler handler)
    {
        for (std::int32_t i = 0; i < s_Count; ++i)
            if (s_Listeners[i].target == target && s_Listeners[i].handler == handler)
            {
                for (std::int32_t j = i + 1; j < s_Count; ++j)
                    s_Listeners[j - 1] = s_Listeners[j];
                s_Listeners[--s_Count] = Listener {};
                return;
            }
    }
    static void Send(const T& event)
    {
        // A handler may remove itself (or add others) while the event is delivered.
        Listener snapshot[kCapacity];
        const std::int32_t count = s_Count;
        for (std::int32_t i = 0; i < count; ++i)
            snapshot[i] = s_Listeners[i];
        for (std::int32_t i = 0; i < count; ++i)
            snapshot[i].handler(snapshot[i].target, event);
    }
    static std::int32_t ListenerCount() { return s_Count; }

private:
    struct Listener
    {
        System::Object* target;
        Handler handler;
    };
    static constexpr std::int32_t kCapacity = 64;
    // Static data is a root of the collector, so the targets stay reachable.
    static inline Listener s_Listeners[kCapacity] {};
    static inline std::int32_t s_Count = 0;
};

// The game's command codes sent on the channel of GameCommand.
struct GameCommand
{
    std::int32_t code;
};
// Sets off every armed explosive part.
inline constexpr std::int32_t kDetonateCommand = 23;
}
