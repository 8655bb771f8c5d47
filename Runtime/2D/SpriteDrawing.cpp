/*
 * Draws sprite nodes through the device's dynamic vertex buffer, or hands them to the instanced
 * path. SpriteDrawNodeRun walks the nodes in order and joins neighbours that agree in mask state
 * and channels into one batch, falling back to one draw per node when a batch cannot be made.
 * Batched vertices are written in world space and drawn with an identity world matrix, while a
 * node drawn alone keeps local vertices and gives its matrix to the device. The stencil states for
 * sprite masks are cached for one device at a time and have to be forgotten when that device goes
 * away.
 */
#include "Runtime/2D/SpriteDrawing.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TransformVertices.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
enum SpriteBatchFlags : uint32_t
{
    kSpriteGenerateNormals = 1u << 0,
    kSpriteGenerateColors = 1u << 1,
    kSpriteGenerateTangents = 1u << 3,
    kSpriteBatchAlways = 1u << 5,
    kSpriteFlipX = 1u << 6,
    kSpriteFlipY = 1u << 7,
};
// The flip bits are the vertex transformer's mirror bits.
static_assert(uint32_t(kSpriteFlipX) == uint32_t(kTransformMirrorX) && uint32_t(kSpriteFlipY) == uint32_t(kTransformMirrorY));

// The index buffer is held as bytes, so 12 bytes of 2-byte indices are 6 indices.
uint32_t SpriteIndexCount(const MeshSharedData& geometry)
{
    return uint32_t(geometry.indexBuffer.size() / geometry.GetIndexSize());
}

// Position, colour and texture coordinates are always there, 24 bytes together. A normal makes it
// 36, and a tangent on top of that 52. The sum has to agree with the vertex declaration made from
// the same mask, or the device would read each vertex after the first from the wrong place.
uint32_t SpriteOutputStride(uint32_t mask)
{
    uint32_t stride = 12 + 4 + 8;
    if ((mask & kShaderChannelsNormalBit) != 0)
        stride += 12;
    if ((mask & kShaderChannelsTangentBit) != 0)
        stride += 16;
    return stride;
}

// A channel is marked for generation when the draw wants it and the mesh has none. The flip bits
// come from the node alone.
uint32_t SpriteBatchFlagsFor(const SpriteRenderNode& node, uint32_t wantedChannels)
{
    const uint32_t present = node.geometry->vertexData.GetChannelMask();
    uint32_t flags = kSpriteBatchAlways;
    if ((wantedChannels & kShaderChannelsNormalBit) != 0 && (present & kShaderChannelsNormalBit) == 0)
        flags |= kSpriteGenerateNormals;
    if ((wantedChannels & kShaderChannelsColorBit) != 0 && (present & kShaderChannelsColorBit) == 0)
        flags |= kSpriteGenerateColors;
    if ((wantedChannels & kShaderChannelsTangentBit) != 0 && (present & kShaderChannelsTangentBit) == 0)
        flags |= kSpriteGenerateTangents;
    if (node.flipX != 0)
        flags |= kSpriteFlipX;
    if (node.flipY != 0)
        flags |= kSpriteFlipY;
    return flags;
}

// Offset of a channel inside the position's vertex, -1 when the vertex has none there.
int OffsetFromPosition(const VertexData& vertices, const StrideIterator& positions, int channel)
{
    if (!vertices.HasChannel(channel))
        return -1;
    const StrideIterator at = vertices.GetChannelStrideIterator(channel);
    // The transformer reaches normals and tangents by a fixed offset from the position, so the
    // channel must share the position's stride and start within the first vertex. With a stride of
    // 24, a channel that starts 12 bytes after the position gives 12; one in a separate stream
    // gives -1.
    if (at.stride != positions.stride || at.pointer < positions.pointer || at.pointer >= positions.pointer + positions.stride)
        return -1;
    return int(at.pointer - positions.pointer);
}

// Writes a node's vertices in the batch layout of mask through the engine's vertex
// transformer: mirrored by the flip, transformed, coloured.
void WriteSpriteVertices(const SpriteRenderNode& node, const Matrix4x4f& matrix, uint32_t mask, uint32_t flags, uint8_t* out)
{
    const VertexData& vertices = node.geometry->vertexData;
    const StrideIterator positions = vertices.GetChannelStrideIterator(kShaderChannelVertex);
    const StrideIterator uvs = vertices.HasChannel(kShaderChannelTexCoord0) ? vertices.GetChannelStrideIterator(kShaderChannelTexCoord0) : StrideIterator();
    uint8_t color[4];
    SetSpriteRendererColor(node.color, IsSpriteLinearColorSpace(), color);
    uint32_t packed;
    // Copying the bytes keeps red, green, blue and alpha in memory order on any byte order.
    memcpy(&packed, color, sizeof(packed));
    // The offset decides whether a normal or tangent is read or generated. A mesh that has the
    // channel outside the position's vertex therefore gets a generated one too.
    const int normalOffset = (mask & kShaderChannelsNormalBit) != 0 ? OffsetFromPosition(vertices, positions, kShaderChannelNormal) : -1;
    const int tangentOffset = (mask & kShaderChannelsTangentBit) != 0 ? OffsetFromPosition(vertices, positions, kShaderChannelTangent) : -1;
    // Every batch layout carries colour and texture coordinates; what the mesh lacks is made.
    uint32_t transform = kTransformSprite | kTransformWriteColor | (flags & (kSpriteFlipX | kSpriteFlipY));
    if ((mask & kShaderChannelsNormalBit) != 0 && normalOffset < 0)
        transform |= kTransformGenerateNormal;
    if ((mask & kShaderChannelsTangentBit) != 0 && tangentOffset < 0)
        transform |= kTransformGenerateTangent;
    // The layout keeps its 8 bytes for texture coordinates even when the mesh has none; the source
    // size passed below is then 0.
    if (uvs.pointer == nullptr)
        transform |= kTransformZeroBlock;
    TransformVerticesStrided(out, matrix, vertices.GetVertexCount(), positions.pointer, normalOffset, tangentOffset, positions.stride, uvs.pointer,
        uvs.stride, uvs.pointer != nullptr ? 8 : 0, transform, packed);
}

// Indices of a node, offset by the vertices written before it; answers the count written.
uint32_t WriteSpriteIndices(const MeshSharedData& geometry, uint32_t firstVertex, uint16_t* out)
{
    const uint32_t count = SpriteIndexCount(geometry);
    const uint8_t* data = geometry.indexBuffer.data();
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t index;
        // Either index width is read with memcpy, which needs no alignment of the byte buffer.
        if (geometry.GetIndexSize() == 4)
            memcpy(&index, data + size_t(i) * 4, 4);
        else
        {
            uint16_t narrow;
            memcpy(&narrow, data + size_t(i) * 2, 2);
            index = narrow;
        }
        // The output is 16 bits wide whatever the mesh uses, so index plus firstVertex has to stay
        // within 65535 or it wraps to another vertex. The callers keep the vertex count in bounds;
        // nothing is checked here.
        out[i] = uint16_t(index + firstVertex);
    }
    return count;
}

// The result can hold more channels than were asked for. Stride, written data and vertex
// declaration must all come from this mask, not from wantedChannels.
uint32_t SpriteBatchMask(uint32_t wantedChannels)
{
    return GetSpriteBatchVertexFormat(wantedChannels).GetChannelMask();
}

// Mask states other than 1 and 2 leave the device's current stencil state as it is.
void SetSpriteMaskStencil(GfxDevice& device, uint32_t maskState)
{
    if (maskState == 1 || maskState == 2)
        device.SetStencilState(GetSpriteMaskStencilState(device, int(maskState)), 1);
}

// Device objects: valid only while the device that made them lives.
const GfxDevice* s_MaskStencilDevice = nullptr;
// Indexed by mask interaction, 0 to 2. The entries belong to s_MaskStencilDevice, so the two are
// set and cleared together.
const DeviceStencilState* s_MaskStencilStates[3] = {nullptr, nullptr, nullptr};

void MakeSpriteMaskStencilStates(GfxDevice& device)
{
    for (int i = 0; i < 3; ++i)
        s_MaskStencilStates[i] = CreateSpriteMaskStencilState(device, i);
    s_MaskStencilDevice = &device;
}
}

// Gives up the node's reference to each object. Clearing the pointers makes a second call
// harmless.
void SpriteReleaseNode(SpriteRenderNode& node)
{
    if (node.geometry != nullptr)
        node.geometry->Release();
    if (node.gpuBuffers != nullptr)
        node.gpuBuffers->Release();
    node.geometry = nullptr;
    node.gpuBuffers = nullptr;
}

// The node must have geometry. A node without indices is refused, but one without vertices can
// pass, which is why SpriteDrawNodeRun checks its totals again. The vertex limit is inclusive and
// the index limit exclusive. The product bounds the transform work: 4 vertices with 3 wanted
// channels count as 12.
bool IsSpriteNodeBatchable(const SpriteRenderNode& node, int channelCount)
{
    const uint32_t vertices = node.geometry->vertexData.GetVertexCount();
    const uint32_t indices = SpriteIndexCount(*node.geometry);
    return vertices <= kSpriteBatchMaxNodeVertices && indices != 0 && indices < kSpriteBatchMaxNodeIndices &&
           vertices * uint32_t(channelCount) <= kSpriteBatchMaxVertexChannelProduct;
}

// Answers false when nothing was drawn: an empty mesh, too many vertices for 16-bit indices, no
// dynamic buffer, or no room in it.
bool SpriteDrawNode(GfxDevice& device, const SpriteRenderNode& node, uint32_t wantedChannels)
{
    const uint32_t mask = SpriteBatchMask(wantedChannels);
    const uint32_t stride = SpriteOutputStride(mask);
    const uint32_t vertexCount = node.geometry->vertexData.GetVertexCount();
    const uint32_t indexCount = SpriteIndexCount(*node.geometry);
    if (vertexCount == 0 || indexCount == 0 || vertexCount > 65535)
        return false;
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(stride, vertexCount, 2, indexCount, kPrimitiveTriangles, &chunk))
        return false;
    WriteSpriteIndices(*node.geometry, 0, static_cast<uint16_t*>(chunk.indexAddress));
    // Vertices stay in local space here; the node's matrix is set on the device before the draw
    // instead.
    WriteSpriteVertices(node, Matrix4x4f::identity, mask, SpriteBatchFlagsFor(node, wantedChannels) | kSpriteGenerateColors,
        static_cast<uint8_t*>(chunk.vertexAddress));
    // The chunk's memory may be written only until it is released, so both buffers are filled
    // before this and drawn after it.
    vbo->ReleaseChunk(chunk, vertexCount, indexCount);
    device.SetWorldMatrix(node.worldMatrix);
    SetSpriteMaskStencil(device, node.maskState);
    vbo->DrawChunk(chunk, wantedChannels, mask, GetInterleavedVertexDeclaration(device, mask));
    return true;
}

// The totals must be the sums over all the nodes, since they size the chunk that the loop fills
// without further checks. The mask stencil is not set here; the caller does that before the call,
// and all nodes must share it.
bool SpriteDrawBatch(GfxDevice& device, const SpriteRenderNode* nodes, int count, uint32_t totalVertices, uint32_t totalIndices,
    uint32_t wantedChannels)
{
    const uint32_t mask = SpriteBatchMask(wantedChannels);
    const uint32_t stride = SpriteOutputStride(mask);
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->GetChunk(stride, totalVertices, 2, totalIndices, kPrimitiveTriangles, &chunk))
        return false;
    uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vertexAddress);
    uint16_t* indexOut = static_cast<uint16_t*>(chunk.indexAddress);
    uint32_t vertices = 0, indices = 0;
    for (int n = 0; n < count; ++n)
    {
        const SpriteRenderNode& node = nodes[n];
        WriteSpriteVertices(node, node.worldMatrix, mask, SpriteBatchFlagsFor(node, wantedChannels), vertexOut + size_t(vertices) * stride);
        // Indices go first because they need the number of vertices before this node. With two
        // quads of 4 vertices and 6 indices, the second starts at index slot 6 and its index 0 is
        // written as 4.
        indices += WriteSpriteIndices(*node.geometry, vertices, indexOut + indices);
        vertices += node.geometry->vertexData.GetVertexCount();
    }
    vbo->ReleaseChunk(chunk, vertices, indices);
    // The positions already went through each node's world matrix; any other matrix here would
    // transform them again.
    device.SetWorldMatrix(Matrix4x4f::identity);
    vbo->DrawChunk(chunk, wantedChannels, mask, GetInterleavedVertexDeclaration(device, mask));
    return true;
}

// Answers the number of draws that were issued. A batch counts once, and a node that could not be
// drawn not at all.
int SpriteDrawNodeRun(GfxDevice& device, const SpriteRenderNode* nodes, int count, uint32_t wantedChannels, bool allowBatching)
{
    const int channelCount = std::popcount(wantedChannels);
    int draws = 0;
    int n = 0;
    while (n < count)
    {
        const SpriteRenderNode& first = nodes[n];
        if (!allowBatching || !IsSpriteNodeBatchable(first, channelCount))
        {
            draws += SpriteDrawNode(device, first, wantedChannels) ? 1 : 0;
            ++n;
            continue;
        }
        uint32_t vertices = first.geometry->vertexData.GetVertexCount();
        uint32_t indices = SpriteIndexCount(*first.geometry);
        // Only the wanted channels matter for the comparison; meshes that differ in others can
        // still share a batch.
        const uint32_t firstChannels = first.geometry->vertexData.GetChannelMask() & wantedChannels;
        int end = n + 1;
        while (end < count)
        {
            const SpriteRenderNode& next = nodes[end];
            const uint32_t nextVertices = next.geometry->vertexData.GetVertexCount();
            const uint32_t nextIndices = SpriteIndexCount(*next.geometry);
            // The first node that does not fit ends the batch. Skipping it and going on would
            // change the drawing order, which overlapping sprites depend on. The vertex total must
            // stay below its limit, while the index total may reach it.
            if (!IsSpriteNodeBatchable(next, channelCount) || next.maskState != first.maskState || vertices + nextVertices >= kSpriteBatchMaxVertices ||
                indices + nextIndices > kSpriteBatchMaxIndices || (next.geometry->vertexData.GetChannelMask() & wantedChannels) != firstChannels)
                break;
            vertices += nextVertices;
            indices += nextIndices;
            ++end;
        }
        // SpriteDrawBatch expects this to be set already; SpriteDrawNode sets it for itself.
        SetSpriteMaskStencil(device, first.maskState);
        // If the batch is empty or finds no room, its nodes are tried one by one, since a smaller
        // chunk may still fit.
        if (vertices != 0 && indices != 0 && SpriteDrawBatch(device, nodes + n, end - n, vertices, indices, wantedChannels))
            ++draws;
        else
            for (int k = n; k < end; ++k)
                draws += SpriteDrawNode(device, nodes[k], wantedChannels) ? 1 : 0;
        // The batch holds at least its first node, so the loop always moves on.
        n = end;
    }
    return draws;
}

// Called back by the instanced draw. It expects rendererData to be a SpriteRenderNode and userData
// a channel mask, as SpriteDrawNodesInstanced sets them, and answers false without describing a
// draw when the node has nothing to draw.
bool SpriteFillInstanceData(const InstancedNode& node, InstancedDrawDescription& out, void* userData)
{
    const SpriteRenderNode& sprite = *static_cast<const SpriteRenderNode*>(node.rendererData);
    if (sprite.gpuBuffers == nullptr || sprite.gpuBuffers->vertexFormat == nullptr || sprite.geometry == nullptr ||
        sprite.geometry->vertexData.GetVertexCount() == 0 || sprite.gpuBuffers->indexBuffer == nullptr)
        return false;
    const uint32_t channels = *static_cast<const uint32_t*>(userData);
    // The node holds both references for as long as the draw runs.
    CustomMeshGeometry geometry;
    geometry.sharedData = sprite.geometry;
    geometry.buffers = sprite.gpuBuffers;
    MeshDrawBinding binding;
    MeshDrawRange range;
    // Sprites draw submesh 0. The stream count is checked against what the description can hold
    // before it is filled in.
    if (MeshBuffers::GetSubMeshDrawRange(geometry, channels, 0, binding, range, false) == 0 || range.indexCount == 0 || binding.streamCount == 0 ||
        binding.streamCount > InstancedDrawDescription::kMaxStreams)
        return false;
    MeshBuffers::DescribeInstancedDraw(binding, range, channels, out);
    return true;
}

// The instances point into the nodes array, and the channel mask is passed by the address of a
// local, so neither may be used after this function returns.
int SpriteDrawNodesInstanced(GfxDevice& device, const InstancingProps& props, const SpriteRenderNode* nodes, const int32_t* rendererIDs,
    const ShaderPropertySheet* const* properties, int count,
    uint32_t wantedChannels, const ShaderPropertySheet* materialSheet)
{
    // A negative count becomes an empty list; cast directly to size_t it would ask for a huge one.
    std::vector<InstancedNode> instances(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        const SpriteRenderNode& sprite = nodes[i];
        InstancedNode& instance = instances[size_t(i)];
        instance.worldMatrix = sprite.worldMatrix;
        instance.lodFade = 0.0f;
        // The address serves as the key, so nodes that share geometry get equal keys.
        instance.meshKey = reinterpret_cast<uintptr_t>(sprite.geometry);
        instance.isSprite = true;
        instance.spriteColor = ColorRGBAf(sprite.color[0], sprite.color[1], sprite.color[2], sprite.color[3]);
        instance.flipX = sprite.flipX;
        instance.flipY = sprite.flipY;
        instance.rendererInstanceID = rendererIDs != nullptr ? rendererIDs[i] : 0;
        instance.rendererData = const_cast<SpriteRenderNode*>(&sprite);
        // A renderer's own values (its property block) are its instance's.
        instance.properties = properties != nullptr ? properties[i] : nullptr;
        // Nodes with the same property sheet get the same key, and those without one get 0.
        instance.groupKey = reinterpret_cast<uintptr_t>(instance.properties);
    }
    uint32_t channels = wantedChannels;
    return DrawInstancedNodes(props, device, instances.data(), count, materialSheet, &SpriteFillInstanceData, &channels);
}

// Interactions 1 and 2 turn the stencil test on and differ only in the comparison. Their write
// mask is 0, so masked sprites read the stencil without changing it for what is drawn later. Any
// other value gives a state with the test off.
const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int maskInteraction)
{
    GfxStencilState state;
    state.readMask = 0xFF;
    if (maskInteraction == 1 || maskInteraction == 2)
    {
        state.stencilEnable = 1;
        state.writeMask = 0;
        state.stencilFuncFront = state.stencilFuncBack = uint8_t(maskInteraction == 1 ? 4 : 5);
    }
    else
    {
        state.stencilEnable = 0;
        state.writeMask = 0xFF;
        state.stencilFuncFront = state.stencilFuncBack = 8;
    }
    return device.CreateStencilState(state);
}

// Makes the states ahead of their first use. Without a device it does nothing, and
// GetSpriteMaskStencilState makes them when asked.
void CreateSpriteMaskStencilStates()
{
    if (IsGfxDevice())
        MakeSpriteMaskStencilStates(GetGfxDevice());
}

// Only drops the pointers. The device has to be cleared as well: a later device at the same
// address would otherwise match it and be given states that are not its own.
void ForgetSpriteMaskStencilStates()
{
    s_MaskStencilDevice = nullptr;
    for (const DeviceStencilState*& state : s_MaskStencilStates)
        state = nullptr;
}

const DeviceStencilState* GetSpriteMaskStencilState(GfxDevice& device, int maskInteraction)
{
    // Out-of-range values get entry 0, the state with the stencil test off.
    if (maskInteraction < 0 || maskInteraction > 2)
        maskInteraction = 0;
    if (s_MaskStencilDevice != &device)
        MakeSpriteMaskStencilStates(device);
    return s_MaskStencilStates[maskInteraction];
}

// Null before the states are made and after they are forgotten.
const GfxDevice* GetSpriteMaskStencilStatesDevice()
{
    return s_MaskStencilDevice;
}

// Converts red, green and blue from sRGB to linear when asked; alpha is left as it is. The result
// is cut to whole steps, not rounded: 0.5 gives 127 unconverted, and about 0.214, so 54, when
// linear.
void SetSpriteRendererColor(const float color[4], bool linear, uint8_t out[4])
{
    for (int c = 0; c < 4; ++c)
    {
        float value = color[c];
        if (linear && c < 3)
        {
            if (value <= 0.04045f)
                value = value / 12.92f;
            else if (value < 1.0f)
                value = std::pow((value + 0.055f) / 1.055f, 2.4f);
            else if (value > 1.0f)
                value = std::pow(value, 2.2f);
        }
        // Clamping comes last and keeps the cast in range: negative values end at 0, and those
        // above 1 at 255.
        value = std::clamp(value, 0.0f, 1.0f);
        out[c] = uint8_t(value * 255.0f);
    }
}

// Without player settings the colour space counts as not linear, so colours are written
// unconverted.
bool IsSpriteLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetActiveColorSpace() == 1;
}
