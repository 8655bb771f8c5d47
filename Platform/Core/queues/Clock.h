#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace plat
{
// Monotonic time in seconds. The process reads time through one current clock, which tests
// replace with a ManualClock so that everything timed is stepped explicitly.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// The system's monotonic clock; its zero is an arbitrary point before the first call.
class RealClock final : public Clock
{
public:
    double Now() const override;
};

// A clock that moves only when told; starts at the time it is given. Safe to read from any
// thread while one thread steps it.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(double start = 0.0)
        : m_Now(start) {}
    double Now() const override;
    void Set(double seconds);
    void Advance(double seconds);

private:
    std::atomic<double> m_Now;
};

// Told, on the thread that moved it, each time a manual clock is set or advanced, so that a wait
// for a point of the clock's time can look again (the real clock moves on its own). The id
// returned removes the listener.
int AddClockMovedListener(std::function<void()> listener);
void RemoveClockMovedListener(int id);
// How many listeners there are: a test that steps the clock sees from it that a wait began.
int ClockMovedListenerCount();

// The current clock (the real one unless replaced). SetClock(nullptr) restores the real clock;
// the caller keeps ownership of any clock it installs.
Clock& GetClock();
void SetClock(Clock* clock);
double Now();

// True while the real clock is current (no manual clock installed).
bool IsRealClockCurrent();

// The wall clock (time of day) at microsecond resolution; it may step backwards when the
// system's time is set. Seconds are 64-bit so the reading survives 2038.
struct TimeOfDay
{
    int64_t seconds;
    int32_t microseconds;
};
TimeOfDay GetTimeOfDay();

// The kernel's query by name, for the one name asked here: {CTL_KERN, KERN_BOOTTIME} answers the
// wall-clock time of the system's boot as a BootTime (8 bytes). 0 on success; -1 with errno
// EINVAL for another name or any new value, ENOMEM for a buffer too small.
constexpr int CTL_KERN = 1;
constexpr int KERN_BOOTTIME = 21;
struct BootTime
{
    int32_t seconds;
    int32_t microseconds;
};
int sysctl(const int* name, unsigned nameLength, void* oldValue, std::size_t* oldLength, const void* newValue, std::size_t newLength);
}
