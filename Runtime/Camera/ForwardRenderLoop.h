#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;
class GfxDevice;
class Material;
class Renderer;
struct CullResults;

// Queues up to this one are opaque and drawn front to back; later ones back to front.
inline constexpr int kForwardOpaqueQueueLast = 2500;

// One material slot of a visible renderer.
struct ForwardObjectEntry
{
    Renderer* renderer = nullptr;
    Material* material = nullptr;
    int materialIndex = 0;
    int queue = 0;
    // Squared distance of the bounds' centre from the camera.
    float distance = 0.0f;
};

// The visible mesh renderers' material slots in drawing order: by render queue, opaque ones
// front to back, transparent ones back to front, ties in scene order. Slots without a material
// or a shader are left out.
void PrepareForwardObjects(const Camera& camera, const CullResults& visible, dynamic_array<ForwardObjectEntry>& out);

// Draws every pass of every prepared slot through the device; answers the device draws made.
int RenderForward(GfxDevice& device, const Camera& camera, const CullResults& visible);
