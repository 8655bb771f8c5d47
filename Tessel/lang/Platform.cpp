/*
 * Forwards the framework's host services to the plat layer and the C library's time(), converting
 * units and string types on the way.
 */
#include "Tessel/lang/Platform.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/threads/ThreadNaming.h"

#include <cmath>
#include <ctime>

namespace lang::platform
{

uint64_t clockMillis()
{
    // Seconds become milliseconds: 1.234 gives 1234. Zero or negative readings give 0, which keeps
    // negatives out of the unsigned cast.
    double millis = plat::Now() * 1000.0;
    // Rounded, so that a manual clock set in whole milliseconds reads back exactly.
    return millis > 0.0 ? static_cast<uint64_t>(std::llround(millis)) : 0;
}

int addClockMovedListener(std::function<void()> listener)
{
    return plat::AddClockMovedListener(std::move(listener));
}

void removeClockMovedListener(int id)
{
    plat::RemoveClockMovedListener(id);
}

int64_t calendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void setCurrentThreadName(const std::string& name)
{
    plat::SetCurrentThreadName(name.c_str());
}

std::string currentThreadName()
{
    return plat::GetCurrentThreadName();
}

void writeSystemLog(const std::string& line)
{
    // Passed as an argument, not as the format, so a percent sign in the line is printed as it
    // stands.
    plat::SystemLog("%s", line.c_str());
}

} // namespace lang::platform
