#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// What the scene's renderer culling tests nodes against.
struct SceneCullingParameters
{
    enum LayerCullMode
    {
        kLayerCullNone = 0,
        kLayerCullPlanar = 1,
        kLayerCullSpherical = 2,
    };
    static constexpr int kMaxPlanes = 10;
    static constexpr int kLayerCount = 32;

    Plane cullingPlanes[kMaxPlanes];
    int cullingPlaneCount = 0;
    uint32_t cullingMask = 0;
    // Word 0 in the low half, word 1 in the high half.
    uint64_t sceneMask = 0;
    int layerCullMode = kLayerCullNone;
    // Planar: each layer's plane distance along the layer-cull normal; spherical: the layer's
    // cull radius (0: not culled).
    float layerCullDistances[kLayerCount] = {};
    Vector3f layerCullNormal = Vector3f(0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    // The LOD groups' current visibility bytes by a node's LOD entry; null without LOD groups.
    const uint8_t* lodVisibility = nullptr;
};

// One list a camera culls: its nodes with their bounds, as recorded in the culling results.
struct SceneNodeListView
{
    const SceneNode* nodes = nullptr;
    const IntermediateRendererList::Entry* intermediate = nullptr;
    const AABB* bounds = nullptr;
    int count = 0;
};

// The culling primitives keep the order of their input and compact index lists in place.
void CullAABBsAgainstPlanes(dynamic_array<int32_t>& indices, const SceneCullingParameters& parameters, const AABB* bounds, int start, int end);
void FilterIndicesByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, dynamic_array<int32_t>& indices);
// Layer, scene mask, renderer present, not removed, and its LOD level shown.
bool IsNodeVisible(const SceneNode& node, const SceneCullingParameters& parameters);
// Nodes of the range that are not shadows-only and pass IsNodeVisible.
void CollectVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, int start, int end, dynamic_array<int32_t>& indices);
bool PassesLayerCullDistance(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
void FilterByLayerCullDistance(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices);
void FilterVisibleNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices);
// As FilterVisibleNodes, dropping shadows-only nodes too: the main view's renderer culling.
void FilterVisibleNonShadowOnlyNodes(const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, dynamic_array<int32_t>& indices);
// Moves the nodes that take no part in occlusion culling into `others`.
void SplitNodesByOccludeeFlag(const SceneNode* nodes, dynamic_array<int32_t>& indices, dynamic_array<int32_t>& others);
// The box around the indexed bounds; (+infinity, -infinity) for none.
MinMaxAABB ComputeBoundsOfIndices(const AABB* bounds, const dynamic_array<int32_t>& indices);

// Sets `bit` in flags[i] for each sphere of [start, end) inside the planes; a sphere outside
// has the bit cleared when clearOutside, else its byte is left alone.
void MarkBoundsAgainstPlanes(const SceneCullingParameters& parameters, const Sphere* spheres, int start, int end, uint8_t* flags, uint8_t bit,
    bool clearOutside);

// What the visibility marking of a sphere list needs besides the planes.
struct SphereCullingContext
{
    const SceneCullingParameters* parameters = nullptr;
    // One flag byte per sphere, bit 0x80 for visible.
    uint8_t* flags = nullptr;
    bool occlusion = false;
    // Marks the range against the occlusion data first; only called with occlusion set.
    void (*markOccluded)(const Sphere* spheres, int start, int end, uint8_t* flags, void* userData) = nullptr;
    void* occlusionUserData = nullptr;
};
void MarkVisibleSpheres(const Sphere* spheres, int start, int end, const SphereCullingContext& context);

// bands[i] for each sphere of [start, end): how many of the ascending thresholds (squared
// distances) |centre - reference|^2 - radius^2 exceeds.
void ComputeDistanceBands(const Sphere* spheres, int start, int end, const Vector3f& reference, const float* thresholds, int thresholdCount,
    uint8_t* bands);

// Culls every non-empty list in range jobs of at least kSceneCullingNodesPerJob nodes, then
// compacts each list's survivors into its visible list; the fence covers all of it.
inline constexpr int kSceneCullingNodesPerJob = 256;
void ScheduleSceneCulling(JobFence& fence, const JobFence& dependency, const SceneNodeListView lists[kSceneNodeListCount],
    const SceneCullingParameters& parameters, VisibleNodeLists& visible);
