/*
 * Lays out structures in one growing byte array, with a stack that tells which structure the next
 * value or pointer goes into. BeginStructure reserves zeroed space and pointees are appended
 * behind it, so a parent can be filled further after its children are closed. Positions are kept
 * as offsets because growth may move the array. A pointer is written first, then its pointee is
 * begun with the same alignment, filled and closed, and only then may it be folded.
 */
#include "Runtime/Serialize/BlobWrite.h"

#include "Runtime/Serialize/TransferBase.h"

#include <algorithm>
#include <cstring>

BlobWrite::BlobWrite(uint32_t options, dynamic_array<uint8_t>& output, int32_t targetPlatform)
    : m_Options(options)
    , m_Output(output)
    , m_TargetPlatform(targetPlatform)
    , m_PointerWrittenLast(false)
    , m_FoldDuplicates(false)
    , m_64BitOffsets(targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25)
    , m_SwapBytes((options & kSwapEndianess) != 0)
{
}

uint32_t BlobWrite::AlignUp(size_t value, size_t alignment)
{
    if (alignment <= 1)
        return static_cast<uint32_t>(value);
    // Size 13 with alignment 4 gives (13 + 3) / 4 * 4 = 16.
    return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

void BlobWrite::BeginStructure(size_t size, const void* source, size_t alignment)
{
    const uint32_t offset = AlignUp(m_Output.size(), alignment);
    m_Output.resize_initialized(offset, 0);
    m_Stack.push_back(OpenStructure {offset, 0, source, static_cast<uint32_t>(size)});
    m_Output.resize_initialized(offset + size, 0);
    m_PointerWrittenLast = false;
}

void BlobWrite::EndStructure()
{
    if (!m_Stack.empty())
        m_Stack.pop_back();
}

void BlobWrite::WriteValue(const void* data, size_t size)
{
    OpenStructure& open = m_Stack.back();
    uint8_t* destination = m_Output.data() + open.offset + open.writePosition;
    memcpy(destination, data, size);
    // The whole range is reversed, so each call must pass a single scalar; two ints in one call
    // would also trade places.
    if (m_SwapBytes)
        std::reverse(destination, destination + size);
    open.writePosition += static_cast<uint32_t>(size);
    m_PointerWrittenLast = false;
}

void BlobWrite::WriteOffsetAt(uint32_t position, int32_t value)
{
    uint8_t* destination = m_Output.data() + position;
    if (m_64BitOffsets)
    {
        // Widening keeps the sign, which a pointer to an earlier copy needs.
        const int64_t wide = value;
        memcpy(destination, &wide, 8);
        // High word first with both words swapped: the 8 bytes in big-endian order.
        if (m_SwapBytes)
            std::reverse(destination, destination + 8);
    }
    else
    {
        memcpy(destination, &value, 4);
        if (m_SwapBytes)
            std::reverse(destination, destination + 4);
    }
}

void BlobWrite::WriteOffsetPointer(bool hasTarget, OffsetPointerRecord* record, size_t alignment)
{
    m_PointerWrittenLast = hasTarget;
    OpenStructure& open = m_Stack.back();
    const uint32_t pointer = open.offset + open.writePosition;
    // Predicts where the next BeginStructure will land, which holds only if nothing is appended in
    // between. With the pointer at 4 and 8 bytes of output, the target is 8 and the stored offset
    // 4.
    const uint32_t target = AlignUp(m_Output.size(), alignment);
    WriteOffsetAt(pointer, hasTarget ? static_cast<int32_t>(target - pointer) : 0);
    if (record != nullptr)
    {
        if (hasTarget)
            *record = OffsetPointerRecord {pointer, target, static_cast<uint32_t>(m_Output.size())};
        else
            *record = OffsetPointerRecord {kNoTarget, kNoTarget, kNoTarget};
    }
    open.writePosition += m_64BitOffsets ? 8 : 4;
}

void BlobWrite::FoldDuplicate(const OffsetPointerRecord& record, size_t step)
{
    if (!m_FoldDuplicates || record.targetPosition == 0 || record.targetPosition == kNoTarget || step == 0)
        return;
    // Runs to the end of the output, so the pointee must be the last thing appended, and whatever
    // it appended itself is compared too.
    const size_t length = m_Output.size() - record.targetPosition;
    const uint8_t* pointee = m_Output.data() + record.targetPosition;
    for (size_t copy = 0; copy + length <= record.targetPosition; copy += step)
    {
        if (memcmp(m_Output.data() + copy, pointee, length) != 0)
            continue;
        WriteOffsetAt(record.pointerPosition, static_cast<int32_t>(copy) - static_cast<int32_t>(record.pointerPosition));
        // Cutting back to the length before the pointee also removes its alignment padding.
        m_Output.resize_uninitialized(record.lengthBefore);
        return;
    }
}
