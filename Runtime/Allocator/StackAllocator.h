#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

// One thread's scratch memory: a single system block used as a stack, without any lock.
// Blocks may be released in any order; space comes back when everything above it is released.
// Requests that do not fit go to the allocator of the overflow label. Made with systemBlocks (the
// memory manager does so in a COBBLE_SYSTEM_HEAP build), each block is also taken from the system
// at its exact size: the stack then only keeps the books of where the block would lie, and
// hands out the system block.
class StackAllocator final : public BaseAllocator
{
public:
    // Before each user address: the previous top, then (size << 1) | released.
    struct Header
    {
        char* previous;
        uintptr_t sizeAndReleased;
    };
    static constexpr size_t kHeaderSize = sizeof(Header);

    StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name, bool systemBlocks = false);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override { Release(ptr); }
    bool TryDeallocate(void* ptr) override
    {
        Release(ptr);
        return true;
    }
    bool OwnsBlock(const void* ptr) const override;
    size_t GetBlockSize(const void* ptr) const override;
    size_t GetBookkeepingBytes() const override { return m_AllocationCount * kHeaderSize; }

    // The fast paths that the memory manager inlines for the calling thread. A block of at most
    // 16-byte alignment that fits in the stack (size at least 1), else null; and the release of
    // the top block, else false. Both agree with Allocate and Deallocate.
    void* TryAllocateInStack(size_t size)
    {
        // The header sits in the 16 bytes after the aligned end; the block must end in the stack.
        char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m_End) + 15) & ~uintptr_t(15)) + kHeaderSize;
        if (user > m_BlockEnd || size > size_t(m_BlockEnd - user))
            return nullptr;
        return Push(user, size);
    }
    bool TryReleaseTop(void* ptr)
    {
        if (ptr != m_Top || !ptr)
            return false;
        Header* header = HeaderOf(ptr);
        --m_AllocationCount;
        m_AllocatedBytes -= header->sizeAndReleased >> 1;
        Pop(header->previous);
        return true;
    }

    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }
    bool IsEmpty() const { return m_Top == nullptr; }
    bool InBlock(const void* ptr) const { return m_SystemBlocks ? IsSystemBlockOfMine(ptr) : ptr >= m_Block && ptr < m_BlockEnd; }
    const char* GetTop() const { return m_Top; }

private:
    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize); }

    char* Push(char* user, size_t size)
    {
        Header* header = HeaderOf(user);
        header->previous = m_Top;
        header->sizeAndReleased = uintptr_t(size) << 1;
        m_Top = user;
        m_End = user + size;
        ++m_AllocationCount;
        m_AllocatedBytes += size;
        if (m_AllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_AllocatedBytes;
        return user;
    }
    // Makes previous the top, then drops every released block below it.
    void Pop(char* previous)
    {
        while (previous && (HeaderOf(previous)->sizeAndReleased & 1))
            previous = HeaderOf(previous)->previous;
        m_Top = previous;
        m_End = previous ? previous + (HeaderOf(previous)->sizeAndReleased >> 1) : m_Block;
    }
    void Release(void* ptr);
    BaseAllocator* OverflowAllocator() const;
    bool IsSystemBlockOfMine(const void* ptr) const;

    char* m_Block;
    // A multiple of 16, so that the end of the block is 16-byte aligned.
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
    char* m_Top = nullptr;
    char* m_BlockEnd;
    // The end of the top block, or the start of the stack block when the stack is empty.
    char* m_End;
    bool m_SystemBlocks;
};
