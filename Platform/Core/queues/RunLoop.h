#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat
{
using Task = std::function<void()>;

// Run-loop modes. A timer scheduled in the common modes runs in every mode; one scheduled in
// another mode runs only when the loop runs in that mode.
extern const char* const kRunLoopDefaultMode;
extern const char* const kRunLoopCommonModes;

// A timer of the run loop, on the current clock (Clock.h). An interval of 0 fires once.
class RunLoopTimer
{
public:
    RunLoopTimer(double fireDate, double interval, Task action);
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    double FireDate() const { return m_FireDate; }
    double Interval() const { return m_Interval; }

private:
    friend class RunLoop;
    double m_FireDate;
    double m_Interval;
    Task m_Action;
    bool m_Valid = true;
    uint64_t m_Sequence = 0;
    std::string m_Mode;
};

// The main thread's run loop. Work arrives in three queues, and one turn serves them in this
// order, each only with what was queued before the turn began (so work added during a turn
// runs in a later one):
//   1. input events (touches and other events the platform delivers),
//   2. timers that are due in the turn's mode, earliest fire date first,
//   3. the main queue, first in first out.
class RunLoop
{
public:
    static RunLoop& Main();

    // The main queue. Safe from any thread.
    void Post(Task task);
    // An input event. Safe from any thread.
    void PostInput(Task event);

    void AddTimer(const std::shared_ptr<RunLoopTimer>& timer, const char* mode);
    // A one-shot timer in the default mode, due `seconds` from now (a delay of 0 is due at once
    // and runs in the next turn).
    void PerformAfterDelay(double seconds, Task task);

    // One turn; answers whether anything ran.
    bool RunTurn(const char* mode = kRunLoopDefaultMode);
    // Lets the loop accept input in a mode until a date without waiting: handles the pending
    // input events and the timers of the mode that are due; the main queue is left for the
    // next turn. Answers the number of input events handled.
    size_t RunInMode(const char* mode, double untilDate);
    // Turns until one runs nothing, at most maxTurns; answers the number that ran work.
    int RunUntilIdle(int maxTurns = 1000);

    size_t PendingTaskCount() const;
    size_t PendingInputCount() const;
    size_t TimerCount() const;

    // Drops all queued work and timers (tests).
    void Reset();

private:
    RunLoop();
    size_t RunInputs(size_t count);
    size_t FireTimers(const char* mode, uint64_t lastSequence);
    size_t RunTasks(size_t count);

    struct State;
    std::unique_ptr<State> m_State;
};
}
