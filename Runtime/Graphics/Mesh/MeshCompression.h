#pragma once

#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Utilities/EngineString.h"

class Mesh;

// The packed geometry of a mesh saved with a compression level (1 low to 3 high).
struct CompressedMesh
{
    PackedBitVectorFloat m_Vertices, m_UV, m_Normals, m_Tangents;
    PackedBitVectorInt m_Weights, m_NormalSigns, m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt m_BoneIndices, m_Triangles;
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

// A quaternion animation curve in packed form: key times in 1/100 s steps as deltas, the values
// as packed quaternions, the slopes as 6-bit floats (only the in-slopes when the out-slopes are
// to be the same), the wrap modes in their internal numbering.
struct CompressedAnimationCurve
{
    EngineString m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

void CompressQuaternionCurve(CompressedAnimationCurve& out, const AnimationCurveQuat& curve, const EngineString& path);
// False, with the curve and path unchanged, when the packed vectors do not fit their data or
// each other (times and values not one per key, slopes neither 4 nor 8 per key).
bool DecompressQuaternionCurve(const CompressedAnimationCurve& compressed, AnimationCurveQuat& curve, EngineString& path);
