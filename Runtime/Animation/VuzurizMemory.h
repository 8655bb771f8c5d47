#pragma once

// Self-relative pointers for the animation runtime's blobs, and the allocator interface the
// runtime's creation and release functions take.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

namespace vuzuriz
{
// A signed 32-bit offset from the field's own address; 0 is null. A blob moved as a whole
// stays valid.
template<class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const { return m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + m_Offset); }
    void Set(T* target) { m_Offset = target == nullptr ? 0 : static_cast<int32_t>(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this)); }
    bool IsNull() const { return m_Offset == 0; }
    T& operator[](size_t i) const { return Get()[i]; }
    T* operator->() const { return Get(); }
    int32_t GetOffset() const { return m_Offset; }

private:
    int32_t m_Offset = 0;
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

private:
    MemLabelId m_Label;
};
}
}
