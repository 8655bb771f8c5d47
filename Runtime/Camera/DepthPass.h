#pragma once

class Camera;
class GfxDevice;
class Shader;
struct RenderLoopContext;

// The bits of a camera's depth-texture mode.
enum DepthTextureModeBits
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
    kDepthTextureModeMotionVectors = 4,
};

// Draws the context's visible mesh renderers' opaque material slots (queue up to 2500, renderers that
// are not shadows-only) with their shader's ShadowCaster pass; slots without one are left out.
// Answers the device draws made.
int RenderDepthPass(GfxDevice& device, const RenderLoopContext& context);

// Draws every pass of the selected replacement sub-shader over each visible mesh renderer's
// material slot of the context's lists (opaque first, each in drawing order), with the slot's
// material values. Answers the device draws made.
int RenderReplacementPass(GfxDevice& device, const RenderLoopContext& context, Shader& replacement, int tagID);
