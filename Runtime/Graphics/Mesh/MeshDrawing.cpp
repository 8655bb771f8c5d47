/*
 * Immediate draws are sent straight to the current graphics device. The mesh functions first
 * obtain a binding of buffers, streams and declaration, then clamp the sub-mesh index and draw its
 * range; the matrix variant wraps this in a save and restore of the world matrix. On some renderer
 * types a mesh can instead be copied from memory into a dynamic vertex buffer chunk. The
 * procedural functions use no mesh and check the device capabilities before they draw.
 */
#include "Runtime/Graphics/Mesh/MeshDrawing.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Capability bits of the shader-capability word.
constexpr uint32_t kCapsInstancing = 0x800;
constexpr uint32_t kCapsIndirectDraw = 0x4000;

// Expects a binding already filled by GetMeshBuffers for the same mesh and channels, so that one
// binding can serve several sub-meshes.
void DrawBoundSubMesh(GfxDevice& device, uint32_t channels, const Mesh& mesh, const MeshDrawBinding& binding, int subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    // Has to come before the clamp: with no sub-meshes, count - 1 would wrap round to the largest
    // unsigned value.
    if (count == 0)
        return;
    // Negative indices become 0 and large ones the last: with three sub-meshes, -5 gives 0 and 7
    // gives 2.
    const uint32_t index = std::min(uint32_t(std::max(subMeshIndex, 0)), count - 1);
    // Quads have no device topology: their triangulated copy is drawn.
    const MeshDrawRange range = mesh.GetSubMeshDrawRange(index, 0);
    if (range.indexCount == 0)
        return;
    DrawMeshRange(device, binding, range, channels);
}
}

void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex)
{
    // A fresh binding: the mesh's index buffer, streams and declaration, not a caller's.
    MeshDrawBinding binding;
    if (!mesh.GetMeshBuffers(binding, channels, nullptr, false))
        return;
    DrawBoundSubMesh(GetGfxDevice(), channels, mesh, binding, subMeshIndex);
}

void DrawMeshWithMatrix(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Held by value, since the next call replaces the device's matrix.
    const Matrix4x4f saved = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    // Only -1 means all sub-meshes; other negative values take the single path and are clamped to
    // sub-mesh 0.
    if (subMeshIndex == -1)
    {
        // Fetched once and shared by the whole loop.
        MeshDrawBinding binding;
        if (mesh.GetMeshBuffers(binding, channels, nullptr, false))
            for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
                DrawBoundSubMesh(device, channels, mesh, binding, int(i));
    }
    else
        DrawMeshSubMesh(channels, mesh, subMeshIndex);
    // Reached on every path, also when the mesh had no buffers and nothing was drawn.
    device.SetWorldMatrix(saved);
}

void DrawMeshFromCPUData(uint32_t channels, Mesh& mesh)
{
    const MeshSharedData& shared = mesh.GetSharedData();
    if (shared.indexBuffer.empty() || mesh.GetSubMeshCount() == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const int renderer = device.GetRenderer();
    if (renderer != 16 && renderer != 18 && renderer != 23)
    {
        DrawMeshSubMesh(channels, mesh, 0);
        return;
    }
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    const VertexData& vertices = shared.vertexData;
    const uint32_t indexSize = shared.GetIndexSize();
    // Counts the indices of all sub-meshes, which go into one chunk: 24 bytes at 2 bytes each are
    // 12 indices.
    const uint32_t indexCount = uint32_t(shared.indexBuffer.size() / indexSize);
    DynamicVBOChunkHandle chunk;
    // The order of the tests matters: a chunk is requested only once there is a dynamic buffer and
    // vertex data to fill it with. If the request fails, nothing is drawn.
    if (vbo == nullptr || vertices.GetDataPtr() == nullptr || !vbo->GetChunk(vertices.GetVertexSize(), vertices.GetVertexCount(), indexSize, indexCount, mesh.GetSubMesh(0).topology, &chunk))
        return;
    memcpy(chunk.vertexAddress, vertices.GetDataPtr(), size_t(vertices.GetVertexCount()) * vertices.GetVertexSize());
    memcpy(chunk.indexAddress, shared.indexBuffer.data(), shared.indexBuffer.size());
    // The chunk is written first, then released with the counts actually used, and only then
    // drawn.
    vbo->ReleaseChunk(chunk, vertices.GetVertexCount(), indexCount);
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetLayout());
    vbo->DrawChunk(chunk, channels, vertices.GetChannelMask(), format->GetVertexDeclaration(channels, nullptr));
}

void DrawProceduralNow(int topology, int vertexCount, int instanceCount)
{
    // A single instance is an ordinary draw and needs no instancing support.
    if (instanceCount >= 2 && (GetGraphicsCaps().shaderCaps & kCapsInstancing) == 0)
    {
        LogString("Can't do instanced Graphics.DrawProcedural", 0, "", __LINE__, kLogModeError);
        return;
    }
    // The device counts its draws and vertices.
    GetGfxDevice().DrawNullGeometry(topology, vertexCount, instanceCount);
}

void DrawProceduralIndirectNow(int topology, ComputeBufferID buffer, uint32_t byteOffset)
{
    const uint32_t caps = GetGraphicsCaps().shaderCaps;
    // Both bits are required. This is tested before the buffer, so an unsupported device reports
    // the missing support even when the buffer is invalid too.
    if ((caps & kCapsInstancing) == 0 || (caps & kCapsIndirectDraw) == 0)
    {
        LogString("Can't do indirect Graphics.DrawProcedural", 0, "", __LINE__, kLogModeError);
        return;
    }
    if (buffer.m_ID == 0)
    {
        LogString("Graphics.DrawProceduralIndirect with invalid buffer", 0, "", __LINE__, kLogModeError);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawNullGeometryIndirect(topology, buffer, byteOffset);
    // Indirect draws are counted here, and only as draws: the vertex count sits in the buffer and
    // is not known at this point.
    ++device.GetFrameStats().counters[FrameStats::kDrawCalls];
}
