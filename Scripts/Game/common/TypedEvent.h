#pragma once

#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/CoreTypes.h"

namespace ZizavEngine
{
class NuboBehaviour;
}

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace Cobblecart
{
// The collector handle that keeps a listener's target alive once the static slots are full; a
// null target has handle 0 and answers null.
std::uint32_t NewListenerHandle(System::Object* target);
void FreeListenerHandle(std::uint32_t handle);
System::Object* ListenerHandleTarget(std::uint32_t handle);

// A list of handlers, each an object and a function taking it and the arguments, called in the
// order they were added. Kept in static storage, a root of the collector, so the targets of its
// static slots stay reachable; past those a handle keeps each target alive.
template<class... Args>
class HandlerList
{
public:
    using Handler = void (*)(System::Object* target, Args... args);

    constexpr HandlerList() = default;
    void Add(System::Object* target, Handler handler)
    {
        if (m_Count < kCapacity && m_Extra.empty())
            m_Listeners[m_Count++] = Listener {target, handler};
        else
            m_Extra.push_back(Extra {NewListenerHandle(target), handler});
    }
    // Removes the first entry of the target and the handler.
    void Remove(System::Object* target, Handler handler)
    {
        for (std::int32_t i = 0; i < m_Count; ++i)
            if (m_Listeners[i].target == target && m_Listeners[i].handler == handler)
            {
                for (std::int32_t j = i + 1; j < m_Count; ++j)
                    m_Listeners[j - 1] = m_Listeners[j];
                m_Listeners[--m_Count] = Listener {};
                return;
            }
        for (auto it = m_Extra.begin(); it != m_Extra.end(); ++it)
            if (it->handler == handler && Target(*it) == target)
            {
                FreeListenerHandle(it->handle);
                m_Extra.erase(it);
                return;
            }
    }
    bool Contains(System::Object* target, Handler handler) const
    {
        for (std::int32_t i = 0; i < m_Count; ++i)
            if (m_Listeners[i].target == target && m_Listeners[i].handler == handler)
                return true;
        for (const Extra& listener : m_Extra)
            if (listener.handler == handler && Target(listener) == target)
                return true;
        return false;
    }
    void Clear()
    {
        for (std::int32_t i = 0; i < m_Count; ++i)
            m_Listeners[i] = Listener {};
        m_Count = 0;
        for (const Extra& listener : m_Extra)
            FreeListenerHandle(listener.handle);
        m_Extra.clear();
    }
    std::int32_t Count() const { return m_Count + static_cast<std::int32_t>(m_Extra.size()); }
    bool IsEmpty() const { return Count() == 0; }
    // Calls every handler once with the arguments.
    void Send(Args... args) const
    {
        // A handler may remove itself (or add others) while it is called.
        Listener snapshot[kCapacity];
        const std::int32_t count = m_Count;
        for (std::int32_t i = 0; i < count; ++i)
            snapshot[i] = m_Listeners[i];
        const std::vector<Extra> extra = m_Extra;
        for (std::int32_t i = 0; i < count; ++i)
            snapshot[i].handler(snapshot[i].target, args...);
        for (const Extra& listener : extra)
            if (System::Object* target = Target(listener); target != nullptr || listener.handle == 0)
                listener.handler(target, args...);
    }
    // Calls the first handler added with the target only; false when it has none.
    bool SendToFirstOf(System::Object* target, Args... args) const
    {
        for (std::int32_t i = 0; i < m_Count; ++i)
            if (m_Listeners[i].target == target)
            {
                const Listener chosen = m_Listeners[i];
                chosen.handler(chosen.target, args...);
                return true;
            }
        for (const Extra& listener : std::vector<Extra>(m_Extra))
            if (Target(listener) == target)
            {
                listener.handler(target, args...);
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
        return ListenerHandleTarget(listener.handle);
    }
    static constexpr std::int32_t kCapacity = 64;
    Listener m_Listeners[kCapacity] {};
    std::int32_t m_Count = 0;
    // Added in order after the static slots filled; removed ones give their handle back.
    std::vector<Extra> m_Extra;
};

// The game's static event channel, one per event type T: handlers added in order, each an
// object with a function taking it and the event; Send runs them at once, in that order.
template<class T>
class TypedEvent
{
public:
    using Handler = typename HandlerList<const T&>::Handler;

    static void AddListener(System::Object* target, Handler handler) { s_Listeners.Add(target, handler); }
    static void RemoveListener(System::Object* target, Handler handler) { s_Listeners.Remove(target, handler); }
    static void Send(const T& event) { s_Listeners.Send(event); }
    // The send a frame later, by a coroutine of the behaviour: a behaviour gone before then sends
    // nothing. Defined in TypedEventDeferred.h, which only its callers include.
    static void SendDeferred(ZizavEngine::NuboBehaviour* host, const T& event);
    static std::int32_t ListenerCount() { return s_Listeners.Count(); }
    // Delivers the event to the first handler added with the target only; false when it has none.
    static bool SendToFirstOf(System::Object* target, const T& event) { return s_Listeners.SendToFirstOf(target, event); }

private:
    static plat::do2rur::Iterator SendLater(T event);
    static inline HandlerList<const T&> s_Listeners;
};

// The level's commands: from its buttons, the keyboard, the screens and the level's objects.
struct GameCommandEvent
{
    std::int32_t command;
};
// Sets off every armed explosive part.
inline constexpr std::int32_t kDetonateCommand = 23;
}
