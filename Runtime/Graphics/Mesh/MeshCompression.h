#pragma once

#include "Runtime/Graphics/Mesh/PackedBitVector.h"

class Mesh;

// The packed geometry of a mesh saved with a compression level (1 low to 3 high).
struct CompressedMesh
{
    PackedFloatVector m_Vertices, m_UV, m_Normals, m_Tangents;
    PackedIntVector m_Weights, m_NormalSigns, m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_BoneIndices, m_Triangles;
    uint32_t m_UVInfo = 0;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }
};

// Bits per value of one compression level.
struct MeshCompressionSettings
{
    int positions;
    int normals;
    int texCoords;
    int colors;
};
// Rows by level 0 (none: -1 everywhere) to 3.
const MeshCompressionSettings& GetMeshCompressionSettings(int level);

void CompressMesh(CompressedMesh& out, Mesh& mesh, const MeshCompressionSettings& settings);
// Logs "Corrupt compressed mesh" and changes nothing when the packed lengths do not fit.
bool DecompressMesh(const CompressedMesh& compressed, Mesh& mesh);
