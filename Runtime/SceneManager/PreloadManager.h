#pragma once

#include <atomic>

#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/dynamic_array.h"

class PreloadManagerOperation;

// The one queue of asynchronous loads and its thread, "ZizavPreload": the thread performs the
// queued operations one at a time, highest priority first; the main thread integrates them
// within a per-frame budget and completes them.
class PreloadManager
{
public:
    // Single-step mode bits.
    enum
    {
        // Stopping: the thread is not started and activation is not waited for.
        kStepStopping = 1 << 0,
        // Waiting for everything: activation is not waited for.
        kStepWaitForAll = 1 << 1,
    };
    static constexpr uint32_t kThreadStackSize = 131072;
    static constexpr uint32_t kThreadTempAllocatorSize = 262144;
    static constexpr int kDefaultPriorityIndex = 1;
    static constexpr int kWaitForAllPriorityIndex = 4;
    static constexpr int kWaitForAllBudgetMs = 16;

    PreloadManager();
    // Stops the thread first.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference and wakes the thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // Once per frame: integrates within the budget of the priority index, or completes
    // everything when a pending operation must complete next frame.
    void UpdatePreloading();
    void WaitForAllAsyncOperationsToComplete();
    // One integration step; true when an operation was completed.
    bool UpdatePreloadingSingleStep(int modeBits, int budgetMs);
    bool HasPendingOperations();
    // Completes what is integrating, joins the thread and drops what was never performed
    // (its completion is still invoked). The manager can take work again afterwards.
    void Stop();

    // The background-loading priority index: 0 to 4 give budgets of 2, 4, 10, 4 and 50 ms per
    // frame; any other value 4 ms.
    void SetPriorityIndex(int index) { m_Thread.SetPriority(index); }
    int GetPriorityIndex() const { return m_Thread.GetPriority(); }
    static int IntegrationBudgetMs(int priorityIndex);

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }

    // On, each frame's integration first waits for the thread to finish the reads it has, so
    // a load lands on the same frame however fast the thread is (deterministic runs).
    static void SetWaitsForReads(bool waits);

private:
    static void* PreloadThread(void* userData);
    void StartThreadIfNeeded();
    void RunOneOperation();
    void Complete(PreloadManagerOperation* operation);
    void WaitForReads();

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_Integrating;
    ScriptingDomainPtr m_Domain;
    // The thread waits for an operation's integration before it reads the next one.
    std::atomic<bool> m_HeldForIntegration {false};
};

// Made on the first call.
PreloadManager& GetPreloadManager();
// Null until made.
PreloadManager* GetPreloadManagerPtr();
// Stops and frees the manager.
void DeletePreloadManager();

// Nanoseconds of the process clock, the unit of the operations' timings.
uint64_t GetPreloadTicks();
