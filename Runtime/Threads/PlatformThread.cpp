/*
 * Creates, joins and prioritises the pthread behind a Thread record. Both Create and the new
 * thread's own start-up record the handle, and joining clears it, so the flag tells whether there
 * is a thread left to join or compare with. The priority index reaches the system in two ways: as
 * a quality-of-service class at creation and as a scheduling priority once the thread exists.
 */
#include "Runtime/Threads/PlatformThread.h"

#include "Platform/Core/threads/Symbols.h"
#include "Platform/Core/threads/ThreadCreation.h"
#include "Runtime/Allocator/LowLevelLog.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <cstdio>
#include <sched.h>

namespace
{
using SetQosClassFunction = int (*)(pthread_attr_t*, int, int);

// Stands in when the symbol is not found and leaves the attributes as they are.
int SetQosClassUnavailable(pthread_attr_t*, int, int)
{
    return 0;
}

SetQosClassFunction GetSetQosClass()
{
    // Looked up once, at first use; initialisation of a local static is thread-safe, so several
    // threads may get here together.
    static const SetQosClassFunction function = [] {
        void* found = plat::LookupSymbol("pthread_attr_set_qos_class_np");
        return found != nullptr ? reinterpret_cast<SetQosClassFunction>(found) : &SetQosClassUnavailable;
    }();
    return function;
}
}

int PlatformThread::QosClassForPriority(int priorityIndex)
{
    switch (priorityIndex)
    {
    case 0:
        return 0x09;
    case 1:
        return 0x11;
    case 4:
        return 0x19;
    case 5:
        return 0x21;
    // Indices 2 and 3 and those out of range share this class.
    default:
        return 0x15;
    }
}

// With creation priority 31 and a range of 15 to 47, index 1 gives 15 + 16 / 2 = 23, index 2 keeps
// 31 and index 4 gives 47. Index 3 and unknown indices take the minimum.
int PlatformThread::TargetPriority(int priorityIndex, int creationPriority, int minPriority, int maxPriority)
{
    switch (priorityIndex)
    {
    case 4:
    case 5:
        return maxPriority;
    case 2:
        return creationPriority;
    case 1:
        return minPriority + (creationPriority - minPriority) / 2;
    default:
        return minPriority;
    }
}

void PlatformThread::Create(Thread* thread, unsigned stackSize)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attr, stackSize);
    else
        GetSetQosClass()(&attr, QosClassForPriority(__atomic_load_n(&thread->m_Priority, __ATOMIC_SEQ_CST)), 0);
    pthread_t created;
    bool started = plat::CreateThread(&created, &attr, &Thread::RunThreadWrapper, thread) == 0;
    pthread_attr_destroy(&attr);
    // With no handle recorded, Thread::Run sees that nothing started and clears its running flag.
    if (!started)
        return;
    RecordHandle(created);
}

void PlatformThread::Join(const Thread* thread)
{
    // A thread waiting for its own end would never return. The handle stays recorded, so another
    // thread can still join it.
    if (IsCurrentThread())
    {
        char message[512];
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
            thread->m_Name != nullptr ? thread->m_Name : "");
        LowLevelLog(message, __LINE__, kLogModeError);
        return;
    }
    if (HasHandle())
    {
        int result = pthread_join(m_Thread.load(), nullptr);
        if (result != 0)
        {
            char message[64];
            snprintf(message, sizeof(message), "Error joining threads: %d", result);
            LowLevelLog(message, __LINE__, kLogModeError);
        }
    }
    // Cleared even after a failed join, so the same handle is not joined twice.
    m_HasThread.store(false, std::memory_order_release);
    m_Thread.store(pthread_t {});
}

void PlatformThread::RecordHandle(pthread_t thread)
{
    // The handle goes in before the flag, so whoever sees the flag set reads a recorded handle.
    m_Thread.store(thread);
    m_HasThread.store(true, std::memory_order_release);
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!HasHandle())
        return;
    // Stored by the thread itself as it starts (see Thread::RunThreadWrapper).
    const int creation = __atomic_load_n(&m_DefaultPriority, __ATOMIC_SEQ_CST);
    pthread_t handle = m_Thread.load();
    int policy = 0;
    sched_param param {};
    if (pthread_getschedparam(handle, &policy, &param) != 0)
        return;
    // The valid range depends on the thread's current policy, which is handed back unchanged
    // below.
    int target = TargetPriority(__atomic_load_n(&thread->m_Priority, __ATOMIC_SEQ_CST), creation, sched_get_priority_min(policy),
        sched_get_priority_max(policy));
    if (target != param.sched_priority)
    {
        param.sched_priority = target;
        pthread_setschedparam(handle, policy, &param);
    }
}

bool PlatformThread::IsCurrentThread() const
{
    return HasHandle() && pthread_equal(m_Thread.load(), pthread_self()) != 0;
}
