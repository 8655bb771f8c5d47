#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Identifier.h"
#include "Tessel/lang/Link.h"
#include "Tessel/lang/Object.h"

#include <cstddef>
#include <functional>
#include <map>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lang::event
{

class EventListener;
class EventQueue;

// Consulted by every dispatch; nothing in this system installs a filter, so it answers false.
bool filter(void* object, int eventId, const char* text);

// Typed events with handlers attached through links, and queues of closures that process()
// runs on the calling thread. Only post() (and what calls it) may be used from other threads.
class EventProcessor
{
public:
    enum CallState : int
    {
        IDLE = 0,
        CALLING = 1,
        DIRTY = 2
    };

    template<class Signature>
    struct EventHandle : Object
    {
        EventHandle(Link* l, std::function<Signature> h)
            : link(l), handler(std::move(h)) {}
        ~EventHandle() override
        {
            if (link)
                link->destroy();
        }
        Link* link; // null once detached
        std::function<Signature> handler;
    };

    template<class Signature>
    struct StorageState
    {
        std::vector<Ptr<EventHandle<Signature>>> handles; // connection order
        CallState state = IDLE;
    };

    struct StorageStateMapBase : Object
    {};

    template<template<class> class E, class Signature>
    struct StorageStateMap : StorageStateMapBase, std::map<E<Signature>, StorageState<Signature>>
    {};

    explicit EventProcessor(const char* name, const char* queueName = nullptr);
    ~EventProcessor();
    EventProcessor(const EventProcessor&) = delete;
    EventProcessor& operator=(const EventProcessor&) = delete;

    const Identifier& name() const { return m_name; }

    void addQueue(const char* name);
    // Posts `function` into queue `index` (see EventQueue::post).
    void addQueue(unsigned index, float delay, std::function<void()> function);

    // Advances queue 0's timers by `elapsed` seconds and runs everything due; returns the
    // number of closures still held.
    virtual size_t process(float elapsed);

    template<class... Args, class Handler>
    Ptr<Link> doListen(const Event<void(Args...)>& event, Handler&& handler, bool connectNow = true,
        EventListener* listener = nullptr);

    // Posts a closure that dispatches `event` with copies of `args` when the queue runs it.
    template<class... Args, class... Params>
    void enqueue(unsigned queue, float delay, const Event<void(Args...)>& event, Params&&... args);

    // Runs the connected handlers of `event` now, on the calling thread.
    template<class... Args>
    void dispatch(const Event<void(Args...)>& event, std::type_identity_t<Args>... args)
    {
        dispatchHandlers<Args...>(event, false, args...);
    }
    // As dispatch(), considering only the most recently connected handler.
    template<class... Args>
    void dispatchLast(const Event<void(Args...)>& event, std::type_identity_t<Args>... args)
    {
        dispatchHandlers<Args...>(event, true, args...);
    }

    // Reports a dispatch that found its event busy; throws for CALLING and DIRTY.
    void diagnostics(CallState state, const Identifier& eventName);

    // The registry of every event's info, by ID.
    static std::unordered_map<int, EventInfo>* sm_events;

private:
    template<class... Args>
    using Map = StorageStateMap<Event, void(Args...)>;

    template<class... Args>
    StorageState<void(Args...)>* findState(const Event<void(Args...)>& event, bool create);
    template<class... Args>
    void eraseState(const Event<void(Args...)>& event);
    template<class... Args>
    Link::Status linkRequest(Link* link, Link::Status requested, const Event<void(Args...)>& event,
        const std::function<void(Args...)>& handler);
    template<class... Args>
    void dispatchHandlers(const Event<void(Args...)>& event, bool lastOnly, std::type_identity_t<Args>... args);

    Identifier m_name;
    std::vector<Ptr<EventQueue>> m_queues;
    std::map<int, Ptr<StorageStateMapBase>> m_storage;
};

EventProcessor& getGlobalEventProcessor();
// Runs the global processor's queue 0; returns what EventProcessor::process returns.
size_t process(float elapsed);

// Enqueuing RUN with a function runs that function in a later process() call.
extern Event<void(std::function<void()>)> RUN;
extern Ptr<Link> linkRun;

template<class... Args>
EventProcessor::StorageState<void(Args...)>* EventProcessor::findState(const Event<void(Args...)>& event,
    bool create)
{
    auto found = m_storage.find(event.id());
    if (found == m_storage.end())
    {
        if (!create)
            return nullptr;
        found = m_storage.emplace(event.id(), Ptr<StorageStateMapBase>(new Map<Args...>)).first;
    }
    auto& map = static_cast<Map<Args...>&>(*found->second);
    auto state = map.find(event);
    if (state == map.end())
    {
        if (!create)
            return nullptr;
        state = map.emplace(event, StorageState<void(Args...)> {}).first;
    }
    return &state->second;
}

template<class... Args>
void EventProcessor::eraseState(const Event<void(Args...)>& event)
{
    auto found = m_storage.find(event.id());
    if (found != m_storage.end())
        static_cast<Map<Args...>&>(*found->second).erase(event);
}

template<class... Args>
Link::Status EventProcessor::linkRequest(Link* link, Link::Status requested, const Event<void(Args...)>& event,
    const std::function<void(Args...)>& handler)
{
    if (requested == Link::CONNECTED)
    {
        if (link->status() != Link::DISCONNECTED)
            return link->status();
        auto* state = findState(event, true);
        state->handles.push_back(Ptr<EventHandle<void(Args...)>>(new EventHandle<void(Args...)>(link, handler)));
        event.addActiveHandlerRef();
        return Link::CONNECTED;
    }
    if (requested == Link::DISCONNECTED)
    {
        if (link->status() != Link::CONNECTED)
            return link->status();
        if (auto* state = findState(event, false))
        {
            auto& handles = state->handles;
            for (size_t i = 0; i < handles.size(); ++i)
            {
                if (handles[i]->link != link)
                    continue;
                handles[i]->link = nullptr;
                if (state->state != IDLE)
                {
                    // The dispatch running now skips it and compacts when it ends; the handler
                    // itself stays alive until then, as it may be the one running.
                    state->state = DIRTY;
                }
                else
                {
                    handles.erase(handles.begin() + static_cast<std::ptrdiff_t>(i));
                    if (handles.empty())
                        eraseState(event);
                }
                break;
            }
        }
        event.removeActiveHandlerRef();
        return Link::DISCONNECTED;
    }
    return link->status();
}

template<class... Args, class Handler>
Ptr<Link> EventProcessor::doListen(const Event<void(Args...)>& event, Handler&& handler, bool connectNow,
    EventListener* listener)
{
    std::function<void(Args...)> function(std::forward<Handler>(handler));
    Ptr<Link> link(new Link(
        [this, event, function](Link* self, Link::Status requested) {
            return linkRequest<Args...>(self, requested, event, function);
        },
        this, listener));
    if (connectNow)
        link->connect();
    return link;
}

template<class... Args, class... Params>
void EventProcessor::enqueue(unsigned queue, float delay, const Event<void(Args...)>& event, Params&&... args)
{
    addQueue(queue, delay, [this, event, arguments = std::make_tuple(std::decay_t<Params>(std::forward<Params>(args))...)] {
        std::apply([&](const auto&... values) { dispatchHandlers<Args...>(event, false, values...); }, arguments);
    });
}

template<class... Args>
void EventProcessor::dispatchHandlers(const Event<void(Args...)>& event, bool lastOnly,
    std::type_identity_t<Args>... args)
{
    if (event.activeHandlerCount() == 0 || filter(nullptr, event.id(), nullptr))
        return;
    auto* state = findState(event, false);
    if (!state)
        return;
    if (state->state != IDLE)
        diagnostics(state->state, event.name());
    state->state = CALLING;

    struct Restore
    {
        EventProcessor* processor;
        const Event<void(Args...)>& event;
        StorageState<void(Args...)>* state;
        ~Restore()
        {
            CallState was = state->state;
            state->state = IDLE;
            if (was != DIRTY)
                return;
            auto& handles = state->handles;
            std::erase_if(handles, [](const auto& handle) { return handle->link == nullptr; });
            if (handles.empty())
                processor->eraseState(event);
        }
    } restore {this, event, state};

    size_t count = state->handles.size();
    for (size_t i = lastOnly && count ? count - 1 : 0; i < count; ++i)
    {
        // Held for the call: the handler may disconnect itself or others.
        Ptr<EventHandle<void(Args...)>> handle = state->handles[i];
        if (handle->link)
            handle->handler(args...);
    }
}

} // namespace lang::event
