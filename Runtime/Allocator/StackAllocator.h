#pragma once

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

// One thread's scratch memory: a single system block used as a stack, without any lock.
// Blocks may be released in any order; space comes back when everything above it is released.
// Requests that do not fit go to the allocator of the overflow label.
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

    StackAllocator(size_t blockSize, MemLabelId overflowLabel, const char* name);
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

    MemLabelId GetOverflowLabel() const { return m_OverflowLabel; }
    bool IsEmpty() const { return m_Top == nullptr; }
    bool InBlock(const void* ptr) const { return ptr >= m_Block && ptr < m_Block + m_BlockSize; }
    const char* GetTop() const { return m_Top; }

private:
    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize); }
    void Release(void* ptr);
    char* StackEnd() const { return m_Top ? m_Top + GetBlockSize(m_Top) : m_Block; }
    BaseAllocator* OverflowAllocator() const;

    char* m_Block;
    size_t m_BlockSize;
    MemLabelId m_OverflowLabel;
    char* m_Top = nullptr;
};
