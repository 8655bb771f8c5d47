/*
 * Runs one task record on each of a fixed set of worker threads and blocks the caller until all
 * have answered. Each worker shares a record with the group: RunTasks fills in the task and
 * signals start, and the worker steps through it and signals done. CreateThreads must come before
 * RunTasks, which otherwise finds no records and returns at once.
 */
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Runtime/Logging/Console.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>

HLRTThreadGroup::HLRTThreadGroup(int threadCount)
    : m_ThreadCount(std::max(1, threadCount))
{
}

void HLRTThreadGroup::Release()
{
    delete this;
}

HLRTThreadGroup::~HLRTThreadGroup()
{
    DestroyThreads();
}

void HLRTThreadGroup::CreateThreads()
{
    // Ends the workers of an earlier call, whose records would be overwritten below.
    DestroyThreads();
    m_Threads.assign(size_t(m_ThreadCount), nullptr);
    m_Records.assign(size_t(m_ThreadCount), nullptr);
    ConsolePrintf("Setting up %d worker threads for Enlighten.\n", m_ThreadCount);
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        m_Threads[size_t(i)] = new Thread();
        WorkRecord* record = new WorkRecord();
        // The thread pointer and both events must be in place before Run, as the worker uses them
        // straight away.
        record->thread = m_Threads[size_t(i)];
        record->start.Create();
        record->done.Create();
        m_Records[size_t(i)] = record;
        record->thread->SetName("EnlightenWorker");
        record->thread->Run(&WorkerMain, record, 0, -1);
    }
}

void HLRTThreadGroup::DestroyThreads()
{
    for (size_t i = 0; i < m_Threads.size(); ++i)
    {
        WorkRecord* record = m_Records[i];
        if (record)
        {
            // Set before the signal, so that the woken worker sees it and leaves instead of
            // looking for a task.
            record->quit.store(true, std::memory_order_release);
            record->start.Signal();
        }
        // The worker must have exited before its events and record are destroyed.
        if (m_Threads[i])
            m_Threads[i]->WaitForExit(false);
        delete m_Threads[i];
        if (record)
        {
            record->start.Destroy();
            record->done.Destroy();
        }
        delete record;
    }
    m_Threads.clear();
    m_Records.clear();
}

void HLRTThreadGroup::RunTasks(Enlighten::TaskRecord* tasks)
{
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        WorkRecord* record = m_Records[i];
        // A non-null array needs one task record per thread.
        record->task = tasks ? &tasks[i] : nullptr;
        record->done.Create();
        record->start.Signal();
    }
    // Waiting starts only after all workers are started, so they run side by side.
    for (WorkRecord* record : m_Records)
        record->done.WaitForSignal();
}

void* HLRTThreadGroup::WorkerMain(void* data)
{
    WorkRecord* record = static_cast<WorkRecord*>(data);
    record->thread->SetPriority(1);
    ConsolePrintf("  Thread -> id: %llx -> priority: %d \n", (unsigned long long)(uintptr_t)Thread::GetCurrentThreadID(), record->thread->GetPriority());
    while (!record->quit.load(std::memory_order_acquire))
    {
        record->start.WaitForSignal();
        if (record->quit.load(std::memory_order_acquire))
            return nullptr;
        // The limiter is asked only after a step that reports more to do, so at least one step
        // runs.
        if (Enlighten::TaskRecord* task = record->task)
            while (Enlighten::ExecuteTaskStep(task->context, task->threadIndex) && !(task->limiter && task->limiter->ShouldStop()))
            {
            }
        record->task = nullptr;
        // Start is reset before done is signalled: once done is seen, the caller may signal start
        // again, and a later reset could lose that.
        record->start.Create();
        record->done.Signal();
    }
    return nullptr;
}

int ComputeEnlightenThreadCount(int processorCount, int realtimeGICPUUsage)
{
    const float usage = std::clamp(float(realtimeGICPUUsage) / 100.0f, 0.0f, 1.0f);
    // The product is cut down: 6 processors at 50 percent give 3, at 30 percent 1.8 and so 1.
    const int count = std::min(int(float(processorCount) * usage), processorCount);
    return count < 2 ? 1 : count;
}
