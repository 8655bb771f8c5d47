#pragma once

#include "Runtime/Allocator/BaseAllocator.h"

// The system heap behind the global allocation operators, and the bootstrap allocator that
// serves every request until the memory manager is ready. It keeps no statistics.
// Ownership means "the system heap handed out a block at this address", whoever asked for it,
// so both instances own each other's blocks.
class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name)
        : BaseAllocator(name) {}

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
};
