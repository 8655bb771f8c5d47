#include "Tessel/lang/Signal.h"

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

} // namespace lang
