/*
 * Drives the main run loop turn by turn and logs what ran. The fixture installs a manual clock, so
 * timer tests move time by hand instead of waiting. Tests of the serial dispatch queue follow
 * without the fixture; they use a semaphore, an empty Sync or the queue's destructor to know when
 * the work is done.
 */
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/threads/Semaphore.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class RunLoopTests : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetClock(&m_Clock);
        // The main loop is shared by the whole process, so work left by another test would
        // otherwise run in this one.
        plat::RunLoop::Main().Reset();
    }
    void TearDown() override
    {
        // Queued callbacks capture the fixture and the clock is one of its members, so both are
        // let go before the fixture is destroyed.
        plat::RunLoop::Main().Reset();
        plat::SetClock(nullptr);
    }

    plat::RunLoop& Loop() { return plat::RunLoop::Main(); }
    plat::ManualClock m_Clock {100.0};
    std::vector<std::string> m_Log;
};

TEST_F(RunLoopTests, TaskPostedDuringATurnRunsInTheNextTurn)
{
    Loop().Post([this] {
        m_Log.push_back("first");
        Loop().Post([this] { m_Log.push_back("posted by first"); });
    });
    Loop().Post([this] { m_Log.push_back("second"); });
    EXPECT_TRUE(Loop().RunTurn());
    EXPECT_EQ((std::vector<std::string> {"first", "second"}), m_Log);
    EXPECT_TRUE(Loop().RunTurn());
    EXPECT_EQ("posted by first", m_Log.back());
    // A turn with nothing to run answers false, which shows that no task was queued twice.
    EXPECT_FALSE(Loop().RunTurn());
}

TEST_F(RunLoopTests, ATurnServesInputThenTimersThenTheMainQueue)
{
    // Queued in the reverse of the serving order, so arrival order alone could not produce the
    // expected log.
    Loop().Post([this] { m_Log.push_back("task"); });
    Loop().PerformAfterDelay(0.0, [this] { m_Log.push_back("timer"); });
    Loop().PostInput([this] { m_Log.push_back("input"); });
    Loop().RunTurn();
    EXPECT_EQ((std::vector<std::string> {"input", "timer", "task"}), m_Log);
}

TEST_F(RunLoopTests, DelayZeroFromInsideATurnWaitsForTheNextTurn)
{
    // The timer is due at once, but it is added in the main-queue stage, after this turn's timers
    // were served.
    Loop().Post([this] { Loop().PerformAfterDelay(0.0, [this] { m_Log.push_back("delayed"); }); });
    Loop().RunTurn();
    EXPECT_TRUE(m_Log.empty());
    Loop().RunTurn();
    EXPECT_EQ(std::vector<std::string> {"delayed"}, m_Log);
}

TEST_F(RunLoopTests, TimersFireByTheClockInTheirModes)
{
    // The clock stands at 100.0, so neither timer is due in the first turn.
    auto repeating = std::make_shared<plat::RunLoopTimer>(101.0, 0.5, [this] { m_Log.push_back("tick"); });
    Loop().AddTimer(repeating, plat::kRunLoopCommonModes);
    Loop().AddTimer(std::make_shared<plat::RunLoopTimer>(100.5, 0.0, [this] { m_Log.push_back("default only"); }), plat::kRunLoopDefaultMode);
    Loop().RunTurn();
    EXPECT_TRUE(m_Log.empty());
    // Both timers are now due, but the "tracking" turn admits only the common-mode one and moves
    // it from 101.0 to 101.5. The default turn after it then fires just the one-shot.
    m_Clock.Set(101.2);
    Loop().RunTurn("tracking");
    EXPECT_EQ(std::vector<std::string> {"tick"}, m_Log);
    Loop().RunTurn();
    EXPECT_EQ((std::vector<std::string> {"tick", "default only"}), m_Log);
    EXPECT_DOUBLE_EQ(101.5, repeating->FireDate());
    // The dates 101.5, 102.0, 102.5 and 103.0 have all come due, yet a single tick is added and
    // the log grows from 2 to 3.
    m_Clock.Set(103.0);
    Loop().RunTurn();
    EXPECT_EQ(3u, m_Log.size()) << "missed ticks are not run twice";
    repeating->Invalidate();
    EXPECT_EQ(0u, Loop().TimerCount());
}

TEST_F(RunLoopTests, RunInModeHandlesPendingInputButLeavesTheMainQueue)
{
    Loop().PostInput([this] { m_Log.push_back("touch"); });
    Loop().Post([this] { m_Log.push_back("task"); });
    // The date has already passed, and the pending input is handled all the same.
    EXPECT_EQ(1u, Loop().RunInMode(plat::kRunLoopDefaultMode, m_Clock.Now() - 1.0));
    EXPECT_EQ(std::vector<std::string> {"touch"}, m_Log);
    EXPECT_EQ(1u, Loop().PendingTaskCount());
}

TEST_F(RunLoopTests, MainQueueAcceptsTasksFromOtherThreads)
{
    plat::DispatchQueue& main = plat::DispatchQueue::Main();
    EXPECT_TRUE(main.IsCurrent());
    plat::SerialDispatchQueue worker("worker");
    worker.Sync([&] {
        EXPECT_FALSE(main.IsCurrent());
        EXPECT_TRUE(worker.IsCurrent());
        main.Async([this] { m_Log.push_back("from worker"); });
    });
    // The task was posted by the worker but runs here, on the thread that turns the loop.
    Loop().RunTurn();
    EXPECT_EQ(std::vector<std::string> {"from worker"}, m_Log);
}

TEST(SerialDispatchQueue, RunsTasksInOrderOneAtATime)
{
    plat::SerialDispatchQueue queue("ordered");
    plat::Semaphore* gate = plat::Semaphore::Create(0);
    std::vector<int> order;
    // Holds up the first task so that the later four pile up behind it; one that overtook it would
    // show in `order`.
    queue.Async([&] { gate->Wait(); order.push_back(1); });
    for (int i = 2; i <= 5; ++i)
        queue.Async([&order, i] { order.push_back(i); });
    gate->AwaitWaiters(1);
    EXPECT_TRUE(order.empty());
    gate->Signal();
    // An empty synchronous task acts as a barrier: it comes after the five earlier ones, so
    // `order` can be read once it returns.
    queue.Sync([] {});
    EXPECT_EQ((std::vector<int> {1, 2, 3, 4, 5}), order);
    plat::Semaphore::Release(gate);
}

TEST(SerialDispatchQueue, DestructorFinishesSubmittedTasks)
{
    // Declared outside the block so that it outlives the queue, whose tasks still write to it
    // during destruction.
    int ran = 0;
    {
        plat::SerialDispatchQueue queue("finishing");
        for (int i = 0; i < 10; ++i)
            queue.Async([&ran] { ++ran; });
    }
    EXPECT_EQ(10, ran);
}
}
