/*
 * Exercises Signal, Thread and the process clock with real threads. Most tests hold a Thread in a
 * Ptr with joining switched on, so dropping the Ptr waits for the thread and makes its results
 * ready to read. Where a test must act while a thread is still waiting, it first watches for a
 * sign of arrival instead of sleeping. Tests that install a manual clock take it out again at the
 * end, because the clock is a local variable.
 */
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/SystemLog.h"
#include "Tessel/lang/IOSSyslog.h"
#include "Tessel/lang/Platform.h"
#include "Tessel/lang/Signal.h"
#include "Tessel/lang/System.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Tessel/lang/Thread.h"
#include "Tessel/lang/Throwable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{

TEST(Signal, InitiallySetAndZeroTimeout)
{
    lang::Signal set(true);
    set.wait();
    // The earlier wait left the flag set, so even a zero time-out succeeds; with a clear flag the
    // same call is a plain poll that returns false.
    EXPECT_TRUE(set.wait(0u));
    lang::Signal clear(false);
    EXPECT_FALSE(clear.wait(0u));
    clear.set();
    EXPECT_TRUE(clear.wait(0u));
    clear.reset();
    EXPECT_FALSE(clear.wait(0u));
}

TEST(Signal, SetWakesEveryWaiter)
{
    lang::Signal gate(false);
    lang::Signal allWaiting(false);
    std::atomic<int> entered {0};
    std::atomic<int> woken {0};
    std::vector<lang::Ptr<lang::Thread>> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(new lang::Thread(
            [&] {
                // fetch_add returns the old value, so the fourth thread to arrive sees 3. A thread
                // that has not yet reached gate.wait() when the gate opens still passes, since the
                // flag stays set.
                if (entered.fetch_add(1) == 3)
                    allWaiting.set();
                if (gate.wait(60000u))
                    woken.fetch_add(1);
            },
            true));
    allWaiting.wait();
    gate.set();
    threads.clear(); // joins
    EXPECT_EQ(woken.load(), 4);
}

TEST(Signal, AWaitOnTheClockEndsWhenASteppedClockReachesItsTime)
{
    plat::ManualClock clock(100.0);
    plat::SetClock(&clock);
    lang::Signal signal(false);
    std::atomic<int> result {-1};
    lang::Ptr<lang::Thread> waiter(new lang::Thread([&] { result = signal.waitOnClock(5000u) ? 1 : 0; }, true));
    // The wait has its deadline once its listener is there.
    while (plat::ClockMovedListenerCount() == 0)
        std::this_thread::yield();
    // The wait began at 100000 ms with its deadline at 105000. This step wakes the waiter at
    // 104999, one millisecond short, so it must go back to waiting; the next step reaches the
    // deadline.
    clock.Advance(4.999);
    EXPECT_EQ(-1, result.load());
    clock.Advance(0.001);
    waiter = nullptr; // joins
    EXPECT_EQ(0, result.load());
    // waitOnClock() removes its listener before it returns, so none is left after the join. The
    // loop below relies on this to detect the second wait.
    EXPECT_EQ(0, plat::ClockMovedListenerCount());
    // A set flag ends it before its time.
    waiter = lang::Ptr<lang::Thread>(new lang::Thread([&] { result = signal.waitOnClock(60000u) ? 1 : 0; }, true));
    while (plat::ClockMovedListenerCount() == 0)
        std::this_thread::yield();
    // The manual clock stands still here, so only the flag can end this wait.
    signal.set();
    waiter = nullptr;
    EXPECT_EQ(1, result.load());
    plat::SetClock(nullptr);
}

TEST(Thread, InterruptedExceptionEndsQuietly)
{
    lang::testing::RecordingLogListener logs;
    {
        // Leaving this block joins the thread, so anything it logged would be recorded before the
        // check.
        lang::Ptr<lang::Thread> thread(
            new lang::Thread([] { throw lang::ThreadInterruptedException(lang::Format("stop")); }, true));
    }
    EXPECT_TRUE(logs.events().empty());
}

// The dying child's system log goes to standard error, where the death test reads it.
void systemLogToStderr(const char* line)
{
    std::fprintf(stderr, "%s\n", line);
}

TEST(ThreadDeathTest, EscapingExceptionIsLoggedAndTerminates)
{
    // The statement runs in a child process, so the sink set in it does not affect this one. The
    // joining Ptr keeps the child inside the block until the thread's exception ends the process.
    EXPECT_DEATH(
        {
            plat::SetSystemLogSink(&systemLogToStderr);
            IOSSyslog syslog;
            lang::Ptr<lang::Thread> thread(
                new lang::Thread([] { throw lang::Exception(lang::Format("boom {0}", 7)); }, true));
        },
        "\\[ERROR\\]: Unhandled exception, terminating. Exception message: boom 7");
}

TEST(ThreadDeathTest, EscapingOtherValueIsLoggedAndTerminates)
{
    // An int is not a std::exception, so it reaches the catch-all handler, whose message has no
    // exception text.
    EXPECT_DEATH(
        {
            plat::SetSystemLogSink(&systemLogToStderr);
            IOSSyslog syslog;
            lang::Ptr<lang::Thread> thread(new lang::Thread([] { throw 5; }, true));
        },
        "\\[ERROR\\]: Unhandled exception, terminating");
}

TEST(Thread, SetNameNamesOnlyTheCallingThreadAndKeepsTheFullName)
{
    std::string before = lang::platform::currentThreadName();
    std::string seen;
    // Fifteen bytes and the terminator: the 14 letters of "TaskDispatcher" and the space after it
    // fit, and the rest of the name is cut.
    char kernelName[16] = {};
    {
        lang::Ptr<lang::Thread> thread(new lang::Thread(
            [&] {
                lang::Thread::setName("TaskDispatcher working thread");
                seen = lang::platform::currentThreadName();
                pthread_getname_np(pthread_self(), kernelName, sizeof kernelName);
            },
            true));
    }
    EXPECT_EQ(seen, "TaskDispatcher working thread");
    EXPECT_STREQ(kernelName, "TaskDispatcher ");
    EXPECT_EQ(lang::platform::currentThreadName(), before);
}

TEST(Thread, NonJoiningThreadIsDetached)
{
    // Shared with the thread, which outlives the test when the test fails.
    auto release = std::make_shared<lang::Signal>(false);
    auto done = std::make_shared<lang::Signal>(false);
    auto released = std::make_shared<std::atomic<bool>>(false);
    {
        lang::Ptr<lang::Thread> thread(new lang::Thread(
            [=] {
                *released = release->wait(10000u);
                // Set after *released is written, so whoever returns from waiting on done reads
                // the final value.
                done->set();
            },
            false));
    }
    // The destructor returned while the thread still waited, so it did not join it.
    release->set();
    ASSERT_TRUE(done->wait(10000u)) << "the thread never ran";
    // Had the destructor joined, the thread's wait would have timed out before release was set,
    // leaving false here.
    EXPECT_TRUE(*released);
}

TEST(System, ClockIsSettableAndHostClockNeverDecreases)
{
    uint64_t a = lang::System::currentTimeMillis();
    uint64_t b = lang::System::currentTimeMillis();
    EXPECT_LE(a, b);
    plat::ManualClock clock(1.234);
    plat::SetClock(&clock);
    EXPECT_EQ(lang::System::currentTimeMillis(), 1234u);
    // 1.234 s plus 0.010 s is 1.244 s, read back as 1244 after rounding.
    clock.Advance(0.010);
    EXPECT_EQ(lang::System::currentTimeMillis(), 1244u);
    plat::SetClock(nullptr);
    // With the manual clock removed, time comes from the host clock again and must not lie before
    // the earlier reading.
    EXPECT_GE(lang::System::currentTimeMillis(), b);
}

} // namespace
