#pragma once

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

// Appends bytes into a list of fixed-size chunks; nothing moves once written. The caller
// keeps a write pointer into the last chunk and hands it back with every request.
class ChunkedByteAllocator
{
public:
    struct Chunk
    {
        char* start;
        size_t used;
        size_t capacity;
    };

    ChunkedByteAllocator(size_t chunkSize, MemLabelId label);
    ~ChunkedByteAllocator();

    ChunkedByteAllocator(const ChunkedByteAllocator&) = delete;
    ChunkedByteAllocator& operator=(const ChunkedByteAllocator&) = delete;

    // Records writePointer as the last chunk's used end and answers its free range. With no
    // chunk yet, or freshChunk asked while the last one is full, a new chunk is answered.
    void AskForSpace(char* writePointer, bool freshChunk, char*& begin, char*& end);

    // Appends bytes, continuing in fresh chunks as needed; writePointer follows the data.
    void Append(char*& writePointer, const void* bytes, size_t count);
    void AppendInt(char*& writePointer, int value);
    void AppendUnsigned(char*& writePointer, unsigned value);

    const dynamic_array<Chunk>& GetChunks() const { return m_Chunks; }

private:
    void AddChunk();

    size_t m_ChunkSize;
    MemLabelId m_Label;
    dynamic_array<Chunk> m_Chunks;
};
