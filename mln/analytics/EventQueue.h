#pragma once

#include "Tessel/lang/Analytics.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>

namespace mln::analytics
{

class EventQueueListener
{
public:
    enum ChangeType : int
    {
        EventsAdded = 0,
    };
    virtual void onEventQueueChanged(ChangeType type) = 0;
    virtual ~EventQueueListener() = default;
};

// The bounded buffer between the threads that log events and the dispatcher: a full queue drops
// its oldest event rather than making a producer wait, and every `notifyInterval` pushes its
// listeners are told, so the dispatcher wakes early when events come quickly.
class EventQueue
{
public:
    explicit EventQueue(unsigned long notifyInterval);
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void pushLoggedEvent(const lang::analytics::Event& event);
    // Throws mln::Exception("Tried to pop empty queue") when empty.
    lang::analytics::Event popLoggedEvent();
    bool isEmpty() const;
    unsigned long size() const;

    void addListener(EventQueueListener* listener);
    void removeListener(EventQueueListener* listener);
    void notifyListeners(EventQueueListener::ChangeType type, const std::string& text);

    static unsigned long getMaximumSize() { return 1000; }

private:
    std::recursive_mutex m_listenersMutex;
    mutable std::recursive_mutex m_queueMutex;
    std::set<EventQueueListener*> m_listeners;
    std::deque<lang::analytics::Event> m_events;
    unsigned long m_notifyInterval;
    unsigned long m_pushCount = 0;
};

} // namespace mln::analytics
