#pragma once

// Self-relative pointers for the animation runtime's blobs, and the allocator interface the
// runtime's creation and release functions take.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vuzuriz
{
// A signed offset from the field's own address; 0 is null. A blob moved as a whole stays
// valid. Blobs with a byte format of their own keep 32-bit offsets; records built in memory
// from several heap blocks take the wide form, since two blocks of a 64-bit process can lie
// further apart than 32 bits reach.
template<class T, class Offset = int32_t>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const { return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset); }
    void Set(T* target) { m_Offset = target == nullptr ? 0 : static_cast<Offset>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this)); }
    bool IsNull() const { return m_Offset == 0; }
    T& operator[](size_t i) const { return Get()[i]; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    Offset GetOffset() const { return m_Offset; }

private:
    Offset m_Offset = 0;
};

template<class T>
using WideOffsetPtr = OffsetPtr<T, intptr_t>;

// The byte range of a blob read from outside: every self-relative pointer is checked to land,
// aligned, inside it with room for its element count before anything is read through it.
class BlobBounds
{
public:
    BlobBounds(const void* begin, size_t size)
        : m_Begin(reinterpret_cast<uintptr_t>(begin))
        , m_End(reinterpret_cast<uintptr_t>(begin) + size) {}

    template<class T>
    bool Contains(const T* p, size_t count) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p);
        return at >= m_Begin && at <= m_End && at % alignof(T) == 0 && count <= (m_End - at) / sizeof(T);
    }
    // The array a field points to, or null when it does not fit; a null field is accepted only
    // for a count of 0 (`ok` tells the two apart).
    template<class T>
    const T* Array(const OffsetPtr<T>& field, uint32_t count, bool& ok) const
    {
        const uintptr_t fieldAt = reinterpret_cast<uintptr_t>(&field);
        if (field.IsNull())
        {
            ok = ok && count == 0;
            return nullptr;
        }
        const uintptr_t target = fieldAt + static_cast<uintptr_t>(static_cast<intptr_t>(field.GetOffset()));
        const T* p = reinterpret_cast<const T*>(target);
        if (!Contains(p, count))
        {
            ok = false;
            return nullptr;
        }
        return p;
    }

private:
    uintptr_t m_Begin;
    uintptr_t m_End;
};

namespace memory
{
class Allocator
{
public:
    virtual ~Allocator() {}
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* block) = 0;
};

// Blocks from the engine's memory manager under one label.
class VuzurizAllocator : public Allocator
{
public:
    explicit VuzurizAllocator(MemLabelId label)
        : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};

// Bump allocation from a chain of blocks that all go at once: a compiled constant and what is
// built from it live and die together. Deallocate frees nothing. A block the memory manager
// refuses leaves the chain as it was, and the request gets null.
class ChainedAllocator : public Allocator
{
public:
    static constexpr size_t kDefaultBlockSize = 4096;

    explicit ChainedAllocator(MemLabelId label, size_t blockSize = kDefaultBlockSize);
    ~ChainedAllocator() override;
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // Starts a block of `size` bytes behind the chain, so that the next allocations share it.
    void Reserve(size_t size);
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Frees every block; the block size and label stay.
    void Reset();
    size_t GetBlockCount() const;
    // The bytes handed out so far, a range per block: the last one's up to its cursor.
    void CollectUsedRanges(std::vector<std::pair<const void*, size_t>>& ranges) const;

private:
    struct Block
    {
        Block* next;
        uint8_t* first;
        size_t capacity;
    };
    Block* NewBlock(size_t capacity, size_t alignment);
    void Append(Block* block);

    Block* m_Head = nullptr;
    Block* m_Tail = nullptr;
    uint8_t* m_Cursor = nullptr;
    size_t m_BlockSize;
    MemLabelId m_Label;
};

// Entries carved from a block their owner holds: the owner releases the block, never the array.
template<class T>
struct CarvedArray
{
    T* entries = nullptr;
    uint32_t count = 0;

    T* begin() const { return entries; }
    T* end() const { return entries + count; }
    T* data() const { return entries; }
    uint32_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](size_t i) const { return entries[i]; }
};

// Hands out a buffer its caller already owns, front to back, and never grows: a copy of a
// blob tries the buffer of an earlier copy first and asks for a new one only when this refuses.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Cursor(static_cast<uint8_t*>(buffer))
        , m_Start(static_cast<uint8_t*>(buffer))
        , m_Size(size) {}
    // Null, with the cursor unchanged, when the block would end past the buffer.
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}

private:
    uint8_t* m_Cursor;
    uint8_t* m_Start;
    size_t m_Size;
};
}
}
