#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/TaskDispatcher.h"
#include "mln/core/Timer.h"

#include "Platform/Core/queues/Clock.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/Log.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "Platform/Testing/FunctionRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct FramePumpTests : ::testing::Test
{
    plat::ManualClock clock {1000.0};
    std::vector<float> ran;
    void SetUp() override { plat::SetClock(&clock); }
    void TearDown() override
    {
        // Drains what a test left queued: used up by one call, run by the next.
        lang::event::process(1000.0f);
        lang::event::process(0.0f);
        plat::SetClock(nullptr);
    }

    // The elapsed time an update passes to the event processing lies between the delays
    // of the closures it used up and those it did not: a closure runs at the processing call
    // after its delay is used up, so a call with no time step follows.
    void post(float delay)
    {
        lang::event::getGlobalEventProcessor().addQueue(0, delay, [this, delay] { ran.push_back(delay); });
    }
    static void updateAndFlush()
    {
        mln::Application::update();
        lang::event::process(0.0f);
    }
};

TEST_F(FramePumpTests, UpdatePassesClampedElapsedTime)
{
    mln::Application::update();
    clock.Advance(0.005);
    post(0.005f);
    post(0.0051f);
    updateAndFlush();
    EXPECT_EQ(std::vector<float> {0.005f}, ran);

    lang::event::process(1.0f);
    lang::event::process(0.0f);
    ran.clear();
    clock.Advance(1.0); // a stall counts as 0.2
    post(0.2f);
    post(0.2001f);
    updateAndFlush();
    EXPECT_EQ(std::vector<float> {0.2f}, ran);
}

TEST_F(FramePumpTests, ActivateRestartsTheFrameClock)
{
    mln::Application::update();
    lang::event::process(1.0f);
    clock.Advance(3600.0);
    int activations = 0;
    auto link = lang::event::getGlobalEventProcessor().doListen(mln::Cloud::SIGNET_ACTIVATE, [&] { ++activations; });
    mln::Application::activate();
    EXPECT_EQ(1, activations);
    clock.Advance(0.016);
    post(0.016f);
    post(0.0161f);
    updateAndFlush();
    EXPECT_EQ(std::vector<float> {0.016f}, ran);
}

TEST_F(FramePumpTests, SuspendRunsPreSuspendHandlersFirst)
{
    std::vector<std::string> heard;
    auto& events = lang::event::getGlobalEventProcessor();
    auto suspend1 = events.doListen(mln::Cloud::SIGNET_SUSPEND, [&] { heard.push_back("suspend 1"); });
    auto pre1 = events.doListen(mln::Cloud::SIGNET_PRE_SUSPEND, [&] { heard.push_back("pre 1"); });
    auto suspend2 = events.doListen(mln::Cloud::SIGNET_SUSPEND, [&] { heard.push_back("suspend 2"); });
    auto pre2 = events.doListen(mln::Cloud::SIGNET_PRE_SUSPEND, [&] { heard.push_back("pre 2"); });
    auto destroy = events.doListen(mln::Cloud::SIGNET_DESTROY, [&] { heard.push_back("destroy"); });
    mln::Application::suspend();
    ASSERT_EQ(4u, heard.size());
    EXPECT_EQ("pre", heard[0].substr(0, 3));
    EXPECT_EQ("pre", heard[1].substr(0, 3));
    EXPECT_EQ("suspend", heard[2].substr(0, 7));
    EXPECT_EQ("suspend", heard[3].substr(0, 7));
    mln::Application::destroy();
    EXPECT_EQ("destroy", heard.back());
}

TEST(InternalLogger, EnabledOnce)
{
    mln::Application::disableInternalLogger();
    EXPECT_FALSE(mln::Application::isInternalLoggerEnabled());
    mln::Application::enableInternalLogger();
    mln::Application::enableInternalLogger();
    EXPECT_TRUE(mln::Application::isInternalLoggerEnabled());
    mln::Application::disableInternalLogger();
    EXPECT_FALSE(mln::Application::isInternalLoggerEnabled());
}

struct TimerTests : ::testing::Test
{
    void TearDown() override
    {
        lang::event::process(1000.0f);
        lang::event::process(0.0f);
    }
};

TEST_F(TimerTests, FiresOnceWhenItsDelayHasPassed)
{
    mln::Timer timer;
    int fired = 0;
    bool activeInside = true;
    timer.setHandler([&] {
        ++fired;
        activeInside = timer.isActive();
    });
    timer.start(2);
    EXPECT_TRUE(timer.isActive());
    // A queued dispatch runs at the processing call after its delay is used up.
    for (int i = 0; i < 19; ++i)
        lang::event::process(0.1f);
    lang::event::process(0.0f);
    EXPECT_EQ(0, fired);
    lang::event::process(0.11f);
    EXPECT_EQ(0, fired);
    lang::event::process(0.0f);
    EXPECT_EQ(1, fired);
    EXPECT_FALSE(activeInside);
    lang::event::process(5.0f);
    EXPECT_EQ(1, fired);
}

TEST_F(TimerTests, CancelAndRestart)
{
    mln::Timer timer;
    int fired = 0;
    timer.setHandler([&] { ++fired; });
    const int idleId = timer.id();
    timer.cancel(); // idle: nothing, not even a new identity
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(idleId, timer.id());
    timer.start(5);
    timer.cancel();
    EXPECT_FALSE(timer.isActive());
    EXPECT_NE(idleId, timer.id());
    lang::event::process(10.0f);
    EXPECT_EQ(0, fired);

    timer.start(5);
    timer.start(1);
    lang::event::process(0.5f);
    lang::event::process(0.6f);
    EXPECT_EQ(0, fired);
    lang::event::process(0.0f);
    EXPECT_EQ(1, fired);
    lang::event::process(10.0f);
    EXPECT_EQ(1, fired);
}

TEST_F(TimerTests, HandlerRestartingMakesItPeriodic)
{
    mln::Timer timer;
    int fired = 0;
    timer.setHandler([&] {
        if (++fired < 3)
            timer.start(0);
    });
    timer.start(0);
    for (int i = 0; i < 5; ++i)
        lang::event::process(0.016f);
    EXPECT_EQ(3, fired);
}

TEST_F(TimerTests, DestroyedTimerIsNotCalled)
{
    int fired = 0;
    {
        mln::Timer timer;
        timer.setHandler([&] { ++fired; });
        timer.start(0);
    }
    lang::event::process(1.0f);
    EXPECT_EQ(0, fired);
}

// A gate that jobs wait on, so tests see workers busy without sleeping.
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        --waiting;
    }
    void waitForWaiting(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return waiting >= n; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

bool eventually(plat::testing::FunctionRef<bool()> condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(TaskDispatcher, WorkersStartOnDemandAndOnlyPersistentOnesStay)
{
    mln::TaskDispatcher dispatcher(true, false, 3, 1);
    EXPECT_EQ(0u, dispatcher.threadCount());
    Gate gate;
    std::atomic<int> done {0};
    for (int i = 0; i < 3; ++i)
        dispatcher.enqueue([&] {
            gate.pass();
            ++done;
        });
    gate.waitForWaiting(3);
    EXPECT_EQ(3u, dispatcher.threadCount());
    dispatcher.enqueue([&] { ++done; }); // no fourth worker
    EXPECT_EQ(3u, dispatcher.threadCount());
    gate.release();
    EXPECT_TRUE(eventually([&] { return done == 4 && dispatcher.threadCount() == 1; }));

    // Below the limit again: a temporary worker takes it and ends.
    dispatcher.enqueue([&] { ++done; });
    EXPECT_TRUE(eventually([&] { return done == 5 && dispatcher.threadCount() == 1; }));
}

TEST(TaskDispatcher, JobsRunInOrderAndExceptionsAreLogged)
{
    lang::testing::RecordingLogListener log;
    std::vector<int> order;
    {
        mln::TaskDispatcher dispatcher(true, false, 1, 1);
        dispatcher.enqueue([] { throw std::runtime_error("bad job"); });
        for (int i = 0; i < 50; ++i)
            dispatcher.enqueue([&order, i] { order.push_back(i); });
    }
    ASSERT_EQ(50u, order.size());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(i, order[size_t(i)]);
    bool logged = false;
    for (const lang::log::Event& event : log.events())
        logged |= event.message == "Got exception: bad job" && event.priority == 2 && event.tag == "TaskDispatcher";
    EXPECT_TRUE(logged);
}

TEST(TaskDispatcher, DestructionWithClearFinishesOnlyRunningJobs)
{
    Gate gate;
    std::atomic<int> done {0};
    std::thread releaser;
    {
        mln::TaskDispatcher dispatcher(true, true, 1, 1);
        dispatcher.enqueue([&] {
            gate.pass();
            ++done;
        });
        for (int i = 0; i < 10; ++i)
            dispatcher.enqueue([&] { ++done; });
        gate.waitForWaiting(1);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.release();
        });
    }
    releaser.join();
    EXPECT_EQ(1, done.load());
}

TEST(TaskDispatcher, JobQueuedWhileDestructionWaitsIsDropped)
{
    Gate gate;
    std::atomic<int> late {0};
    std::thread releaser;
    {
        mln::TaskDispatcher dispatcher(true, false, 1, 1);
        dispatcher.enqueue([&] {
            gate.pass();
            // The destructor is waiting for this job: what it queues now must not run.
            dispatcher.enqueue([&] { ++late; });
        });
        gate.waitForWaiting(1);
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            gate.release();
        });
    }
    releaser.join();
    EXPECT_EQ(0, late.load());
}

TEST(TaskDispatcher, ClearDropsQueuedJobsAndShutdownDropsNewOnes)
{
    Gate gate;
    std::atomic<int> done {0};
    auto dispatcher = std::make_unique<mln::TaskDispatcher>(false, false, 1, 1);
    dispatcher->enqueue([&] {
        gate.pass();
        ++done;
    });
    gate.waitForWaiting(1);
    for (int i = 0; i < 10; ++i)
        dispatcher->enqueue([&] { ++done; });
    dispatcher->clear();
    dispatcher->enqueue([&] { ++done; });
    // Without join the destructor returns at once; a disposal thread waits for the workers.
    dispatcher.reset();
    gate.release();
    EXPECT_TRUE(eventually([&] { return done == 2; }));
}

} // namespace
