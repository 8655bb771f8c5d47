#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <functional>
#include <vector>

struct MeshSharedData;

namespace UI
{
constexpr int kMaxCanvasSubmeshes = 8;
// One draw call addresses at most this many vertices, so 16-bit indices stay valid.
constexpr uint32_t kMaxCanvasSubBatchVertices = 65535;
constexpr int kDefaultBucketSize = 120;

// Optional vertex channels of a canvas's buffers.
enum CanvasChannelFlags : int
{
    kCanvasChannelUV1 = 1,
    kCanvasChannelUV2 = 2,
    kCanvasChannelUV3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
};

// Bytes of one canvas vertex for the channel flags.
uint32_t GetCanvasVertexStride(int channelFlags);
// The engine shader-channel mask of the canvas vertex for the channel flags.
uint32_t GetCanvasShaderChannelMask(int channelFlags);

struct CanvasSubmeshRecord
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localBounds = AABB::zero;
};

// What one canvas renderer (or a nested-canvas marker) contributes to its canvas.
struct CanvasRenderElement
{
    CanvasRenderElement();

    // Sets the matrix and derives the canvas-space bounds, rects and coplanar flag from the
    // local bounds.
    void SetMatrixAndBounds(const Matrix4x4f& elementToCanvas, const AABB& localBounds);

    bool nestedCanvasMarker = false;
    bool cull = false;
    MeshSharedData* geometry = nullptr;
    int submeshCount = 0;
    CanvasSubmeshRecord submeshes[kMaxCanvasSubmeshes];
    int materialCount = 0;
    int32_t materials[kMaxCanvasSubmeshes] = {};
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize;
    bool alphaOnlyTexture = false;
    bool rectClipping = false;
    Rectf clipRect;
    ColorRGBAf color {1, 1, 1, 1};
    float groupAlpha = 1;
    Matrix4x4f matrix;
    // The renderer's own bounds, and the box of them in canvas space.
    AABB localBounds = AABB::zero;
    MinMaxAABB bounds;
    // (minX, minY, -maxX, -maxY) and (maxX, maxY, -minX, -minY).
    Vector4f rectMin;
    Vector4f rectMax;
    bool coplanar = true;
};

// One drawn submesh slot of an element.
struct CanvasDrawEntry
{
    int32_t material = 0;
    int32_t textureID = 0;
    int32_t alphaTextureID = 0;
    Vector4f texelSize;
    MeshSharedData* geometry = nullptr;
    CanvasSubmeshRecord submesh;
    Matrix4x4f matrix;
    Vector4f rectMin;
    Vector4f rectMax;
    MinMaxAABB bounds;
    ColorRGBAf color;
    float groupAlpha = 1;
    bool rectClipping = false;
    Rectf clipRect;
    bool alphaOnlyTexture = false;
    bool nestedCanvasMarker = false;
    bool coplanar = true;
    bool drawn = false;
    int orderPosition = 0;
    int depth = 0;
};

// The values a sub-batch's draw call gives the shader.
struct CanvasSubBatchProperties
{
    int32_t mainTexture = 0;
    Vector4f mainTextureTexelSize;
    int32_t alphaTexture = 0;
    Vector4f textureSampleAdd;
    float useClipRect = 0;
    Vector4f clipRect;
};

struct CanvasDrawRange
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t vertexCount = 0;
};

// One draw call.
struct CanvasSubBatch
{
    CanvasSubBatchProperties properties;
    CanvasDrawRange range;
};

struct CanvasBatch
{
    bool nestedCanvasMarker = false;
    int32_t material = 0;
    int firstSubBatch = 0;
    int subBatchCount = 0;
};

struct CanvasBatchOptions
{
    bool notWorldSpace = true;
    float bucketNormalizedSize = 0.1f;
    int rectBucketSize = kDefaultBucketSize;
    int channelFlags = 0;
    bool linearColorSpace = false;
};

// One sorted entry's part of the geometry: where its vertices go and the colour they take.
struct CanvasDrawInstruction
{
    const CanvasDrawEntry* entry;
    uint32_t subBatchBaseVertex;
    ColorRGBAf color;
};

// A canvas's batches and its filled buffers: the device's mapped buffers when the canvas mapped
// them for the build, else the CPU arrays here.
struct CanvasBatchData
{
    std::vector<CanvasBatch> batches;
    std::vector<CanvasSubBatch> subBatches;
    MinMaxAABB bounds;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    // Kept across rebuilds so that their memory is reused.
    std::vector<CanvasDrawEntry> entries;
    std::vector<CanvasDrawEntry> sortedEntries;

    // The scheduled build: its inputs, read by the jobs until the fence is completed.
    struct Jobs
    {
        JobFence fence;
        const CanvasRenderElement* elements = nullptr;
        ColorRGBAf canvasColor {1, 1, 1, 1};
        CanvasBatchOptions options;
        // Per element, bit k: material slot k names a live material (resolved on the main thread).
        std::vector<uint8_t> liveSlots;
        std::vector<JobRange> ranges;
        std::vector<std::vector<CanvasDrawEntry>> rangeEntries;
        // Made by the batch job, written out by the geometry job.
        std::vector<CanvasDrawInstruction> instructions;
        // The device buffers' mapped memory the geometry job writes into, sized from the
        // canvas's totals (none: the geometry goes to `vertices` and `indices`).
        uint8_t* mappedVertices = nullptr;
        uint16_t* mappedIndices = nullptr;
        size_t mappedVertexBytes = 0;
        size_t mappedIndexCount = 0;
        // Whether the last geometry went to the mapped memory.
        bool wroteMapped = false;
    } jobs;

    CanvasBatchData() = default;
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;
    ~CanvasBatchData();
};

// Whether a material instance ID names a live object.
using CanvasMaterialAlive = std::function<bool(int32_t)>;

// The reason bits that keep `upper` from batching with `lower` under it; 0 when they batch.
uint32_t GetBatchBreakReason(const CanvasDrawEntry& lower, const CanvasDrawEntry& upper);

// The rect bucket size of a canvas rect's larger side times the normalized size (0 as 0.1).
int ComputeRectBucketSize(float width, float height, float normalizedSize);

// Builds the draw entries of the elements (drawn ones only, in element order) into `out`.
void BuildCanvasDrawEntries(std::vector<CanvasDrawEntry>& out, const CanvasRenderElement* elements, int elementCount, const CanvasBatchOptions& options,
    const CanvasMaterialAlive& materialAlive);

// Gives each entry its depth from the bucket grid and sorts them into batching order (through
// `scratch`, which is left holding the old order).
void SortDrawEntries(std::vector<CanvasDrawEntry>& entries, std::vector<CanvasDrawEntry>& scratch, const CanvasBatchOptions& options);

// The whole chain: entries, depths, batches, sub-batches and the filled vertex and index data.
// Nothing is built when the canvas alpha is not above 0.
void BuildCanvasBatches(CanvasBatchData& out, const CanvasRenderElement* elements, int elementCount, const ColorRGBAf& canvasColor,
    const CanvasBatchOptions& options, const CanvasMaterialAlive& materialAlive);

// The same chain as worker jobs: draw entries over ranges of at least 1,024 elements, combined
// in element order, then the depth sort, then the batches, then the geometry, each after the one
// before.
// The elements must stay as they are until the build is completed; material liveness is read on
// the calling thread. Completes a build still pending first.
void ScheduleCanvasBatchGeneration(CanvasBatchData& out, const CanvasRenderElement* elements, int elementCount, const ColorRGBAf& canvasColor,
    const CanvasBatchOptions& options, const CanvasMaterialAlive& materialAlive);
// Waits for a scheduled build; afterwards the batch data may be read and changed.
void CompleteCanvasBatchGeneration(CanvasBatchData& out);
// Completes a pending build and empties the batch data (a canvas reset, removed or destroyed).
void ResetCanvasBatchData(CanvasBatchData& out);

// The colour-space conversion used for canvas colours.
float CanvasGammaToLinear(float value);
}
