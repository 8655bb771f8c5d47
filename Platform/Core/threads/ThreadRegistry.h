#pragma once

#include <pthread.h>
#include <string>

namespace plat
{
// Per-thread facts the platform keeps for threads by handle (full names). Internal to
// Platform/Core.
namespace ThreadRegistry
{
void SetName(pthread_t thread, const char* name);
std::string GetName(pthread_t thread);
void Forget(pthread_t thread);
}
}
