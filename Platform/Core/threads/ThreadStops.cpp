/*
 * Keeps a fixed list of stop callbacks and runs them at tear-down, newest first. TearDownStop puts
 * one owner on that list: Arm registers it, Disarm takes it off, and Run is the callback that
 * forwards to the owner's stop with the stored bound. The list's lock and a TearDownStop's own
 * mutex are never held together, so they cannot deadlock against each other.
 */
#include "Platform/Core/threads/ThreadStops.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/threads/UnscannedStatic.h"

#include <mutex>

namespace
{
struct ThreadStopEntry
{
    AllocatorThreadStop stop;
    void* data;
};
constexpr int kMaxThreadStops = 32;
// Plain statics: the list is used at start-up and at the very end, around every allocator. Any
// thread may register, so the script runtime's walk of the statics reads none of them.
constinit std::mutex g_ThreadStopLock PLAT_UNSCANNED_STATIC;
constinit ThreadStopEntry g_ThreadStops[kMaxThreadStops] PLAT_UNSCANNED_STATIC = {};
constinit int g_ThreadStopCount PLAT_UNSCANNED_STATIC = 0;
}

void RegisterAllocatorThreadStop(AllocatorThreadStop stop, void* data)
{
    std::lock_guard<std::mutex> lock(g_ThreadStopLock);
    // Stops that were run or unregistered free their place; the 33rd held at once aborts.
    if (g_ThreadStopCount == kMaxThreadStops)
        plat::Abort("ThreadStops: too many thread stops registered");
    g_ThreadStops[g_ThreadStopCount++] = {stop, data};
}

void UnregisterAllocatorThreadStop(AllocatorThreadStop stop, void* data)
{
    std::lock_guard<std::mutex> lock(g_ThreadStopLock);
    for (int i = 0; i < g_ThreadStopCount; ++i)
    {
        // Both parts must match, since every TearDownStop registers the same function and differs
        // by its data. A pair not on the list is ignored.
        if (g_ThreadStops[i].stop == stop && g_ThreadStops[i].data == data)
        {
            // Newest first stays the order of the rest.
            for (int j = i + 1; j < g_ThreadStopCount; ++j)
                g_ThreadStops[j - 1] = g_ThreadStops[j];
            --g_ThreadStopCount;
            return;
        }
    }
}

void RunAllocatorThreadStops()
{
    for (;;)
    {
        ThreadStopEntry entry;
        {
            std::lock_guard<std::mutex> lock(g_ThreadStopLock);
            if (g_ThreadStopCount == 0)
                return;
            // Taken off before it is called: A, B, C run as C, B, A, and a stop that unregisters
            // itself finds nothing to remove. One registered meanwhile is picked up by the next
            // round.
            entry = g_ThreadStops[--g_ThreadStopCount];
        }
        entry.stop(entry.data);
    }
}

void TearDownStop::Arm(std::chrono::milliseconds bound)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Bound = bound;
        // Arming again replaces the bound and keeps the existing place in the list.
        if (m_Armed)
            return;
        m_Armed = true;
    }
    RegisterAllocatorThreadStop(&TearDownStop::Run, this);
}

void TearDownStop::Disarm()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Armed)
            return;
        m_Armed = false;
    }
    UnregisterAllocatorThreadStop(&TearDownStop::Run, this);
}

void TearDownStop::Run(void* data)
{
    auto* stop = static_cast<TearDownStop*>(data);
    std::chrono::milliseconds bound;
    {
        std::lock_guard<std::mutex> lock(stop->m_Mutex);
        // The list has already dropped this entry, so a later Disarm returns at once and a later
        // Arm registers anew.
        stop->m_Armed = false;
        bound = stop->m_Bound;
    }
    // Called without the mutex, so the owner's stop may itself call Disarm.
    stop->m_Stop(stop->m_Owner, bound);
}
