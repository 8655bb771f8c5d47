#pragma once

#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/PlatformThread.h"

#include <atomic>
#include <cstdint>

// One engine thread. Each thread sets up its own temporary allocator (of the record's size)
// when it starts and releases it when its routine returns.
class Thread
{
public:
    using ThreadRoutine = void* (*)(void* userData);
    using ThreadID = CurrentThread::ThreadID;

    static constexpr int kDefaultPriority = 2;
    static constexpr uint32_t kDefaultTempAllocatorSize = 64 * 1024;

    Thread() = default;
    // Joins a thread still running, so its routine never outlives the record.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0: the system's default stack. The affinity mask is kept but has no effect.
    void Run(ThreadRoutine routine, void* userData, uint32_t stackSize = 0, int affinityMask = -1);
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }

    void SignalQuit();
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    void WaitForExit(bool signalQuit = true);

    // Priority index 0 (lowest) to 5 (highest).
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }
    // The name must outlive the thread.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    void SetTempAllocatorSize(uint32_t size) { m_TempAllocatorSize = size; }
    uint32_t GetTempAllocatorSize() const { return m_TempAllocatorSize; }
    bool IsCurrentThread() const { return m_Thread.IsCurrentThread(); }
    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID() { return CurrentThread::GetID(); }
    // Records the calling thread as the main thread (once, at start-up).
    static ThreadID SetMainThreadID() { return CurrentThread::SetAsMainThread(); }
    static ThreadID GetMainThreadID() { return CurrentThread::GetMainThreadID(); }
    static bool CurrentThreadIsMainThread() { return CurrentThread::IsMainThread(); }

private:
    static void* RunThreadWrapper(void* thread);

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    ThreadRoutine m_EntryPoint = nullptr;
    std::atomic<bool> m_Running {false};
    std::atomic<bool> m_QuitRequested {false};
    int m_Priority = kDefaultPriority;
    uint32_t m_TempAllocatorSize = kDefaultTempAllocatorSize;
    const char* m_Name = nullptr;

    friend class PlatformThread;
};
