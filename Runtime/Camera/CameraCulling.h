#pragma once

#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Matrix4x4f;
class Renderer;

// What a camera sees: the visible renderers in scene order and the lights that may reach them.
struct CullResults
{
    dynamic_array<Renderer*> visibleRenderers;
    ActiveLightList activeLights;
};

// The six planes of a world-to-clip matrix (left, right, bottom, top, near, far), normals
// pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);

// Fills the visible renderers of the renderer scene: in the camera's culling mask and with
// world bounds touching its frustum; then the camera's active lights.
void CullCamera(const Camera& camera, CullResults& results);

// The camera's active lights: the directional ones (main light first), then the spot and point
// lights whose spheres reach its frustum, with their screen rectangles.
void CullCameraLights(const Camera& camera, const Plane planes[6], ActiveLightList& lights);
