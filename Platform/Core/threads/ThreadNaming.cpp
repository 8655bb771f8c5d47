#include "Platform/Core/threads/ThreadNaming.h"

#include "Platform/Core/threads/ThreadRegistry.h"

#include <cerrno>
#include <cstring>

namespace plat
{
namespace
{
// Threads not started by CreateThread are forgotten when they end too, so that a later thread
// reusing the handle does not inherit the name.
struct ForgetNameAtThreadExit
{
    ~ForgetNameAtThreadExit() { ThreadRegistry::Forget(pthread_self()); }
};
}

int SetCurrentThreadName(const char* name)
{
    if (name == nullptr)
        name = "";
    size_t length = strlen(name);
    size_t kernelLength = length < kKernelThreadNameBytes ? length : kKernelThreadNameBytes;
    // Step back over UTF-8 continuation bytes so the cut leaves whole characters.
    if (kernelLength < length)
    {
        while (kernelLength > 0 && (static_cast<unsigned char>(name[kernelLength]) & 0xC0) == 0x80)
            --kernelLength;
    }
    char kernelName[kKernelThreadNameBytes + 1];
    memcpy(kernelName, name, kernelLength);
    kernelName[kernelLength] = '\0';
    int result = pthread_setname_np(pthread_self(), kernelName);
    if (result != 0)
        return result;
    ThreadRegistry::SetName(pthread_self(), name);
    static thread_local ForgetNameAtThreadExit forgetAtExit;
    (void)forgetAtExit;
    return 0;
}

std::string GetCurrentThreadName()
{
    return ThreadRegistry::GetName(pthread_self());
}

std::string GetThreadName(pthread_t thread)
{
    return ThreadRegistry::GetName(thread);
}
}
