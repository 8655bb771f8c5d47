#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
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

// The handler shape every game event shares: a target and a function taking it and the
// arguments, kept as one untyped function pointer and called only as the type it was added with.
using AnyHandler = void (*)();
// Calls the handler on the target with the arguments `args` points at.
using HandlerDeliver = void (*)(System::Object* target, AnyHandler handler, void* const* args);

template<class... Args>
struct HandlerCall
{
    using Handler = void (*)(System::Object* target, Args... args);

    static AnyHandler Erase(Handler handler) { return reinterpret_cast<AnyHandler>(handler); }
    static void Deliver(System::Object* target, AnyHandler handler, void* const* args)
    {
        DeliverAt(target, reinterpret_cast<Handler>(handler), args, std::index_sequence_for<Args...> {});
    }
    // Runs `send` with the addresses of the arguments, in the form Deliver reads them.
    template<class Send>
    static decltype(auto) WithArguments(Send send, Args... args)
    {
        void* const pointers[sizeof...(Args) + 1] = {const_cast<void*>(static_cast<const void*>(&args))...};
        return send(static_cast<void* const*>(pointers));
    }

private:
    template<std::size_t... I>
    static void DeliverAt(System::Object* target, Handler handler, [[maybe_unused]] void* const* args,
        std::index_sequence<I...>)
    {
        handler(target, *static_cast<std::remove_reference_t<Args>*>(args[I])...);
    }
};

// The untyped half of HandlerList: the list's code once for every argument list. Handlers are
// kept as one function pointer type and called only as the type they were added with.
class HandlerListBase
{
public:
    constexpr HandlerListBase() = default;
    void Clear();
    std::int32_t Count() const { return m_Count + static_cast<std::int32_t>(m_Extra.size()); }
    bool IsEmpty() const { return Count() == 0; }

protected:
    using Deliver = HandlerDeliver;

    void AddAny(System::Object* target, AnyHandler handler);
    // Removes the last entry of the target and the handler, as a delegate's removal does.
    void RemoveAny(System::Object* target, AnyHandler handler);
    bool ContainsAny(System::Object* target, AnyHandler handler) const;
    // Every handler once, in order; a handler may remove itself (or add others) while it is called.
    void SendAny(Deliver deliver, void* const* args) const;
    // The first handler added with the target only; false when it has none.
    bool SendToFirstOfAny(System::Object* target, Deliver deliver, void* const* args) const;

private:
    struct Listener
    {
        System::Object* target;
        AnyHandler handler;
    };
    struct Extra
    {
        std::uint32_t handle;
        AnyHandler handler;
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

// A list of handlers, each an object and a function taking it and the arguments, called in the
// order they were added. Kept in static storage, a root of the collector, so the targets of its
// static slots stay reachable; past those a handle keeps each target alive.
template<class... Args>
class HandlerList : public HandlerListBase
{
    using Call = HandlerCall<Args...>;

public:
    using Handler = typename Call::Handler;

    constexpr HandlerList() = default;
    void Add(System::Object* target, Handler handler) { AddAny(target, Call::Erase(handler)); }
    // Removes the last entry of the target and the handler.
    void Remove(System::Object* target, Handler handler) { RemoveAny(target, Call::Erase(handler)); }
    bool Contains(System::Object* target, Handler handler) const { return ContainsAny(target, Call::Erase(handler)); }
    // Calls every handler once with the arguments.
    void Send(Args... args) const
    {
        Call::WithArguments([this](void* const* pointers) { SendAny(&Call::Deliver, pointers); }, args...);
    }
    // Calls the first handler added with the target only; false when it has none.
    bool SendToFirstOf(System::Object* target, Args... args) const
    {
        return Call::WithArguments([this, target](void* const* pointers) { return SendToFirstOfAny(target, &Call::Deliver, pointers); },
            args...);
    }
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
