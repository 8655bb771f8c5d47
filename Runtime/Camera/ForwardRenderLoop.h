#pragma once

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
struct CullResults;

// Queues up to this one are opaque and drawn front to back; later ones back to front.
inline constexpr int kForwardOpaqueQueueLast = 2500;

// One material slot of a visible renderer, or of a visible intermediate renderer.
struct ForwardObjectEntry
{
    Renderer* renderer = nullptr;
    IntermediateRenderer* intermediate = nullptr;
    // Compared last: entries of one source keep its order.
    uint16_t sortTieBreak = 0;
    Material* material = nullptr;
    int materialIndex = 0;
    int queue = 0;
    // How far the bounds' centre is from the camera: its squared distance from a perspective
    // camera's eye, its depth along an orthographic camera's view axis.
    float distance = 0.0f;
    // Index of the source's render node in the shared render data.
    int nodeIndex = 0;
};

// How one camera sorts transparent objects: mode 1 by distance to the camera, 2 by view depth,
// 3 along the axis.
struct TransparencySortParameters
{
    int mode = 1;
    Vector3f axis = Vector3f(0, 0, 1);
    Vector3f position = Vector3f(0, 0, 0);
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
};
// The graphics settings' mode and axis while the camera's sort is implicit, else the camera's;
// mode 0 is view depth for an orthographic camera and distance otherwise.
TransparencySortParameters PrepareTransparencySort(const Camera& camera);
// The sort distance (smaller is farther: back to front is ascending) of bounds centred at
// `centre` pushed back by `offset`, and the centre's view-space z.
void ComputeSortDistance(const TransparencySortParameters& sort, const Vector3f& centre, float offset, float& sortDistance, float& viewZ);

// Whether opaque passes sort by coarse distance before their state: opaque sort mode 1, or 0 on
// a device that sorts by distance (neither device here does).
bool UsesOpaqueDistanceBuckets(const Camera& camera);

// The material slots of the camera's render nodes in drawing order: by render queue, opaque
// ones front to back, transparent ones back to front, then by sort tie-break, remaining ties in
// node order. Slots without a material or a shader, and intermediate renderers with nothing to
// draw, are left out.
void PrepareForwardObjects(const Camera& camera, const CullResults& visible, dynamic_array<ForwardObjectEntry>& out);

// Whether the forward loop draws a pass of that light mode: vertex-lit subshaders their
// "Always" passes and "Vertex" ones (lightmapped objects "VertexLM" instead), forward ones
// "Always", "ForwardBase", and "ForwardAdd" for objects with additional pixel lights.
bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights, bool lightmapped = false);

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

// Draws every accepted pass of every prepared slot of the set through the device, lit by the
// visible lights: the passes sorted in a job, then drawn by draw jobs through one batcher each;
// answers the device draws made. Camera events 10 and 11 come before and after an opaque set's
// draws, 16 and 17 around the others.
int RenderForward(GfxDevice& device, Camera& camera, CullResults& visible, ForwardObjectSet set = kForwardAllObjects);
