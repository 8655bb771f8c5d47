/*
 * Writes bytes and decimal numbers into equal-sized chunks that stay at their addresses until the
 * destructor frees them. A caller may write directly into the range from AskForSpace, and the
 * chunk learns how much was used when the write pointer is handed back. Append runs the same
 * exchange in a loop and records the final position itself.
 */
#include "Runtime/Misc/ChunkedByteAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdio>
#include <cstring>

ChunkedByteAllocator::ChunkedByteAllocator(size_t chunkSize, MemLabelId label)
    : m_ChunkSize(chunkSize == 0 ? 1 : chunkSize)
    , m_Label(label)
    , m_Chunks(label)
{
}

ChunkedByteAllocator::~ChunkedByteAllocator()
{
    for (const Chunk& chunk : m_Chunks)
        if (chunk.capacity != 0)
            MemFree(chunk.start, m_Label);
}

void ChunkedByteAllocator::AddChunk()
{
    char* memory = static_cast<char*>(MemAlloc(m_ChunkSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    m_Chunks.push_back(Chunk {memory, 0, m_ChunkSize});
}

void ChunkedByteAllocator::AskForSpace(char* writePointer, bool freshChunk, char*& begin, char*& end)
{
    if (!m_Chunks.empty() && writePointer != nullptr)
    {
        Chunk& last = m_Chunks.back();
        // The end itself is accepted because it marks a full chunk; a pointer outside the last
        // chunk leaves its used count unchanged.
        if (writePointer >= last.start && writePointer <= last.start + last.capacity)
            last.used = static_cast<size_t>(writePointer - last.start);
    }
    // Without freshChunk, a full last chunk yields an empty range.
    if (m_Chunks.empty() || (freshChunk && m_Chunks.back().used == m_Chunks.back().capacity))
        AddChunk();
    Chunk& last = m_Chunks.back();
    begin = last.start + last.used;
    end = last.start + last.capacity;
}

void ChunkedByteAllocator::Append(char*& writePointer, const void* bytes, size_t count)
{
    const char* source = static_cast<const char*>(bytes);
    char* begin;
    char* end;
    AskForSpace(writePointer, false, begin, end);
    for (;;)
    {
        size_t room = static_cast<size_t>(end - begin);
        size_t n = count < room ? count : room;
        memcpy(begin, source, n);
        begin += n;
        source += n;
        count -= n;
        // Leaving before asking for more means data that exactly fills a chunk doesn't add an
        // empty one.
        if (count == 0)
            break;
        // begin equals end here, so passing it marks the chunk as full, which is what makes the
        // request add a new one.
        AskForSpace(begin, true, begin, end);
    }
    writePointer = begin;
    m_Chunks.back().used = static_cast<size_t>(begin - m_Chunks.back().start);
}

void ChunkedByteAllocator::AppendInt(char*& writePointer, int value)
{
    char text[32];
    int length = snprintf(text, sizeof(text), "%i", value);
    Append(writePointer, text, static_cast<size_t>(length));
}

void ChunkedByteAllocator::AppendUnsigned(char*& writePointer, unsigned value)
{
    char text[32];
    int length = snprintf(text, sizeof(text), "%u", value);
    Append(writePointer, text, static_cast<size_t>(length));
}
