/*
 * Draws a list of mesh renderers with as few device draws as it can, keeping their order.
 * DrawMeshesBatched walks the list and first looks for a run from one static batch, which
 * DrawStaticBatchRun draws from shared buffers with merged index ranges. Otherwise it gathers
 * neighbours whose small meshes the device can copy into one dynamic batch, and a renderer that
 * finds no partner draws itself. MakeCandidate decides who may join a dynamic batch, and
 * BatchIndexCount keeps the index totals of both kinds within their limits.
 */
#include "Runtime/Camera/drawing/MeshBatching.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <bit>

namespace
{
// Bytes of each channel in the device's batching layout, in channel order.
constexpr uint32_t kBatchChannelSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 8, 8, 16};
// Bits 2 to 6 of a channel mask.
constexpr uint32_t kCopiedChannels = 0x7Cu;

// What one renderer's sub-mesh gives a batch; mesh null when it cannot join one.
struct BatchCandidate
{
    const Mesh* mesh = nullptr;
    const SubMesh* subMesh = nullptr;
    const uint16_t* indices = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// Returns an empty candidate as soon as one condition fails. The mesh is filled in only after the
// last check, so a non-null mesh means that the sub-mesh and indices are set too. The pointers are
// borrowed from the mesh and are valid only as long as it is unchanged.
BatchCandidate MakeCandidate(MeshRenderer& renderer, int materialIndex, uint32_t channels, bool allowDynamicBatching)
{
    BatchCandidate candidate;
    const Mesh* mesh = renderer.GetCachedMesh();
    if (!allowDynamicBatching || mesh == nullptr || renderer.GetCachedAdditionalStreams() != nullptr || renderer.GetStaticBatchMeshID() != 0 ||
        mesh->GetSubMeshCount() == 0 || mesh->GetIndexFormat() != kIndexFormat16)
        return candidate;
    // A negative subset index becomes 0 and one past the end becomes the last sub-mesh. The mesh
    // has at least one sub-mesh here, so the subtraction cannot wrap.
    const uint32_t index = std::min(uint32_t(std::max(renderer.GetSubsetIndex(materialIndex), 0)), mesh->GetSubMeshCount() - 1);
    const SubMesh& subMesh = mesh->GetSubMesh(index);
    if (subMesh.topology == kPrimitiveLineStrip || subMesh.baseVertex != 0 || subMesh.indexCount == 0 ||
        BatchIndexCount(subMesh.indexCount, subMesh.topology, true) >= kDynamicBatchMaxIndices)
        return candidate;
    // A sub-mesh with no vertex count of its own stands for the whole mesh, starting at vertex 0.
    const uint32_t vertexCount = subMesh.vertexCount != 0 ? subMesh.vertexCount : mesh->GetVertexCount();
    const uint32_t firstVertex = subMesh.vertexCount != 0 ? subMesh.firstVertex : 0;
    if (!CanDynamicBatchMesh(*mesh, channels, vertexCount, false) || !IsDeviceBatchLayout(mesh->GetVertexData()))
        return candidate;
    // Mirrored objects turn their triangles around; they keep their own draws.
    if (renderer.GetWorldMatrix().GetDeterminant() <= 0.0f)
        return candidate;
    candidate.indices = static_cast<const uint16_t*>(mesh->GetSubMeshIndexData(index));
    if (candidate.indices == nullptr)
        return candidate;
    candidate.mesh = mesh;
    candidate.subMesh = &subMesh;
    candidate.firstVertex = firstVertex;
    candidate.vertexCount = vertexCount;
    return candidate;
}

// Null when there is no mesh or it has no sub-meshes; otherwise the index is clamped as for
// dynamic candidates.
const SubMesh* StaticBatchSubMesh(MeshRenderer& renderer, int materialIndex)
{
    const Mesh* mesh = renderer.GetCachedMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    const uint32_t index = std::min(uint32_t(std::max(renderer.GetSubsetIndex(materialIndex), 0)), mesh->GetSubMeshCount() - 1);
    return &mesh->GetSubMesh(index);
}

// How many renderers from the first one share its combined mesh, root and topology within the
// run's index limit.
int StaticBatchRunLength(MeshRenderer* const* renderers, const int* materialIndices, int count)
{
    // The run is drawn with the first renderer's geometry and world matrix, so a renderer with
    // another combined mesh, transform or extra streams must end it. The answer is at least 1,
    // even when the first has no sub-mesh.
    MeshRenderer& first = *renderers[0];
    const SubMesh* firstSub = StaticBatchSubMesh(first, materialIndices[0]);
    if (firstSub == nullptr)
        return 1;
    uint32_t indices = BatchIndexCount(firstSub->indexCount, firstSub->topology, true);
    int end = 1;
    for (; end < count; ++end)
    {
        MeshRenderer& next = *renderers[end];
        const SubMesh* sub = StaticBatchSubMesh(next, materialIndices[end]);
        if (sub == nullptr || next.GetStaticBatchMeshID() != first.GetStaticBatchMeshID() ||
            &next.GetTransformForRendering() != &first.GetTransformForRendering() || next.GetCachedAdditionalStreams() != first.GetCachedAdditionalStreams() ||
            sub->topology != firstSub->topology)
            break;
        const uint32_t more = BatchIndexCount(sub->indexCount, sub->topology, false);
        // Reaching the limit exactly is allowed; the renderer that would pass it starts the next
        // run.
        if (indices + more > kStaticBatchMaxIndices)
            break;
        indices += more;
    }
    return end;
}
}

// Turns sub-meshes into draw ranges and joins neighbours whose indices follow each other in the
// buffer. The output needs room for count ranges, the case where nothing joins; the result is how
// many were written.
int BuildStaticBatchRanges(const SubMesh* const* subMeshes, int count, bool tessellation, DrawBuffersRange* out)
{
    int written = 0;
    int previousTopology = -1;
    for (int i = 0; i < count; ++i)
    {
        const SubMesh& sub = *subMeshes[i];
        DrawBuffersRange range;
        range.topology = sub.topology;
        range.firstIndexByte = sub.firstByte;
        range.indexCount = sub.indexCount;
        range.baseVertex = sub.baseVertex;
        range.firstVertex = sub.firstVertex;
        range.vertexCount = sub.vertexCount;
        range.instanceCount = 1;
        // Quads become triangles when nothing tessellates, and strips become triangles when
        // something does. Both then read the converted indices, which have their own place and
        // count.
        if ((sub.topology == kPrimitiveQuads && !tessellation) || (sub.topology == kPrimitiveTriangleStrip && tessellation))
        {
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = sub.convertedFirstByte;
            range.indexCount = sub.convertedIndexCount;
        }
        // Goes by the source topology, so strips stay separate ranges even when converted to
        // triangles.
        const bool mergeable = sub.topology == kPrimitiveTriangles || sub.topology == kPrimitiveQuads;
        // Indices take 2 bytes each: a range at byte 0 with 36 indices ends at byte 72, and only a
        // range starting there continues it. The base vertex must match as well, because one range
        // has just one.
        if (written > 0 && mergeable && sub.topology == previousTopology && out[written - 1].baseVertex == range.baseVertex &&
            range.firstIndexByte == out[written - 1].firstIndexByte + 2 * out[written - 1].indexCount)
        {
            DrawBuffersRange& last = out[written - 1];
            // The joined range spans the vertices of both: 0 to 24 and 24 to 48 become first 0,
            // count 48. The end has to be taken before the first vertex is lowered, since it is
            // computed from the old one.
            const uint32_t end = std::max(last.firstVertex + last.vertexCount, range.firstVertex + range.vertexCount);
            last.firstVertex = std::min(last.firstVertex, range.firstVertex);
            last.vertexCount = end - last.firstVertex;
            last.indexCount += range.indexCount;
        }
        else
            out[written++] = range;
        // Keeps the source topology, so converted quads do not join plain triangles even though
        // both are drawn as triangles.
        previousTopology = sub.topology;
    }
    return written;
}

bool DrawStaticBatchRun(GfxDevice& device, const Matrix4x4f& world, MeshRenderer* const* renderers, const int* materialIndices, int count, uint32_t channels)
{
    CustomMeshGeometry geometry;
    // The count is tested first, so an empty run does not read renderers[0]. The first renderer's
    // geometry stands for the whole run.
    if (count <= 0 || !renderers[0]->FillCustomGeometry(geometry))
        return false;
    MeshDrawBinding binding;
    bool drawn = false;
    if (MeshBuffers::BuildDrawStreams(geometry, channels, binding, false, false) != 0)
    {
        dynamic_array<const SubMesh*> subMeshes(kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            if (const SubMesh* sub = StaticBatchSubMesh(*renderers[i], materialIndices[i]))
                subMeshes.push_back(sub);
        // Hull or domain programs tessellate.
        const bool tessellation = device.IsShaderActive(4) || device.IsShaderActive(5);
        // Sized for one range per sub-mesh, then cut down to the number written.
        dynamic_array<DrawBuffersRange> ranges(subMeshes.size(), kMemTempAlloc);
        ranges.resize(size_t(BuildStaticBatchRanges(subMeshes.data(), int(subMeshes.size()), tessellation, ranges.data())));
        VertexStreamSource streams[kMaxVertexStreams];
        for (int s = 0; s < binding.streamCount; ++s)
            streams[s] = VertexStreamSource {binding.streams[s].buffer, binding.streams[s].stride};
        device.SetWorldMatrix(world);
        device.DrawBuffers(binding.indexBuffer, streams, binding.streamCount, ranges.data(), int(ranges.size()), binding.declaration, channels);
        drawn = !ranges.empty();
    }
    // Reached whether or not streams could be built, so the geometry filled above is given back
    // either way.
    geometry.Release();
    return drawn;
}

bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount, bool noBatching)
{
    // A mesh that is not readable keeps its vertices only for others (skinning, colliders).
    if (vertexCount > kDynamicBatchMaxMeshVertices || mesh.GetVertexData().GetDataPtr() == nullptr || !mesh.IsReadable())
        return false;
    // Vertices times channels: 100 vertices with mask 0x1F, five channels, count as 500
    // attributes.
    if (vertexCount * uint32_t(std::popcount(channelMask)) > kDynamicBatchMaxMeshAttributes)
        return false;
    return !noBatching;
}

// Sets the bits between the lowest and highest copied channel and leaves the others as they are.
// Mask 0x15 has copied bits 2 and 4, so bit 3 is added and the result is 0x1D.
uint32_t FillChannelMaskGaps(uint32_t mask)
{
    const uint32_t copied = mask & kCopiedChannels;
    if (copied == 0)
        return mask;
    const int low = std::countr_zero(copied);
    const int high = 31 - std::countl_zero(copied);
    uint32_t filled = 0;
    for (int bit = low; bit <= high; ++bit)
        filled |= 1u << bit;
    return mask | filled;
}

// A strip costs 1 index more as the first of a batch and 3 more after that: two strips of 10 count
// as 11 + 13 = 24. Other topologies count as they are.
uint32_t BatchIndexCount(uint32_t indexCount, int topology, bool firstInBatch)
{
    if (topology != kPrimitiveTriangleStrip)
        return indexCount;
    return indexCount + (firstInBatch ? 1 : 3);
}

// True only when all channels lie in stream 0, in channel order, with the expected formats and no
// gaps. Channels 0, 1 and 3, for example, must sit at offsets 0, 12 and 24 with a stride of 32.
// Channel 0 is required.
bool IsDeviceBatchLayout(const VertexData& data)
{
    const uint32_t mask = data.GetChannelMask();
    if (mask == 0 || (mask & 1u) == 0 || data.GetStream(0).channelMask != mask)
        return false;
    uint32_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((mask & (1u << channel)) == 0)
            continue;
        const ChannelInfo& info = data.GetChannel(channel);
        const bool colour = channel == kShaderChannelColor;
        const int format = colour ? kVertexFormatColorUNorm8 : kVertexFormatFloat;
        // Colour is four values of one byte each; the others are 4-byte floats, so 12 bytes mean 3
        // values and 8 mean 2.
        const uint32_t dimension = colour ? 4 : kBatchChannelSizes[channel] / 4;
        if (info.stream != 0 || info.offset != offset || info.format != format || info.dimension != dimension)
            return false;
        offset += kBatchChannelSizes[channel];
    }
    // Rejects padding after the last channel.
    return offset == data.GetStream(0).stride;
}

// Each round handles the renderers from i up to the end of one static run, dynamic batch or single
// draw, then moves i past them. The result counts the draws that were made, not the renderers.
int DrawMeshesBatched(GfxDevice& device, MeshRenderer* const* renderers, const int* materialIndices, int count, uint32_t channels, bool allowDynamicBatching)
{
    // Without a dynamic vertex buffer nothing can be batched.
    allowDynamicBatching = allowDynamicBatching && device.GetDynamicVBOIfAny() != nullptr;
    int draws = 0;
    int i = 0;
    while (i < count)
    {
        if (renderers[i]->GetStaticBatchMeshID() != 0)
        {
            const int length = StaticBatchRunLength(renderers + i, materialIndices + i, count - i);
            // A static run of one falls through. MakeCandidate refuses renderers of a static
            // batch, so it ends up in the single draw below.
            if (length > 1)
            {
                draws += DrawStaticBatchRun(device, renderers[i]->GetWorldMatrix(), renderers + i, materialIndices + i, length, channels) ? 1 : 0;
                i += length;
                continue;
            }
        }
        const BatchCandidate first = MakeCandidate(*renderers[i], materialIndices[i], channels, allowDynamicBatching);
        int end = i + 1;
        uint32_t vertices = first.vertexCount;
        uint32_t indices = first.mesh != nullptr ? BatchIndexCount(first.subMesh->indexCount, first.subMesh->topology, true) : 0;
        if (first.mesh != nullptr)
        {
            // Candidates have passed the layout check, which fixes offsets and stride by the
            // channels present. Equal channels therefore mean equal layout, and the first mesh's
            // stride serves the whole batch.
            const uint32_t available = first.mesh->GetAvailableChannels();
            for (; end < count; ++end)
            {
                const BatchCandidate next = MakeCandidate(*renderers[end], materialIndices[end], channels, allowDynamicBatching);
                if (next.mesh == nullptr || next.subMesh->topology != first.subMesh->topology || next.mesh->GetAvailableChannels() != available)
                    break;
                const uint32_t nextIndices = BatchIndexCount(next.subMesh->indexCount, next.subMesh->topology, false);
                // The vertex total must stay below its limit, while the index total may reach its
                // own.
                if (vertices + next.vertexCount >= kDynamicBatchVertexLimit || indices + nextIndices > kDynamicBatchMaxIndices)
                    break;
                vertices += next.vertexCount;
                indices += nextIndices;
            }
        }
        if (end - i == 1)
        {
            draws += renderers[i]->DrawSubset(device, materialIndices[i], channels) ? 1 : 0;
            i = end;
            continue;
        }
        const VertexData& layout = first.mesh->GetVertexData();
        // The totals were summed over the same members that the loop below adds, with the same
        // rules for strips, so the space asked for fits them.
        device.BeginDynamicBatching(channels, layout.GetChannelMask(), layout.GetStream(0).stride, vertices, indices, first.subMesh->topology, 0);
        for (int k = i; k < end; ++k)
        {
            // Built again rather than kept from the gathering loop. The inputs are the same, so
            // the mesh is not null here; the tests in MakeCandidate must keep giving the same
            // answer for both calls.
            const BatchCandidate member = MakeCandidate(*renderers[k], materialIndices[k], channels, allowDynamicBatching);
            device.DynamicBatchMesh(member.mesh->GetVertexData().GetDataPtr(), renderers[k]->GetWorldMatrix(), member.firstVertex, member.vertexCount,
                member.indices, member.subMesh->indexCount, 0);
        }
        device.EndDynamicBatching(0);
        ++draws;
        i = end;
    }
    return draws;
}
