/*
 * Collects log events in a vector under a mutex, so threads may log while a test reads.
 * Registration lasts from constructor to destructor, and readers get copies that later events do
 * not change.
 */
#pragma once

#include "Tessel/lang/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace lang::testing
{

// Records every log event while registered (a test helper; header only).
class RecordingLogListener : public log::Listener
{
public:
    RecordingLogListener() { log::addListener(this); }
    ~RecordingLogListener() override { log::removeListener(this); }

    void onLogEvent(const log::Event& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    std::vector<log::Event> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::string> messages()
    {
        // Takes no lock itself: events() does, and a std::mutex must not be locked twice by one
        // thread.
        std::vector<std::string> texts;
        for (const auto& e : events())
            texts.push_back(e.message);
        return texts;
    }

private:
    std::mutex m_mutex;
    std::vector<log::Event> m_events;
};

} // namespace lang::testing
