#pragma once

// A booted suite's own steps under the collector's stress. The boot and the level loads before
// them are the same in every suite; a stress from the start would spend most of its time there
// (the main road's stress run takes the boot under the collector).

#include "Platform/ScriptRuntime/RuntimeState.h"

#include <cstdlib>

// From here on a full collection every N script allocations, N from COBBLE_STEPS_GC_STRESS (unset
// or 0: none); true when the stress is on.
inline bool StressCollectorFromHere()
{
    const char* every = std::getenv("COBBLE_STEPS_GC_STRESS");
    if (every == nullptr)
        return false;
    plat::do2rur::SetCollectEvery(static_cast<unsigned>(std::atoi(every)));
    return plat::do2rur::CollectEvery() != 0;
}
