#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_SERIALIZE(Mesh)

template<class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    // Version 2 stores the topology itself; the branch at the end turns the flag of version 1 into
    // it.
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(baseVertex, "baseVertex");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionEquals(1))
        {
            // Overrides whatever the topology transfer above left behind: a stored 1 gives a
            // triangle strip, 0 gives a triangle list. The zero start makes a list the result when
            // the field is absent from the data.
            uint32_t isTriStrip = 0;
            transfer.Transfer(isTriStrip, "isTriStrip");
            topology = isTriStrip != 0 ? kPrimitiveTriangleStrip : kPrimitiveTriangles;
        }
    }
}

// The eight elements go out as separately named fields, with all the weights before all the
// indices. The bracketed strings are field names in the stored form, so renaming one breaks the
// match with existing data.
template<class TransferFunction>
void BoneWeights4::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

template<class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template<class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // Pads after the two flags, so that the next shape in the array starts on an aligned offset.
    transfer.Align();
}

template<class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template<class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Align();
    transfer.Transfer(shapes, "shapes");
    transfer.Align();
    transfer.Transfer(channels, "channels");
    transfer.Align();
    transfer.Transfer(fullWeights, "fullWeights");
    transfer.Align();
}

namespace
{
// The older vertex arrays of meshes of version 5 and below.
void ReadOlderVertexForm(Mesh& mesh, CheckedReadTransfer& transfer, VertexData& target, void (*resize)(Mesh&, uint32_t, uint32_t))
{
    // Arrays the stored data lacks stay empty here, and emptiness is what later decides which
    // channels the mesh gets.
    dynamic_array<Vector3f> vertices(kMemTempAlloc), normals(kMemTempAlloc);
    dynamic_array<Vector2f> uv(kMemTempAlloc), uv1(kMemTempAlloc);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    transfer.Transfer(vertices, "m_Vertices");
    transfer.Transfer(uv, "m_UV");
    transfer.Transfer(uv1, "m_UV1");
    transfer.Transfer(tangents, "m_Tangents");
    transfer.Transfer(normals, "m_Normals");
    transfer.Transfer(colors, "m_Colors");
    // One bit for each array that holds something. Stored positions, normals and m_UV give the
    // vertex, normal and first texture coordinate bits, and no others.
    uint32_t mask = 0;
    mask |= vertices.empty() ? 0u : static_cast<uint32_t>(kShaderChannelsVertexBit);
    mask |= normals.empty() ? 0u : static_cast<uint32_t>(kShaderChannelsNormalBit);
    mask |= colors.empty() ? 0u : static_cast<uint32_t>(kShaderChannelsColorBit);
    mask |= uv.empty() ? 0u : static_cast<uint32_t>(1u << kShaderChannelTexCoord0);
    mask |= uv1.empty() ? 0u : static_cast<uint32_t>(1u << kShaderChannelTexCoord1);
    mask |= tangents.empty() ? 0u : static_cast<uint32_t>(kShaderChannelsTangentBit);
    // The position array alone sets the vertex count; the lengths of the other arrays have no say
    // in it.
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    // The layout has to be settled before the copying starts, because the iterators below point
    // into the target's storage. A target that already has this count and mask is filled in place.
    if (count != target.GetVertexCount() || mask != target.GetChannelMask())
        resize(mesh, count, mask);
    // Spreads a tightly packed array over one channel of the interleaved target, stepping by the
    // channel's stride. The bytes are moved as they are, without format conversion, so the element
    // size passed in has to match the channel's format.
    auto copy = [&](int channel, const void* data, size_t elements, size_t elementSize) {
        const StrideIterator it = target.GetChannelStrideIterator(channel);
        // A null pointer means the target has no such channel, which is the normal case for each
        // array that was empty.
        if (it.pointer == nullptr)
            return;
        // The shorter side limits the copy: 90 normals for 100 vertices fill the first 90, and the
        // last 10 keep what the resize left there.
        const size_t n = std::min<size_t>(elements, target.GetVertexCount());
        for (size_t v = 0; v < n; ++v)
            memcpy(it.pointer + v * it.stride, static_cast<const uint8_t*>(data) + v * elementSize, elementSize);
    };
    copy(kShaderChannelVertex, vertices.data(), vertices.size(), 12);
    copy(kShaderChannelNormal, normals.data(), normals.size(), 12);
    copy(kShaderChannelColor, colors.data(), colors.size(), 4);
    copy(kShaderChannelTexCoord0, uv.data(), uv.size(), 8);
    copy(kShaderChannelTexCoord1, uv1.data(), uv1.size(), 8);
    copy(kShaderChannelTangent, tangents.data(), tangents.size(), 16);
}

// Reverses the bytes of each index in place: with 16-bit indices the bytes 12 34 56 78 become 34
// 12 78 56. The format decides the width, so it must be known before this is called.
void SwapIndexBuffer(dynamic_array<uint8_t>& bytes, int indexFormat)
{
    const size_t unit = indexFormat == kIndexFormat32 ? 4 : 2;
    // Trailing bytes that do not make up a whole index are left as they are.
    for (size_t i = 0; i + unit <= bytes.size(); i += unit)
        std::reverse(bytes.begin() + i, bytes.begin() + i + unit);
}
}

template<class TransferFunction>
void Mesh::TransferIndexAndVertexData(TransferFunction& transfer, bool uncompressed)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    // Goes ahead of the index bytes because the byte swap below needs the index width.
    transfer.Transfer(m_SharedData->indexFormat, "m_IndexFormat");
    if (uncompressed)
    {
        transfer.Transfer(m_SharedData->indexBuffer, "m_IndexBuffer");
        transfer.Align();
        if constexpr (kind == TransferKind::kCheckedRead)
        {
            // The indices travel as a plain byte array, whose elements have no byte order a
            // transfer could convert, so the swap by index width happens here.
            if (transfer.ConvertEndianess())
                SwapIndexBuffer(m_SharedData->indexBuffer, m_SharedData->indexFormat);
        }
        transfer.Transfer(m_SharedData->boneWeights, "m_Skin");
        transfer.Align();
        if constexpr (kind == TransferKind::kCheckedRead)
        {
            if (transfer.FileVersionAtMost(5))
            {
                // The lambda captures nothing, which lets it convert to the plain function pointer
                // the reader takes.
                ReadOlderVertexForm(*this, transfer, m_SharedData->vertexData, [](Mesh& mesh, uint32_t count, uint32_t mask) {
                    mesh.ResizeVerticesDefault(count, mask);
                });
            }
            else
            {
                transfer.Transfer(m_SharedData->vertexData, "m_VertexData", kHideInEditorMetaFlag);
                // The swap works on the vertex data just read, so it has to follow the transfer.
                if (transfer.ConvertEndianess())
                    m_SharedData->vertexData.SwapEndianness();
            }
        }
        else
            transfer.Transfer(m_SharedData->vertexData, "m_VertexData", kHideInEditorMetaFlag);
        transfer.Align();
    }
    else
    {
        // The same fields in the same order as the raw branch, but through temporaries. A write
        // stores them empty, and a read drops what they receive, so the mesh's own arrays stay
        // untouched until the compressed block is unpacked.
        dynamic_array<uint8_t> indices(kMemTempAlloc);
        dynamic_array<BoneWeights4> skin(kMemTempAlloc);
        VertexData vertices;
        transfer.Transfer(indices, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Align();
        transfer.Transfer(vertices, "m_VertexData", kHideInEditorMetaFlag);
        transfer.Align();
    }
}

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    // Has to come before the first use of m_SharedData, since a read fills that object in place
    // and other holders of the same data must not see the change.
    UnshareMeshData();
    // Remapping visits the base class and the vertex data and then stops; the arrays and settings
    // below are not walked.
    if constexpr (kind == TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_SharedData->vertexData, "m_VertexData", kHideInEditorMetaFlag);
        return;
    }
    else
    {
        transfer.Transfer(m_SharedData->subMeshes, "m_SubMeshes", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(m_Shapes, "m_Shapes", kHideInEditorMetaFlag);
        transfer.Transfer(m_SharedData->bindPoses, "m_BindPose", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kHideInEditorMetaFlag);
        transfer.Transfer(m_MeshCompression, "m_MeshCompression", kHideInEditorMetaFlag);
        transfer.Transfer(m_IsReadable, "m_IsReadable", kHideInEditorMetaFlag);
        transfer.Transfer(m_KeepVertices, "m_KeepVertices", kHideInEditorMetaFlag);
        transfer.Transfer(m_KeepIndices, "m_KeepIndices", kHideInEditorMetaFlag);
        transfer.Align();

        // On a read, m_MeshCompression already holds the stored value, because it was transferred
        // a few lines above. Option bit 0x40 overrides it: a mesh with compression 2 still goes
        // raw when the bit is set. Reader and writer must agree on that bit, or the reader takes
        // the geometry from the wrong one of the two places.
        const bool uncompressed = m_MeshCompression == 0 || (transfer.GetOptions() & 0x40) != 0 || kind == TransferKind::kTypeTreeBuild;
        TransferIndexAndVertexData(transfer, uncompressed);

        // Transferred even for raw meshes, when it is empty, so that the stream has the same
        // fields in both cases.
        CompressedMesh compressed;
        if constexpr (kind == TransferKind::kBinaryWrite)
        {
            if (!uncompressed)
                CompressMesh(compressed, *this, GetMeshCompressionSettings(m_MeshCompression));
        }
        transfer.Transfer(compressed, "m_CompressedMesh", kHideInEditorMetaFlag);
        // Unpacking waits until the block has been read, and replaces geometry that the
        // temporaries above left alone.
        if constexpr (kind == TransferKind::kBinaryRead)
        {
            if (!uncompressed)
                DecompressMesh(compressed, *this);
        }
        else if constexpr (kind == TransferKind::kCheckedRead)
        {
            // Stored data without the compressed block leaves the geometry as it was, not emptied.
            if (!uncompressed && transfer.DidReadLastProperty())
                DecompressMesh(compressed, *this);
        }

        transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMetaFlag);
        transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHideInEditorMetaFlag);
        // The player never writes cooked collision data and has no use for it.
        dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangles(kMemTempAlloc);
        // A read still has to consume these two arrays, since m_LocalAABB and the usage flags are
        // followed by them in the stream; their contents go away with the temporaries.
        transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kHideInEditorMetaFlag);
        transfer.Align();
        transfer.Transfer(bakedTriangles, "m_BakedTriangleCollisionMesh", kHideInEditorMetaFlag);
        transfer.Align();
    }
    // Both reading kinds may have replaced the geometry, so vertices and indices count as changed.
    // Writing, type-tree building and remapping leave the flags alone.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        m_StateFlags |= kVerticesDirty | kIndicesDirty;
}

// Sprites store their sub-meshes in this form too.
template void SubMesh::Transfer(BinaryWriteTransfer&);
// The template's body is in this source file, so each transfer class used with SubMesh elsewhere
// needs its own instantiation line here to link.
template void SubMesh::Transfer(BinaryReadTransfer&);
template void SubMesh::Transfer(CheckedReadTransfer&);
template void SubMesh::Transfer(TypeTreeBuildTransfer&);
template void SubMesh::Transfer(RemapPPtrTransfer&);
