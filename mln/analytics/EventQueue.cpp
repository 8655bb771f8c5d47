/*
 * Buffers events under two locks, one for the events and one for the listener set, so the queue
 * itself stays free to use while a listener runs. A push stores its event under the first lock,
 * lets that go, and then tells the listeners on the pushing thread under the second.
 */
#include "mln/analytics/EventQueue.h"

#include "mln/core/Exception.h"

namespace mln::analytics
{

EventQueue::EventQueue(unsigned long notifyInterval)
    : m_notifyInterval(notifyInterval)
{
}

void EventQueue::pushLoggedEvent(const lang::analytics::Event& event)
{
    bool notify = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
        if (m_events.size() >= getMaximumSize())
            m_events.pop_front();
        m_events.push_back(event);
        // Counts pushes, not events held: with an interval of 3, the 3rd, 6th and 9th push notify,
        // even when pops emptied the queue in between.
        if (++m_pushCount == m_notifyInterval)
        {
            m_pushCount = 0;
            notify = true;
        }
    }
    // Outside the queue's lock: a listener may pop while it is told.
    if (notify)
        notifyListeners(EventQueueListener::EventsAdded, std::string());
}

lang::analytics::Event EventQueue::popLoggedEvent()
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    if (m_events.empty())
        throw Exception("Tried to pop empty queue");
    lang::analytics::Event event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

bool EventQueue::isEmpty() const
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    return m_events.empty();
}

unsigned long EventQueue::size() const
{
    std::lock_guard<std::recursive_mutex> lock(m_queueMutex);
    return static_cast<unsigned long>(m_events.size());
}

void EventQueue::addListener(EventQueueListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenersMutex);
    m_listeners.insert(listener);
}

void EventQueue::removeListener(EventQueueListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_listenersMutex);
    m_listeners.erase(listener);
}

void EventQueue::notifyListeners(EventQueueListener::ChangeType type, const std::string&)
{
    // Held for the whole round, so a removeListener from another thread returns only after it. The
    // set holds bare pointers, so a listener must be removed before it is destroyed.
    std::lock_guard<std::recursive_mutex> lock(m_listenersMutex);
    for (EventQueueListener* listener : m_listeners)
        listener->onEventQueueChanged(type);
}

} // namespace mln::analytics
