#define GC_THREADS
#include <gc.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sched.h>
#include <unistd.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

namespace
{

std::atomic<bool> gHeapReady {false};
std::atomic<unsigned> gCollectEvery {0};
std::atomic<unsigned> gAllocations {0};

void CountAllocation()
{
    unsigned every = gCollectEvery.load(std::memory_order_relaxed);
    if (every != 0 && gAllocations.fetch_add(1, std::memory_order_relaxed) % every == every - 1)
        GC_gcollect();
}

void* CheckAllocation(void* memory)
{
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void RunFinalizer(void* object, void*)
{
    try
    {
        static_cast<System::Object*>(object)->Finalize();
    }
    catch (...)
    {
        // A finalizer's failure has no caller to reach.
    }
}

// The client data that marks a finalizable object (never the object itself: the collector
// scans client data, which would keep the object alive).
char gRunFinalize;

// The object's lock goes with it, after its Finalize when its class is finalizable.
void RunFinalizerAndReleaseMonitor(void* object, void* runFinalize)
{
    if (runFinalize == &gRunFinalize)
        RunFinalizer(object, nullptr);
    ReleaseMonitor(static_cast<System::Object*>(object));
}

// The collector sizes its parallel marking by the machine's processors: held to fewer CPUs
// (taskset, a container's cpuset) the process ran a marker per processor, all fighting the main
// thread for those few at every collection. The markers count the initiating thread, so one
// CPU leaves no marker thread. The user's own GC_MARKERS (or GC_NPROCS) wins.
void FitMarkersToAllowedCpus()
{
    if (std::getenv("GC_MARKERS") != nullptr || std::getenv("GC_NPROCS") != nullptr)
        return;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int cpus = CPU_COUNT(&allowed);
    if (cpus > 0 && cpus < sysconf(_SC_NPROCESSORS_ONLN))
        GC_set_markers_count(static_cast<unsigned>(cpus));
}

} // namespace

void RegisterFinalizer(System::Object* object)
{
    GC_register_finalizer_no_order(object, &RunFinalizer, nullptr, nullptr, nullptr);
}

void ReleaseMonitorWhenCollected(System::Object* object)
{
    // One finalizer per object: a finalizable object's Finalize moves into the releasing one.
    GC_finalization_proc previous = nullptr;
    void* previousData = nullptr;
    GC_register_finalizer_no_order(object, &RunFinalizerAndReleaseMonitor, nullptr, &previous, &previousData);
    if (previous == &RunFinalizer)
        GC_register_finalizer_no_order(object, &RunFinalizerAndReleaseMonitor, &gRunFinalize, nullptr, nullptr);
}

void InitHeap()
{
    if (gHeapReady.load())
        return;
    // Before the collector starts, since it collects once while starting.
    LimitStaticRoots();
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer holds back an asynchronous signal until its thread leaves the call it is
    // in, so a thread asleep on a lock the collecting thread holds never stops and the
    // collection gives up. It hands synchronous ones over at once: SIGSYS is one, and nothing
    // here raises it.
    GC_set_suspend_signal(SIGSYS);
#endif
    FitMarkersToAllowedCpus();
    GC_INIT();
    GC_allow_register_threads();
    // Finalizers release engine records the main thread uses unlocked (coroutines, curves,
    // requests): run by whichever thread allocated after a collection (a loading or network
    // thread), they freed a record the main thread was still running. They wait to be asked.
    GC_set_finalize_on_demand(1);
    if (const char* stress = std::getenv("DO2RUR_GC_STRESS"))
        SetCollectEvery(static_cast<unsigned>(std::atoi(stress)));
    gHeapReady.store(true);
}

bool HeapReady() { return gHeapReady.load(std::memory_order_relaxed); }

void* AllocateScanned(std::size_t size)
{
    if (!HeapReady())
        Fatal("script object allocated before do2rur_init");
    CountAllocation();
    return CheckAllocation(GC_MALLOC(size));
}

void* AllocateAtomic(std::size_t size)
{
    if (!HeapReady())
        Fatal("script object allocated before do2rur_init");
    CountAllocation();
    void* memory = CheckAllocation(GC_MALLOC_ATOMIC(size));
    std::memset(memory, 0, size);
    return memory;
}

void* AllocateUncollectable(std::size_t size)
{
    if (!HeapReady())
        Fatal("script object allocated before do2rur_init");
    return CheckAllocation(GC_MALLOC_UNCOLLECTABLE(size));
}

void CollectNow()
{
    if (!HeapReady())
        return;
    GC_gcollect();
    GC_invoke_finalizers();
}

void RunPendingFinalizers()
{
    if (HeapReady() && GC_should_invoke_finalizers())
        GC_invoke_finalizers();
}

void SetCollectEvery(unsigned allocations) { gCollectEvery.store(allocations); }
unsigned CollectEvery() { return gCollectEvery.load(); }

} // namespace plat::do2rur

extern "C" void do2rur_gc_collect(int) { plat::do2rur::CollectNow(); }
extern "C" void do2rur_gc_run_finalizers() { plat::do2rur::RunPendingFinalizers(); }
