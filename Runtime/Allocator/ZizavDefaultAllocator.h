#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/BlockTree.h"
#include "Runtime/Allocator/AllocatorLock.h"

#include <cstdint>

// The engine's general-purpose heap allocator. Each block is one system block with an alignment
// gap and a one-word header before the user data; a radix tree with one bit per 16-byte unit
// records which addresses are live blocks of this allocator, so ownership of any pointer is
// decided without touching the block.
template<class LLAlloc>
class ZizavDefaultAllocator final : public BaseAllocator
{
public:
    // The header word: (requested size << 1) | 1 when an alignment gap precedes it.
    using Header = uintptr_t;
    static constexpr size_t kHeaderSize = sizeof(Header);
    // Alignment slack and header counted for every block in the statistics.
    static constexpr size_t kBlockOverhead = 16 + kHeaderSize - 1;
    static constexpr uint8_t kGapFill = 0xAA;

    explicit ZizavDefaultAllocator(const char* name)
        : BaseAllocator(name) {}
    ~ZizavDefaultAllocator() override = default;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool TryDeallocate(void* ptr) override;
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;

    // The tree's nodes count as bookkeeping too.
    size_t GetBookkeepingBytes() const override { return m_BookkeepingBytes + m_Tree.GetNodeBytes(); }

    // Whether the block tree holds no node at all.
    bool IsTreeEmpty() const { return m_Tree.IsEmpty(); }

private:
    static constexpr size_t kNotRegistered = ~size_t(0);

    bool RegisterBlock(const void* user, size_t size);
    // Takes the block out of the tree and the statistics; its size, or kNotRegistered.
    size_t RemoveBlock(const void* user, size_t knownSize = kNotRegistered);

    BlockTree m_Tree;
    mutable AllocatorLock m_Lock;
};

struct LowLevelAllocator;
extern template class ZizavDefaultAllocator<LowLevelAllocator>;
