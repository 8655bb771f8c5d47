// The depth and depth-normals textures a camera draws before its scene.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

void Camera::SetDepthTextureMode(int mode)
{
    // The missing depth bit is added before the mode is stored, so a mode set here never holds
    // motion vectors without depth.
    if ((mode & kDepthTextureModeMotionVectors) != 0 && (mode & kDepthTextureModeDepth) == 0)
    {
        LogString("Motion vectors require depth texture. Adding this flag to depthTexureMode", 0, "", 0, kLogModeWarning, GetInstanceID());
        mode |= kDepthTextureModeDepth;
    }
    m_DepthTextureMode = mode;
}

// Combines the camera's stored modes with the caller's extra ones, adjusts them to the rendering
// path and draws what remains, depth before depth-normals. It also decides the global soft
// particles keyword, even when no texture is drawn.
void Camera::RenderDepthTextures(GfxDevice& device, int extraModes)
{
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    // The keyword is global and may still be on from another camera, so it is switched off first
    // and enabled again only where this camera qualifies.
    keywords.Disable(kKeywordSoftParticlesOn);
    const QualitySettings* quality = FindQualitySettings();
    const bool softParticles = !m_Orthographic && quality != nullptr && quality->GetCurrent().softParticles;
    const int path = CalculateRenderingPath();
    const bool deferred = path == 2 || path == 3;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Enabled before the early returns, because a deferred camera may have its depth request
    // removed below and would then leave without reaching the later check.
    if (deferred && softParticles)
        keywords.Enable(kKeywordSoftParticlesOn);
    int wanted = m_DepthTextureMode | extraModes;
    // Deferred paths make the depth and normals textures from their own buffers where they can.
    if (deferred && !caps.hasDepthStencilTextures)
        wanted |= kDepthTextureModeDepth;
    // With depth-stencil textures a deferred camera skips the depth pass even when it was asked
    // for. Without them the pass is added even when it was not.
    if (deferred && caps.hasDepthStencilTextures)
        wanted &= ~kDepthTextureModeDepth;
    if (deferred)
        wanted &= ~kDepthTextureModeDepthNormals;
    // Only the depth and depth-normals bits lead to drawing here, so a mode with nothing but other
    // bits ends at this point.
    if ((wanted & (kDepthTextureModeDepth | kDepthTextureModeDepthNormals)) == 0 || !caps.hasDepthTextures)
        return;
    const RectInt pixels = GetCameraPixelRect();
    if (pixels.width <= 0 || pixels.height <= 0 || m_NearClip >= m_FarClip)
        return;
    // On the other paths soft particles need the depth texture, so the keyword depends on that
    // texture being wanted.
    if ((wanted & kDepthTextureModeDepth) != 0 && softParticles)
        keywords.Enable(kKeywordSoftParticlesOn);
    if ((wanted & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(device);
    if ((wanted & kDepthTextureModeDepthNormals) != 0)
        RenderDepthNormalsTexture(device);
}

namespace
{
// A temporary texture of the camera's pixel size, bound, cleared and drawn into with the
// camera's matrices.
RenderTexture* BeginDepthTextureRender(GfxDevice& device, const Camera& camera, int colorFormat, const char* name, const ColorRGBAf& clearColor)
{
    const RectInt pixels = camera.GetCameraPixelRect();
    // Depth with stencil, linear, one sample; scaled with the camera's own target.
    const int dynamicScale = camera.UsesDynamicResolution() ? 0x40 : 0;
    RenderTexture* texture =
        GetRenderBufferManager().GetTempBufferLegacy2D(pixels.width, pixels.height, 2, colorFormat, dynamicScale, 1, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    // When binding fails the buffer goes back to the manager here, so a null result leaves the
    // caller nothing to release. On success the caller holds the texture and must release it.
    if (!RenderTexture::SetActive(texture))
    {
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    // The texture is only as large as the camera's pixel rectangle, so drawing starts at its
    // corner. A 200 x 200 camera placed at x = 200 on screen still draws from (0, 0).
    RectInt whole;
    whole.x = whole.y = 0;
    whole.width = pixels.width;
    whole.height = pixels.height;
    device.SetViewport(whole);
    // A scissor rectangle left from earlier drawing could cut off part of the clear and of the
    // draws that follow.
    device.DisableScissor();
    device.Clear(kClearAll, clearColor, 1.0f, 0);
    device.SetProjectionMatrix(camera.GetProjectionMatrix());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    return texture;
}

void SetGlobalDepthTexture(const char* name, const char* lastName, RenderTexture* texture)
{
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // Both names receive the same texture, which must not be null because its ID is read here.
    for (const char* property : {name, lastName})
        globals.SetTextureProperty(ShaderLab::GetPropertyID(property), texture->GetTextureID(), kTexDim2D);
}
}

void Camera::RenderDepthTexture(GfxDevice& device)
{
    // The old buffer is returned before the member is overwritten, as nothing else here would
    // release it. If the new one cannot be made, the member becomes null and does not keep a
    // released texture.
    if (m_DepthTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthTexture);
    // A depth format and no colour.
    m_DepthTexture = BeginDepthTextureRender(device, *this, 1, "Camera DepthTexture", ColorRGBAf(1, 1, 1, 1));
    if (m_DepthTexture == nullptr)
        return;
    // Event 0 runs with the texture bound and cleared but still empty. Event 1 waits until the
    // globals are set, so its commands can already sample the result.
    ExecuteCameraEvent(*this, 0);
    // Drawn over every visible render node, with the camera's replacement shader when it has one.
    if (m_RenderLoop.context->shared != nullptr)
        RenderDepthPassForNodes(device, *m_RenderLoop.context->shared, GetReplacement(), 0);
    // Without shared render data nothing is drawn, yet the cleared texture is still published.
    SetGlobalDepthTexture("_CameraDepthTexture", "_LastCameraDepthTexture", m_DepthTexture);
    ExecuteCameraEvent(*this, 1);
}

void Camera::RenderDepthNormalsTexture(GfxDevice& device)
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    // This check and the shader check come before any release, so leaving here keeps the
    // depth-normals texture the camera already had.
    if (settings == nullptr || settings->m_DepthNormals.m_Mode == 0)
        return;
    // The settings are const, so a local reference is made from the instance ID and resolved to
    // the shader. It can resolve to null, which ends the pass.
    PPtr<Shader> reference;
    reference.SetInstanceID(settings->m_DepthNormals.m_Shader.GetInstanceID());
    Shader* shader = reference;
    if (shader == nullptr)
        return;
    if (m_DepthNormalsTexture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(m_DepthNormalsTexture);
    // A colour format (ARGB32) with a depth buffer.
    m_DepthNormalsTexture = BeginDepthTextureRender(device, *this, 0, "Camera DepthNormalsTexture", ColorRGBAf(0.5f, 0.5f, 1, 1));
    if (m_DepthNormalsTexture == nullptr)
        return;
    // Events 2 and 3 enclose this pass as 0 and 1 do the depth pass: after the clear, and after
    // the globals are set.
    ExecuteCameraEvent(*this, 2);
    if (m_RenderLoop.context->shared != nullptr)
        RenderReplacementPassForNodes(device, *m_RenderLoop.context->shared, *shader, "RenderType");
    SetGlobalDepthTexture("_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture", m_DepthNormalsTexture);
    ExecuteCameraEvent(*this, 3);
}

void Camera::ReleaseDepthTextures()
{
    // The loop goes over the members' addresses, so the null is written to the camera's own
    // fields. A second call finds nothing to release, and the next depth pass does not return the
    // same buffer twice.
    for (RenderTexture** texture : {&m_DepthTexture, &m_DepthNormalsTexture})
        if (*texture != nullptr)
        {
            GetRenderBufferManager().ReleaseTempBuffer(*texture);
            *texture = nullptr;
        }
}
