#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The few host services the framework needs: its clock, thread names and the system log.
// Kept behind this seam so the framework itself never calls the host directly.
namespace lang::platform {

// Where the framework reads time. The default reads the host.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the system booted; never decreases.
    virtual uint64_t millisSinceBoot() = 0;
    // Calendar time in whole seconds since 1970-01-01 UTC.
    virtual int64_t calendarSeconds() = 0;
};

// A clock that only moves when told to (tests).
class ManualClock : public Clock {
public:
    uint64_t millisSinceBoot() override { return m_millis; }
    int64_t calendarSeconds() override { return m_seconds; }
    void setMillisSinceBoot(uint64_t millis) { m_millis = millis; }
    void advance(uint64_t millis) { m_millis += millis; }
    void setCalendarSeconds(int64_t seconds) { m_seconds = seconds; }

private:
    uint64_t m_millis = 0;
    int64_t m_seconds = 0;
};

Clock& clock();
// Installs `clock` for the whole process (not owned); nullptr restores the host clock.
void setClock(Clock* clock);

// Names the calling thread. The host keeps at most 15 bytes; the full name stays readable
// through currentThreadName().
void setCurrentThreadName(const std::string& name);
std::string currentThreadName();

// Writes one line to the system log. The default writes it to standard error.
void writeSystemLog(const std::string& line);
// Redirects the system log (tests); an empty function restores the default.
void setSystemLogWriter(std::function<void(const std::string&)> writer);

} // namespace lang::platform
