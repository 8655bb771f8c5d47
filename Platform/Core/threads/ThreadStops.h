#pragma once

#include <chrono>
#include <mutex>

// A thread that frees engine memory and is not an engine thread (those leave at their end)
// registers how it is stopped: the main thread's tear-down of the memory manager stops every
// one still registered, newest first, before the allocators go (a free running into an
// allocator being destroyed is undefined).
using AllocatorThreadStop = void (*)(void* data);
void RegisterAllocatorThreadStop(AllocatorThreadStop stop, void* data);
void UnregisterAllocatorThreadStop(AllocatorThreadStop stop, void* data);
// How long a stop waits for its thread to end before leaving it (a transfer or page still
// running past it is left to finish).
inline constexpr std::chrono::milliseconds kThreadStopWait {2000};
// Called by the tear-down; each stop runs outside the list's lock (it may unregister others).
void RunAllocatorThreadStops();

// An owner's bounded stop at the tear-down: registered once however often it is armed, run with
// the latest bound. The owner disarms it before it stops its threads on its own.
class TearDownStop
{
public:
    using Stop = bool (*)(void* owner, std::chrono::milliseconds bound);
    TearDownStop(Stop stop, void* owner)
        : m_Stop(stop), m_Owner(owner) {}
    TearDownStop(const TearDownStop&) = delete;
    TearDownStop& operator=(const TearDownStop&) = delete;

    void Arm(std::chrono::milliseconds bound);
    void Disarm();

private:
    static void Run(void* data);

    Stop m_Stop;
    void* m_Owner;
    std::mutex m_Mutex;
    std::chrono::milliseconds m_Bound {0};
    bool m_Armed = false;
};
