#pragma once

#include "Tessel/lang/Object.h"

#include <functional>

namespace lang::event
{

class EventProcessor;
class EventListener;

// The registration of one handler on one processor. Releasing the last Ptr disconnects it.
class Link : public Object
{
public:
    enum Status : int
    {
        CONNECTED = 0,
        DISCONNECTED = 1,
        DESTROYED = 2
    };
    using Callback = std::function<Status(Link*, Status)>;

    Link(Callback callback, EventProcessor* processor, EventListener* listener);
    ~Link() override;

    Status connect();
    Status disconnect();
    // Marks the link dead without calling back (its handle went away with its processor).
    void destroy() { m_status = DESTROYED; }
    Status status() const { return m_status; }

    EventProcessor* processor() const { return m_processor; }
    EventListener* listener() const { return m_listener; }

private:
    Callback m_callback;
    Status m_status = DISCONNECTED;
    EventListener* m_listener;
    EventProcessor* m_processor;
};

} // namespace lang::event
