#pragma once

#include "Tessel/lang/Event.h"
#include "Tessel/lang/Object.h"
#include "mln/core/ErasedCall.h"

#include <utility>

namespace lang::event
{
class Link;
}

namespace mln
{

// A one-shot, restartable timer firing on the thread that processes the framework's events
// (the main thread, inside Application::update). It is itself the event it queues with a
// delay; cancelling gives it a new identity, so a dispatch already queued reaches nobody.
class Timer : public lang::event::Event<void()>
{
public:
    Timer();
    // Out of line, where the link is a complete type.
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Set it before start: firing without a handler is a programming error.
    void setHandler(core::ErasedCall<> handler) { m_handler = std::move(handler); }
    // Only the latest start can fire; 0 seconds fires at the next processing call.
    void start(int seconds);
    void cancel();
    bool isActive() const { return m_active; }

private:
    void listen();
    void timeOutHandler();

    lang::Ptr<lang::event::Link> m_link;
    core::ErasedCall<> m_handler;
    bool m_active = false;
};

} // namespace mln
