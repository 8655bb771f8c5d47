/*
 * Groups cameras that draw to the same place into stacks and holds the render textures a stack
 * draws through. BuildCameraStacks makes the stacks; CameraStackState takes its settings from one,
 * or from a single camera, chooses a target type and hands out the intermediate and builtin
 * temporaries, which it keeps until ReleaseTemporaries. The type decides what the target getters
 * return, so a state must be filled before they are asked. CameraStackScope makes such a state
 * current for one camera and brings the previous one back at its end.
 */
#include "Runtime/Camera/CameraStack.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Resolves the ID afresh on each call, so a camera destroyed since its ID was stored comes back as
// null, and callers must check.
Camera* StackCamera(int32_t instanceID)
{
    PPtr<Camera> camera;
    camera.SetInstanceID(instanceID);
    return camera;
}

bool FormatSupported(int format)
{
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().renderTextures.supportsFormat[format];
}

bool IsDeferredPath(int path)
{
    return path == 2 || path == 3;
}
}

bool IsHDRRenderTextureFormat(int format)
{
    return format == 2 || (format >= 11 && format <= 15) || format == 22;
}

// Tiers other than 0 and 1 share the third set. Null means there are no graphics settings, which
// the callers treat as HDR off.
static const TierGraphicsSettings* ActiveTierSettings()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    switch (GetGraphicsCaps().activeTier)
    {
    case 0:
        return &settings->m_TierSettings_Tier1;
    case 1:
        return &settings->m_TierSettings_Tier2;
    default:
        return &settings->m_TierSettings_Tier3;
    }
}

bool TierUsesHDR()
{
    const TierGraphicsSettings* tier = ActiveTierSettings();
    return tier != nullptr && tier->useHDR;
}

// Tries HDR first and falls through when the device supports none of the candidates. With hdrMode
// 2, format 22 unsupported and 2 supported, the result is 2; with both unsupported it goes on to 8
// or 7. excludeTenBit skips 8, as DescribeIntermediate asks.
int ChooseCameraTargetFormat(bool wantsHdr, bool deferred, bool excludeTenBit)
{
    const TierGraphicsSettings* tier = ActiveTierSettings();
    // Renderer 8 is the OpenGL ES device at its lowest level, which cannot light HDR deferred.
    constexpr int kRendererLowestGLES = 8;
    const bool hdr = tier != nullptr && tier->useHDR && wantsHdr && (GetGraphicsCaps().rendererCode != kRendererLowestGLES || !deferred);
    if (hdr)
    {
        if (tier->hdrMode == 1 && FormatSupported(2))
            return 2;
        if (tier->hdrMode == 2 && FormatSupported(22))
            return 22;
        if (FormatSupported(2))
            return 2;
    }
    if (!excludeTenBit && FormatSupported(8))
        return 8;
    // No stereo module reports an eye texture here.
    return 7;
}

// A setting of 0 becomes 1 and 16 becomes 8, so callers can compare against 1 or 2 without minding
// zero.
int GetQualityAntiAliasingSamples()
{
    if (!GetGraphicsCaps().renderTextures.hasMultisampling)
        return 1;
    const QualitySettings* quality = FindQualitySettings();
    const int samples = quality != nullptr ? quality->GetCurrent().antiAliasing : 1;
    return std::clamp(samples, 1, 8);
}

// stereoMode and offscreenSurfaceCount are left out, so keys that differ only there count as
// equal. The viewport numbers are compared exactly, with no tolerance.
bool CameraStackKey::operator==(const CameraStackKey& other) const
{
    return reserved == other.reserved && stereo == other.stereo && viewport.x == other.viewport.x && viewport.y == other.viewport.y &&
           viewport.width == other.viewport.width && viewport.height == other.viewport.height && targetTexture == other.targetTexture &&
           std::equal(std::begin(colorSurfaces), std::end(colorSurfaces), std::begin(other.colorSurfaces)) && depthSurface == other.depthSurface;
}

void ComputeCameraStackKey(const Camera& camera, CameraStackKey& out)
{
    out = CameraStackKey();
    out.viewport = camera.GetNormalizedViewportRect();
    out.targetTexture = camera.GetTargetTexture();
    // Without a device there is no back buffer to compare with, and each surface that is set
    // counts as offscreen. With one, the slots {texture surface, back buffer, null} give a count
    // of 1.
    RenderSurfaceBase* backBuffer = IsGfxDevice() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
    for (int i = 0; i < Camera::kMaxTargetBuffers; ++i)
    {
        out.colorSurfaces[i] = camera.GetTargetColorSurface(i);
        if (out.colorSurfaces[i] != nullptr && out.colorSurfaces[i] != backBuffer)
            ++out.offscreenSurfaceCount;
    }
    out.depthSurface = camera.GetTargetDepthSurface();
    out.stereo = false;
    out.stereoMode = 0;
}

// A stack is a run of neighbouring cameras with equal keys; the order of the list is kept. Keys A,
// A, B, A give three stacks, not two, so the last camera does not draw ahead of B.
void BuildCameraStacks(const std::vector<int32_t>& cameras, std::vector<CameraStack>& out)
{
    out.clear();
    std::vector<Camera*> enabled;
    for (int32_t id : cameras)
        if (Camera* camera = StackCamera(id); camera != nullptr && camera->GetEnabled())
            enabled.push_back(camera);
    CameraStackKey previous;
    for (size_t i = 0; i < enabled.size(); ++i)
    {
        Camera& camera = *enabled[i];
        CameraStackKey key;
        ComputeCameraStackKey(camera, key);
        // The test for the first camera is needed because previous starts as a default key: a
        // camera whose key equals it would otherwise reach out.back() with out empty.
        if (i == 0 || key != previous)
            out.emplace_back();
        previous = key;
        CameraStack& stack = out.back();
        stack.cameras.push_back(camera.GetInstanceID());
        stack.needsIntermediate |= camera.HasImageEffects() || camera.GetForceIntoRT();
        stack.hdr |= camera.GetHDR();
        stack.deferred |= IsDeferredPath(camera.CalculateRenderingPath());
        stack.msaa |= camera.GetAllowMSAA();
        stack.commandBuffers |= camera.HasCommandBuffers();
        stack.dynamicResolution |= camera.GetAllowDynamicResolution() && GetGraphicsCaps().renderTextures.hasDynamicResolution;
        stack.key = key;
    }
    const bool tierHDR = TierUsesHDR();
    const int samples = GetQualityAntiAliasingSamples();
    // Waits for a second pass because deferred is known only once all of a stack's cameras are in:
    // a forward camera with MSAA followed by a deferred one ends without MSAA.
    for (CameraStack& stack : out)
    {
        if (stack.deferred || samples < 2)
            stack.msaa = false;
        stack.hdr = stack.hdr && tierHDR;
    }
}

CameraStackState::~CameraStackState()
{
    ReleaseTemporaries();
}

void CameraStackState::Init()
{
    ReleaseTemporaries();
    m_TargetType = 0;
    m_CurrentCamera = m_FirstCamera = m_LastCamera = 0;
    m_LastLeftEyeCamera = m_LastRightEyeCamera = 0;
    m_Key = CameraStackKey();
    m_CurrentEye = 0;
    m_NeedsIntermediate = m_HDR = m_Deferred = m_MSAA = m_DynamicResolution = m_CommandBuffers = m_FirstOfDisplay = false;
}

void CameraStackState::FillFromStack(const CameraStack& stack, bool firstOfDisplay)
{
    m_NeedsIntermediate = stack.needsIntermediate;
    m_HDR = stack.hdr;
    m_Deferred = stack.deferred;
    m_MSAA = stack.msaa;
    m_DynamicResolution = stack.dynamicResolution;
    m_CommandBuffers = stack.commandBuffers;
    m_Key = stack.key;
    m_FirstOfDisplay = firstOfDisplay;
    m_LastLeftEyeCamera = m_LastRightEyeCamera = 0;
    if (!stack.cameras.empty())
    {
        if (Camera* last = StackCamera(stack.cameras.back()))
        {
            if (last->GetTargetEye() == 1)
                m_LastLeftEyeCamera = last->GetInstanceID();
            else if (last->GetTargetEye() == 2)
                m_LastRightEyeCamera = last->GetInstanceID();
        }
        m_FirstCamera = stack.cameras.front();
        m_LastCamera = stack.cameras.back();
    }
    // Has to be last, as it reads the key and flags set above.
    m_TargetType = ChooseTargetType();
}

void CameraStackState::FillForCamera(Camera& camera)
{
    m_FirstOfDisplay = true;
    m_NeedsIntermediate = camera.HasImageEffects() || camera.GetForceIntoRT();
    m_HDR = TierUsesHDR() && camera.GetHDR();
    m_Deferred = IsDeferredPath(camera.CalculateRenderingPath());
    m_MSAA = !m_Deferred && camera.GetAllowMSAA() && GetQualityAntiAliasingSamples() > 1;
    m_DynamicResolution = camera.GetAllowDynamicResolution() && GetGraphicsCaps().renderTextures.hasDynamicResolution;
    m_CommandBuffers = camera.HasCommandBuffers();
    ComputeCameraStackKey(camera, m_Key);
    m_FirstCamera = m_CurrentCamera = m_LastCamera = camera.GetInstanceID();
    m_TargetType = ChooseTargetType();
    // Needs the target type and the current camera, so it follows them. For an intermediate type
    // this call already allocates the texture.
    camera.SetCurrentTarget(GetIntermediateOrTarget());
}

void CameraStackState::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

Camera* CameraStackState::GetCurrentCamera() const
{
    return StackCamera(m_CurrentCamera);
}

int CameraStackState::ChooseTargetType() const
{
    if (m_Key.stereo)
        return kStackTargetStereo;
    if (const RenderTexture* target = m_Key.targetTexture)
    {
        const int format = target->GetRenderTextureDesc().colorFormat;
        // An HDR stack goes through an intermediate when its target has an ordinary format: with 7
        // it gets an intermediate, with 2 it does not. Formats 9, 1 and 3 are exempt from this
        // check.
        if (!IsHDRRenderTextureFormat(format) && format != 9 && format != 1 && format != 3 && m_HDR)
            return kStackTargetIntermediate;
        if (m_Deferred && target->GetRenderTextureDesc().antiAliasing > 1)
            return kStackTargetIntermediate;
        return kStackTargetDirect;
    }
    if (!m_Deferred && m_Key.offscreenSurfaceCount > 0)
        return kStackTargetDirect;
    if (m_NeedsIntermediate || m_HDR || m_Deferred || m_DynamicResolution)
        return kStackTargetIntermediate;
    if (m_MSAA)
        return kStackTargetBackBuffer;
    // Reached without MSAA on the stack. If the quality setting still asks for 4 samples, because
    // the camera does not allow MSAA, the stack gets an intermediate, which DescribeIntermediate
    // gives one sample.
    return GetQualityAntiAliasingSamples() == 1 ? kStackTargetBackBuffer : kStackTargetIntermediate;
}

RenderTexture* CameraStackState::GetIntermediateOrTarget()
{
    switch (m_TargetType)
    {
    case kStackTargetBackBuffer:
        return nullptr;
    case kStackTargetDirect:
        if (m_Key.targetTexture != nullptr)
            return m_Key.targetTexture;
        if (IsLastCamera())
            return nullptr;
        if (Camera* camera = GetCurrentCamera())
            return camera->GetTargetTexture();
        return nullptr;
    case kStackTargetIntermediate:
        break;
    default:
        LogString(("Unknown camera stack stereo target type: " + std::to_string(m_TargetType) + ".").c_str(), 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    // Made on first demand and then reused by the stack's cameras. A failed allocation leaves the
    // flag false, so null is returned and the next call tries again.
    if (!m_IntermediateAllocated)
    {
        RenderTextureDesc desc;
        DescribeIntermediate(desc);
        m_Intermediate[0] = GetRenderBufferManager().GetTempBuffer(desc);
        m_IntermediateAllocated = m_Intermediate[0] != nullptr;
    }
    // Just slot 0 is allocated above; an eye other than 0 uses slot 1 when there is one and
    // otherwise shares slot 0.
    return m_Intermediate[m_CurrentEye != 0 && m_Intermediate[1] != nullptr ? 1 : 0];
}

// In a stack of three on an intermediate, the first two cameras get the intermediate and the last
// gets its own target texture, null when it has none.
RenderTexture* CameraStackState::GetFinalOrTarget()
{
    if (m_TargetType == kStackTargetIntermediate && IsLastCamera())
    {
        Camera* camera = GetCurrentCamera();
        return camera != nullptr ? camera->GetTargetTexture() : nullptr;
    }
    return GetIntermediateOrTarget();
}

RenderTexture* CameraStackState::GetCameraTarget() const
{
    if (m_TargetType == kStackTargetBackBuffer)
        return nullptr;
    Camera* camera = GetCurrentCamera();
    return camera != nullptr ? camera->GetTargetTexture() : nullptr;
}

void CameraStackState::DescribeIntermediate(RenderTextureDesc& out) const
{
    out = RenderTextureDesc();
    out.width = -1;
    out.height = -1;
    out.antiAliasing = m_MSAA ? GetQualityAntiAliasingSamples() : 1;
    out.volumeDepth = 1;
    out.colorFormat = ChooseCameraTargetFormat(m_HDR, m_Deferred, true);
    out.dimension = kTexDim2D;
    out.flags = UsesDynamicScale() ? 0x486u : 0x86u;
}

// The first of these that is set decides alone: target texture, colour surface 0 or else the depth
// surface, then the cameras' own setting. A texture without the flag turns scaling off even if the
// camera allows it.
bool CameraStackState::UsesDynamicScale() const
{
    if (const RenderTexture* target = m_Key.targetTexture)
        return (target->GetRenderTextureDesc().flags & kRTDynamicScale) != 0 && GetGraphicsCaps().renderTextures.hasDynamicResolution;
    if (const RenderSurfaceBase* surface = m_Key.colorSurfaces[0] != nullptr ? m_Key.colorSurfaces[0] : m_Key.depthSurface)
        return (surface->flags & kRenderSurfaceDynamicScale) != 0;
    return m_DynamicResolution;
}

RenderTexture* CameraStackState::GetTemporaryBuiltin(int type, int width, int height, int depthFormat, int colorFormat, uint32_t flags,
    int readWrite, int reserved, int antiAliasing)
{
    static_cast<void>(reserved);
    // Type 1 is whatever is active now; it is neither stored nor owned here, so ReleaseTemporaries
    // does not give it back.
    if (type == 1)
        return RenderTexture::GetActive();
    if (type < 0 || type >= kBuiltinTemporaryCount)
        return nullptr;
    // The first request fixes the texture until ReleaseTemporaries: a second one of the same type
    // gets it back even when it asks for another size or format.
    if (m_Temporaries[type] != nullptr)
        return m_Temporaries[type];
    if (UsesDynamicScale())
        flags |= 0x40u;
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferLegacy(width, height, depthFormat, colorFormat, int(flags), 1, readWrite,
        antiAliasing, 0);
    if (texture == nullptr)
    {
        char message[192];
        snprintf(message, sizeof(message),
            "Failed to create temporary builtin render texture (type %i size %ix%i color format %i depth format %i)", type, width, height,
            colorFormat, depthFormat);
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning);
    }
    // After a failure this stores null, so the next request tries again.
    m_Temporaries[type] = texture;
    return texture;
}

// Can be called repeatedly: pointers are cleared as they are released, so a second call does not
// give a buffer back twice.
void CameraStackState::ReleaseTemporaries()
{
    for (RenderTexture*& texture : m_Temporaries)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    if (m_Intermediate[0] == nullptr && m_Intermediate[1] == nullptr)
        return;
    if (!m_IntermediateAllocated)
    {
        LogString("Can't release a temp StereoRenderTexture that is not allocated.", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    for (RenderTexture*& texture : m_Intermediate)
    {
        if (texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    m_IntermediateAllocated = false;
}

// The initialisers read the previous camera and state before SetCurrent replaces them. The
// previous state must outlive this scope, so nested scopes have to end in reverse order.
CameraStackScope::CameraStackScope(Camera& camera)
    : m_SavedCamera(GetRenderManager().GetCurrentCameraID())
    , m_SavedState(GetRenderManager().GetCurrentStackState())
{
    m_State.Init();
    GetRenderManager().SetCurrent(camera.GetInstanceID(), &m_State);
    m_State.FillForCamera(camera);
}

CameraStackScope::~CameraStackScope()
{
    m_State.ReleaseTemporaries();
    GetRenderManager().SetCurrent(m_SavedCamera, m_SavedState);
}
