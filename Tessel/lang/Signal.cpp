#include "Tessel/lang/Signal.h"

#include "Tessel/lang/Platform.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lang
{

struct Signal::State
{
    std::mutex mutex;
    std::condition_variable condition;
    bool flag = false;
};

Signal::Signal(bool initiallySet)
    : m_state(std::make_unique<State>())
{
    m_state->flag = initiallySet;
}

Signal::~Signal() = default;

void Signal::set()
{
    // Woken under the lock: a waiter that returns may destroy the signal at once, so nothing
    // here may touch it after the unlock.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->flag = true;
    m_state->condition.notify_all();
}

void Signal::reset()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->flag = false;
}

void Signal::wait()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->condition.wait(lock, [this] { return m_state->flag; });
}

bool Signal::wait(unsigned milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(m_state->mutex);
    return m_state->condition.wait_until(lock, deadline, [this] { return m_state->flag; });
}

bool Signal::waitOnClock(unsigned milliseconds)
{
    State* state = m_state.get();
    // The deadline is fixed before the listener is there, so that one who sees the listener
    // knows it; a step in between is seen by the first look at the clock below.
    const uint64_t deadline = platform::clockMillis() + milliseconds;
    const int listener = platform::addClockMovedListener([state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->condition.notify_all();
    });
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;)
    {
        if (state->flag)
            break;
        const uint64_t now = platform::clockMillis();
        if (now >= deadline)
            break;
        // The real clock reaches the deadline by itself; a stepped one wakes this when it moves.
        state->condition.wait_for(lock, std::chrono::milliseconds(deadline - now));
    }
    const bool set = state->flag;
    lock.unlock();
    platform::removeClockMovedListener(listener);
    return set;
}

} // namespace lang
