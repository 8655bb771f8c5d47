#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class GfxDevice;
class InstancingProps;
class ShaderPropertySheet;
class VertexDeclaration;
struct JobFence;
struct InstancedPropertyRecord;

// What an instanced draw reads of one render node.
struct InstancedNode
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    uint32_t transformType = 0;
    float lodFade = 1.0f;
    // The node's own per-instance values; null for none.
    const ShaderPropertySheet* properties = nullptr;
    // Consecutive nodes with the same key share their looked-up values.
    uint64_t groupKey = 0;
    // Draws break where these change.
    uint64_t meshKey = 0;
    int subMesh = 0;
    // Sprite renderers' colour and flip; other renderers have no sprite values.
    bool isSprite = false;
    ColorRGBAf spriteColor = ColorRGBAf(1, 1, 1, 1);
    uint8_t flipX = 0, flipY = 0;
    int32_t rendererInstanceID = 0;
    void* rendererData = nullptr;
};

// The geometry of a node's sub-mesh, for the device's draw.
struct InstancedDrawDescription
{
    // As many as a mesh has.
    static constexpr int kMaxStreams = 4;
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource streams[kMaxStreams];
    int streamCount = 0;
    VertexDeclaration* declaration = nullptr;
    DrawBuffersRange range;
    uint32_t channels = 0;
};

// Fills the description for the node's renderer and sub-mesh; false when it cannot be drawn.
// The geometry must stay valid until DrawInstancedNodes returns.
typedef bool InstancedDrawSetup(const InstancedNode& node, InstancedDrawDescription& out, void* userData);

// The float value of a half by the instancing buffers' rule: the exponent rebased, the mantissa
// truncated; values are expected inside the half range.
uint16_t InstancingFloatToHalf(float value);
// Truncated toward zero, saturating.
int32_t InstancingFloatToInt(float value);

// Sizes the instancing buffers for `instanceCount` instances: the bytes to write of each, and
// with run-time sized arrays the bound sizes (bindings holds the current ones and is updated).
void UpdateInstancingConstantBuffers(const InstancingProps& props, GfxDevice& device, void* blocks[], ConstantBufferBinding bindings[], int sizes[],
    int instanceCount);

// Writes the per-instance values of nodes [0, count) into the blocks at instance 0 onwards; the
// shared sheet holds the values nodes without their own take (a material's).
void WriteInstanceData(const InstancedPropertyRecord* records, int recordCount, const InstancedNode* nodes, int count, const ShaderPropertySheet* shared,
    void* const blocks[]);

// Whether the node may take sprite values; warns for other renderers.
bool CheckSpriteRendererForSpriteProperties(const InstancedNode& node);

// Draws the nodes, sorted by mesh and sub-mesh, with the pass already applied: one draw per run of
// one sub-mesh within a batch of the buffers. Answers the device draws made.
int DrawInstancedNodes(const InstancingProps& props, GfxDevice& device, const InstancedNode* nodes, int count, const ShaderPropertySheet* shared,
    InstancedDrawSetup* setup, void* userData);

// The matrices and property sheet instances read their values from (the sheet's arrays hold an
// element per instance); copying takes a reference to the sheet, dropping it releases one.
class InstanceDataSource
{
public:
    InstanceDataSource() = default;
    InstanceDataSource(const Matrix4x4f* matrices, ShaderPropertySheet* sheet);
    InstanceDataSource(const InstanceDataSource& other);
    InstanceDataSource& operator=(const InstanceDataSource& other);
    ~InstanceDataSource();

    const Matrix4x4f* GetMatrices() const { return m_Matrices; }
    const ShaderPropertySheet* GetSheet() const { return m_Sheet; }

private:
    const Matrix4x4f* m_Matrices = nullptr;
    ShaderPropertySheet* m_Sheet = nullptr;
};

// Where a record's value is: 0 in the instance sheet, 1 only in the default sheet, 2 in neither.
int FindInstancedPropertyValue(const InstancedPropertyRecord& record, const ShaderPropertySheet* instanceSheet, const ShaderPropertySheet* defaultSheet,
    int* outIndex, int* outOffset);

// Writes instances [first, first + count) from the source's arrays into the blocks, instance
// `first` at each record's offset.
void FillInstanceDataFromSheets(const InstancedPropertyRecord* records, int recordCount, void* const blocks[], int first, int count,
    const ShaderPropertySheet* defaultSheet, const InstanceDataSource& source);

// The fills as jobs into `fence`: each copies the layout's records, the buffer pointers (and the
// batch's nodes) so the caller may go on; the blocks are complete once the fence is waited on.
// Nodes [first, first + count) go to instance 0 onwards.
void ScheduleRendererNodeInstanceFill(const InstancingProps& props, JobFence& fence, void* const blocks[], int first, int count, const InstancedNode* nodes,
    const ShaderPropertySheet* defaultSheet);
void ScheduleSheetInstanceFill(const InstancingProps& props, JobFence& fence, void* const blocks[], int first, int count,
    const ShaderPropertySheet* defaultSheet, const InstanceDataSource& source);

// The per-draw sheet of a command buffer's instanced draw: the first instance index, then only
// the block's properties the program reads outside its instanced arrays.
void CopyNotPerInstanceProperties(const InstancingProps& props, const ShaderPropertySheet& block, ShaderPropertySheet& perDraw);

// A command buffer's instanced draw: the instances are the entries of the block's
// "zizav_ObjectToWorldArray" matrix array (none without it), their values the block's arrays.
// Draws the range once per batch of at most the layout's maximum; answers the draws made.
int DrawMeshInstancedFromCommandBuffer(const InstancingProps& props, GfxDevice& device, ShaderPropertySheet& block, const InstancedDrawDescription& geometry,
    const ShaderPropertySheet* defaultSheet);

// Fills and uploads the buffers of a run-time sized layout with one instance of default values
// (zeros, the identity for the matrices), for a pass drawn ahead of its first use; false for a
// layout of fixed-size arrays.
bool PrepareDefaultInstanceData(const InstancingProps& props, GfxDevice& device);

class MemoryPool;
// The pools of the instanced and the indirect mesh intermediate renderers, between the engine's
// start-up and clean-up (null outside).
MemoryPool* GetInstancedMeshIntermediateRendererPool();
MemoryPool* GetIndirectMeshIntermediateRendererPool();
