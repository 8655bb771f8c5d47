#pragma once

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/PostCullingCallbacks.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class IntermediateRenderer;
class Matrix4x4f;
class Renderer;
struct IntermediateRendererList;
struct SharedRenderData;

// What a camera sees: the visible renderers in scene order, the visible intermediate renderers
// (those queued for every camera, then the camera's own, each in queuing order) and the lights
// that may reach them.
struct CullResults
{
    CullResults() = default;
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    dynamic_array<Renderer*> visibleRenderers;
    dynamic_array<IntermediateRenderer*> visibleIntermediate;
    ActiveLightList activeLights;
    dynamic_array<ShadowCasterCullingRecord> shadowCasters;
    // The render loops' shared data, built on first request (GetSharedRenderData).
    SharedRenderData* sharedRenderData = nullptr;
};

// The six planes of a world-to-clip matrix (left, right, bottom, top, near, far), normals
// pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);

// Fills the visible renderers of the renderer scene and of the intermediate-renderer lists: in
// the camera's culling mask and with world bounds touching its frustum; then the camera's
// active lights with their shadow-caster records; then "OnWillRenderObject" goes to the visible
// renderers that asked for it.
void CullCamera(const Camera& camera, CullResults& results);

// Called at the end of every camera's culling with the visible renderers of one renderer type
// (in visible order), so that the type can prepare what it draws for this camera. A null
// callback clears the type's entry.
using RendererTypeCullCallback = void (*)(Renderer* const* renderers, int count, const Camera& camera);
void RegisterRendererTypeCullCallback(int rendererType, RendererTypeCullCallback callback);

// Appends the list's renderers on a layer of the mask whose bounds touch the planes.
void CullIntermediateRenderers(const IntermediateRendererList& list, uint32_t cullingMask, const Plane planes[6], dynamic_array<IntermediateRenderer*>& out);

// The camera's active lights: the directional ones (main light first), then the spot and point
// lights whose spheres reach its frustum, with their screen rectangles.
void CullCameraLights(const Camera& camera, const Plane planes[6], ActiveLightList& lights);
