#pragma once

#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Camera;
class GfxDevice;
class RenderTexture;
class Shader;
struct SharedRenderData;

// The bits of a camera's depth-texture mode.
enum DepthTextureModeBits
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,
};

// One material slot the depth pass draws with its shadow-caster pass. Key A: bits 1-8 of the
// material's instance ID, the node's first static-batch sub-mesh, its mesh sort value; key B:
// the sub-shader, the mesh sort value again and the top 10 bits of the distance.
struct DepthPassItem
{
    uint32_t keyA = 0;
    uint32_t keyB = 0;
    int32_t node = 0;
    int32_t subShader = 0;
    Shader* shader = nullptr;
    int32_t materialSlot = 0;
};

// One material slot the replacement pass draws with every pass of its replacement sub-shader.
struct ReplacementPassItem
{
    uint32_t keyA = 0;
    uint32_t keyB = 0;
    int32_t node = 0;
    int32_t subShader = 0;
    Shader* shader = nullptr;
    int32_t materialSlot = 0;
    float lodFade = 0.0f;
    uint32_t sortingValue = 0;
    uint32_t sortingGroupWord = 0;
    uint16_t orderValue = 0;
};

// The two sort keys of an item: the material, the node's static-batch sub-mesh and mesh sort
// value, the sub-shader and the distance's top 10 bits (sign, exponent, first mantissa bit).
void DepthPassItemKeys(int32_t materialInstanceID, int firstStaticBatchSubMesh, int staticBatchSubMeshCount, int32_t meshSortValue, int subShader,
    float distance, uint32_t& keyA, uint32_t& keyB);
// Key B then key A as one 64-bit key, then the material slot.
bool DepthPassItemLess(const DepthPassItem& a, const DepthPassItem& b);
// The sorting value, then key B and key A, then the order value descending.
bool ReplacementPassItemLess(const ReplacementPassItem& a, const ReplacementPassItem& b);

// The records the device runs as parallel jobs over the sorted items; each holds a reference on
// the scene's shared render data.
struct DepthPass final : GfxDeviceAsyncCommand::Arg
{
    explicit DepthPass(SharedRenderData& shared);
    ~DepthPass() override;
    DepthPass(const DepthPass&) = delete;
    DepthPass& operator=(const DepthPass&) = delete;

    SharedRenderData* shared = nullptr;
    dynamic_array<DepthPassItem> items;
    JobFence sortFence;
    Matrix4x4f worldToCamera {Matrix4x4f::identity};
    int shadowProjection = 0;
    bool dynamicBatching = true;
    bool instancing = true;
    // Device draws the jobs made.
    std::atomic<int> draws {0};
};

struct ReplacementPass final : GfxDeviceAsyncCommand::Arg
{
    explicit ReplacementPass(SharedRenderData& shared);
    ~ReplacementPass() override;
    ReplacementPass(const ReplacementPass&) = delete;
    ReplacementPass& operator=(const ReplacementPass&) = delete;

    SharedRenderData* shared = nullptr;
    dynamic_array<ReplacementPassItem> items;
    JobFence sortFence;
    Matrix4x4f worldToCamera {Matrix4x4f::identity};
    bool dynamicBatching = true;
    std::atomic<int> draws {0};
};

// One job's share of a pass's items.
struct DepthOrReplacementPassScratch final : GfxDeviceAsyncCommand::ArgScratch
{
    void ReleaseAfterJob() override { device = nullptr; }
    // The job's copy of the caller's render pass state.
    ShaderGlobalState passState;
    uint8_t cleared = 0;
    int firstItem = 0;
    int itemCount = 0;
};

// How many jobs a pass of `count` items runs as: one per 256 items, at most what the device
// offers; the first jobs take count / jobs items each and the last the rest.
int DepthPassJobCount(int deviceJobs, int count);

// The depth pass over every render node of the shared data: each opaque (queue up to 2500)
// material slot of a node that is not shadows-only, through its shader's shadow-caster pass (the
// replacement's when one is set), with the camera's view. Bit 0 of options turns dynamic
// batching off. Answers the device draws.
int RenderDepthPassForNodes(GfxDevice& device, SharedRenderData& shared, const ShaderReplacement& replacement, uint32_t options);
// The same over an object list of a render-loop context, in its entries' sort distances.
int RenderDepthPassForList(GfxDevice& device, const dynamic_array<RenderObjectEntry>& list, SharedRenderData& shared,
    const ShaderReplacement& replacement, uint32_t options);
// Every render node's material slots whose shader matches a sub-shader of `replacement` through
// the tag, drawn with all passes of that sub-shader and the slot's material.
int RenderReplacementPassForNodes(GfxDevice& device, SharedRenderData& shared, Shader& replacement, const char* tagName);
int RenderReplacementPassForList(GfxDevice& device, const dynamic_array<RenderObjectEntry>& list, SharedRenderData& shared,
    const ShaderReplacement& replacement);

// Sort the items in a job, split them into jobs and hand those to the device; both release the
// pass. Answer the device draws.
int ExecuteDepthPass(GfxDevice& device, DepthPass& pass);
int ExecuteReplacementPass(GfxDevice& device, ReplacementPass& pass);
void DepthPassJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* pass);
void ReplacementPassJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* pass);

// Completes the camera's depth textures a path loop made (null depth: nothing) with the objects
// of a list drawn after it: unless skipDepth, where the device has depth-stencil textures and the
// camera asks for depth, their depth into the depth texture (alone when standaloneDepth, else its
// colour with the camera's depth); where the camera asks for depth and normals and the graphics
// settings have the depth-normals shader, their normals through it ("RenderType") into the
// depth-normals texture with the camera's depth. The camera's render set-up is applied again
// after each. Answers the device draws made.
int FinishDepthTexturesForList(GfxDevice& device, const RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
    const dynamic_array<RenderObjectEntry>& list, bool standaloneDepth, bool skipDepth);
// The context's depth pass over all its render nodes. Answers the device draws made.
int RenderDepthPass(GfxDevice& device, const RenderLoopContext& context);

// The replacement pass over the context's lists (opaque first). Answers the device draws made.
int RenderReplacementPass(GfxDevice& device, const RenderLoopContext& context, Shader& replacement, int tagID);
