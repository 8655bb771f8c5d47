/*
 * Moves bytes between callers and a cached file one locked block at a time. The read cursor keeps
 * the block under its position locked, copies out of it, and swaps it through LockBlockAt when
 * Seek leaves it; ReadSlow and RefillReadBlock handle reads that cross a block edge. The write
 * cursor fills block after block in FlushWriteBlock, or appends to a memory array instead. Init
 * comes first, and Finish gives back the lock and, for a writer, completes the file.
 */
#include "Runtime/Serialize/SerializedReadCursor.h"
#include "Runtime/Serialize/SerializedWriteCursor.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

const uint8_t SerializedReadCursor::s_NoBlock[1] = {};
uint8_t SerializedWriteCursor::s_NoBlock[1] = {};

namespace
{
constexpr int kCorruptFileLogMode = 0x8011;
}

SerializedReadCursor::~SerializedReadCursor()
{
    if (m_Block >= 0 && m_Reader != nullptr)
        m_Reader->UnlockCacheBlock(static_cast<size_t>(m_Block));
}

// Releases the held block before locking the next, so a cursor holds at most one lock at a time.
void SerializedReadCursor::LockBlockAt(size_t block)
{
    if (m_Block >= 0)
        m_Reader->UnlockCacheBlock(static_cast<size_t>(m_Block));
    const uint8_t* start = nullptr;
    const uint8_t* end = nullptr;
    m_Reader->LockCacheBlock(block, start, end);
    m_Block = static_cast<int64_t>(block);
    m_BlockPosition = static_cast<uint64_t>(block) * m_BlockSize;
    // A reader that hands back no bytes leaves an empty range at s_NoBlock, so pointer differences
    // stay valid and give zero.
    if (start == nullptr)
        start = end = s_NoBlock;
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = start;
}

void SerializedReadCursor::Init(CacheReaderBase& reader, uint64_t start, uint64_t size)
{
    m_Reader = &reader;
    m_BlockSize = reader.GetCacheSize();
    m_Start = start;
    m_End = start + size;
    m_PastEnd = false;
    LockBlockAt(static_cast<size_t>(start / m_BlockSize));
    const uint64_t blockBytes = static_cast<uint64_t>(m_BlockEnd - m_BlockStart);
    // Trims the block to the end of the range. The Seek below keeps this trimmed end, because
    // start lies in the block just locked.
    if (m_End < m_BlockPosition + blockBytes)
        m_BlockEnd = m_BlockStart + (m_End > m_BlockPosition ? m_End - m_BlockPosition : 0);
    Seek(start);
}

bool SerializedReadCursor::CheckBounds(uint64_t position, uint64_t size)
{
    // One failure sticks until the next Init: later checks fail without logging again, and
    // ReadSlow and RefillReadBlock fill their destination with zeros.
    if (m_PastEnd)
        return false;
    const bool fails[3] = {m_Reader->GetFileLength() < position + size, m_End < position + size, position < m_Start};
    for (bool failed : fails)
    {
        if (!failed)
            continue;
        const EngineString message = "The file '" + m_Reader->GetPathName() + "' is corrupted! Remove it and launch zizav again!\n[Position out of bounds!]";
        LogString(message.c_str(), 0, "", __LINE__, kCorruptFileLogMode);
        m_PastEnd = true;
    }
    return !m_PastEnd;
}

void SerializedReadCursor::Seek(uint64_t position)
{
    CheckBounds(position, 0);
    if (m_PastEnd)
        return;
    const size_t block = static_cast<size_t>(position / m_BlockSize);
    if (static_cast<int64_t>(block) != m_Block)
        LockBlockAt(block);
    m_Cursor = m_BlockStart + (position - m_BlockPosition);
}

void SerializedReadCursor::RefillReadBlock(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        memset(out, 0, size);
        return;
    }
    // An earlier read may have left the cursor at the very end of its block; this Seek then locks
    // the following one.
    Seek(position);
    const size_t inBlock = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    memcpy(out, m_Cursor, inBlock);
    if (inBlock < size)
    {
        // Seeking to the end of the read locks the next block and leaves the cursor where it
        // belongs. The rest starts at that block's first byte, which holds as long as size is no
        // larger than a block; ReadSlow cuts its pieces to fit.
        Seek(position + size);
        const size_t rest = size - inBlock;
        memcpy(out + inBlock, m_BlockStart, rest);
    }
    else
        m_Cursor += size;
}

void SerializedReadCursor::ReadSlow(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        memset(out, 0, size);
        return;
    }
    // With blocks of 100 bytes, 250 bytes from position 70 take 30 from the held block, 200
    // straight from the reader at 100, and the last 20 through RefillReadBlock at 300.
    if (position % m_BlockSize != 0)
    {
        const size_t head = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
        memcpy(out, m_Cursor, head);
        m_Cursor += head;
        out += head;
        size -= head;
        position += head;
    }
    // Whole blocks go straight from the reader into the destination.
    const uint64_t limit = std::min(m_Reader->GetFileLength(), position + size);
    if (limit > position && limit - position >= m_BlockSize)
    {
        const size_t whole = static_cast<size_t>((limit - position) / m_BlockSize) * m_BlockSize;
        m_Reader->DirectRead(out, position, whole);
        out += whole;
        size -= whole;
        position += whole;
        Seek(position);
    }
    while (size != 0)
    {
        const size_t piece = std::min(size, m_BlockSize);
        RefillReadBlock(out, piece);
        out += piece;
        size -= piece;
    }
}

uint64_t SerializedReadCursor::Finish()
{
    const uint64_t position = GetPosition();
    CheckBounds(position, 0);
    if (m_Block >= 0)
        m_Reader->UnlockCacheBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    m_BlockStart = m_BlockEnd = m_Cursor = s_NoBlock;
    m_BlockPosition = position;
    return position;
}

SerializedWriteCursor::~SerializedWriteCursor()
{
    if (!m_Finished && m_Writer != nullptr && m_Block >= 0)
        m_Writer->UnlockCacheBlock(static_cast<size_t>(m_Block));
}

void SerializedWriteCursor::Init(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_Output = nullptr;
    m_BlockSize = writer.GetCacheSize();
    m_Block = 0;
    m_Finished = false;
    writer.LockCacheBlock(0, m_BlockStart, m_BlockEnd);
    m_Cursor = m_BlockStart;
}

void SerializedWriteCursor::InitAppending(dynamic_array<uint8_t>& output)
{
    m_Writer = nullptr;
    m_Output = &output;
    m_Finished = false;
    m_Cursor = m_BlockEnd = m_BlockStart = s_NoBlock;
}

void SerializedWriteCursor::FlushWriteBlock(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    if (m_Output != nullptr)
    {
        m_Output->insert(m_Output->end(), in, in + size);
        return;
    }
    while (true)
    {
        const size_t room = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
        memcpy(m_Cursor, in, room);
        m_Cursor += room;
        in += room;
        size -= room;
        // A write that exactly fills the block stops here with the cursor at its end; the next
        // block is locked when more bytes arrive.
        if (size == 0)
            return;
        m_Writer->UnlockCacheBlock(static_cast<size_t>(m_Block));
        ++m_Block;
        m_Writer->LockCacheBlock(static_cast<size_t>(m_Block), m_BlockStart, m_BlockEnd);
        m_Cursor = m_BlockStart;
    }
}

uint64_t SerializedWriteCursor::GetPosition() const
{
    if (m_Output != nullptr)
        return m_Output->size();
    return static_cast<uint64_t>(m_Block) * m_BlockSize + static_cast<uint64_t>(m_Cursor - m_BlockStart);
}

void SerializedWriteCursor::Align()
{
    static const uint8_t kZeros[4] = {};
    // Position 6 needs 2 zeros and position 8 none; the outer remainder turns a full 4 into 0.
    const size_t padding = static_cast<size_t>((4 - GetPosition() % 4) % 4);
    Write(kZeros, padding);
}

bool SerializedWriteCursor::Finish()
{
    if (m_Finished)
        return true;
    m_Finished = true;
    if (m_Output != nullptr)
        return true;
    // Taken before m_Block is reset, since the position is computed from it.
    const uint64_t position = GetPosition();
    m_Writer->UnlockCacheBlock(static_cast<size_t>(m_Block));
    m_Block = -1;
    return m_Writer->CompleteWriting(static_cast<size_t>(position));
}
