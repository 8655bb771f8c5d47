#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class Mesh;
class Matrix4x4f;

// Draws outside the batched render loops, with the pass applied before.

// Sets the object matrix, draws the sub-mesh (-1: every sub-mesh in order) and gives the
// device its world matrix back.
void DrawMeshWithMatrix(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, uint32_t transformType);
// One sub-mesh; an index past the last draws the last. Nothing without device buffers.
void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex);
// Draws the mesh from its CPU copy through the dynamic vertex buffer on devices 16, 18 and 23,
// and sub-mesh 0 from the device buffers elsewhere. Nothing without CPU indices.
void DrawMeshFromCPUData(uint32_t channels, Mesh& mesh);
// Geometry made by the vertex program: "Can't do instanced Graphics.DrawProcedural" for two
// or more instances without instancing support.
void DrawProceduralNow(int topology, int vertexCount, int instanceCount);
// "Can't do indirect Graphics.DrawProcedural" without instancing and indirect draws;
// "Graphics.DrawProceduralIndirect with invalid buffer" for no buffer.
void DrawProceduralIndirectNow(int topology, ComputeBufferID buffer, uint32_t byteOffset);
