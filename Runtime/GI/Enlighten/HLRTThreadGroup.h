#pragma once

#include "Platform/GI/EnlightenUpdateManager.h"
#include "PlatformDependent/iPhonePlayer/PlatformSemaphore.h"

#include <atomic>
#include <vector>

class Thread;

// Worker threads for the realtime GI solver: "EnlightenWorker" x the count, each idle on its
// start semaphore until RunTasks hands it a task record, then signalling its done semaphore.
class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int threadCount);
    void Release() override;
    ~HLRTThreadGroup() override;
    void CreateThreads() override;
    void DestroyThreads() override;
    int GetNumThreads() override { return m_ThreadCount; }
    void RunTasks(Enlighten::TaskRecord* tasks) override;

private:
    struct WorkRecord
    {
        Thread* thread = nullptr;
        Enlighten::TaskRecord* task = nullptr;
        PlatformSemaphore start;
        PlatformSemaphore done;
        std::atomic<bool> quit {false};
    };
    static void* WorkerMain(void* record);

    int m_ThreadCount;
    std::vector<Thread*> m_Threads;
    std::vector<WorkRecord*> m_Records;
};

// The solver's thread count: the processors times the tier's realtime GI CPU usage (percent,
// clamped to 0-100), truncated; 1 below 2.
int ComputeEnlightenThreadCount(int processorCount, int realtimeGICPUUsage);
