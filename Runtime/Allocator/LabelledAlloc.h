#pragma once

// The memory manager's calls that the engine's containers and object classes make, without the
// manager's header and the allocators behind it: those headers are in nearly every unit, while
// each of these is one plain call into the manager's inline paths.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>

// MemAlloc, MemRealloc and MemFree with no options.
void* LabelledAlloc(size_t size, size_t alignment, MemLabelId label, const char* file, int line);
void* LabelledRealloc(void* ptr, size_t size, size_t alignment, MemLabelId label, const char* file, int line);
void LabelledFree(void* ptr, MemLabelId label);

// Asks the system to back the whole huge pages of a block with huge pages. For large tables
// reached at random, where a miss in the address translation cache on every probe costs more
// than the cache miss itself; nothing happens where the system offers none.
void MemAdviseHugePages(void* ptr, size_t size);
