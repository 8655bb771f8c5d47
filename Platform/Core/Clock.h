#pragma once

#include <atomic>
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
}
