/*
 * Sends a mesh's CPU vertices and indices to the graphics device and decides when the CPU copy may
 * go. UploadMeshData first rewrites vertex formats the device cannot read, then UploadIfDirty
 * sends what the dirty flags mark. On that path, quad and strip sub-meshes get triangle lists
 * appended to a temporary index buffer, and their ranges are stored in the sub-meshes for drawing.
 * GetMeshBuffers uploads late changes and passes the buffers to MeshBuffers::BuildDrawStreams.
 * Shared data and buffers are unshared before they are written, and without a device the dirty
 * flags stay set for a later attempt.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cmath>
#include <cstring>

namespace
{
// A size other than 4 is read as 16 bits. memcpy works on byte pointers not aligned for the wider
// type, and the size_t cast keeps the byte offset from wrapping at 32 bits.
uint32_t ReadUploadIndex(const uint8_t* indices, uint32_t i, uint32_t size)
{
    if (size == 4)
    {
        uint32_t value;
        memcpy(&value, indices + 4 * static_cast<size_t>(i), 4);
        return value;
    }
    uint16_t value;
    memcpy(&value, indices + 2 * static_cast<size_t>(i), 2);
    return value;
}

void AppendUploadIndex(dynamic_array<uint8_t>& out, uint32_t value, uint32_t size)
{
    // Growing the array may move its storage, so the position is kept as an offset and data() is
    // read after the resize.
    const size_t at = out.size();
    out.resize_uninitialized(at + size);
    if (size == 4)
        memcpy(out.data() + at, &value, 4);
    else
    {
        // Values come from ReadUploadIndex with the same size, so they already fit in 16 bits and
        // nothing is lost.
        const uint16_t narrow = static_cast<uint16_t>(value);
        memcpy(out.data() + at, &narrow, 2);
    }
}

// Triangle lists of a strip and of quads, appended in the mesh's index size. Answers the index
// count written.
uint32_t AppendStripTriangleBytes(const uint8_t* indices, uint32_t count, uint32_t size, dynamic_array<uint8_t>& out)
{
    uint32_t written = 0;
    for (uint32_t j = 0; j + 2 < count; ++j)
    {
        const uint32_t a = ReadUploadIndex(indices, j, size), b = ReadUploadIndex(indices, j + 1, size), c = ReadUploadIndex(indices, j + 2, size);
        // A repeated index gives a triangle without area. Skipping it does not disturb j, so the
        // winding of later triangles stays right.
        if (a == b || b == c || a == c)
            continue;
        // Odd triangles of a strip run the other way round, so their first two indices swap: 0 1 2
        // 3 gives 0 1 2, then 2 1 3.
        if ((j & 1) == 0)
        {
            AppendUploadIndex(out, a, size);
            AppendUploadIndex(out, b, size);
        }
        else
        {
            AppendUploadIndex(out, b, size);
            AppendUploadIndex(out, a, size);
        }
        AppendUploadIndex(out, c, size);
        written += 3;
    }
    return written;
}

uint32_t AppendQuadTriangleBytes(const uint8_t* indices, uint32_t count, uint32_t size, dynamic_array<uint8_t>& out)
{
    uint32_t written = 0;
    // Indices after the last full group of four are ignored: a count of 10 gives two quads and 12
    // written indices.
    for (uint32_t j = 0; j + 3 < count; j += 4)
    {
        const uint32_t a = ReadUploadIndex(indices, j, size), b = ReadUploadIndex(indices, j + 1, size), c = ReadUploadIndex(indices, j + 2, size),
                       d = ReadUploadIndex(indices, j + 3, size);
        // Split along the a-c diagonal with the winding kept: 0 1 2 3 gives 0 1 2 and 0 2 3.
        for (uint32_t v : {a, b, c, a, c, d})
            AppendUploadIndex(out, v, size);
        written += 6;
    }
    return written;
}

bool DevicePresent()
{
    return IsGfxDevice();
}
}

// Quads and strips have no device topology: their sub-meshes' triangles are appended to a copy of
// the index buffer, which is uploaded instead. False when no sub-mesh needs it.
bool Mesh::ConvertToTriangleIndices(uint32_t indexSize, dynamic_array<uint8_t>& converted)
{
    if (m_SharedData->indexBuffer.empty())
        return false;
    bool needsCopy = false;
    for (const SubMesh& sub : m_SharedData->subMeshes)
        needsCopy = needsCopy || sub.topology == kPrimitiveQuads || sub.topology == kPrimitiveTriangleStrip;
    if (!needsCopy)
        return false;
    // The loop below writes into the sub-meshes, so unsharing has to come before references to
    // them are taken.
    UnshareMeshData();
    // The original bytes stay at the front, so firstByte of the other sub-meshes still holds in
    // the uploaded copy.
    converted = m_SharedData->indexBuffer;
    for (SubMesh& sub : m_SharedData->subMeshes)
    {
        if (sub.topology != kPrimitiveQuads && sub.topology != kPrimitiveTriangleStrip)
            continue;
        // With one sub-mesh of 8 quad indices of 2 bytes, the list starts at byte 16, holds 12
        // indices and grows the copy to 40 bytes.
        sub.convertedFirstByte = static_cast<uint32_t>(converted.size());
        // Zero stands for sub-meshes without index data or with too few indices for one primitive;
        // a count from an earlier conversion must not survive.
        sub.convertedIndexCount = 0;
        // The sub-mesh number is recovered from its address in the array. The source bytes belong
        // to the mesh, not to converted, which may move as it grows.
        const uint8_t* indices = static_cast<const uint8_t*>(GetSubMeshIndexData(static_cast<uint32_t>(&sub - m_SharedData->subMeshes.data())));
        if (indices == nullptr)
            continue;
        if (sub.topology == kPrimitiveQuads && sub.indexCount >= 4)
            sub.convertedIndexCount = AppendQuadTriangleBytes(indices, sub.indexCount, indexSize, converted);
        else if (sub.topology == kPrimitiveTriangleStrip && sub.indexCount >= 3)
            sub.convertedIndexCount = AppendStripTriangleBytes(indices, sub.indexCount, indexSize, converted);
    }
    return true;
}

// Each vertex stream with channels into its buffer, the others released.
void Mesh::UploadVertexStreams(GfxDevice& device, const VertexData& vertices, uint32_t usage)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (stream.channelMask != 0 && vertices.GetDataSize() != 0 && vertices.GetDataPtr() != nullptr && vertices.GetVertexCount() != 0)
        {
            GfxBufferDesc desc;
            // For example, 100 vertices of stride 32 give 3200 bytes. The streams share one block
            // of memory, hence stream.offset in the source pointer below.
            desc.size = vertices.GetVertexCount() * stream.stride;
            desc.target = kGfxBufferTargetVertex;
            desc.usage = usage;
            desc.stride = stream.stride;
            // Compute skinning reads the skinned channels' stream as a compute buffer.
            if (s == 0 && HasBoneWeights() && GetGraphicsCaps().hasGPUSkinning && GetGraphicsCaps().hasComputeSkinning)
            {
                desc.target |= kGfxBufferTargetConstant;
                const GfxBuffer* existing = m_Buffers->vertexStreams[0].buffer;
                // Reusing the ID keeps the description equal to the existing buffer's; a new one
                // would make SameDesc fail and force a dynamic buffer to be recreated.
                desc.computeBufferID = existing != nullptr && existing->GetDesc().computeBufferID.m_ID != 0 ? existing->GetDesc().computeBufferID
                                                                                                            : GetRealGfxDevice().CreateComputeBufferID();
            }
            m_Buffers->UpdateOrCreateBuffer(s, desc, vertices.GetDataPtr() + stream.offset, desc.size);
            if (m_Buffers->vertexStreams[s].buffer != nullptr)
                device.SetBufferName(m_Buffers->vertexStreams[s].buffer, GetName());
        }
        else
            m_Buffers->ReleaseVertexStream(s);
    }
    // The manager owns the format and returns the same one for equal layouts. BuildDrawStreams
    // refuses to draw while this is null.
    m_Buffers->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetLayout());
}

// The index buffer from the given bytes; released when there are none.
void Mesh::UploadIndices(GfxDevice& device, const dynamic_array<uint8_t>& source, uint32_t indexSize, uint32_t usage)
{
    // Trailing bytes short of a whole index are dropped. indexSize must not be 0.
    const uint32_t count = static_cast<uint32_t>(source.size() / indexSize);
    if (count != 0)
    {
        GfxBufferDesc desc;
        desc.size = count * indexSize;
        desc.target = kGfxBufferTargetIndex;
        desc.usage = usage;
        desc.stride = indexSize;
        m_Buffers->UpdateOrCreateIndexBuffer(desc, source.data(), desc.size);
        if (m_Buffers->indexBuffer != nullptr)
            device.SetBufferName(m_Buffers->indexBuffer, GetName());
    }
    else
        m_Buffers->ReleaseIndexBuffer();
}

void Mesh::UploadIfDirty()
{
    // One NaN or infinite component makes the sum non-finite, so a single test covers the three
    // axes. A finite component beyond about 1.8e19 trips it too, because its square overflows a
    // float.
    const float centre2 = SqrMagnitude(m_LocalAABB.m_Center);
    if (!std::isfinite(centre2))
    {
        const Vector3f mn = m_LocalAABB.GetMin();
        const Vector3f mx = m_LocalAABB.GetMax();
        const EngineString message = Format("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs) due to errors "
                                            "exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make sure the mesh is exported "
                                            "without any errors.",
            GetName(), mn.x, mn.y, mn.z, mx.x, mx.y, mx.z);
        LogString(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
        m_LocalAABB = AABB::zero;
        Clear(true);
        return;
    }
    // The dirty flags stay set here, which is how UploadMeshData knows to keep the CPU data.
    if (!DevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    const uint32_t indexSize = m_SharedData->GetIndexSize();

    dynamic_array<uint8_t> converted(kMemTempAlloc);
    // Conversion comes before AcquireSharedMeshData because it may unshare m_SharedData, and the
    // reference must be to the data that received the converted ranges. When the indices are not
    // dirty, the earlier ranges remain in use.
    const bool madeCopy = (m_StateFlags & kIndicesDirty) != 0 && ConvertToTriangleIndices(indexSize, converted);

    MeshSharedData* handed = AcquireSharedMeshData();
    UnshareMeshBuffers();
    // With 1, UpdateOrCreate can refill a buffer whose description is unchanged; with 0, it
    // deletes and recreates the buffer at each upload.
    const uint32_t usage = (m_StateFlags & kDynamic) != 0 ? 1 : 0;
    if ((m_StateFlags & kVerticesDirty) != 0)
        UploadVertexStreams(device, handed->vertexData, usage);
    if ((m_StateFlags & kIndicesDirty) != 0)
        UploadIndices(device, madeCopy ? converted : handed->indexBuffer, indexSize, usage);

    // The devices here upload at once: the reference taken for them ends with the call.
    handed->Release();
    m_StateFlags &= static_cast<uint8_t>(~(kVerticesDirty | kIndicesDirty));
    // The influence buffers are remade against the new vertex buffer.
    ReleaseSkinBuffers();
}

void Mesh::FixVertexFormatsForDevice()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    bool filled = false;
    for (int mask : caps.vertexFormatMasks)
        filled = filled || mask != 0;
    // Capabilities not detected yet (no device): nothing to fix against.
    if (!filled)
        return;
    uint32_t convert = 0;
    ChannelFormat formats[kShaderChannelCount];
    GetVertexData().GetChannelFormats(formats);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = GetVertexData().GetChannel(c);
        if (!info.IsValid() || info.format == kVertexFormatFloat)
            continue;
        // Format value 1 uses entry 0, and bit dimension - 1 marks a supported component count:
        // format 2 with 3 components tests bit 2 of entry 1. A format past the table's end counts
        // as unsupported.
        const int index = info.format - 1;
        const int usable = index < static_cast<int>(sizeof(caps.vertexFormatMasks) / sizeof(caps.vertexFormatMasks[0])) ? caps.vertexFormatMasks[index] : 0;
        if ((usable & (1 << (info.dimension - 1))) != 0)
            continue;
        convert |= 1u << c;
        // Normals become three floats whatever their stored dimension; other converted channels
        // keep theirs.
        formats[c] = ChannelFormat(kVertexFormatFloat, c == kShaderChannelNormal ? 3 : info.dimension);
    }
    if (convert == 0)
        return;
    UnshareMeshData();
    uint32_t layout[kMaxVertexStreams];
    GetStreamLayout(layout);
    m_SharedData->vertexData.Resize(GetVertexCount(), convert, 0, layout, formats);
}

void Mesh::ReleaseGpuData()
{
    // Unshared first, so that the release below touches this mesh's own set. Setting both dirty
    // flags then makes the next UploadIfDirty fill new buffers.
    UnshareMeshBuffers();
    m_Buffers->ReleaseAll();
    ReleaseSkinBuffers();
    m_StateFlags |= kVerticesDirty | kIndicesDirty;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Has to precede the upload, so that the converted vertices are the ones sent.
    FixVertexFormatsForDevice();
    if (IsDirty())
        UploadIfDirty();
    // Without a device nothing was uploaded: the CPU copy is all there is.
    if (m_IsReadable || !m_SharedData->boneWeights.empty() || IsDirty())
        return;
    // The arrays are dropped from this mesh's own copy of the data, not from one that another mesh
    // still uses.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->vertexData.Deallocate();
    if (!m_KeepIndices)
        m_SharedData->indexBuffer.clear_dealloc();
}

bool Mesh::GetMeshBuffers(MeshDrawBinding& out, uint32_t wantedChannels, const Mesh* second, bool keepIndexBuffer)
{
    // A mesh that gave up its CPU vertices must not upload again: UploadVertexStreams would find
    // no data and release the streams still needed for drawing.
    if ((m_IsReadable || m_KeepVertices) && IsDirty())
        UploadIfDirty();
    if (m_Buffers->vertexFormat == nullptr || GetVertexCount() == 0)
    {
        out = MeshDrawBinding();
        return false;
    }
    CustomMeshGeometry geometry;
    // These are plain pointers with no reference taken, so Release() must not be called on this
    // geometry. The second mesh is not uploaded here; its buffers are used as they stand.
    geometry.sharedData = m_SharedData;
    geometry.buffers = m_Buffers;
    if (second != nullptr)
    {
        geometry.secondSharedData = second->m_SharedData;
        geometry.secondBuffers = second->m_Buffers;
    }
    return MeshBuffers::BuildDrawStreams(geometry, wantedChannels, out, keepIndexBuffer, false) != 0;
}
