#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

// Text built in chunks that are never moved: appending fills the last chunk and opens a new
// one of the default size when it is full, so long texts grow without copying. One thread at
// a time.
class ChunkedStringBuilder
{
public:
    struct Chunk
    {
        char* data;
        size_t used;
        size_t capacity;
    };

    ChunkedStringBuilder(size_t defaultChunkSize, MemLabelId label);
    ~ChunkedStringBuilder();
    ChunkedStringBuilder(const ChunkedStringBuilder&) = delete;
    ChunkedStringBuilder& operator=(const ChunkedStringBuilder&) = delete;

    // Appends the zero-terminated text; an empty one adds nothing.
    void Append(const char* text);
    // Appends a chunk record (the builder frees it); the running total takes in the previous
    // last chunk's used bytes.
    Chunk& AddChunk(char* data, size_t used, size_t capacity);
    // The chunk to write into: the last one while it has room, else a new one of the default
    // size; the bytes from its used count to its capacity are writable.
    Chunk& AcquireSpace();

    const dynamic_array<Chunk>& GetChunks() const { return m_Chunks; }
    // The bytes of every chunk before the last.
    size_t GetClosedBytes() const { return m_ClosedBytes; }
    size_t GetLength() const { return m_ClosedBytes + (m_Chunks.empty() ? 0 : m_Chunks.back().used); }
    // The whole text, chunk after chunk.
    EngineString ToString() const;

private:
    size_t m_DefaultChunkSize;
    MemLabelId m_Label;
    size_t m_ClosedBytes = 0;
    dynamic_array<Chunk> m_Chunks;
};
