#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Builds one relocatable block of structures in which every pointer is an offset from the
// pointer's own position: structures are laid out one after another with their alignment,
// offsets take 4 bytes (8 for 64-bit targets), values are swapped for big-endian targets, and
// identical sub-blocks may be folded into one copy.
class BlobWrite
{
public:
    // Marks a pointer that has no target in its record.
    static constexpr uint32_t kNoTarget = 0xFFFFF;

    struct OffsetPointerRecord
    {
        uint32_t pointerPosition;
        uint32_t targetPosition;
        // The output's length before the pointee was appended.
        uint32_t lengthBefore;
    };

    // targetPlatform -2 is the running platform; option 0x200 a big-endian target.
    BlobWrite(uint32_t options, dynamic_array<uint8_t>& output, int32_t targetPlatform = -2);

    void SetFoldDuplicates(bool fold) { m_FoldDuplicates = fold; }
    bool Uses64BitOffsets() const { return m_64BitOffsets; }
    bool SwapsBytes() const { return m_SwapBytes; }
    bool WasPointerWrittenLast() const { return m_PointerWrittenLast; }
    // The generic transfer code asks these of every transfer.
    uint32_t GetFlags() const { return 0; }
    BlobWrite& GetSelf() { return *this; }

    // Starts the next structure: the output is aligned and grows by size zero bytes.
    void BeginStructure(size_t size, const void* source, size_t alignment);
    // Closes the innermost open structure.
    void EndStructure();
    // Writes a value at the open structure's write position (swapped for big-endian targets).
    void WriteValue(const void* data, size_t size);
    // Writes the offset to where the pointee will be placed next (or 0 without one).
    void WriteOffsetPointer(bool hasTarget, OffsetPointerRecord* record, size_t alignment);
    // When the pointee just appended equals an earlier copy at a multiple of step, points at that
    // copy and drops the new one.
    void FoldDuplicate(const OffsetPointerRecord& record, size_t step);

private:
    struct OpenStructure
    {
        uint32_t offset;
        uint32_t writePosition;
        const void* source;
        uint32_t size;
    };

    void WriteOffsetAt(uint32_t position, int32_t value);
    static uint32_t AlignUp(size_t value, size_t alignment);

    uint32_t m_Options;
    dynamic_array<uint8_t>& m_Output;
    int32_t m_TargetPlatform;
    bool m_PointerWrittenLast;
    bool m_FoldDuplicates;
    bool m_64BitOffsets;
    bool m_SwapBytes;
    std::deque<OpenStructure> m_Stack;
};
