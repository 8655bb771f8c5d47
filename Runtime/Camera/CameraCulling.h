#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class Matrix4x4f;
class Renderer;

// What a camera sees: the visible renderers in scene order.
struct CullResults
{
    dynamic_array<Renderer*> visibleRenderers;
};

// The six planes of a world-to-clip matrix (left, right, bottom, top, near, far), normals
// pointing inside.
void ExtractFrustumPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);

// Fills the visible renderers of the renderer scene: in the camera's culling mask and with
// world bounds touching its frustum.
void CullCamera(const Camera& camera, CullResults& results);
