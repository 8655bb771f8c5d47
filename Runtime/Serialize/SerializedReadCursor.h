#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The read cursor of the binary and checked reads. Values inside the locked block are copied
// inline; everything else goes through the slow paths, which also keep reads inside the data:
// a read past the end logs the corruption message once per failed check, delivers zeros, and
// from then on every slow-path read delivers zeros.
class SerializedReadCursor
{
public:
    SerializedReadCursor() = default;
    ~SerializedReadCursor();
    SerializedReadCursor(const SerializedReadCursor&) = delete;
    SerializedReadCursor& operator=(const SerializedReadCursor&) = delete;

    void Init(CacheReaderBase& reader, uint64_t start, uint64_t size);
    void Seek(uint64_t position);
    void Read(void* destination, size_t size)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
        {
            memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadSlow(destination, size);
    }
    template<class T>
    void ReadValue(T& value)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= sizeof(T))
        {
            memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            RefillReadBlock(&value, sizeof(T));
    }
    // Moves to an absolute position and reads there.
    template<class T>
    void ReadValueAt(T& value, uint64_t position)
    {
        if (position >= m_BlockPosition && position + sizeof(T) <= m_BlockPosition + static_cast<uint64_t>(m_BlockEnd - m_BlockStart))
        {
            const uint8_t* target = m_BlockStart + (position - m_BlockPosition);
            memcpy(&value, target, sizeof(T));
            m_Cursor = target + sizeof(T);
        }
        else
        {
            Seek(position);
            RefillReadBlock(&value, sizeof(T));
        }
    }
    // One byte at the cursor; the refill path at the block's end.
    void ReadByte(uint8_t& value) { ReadValue(value); }
    void ReadByteAt(uint8_t& value, uint64_t position) { ReadValueAt(value, position); }
    // Four bytes at an absolute position, as stored (the caller swaps): inside the current
    // block they are copied, otherwise (before the block or fewer than 4 bytes left in it) the
    // refill path reads them across blocks.
    void ReadUInt32At(uint32_t& value, uint64_t position) { ReadValueAt(value, position); }
    // Two bytes at an absolute position, as stored, the same way.
    void ReadUInt16At(uint16_t& value, uint64_t position) { ReadValueAt(value, position); }
    // Slow path of every inline read that does not fit the locked block (at most one block).
    void RefillReadBlock(void* destination, size_t size);
    void Skip(uint64_t size) { Seek(GetPosition() + size); }
    // Next multiple of 4 counted from the start of the cached data.
    void Align()
    {
        const uint64_t position = GetPosition();
        if (position & 3)
            Seek((position + 3) & ~static_cast<uint64_t>(3));
    }
    // Unlocks the block and answers the final position.
    uint64_t Finish();

    uint64_t GetPosition() const { return m_BlockPosition + static_cast<uint64_t>(m_Cursor - m_BlockStart); }
    uint64_t GetStart() const { return m_Start; }
    uint64_t GetEnd() const { return m_End; }
    bool IsPastEnd() const { return m_PastEnd; }
    CacheReaderBase* GetReader() const { return m_Reader; }
    // Checks that [position, position + size) lies inside the data; logs and latches the
    // past-end flag when it does not. Answers whether the range is readable.
    bool CheckBounds(uint64_t position, uint64_t size);

private:
    void ReadSlow(void* destination, size_t size);
    void LockBlockAt(size_t block);

    const uint8_t* m_Cursor = s_NoBlock;
    const uint8_t* m_BlockEnd = s_NoBlock;
    const uint8_t* m_BlockStart = s_NoBlock;
    CacheReaderBase* m_Reader = nullptr;
    int64_t m_Block = -1;
    size_t m_BlockSize = 0;
    uint64_t m_Start = 0;
    uint64_t m_End = 0;
    bool m_PastEnd = false;
    // The position of the block's first byte in the stream.
    uint64_t m_BlockPosition = 0;

    // Stands for a block that holds no bytes, so the cursor arithmetic never touches null.
    static const uint8_t s_NoBlock[1];
};
