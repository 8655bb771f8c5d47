/*
 * Moves each queued load through two stages: the preload thread performs it, then the main thread
 * integrates and completes it. AddToQueue puts an operation in m_Queue and signals;
 * RunOneOperation moves the chosen one to m_Integrating before performing it, and
 * UpdatePreloadingSingleStep works on the front of that array until Complete removes it.
 * m_QueueMutex guards both arrays and is released before an operation's Perform, integration or
 * completion runs. The thread starts with the first main-thread step that finds work queued, so
 * nothing is read until frames run.
 */
#include "Runtime/SceneManager/PreloadManager.h"

#include "Platform/Core/queues/Clock.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/PooledHeapAllocator.h"
#include "Runtime/Misc/TimeUtility.h"
#include "Runtime/SceneManager/PreloadManagerOperation.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <atomic>
#include <limits>

namespace
{
PreloadManager* s_PreloadManager = nullptr;
std::atomic<bool> s_WaitsForReads {false};

constexpr int kIntegrationBudgets[] = {2, 4, 10, 4, 50};
constexpr int kOtherIntegrationBudget = 4;

float TicksToMilliseconds(uint64_t ticks)
{
    return static_cast<float>(static_cast<double>(TicksToNanoseconds(ticks)) * 1e-9 * 1000.0);
}

double MillisecondsSince(uint64_t startTicks)
{
    return static_cast<double>(TicksToNanoseconds(GetPreloadTicks() - startTicks)) * 1e-6;
}
}

uint64_t GetPreloadTicks()
{
    // A clock reading of 1.5 becomes 1500000000.
    return static_cast<uint64_t>(plat::GetClock().Now() * 1e9);
}

PreloadManager::PreloadManager()
    : m_Queue(kMemDynamicArray)
    , m_Integrating(kMemDynamicArray)
    , m_Domain(nullptr)
{
    m_Thread.SetName("ZizavPreload");
    m_Thread.SetPriority(kDefaultPriorityIndex);
}

PreloadManager::~PreloadManager()
{
    Stop();
}

int PreloadManager::IntegrationBudgetMs(int priorityIndex)
{
    // The index is the thread's priority and may be any int, so both ends are checked: -1 and 5
    // both fall back to 4 ms.
    if (priorityIndex < 0 || priorityIndex >= static_cast<int>(sizeof(kIntegrationBudgets) / sizeof(kIntegrationBudgets[0])))
        return kOtherIntegrationBudget;
    return kIntegrationBudgets[priorityIndex];
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    // The queue's reference is taken before the operation becomes visible to the thread. Complete
    // drops it, or Stop for an operation that was never taken.
    operation->Retain();
    {
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(operation);
    }
    // One signal per operation, matching the one operation RunOneOperation takes per wake. Signals
    // given before the thread starts are kept by the semaphore.
    m_WorkSemaphore.Signal();
}

bool PreloadManager::HasPendingOperations()
{
    // An operation moves between the arrays under this same lock, so one changing arrays is not
    // missed here.
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_Queue.empty() || !m_Integrating.empty();
}

void PreloadManager::StartThreadIfNeeded()
{
    if (m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Queue.empty())
            return;
    }
    // The domain is fetched on the calling thread and left in m_Domain for the new thread to
    // attach to, so it must be set before Run.
    m_Domain = scripting_domain_get();
    m_Thread.SetTempAllocatorSize(kThreadTempAllocatorSize);
    m_Thread.Run(PreloadThread, this, kThreadStackSize);
}

void* PreloadManager::PreloadThread(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    // Stays null when the thread needs no attaching, so the end of the thread detaches only what
    // was attached here.
    ScriptingThreadPtr attached = nullptr;
    if (manager.m_Domain != nullptr && !scripting_thread_is_attached())
        attached = scripting_thread_attach(manager.m_Domain);
    manager.m_Domain = nullptr;
    while (true)
    {
        manager.m_WorkSemaphore.WaitForSignal();
        // Quit is tested after the wake and before any work, so a stopping manager leaves the
        // remaining queue untouched even when signals are left.
        if (manager.m_Thread.IsQuitSignaled())
            break;
        manager.RunOneOperation();
    }
    if (attached != nullptr)
        scripting_thread_detach(attached);
    return nullptr;
}

void PreloadManager::RunOneOperation()
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The strict comparison keeps the earliest of equal priorities. With priorities 1, 1, 5, 0
        // index 2 is chosen, and the next round takes the first of the two ones.
        size_t chosen = 0;
        for (size_t i = 1; i < m_Queue.size(); ++i)
            if (m_Queue[i]->GetPriority() > m_Queue[chosen]->GetPriority())
                chosen = i;
        if (m_Queue.empty())
            return;
        operation = m_Queue[chosen];
        m_Queue.erase(m_Queue.begin() + chosen);
        // The operation enters m_Integrating while its state is still kQueued. The main thread can
        // therefore call IntegrateTimeSliced while Perform is running, and an override must cope
        // with both at once.
        m_Integrating.push_back(operation);
    }
    operation->m_PerformStartTicks = GetPreloadTicks();
    // A read's first touches of the pooled heap are scattered over many chunk groups: whole huge
    // pages for them would each be cleared at the first touch, mostly unused.
    PooledHeapAllocator::HoldHugePages();
    operation->Perform();
    PooledHeapAllocator::ReleaseHugePages();
    operation->m_PerformTicks = GetPreloadTicks() - operation->m_PerformStartTicks;
    // Asked before the state is published: once it reads kPerformed, the main thread may complete
    // and release the operation, so it is not touched after that.
    const bool canContinue = operation->CanContinueDuringIntegration();
    operation->m_State.store(PreloadManagerOperation::kPerformed, std::memory_order_seq_cst);
    if (!canContinue)
    {
        // Tells WaitForReads that the thread is parked, and queued work will not move until the
        // main thread completes this operation.
        m_HeldForIntegration.store(true, std::memory_order_seq_cst);
        m_IntegrationSemaphore.WaitForSignal();
        m_HeldForIntegration.store(false, std::memory_order_seq_cst);
    }
}

bool PreloadManager::UpdatePreloadingSingleStep(int modeBits, int budgetMs)
{
    if ((modeBits & kStepStopping) == 0)
        StartThreadIfNeeded();

    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Integrating.empty())
            return false;
        // Only the front is stepped, so operations complete in the order they were taken, and one
        // that waits for activation holds back those behind it.
        operation = m_Integrating[0];
    }
    const uint64_t start = GetPreloadTicks();
    const bool integrated = operation->IntegrateTimeSliced(budgetMs);
    operation->m_TimeSlicedTicks += GetPreloadTicks() - start;
    // IntegrateTimeSliced may report nothing left while Perform is still running, so the state is
    // checked as well.
    if (!integrated || operation->GetState() != PreloadManagerOperation::kPerformed)
        return false;
    if (!operation->GetAllowSceneActivation() && (modeBits & (kStepStopping | kStepWaitForAll)) == 0)
        return false;
    Complete(operation);
    return true;
}

void PreloadManager::Complete(PreloadManagerOperation* operation)
{
    {
        // Removed before it is integrated, so HasPendingOperations no longer counts it during
        // IntegrateMainThread and the completion callback.
        Mutex::AutoLock lock(m_QueueMutex);
        for (size_t i = 0; i < m_Integrating.size(); ++i)
            if (m_Integrating[i] == operation)
            {
                m_Integrating.erase(m_Integrating.begin() + i);
                break;
            }
    }
    const uint64_t start = GetPreloadTicks();
    operation->IntegrateMainThread();
    const uint64_t integrateMainThreadTicks = GetPreloadTicks() - start;
    // Lets the held thread go as soon as the objects are integrated. The next read may begin
    // before the timings and completion below.
    if (!operation->CanContinueDuringIntegration())
        m_IntegrationSemaphore.Signal();
    operation->ReportTimings(TicksToMilliseconds(operation->m_PerformTicks), TicksToMilliseconds(integrateMainThreadTicks),
        TicksToMilliseconds(operation->m_TimeSlicedTicks), TicksToMilliseconds(GetPreloadTicks() - operation->m_PerformStartTicks));
    // Set before the completion is invoked, so a callback sees IsDone as true. The release comes
    // last because it may destroy the operation.
    operation->m_State.store(PreloadManagerOperation::kDone, std::memory_order_seq_cst);
    operation->InvokeCompletion();
    operation->Release();
}

void PreloadManager::UpdatePreloading()
{
    bool mustComplete = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
        for (PreloadManagerOperation* operation : m_Integrating)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
    }
    if (mustComplete)
    {
        WaitForAllAsyncOperationsToComplete();
        return;
    }
    const bool waits = s_WaitsForReads.load(std::memory_order_relaxed);
    if (waits)
        WaitForReads();
    // Waiting, a budget of real time would again make the frame depend on the machine's speed.
    const int budget = waits ? std::numeric_limits<int>::max() : IntegrationBudgetMs(GetPriorityIndex());
    const uint64_t start = GetPreloadTicks();
    double remaining = budget;
    // Each step gets the whole milliseconds left: with a budget of 4 and 1.5 ms used, the next
    // step gets 2. The loop ends below 1 ms or when a step completes nothing, and since the
    // smallest budget is 2 every such frame takes at least one step.
    while (remaining >= 1.0 && UpdatePreloadingSingleStep(0, static_cast<int>(remaining)))
        remaining = budget - MillisecondsSince(start);
}

void PreloadManager::SetWaitsForReads(bool waits)
{
    s_WaitsForReads.store(waits, std::memory_order_relaxed);
}

void PreloadManager::WaitForReads()
{
    while (m_Thread.IsRunning())
    {
        bool reading = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // An operation here that is still kQueued is inside Perform.
            for (PreloadManagerOperation* operation : m_Integrating)
                reading = operation->GetState() == PreloadManagerOperation::kQueued || reading;
            // Queued work counts only while the thread is free to take it. Waiting for a held
            // thread would never end, as its release comes from the main thread, which is the one
            // waiting here.
            reading = (!m_Queue.empty() && !m_HeldForIntegration.load(std::memory_order_seq_cst)) || reading;
        }
        if (!reading)
            return;
        Thread::Sleep(0.001);
    }
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    // The budget index and the thread's priority are one value, so it is raised for the wait and
    // put back afterwards.
    const int previous = GetPriorityIndex();
    SetPriorityIndex(kWaitForAllPriorityIndex);
    while (HasPendingOperations())
    {
        UpdatePreloadingSingleStep(kStepWaitForAll, kWaitForAllBudgetMs);
        // An operation is either integrated at once or still being read by the thread.
        if (!HasPendingOperations())
            break;
        Thread::Sleep(0.01);
        Thread::Sleep(0.001);
    }
    SetPriorityIndex(previous);
}

void PreloadManager::Stop()
{
    if (m_Thread.IsRunning())
    {
        // Quit is signalled first, so that the thread woken by the semaphore finds it set.
        m_Thread.SignalQuit();
        m_WorkSemaphore.Signal();
    }
    while (true)
    {
        {
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Thread.IsRunning() && m_Integrating.empty())
                break;
        }
        // Integration goes on while the thread winds down, because the thread may be held until
        // its operation completes; joining it at once would then block for good.
        if (!UpdatePreloadingSingleStep(kStepStopping, 1 << 30))
            Thread::Sleep(0.01);
    }
    m_Thread.WaitForExit(false);
    // Signals left for operations never taken would wake a later thread for nothing.
    m_WorkSemaphore.Reset();
    dynamic_array<PreloadManagerOperation*> dropped(kMemTempAlloc);
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Swapped out so that the completions run without the lock and can use the manager.
        dropped.swap(m_Queue);
    }
    for (PreloadManagerOperation* operation : dropped)
    {
        // The state is still kQueued here, so a dropped operation reports that it is not done.
        operation->InvokeCompletion();
        operation->Release();
    }
    m_Domain = nullptr;
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = ZIZAV_NEW(PreloadManager, kMemManager)();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void DeletePreloadManager()
{
    if (s_PreloadManager == nullptr)
        return;
    // The pointer stays set while stopping, so a completion callback asking for the manager gets
    // this one instead of making another.
    s_PreloadManager->Stop();
    ZIZAV_DELETE(s_PreloadManager, kMemManager);
    s_PreloadManager = nullptr;
}
