/*
 * Reads an object's serialized bytes between two raw pointers while they lie in memory as one
 * piece, and through the block cursor m_Blocks otherwise. Init picks the mode. The inline reads in
 * the class stay in the span until a request does not fit, and then the slow functions go through
 * EnterBlocks, which carries the position over; the way back to a span is another Init or
 * InitResident. m_InSpan tells which of the two cursors owns the position, and m_LockedBlock
 * records the block lock that has to be given back.
 */
#include "Runtime/Serialize/SerializedSpanCursor.h"

#include <algorithm>

// One real byte gives the empty span an address for its pointer arithmetic. The span's length is
// zero, so the byte itself is not read.
const uint8_t SerializedSpanCursor::s_Empty[1] = {};

void SerializedSpanCursor::ReleaseBlock()
{
    if (m_LockedBlock >= 0 && m_Reader != nullptr)
        m_Reader->UnlockCacheBlock(static_cast<size_t>(m_LockedBlock));
    m_LockedBlock = -1;
}

void SerializedSpanCursor::Init(CacheReaderBase& reader, uint64_t start, uint64_t size)
{
    // A lock can be returned only to the reader that granted it, so this comes before m_Reader
    // changes.
    if (&reader != m_Reader)
        ReleaseBlock();
    m_Reader = &reader;
    m_Start = start;
    m_End = start + size;
    m_InSpan = false;
    MakeEmptySpan(start);
    // Bytes past the reader's end are left to the block cursor, which reports them.
    const uint64_t spanEnd = std::min(m_End, reader.GetFileLength());
    if (start <= spanEnd)
    {
        if (const uint8_t* memory = reader.ResidentData())
        {
            ReleaseBlock();
            m_SpanStart = memory + start;
            m_SpanEnd = memory + spanEnd;
            m_InSpan = true;
        }
        else
        {
            const size_t blockSize = reader.GetCacheSize();
            // Block sizes are powers of two but for a few tests' readers: a shift then, not a
            // division per object.
            const size_t block = blockSize != 0 && (blockSize & (blockSize - 1)) == 0 ? static_cast<size_t>(start >> __builtin_ctzll(blockSize)) : static_cast<size_t>(start / blockSize);
            const uint64_t blockPosition = static_cast<uint64_t>(block) * blockSize;
            ReleaseBlock();
            const uint8_t* blockStart = nullptr;
            const uint8_t* blockEnd = nullptr;
            reader.LockCacheBlock(block, blockStart, blockEnd);
            m_LockedBlock = static_cast<int64_t>(block);
            // One block has to reach spanEnd, or the span is given up. With blocks of 256 bytes
            // and an object at 300 to 500, block 1 starts at 256 and the span is its bytes 44 to
            // 244; an end at 520 would pass the block's end at 512.
            if (blockStart != nullptr && blockPosition + static_cast<uint64_t>(blockEnd - blockStart) >= spanEnd)
            {
                m_SpanStart = blockStart + (start - blockPosition);
                m_SpanEnd = blockStart + (spanEnd - blockPosition);
                m_InSpan = true;
            }
            else
                ReleaseBlock();
        }
    }
    if (m_InSpan)
    {
        m_Cursor = m_SpanStart;
        m_SpanPosition = start;
        // Alignment follows the stream position, not the memory address. For a start of 6 the
        // origin lies 2 bytes before the span; after 3 more bytes, at position 9, the padding is
        // (-5 & 3) = 3, which leads to 12.
        m_AlignOrigin = reinterpret_cast<uintptr_t>(m_SpanStart) - static_cast<uintptr_t>(start & 3);
    }
    else
        m_Blocks.Init(reader, start, size);
}

void SerializedSpanCursor::EnterBlocks()
{
    if (!m_InSpan)
        return;
    // Taken while m_InSpan is still set, because GetPosition answers from m_Blocks once it is
    // cleared.
    const uint64_t position = GetPosition();
    ReleaseBlock();
    m_InSpan = false;
    MakeEmptySpan(position);
    m_Blocks.Init(*m_Reader, m_Start, m_End - m_Start);
    if (position != m_Start)
        m_Blocks.Seek(position);
}

void SerializedSpanCursor::ReadSlow(void* destination, size_t size)
{
    EnterBlocks();
    m_Blocks.Read(destination, size);
}

void SerializedSpanCursor::SkipSlow(uint64_t size)
{
    EnterBlocks();
    m_Blocks.Skip(size);
}

void SerializedSpanCursor::AlignSlow()
{
    EnterBlocks();
    m_Blocks.Align();
}

bool SerializedSpanCursor::MapBytes(size_t size, size_t tail, MappedBytes& out)
{
    const uint64_t position = GetPosition();
    // Testing position > m_End first keeps the unsigned subtraction from wrapping.
    if (m_Reader == nullptr || position > m_End || m_End - position < size)
        return false;
    if (!m_Reader->MapBytes(position, size, tail, out))
        return false;
    Skip(size);
    return true;
}

bool SerializedSpanCursor::CheckBounds(uint64_t position, uint64_t size)
{
    if (m_InSpan && position >= m_Start && position + size <= m_SpanPosition + static_cast<uint64_t>(m_SpanEnd - m_SpanStart))
        return true;
    // A range the span does not cover ends the span although nothing is read: the logging and the
    // past-end flag belong to the block cursor.
    EnterBlocks();
    return m_Blocks.CheckBounds(position, size);
}

uint64_t SerializedSpanCursor::FinishSlow()
{
    if (!m_InSpan)
        return m_Blocks.Finish();
    const uint64_t position = GetPosition();
    ReleaseBlock();
    // An empty span at the final position: the position stays readable.
    MakeEmptySpan(position);
    return position;
}
