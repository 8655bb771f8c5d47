/*
 * Forwards to the manager's Mem functions, fixing the options at kAllocateOptionNone and passing
 * the caller's file and line through for the manager's reports.
 */
#include "Runtime/Allocator/LabelledAlloc.h"

#include "Runtime/Allocator/MemoryManager.h"

void* LabelledAlloc(size_t size, size_t alignment, MemLabelId label, const char* file, int line)
{
    return MemAlloc(size, alignment, label, kAllocateOptionNone, file, line);
}

void* LabelledRealloc(void* ptr, size_t size, size_t alignment, MemLabelId label, const char* file, int line)
{
    return MemRealloc(ptr, size, alignment, label, kAllocateOptionNone, file, line);
}

void LabelledFree(void* ptr, MemLabelId label)
{
    MemFree(ptr, label);
}
