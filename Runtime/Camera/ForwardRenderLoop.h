#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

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
    // Squared distance of the bounds' centre from the camera.
    float distance = 0.0f;
};

// The visible renderers' material slots in drawing order: by render queue, opaque ones front
// to back, transparent ones back to front, then by sort tie-break, remaining ties in scene
// order with intermediate renderers after the scene's. Slots without a material or a shader,
// and intermediate renderers with nothing to draw, are left out.
void PrepareForwardObjects(const Camera& camera, const CullResults& visible, dynamic_array<ForwardObjectEntry>& out);

// Whether the forward loop draws a pass of that light mode: vertex-lit subshaders their
// "Always" and "Vertex" passes, forward ones "Always", "ForwardBase", and "ForwardAdd" for
// objects with additional pixel lights.
bool IsForwardPassAccepted(int lightMode, bool vertexLit, bool hasAdditionalPixelLights);

enum ForwardObjectSet
{
    kForwardAllObjects,
    // Queues up to kForwardOpaqueQueueLast.
    kForwardOpaqueObjects,
    kForwardTransparentObjects,
};

// Draws every accepted pass of every prepared slot of the set through the device, lit by the
// visible lights; answers the device draws made.
int RenderForward(GfxDevice& device, const Camera& camera, const CullResults& visible, ForwardObjectSet set = kForwardAllObjects);
