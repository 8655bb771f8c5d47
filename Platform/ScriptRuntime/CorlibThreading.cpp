#include "Platform/ScriptRuntime/CorlibThreading.h"
#include "Platform/Core/Sanitizers.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <atomic>
#include <mutex>
#include <thread>

#if COBBLE_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{
// An object's lock, made on its first Enter and kept in the header's monitor slot. It is native
// memory (objects that hold no references are not scanned), freed when the object is collected.
struct MonitorRecord
{
    std::recursive_mutex mutex;
    std::atomic<std::thread::id> owner;
    std::int32_t depth = 0; // changed only by the owner
};

namespace
{
std::atomic<std::size_t> gLiveMonitors {0};
}

void DeleteMonitorRecord(MonitorRecord* record)
{
    delete record;
    --gLiveMonitors;
}

// The only pointer to a record is in its object's header, in collector memory the leak checker
// does not scan; a record is owned and freed by its object, so the checker leaves it out rather
// than report it (and symbolize its stack) at every exit. LiveMonitors() counts the lost ones.
MonitorRecord* NewMonitorRecord()
{
    ++gLiveMonitors;
    auto* record = new MonitorRecord;
#if COBBLE_ADDRESS_SANITIZER
    __lsan_ignore_object(record);
#endif
    return record;
}

void ReleaseMonitor(System::Object* object)
{
    std::atomic_ref<void*> slot(object->do2rurMonitor);
    if (auto* record = static_cast<MonitorRecord*>(slot.exchange(nullptr, std::memory_order_acq_rel)))
        DeleteMonitorRecord(record);
}

std::size_t LiveMonitors() { return gLiveMonitors.load(); }
} // namespace plat::do2rur

namespace System::Threading
{

namespace
{
using plat::do2rur::MonitorRecord;

[[noreturn]] void RaiseArgumentNull(const char* name) { plat::do2rur::Throw(static_cast<Exception*>(do2rur_get_exception_argument_null(name))); }

MonitorRecord* RecordOf(Object* obj, bool create)
{
    std::atomic_ref<void*> slot(obj->do2rurMonitor);
    void* record = slot.load(std::memory_order_acquire);
    if (record != nullptr || !create)
        return static_cast<MonitorRecord*>(record);
    MonitorRecord* made = plat::do2rur::NewMonitorRecord();
    if (slot.compare_exchange_strong(record, made, std::memory_order_acq_rel))
    {
        plat::do2rur::ReleaseMonitorWhenCollected(obj);
        return made;
    }
    plat::do2rur::DeleteMonitorRecord(made); // another thread made it first
    return static_cast<MonitorRecord*>(record);
}
} // namespace

void Monitor::Enter(Object* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    MonitorRecord* record = RecordOf(obj, true);
    record->mutex.lock();
    record->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    ++record->depth;
}

void Monitor::Exit(Object* obj)
{
    if (obj == nullptr)
        RaiseArgumentNull("obj");
    MonitorRecord* record = RecordOf(obj, false);
    if (record == nullptr || record->owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System.Threading", "SynchronizationLockException",
            "Object synchronization method was called from an unsynchronized block of code."));
    if (--record->depth == 0)
        record->owner.store(std::thread::id(), std::memory_order_relaxed);
    record->mutex.unlock();
}

SendOrPostCallback* SendOrPostCallback::Bind(Function function)
{
    auto* callback = static_cast<SendOrPostCallback*>(plat::do2rur::NewObject(StaticClass()));
    callback->m_Function.m_value = reinterpret_cast<void*>(function);
    return callback;
}

void SendOrPostCallback::Invoke(Object* state) { reinterpret_cast<Function>(m_Function.m_value)(state); }

bool ManualResetEvent::Set()
{
    std::atomic_ref<bool> flag(m_Set);
    flag.store(true, std::memory_order_release);
    flag.notify_all();
    return true;
}

bool ManualResetEvent::Reset()
{
    std::atomic_ref<bool>(m_Set).store(false, std::memory_order_release);
    return true;
}

bool ManualResetEvent::WaitOne()
{
    std::atomic_ref<bool> flag(m_Set);
    while (!flag.load(std::memory_order_acquire))
        flag.wait(false, std::memory_order_acquire);
    return true;
}

bool ManualResetEvent::IsSet() { return std::atomic_ref<bool>(m_Set).load(std::memory_order_acquire); }

void SynchronizationContext::Post(SendOrPostCallback* d, Object* state)
{
    if (d == nullptr)
        plat::do2rur::RaiseNullReference();
    d->Invoke(state);
}

SynchronizationContext* SynchronizationContext::get_Current()
{
    Do2rurThread* thread = do2rur_thread_current();
    if (thread == nullptr || thread->synchronizationContext == 0)
        return nullptr;
    return static_cast<SynchronizationContext*>(do2rur_gchandle_get_target(thread->synchronizationContext));
}

void SynchronizationContext::SetSynchronizationContext(SynchronizationContext* syncContext)
{
    // The thread record is plain memory: it keeps the context through a strong handle.
    Do2rurThread* thread = do2rur_thread_current();
    if (thread == nullptr)
        return;
    std::uint32_t previous = thread->synchronizationContext;
    thread->synchronizationContext = syncContext != nullptr ? do2rur_gchandle_new(syncContext, 0) : 0;
    if (previous != 0)
        do2rur_gchandle_free(previous);
}

} // namespace System::Threading

DO2RUR_DEFINE(System::Threading::SynchronizationLockException, "mscorlib.dll", "System.Threading", "SynchronizationLockException", .serializable())
DO2RUR_DEFINE(System::Threading::Monitor, "mscorlib.dll", "System.Threading", "Monitor")
DO2RUR_DEFINE(System::Threading::SendOrPostCallback, "mscorlib.dll", "System.Threading", "SendOrPostCallback")
DO2RUR_DEFINE(System::Threading::ManualResetEvent, "mscorlib.dll", "System.Threading", "ManualResetEvent")
DO2RUR_DEFINE(System::Threading::SynchronizationContext, "mscorlib.dll", "System.Threading", "SynchronizationContext")
