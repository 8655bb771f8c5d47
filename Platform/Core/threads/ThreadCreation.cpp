/*
 * Emulates scheduler classes by passing them from creation attributes to the new thread.
 * ThreadAttrSetQosClass files the class under the attribute's address; CreateThread takes it out,
 * packs it with the routine into a heap block and starts Trampoline, which stores it in a
 * thread-local for GetCurrentThreadQosClass. A recorded class therefore serves one creation and
 * must be set again for the next.
 */
#include "Platform/Core/threads/ThreadCreation.h"

#include "Platform/Core/threads/ThreadRegistry.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace plat
{
namespace
{
// Attributes waiting to be used by CreateThread, with the class set on them. Few threads are
// created at once, so a small table does; a full table drops the oldest record.
struct PendingQos
{
    const pthread_attr_t* attr;
    int qosClass;
};
constexpr int kPendingSlots = 64;
PendingQos s_Pending[kPendingSlots];
int s_NextSlot = 0;
std::mutex s_PendingMutex;

thread_local int t_QosClass = kQosClassUnspecified;

int TakePendingQos(const pthread_attr_t* attr)
{
    // Unused and consumed slots hold a null attr, so a null argument would match one of them and
    // return whatever class is left there.
    if (attr == nullptr)
        return kQosClassUnspecified;
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    for (PendingQos& pending : s_Pending)
    {
        if (pending.attr == attr)
        {
            pending.attr = nullptr;
            return pending.qosClass;
        }
    }
    return kQosClassUnspecified;
}

struct Start
{
    void* (*routine)(void*);
    void* arg;
    int qosClass;
};

void* Trampoline(void* data)
{
    Start start = *static_cast<Start*>(data);
    // Copied and freed before the routine runs, so the block is not held for the thread's
    // lifetime.
    std::free(data);
    t_QosClass = start.qosClass;
    void* result = start.routine(start.arg);
    // Done while the thread still owns its handle; after it ends, a new thread may be given the
    // same one.
    ThreadRegistry::Forget(pthread_self());
    return result;
}

bool IsKnownClass(int qosClass)
{
    switch (qosClass)
    {
    case kQosClassUnspecified:
    case kQosClassBackground:
    case kQosClassUtility:
    case kQosClassDefault:
    case kQosClassUserInitiated:
    case kQosClassUserInteractive:
        return true;
    default:
        return false;
    }
}
}

int ThreadAttrSetQosClass(pthread_attr_t* attr, int qosClass, int /*relativePriority*/)
{
    if (attr == nullptr || !IsKnownClass(qosClass))
        return EINVAL;
    std::lock_guard<std::mutex> lock(s_PendingMutex);
    for (PendingQos& pending : s_Pending)
    {
        if (pending.attr == attr)
        {
            pending.qosClass = qosClass;
            return 0;
        }
    }
    // The index simply advances and wraps after slot 63, so the 65th new record lands in slot 0,
    // whether or not that slot was consumed.
    s_Pending[s_NextSlot] = {attr, qosClass};
    s_NextSlot = (s_NextSlot + 1) % kPendingSlots;
    return 0;
}

int CreateThread(pthread_t* thread, pthread_attr_t* attr, void* (*routine)(void*), void* arg)
{
    Start* start = static_cast<Start*>(std::malloc(sizeof(Start)));
    if (start == nullptr)
        return EAGAIN;
    *start = {routine, arg, TakePendingQos(attr)};
    int result = pthread_create(thread, attr, Trampoline, start);
    // Without a new thread Trampoline never runs, so the block is still this function's to free.
    if (result != 0)
        std::free(start);
    return result;
}

int GetCurrentThreadQosClass()
{
    return t_QosClass;
}
}
