#pragma once

class Camera;
class GfxDevice;
class Shader;
struct CullResults;

// The bits of a camera's depth-texture mode.
enum DepthTextureModeBits
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,
};

// Draws the visible mesh renderers' opaque material slots (queue up to 2500, renderers that
// are not shadows-only) with their shader's ShadowCaster pass; slots without one are left out.
// Answers the device draws made.
int RenderDepthPass(GfxDevice& device, const Camera& camera, const CullResults& visible);

// Draws every pass of the selected replacement sub-shader over each visible mesh renderer's
// material slot, with the slot's material values. Answers the device draws made.
int RenderReplacementPass(GfxDevice& device, const Camera& camera, const CullResults& visible, Shader& replacement, int tagID);
