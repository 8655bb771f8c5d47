#pragma once

#include <pthread.h>

// The calling thread's identity, and the main thread recorded once at start-up.
namespace CurrentThread
{
using ThreadID = pthread_t;

ThreadID GetID();
// Records the calling thread as the main thread and answers its identifier.
ThreadID SetAsMainThread();
ThreadID GetMainThreadID();
// False until a main thread has been recorded.
bool IsMainThread();
}
