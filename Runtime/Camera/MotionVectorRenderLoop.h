#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class Camera;
class GfxDevice;
class RenderTexture;
struct RenderLoopContext;

// Whether an opaque object is drawn again by the motion-vector pass: not with motion mode 0
// (camera motion only); always with last-frame positions or a shader pass of its own; else
// only when it moved (some matrix element by more than 1e-5) or its mode (2) forces no motion.
bool ShouldDrawObjectMotion(uint16_t rendererFlags, bool shaderHasMotionPass, const Matrix4x4f& current, const Matrix4x4f& previous);

// The camera's view-projection without jitter, in the device's convention.
Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera);

// What the last motion-vector render drew.
struct MotionVectorStats
{
    bool rendered = false;
    // The camera's motion was drawn over the depth texture.
    bool cameraMotion = false;
    int objects = 0;
    RenderTexture* texture = nullptr;
};
const MotionVectorStats& GetLastMotionVectorStats();

// A camera whose depth-texture mode asks for depth and motion vectors gets its motion-vectors
// texture ("_CameraMotionVectorsTexture"): the camera's motion over the depth texture, then the
// moving opaque objects' own; the non-jittered view-projection is kept for the next frame.
// Answers the draws made.
int RenderMotionVectors(GfxDevice& device, RenderLoopContext& context);
