/*
 * Answers thread identity from pthread handles; the main thread is kept as a handle plus a flag
 * that tells whether it was recorded.
 */
#include "Runtime/Threads/CurrentThread.h"

#include <atomic>

namespace
{
std::atomic<bool> s_HasMainThread {false};
pthread_t s_MainThread;
}

CurrentThread::ThreadID CurrentThread::GetID()
{
    return pthread_self();
}

CurrentThread::ThreadID CurrentThread::SetAsMainThread()
{
    s_MainThread = pthread_self();
    // Set after the handle: a thread that reads the flag as true also sees the handle.
    s_HasMainThread.store(true, std::memory_order_release);
    return s_MainThread;
}

CurrentThread::ThreadID CurrentThread::GetMainThreadID()
{
    // Does not look at the flag, so the result means something only after SetAsMainThread.
    return s_MainThread;
}

bool CurrentThread::IsMainThread()
{
    return s_HasMainThread.load(std::memory_order_acquire) && pthread_equal(s_MainThread, pthread_self()) != 0;
}
