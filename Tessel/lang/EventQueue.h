#pragma once

#include "Tessel/lang/Identifier.h"
#include "Tessel/lang/Mutex.h"
#include "Tessel/lang/Object.h"

#include <functional>
#include <vector>

namespace lang::event
{

// Closures posted from any thread and run by the processing thread.
class EventQueue : public Object
{
public:
    explicit EventQueue(const char* name)
        : m_name(name) {}

    const Identifier& name() const { return m_name; }

    // A delay of 0 or more waits for that many seconds of process time; a negative delay
    // (or NaN) runs in the next run, ahead of the delayed closures.
    void post(std::function<void()> function, float delay);
    // Moves the posted closures and those whose delay has passed into the dispatch list.
    void advanceTimers(float elapsed);
    // Runs up to `maximum` closures (all when negative); returns the closures still held.
    size_t runPending(int maximum);

private:
    struct Delayed
    {
        float remaining;
        std::function<void()> function;
    };

    Identifier m_name;
    unsigned m_dispatchIndex = 0;
    std::vector<Delayed> m_delayed;
    std::vector<std::function<void()>> m_incoming;
    std::vector<std::function<void()>> m_dispatch;
    Mutex m_lock;
};

} // namespace lang::event
