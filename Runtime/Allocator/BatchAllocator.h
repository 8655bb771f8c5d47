#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

// Builds one heap block holding a record and several arrays. Declare each piece with Add (or
// the typed helpers), then Commit makes one allocation and fills every declared pointer. A
// piece's pointer lives either at an absolute address (parent -1) or at a byte offset inside
// the memory of an earlier piece (its parent), such as a field of the record.
class BatchAllocator
{
public:
    static constexpr int kMaxEntries = 64;
    static constexpr size_t kCacheLine = 64;

    // Returns the entry's index, to be used as a parent by later entries.
    int Add(void* location, int parent, size_t elementSize, size_t count, size_t alignment);

    template<class T>
    int Allocate(T*& pointer, size_t count = 1)
    {
        return Add(&pointer, -1, sizeof(T), count, alignof(T));
    }
    // A T array whose pointer is the field at fieldOffset inside the parent entry.
    template<class T>
    int AllocateField(int parent, size_t fieldOffset, size_t count)
    {
        return Add(reinterpret_cast<void*>(fieldOffset), parent, sizeof(T), count, alignof(T));
    }

    void PadToCacheLine();
    // One allocation of the total size with the largest alignment; null (and every absolute
    // pointer set to null) when it fails.
    void* Commit(MemLabelId label);

    size_t GetTotalSize() const { return m_TotalSize; }
    size_t GetAlignment() const { return m_Alignment; }
    int GetEntryCount() const { return m_EntryCount; }

private:
    struct Entry
    {
        void* location;
        int parent;
        size_t offset;
    };

    size_t m_TotalSize = 0;
    int m_EntryCount = 0;
    size_t m_Alignment = 4;
    Entry m_Entries[kMaxEntries];
};
