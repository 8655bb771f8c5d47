/*
 * Reads and writes a sprite's render data, turning the version-1 vertex and index lists into mesh
 * geometry on the way in. SpriteRenderData::Transfer serves every transfer kind and chooses its
 * steps at compile time. On a checked read it first offers the geometry to
 * TransferVersion1SpriteGeometry and reads the current fields only if that declines. Reads end by
 * marking the data dirty, so coordinates and device buffers are made again.
 */
#pragma once

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"

// A vertex of the version-1 form: its position and, in stored vertex version 1, its texture
// coordinate.
struct SpriteVertex
{
    Vector3f pos = Vector3f::zero;
    // Stays zero when the stored vertex has no "uv" field.
    Vector2f uv = Vector2f::zero;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(pos, "pos");
        transfer.Transfer(uv, "uv");
    }
};

// Version-1 data without "m_SubMeshes" holds vertices and 16-bit indices instead of the
// mesh's own form; both present become one triangle sub-mesh of positions and texture
// coordinates. Answers false when the stored data is of the current form.
template<class TransferFunction>
bool TransferVersion1SpriteGeometry(TransferFunction& transfer, MeshSharedData& geometry)
{
    if (!transfer.FileVersionAtMost(1))
        return false;
    // Probes for the current form under an old version number. A field that was found must be
    // closed again before the caller reads it in full.
    if (transfer.BeginTransfer("m_SubMeshes", "vector", nullptr, true) != TransferFunction::kFieldAbsent)
    {
        transfer.EndTransfer();
        return false;
    }
    dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(indices, "indices");
    // True here still means the old form was recognised: the geometry is left as it was and the
    // caller goes on to the fields after it.
    if (vertices.empty() || indices.empty())
        return true;
    const uint32_t vertexCount = static_cast<uint32_t>(vertices.size());
    // The buffer is sized in bytes, two per index, so 3 indices take 6.
    geometry.indexBuffer.resize_uninitialized(indices.size() * 2);
    memcpy(geometry.indexBuffer.data(), indices.data(), indices.size() * 2);
    const uint32_t channels = kShaderChannelsVertexBit | (1u << kShaderChannelTexCoord0);
    geometry.vertexData.Resize(vertexCount, channels, ~channels & ((1u << kShaderChannelCount) - 1), kDefaultStreamMasks, kDefaultChannelFormats);
    const StrideIterator positions = geometry.vertexData.GetChannelStrideIterator(kShaderChannelVertex);
    const StrideIterator uvs = geometry.vertexData.GetChannelStrideIterator(kShaderChannelTexCoord0);
    if (positions.pointer == nullptr || uvs.pointer == nullptr)
        return true;
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        // Positions and coordinates are placed by their own strides, since the channels may be
        // interleaved.
        memcpy(positions.pointer + size_t(v) * positions.stride, &vertices[v].pos, sizeof(Vector3f));
        memcpy(uvs.pointer + size_t(v) * uvs.stride, &vertices[v].uv, sizeof(Vector2f));
    }
    SubMesh sub;
    sub.indexCount = static_cast<uint32_t>(indices.size());
    sub.vertexCount = vertexCount;
    // Replaces earlier sub-meshes, so one range covers all the indices just read.
    geometry.subMeshes.clear();
    geometry.subMeshes.push_back(sub);
    return true;
}

// The stored form of a sprite's render data, version 2; reading and writing first make the
// geometry this render data's own.
template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    // Reading overwrites the geometry in place, which would change it for every other holder.
    if constexpr (kind != TransferKind::kTypeTreeBuild && kind != TransferKind::kRemapPPtr)
        UnshareGeometry();
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if constexpr (kind == TransferKind::kRemapPPtr)
    {
        // Remapping object references visits the textures and the vertex data and skips the plain
        // values.
        transfer.Transfer(m_Geometry->vertexData, "m_VertexData", kHideInEditorMetaFlag);
    }
    else
    {
        bool oldForm = false;
        // Other kinds go straight to the current form.
        if constexpr (kind == TransferKind::kCheckedRead)
            oldForm = TransferVersion1SpriteGeometry(transfer, *m_Geometry);
        if (!oldForm)
        {
            transfer.Transfer(m_Geometry->subMeshes, "m_SubMeshes", kHideInEditorMetaFlag);
            transfer.Align();
            transfer.Transfer(m_Geometry->indexBuffer, "m_IndexBuffer", kHideInEditorMetaFlag);
            transfer.Align();
            transfer.Transfer(m_Geometry->vertexData, "m_VertexData", kHideInEditorMetaFlag);
            transfer.Align();
        }
        // These fields follow the geometry in both forms, so they are read whichever branch ran.
        transfer.Transfer(textureRect, "textureRect");
        transfer.Transfer(textureRectOffset, "textureRectOffset");
        transfer.Transfer(atlasRectOffset, "atlasRectOffset");
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.Transfer(uvTransform, "uvTransform");
        transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    }
    // Writing changes nothing that is drawn, so only the two reading kinds raise the flags.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        SetDirty();
}
