#define GC_THREADS
#include <gc.h>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

// Attached threads: the collector scans their stacks and stops them while it marks. The
// record is plain memory: it holds no managed pointers.
namespace plat::do2rur
{

namespace
{

thread_local Thread* tCurrent = nullptr;

Thread* Attach(bool mainThread)
{
    if (tCurrent != nullptr)
        return tCurrent;
    if (!mainThread && !GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) != GC_SUCCESS)
            return nullptr;
        GC_register_my_thread(&base);
    }
    tCurrent = new Thread;
    tCurrent->mainThread = mainThread;
    return tCurrent;
}

} // namespace

void InitThreads() { Attach(true); }

} // namespace plat::do2rur

using namespace plat::do2rur;

extern "C"
{
    Do2rurThread* do2rur_thread_attach(Do2rurDomain*)
    {
        if (!HeapReady())
            return nullptr;
        return Attach(false);
    }

    void do2rur_thread_detach(Do2rurThread* thread)
    {
        // Only the calling thread can leave the collector; the main thread stays attached.
        if (thread == nullptr || thread != tCurrent || thread->mainThread)
            return;
        if (thread->synchronizationContext != 0)
            do2rur_gchandle_free(thread->synchronizationContext);
        GC_unregister_my_thread();
        delete tCurrent;
        tCurrent = nullptr;
    }

    Do2rurThread* do2rur_thread_current(void) { return tCurrent; }

} // extern "C"
