// A compressed mesh of any packed vectors decoded into a mesh. The input is the ten packed
// vectors in their serialized order, each as: item count (4 bytes), range and start (4 bytes
// each, float vectors only), bit size (1 byte), data length (2 bytes) and that many data bytes;
// then the texture-coordinate set word (4 bytes). Missing bytes read as zero.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCompression.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/DataGen/DefaultDataSet.h"
#include "Tools/Fuzz/FuzzInputCursor.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstring>

namespace
{
void ReadVector(FuzzInputCursor& in, PackedBitVectorFloat& v)
{
    v.m_NumItems = in.Read<uint32_t>();
    v.m_Range = in.Read<float>();
    v.m_Start = in.Read<float>();
    v.m_BitSize = in.Read<uint8_t>();
    in.ReadBytes(v.m_Data, in.Read<uint16_t>());
}

void ReadVector(FuzzInputCursor& in, PackedBitVectorInt& v)
{
    v.m_NumItems = in.Read<uint32_t>();
    v.m_BitSize = in.Read<uint8_t>();
    in.ReadBytes(v.m_Data, in.Read<uint16_t>());
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    StartAuthoringEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputCursor in(data, size);
    CompressedMesh compressed;
    ReadVector(in, compressed.m_Vertices);
    ReadVector(in, compressed.m_UV);
    ReadVector(in, compressed.m_Normals);
    ReadVector(in, compressed.m_Tangents);
    ReadVector(in, compressed.m_Weights);
    ReadVector(in, compressed.m_NormalSigns);
    ReadVector(in, compressed.m_TangentSigns);
    ReadVector(in, compressed.m_FloatColors);
    ReadVector(in, compressed.m_BoneIndices);
    ReadVector(in, compressed.m_Triangles);
    compressed.m_UVInfo = in.Read<uint32_t>();
    // Vertex counts beyond what the bytes could describe are not worth the memory.
    if (compressed.m_Vertices.m_NumItems > 3u * 65536u)
        return 0;
    Mesh* mesh = CreateObjectOfType<Mesh>();
    if (DecompressMesh(compressed, *mesh))
    {
        // What a decoded mesh is read back as, and packed again.
        dynamic_array<Vector3f> positions(mesh->GetVertexCount(), kMemTempAlloc);
        mesh->ExtractPositions(positions.data());
        CompressedMesh again;
        CompressMesh(again, *mesh, GetMeshCompressionSettings(2));
    }
    DestroySingleObject(mesh);
    return 0;
}
