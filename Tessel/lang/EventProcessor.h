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

    // One connected handler. The bookkeeping works on this untyped part, so that only the call
    // and the creation of a handler are compiled per signature.
    struct HandleBase : Object
    {
        explicit HandleBase(Link* l)
            : link(l) {}
        // Marks the link destroyed; each typed handle calls it first, before its handler goes.
        void detach();
        Link* link; // null once detached
    };

    template<class Signature>
    struct EventHandle : HandleBase
    {
        EventHandle(Link* l, std::function<Signature> h)
            : HandleBase(l), handler(std::move(h)) {}
        ~EventHandle() override { detach(); }
        std::function<Signature> handler;
    };

    struct StorageState
    {
        std::vector<Ptr<HandleBase>> handles; // connection order
        CallState state = IDLE;
    };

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

    // Each handler becomes the signature's std::function here, so what follows is compiled once
    // per signature rather than once per handler.
    template<class... Args, class Handler>
    Ptr<Link> doListen(const Event<void(Args...)>& event, Handler&& handler, bool connectNow = true,
        EventListener* listener = nullptr)
    {
        return listenFunction<Args...>(event, std::function<void(Args...)>(std::forward<Handler>(handler)), connectNow,
            listener);
    }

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
    // A dispatch in progress: restores the call state when it ends and drops the handles that
    // were disconnected meanwhile.
    class DispatchScope
    {
    public:
        DispatchScope(EventProcessor& processor, const EventBase& event, StorageState& state)
            : m_processor(processor), m_event(event), m_state(state) {}
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventProcessor& m_processor;
        const EventBase& m_event;
        StorageState& m_state;
    };

    template<class... Args>
    Ptr<Link> listenFunction(const Event<void(Args...)>& event, std::function<void(Args...)> function, bool connectNow,
        EventListener* listener);
    StorageState* findState(const EventBase& event, bool create);
    void eraseState(const EventBase& event);
    // Connects `handle`, made for a link that is disconnected.
    Link::Status connectHandle(const EventBase& event, Ptr<HandleBase> handle);
    // Every request but the connection of a disconnected link.
    Link::Status linkRequest(Link* link, Link::Status requested, const EventBase& event);
    // The state to dispatch to, marked CALLING; null when nothing is to be called.
    StorageState* beginDispatch(const EventBase& event);
    template<class... Args>
    void dispatchHandlers(const Event<void(Args...)>& event, bool lastOnly, std::type_identity_t<Args>... args);

    Identifier m_name;
    std::vector<Ptr<EventQueue>> m_queues;
    // By event ID.
    std::map<int, StorageState> m_storage;
};

EventProcessor& getGlobalEventProcessor();
// Runs the global processor's queue 0; returns what EventProcessor::process returns.
size_t process(float elapsed);

// Enqueuing RUN with a function runs that function in a later process() call.
extern Event<void(std::function<void()>)> RUN;
extern Ptr<Link> linkRun;

template<class... Args>
Ptr<Link> EventProcessor::listenFunction(const Event<void(Args...)>& event, std::function<void(Args...)> function,
    bool connectNow, EventListener* listener)
{
    Ptr<Link> link(new Link(
        [this, event, function = std::move(function)](Link* self, Link::Status requested) {
            if (requested == Link::CONNECTED && self->status() == Link::DISCONNECTED)
                return connectHandle(event, Ptr<HandleBase>(new EventHandle<void(Args...)>(self, function)));
            return linkRequest(self, requested, event);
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
    StorageState* state = beginDispatch(event);
    if (!state)
        return;
    DispatchScope scope(*this, event, *state);
    size_t count = state->handles.size();
    for (size_t i = lastOnly && count ? count - 1 : 0; i < count; ++i)
    {
        // Held for the call: the handler may disconnect itself or others.
        Ptr<HandleBase> handle = state->handles[i];
        if (handle->link)
            static_cast<EventHandle<void(Args...)>&>(*handle).handler(args...);
    }
}

} // namespace lang::event
