#pragma once

#include <pthread.h>
#include <string>

namespace plat
{
// The kernel keeps at most 15 bytes of a thread name; the kernel name is cut there (never
// inside a UTF-8 sequence) while the full name is kept for our own queries.
constexpr unsigned kKernelThreadNameBytes = 15;

// Names the calling thread; answers 0 on success, else the error number. Null or "" clears.
int SetCurrentThreadName(const char* name);

// The full name given to the calling thread, or to a thread by handle; "" when none.
std::string GetCurrentThreadName();
std::string GetThreadName(pthread_t thread);
}
