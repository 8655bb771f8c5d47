#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializedReadCursor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The read cursor of the declaration-order read. While the object's bytes lie in memory as one
// piece (a memory-resident reader, or one locked block of a block reader) it reads between two
// pointers: the bounds are checked once when it is aimed, alignment is pointer arithmetic. A
// read that leaves the span hands over to the block cursor at the same position, which keeps
// every bound, message and zero fill of the block reads.
class SerializedSpanCursor
{
public:
    SerializedSpanCursor() = default;
    ~SerializedSpanCursor() { ReleaseBlock(); }
    SerializedSpanCursor(const SerializedSpanCursor&) = delete;
    SerializedSpanCursor& operator=(const SerializedSpanCursor&) = delete;

    // Aims the cursor at [start, start + size) of the reader; may be called again for the next
    // object once the previous one is finished.
    void Init(CacheReaderBase& reader, uint64_t start, uint64_t size);
    // The same where the caller already holds the reader's bytes [memoryStart, memoryEnd) at
    // memory; reads past memoryEnd go on through the reader's blocks.
    void InitResident(CacheReaderBase& reader, const uint8_t* memory, uint64_t memoryStart, uint64_t memoryEnd, uint64_t start, uint64_t size)
    {
        if (m_LockedBlock >= 0 || start < memoryStart || start > memoryEnd)
        {
            Init(reader, start, size);
            return;
        }
        m_Reader = &reader;
        m_Start = start;
        m_End = start + size;
        m_SpanStart = m_Cursor = memory + (start - memoryStart);
        m_SpanEnd = memory + ((m_End < memoryEnd ? m_End : memoryEnd) - memoryStart);
        m_SpanPosition = start;
        m_AlignOrigin = reinterpret_cast<uintptr_t>(m_SpanStart) - static_cast<uintptr_t>(start & 3);
        m_InSpan = true;
    }

    void Read(void* destination, size_t size)
    {
        if (size <= static_cast<size_t>(m_SpanEnd - m_Cursor))
        {
            memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadSlow(destination, size);
    }
    // The value goes through a local and is stored with its own type: a byte copy straight
    // into the field could alias the cursor, which would then be reloaded for every field.
    template<class T>
    void ReadValue(T& value)
    {
        // Compared as addresses, the next cursor doubles as the bound.
        const uintptr_t next = reinterpret_cast<uintptr_t>(m_Cursor) + sizeof(T);
        if (next <= reinterpret_cast<uintptr_t>(m_SpanEnd))
        {
            T read;
            memcpy(&read, m_Cursor, sizeof(T));
            m_Cursor = reinterpret_cast<const uint8_t*>(next);
            value = read;
        }
        else
            ReadSlow(&value, sizeof(T));
    }
    void Skip(uint64_t size)
    {
        if (size <= static_cast<uint64_t>(m_SpanEnd - m_Cursor))
            m_Cursor += size;
        else
            SkipSlow(size);
    }
    // Next multiple of 4 counted from the start of the cached data.
    // Outside a span the origin makes the padding 1 where nothing is left, so the block cursor
    // aligns.
    void Align()
    {
        const size_t padding = static_cast<size_t>(m_AlignOrigin - reinterpret_cast<uintptr_t>(m_Cursor)) & 3u;
        if (padding <= static_cast<size_t>(m_SpanEnd - m_Cursor))
            m_Cursor += padding;
        else
            AlignSlow();
    }
    // Answers the final position; releases what the cursor holds of the reader.
    uint64_t Finish()
    {
        if (!m_InSpan || m_LockedBlock >= 0)
            return FinishSlow();
        // The span ends at the final position: the position stays readable and nothing more
        // is read from it.
        m_SpanEnd = m_Cursor;
        return GetPosition();
    }

    uint64_t GetPosition() const { return m_InSpan ? m_SpanPosition + static_cast<uint64_t>(m_Cursor - m_SpanStart) : m_Blocks.GetPosition(); }
    uint64_t GetStart() const { return m_Start; }
    uint64_t GetEnd() const { return m_End; }
    bool IsPastEnd() const { return !m_InSpan && m_Blocks.IsPastEnd(); }
    CacheReaderBase* GetReader() const { return m_Reader; }
    // As the block cursor's: logs and latches the past-end flag when the range is outside.
    bool CheckBounds(uint64_t position, uint64_t size);
    // The next size bytes mapped from the reader's file, their tail bytes after them, and the
    // cursor past them; false (the cursor where it was) when they pass the object's end or the
    // reader cannot map them (a reader of memory never does).
    bool MapBytes(size_t size, size_t tail, MappedBytes& out);

private:
    // No bytes at position: every read, skip and alignment takes the slow road.
    void MakeEmptySpan(uint64_t position)
    {
        m_Cursor = m_SpanStart = m_SpanEnd = s_Empty;
        m_AlignOrigin = reinterpret_cast<uintptr_t>(s_Empty) + 1;
        m_SpanPosition = position;
    }
    // Continues in the block cursor at the current position.
    void EnterBlocks();
    void ReadSlow(void* destination, size_t size);
    void SkipSlow(uint64_t size);
    void AlignSlow();
    void ReleaseBlock();
    uint64_t FinishSlow();

    const uint8_t* m_Cursor = s_Empty;
    const uint8_t* m_SpanEnd = s_Empty;
    const uint8_t* m_SpanStart = s_Empty;
    // Where the cached data would start if it lay at this address: alignment counts from it.
    uintptr_t m_AlignOrigin = reinterpret_cast<uintptr_t>(s_Empty) + 1;
    // The stream position of m_SpanStart.
    uint64_t m_SpanPosition = 0;
    bool m_InSpan = false;
    CacheReaderBase* m_Reader = nullptr;
    // The block the span lies in, when the reader is not memory-resident.
    int64_t m_LockedBlock = -1;
    uint64_t m_Start = 0;
    uint64_t m_End = 0;
    SerializedReadCursor m_Blocks;

    static const uint8_t s_Empty[1];
};
