#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

namespace lang::log
{

enum Priority : int
{
    PRIORITY_AUDIT = 0,
    PRIORITY_ERROR = 1,
    PRIORITY_WARNING = 2,
    PRIORITY_INFO = 3,
    PRIORITY_DEBUG = 4,
    PRIORITY_VERBOSE = 5,
};

struct Event
{
    int64_t timestamp = 0;      // milliseconds since 1970-01-01 UTC
    const char* file = nullptr; // null when the event has no source location
    const char* function = nullptr;
    int line = 0;
    int priority = 0;
    std::string message;
    std::string tag;
};

class Listener
{
public:
    virtual void onLogEvent(const Event& event) = 0;
    virtual ~Listener() = default;
};

// Broadcasts one line to the registered listeners, on the calling thread. With no listener
// the call returns at once and the format is never looked at.
void log(const std::string& tag, const char* file, const char* function, int line, int priority,
    const char* format, ...) __attribute__((format(printf, 6, 7)));
// As log() with an argument list; one trailing newline of the message is dropped.
void logInternal(const std::string& tag, const char* file, const char* function, int line, int priority,
    const char* format, va_list args);

const char* priorityToString(int priority);

// Listeners are held once each; change them at set-up and tear-down, not while others log.
void addListener(Listener* listener);
void removeListener(Listener* listener);

} // namespace lang::log

namespace lang::detail
{
// Calendar milliseconds for a reading of System::currentTimeMillis; the offset is taken once
// and shared by log and analytics events.
int64_t eventTimestamp();
} // namespace lang::detail
