#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The few host services the framework needs: its clock, thread names and the system log.
// Kept behind this seam so the framework itself never calls the host directly; they stand on
// the platform layer, where tests drive them (plat::SetClock with a plat::ManualClock,
// plat::SetSystemLogSink).
namespace lang::platform
{

// Milliseconds of the process clock (plat::Now); never decreases.
uint64_t clockMillis();
// Calls `listener` each time a stepped process clock moves; the id removes it.
int addClockMovedListener(std::function<void()> listener);
void removeClockMovedListener(int id);
// Calendar time in whole seconds since 1970-01-01 UTC (the C library's time).
int64_t calendarSeconds();

// Names the calling thread. The host keeps at most 15 bytes; the full name stays readable
// through currentThreadName() ("" when none).
void setCurrentThreadName(const std::string& name);
std::string currentThreadName();

// Writes one line to the system log.
void writeSystemLog(const std::string& line);

} // namespace lang::platform
