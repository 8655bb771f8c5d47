#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class InstancingProps;
class ShaderPropertySheet;
struct DeviceStencilState;
struct InstancedDrawDescription;
struct InstancedNode;
struct MeshBuffers;
struct MeshSharedData;

// One visible sprite ready to draw: the geometry and buffers with a reference held on each,
// the renderer's colour, flips and mask interaction, its world matrix and batching key.
struct SpriteRenderNode
{
    MeshBuffers* gpuBuffers = nullptr;
    MeshSharedData* geometry = nullptr;
    float color[4] = {1, 1, 1, 1};
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    uint32_t maskState = 0;
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    uint32_t batchKey = 0;
    TextureID texture;
};

// Limits of dynamic batching.
inline constexpr uint32_t kSpriteBatchMaxNodeVertices = 300;
inline constexpr uint32_t kSpriteBatchMaxVertexChannelProduct = 900;
inline constexpr uint32_t kSpriteBatchMaxNodeIndices = 32000;
inline constexpr uint32_t kSpriteBatchMaxVertices = 65536;
inline constexpr uint32_t kSpriteBatchMaxIndices = 32000;

// Drops the node's references.
void SpriteReleaseNode(SpriteRenderNode& node);
// Whether a node may join a dynamic batch when the pass reads channelCount channels.
bool IsSpriteNodeBatchable(const SpriteRenderNode& node, int channelCount);
// Draws a run of nodes of one pass: batchable neighbours of equal mask interaction share one
// device draw, the others are drawn alone. Answers the device draws made.
int SpriteDrawNodeRun(GfxDevice& device, const SpriteRenderNode* nodes, int count, uint32_t wantedChannels, bool allowBatching);
// One node through the dynamic vertex buffer with its own world matrix; false when nothing was
// drawn.
bool SpriteDrawNode(GfxDevice& device, const SpriteRenderNode& node, uint32_t wantedChannels);
// Nodes merged into one dynamic draw in world space; false when the chunk could not be had.
bool SpriteDrawBatch(GfxDevice& device, const SpriteRenderNode* nodes, int count, uint32_t totalVertices, uint32_t totalIndices,
    uint32_t wantedChannels);

// The per-node step of instanced drawing: the node's uploaded buffers and the first sub-mesh of
// its geometry; userData points at the wanted channels. False when the node cannot be drawn
// instanced (nothing uploaded, no vertices or no index buffer).
bool SpriteFillInstanceData(const InstancedNode& node, InstancedDrawDescription& out, void* userData);
// A run of nodes drawn instanced with the pass's instancing layout; the colour and flips go into
// the instance data. Answers the device draws made.
int SpriteDrawNodesInstanced(GfxDevice& device, const InstancingProps& props, const SpriteRenderNode* nodes, const int32_t* rendererIDs,
    const ShaderPropertySheet* const* properties, int count,
    uint32_t wantedChannels, const ShaderPropertySheet* materialSheet);

// The device stencil state of a mask interaction (0 none, 1 inside, 2 outside).
const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int maskInteraction);
// The three mask states, made on the installed device once graphics are initialized and
// forgotten when the device is cleaned up. Nothing without a device.
void CreateSpriteMaskStencilStates();
void ForgetSpriteMaskStencilStates();
// The kept state of a mask interaction on this device; made again when the states were kept
// for another device or forgotten.
const DeviceStencilState* GetSpriteMaskStencilState(GfxDevice& device, int maskInteraction);
// The kept states' device, null when none are kept.
const GfxDevice* GetSpriteMaskStencilStatesDevice();
// The 8-bit vertex colour of a renderer colour (converted from sRGB when rendering linear).
void SetSpriteRendererColor(const float color[4], bool linear, uint8_t out[4]);
// Whether the project renders in linear colour space.
bool IsSpriteLinearColorSpace();
