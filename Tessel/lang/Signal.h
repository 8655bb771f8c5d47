#pragma once

#include <memory>

namespace lang
{

// A manual-reset flag that threads wait on: once set it stays set until reset.
class Signal
{
public:
    explicit Signal(bool initiallySet = false);
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void set();
    void reset();
    void wait();
    // True when the flag is set at the end, false on time-out (steady clock).
    bool wait(unsigned milliseconds);
    // As wait(milliseconds), timed on the process clock (System::currentTimeMillis), which tests
    // may step: the wait ends when that clock has gone on by `milliseconds`.
    bool waitOnClock(unsigned milliseconds);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace lang
