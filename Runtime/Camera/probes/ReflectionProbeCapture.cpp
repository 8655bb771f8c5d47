/*
 * Renders a reflection probe into its job's target with the one probe camera that all captures
 * share. RenderProbe stores the request in the job and picks the cube or the flat path by the
 * probe's type; both set up the camera before rendering. For a cube with a probe, control goes on
 * to RenderProbeTimeSliced, which renders the faces in the job's mask. Scopes around the rendering
 * count the capture and swap the shadow distance, so both are undone on every way out. The job's
 * target must be set before RenderProbe is called.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>

namespace
{
// A count and not a flag: should one capture run inside another, ending the inner one takes it
// from 2 to 1 and IsRenderingReflectionProbe stays true.
int s_ProbesRendering = 0;

// Counts the capture for its duration, also when an exception passes.
struct ProbeRenderingScope
{
    ProbeRenderingScope() { ++s_ProbesRendering; }
    ~ProbeRenderingScope() { --s_ProbesRendering; }
    ProbeRenderingScope(const ProbeRenderingScope&) = delete;
    ProbeRenderingScope& operator=(const ProbeRenderingScope&) = delete;
};

// The probe's shadow distance for the capture; the quality level's own afterwards.
struct ShadowDistanceScope
{
    explicit ShadowDistanceScope(float distance)
    {
        if (QualitySettings* quality = FindQualitySettings())
        {
            saved = quality->GetCurrentShadowDistance();
            quality->SetShadowDistance(distance);
        }
    }
    // Looks the settings up again instead of keeping a pointer across the render.
    ~ShadowDistanceScope()
    {
        if (QualitySettings* quality = FindQualitySettings())
            quality->SetShadowDistance(saved);
    }
    ShadowDistanceScope(const ShadowDistanceScope&) = delete;
    ShadowDistanceScope& operator=(const ShadowDistanceScope&) = delete;
    float saved = 0.0f;
};

// Through 8-bit channels, alpha opaque.
ColorRGBAf QuantizedBackground(const ColorRGBAf& c)
{
    // Clamps, then rounds to the nearest of 256 steps: 0.5 becomes 127.5 + 0.5 = 128, so 128 / 255
    // or about 0.502, and 2.0 becomes 1.
    auto q = [](float v) { return float(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBAf(q(c.r), q(c.g), q(c.b), 1.0f);
}

void ApplyProbeSettings(Camera& camera, const ReflectionProbe& probe)
{
    camera.SetBackgroundColor(QuantizedBackground(probe.backgroundColor));
    camera.SetNearClip(probe.nearClipPlane);
    camera.SetFarClip(probe.farClipPlane);
    camera.SetClearFlags(probe.clearFlags);
    camera.SetCullingMask(probe.cullingMask);
}

bool IsHDRFormat(const RenderTexture& target)
{
    const int format = target.GetRenderTextureDesc().colorFormat;
    // Half and float colour formats.
    return format == 2 || format == 11 || format == 12 || format == 13 || format == 14 || format == 15;
}

void RenderCubeProbe(ReflectionProbeJobState& job)
{
    ReflectionProbe* probe = job.probe;
    RenderTexture* target = job.target;
    const int faceMask = job.faceMask;
    // 63 is all six face bits. With a smaller mask the first argument is false, as the faces
    // outside it must keep what earlier captures put there.
    target->DiscardContents(faceMask == 63, true);
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    if (camera == nullptr)
        return;
    Transform& transform = camera->GetGameObject().GetTransform();
    // Cube faces follow the world axes, so the probe object's position is used below but not its
    // rotation.
    transform.SetRotation(Quaternionf(0, 0, 0, 1));
    camera->SetOrthographic(false);
    camera->SetHDR(IsHDRFormat(*target));
    ProbeRenderingScope rendering;
    if (probe != nullptr && probe->gameObject != nullptr)
    {
        transform.SetPosition(probe->gameObject->GetTransform().GetPosition());
        // Must outlive the render call below; the old distance returns when this block is left.
        ShadowDistanceScope shadows(probe->shadowDistance);
        ApplyProbeSettings(*camera, *probe);
        camera->SetAspect(1.0f);
        RenderProbeTimeSliced(job);
        return;
    }
    // No probe: the sky alone, nothing culled in.
    transform.SetPosition(Vector3f(0, 0, 0));
    camera->SetClearFlags(1);
    camera->SetAspect(1.0f);
    camera->RenderToCubemap(target, faceMask, 1, CullNothingCallback);
    // Cleared by hand, since this path doesn't pass through RenderProbeTimeSliced.
    job.pending = false;
}

void RenderFlatProbe(ReflectionProbe& probe, RenderTexture* target)
{
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    if (camera == nullptr || probe.gameObject == nullptr)
        return;
    const Transform& source = probe.gameObject->GetTransform();
    const Matrix4x4f m = source.GetLocalToWorldMatrixNoScale();
    // Column 2 of the matrix is the object's forward axis and column 1 its up axis.
    const Vector3f forward = Normalize(Vector3f(m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)));
    const Vector3f up = Normalize(Vector3f(m.Get(0, 1), m.Get(1, 1), m.Get(2, 1)));
    Transform& transform = camera->GetGameObject().GetTransform();
    // The camera stands in front of the probe and looks back along -forward, so its near plane
    // falls on the probe's own position: with a near clip of 0.3 it stands 0.3 ahead and starts
    // seeing at 0.
    transform.SetPosition(source.GetPosition() + forward * probe.nearClipPlane);
    Quaternionf look(0, 0, 0, 1);
    // If no rotation can be built from the two axes, the camera keeps the one it had.
    if (LookRotationToQuaternion(-forward, -up, look))
        transform.SetRotation(look);
    ProbeRenderingScope rendering;
    ShadowDistanceScope shadows(probe.shadowDistance);
    ApplyProbeSettings(*camera, probe);
    // The floor of 0.01 keeps the aspect's division finite. Extents of x 2 and y 1 give size 1 and
    // aspect 2; two zeros give size 0.01 and aspect 1.
    const float size = std::max(probe.captureExtents.y, 0.01f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(size);
    camera->SetAspect(std::max(probe.captureExtents.x, 0.01f) / size);
    camera->SetTargetTexture(target);
    camera->RenderOnRequest(0, nullptr, "");
    // The camera is shared, so it must not hold on to this target after the capture.
    camera->SetTargetTexture(nullptr);
}
}

// Leaves the job pending and without a target; the caller sets the target itself, as RenderProbe
// takes none.
void InitReflectionProbeJobState(ReflectionProbeJobState& state)
{
    state.probe = nullptr;
    state.target = nullptr;
    state.faceMask = 0;
    state.flags = 0;
    state.pending = true;
}

void RenderProbe(ReflectionProbeJobState& state, ReflectionProbe* probe, int faceMask, int flags)
{
    state.probe = probe;
    state.faceMask = faceMask;
    state.flags = flags;
    // With no target nothing is rendered and the job's pending state stays as it was.
    if (state.target == nullptr)
        return;
    // A null probe counts as type 0, which leads to the sky-only cube; type 1 therefore implies a
    // probe that can be dereferenced.
    const int type = probe != nullptr ? probe->type : 0;
    if (type == 1)
    {
        RenderFlatProbe(*probe, state.target);
        state.pending = false;
    }
    else if (type == 0)
        RenderCubeProbe(state);
}

// Renders the masked faces in one call, so spreading a cube over frames is up to the masks the
// caller passes. A missing or non-cube target, or no camera, returns false with the job still
// pending. Once the render was tried the job is no longer pending, even if the result is false.
bool RenderProbeTimeSliced(ReflectionProbeJobState& state)
{
    if (state.target == nullptr || state.target->GetDimension() != kTexDimCube)
        return false;
    Camera* camera = GetReflectionProbes().GetProbeCamera();
    if (camera == nullptr)
        return false;
    const bool rendered = camera->RenderToCubemap(state.target, state.faceMask);
    state.pending = false;
    return rendered;
}

// Emptying the visible nodes leaves no objects to draw, so the sky-only capture shows just what
// the camera clears to.
void CullNothingCallback(CullingResults& results)
{
    results.visibleNodes.Clear();
}

bool IsRenderingReflectionProbe()
{
    return s_ProbesRendering > 0;
}
