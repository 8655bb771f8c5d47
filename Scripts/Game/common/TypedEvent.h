#pragma once

#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CoreTypes.h"

// The game's static event channel, one per event type T: handlers added in order, each an
// object with a function taking it and the event; Send runs them at once, in that order.
namespace Cobblecart
{
template<class T>
class TypedEvent
{
public:
    using Handler = void (*)(System::Object* target, const T& event);

    static void AddListener(System::Object* target, Handler handler)
    {
        if (s_Count < kCapacity && s_Extra.empty())
            s_Listeners[s_Count++] = Listener {target, handler};
        else // past the static slots, a handle keeps the target alive for the collector
            s_Extra.push_back(Extra {target != nullptr ? do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(target), 0) : 0u, handler});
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
        for (auto it = s_Extra.begin(); it != s_Extra.end(); ++it)
            if (it->handler == handler && Target(*it) == target)
            {
                if (it->handle != 0)
                    do2rur_gchandle_free(it->handle);
                s_Extra.erase(it);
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
        const std::vector<Extra> extra = s_Extra;
        for (std::int32_t i = 0; i < count; ++i)
            snapshot[i].handler(snapshot[i].target, event);
        for (const Extra& listener : extra)
            if (System::Object* target = Target(listener); target != nullptr || listener.handle == 0)
                listener.handler(target, event);
    }
    static std::int32_t ListenerCount() { return s_Count + static_cast<std::int32_t>(s_Extra.size()); }
    // Delivers the event to the first handler added with the target only; false when it has none.
    static bool SendToFirstOf(System::Object* target, const T& event)
    {
        for (std::int32_t i = 0; i < s_Count; ++i)
            if (s_Listeners[i].target == target)
            {
                const Listener chosen = s_Listeners[i];
                chosen.handler(chosen.target, event);
                return true;
            }
        for (const Extra& listener : std::vector<Extra>(s_Extra))
            if (Target(listener) == target)
            {
                listener.handler(target, event);
                return true;
            }
        return false;
    }

private:
    struct Listener
    {
        System::Object* target;
        Handler handler;
    };
    struct Extra
    {
        std::uint32_t handle;
        Handler handler;
    };
    // Handle 0 stands for a listener without a target.
    static System::Object* Target(const Extra& listener)
    {
        return listener.handle == 0 ? nullptr : reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(listener.handle));
    }
    static constexpr std::int32_t kCapacity = 64;
    // Static data is a root of the collector, so the targets stay reachable.
    static inline Listener s_Listeners[kCapacity] {};
    static inline std::int32_t s_Count = 0;
    // Added in order after the static slots filled; removed ones give their handle back.
    static inline std::vector<Extra> s_Extra;
};

// The game's command codes sent on the channel of GameCommand.
struct GameCommand
{
    std::int32_t code;
};
// Sets off every armed explosive part.
inline constexpr std::int32_t kDetonateCommand = 23;
}
