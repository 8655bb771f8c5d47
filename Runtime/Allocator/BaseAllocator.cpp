/*
 * TryDeallocate relies on the derived class's OwnsBlock; foreign pointers return false.
 */
#include "Runtime/Allocator/BaseAllocator.h"

BaseAllocator::~BaseAllocator() = default;

bool BaseAllocator::TryDeallocate(void* ptr)
{
    if (!OwnsBlock(ptr))
        return false;
    Deallocate(ptr);
    return true;
}
