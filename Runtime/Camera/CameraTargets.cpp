// What the camera draws into: its target texture or buffers, and its rectangles on them.
#include "Runtime/Camera/Camera.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds the two edges and takes the size as their difference, so that viewports sharing an edge
// neither overlap nor leave a gap. On a target 101 wide, halves at 0 and 50.5 become 0..51 and
// 51..101, widths 51 and 50; rounding each width alone would give 51 twice.
RectInt CameraPixelRect(const Camera& camera)
{
    const Rectf rect = camera.GetCameraRect();
    RectInt pixels;
    pixels.x = static_cast<int>(std::lround(rect.x));
    pixels.y = static_cast<int>(std::lround(rect.y));
    pixels.width = static_cast<int>(std::lround(rect.x + rect.width)) - pixels.x;
    pixels.height = static_cast<int>(std::lround(rect.y + rect.height)) - pixels.y;
    return pixels;
}
}

void Camera::OnRenderTextureDestroyed(RenderTexture& texture)
{
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Camera>(), cameras, true);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        // Compared by address and ahead of the ID test, because a camera can be drawing into a
        // texture that isn't its own target texture, and that raw pointer must not outlive the
        // texture.
        if (camera->m_CurrentTarget == &texture)
            camera->m_CurrentTarget = nullptr;
        // The texture no longer answers to its ID while it is destroyed.
        if (camera->GetTargetTextureInstanceID() != texture.GetInstanceID())
            continue;
        // The stored ID is still that of the dying texture and differs from the 0 of a null
        // texture, so the early return in SetTargetBuffersInternal isn't taken and a registered
        // camera is filed anew.
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            LogString("Releasing render texture that is set as Camera.targetTexture!", 0, "", 0, kLogModeError, camera->GetInstanceID());
    }
    if (CameraStackState* state = GetRenderManager().GetCurrentStackState(); state != nullptr && state->GetKey().targetTexture == &texture)
        state->SetTargetTextureOverride(nullptr);
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

// Passes one null colour and no depth, which BindTarget resolves to the back buffer when there is
// no texture. Passing null therefore also drops buffers set earlier.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* const screen[1] = {nullptr};
    SetTargetBuffersInternal(texture, 1, screen, nullptr, nullptr);
}

void Camera::SetTargetBuffersInternal(RenderTexture* texture, int count, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth,
    RenderTexture* const* colorTextures)
{
    count = std::clamp(count, 0, kMaxTargetBuffers);
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    // IDs are compared instead of pointers, with 0 for no texture, so that a reference whose
    // texture is gone still counts as different from none.
    if (textureID == m_TargetTexture.GetInstanceID())
    {
        bool same = count == m_TargetColorCount && depth == m_TargetDepthSurface;
        for (int i = 0; same && i < count; ++i)
            same = (colors != nullptr ? colors[i] : nullptr) == m_TargetColorSurfaces[i];
        // An unchanged target texture ignores buffer changes.
        if (same || texture != nullptr)
            return;
    }
    RenderManager& manager = GetRenderManager();
    // Both answers are taken before the target fields change; the choice at the end needs the old
    // state next to the new one.
    const bool wasCurrent = m_Registered && manager.GetCurrentCamera() == this;
    const bool wasOnScreen = RendersToScreen();
    m_TargetTexture = texture;
    m_CurrentTarget = texture;
    // Slots from count upwards stay null here and are copied too, so going from four buffers to
    // two leaves no stale surface in the last two slots.
    RenderSurfaceBase* newColors[kMaxTargetBuffers] = {};
    RenderTexture* newTextures[kMaxTargetBuffers] = {};
    for (int i = 0; i < count; ++i)
    {
        newColors[i] = colors != nullptr ? colors[i] : nullptr;
        newTextures[i] = colorTextures != nullptr ? colorTextures[i] : nullptr;
    }
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        m_TargetColorSurfaces[i] = newColors[i];
        m_TargetColorTextures[i] = newTextures[i];
    }
    m_TargetColorCount = count;
    m_TargetDepthSurface = depth;
    if (!m_Registered)
        return;
    // A camera being rendered that keeps an off-screen target only retargets its stack; the
    // render manager files cameras on screen and off screen apart otherwise.
    if (!wasCurrent || !m_IsRendering || wasOnScreen || RendersToScreen())
    {
        // The fields already hold the new target at this point, so registration files the camera
        // by where it draws from now on.
        manager.UnregisterCamera(*this);
        manager.RegisterCamera(*this);
    }
    else if (CameraStackState* state = manager.GetCurrentStackState())
        state->SetTargetTextureOverride(texture);
}

RenderTexture* Camera::GetTargetColorTexture(int index) const
{
    // The bound is the size of the array, not m_TargetColorCount; an index outside it yields null.
    return index >= 0 && index < kMaxTargetBuffers ? static_cast<RenderTexture*>(m_TargetColorTextures[index]) : nullptr;
}

// Drops references to a surface, to the texture owning it, or both. Either argument may be null,
// and a null one matches nothing.
void Camera::OnRenderSurfaceDestroyed(RenderSurfaceBase* surface, RenderTexture* owner)
{
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Camera>(), cameras, true);
    const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    for (Object* object : cameras)
    {
        Camera& camera = *static_cast<Camera*>(object);
        const bool textureMatch = owner != nullptr && ownerID == camera.m_TargetTexture.GetInstanceID();
        const bool currentMatch = camera.m_CurrentTarget != nullptr && owner != nullptr && camera.m_CurrentTarget == owner;
        // Without the null test, a null surface would match each camera that has no depth buffer
        // set.
        bool surfaceMatch = surface != nullptr && surface == camera.m_TargetDepthSurface;
        for (int i = 0; i < camera.m_TargetColorCount && !surfaceMatch; ++i)
            surfaceMatch = surface != nullptr && surface == camera.m_TargetColorSurfaces[i];
        if (surfaceMatch || textureMatch)
        {
            // A null first slot with a count of 1 is the state BindTarget reads as the back
            // buffer; slots after the first fall out of use through the count.
            camera.m_TargetColorSurfaces[0] = nullptr;
            camera.m_TargetDepthSurface = nullptr;
            camera.m_TargetColorCount = 1;
        }
        if (currentMatch)
            camera.m_CurrentTarget = nullptr;
        // Limited to cameras without a target texture, since OnRenderTextureDestroyed reports the
        // loss of a target texture itself.
        if (surfaceMatch && camera.m_TargetTexture.IsNull() && camera.GetEnabled())
            LogString("Releasing render texture whose render buffer is set as Camera's target buffer with Camera.SetTargetBuffers!", 0, "", 0,
                kLogModeError, camera.GetInstanceID());
    }
}

// Binds the current target if there is one, otherwise the camera's own buffers, with the back
// buffer filling in for a missing first colour or depth. Returns whether the first colour is a
// back buffer.
bool Camera::BindTarget(GfxDevice& device)
{
    RenderSurfaceBase* colors[kMaxTargetBuffers] = {};
    RenderSurfaceBase* depth = nullptr;
    int count = 1;
    RenderTexture* texture = m_CurrentTarget;
    if (texture != nullptr)
    {
        // Creation has to come before the surfaces are fetched for binding.
        if (!texture->IsCreated())
            texture->Create();
        colors[0] = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else
    {
        // The stored count can be 0, as the setter clamps to 0 and up, but the first slot must
        // still be filled for the fallback below.
        count = std::max(m_TargetColorCount, 1);
        for (int i = 0; i < count; ++i)
            colors[i] = m_TargetColorSurfaces[i];
        if (colors[0] == nullptr)
            colors[0] = device.GetBackBufferColorSurface();
        depth = m_TargetDepthSurface != nullptr ? m_TargetDepthSurface : device.GetBackBufferDepthSurface();
        // Records the texture given for the first colour buffer, so later queries on the current
        // target see it; it stays null if none was given.
        m_CurrentTarget = GetTargetColorTexture(0);
        texture = m_CurrentTarget;
    }
    RenderTexture::SetRenderTargets(count, colors, depth, texture, 0, -1, 0, 1);
    return colors[0] != nullptr && colors[0]->backBuffer;
}

Rectf Camera::GetRenderTargetRect(bool useScaledSize) const
{
    if (const RenderTexture* texture = GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(useScaledSize ? texture->GetScaledWidth() : texture->GetDataWidth()),
            static_cast<float>(useScaledSize ? texture->GetScaledHeight() : texture->GetDataHeight()));
    // Target buffers of a texture's surfaces are drawn at their own size, not the screen's.
    const RenderSurfaceBase* color = m_TargetColorCount > 0 ? m_TargetColorSurfaces[0] : nullptr;
    // A back buffer surface falls through to the screen size below.
    if (color != nullptr && !color->backBuffer)
    {
        if (!useScaledSize || (color->flags & kRenderSurfaceDynamicScale) == 0)
            return Rectf(0.0f, 0.0f, static_cast<float>(color->width), static_cast<float>(color->height));
        const DynamicScaleManager& scale = GetDynamicScaleManager();
        return Rectf(0.0f, 0.0f, static_cast<float>(ScaleDynamicDimension(color->width, scale.GetWidthScaleFactor())),
            static_cast<float>(ScaleDynamicDimension(color->height, scale.GetHeightScaleFactor())));
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
        return Rectf(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    // With no screen manager, a unit rectangle leaves the normalized viewport unchanged when
    // GetCameraRect multiplies by it.
    return Rectf(0.0f, 0.0f, 1.0f, 1.0f);
}

RectInt Camera::GetCameraPixelRect() const
{
    return CameraPixelRect(*this);
}

Rectf Camera::GetCameraRect() const
{
    const Rectf target = GetRenderTargetRect(false);
    Rectf rect(m_NormalizedViewPortRect.x * target.width, m_NormalizedViewPortRect.y * target.height, m_NormalizedViewPortRect.width * target.width,
        m_NormalizedViewPortRect.height * target.height);
    rect.Intersect(target);
    return rect;
}

RectInt Camera::RenderPixelRect() const
{
    RenderTexture* target = m_CurrentTarget;
    RectInt pixels = CameraPixelRect(*this);
    // A stack's intermediate has the camera's pixel size and is drawn whole. A target that
    // follows the dynamic resolution is drawn at its scaled size: the camera's rectangle of it.
    if (target != nullptr && target != GetTargetTexture())
    {
        pixels.x = pixels.y = 0;
        pixels.width = target->GetScaledWidth();
        pixels.height = target->GetScaledHeight();
    }
    else if (target != nullptr && (target->GetScaledWidth() != target->GetDataWidth() || target->GetScaledHeight() != target->GetDataHeight()))
    {
        // Computed again from the normalized viewport, because the rectangle above is already
        // rounded in unscaled pixels. With a scaled width of 700, x 0.25 and width 0.5 give
        // 175..525, a width of 350.
        const Rectf& n = m_NormalizedViewPortRect;
        const float w = float(target->GetScaledWidth()), h = float(target->GetScaledHeight());
        pixels.x = int(std::lround(std::clamp(n.x, 0.0f, 1.0f) * w));
        pixels.y = int(std::lround(std::clamp(n.y, 0.0f, 1.0f) * h));
        // The far edge is clamped as a sum, which matches the cut in GetCameraRect: x -0.25 and
        // width 1 end at 0.75, so 525 of 700 pixels, not 700.
        pixels.width = int(std::lround(std::clamp(n.x + n.width, 0.0f, 1.0f) * w)) - pixels.x;
        pixels.height = int(std::lround(std::clamp(n.y + n.height, 0.0f, 1.0f) * h)) - pixels.y;
    }
    return pixels;
}

// The first target found decides, even when its answer is no; the camera's own setting counts only
// if no current target, first colour buffer or depth buffer is set.
bool Camera::UsesDynamicResolution() const
{
    const bool supported = GetGraphicsCaps().renderTextures.hasDynamicResolution;
    if (m_CurrentTarget != nullptr)
        return (m_CurrentTarget->GetRenderTextureDesc().flags & kRTDynamicScale) != 0 && supported;
    if (m_TargetColorCount > 0 && m_TargetColorSurfaces[0] != nullptr)
        return (m_TargetColorSurfaces[0]->flags & kRenderSurfaceDynamicScale) != 0;
    if (m_TargetDepthSurface != nullptr)
        return (m_TargetDepthSurface->flags & kRenderSurfaceDynamicScale) != 0;
    return m_AllowDynamicResolution && supported;
}

RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    switch (type)
    {
    case 4: return m_DepthNormalsTexture;
    case 3: return m_DepthTexture;
    // While rendering, the current target can differ from the target texture, for instance a
    // stack's intermediate, and it holds what has been drawn so far. Null means there is no such
    // texture.
    case 2: return m_IsRendering ? m_CurrentTarget : GetTargetTexture();
    case 1: return RenderTexture::GetActive(0);
    default: break;
    }
    // Other types are looked up among the temporaries of the stack being rendered, so they yield
    // null when no stack is current.
    const CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    return stack != nullptr ? stack->GetTemporary(type) : nullptr;
}
