#pragma once

#include <optional>

namespace plat
{
// Whether a debugger traces this process (the kernel's process table: TracerPid of
// /proc/self/status). None when the query fails.
std::optional<bool> IsProcessTraced();

// Replaces the query (tests); null restores it.
using ProcessTracedQuery = std::optional<bool> (*)();
void SetProcessTracedQuery(ProcessTracedQuery query);
}
