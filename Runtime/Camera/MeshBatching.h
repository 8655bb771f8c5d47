#pragma once

#include <cstdint>

class GfxDevice;
class Mesh;
class MeshRenderer;
class VertexData;

inline constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
inline constexpr uint32_t kDynamicBatchMaxMeshAttributes = 900;
// A batch holds fewer vertices than this, and at most this many indices.
inline constexpr uint32_t kDynamicBatchVertexLimit = 65536;
inline constexpr uint32_t kDynamicBatchMaxIndices = 32000;

// Small meshes with CPU data only: at most 300 vertices and 900 vertex attributes.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount, bool noBatching);
// Sets every copied channel (colour and texture coordinates) between the lowest and highest set.
uint32_t FillChannelMaskGaps(uint32_t mask);
// A sub-mesh's share of a batch's indices: strips add their joining indices.
uint32_t BatchIndexCount(uint32_t indexCount, int topology, bool firstInBatch);
// Whether the vertex data is one interleaved stream in the layout the device's batching copies.
bool IsDeviceBatchLayout(const VertexData& data);

// Draws one sub-mesh of each renderer with the pass already applied: runs of small meshes of one
// layout and topology go through the device's dynamic batching as one draw, the others alone.
// Answers the device draws made.
int DrawMeshesBatched(GfxDevice& device, MeshRenderer* const* renderers, const int* materialIndices, int count, uint32_t channels, bool allowDynamicBatching);
