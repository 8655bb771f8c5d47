#pragma once

#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The write cursor of the binary write. Writes that fit the locked block are copied inline;
// the rest goes through FlushWriteBlock. A cursor may instead append straight to a byte array,
// whose size then always equals the bytes written.
class SerializedWriteCursor
{
public:
    SerializedWriteCursor() = default;
    ~SerializedWriteCursor();
    SerializedWriteCursor(const SerializedWriteCursor&) = delete;
    SerializedWriteCursor& operator=(const SerializedWriteCursor&) = delete;

    // Locks block 0 of the writer.
    void Init(CacheWriterBase& writer);
    void InitAppending(dynamic_array<uint8_t>& output);

    void Write(const void* source, size_t size)
    {
        if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
        {
            memcpy(m_Cursor, source, size);
            m_Cursor += size;
        }
        else
            FlushWriteBlock(source, size);
    }
    template<class T>
    void WriteValue(const T& value) { Write(&value, sizeof(T)); }
    // Writes what fits, moves on to the next blocks and writes the rest.
    void FlushWriteBlock(const void* source, size_t size);
    // Zero bytes up to the next multiple of 4 from the start of the data.
    void Align();
    uint64_t GetPosition() const;
    // Unlocks the block and tells the writer the final size; answers its result.
    bool Finish();

private:
    uint8_t* m_Cursor = s_NoBlock;
    uint8_t* m_BlockEnd = s_NoBlock;
    uint8_t* m_BlockStart = s_NoBlock;
    CacheWriterBase* m_Writer = nullptr;
    dynamic_array<uint8_t>* m_Output = nullptr;
    int64_t m_Block = -1;
    size_t m_BlockSize = 0;
    bool m_Finished = false;

    static uint8_t s_NoBlock[1];
};
