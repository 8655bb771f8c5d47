/*
 * Tells whether the process is traced, from an installed query or else from the kernel's status
 * text.
 */
#include "Platform/Core/ProcessInfo.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat
{
namespace
{
std::atomic<ProcessTracedQuery> s_Query {nullptr};

std::optional<bool> ReadTracerPid()
{
    FILE* file = fopen("/proc/self/status", "r");
    if (file == nullptr)
        return std::nullopt;
    // Stays empty when no line matches, which callers can tell apart from false.
    std::optional<bool> traced;
    char line[256];
    while (fgets(line, sizeof(line), file) != nullptr)
    {
        long pid = 0;
        // The blank in the format also matches a tab; a value of 0 means no tracer, so 0 gives
        // false and 1234 gives true.
        if (sscanf(line, "TracerPid: %ld", &pid) == 1)
        {
            traced = pid != 0;
            break;
        }
    }
    fclose(file);
    return traced;
}
}

std::optional<bool> IsProcessTraced()
{
    ProcessTracedQuery query = s_Query.load();
    return query != nullptr ? query() : ReadTracerPid();
}

void SetProcessTracedQuery(ProcessTracedQuery query)
{
    s_Query.store(query);
}
}
