/*
 * Merges small meshes into one dynamic vertex buffer chunk and draws them with a single call.
 * BeginDynamicBatching reserves the chunk and sets two write cursors, DynamicBatchMesh appends a
 * mesh at those cursors with its vertices already transformed, and EndDynamicBatching releases the
 * chunk, draws it and adds to the frame statistics. The calls share m_DynamicBatch and must come
 * in that order. If no chunk could be had, the batch stays inactive and the later calls do
 * nothing.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/Math/Vector3f.h"

#include <cstring>
#include <vector>

namespace
{
enum
{
    kTopologyTriangles = 0,
    kTopologyTriangleStrip = 1,
    kTopologyQuads = 2,
    kTopologyLines = 3,
    kTopologyLineStrip = 4,
    kTopologyPoints = 5,
};

// Byte sizes of the interleaved channels in shader channel order.
const uint32_t kChannelSizes[8] = {12, 12, 4, 8, 8, 8, 8, 16};

// Adds up the sizes of the present channels before `channel`. With channels 0, 1, 2 and 7 present,
// channel 7 starts at 12 + 12 + 4 = 28. The caller checks that the channel itself is present.
uint32_t ChannelOffset(uint32_t channels, int channel)
{
    uint32_t offset = 0;
    for (int i = 0; i < channel; ++i)
        if ((channels & (1u << i)) != 0)
            offset += kChannelSizes[i];
    return offset;
}

// Works in place, so the three inputs are copied first; otherwise the second row would read an x
// that is already transformed. The matrix's last row is not used, so there is no division by w.
void TransformPoint(const Matrix4x4f& m, float* p)
{
    const float x = p[0], y = p[1], z = p[2];
    for (int r = 0; r < 3; ++r)
        p[r] = m.Get(r, 0) * x + m.Get(r, 1) * y + m.Get(r, 2) * z + m.Get(r, 3);
}

// Leaves out the translation column. The result is not normalised, so its length follows the scale
// in the matrix.
void TransformDirection(const Matrix4x4f& m, float* d)
{
    const float x = d[0], y = d[1], z = d[2];
    for (int r = 0; r < 3; ++r)
        d[r] = m.Get(r, 0) * x + m.Get(r, 1) * y + m.Get(r, 2) * z;
}

// A quad counts as two triangles, so 8 indices give 4. For strips the joining indices count as
// well: 6 indices give 4 triangles even when some are degenerate.
uint32_t PrimitiveCount(int topology, uint32_t indices)
{
    switch (topology)
    {
    case kTopologyTriangles: return indices / 3;
    case kTopologyTriangleStrip: return indices >= 2 ? indices - 2 : 0;
    case kTopologyQuads: return indices / 4 * 2;
    case kTopologyLines: return indices / 2;
    case kTopologyLineStrip: return indices >= 1 ? indices - 1 : 0;
    case kTopologyPoints: return indices;
    default: return 0;
    }
}
}

void GfxDevice::BeginDynamicBatching(uint32_t shaderChannels, uint32_t meshChannels, uint32_t stride,
    uint32_t vertexCapacity, uint32_t indexCapacity, int topology, int extra)
{
    DynamicBatchState& batch = m_DynamicBatch;
    batch.startTime = GetTimeSinceStartup();
    batch.shaderChannels = shaderChannels;
    batch.meshChannels = meshChannels;
    batch.vertexCapacity = vertexCapacity;
    batch.indexCapacity = indexCapacity;
    batch.topology = topology;
    batch.stride = stride;
    batch.extra = extra;
    batch.verticesWritten = batch.indicesWritten = batch.meshesWritten = 0;
    batch.chunk = DynamicVBOChunkHandle();
    // Quads go in as they are: the buffer turns them into triangles at release.
    DynamicVBO* vbo = EnsureDynamicVBO();
    // The capacities are upper limits for the whole batch, including the indices that join strips;
    // the appending code does not check them.
    batch.active = vbo != nullptr && vbo->GetChunk(stride, vertexCapacity, 2, batch.indexCapacity, topology, &batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexAddress);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.indexAddress);
}

// Copies indices, shifted to where the mesh's vertices land, and returns how many were written. A
// strip can take up to three more than `count`. Example: strip 5, 6, 7 with first vertex 5 goes to
// base vertex 4 after an index 3; the output is 3, 4, 4, 5, 6, 6, so 6 is returned.
uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t count, uint32_t sourceFirstVertex,
    uint32_t destinationBaseVertex, bool strip)
{
    if (count == 0)
        return 0;
    // Signed, since a mesh may move to a lower vertex number than it had in its source.
    const int32_t delta = int32_t(destinationBaseVertex) - int32_t(sourceFirstVertex);
    const uint16_t* in = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + sourceByteOffset);
    uint32_t written = 0;
    // A non-zero base means that vertices were appended before, and destination[-1] must then be
    // the last index of the previous strip.
    if (strip && destinationBaseVertex != 0)
    {
        // Degenerate triangles join this strip to the previous one.
        destination[written] = destination[-1];
        ++written;
        destination[written++] = uint16_t(in[0] + delta);
    }
    for (uint32_t i = 0; i < count; ++i)
        destination[written++] = uint16_t(in[i] + delta);
    // Triangles in a strip alternate their winding. Padding to an even length makes the next strip
    // start at an even position, so its faces keep their orientation.
    if (strip && (count & 1) != 0)
    {
        destination[written] = destination[written - 1];
        ++written;
    }
    return written;
}

// Copies the vertices whole and then rewrites position, normal and tangent in the destination, so
// the other channels pass through unchanged. `channels` and `stride` must describe the source
// layout, because offsets are worked out from them.
uint32_t AppendBatchVertices(uint8_t* writer, const Matrix4x4f& transform, const void* vertices, uint32_t firstVertex, uint32_t count, uint32_t channels,
    uint32_t stride)
{
    const uint8_t* source = static_cast<const uint8_t*>(vertices) + size_t(firstVertex) * stride;
    memcpy(writer, source, size_t(count) * stride);
    const uint32_t normalOffset = ChannelOffset(channels, 1);
    const uint32_t tangentOffset = ChannelOffset(channels, 7);
    for (uint32_t v = 0; v < count; ++v)
    {
        uint8_t* vertex = writer + size_t(v) * stride;
        // Values go through a local array because the bytes of a vertex need not be aligned for
        // float.
        float values[3];
        if ((channels & 1u) != 0)
        {
            memcpy(values, vertex, sizeof(values));
            TransformPoint(transform, values);
            memcpy(vertex, values, sizeof(values));
        }
        // Three floats are rewritten for either channel; the tangent's fourth component stays as
        // copied.
        for (const auto& [bit, offset] : {std::pair<uint32_t, uint32_t> {2u, normalOffset}, {128u, tangentOffset}})
        {
            if ((channels & bit) == 0)
                continue;
            memcpy(values, vertex + offset, sizeof(values));
            TransformDirection(transform, values);
            memcpy(vertex + offset, values, sizeof(values));
        }
    }
    return count;
}

void GfxDevice::DynamicBatchMesh(const void* vertices, const Matrix4x4f& transform, uint32_t firstVertex,
    uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.active)
        return;
    // Release groups the indices of the whole batch by four, so leftovers would shift the quads of
    // every later mesh. 10 indices become 8.
    if (batch.topology == kTopologyQuads)
        indexCount -= indexCount % 4;
    // verticesWritten still holds the count before this mesh, which is the base its indices need;
    // it is advanced further down.
    const uint32_t written = AppendBatchIndices(batch.indexWrite, indices, 0, indexCount, firstVertex, batch.verticesWritten,
        batch.topology == kTopologyTriangleStrip);
    AppendBatchVertices(batch.vertexWrite, transform, vertices, firstVertex, vertexCount, batch.meshChannels, batch.stride);
    batch.vertexWrite += size_t(vertexCount) * batch.stride;
    batch.indexWrite += written;
    batch.verticesWritten += vertexCount;
    batch.indicesWritten += written;
    ++batch.meshesWritten;
}

void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.active)
        return;
    DynamicVBO& vbo = *m_DynamicVBO;
    // Release must precede the draw: it fixes the final counts and turns quads into triangles
    // where the buffer has to do so.
    vbo.ReleaseChunk(batch.chunk, batch.verticesWritten, batch.indicesWritten);
    // The vertices were transformed while being appended, so the draw must not apply an object
    // matrix again.
    SetWorldMatrixAndType(Matrix4x4f(Matrix4x4f::IdentityTag {}), transformType);
    vbo.DrawChunk(batch.chunk, batch.shaderChannels, batch.meshChannels, GetInterleavedVertexDeclaration(*this, batch.meshChannels, batch.shaderChannels));
    batch.chunk = DynamicVBOChunkHandle();
    uint64_t* counters = m_FrameStats.counters;
    ++counters[FrameStats::kDynamicBatches];
    counters[FrameStats::kDynamicBatchedMeshes] += batch.meshesWritten;
    counters[FrameStats::kDynamicBatchTime] += uint64_t((GetTimeSinceStartup() - batch.startTime) * 1e9);
    // Uses the batch's own topology and index count, which the quad conversion inside the chunk
    // does not touch.
    counters[FrameStats::kDynamicBatchPrimitives] += PrimitiveCount(batch.topology, batch.indicesWritten);
    counters[FrameStats::kDynamicBatchVertices] += batch.verticesWritten;
    batch.active = false;
}
