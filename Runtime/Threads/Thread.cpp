#include "Runtime/Threads/Thread.h"

#include "Platform/Core/threads/Symbols.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <sched.h>
#include <time.h>

namespace
{
// The thread's creation priority before the thread has recorded it.
constexpr int kCreationPriorityUnknown = INT_MIN;
}

Thread::~Thread()
{
    if (IsRunning() || m_Thread.HasHandle())
        WaitForExit(true);
}

void Thread::Run(ThreadRoutine routine, void* userData, uint32_t stackSize, int affinityMask)
{
    // One record holds one thread: an earlier run is joined first, so its handle is not lost.
    if (m_Thread.HasHandle())
        m_Thread.Join(this);
    m_QuitRequested.store(false, std::memory_order_seq_cst);
    m_EntryPoint = routine;
    m_UserData = userData;
    m_Thread.m_ProcessorMask = affinityMask;
    m_Running.store(true, std::memory_order_seq_cst);
    __atomic_store_n(&m_Thread.m_DefaultPriority, kCreationPriorityUnknown, __ATOMIC_SEQ_CST);
    m_Thread.Create(this, stackSize);
    if (!m_Thread.HasHandle())
        m_Running.store(false, std::memory_order_seq_cst);
}

void* Thread::RunThreadWrapper(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    thread->m_Thread.RecordHandle(pthread_self());
    // The thread records its creation priority and applies its priority index itself, before
    // its entry runs (which may set its own priority at once) and whatever its creator does.
    int policy = 0;
    sched_param param {};
    const int creation = pthread_getschedparam(pthread_self(), &policy, &param) == 0 ? param.sched_priority : 0;
    __atomic_store_n(&thread->m_Thread.m_DefaultPriority, creation, __ATOMIC_SEQ_CST);
    // A priority set by another thread before the store above was not applied there.
    if (__atomic_load_n(&thread->m_Priority, __ATOMIC_SEQ_CST) != kDefaultPriority)
        thread->m_Thread.UpdatePriority(thread);
    GetMemoryManager().AttachThread(thread->m_TempAllocatorSize);
    if (thread->m_Name != nullptr)
    {
        using SetNameFunction = int (*)(const char*);
        if (void* setName = plat::LookupSymbol("pthread_setname_np"))
            reinterpret_cast<SetNameFunction>(setName)(thread->m_Name);
    }
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // The record may be gone as soon as running reads false: nothing touches it after this.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().DetachThread();
    return result;
}

void Thread::SignalQuit()
{
    m_QuitRequested.store(true, std::memory_order_seq_cst);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        m_QuitRequested.store(true, std::memory_order_seq_cst);
    m_Thread.Join(this);
    m_Running.store(false, std::memory_order_seq_cst);
}

void Thread::SetPriority(int priority)
{
    if (__atomic_exchange_n(&m_Priority, priority, __ATOMIC_SEQ_CST) == priority)
        return;
    // Until the thread has recorded its creation priority, it applies this one itself.
    if (IsRunning() && __atomic_load_n(&m_Thread.m_DefaultPriority, __ATOMIC_SEQ_CST) != kCreationPriorityUnknown)
        m_Thread.UpdatePriority(this);
}

void Thread::Sleep(double seconds)
{
    if (!(seconds > 0.0))
        return;
    timespec request;
    request.tv_sec = static_cast<time_t>(seconds);
    request.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    while (nanosleep(&request, &request) != 0 && errno == EINTR)
    {
    }
}
