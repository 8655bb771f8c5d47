#pragma once

#include <cstdint>

class GfxDevice;
class InstancingProps;
class MeshRenderer;
class ShaderPropertySheet;

// Whether a mesh renderer's slot can be one instance of an instanced draw: a mesh of its own (not
// a static batch's, no extra streams) that is not mirrored.
bool CanInstanceMeshRenderer(MeshRenderer& renderer, int materialIndex);

// Draws one sub-mesh of each renderer as instances, with the pass applied that `props` describes;
// renderers without their own values take the material's. Answers the device draws made.
int DrawMeshRenderersInstanced(GfxDevice& device, const InstancingProps& props, MeshRenderer* const* renderers, const int* materialIndices, int count,
    uint32_t channels, const ShaderPropertySheet& materialSheet);
