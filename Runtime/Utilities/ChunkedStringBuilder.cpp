/*
 * Collects text in separately allocated chunks: Append takes its space from AcquireSpace, which
 * opens a chunk through AddChunk when the last one is full, and ToString joins the used parts. The
 * closed-byte total changes only when a chunk is added, so the last chunk can be filled in place.
 */
#include "Runtime/Utilities/ChunkedStringBuilder.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr size_t kChunkAlignment = 16;
}

// A default size of 0 becomes 1, since chunks without room would keep Append looping.
ChunkedStringBuilder::ChunkedStringBuilder(size_t defaultChunkSize, MemLabelId label)
    : m_DefaultChunkSize(defaultChunkSize > 0 ? defaultChunkSize : 1), m_Label(label), m_Chunks(label)
{
}

ChunkedStringBuilder::~ChunkedStringBuilder()
{
    // Memory given to AddChunk is freed here too, so it has to be allocated under m_Label.
    for (Chunk& chunk : m_Chunks)
        ZIZAV_FREE(m_Label, chunk.data);
}

ChunkedStringBuilder::Chunk& ChunkedStringBuilder::AddChunk(char* data, size_t used, size_t capacity)
{
    if (!m_Chunks.empty())
        m_ClosedBytes += m_Chunks.back().used;
    m_Chunks.push_back(Chunk {data, used, capacity});
    return m_Chunks.back();
}

ChunkedStringBuilder::Chunk& ChunkedStringBuilder::AcquireSpace()
{
    if (m_Chunks.empty() || m_Chunks.back().used == m_Chunks.back().capacity)
        return AddChunk(static_cast<char*>(ZIZAV_MALLOC_ALIGNED(m_Label, m_DefaultChunkSize, kChunkAlignment)), 0, m_DefaultChunkSize);
    return m_Chunks.back();
}

void ChunkedStringBuilder::Append(const char* text)
{
    for (const char* next = text; *next != '\0';)
    {
        // A full chunk is committed as it is and the rest goes on in new space.
        Chunk& chunk = AcquireSpace();
        while (*next != '\0' && chunk.used < chunk.capacity)
            chunk.data[chunk.used++] = *next++;
    }
}

EngineString ChunkedStringBuilder::ToString() const
{
    EngineString text;
    // Chunks carry no terminating zero, so the used count sets the length of each piece.
    for (const Chunk& chunk : m_Chunks)
        text += EngineString(chunk.data, chunk.used);
    return text;
}
