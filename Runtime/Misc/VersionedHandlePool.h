#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Handles of the form (generation << 24) | index. A slot in use holds its own handle; a free
// slot keeps its generation and holds the next free index in its low 24 bits, so a freed
// handle no longer validates. Slot 0 is reserved and never handed out.
class VersionedHandlePool
{
public:
    using Handle = uint32_t;

    explicit VersionedHandlePool(MemLabelId label = kMemDynamicArray);

    Handle Allocate();
    // Handles that are not valid (already freed, never allocated) are ignored.
    void Free(Handle handle);
    bool IsValid(Handle handle) const;
    // Returns every slot in use to the free list, by increasing index; generations are kept.
    void FreeAll();
    // Frees the slots; the pool starts over on the next Allocate.
    void Destroy();

    size_t GetSlotCount() const { return m_Slots.size(); }

private:
    static constexpr uint32_t kIndexMask = 0xFFFFFF;
    static constexpr uint32_t kNoFreeHead = 0xFFFFFFFFu;

    void Reset();

    dynamic_array<uint32_t> m_Slots;
    uint32_t m_FreeHead;
};
