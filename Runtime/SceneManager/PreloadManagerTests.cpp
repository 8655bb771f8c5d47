/*
 * Drives a real PreloadManager and its thread by calling UpdatePreloading as if it were a frame,
 * then compares the order of events the operations logged. RecordingOperation writes to the shared
 * log from both threads, and its fields decide how many integration steps it needs, whether it may
 * activate and whether it holds the thread. Semaphores used as gates stop Perform at a known
 * point, so the results do not depend on thread speed. The fixture keeps a reference to each
 * operation, which lets a test inspect it after the manager has let go.
 */
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"

#include "Runtime/Threads/Thread.h"

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace
{
// What the operations did, in order, from either thread.
struct OperationLog
{
    std::mutex mutex;
    std::vector<std::string> events;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    // Returns a copy, so a test can walk the events while the thread adds more.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(MemLabelId label, OperationLog& log, const char* name)
        : PreloadManagerOperation(label), m_Log(log), m_Name(name) {}
    // The log must outlive the operations, as the last release writes to it.
    ~RecordingOperation() override { m_Log.Add(m_Name + ".destroyed"); }

    void Perform() override
    {
        // Set before the gate, so a test can tell that the operation has left the queue while its
        // Perform is still blocked.
        m_Started = true;
        if (m_Gate != nullptr)
            m_Gate->WaitForSignal();
        m_Log.Add(m_Name + ".perform");
    }
    bool IntegrateTimeSliced(int budgetMs) override
    {
        m_LastBudget = budgetMs;
        // Counts calls, including those made during Perform. With 2 steps the calls return false,
        // false, true, and later ones stay true.
        return m_IntegrateSteps-- <= 0;
    }
    void IntegrateMainThread() override { m_Log.Add(m_Name + ".integrate"); }
    bool GetAllowSceneActivation() override { return m_Allow; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool CanContinueDuringIntegration() override { return m_CanContinue; }

    Semaphore* m_Gate = nullptr;
    std::atomic<bool> m_Started {false};
    int m_IntegrateSteps = 0;
    int m_LastBudget = 0;
    bool m_Allow = true;
    bool m_MustComplete = false;
    bool m_CanContinue = true;

private:
    OperationLog& m_Log;
    std::string m_Name;
};

void LogCompletion(Object*, void* userData)
{
    static_cast<OperationLog*>(userData)->Add("completed");
}

void LogRelease(void* userData)
{
    static_cast<OperationLog*>(userData)->Add("released");
}

class PreloadManagerTests : public testing::Test
{
protected:
    void TearDown() override
    {
        // The manager stops before the fixture gives up its references, so neither the thread nor
        // the queue still uses an operation when it is destroyed.
        manager.Stop();
        for (RecordingOperation* operation : operations)
            operation->Release();
    }

    RecordingOperation& Queue(const char* name, int priority = 0, Semaphore* gate = nullptr)
    {
        RecordingOperation* operation = NewSharedObject<RecordingOperation>(kMemFile, log, name);
        // Priority and gate are set before queuing, because a running thread may take the
        // operation at once.
        operation->SetPriority(priority);
        operation->m_Gate = gate;
        operations.push_back(operation);
        manager.AddToQueue(operation);
        return *operation;
    }

    // Frames until the thread runs the operation's Perform.
    void FramesUntilStarted(RecordingOperation& operation)
    {
        // The frame limit turns a stuck thread into a failed test instead of a hang.
        for (int frame = 0; frame < 20000 && !operation.m_Started; ++frame)
        {
            manager.UpdatePreloading();
            Thread::Sleep(0.0005);
        }
        ASSERT_TRUE(operation.m_Started);
    }

    // Frames until the operation is performed (the thread starts with the first one).
    void FramesUntilPerformed(RecordingOperation& operation)
    {
        // The same frames may also integrate the operation, so it can be kDone by the end; only
        // kQueued counts as failure.
        for (int frame = 0; frame < 20000 && operation.GetState() == PreloadManagerOperation::kQueued; ++frame)
        {
            manager.UpdatePreloading();
            Thread::Sleep(0.0005);
        }
        ASSERT_NE(PreloadManagerOperation::kQueued, operation.GetState());
    }

    // Declared before the manager and so destroyed after it, since operations may log while the
    // manager stops.
    OperationLog log;
    PreloadManager manager;
    std::vector<RecordingOperation*> operations;
};

TEST(PreloadManager, TheBudgetFollowsThePriorityIndex)
{
    // Entry 0 is for index -1 and the last for index 5, the two just outside the table.
    const int expected[] = {4, 2, 4, 10, 4, 50, 4};
    for (int index = -1; index <= 5; ++index)
        EXPECT_EQ(expected[index + 1], PreloadManager::IntegrationBudgetMs(index)) << index;
}

TEST_F(PreloadManagerTests, HigherPriorityOvertakesWaitingOperationsAndEqualOnesKeepTheirOrder)
{
    Semaphore gate;
    RecordingOperation& running = Queue("running", 0, &gate);
    FramesUntilStarted(running);
    // The thread holds "running"; the others wait in the queue.
    Queue("low1", 1);
    Queue("low2", 1);
    Queue("high", 5);
    Queue("lowest", 0);
    // Opened only when all four others are queued, so the thread's next choice sees every
    // priority.
    gate.Signal();
    FramesUntilPerformed(running);
    for (RecordingOperation* operation : operations)
        FramesUntilPerformed(*operation);
    std::vector<std::string> performed;
    // Only the perform events are compared; when the main thread integrates in between varies from
    // run to run.
    for (const std::string& event : log.Events())
        if (event.find(".perform") != std::string::npos)
            performed.push_back(event);
    EXPECT_THAT(performed, ElementsAre("running.perform", "high.perform", "low1.perform", "low2.perform", "lowest.perform"));
}

TEST_F(PreloadManagerTests, AnOperationCompletesOnTheMainThreadOnceItsIntegrationIsDone)
{
    RecordingOperation& operation = Queue("load");
    // Fields can still be set after queuing here, because the thread does not start before the
    // first frame.
    operation.m_IntegrateSteps = 2;
    operation.SetCoroutineCallback(LogCompletion, nullptr, &log, nullptr);
    // One reference is the fixture's, the other the manager's.
    EXPECT_EQ(2, operation.GetReferenceCount());
    FramesUntilPerformed(operation);
    EXPECT_FALSE(operation.IsDone());
    while (!operation.IsDone())
        manager.UpdatePreloading();
    // The default priority index 1 gives 4 ms. A step that is not finished ends its frame, so the
    // completing step is the first of its frame and gets the full budget.
    EXPECT_EQ(4, operation.m_LastBudget);
    EXPECT_THAT(log.Events(), ElementsAre("load.perform", "load.integrate"));
    EXPECT_EQ(1, operation.GetReferenceCount());
    EXPECT_FALSE(manager.HasPendingOperations());
}

TEST_F(PreloadManagerTests, HeldActivationStaysIntegratedUntilAllowedOrWaitedFor)
{
    RecordingOperation& held = Queue("held");
    held.m_Allow = false;
    FramesUntilPerformed(held);
    // Nothing is left to integrate, so only the activation flag holds the operation through these
    // frames.
    for (int frame = 0; frame < 3; ++frame)
        manager.UpdatePreloading();
    EXPECT_FALSE(held.IsDone());
    EXPECT_TRUE(manager.HasPendingOperations());
    manager.WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(held.IsDone());
    // The wait raises the index to 4 and must restore it.
    EXPECT_EQ(PreloadManager::kDefaultPriorityIndex, manager.GetPriorityIndex());
}

TEST_F(PreloadManagerTests, AnOperationThatMustCompleteNextFrameCompletesEverything)
{
    RecordingOperation& slow = Queue("slow");
    slow.m_IntegrateSteps = 3;
    slow.m_Allow = false;
    RecordingOperation& urgent = Queue("urgent");
    urgent.m_MustComplete = true;
    // One frame is enough: the urgent operation is behind the slow one, so the slow one has to
    // finish too, despite its three extra steps and its activation being off.
    manager.UpdatePreloading();
    EXPECT_TRUE(slow.IsDone());
    EXPECT_TRUE(urgent.IsDone());
    EXPECT_FALSE(manager.HasPendingOperations());
}

TEST_F(PreloadManagerTests, AnOperationThatCannotContinueHoldsTheThreadUntilItIsDone)
{
    RecordingOperation& exclusive = Queue("exclusive");
    exclusive.m_CanContinue = false;
    exclusive.m_Allow = false;
    // The next operation's Perform waits at a gate, so the test decides which frame may see it
    // performed: one running while the thread finishes it would integrate it in the same frame.
    Semaphore gate;
    RecordingOperation& next = Queue("next", 0, &gate);
    FramesUntilPerformed(exclusive);
    // The exclusive operation is performed but not activated, so the thread stays parked and these
    // frames must not get the next one read.
    for (int frame = 0; frame < 20; ++frame)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.0005);
    }
    EXPECT_EQ(PreloadManagerOperation::kQueued, next.GetState());
    exclusive.m_Allow = true;
    manager.UpdatePreloading();
    EXPECT_TRUE(exclusive.IsDone());
    FramesUntilStarted(next);
    // The thread has moved on to the next operation, but the gate keeps its perform event out of
    // the log.
    EXPECT_THAT(log.Events(), ElementsAre("exclusive.perform", "exclusive.integrate"));
    gate.Signal();
    // No frame runs until the thread is done with it.
    for (int wait = 0; wait < 20000 && next.GetState() == PreloadManagerOperation::kQueued; ++wait)
        Thread::Sleep(0.0005);
    ASSERT_NE(PreloadManagerOperation::kQueued, next.GetState());
    EXPECT_THAT(log.Events(), ElementsAre("exclusive.perform", "exclusive.integrate", "next.perform"));
    manager.UpdatePreloading();
    EXPECT_THAT(log.Events(), ElementsAre("exclusive.perform", "exclusive.integrate", "next.perform", "next.integrate"));
}

// The unload deletes objects on the main thread: no load may read objects meanwhile.
TEST(UnloadUnusedAssetsOperation, HoldsThePreloadThreadUntilItIsDone)
{
    UnloadUnusedAssetsOperation* operation = NewSharedObject<UnloadUnusedAssetsOperation>(kMemFile, true);
    EXPECT_FALSE(operation->CanContinueDuringIntegration());
    operation->Release();
}

TEST_F(PreloadManagerTests, StoppingCompletesIntegratingOperationsAndDropsQueuedOnes)
{
    // The thread waits for "running" to be done, so "queued" is never taken.
    RecordingOperation& running = Queue("running");
    running.m_Allow = false;
    running.m_CanContinue = false;
    RecordingOperation& queued = Queue("queued");
    queued.SetCoroutineCallback(LogCompletion, nullptr, &log, LogRelease);
    FramesUntilPerformed(running);
    // The thread is held at this point, so Stop has to complete "running" to free it, ignoring
    // that activation is off. Quit is already signalled by then, so the freed thread leaves
    // without taking "queued".
    manager.Stop();
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_TRUE(running.IsDone());
    EXPECT_FALSE(queued.IsDone());
    // The manager has dropped its reference, leaving the fixture's.
    EXPECT_EQ(1, queued.GetReferenceCount());
    // The dropped operation only has its callback data released; the completion callback itself is
    // not run.
    EXPECT_THAT(log.Events(), ElementsAre("running.perform", "running.integrate", "released"));
    EXPECT_FALSE(manager.HasPendingOperations());
}
}
