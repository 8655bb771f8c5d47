#pragma once

#include <cstdint>

class GfxDevice;
class Matrix4x4f;
struct DrawBuffersRange;
struct SubMesh;
class Mesh;
class MeshRenderer;
class VertexData;

inline constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
inline constexpr uint32_t kDynamicBatchMaxMeshAttributes = 900;
// A batch holds fewer vertices than this, and at most this many indices.
inline constexpr uint32_t kDynamicBatchVertexLimit = 65536;
inline constexpr uint32_t kDynamicBatchMaxIndices = 32000;

// A run of sub-meshes of one statically combined mesh holds at most this many indices.
inline constexpr uint32_t kStaticBatchMaxIndices = 0x60000;

// The draw ranges of a static-batch run: sub-meshes whose indices follow each other (both
// triangles or both quads) merge into one range; quads draw as their triangle lists, and so do
// strips when the programs tessellate. Writes at most count ranges; answers how many.
int BuildStaticBatchRanges(const SubMesh* const* subMeshes, int count, bool tessellation, DrawBuffersRange* out);
// Draws the sub-meshes of one combined mesh, one per renderer, with one device draw at the
// world matrix of the batch. False when the mesh has no buffers to draw from.
bool DrawStaticBatchRun(GfxDevice& device, const Matrix4x4f& world, MeshRenderer* const* renderers, const int* materialIndices, int count, uint32_t channels);

// Small meshes with CPU data only: at most 300 vertices and 900 vertex attributes.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount, bool noBatching);
// Sets every copied channel (colour and texture coordinates) between the lowest and highest set.
uint32_t FillChannelMaskGaps(uint32_t mask);
// A sub-mesh's share of a batch's indices: strips add their joining indices.
uint32_t BatchIndexCount(uint32_t indexCount, int topology, bool firstInBatch);
// Whether the vertex data is one interleaved stream in the layout the device's batching copies.
bool IsDeviceBatchLayout(const VertexData& data);

// Draws one sub-mesh of each renderer with the pass already applied: runs of renderers of one
// statically combined mesh go as one draw of merged ranges, runs of small meshes of one layout
// and topology through the device's dynamic batching as one draw, the others alone.
// Answers the device draws made.
int DrawMeshesBatched(GfxDevice& device, MeshRenderer* const* renderers, const int* materialIndices, int count, uint32_t channels, bool allowDynamicBatching);

struct RenderNode;
// The mesh renderers' draw callbacks and batching words on their render node: alone through the
// renderer's sub-mesh draw, in runs through DrawMeshesBatched, or instanced.
void SetMeshNodeDrawBlock(RenderNode& node);
