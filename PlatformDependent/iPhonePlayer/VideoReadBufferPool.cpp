/*
 * Keeps used read buffers in one list per size class so that a later read can reuse them. Take
 * pops a buffer from the list its byte count maps to, or allocates one of the full class size;
 * GiveBack appends a buffer to a list, and Tick frees those left idle too long. Each list has its
 * own spin lock, while an atomic total across the lists decides when the timer starts and stops.
 */
#include "PlatformDependent/iPhonePlayer/VideoReadBufferPool.h"

#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/SimpleLock.h"

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace VideoReadBufferPool
{
namespace
{
struct Entry
{
    void* buffer;
    int32_t age;
};

// A word set from 0 by compare-and-swap; waiters spin with a yield between attempts.
class SpinLock
{
public:
    void Lock()
    {
        int expected = 0;
        while (!m_Word.compare_exchange_weak(expected, 1, std::memory_order_acquire))
        {
            // A failed exchange stores the value it saw, 1, in expected; without the reset the
            // next try could swap 1 for 1 and enter a held lock.
            expected = 0;
            std::this_thread::yield();
        }
    }
    void Unlock() { m_Word.store(0, std::memory_order_release); }

private:
    std::atomic<int> m_Word {0};
};

struct SizeClass
{
    // Oldest at the front: GiveBack and Take both work at the back, so ages never rise from front
    // to back.
    std::deque<Entry> entries;
    SpinLock lock;
};

SizeClass* s_Classes = nullptr;
// Take and GiveBack change this after releasing the list lock, so a Take may subtract before the
// GiveBack of that buffer adds; the total can dip to -1, hence the <= 0 tests.
std::atomic<int> s_Pooled {0};
SimpleLock s_TimerLock;
std::shared_ptr<plat::RunLoopTimer>* s_Timer = nullptr;

void Initialize(void*)
{
    void* memory = LabelledAlloc(sizeof(SizeClass) * kClassCount, 16, kMemVideo, __FILE__, __LINE__);
    s_Classes = static_cast<SizeClass*>(memory);
    for (int k = 0; k < kClassCount; ++k)
        new (&s_Classes[k]) SizeClass();
}

void Cleanup(void*)
{
    // Clear must come first: entries hold raw pointers, which the deque destructors would drop
    // without freeing.
    Clear();
    for (int k = 0; k < kClassCount; ++k)
        s_Classes[k].~SizeClass();
    LabelledFree(s_Classes, kMemVideo);
    s_Classes = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_Registration(Initialize, Cleanup, 0);

// Classes exist from module initialization; a pool used before it (tests) makes them then.
SizeClass* Classes()
{
    if (s_Classes == nullptr)
        Initialize(nullptr);
    return s_Classes;
}

void StartTimer()
{
    SimpleLock::AutoLock lock(s_TimerLock);
    if (s_Timer != nullptr || s_Pooled.load() <= 0)
        return;
    s_Timer = new std::shared_ptr<plat::RunLoopTimer>(std::make_shared<plat::RunLoopTimer>(plat::Now(), 1.0, [] { Tick(); }));
    plat::RunLoop::Main().AddTimer(*s_Timer, plat::kRunLoopCommonModes);
}

void StopTimer()
{
    SimpleLock::AutoLock lock(s_TimerLock);
    // Read again under the lock: a GiveBack may have raised the total since the caller looked, and
    // the timer must then keep running.
    if (s_Timer == nullptr || s_Pooled.load() > 0)
        return;
    (*s_Timer)->Invalidate();
    delete s_Timer;
    s_Timer = nullptr;
}
}

int SizeClassOf(size_t bytes)
{
    // 131072 bytes stop at shift 17, class 0; 131073 need shift 18, class 1.
    int shift = 0;
    while ((size_t(1) << shift) < bytes)
        ++shift;
    return shift > kSmallestClassShift ? shift - kSmallestClassShift : 0;
}

size_t ClassSize(int sizeClass)
{
    return size_t(1) << (sizeClass + kSmallestClassShift);
}

void* Take(size_t bytes)
{
    int k = SizeClassOf(bytes);
    if (k >= kClassCount)
        return nullptr;
    SizeClass& sizeClass = Classes()[k];
    sizeClass.lock.Lock();
    if (!sizeClass.entries.empty())
    {
        void* buffer = sizeClass.entries.back().buffer;
        sizeClass.entries.pop_back();
        sizeClass.lock.Unlock();
        s_Pooled.fetch_sub(1);
        return buffer;
    }
    sizeClass.lock.Unlock();
    return LabelledAlloc(ClassSize(k), 16, kMemVideo, __FILE__, __LINE__);
}

void GiveBack(void* buffer, size_t length)
{
    if (buffer == nullptr)
        return;
    int k = SizeClassOf(length);
    // A buffer that delivered nothing tells nothing of its size: it is not filed.
    if (length == 0 || k >= kClassCount)
    {
        LabelledFree(buffer, kMemVideo);
        return;
    }
    SizeClass& sizeClass = Classes()[k];
    sizeClass.lock.Lock();
    sizeClass.entries.push_back({buffer, 0});
    sizeClass.lock.Unlock();
    if (s_Pooled.fetch_add(1) + 1 == 1)
        StartTimer();
}

void Tick()
{
    for (int k = 0; k < kClassCount; ++k)
    {
        SizeClass& sizeClass = Classes()[k];
        std::vector<void*> freed;
        sizeClass.lock.Lock();
        // The age limit is 10 minus the buffers still listed, but at least 1, so fuller lists
        // shrink sooner. With 3 entries the front one goes at age 8 or more, and the next then
        // needs 9. A lone buffer goes on its 11th tick, when its age is 10.
        int threshold = 10 - static_cast<int>(sizeClass.entries.size());
        size_t taken = 0;
        while (taken < sizeClass.entries.size() && sizeClass.entries[taken].age > std::max(threshold, 1))
        {
            freed.push_back(sizeClass.entries[taken].buffer);
            s_Pooled.fetch_sub(1);
            ++threshold;
            ++taken;
        }
        sizeClass.entries.erase(sizeClass.entries.begin(), sizeClass.entries.begin() + static_cast<std::ptrdiff_t>(taken));
        for (Entry& entry : sizeClass.entries)
            ++entry.age;
        sizeClass.lock.Unlock();
        // Freed after the unlock, so that no thread spins on the list meanwhile.
        for (void* buffer : freed)
            LabelledFree(buffer, kMemVideo);
    }
    if (s_Pooled.load() <= 0)
        StopTimer();
}

int PooledCount()
{
    return s_Pooled.load();
}

int PooledCountOfClass(int sizeClass)
{
    SizeClass& c = Classes()[sizeClass];
    c.lock.Lock();
    int count = static_cast<int>(c.entries.size());
    c.lock.Unlock();
    return count;
}

bool IsTimerRunning()
{
    SimpleLock::AutoLock lock(s_TimerLock);
    return s_Timer != nullptr;
}

void Clear()
{
    for (int k = 0; s_Classes != nullptr && k < kClassCount; ++k)
    {
        SizeClass& sizeClass = s_Classes[k];
        sizeClass.lock.Lock();
        std::deque<Entry> entries;
        entries.swap(sizeClass.entries);
        sizeClass.lock.Unlock();
        for (Entry& entry : entries)
        {
            s_Pooled.fetch_sub(1);
            LabelledFree(entry.buffer, kMemVideo);
        }
    }
    StopTimer();
}
}
