#pragma once

#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

class Camera;
class GfxDevice;
class IntermediateRenderer;
class Material;
class Renderer;
struct CullingResults;
struct RenderNodeQueue;
struct SharedMaterialData;

// Queues up to this one are opaque and drawn front to back; later ones back to front.
inline constexpr int kForwardOpaqueQueueLast = 2500;

// Whether opaque passes sort by coarse distance before their state: opaque sort mode 1, or 0 on
// a device that sorts by distance (neither device here does).
bool UsesOpaqueDistanceBuckets(const Camera& camera);

// Puts a render-object list in drawing order: by render queue, opaque entries front to back,
// transparent ones back to front, then by the intermediate renderers' tie-break, remaining ties
// in list order.
void SortRenderObjects(const RenderNodeQueue& nodes, dynamic_array<RenderObjectEntry>& list);

// Whether the forward loop draws a pass of that light mode: vertex-lit subshaders their
// "Always" passes and "Vertex" ones (lightmapped objects "VertexLM" instead), forward ones
// "Always", "ForwardBase", and "ForwardAdd" for objects with additional pixel lights.
bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights, bool lightmapped = false);
// Whether the material switches the passes of that light mode off (its disabled pass tags).
bool MaterialDisablesLightMode(const SharedMaterialData* material, int lightMode);

enum ForwardObjectSet
{
    kForwardAllObjects,
    // Queues up to kForwardOpaqueQueueLast.
    kForwardOpaqueObjects,
    kForwardTransparentObjects,
};

// Key bits of a pass to draw.
enum ForwardPassKeyBits : uint32_t
{
    kForwardPassIndexMask = 0xFF,
    kForwardPassKindShift = 8,
    kForwardPassFirst = 1u << 24,
    // The object has two or more accepted passes.
    kForwardPassMultiple = 1u << 25,
    kForwardPassGrabbed = 1u << 26,
    kForwardPassLightmapped = 1u << 27,
};

// One pass of one object to draw.
struct ForwardPassEntry
{
    int32_t pass = 0;
    int32_t objectIndex = 0;
    uint32_t key = 0;
};

// What the pass sort compares of an object, gathered before the sort so that it reads nothing else.
struct ForwardSortObject
{
    uint32_t sortingValue = 0x80008000u;
    int32_t queue = 0;
    uint32_t sortingGroupWord = 0xFFFFF000u;
    uint16_t orderValue = 0;
    uint16_t staticBatchSubMeshCount = 0;
    uint16_t staticBatchFirstSubMesh = 0;
    int32_t meshSortValue = 0;
    uint32_t materialWord = 0;
    int32_t materialSlot = 0;
    int32_t nodeIndex = 0;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    int32_t shaderID = 0;
    uint32_t meshAndSubMesh = 0;
    // Negated squared distance from the camera.
    float sortDistance = 0.0f;
};

// Opaque passes: by sorting value, queue, first passes first, static batches together, then
// state (lightmaps, shader, material, pass) and nearest first.
bool CompareOpaqueForwardPasses(const ForwardPassEntry& a, const ForwardPassEntry& b, const ForwardSortObject* objects, bool distanceBuckets);
// Transparent passes: by sorting value, queue, farthest first, sorting group and order, then state.
bool CompareTransparentForwardPasses(const ForwardPassEntry& a, const ForwardPassEntry& b, const ForwardSortObject* objects, bool distanceBuckets);

struct ForwardObjectLights;
struct RenderMaterialSlot;

// How consecutive passes draw; equal states share their set-up and batches.
struct ForwardDrawState
{
    const RenderMaterialSlot* material = nullptr;
    int pass = -1;
    // Sub-shader index (15 bits), bit 15 mirrored, bit 16 LOD-fading, bit 17 fading negative.
    uint32_t packed = 0;
    uint32_t lightmapIndices = 0xFFFFFFFFu;
    const ForwardObjectLights* lights = nullptr;
};

// 0 when the two draw the same way: the same material, pass, packed state, lightmaps and
// lights (fades within 1e-6).
int CompareForwardDrawState(const ForwardDrawState& next, const ForwardDrawState& cached);

// The half-open pass ranges of the draw jobs: one job with a grab pass, else up to the device's
// job count with at least minPerJob passes each; always at least one job.
void SplitForwardDrawJobs(int passCount, int deviceJobCount, int minPerJob, bool hasGrab, std::vector<std::pair<int, int>>& out);

// The forward loop: draws every accepted pass of every entry of the context's list through the
// device, lit by the visible lights: the passes sorted in a job, then drawn by draw jobs through
// one batcher each; answers the device draws made. Camera events 10 and 11 come before and after
// an opaque list's draws, 16 and 17 around a transparent one's.
// noDynamicBatching keeps the loop from merging its draws (the deferred paths' fallback list).
int PrepareForwardShaderRenderLoop(GfxDevice& device, RenderLoopContext& context, const dynamic_array<RenderObjectEntry>& list, bool opaque, bool noDynamicBatching = false);
// A forward render of its own: a context for the camera's results, then the loop over the set's
// list (all objects: both lists in one opaque loop).
int RenderForward(GfxDevice& device, Camera& camera, CullingResults& visible, ForwardObjectSet set = kForwardAllObjects);
