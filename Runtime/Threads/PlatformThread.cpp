#include "Runtime/Threads/PlatformThread.h"

#include "Platform/Core/Symbols.h"
#include "Platform/Core/ThreadCreation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <cstdio>
#include <sched.h>

namespace
{
using SetQosClassFunction = int (*)(pthread_attr_t*, int, int);

int SetQosClassUnavailable(pthread_attr_t*, int, int)
{
    return 0;
}

SetQosClassFunction GetSetQosClass()
{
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
        default:
            return 0x15;
    }
}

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
        GetSetQosClass()(&attr, QosClassForPriority(thread->m_Priority), 0);
    m_HasThread = plat::CreateThread(&m_Thread, &attr, &Thread::RunThreadWrapper, thread) == 0;
    pthread_attr_destroy(&attr);
    if (!m_HasThread)
        return;
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    if (thread->m_Priority != Thread::kDefaultPriority)
        UpdatePriority(thread);
}

void PlatformThread::Join(const Thread* thread)
{
    if (IsCurrentThread())
    {
        char message[512];
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
                 thread->m_Name != nullptr ? thread->m_Name : "");
        LogString(message, 0, "", __LINE__, kLogModeError);
        return;
    }
    if (m_HasThread)
    {
        int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            char message[64];
            snprintf(message, sizeof(message), "Error joining threads: %d", result);
            LogString(message, 0, "", __LINE__, kLogModeError);
        }
    }
    m_HasThread = false;
    m_Thread = pthread_t{};
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread)
        return;
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        return;
    int target = TargetPriority(thread->m_Priority, m_DefaultPriority, sched_get_priority_min(policy),
                                sched_get_priority_max(policy));
    if (target != param.sched_priority)
    {
        param.sched_priority = target;
        pthread_setschedparam(m_Thread, policy, &param);
    }
}

bool PlatformThread::IsCurrentThread() const
{
    return m_HasThread && pthread_equal(m_Thread, pthread_self()) != 0;
}
