#pragma once

#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/drawing/PassSelection.h"
#include "Runtime/Camera/culling/PostCullingCallbacks.h"
#include "Runtime/Camera/culling/SceneCulling.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class IntermediateRenderer;
class Matrix4x4f;
class Renderer;
struct IntermediateRendererList;
struct LightCullingContext;
struct SharedRenderData;

// What a camera sees: per renderer list (the renderer scene's nodes, the intermediate
// renderers queued for every camera, then the camera's own) the culled list as it was recorded
// and the indices of its visible entries, and the lights that may reach them.
struct CullingResults
{
    CullingResults() = default;
    ~CullingResults();
    CullingResults(const CullingResults&) = delete;
    CullingResults& operator=(const CullingResults&) = delete;

    SceneNodeListView sceneLists[kSceneNodeListCount];
    VisibleNodeLists visibleNodes;
    ActiveLightList activeLights;
    dynamic_array<ShadowCasterCullingRecord> shadowCasters;
    // The visible scene renderers of each renderer type with a cull callback, one list per type,
    // each in visible order; the lists of other types stay empty.
    static constexpr int kRendererTypeListCount = 12;
    dynamic_array<Renderer*> visibleRendererLists[kRendererTypeListCount];
    // The visible scene renderers whose game objects asked for "OnWillRenderObject".
    dynamic_array<Renderer*> willRenderObjectRenderers;
    // The scan that fills the two, between its scheduling and its completion.
    VisibleRendererScanJob* visibleRendererScan = nullptr;
    // The job that ends the light set-up (ShadowCullingJob), until it is completed.
    JobFence shadowCullingFence;
    // The render loops' shared data, built on first request (GetSharedRenderData).
    mutable SharedRenderData* sharedRenderData = nullptr;
    // The camera's replacement shader and tag when it has one.
    ShaderReplacement replacement;
    // Set once culling has run to its end; a render refuses results without it.
    bool cullingComplete = false;

    // The visible scene renderers, static list first, each in culling order.
    dynamic_array<Renderer*> GetVisibleRenderers() const;
    // The visible intermediate renderers, the global list's first.
    dynamic_array<IntermediateRenderer*> GetVisibleIntermediateRenderers() const;
};

// The six planes of a world-to-clip matrix (left, right, bottom, top, near, far), normals
// pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
// The same, the far plane normalised safely: a far plane at infinity divides by nothing.
void ExtractFrustumPlanesSafeFar(const Matrix4x4f& worldToClip, Plane planes[6]);

// The camera's scene culling: frustum planes, masks and layer cull distances.
void FillSceneCullingParameters(const Camera& camera, SceneCullingParameters& out);

// Called with a camera's culled renderer lists before anything is told of them: it may drop
// visible entries (a capture of the sky alone drops them all).
using CullingCallback = void (*)(CullingResults& results);

// Culls the renderer scene and the intermediate-renderer lists for the camera (culling mask,
// scene mask, frustum, layer cull distances), lets the culling callback (when given) change what
// is visible, tells the scene what became visible, then fills the camera's active lights with
// their shadow-caster records; then "OnWillRenderObject" goes to the visible renderers that
// asked for it.
void CullCamera(const Camera& camera, CullingResults& results, CullingCallback callback = nullptr);

// Called at the end of every camera's culling with the visible renderers of one renderer type
// (in visible order), so that the type can prepare what it draws for this camera. A null
// callback clears the type's entry.
using RendererTypeCullCallback = void (*)(Renderer* const* renderers, int count, const Camera& camera);
void RegisterRendererTypeCullCallback(int rendererType, RendererTypeCullCallback callback);
bool RendererTypeHasCullCallback(int rendererType);

// The camera's active lights: the directional ones (main light first), then the spot and point
// lights whose spheres reach its frustum, with their screen rectangles.
void CullCameraLights(const Camera& camera, const Plane planes[6], ActiveLightList& lights);
// The camera's light list and the shadow-caster records of its shadow-casting visible lights,
// finished by a ShadowCullingJob whose fence the results keep; without lights or light producers
// an empty list without a main light, and no job.
void SetupShadowCasterCulling(const Camera& camera, const Plane planes[6], CullingResults& results);
// Waits for the set-up's job, when one is pending.
void CompleteShadowCasterCulling(CullingResults& results);
// Completes every job that still writes into the results: the visible-renderer scan, then the
// shadow-caster culling.
void WaitForCullingJobs(CullingResults& results);
// What the light culling reads of the camera: its frustum planes and clip matrix, culling mask,
// forward plane through the eye, clip distances and whether its lights may cast shadows.
void MakeLightCullingInput(const Camera& camera, const Plane planes[6], LightCullingContext& out);
