/*
 * Maps thread handles to full names, with one mutex around each access. A thread without an entry
 * reads as "", and entries must be erased when their thread ends because handles are reused.
 */
#include "Platform/Core/threads/ThreadRegistry.h"

#include <map>
#include <mutex>

namespace plat
{
namespace
{
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<pthread_t, std::string>& Names()
{
    // Allocated and never deleted, so threads that end during static destruction can still erase
    // their names.
    static std::map<pthread_t, std::string>* names = new std::map<pthread_t, std::string>();
    return *names;
}
}

void ThreadRegistry::SetName(pthread_t thread, const char* name)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Clearing a name removes the entry, which GetName reports the same way as a name never set.
    if (name[0] == '\0')
        Names().erase(thread);
    else
        Names()[thread] = name;
}

std::string ThreadRegistry::GetName(pthread_t thread)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto found = Names().find(thread);
    return found != Names().end() ? found->second : std::string();
}

void ThreadRegistry::Forget(pthread_t thread)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Names().erase(thread);
}
}
