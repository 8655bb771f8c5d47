// The OpenGL ES device's life: initialisation on a context, frames, ownership and validity.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"
#include "Runtime/GfxDevice/InstancingCaps.h"

#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/GLES/ScreenLayerRenderer.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <atomic>
#include <cstring>
#include <string>

const float kDefaultCameraBackground[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};

namespace
{
const char* const kGLLevelNames[13] = {" <OpenGL>", " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
    " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>", " <OpenGL 4.0>", " <OpenGL 4.1>", " <OpenGL 4.2>",
    " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>"};
}

namespace
{
std::atomic<bool> s_PresentReadback {false};
std::atomic<int> s_RequestedES3Level {0};
}

void SetRequestedES3LevelForTesting(int level)
{
    s_RequestedES3Level = level;
}

void SetPresentReadbackGLES(bool enabled)
{
    s_PresentReadback = enabled;
}

bool IsPresentReadbackGLES()
{
    return s_PresentReadback;
}

std::string GetGLLevelName(int level)
{
    if (level < 0 || level > 12)
        return kGLLevelNames[0];
    std::string name = kGLLevelNames[level];
    if (level >= 1 && HasCommandLineArgument("force-clamped"))
        name.insert(name.size() - 1, " (no extensions)");
    return name;
}

int StartingGLLevelForRenderer(int renderer, int api)
{
    int level = 0;
    switch (renderer)
    {
    case 17: level = 12; break;
    case 11: level = kGLLevelES31AEP; break;
    case 8: level = kGLLevelES20; break;
    default: break;
    }
    // For OpenGL ES 3.x the shell's API picks the level (3 gives ES 3.0).
    if (level == kGLLevelES31AEP && s_RequestedES3Level != 0)
        level = s_RequestedES3Level;
    else if (level == kGLLevelES31AEP && api >= 2 && api <= 5)
        level = api - 1;
    return level;
}

GfxDeviceGLES::GfxDeviceGLES(int renderer)
    : GfxThreadableDevice(renderer)
{
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // The deletes below go to the master context, whatever the calling thread had current: off
    // its thread none is (every delete would be skipped and the names leak), and another
    // context's names are not the device's.
    const std::shared_ptr<plat::GLESContext> previous = plat::CurrentGLESContext();
    const bool madeCurrent = m_CallLayer && MakeMasterContextCurrent() && plat::CurrentGLESContext() != previous;
    if (madeCurrent && previous)
        SetActiveContext(nullptr);
    if (m_CallLayer)
        SendGraphicsDeviceEvent(kGfxDeviceEventShutdown);
    ResetInstancingCaps();
    // Its buffers are this device's.
    DestroyDynamicVBO();
    // The back-buffer records are the device's copies of the shell's surfaces: the context
    // records' own, or made by the device before it had a context.
    if (!IsContextBackBufferRecord(m_BackBufferColor))
        DeallocRenderSurface(m_BackBufferColor);
    if (!IsContextBackBufferRecord(m_BackBufferDepth))
        DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    if (!m_CallLayer || !HasCurrentContext())
    {
        // A device that ran takes the pool with it; with no context to delete with, the pool's
        // GL names are left to the context's end.
        if (m_CallLayer)
            DestroyBufferPool(false);
        DestroySkinningPrograms(false);
        return;
    }
    DestroySkinningPrograms(true);
    ReleaseDefaultDeviceResources();
    DestroyBufferPool(true);
    DestroyScreenBlitterGLES(m_ScreenBlitter, *this);
    plat::ReleaseScreenLayersGLES();
    // Other contexts' objects go with their contexts.
    if (ContextRecordGLES* record = m_ContextManager->GetCurrent())
        DeleteContextObjects(*record);
    for (auto& entry : m_Textures)
        ReleaseTextureName(*entry.second);
    m_Textures.clear();
    ReleaseSamplersGLES(m_DeviceState, *m_CallLayer);
    // The calling thread does not own the device: it gets back what it had current.
    if (madeCurrent)
        plat::SetCurrentGLESContext(previous);
}

bool GfxDeviceGLES::MakeMasterContextCurrent()
{
    if (MakeMasterGLESContextCurrent())
        return true;
    return m_InitContext && plat::SetCurrentGLESContext(m_InitContext);
}

bool GfxDeviceGLES::HasCurrentContext() const
{
    return plat::CurrentGLESContext() != nullptr;
}

bool GfxDeviceGLES::Init(int level)
{
    InitMasterGLESContext(level == kGLLevelES20 ? 2 : 3);
    if (!HasCurrentContext())
        return false;
    m_InitContext = plat::CurrentGLESContext();
    m_ContextManager = std::make_unique<ContextManagerGLES>();
    m_CallLayer = std::make_unique<GLESCallLayer>();
    m_CallLayer->Init(level);
    // The context current on this thread becomes the first record, the default one.
    SetActiveContext(reinterpret_cast<void*>(uintptr_t(ContextManagerGLES::kCurrentThreadContext)));
    m_Level = level;
    GetFramebufferSetup()->SetCanInvalidate(level >= kGLLevelES30);
    if (level == kGLLevelES20)
        m_Renderer = 8;
    else if (level >= kGLLevelES30 && level <= kGLLevelES31AEP)
        m_Renderer = 11;
    else if (level >= 5 && level <= 12)
        m_Renderer = 17;
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_CallLayer->InsertDebugMessage("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %d\n",
        gles::IsESLevel(level) ? " ES " : " ", caps.gles.majorVersion, caps.gles.minorVersion,
        GetGLLevelName(level).c_str(), int(m_CallLayer->GetContextKey()));
    ResetAfterContextSwitchGLES(m_DeviceState, *m_CallLayer);
    CreateDefaultStates();
    InvalidateState();
    m_ClientFlags[1] = true;
    SetGlobalDepthBias(0.0f, 0.0f);
    m_StereoState.Initialize(&m_StereoImpl, this);
    InitializeInstancingCaps(caps, m_Renderer);
    SendGraphicsDeviceEvent(kGfxDeviceEventInitialize);
    return true;
}

void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    if (!m_CallLayer || !HasCurrentContext())
        return;
    ResetAfterContextSwitchGLES(m_DeviceState, *m_CallLayer);
    m_CallLayer->Entry<decltype(&::glFrontFace)>(kGL_glFrontFace)(GetUserBackfaceMode() == m_Backface ? GL_CW : GL_CCW);
    // The GL side is back at its defaults: every state is sent again on its next set.
    m_Blend = nullptr;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Raster = nullptr;
    m_BlendEnabled = false;
    m_DepthWrite = false;
    m_ScissorOn = false;
    // The reset switched sRGB writes off.
    m_SRGBWriteSent = false;
    UpdateSRGBWrite();
    if (FramebufferSetupGLES* setup = GetFramebufferSetup())
        setup->Invalidate();
    m_WorldChanged = true;
    m_MatrixChangeMask = 3;
    if (m_Program != nullptr)
        m_Program->MarkBindPending();
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    if (!m_CallLayer || !HasCurrentContext())
        return;
    // The context named by its native handle; key 1 names the default record (the thread's
    // context before there is one), and no context the thread's current one by its own key.
    const uint32_t named = context == reinterpret_cast<void*>(uintptr_t(ContextManagerGLES::kCurrentThreadContext)) ? ContextManagerGLES::kCurrentThreadContext
                           : context != nullptr                                                                     ? GLESCallLayer::ContextKeyOf(context)
                                                                                                                    : GLESCallLayer::CurrentContextKey();
    if (named != ContextManagerGLES::kCurrentThreadContext && named == m_CallLayer->GetContextKey() && named == m_ContextManager->GetCurrentKey())
        return;
    // The targets left in the previous context are complete: their mips are made there.
    GeneratePendingMips();
    ContextRecordGLES& record = m_ContextManager->MakeCurrent(*m_CallLayer, named);
    FramebufferSetupGLES& setup = record.framebufferSetup;
    setup.SetCanInvalidate(m_Level >= kGLLevelES30);
    // A context the shell never gave a back buffer draws the last one given, through a
    // framebuffer of its own.
    if (setup.BackBufferColor() == nullptr && m_BackBufferColor != nullptr)
    {
        RenderSurfaceBase color = *m_BackBufferColor;
        color.framebuffer = 0;
        RenderSurfaceBase depth = m_BackBufferDepth != nullptr ? *m_BackBufferDepth : RenderSurfaceBase();
        depth.framebuffer = 0;
        setup.SetBackBuffer(&color, m_BackBufferDepth != nullptr ? &depth : nullptr, 0);
    }
    // The context goes on with its own pending target; one that never had one, or lost it while
    // another context was current, starts in its back buffer.
    setup.Reset(0);
    if (setup.BackBufferColor() != nullptr)
    {
        m_BackBufferColor = setup.BackBufferColor();
        m_BackBufferDepth = setup.BackBufferDepth();
    }
    InvalidateState();
}

bool GfxDeviceGLES::IsContextBackBufferRecord(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr || !m_ContextManager)
        return false;
    for (const auto& entry : m_ContextManager->GetRecords())
        if (entry.second->framebufferSetup.IsBackBufferRecord(surface))
            return true;
    return false;
}

FramebufferSetupGLES* GfxDeviceGLES::GetFramebufferSetup() const
{
    ContextRecordGLES* record = m_ContextManager ? m_ContextManager->GetCurrent() : nullptr;
    return record != nullptr ? &record->framebufferSetup : nullptr;
}

const RenderTargetSetup& GfxDeviceGLES::GetPendingTarget() const
{
    static const RenderTargetSetup none;
    const FramebufferSetupGLES* setup = GetFramebufferSetup();
    return setup != nullptr ? setup->GetPendingSet() : none;
}

uint32_t GfxDeviceGLES::CurrentFramebufferName() const
{
    const FramebufferSetupGLES* setup = GetFramebufferSetup();
    return setup != nullptr ? setup->GetCurrentFramebuffer() : 0;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferSetupGLES* setup = GetFramebufferSetup();
    if (setup == nullptr || (color == nullptr && depth == nullptr))
    {
        GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
        return;
    }
    RenderTargetSetup& pending = setup->GetPendingSet();
    const bool pendingBackBuffer = m_BackBufferColor != nullptr && pending.colorCount == 1 && pending.color[0] == m_BackBufferColor;
    // Records the device made before it had a context give way to the context's.
    if (!IsContextBackBufferRecord(m_BackBufferColor))
        DeallocRenderSurface(m_BackBufferColor);
    if (!IsContextBackBufferRecord(m_BackBufferDepth))
        DeallocRenderSurface(m_BackBufferDepth);
    setup->SetBackBuffer(color, depth, 0);
    m_BackBufferColor = setup->BackBufferColor();
    m_BackBufferDepth = setup->BackBufferDepth();
    if (pendingBackBuffer)
        pending = setup->GetBackBufferSet();
    GfxThreadableDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::DeleteContextObjects(ContextRecordGLES& record)
{
    record.framebufferSetup.DeleteAll();
    m_CallLayer->SetDefaultVertexArray(GLESContextObject {0, kNoContextKey});
    m_CallLayer->DeleteVertexArray(record.vertexArray);
    record.framebufferSetup.MarkPending();
}

void GfxDeviceGLES::BeforePluginRender()
{
    ApplyPending();
    if (m_CallLayer)
        m_CallLayer->CheckErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 335);
}

void GfxDeviceGLES::AfterPluginRender()
{
    if (m_CallLayer)
        m_CallLayer->CheckErrors("OPENGL NATIVE PLUG-IN ERROR", "Runtime/GfxDevice/opengles/GfxDeviceGLES", 340);
    InvalidateState();
}

void GfxDeviceGLES::BeginFrame()
{
    GfxThreadableDevice::BeginFrame();
    m_BackBufferBackgroundPending = false;
    if (!m_CallLayer || !HasCurrentContext())
        return;
    // The shell's present drew with GL calls of its own since the last frame.
    m_CallLayer->ForgetOutsideBindings();
    if (FramebufferSetupGLES* setup = GetFramebufferSetup())
        setup->Invalidate();
    if (m_Glue.bindEngineBuffers == nullptr)
        return;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    m_Glue.bindEngineBuffers(&color, &depth);
    if (color == nullptr || color->metalTexture != nullptr)
        return;
    SetBackBufferColorDepthSurface(color, depth);
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.colorCount = 1;
    setup.depth = m_BackBufferDepth;
    setup.colorLoadAction[0] = kLoadActionDontCare;
    setup.depthLoadAction = kLoadActionDontCare;
    SetRenderTargets(setup);
    // The last frame's contents are not needed, and the shell's present left its own binding:
    // the back buffer is pending even when it was the last target.
    m_BackBufferColor->loadAction = kLoadActionDontCare;
    if (m_BackBufferDepth != nullptr)
        m_BackBufferDepth->loadAction = kLoadActionDontCare;
    if (FramebufferSetupGLES* framebuffers = GetFramebufferSetup())
    {
        RenderTargetSetup& pending = framebuffers->GetPendingSet();
        pending.colorLoadAction[0] = pending.depthLoadAction = kLoadActionDontCare;
        framebuffers->MarkPending();
    }
    SetViewport(RectInt {0, 0, int(color->extents.width), int(color->extents.height)});
    // No camera renders yet: the frame shows the default camera background. A camera that clears
    // the whole screen first makes that clear the only one; the software rasterizer pays for
    // every clear that a switch of target makes it carry out.
    m_BackBufferBackgroundPending = true;
}

void GfxDeviceGLES::ClearBackBufferToDefault()
{
    m_BackBufferBackgroundPending = false;
    const ColorRGBAf background(kDefaultCameraBackground[0], kDefaultCameraBackground[1], kDefaultCameraBackground[2],
        kDefaultCameraBackground[3]);
    ClearKeepingStates(kClearAll, background);
}

void GfxDeviceGLES::ClearKeepingStates(uint32_t clearFlags, const ColorRGBAf& color)
{
    const BlendStateRecordGLES* blend = m_Blend;
    const DepthStateRecordGLES* depth = m_Depth;
    const StencilStateRecordGLES* stencil = m_Stencil;
    const int stencilRef = m_StencilRef;
    if (m_ScissorOn)
        m_CallLayer->Disable(gles::kEnableScissorTest);
    Clear(clearFlags, color, 1.0f, 0);
    if (m_ScissorOn)
        m_CallLayer->Enable(gles::kEnableScissorTest);
    if (blend != nullptr)
        ApplyBlend(blend, false);
    if (depth != nullptr)
        SetDepthState(depth);
    if (stencil != nullptr)
        SetStencilState(stencil, stencilRef);
}

void GfxDeviceGLES::ResolveBackBufferBackground()
{
    if (!m_BackBufferBackgroundPending || !m_CallLayer || !HasCurrentContext() || m_BackBufferColor == nullptr)
        return;
    const FramebufferSetupGLES* framebuffers = GetFramebufferSetup();
    const RenderTargetSetup& pending = GetPendingTarget();
    if (framebuffers == nullptr || framebuffers->IsPending() || pending.colorCount != 1 ||
        pending.color[0] != m_BackBufferColor || pending.depth != m_BackBufferDepth)
    {
        RenderTargetSetup setup;
        setup.color[0] = m_BackBufferColor;
        setup.colorCount = 1;
        setup.depth = m_BackBufferDepth;
        SetRenderTargets(setup);
    }
    // Binding the back buffer gives it its background.
    ApplyPending();
    if (m_BackBufferBackgroundPending)
        ClearBackBufferToDefault();
}

void GfxDeviceGLES::EndFrame()
{
    // A frame no camera drew on the screen still presents the background.
    ResolveBackBufferBackground();
    InvalidateBackBufferDepth();
    // The pool learns which frames the GPU has finished, so their buffers can be written again.
    if (m_CallLayer && HasCurrentContext())
        DataBufferPoolGLES::Get().AdvanceFrame();
    if (GetGraphicsCaps().gles.finishBeforeFirstUpload)
        m_FinishBeforeUpload = true;
    GfxThreadableDevice::EndFrame();
}

void GfxDeviceGLES::ReadBackPresentedFrame()
{
    const RenderSurfaceBase* color = m_BackBufferColor;
    // A multisampled back buffer cannot be read before the shell resolves it.
    if (color == nullptr || color->samples > 1 || !m_CallLayer || !HasCurrentContext())
        return;
    plat::CapturedFrame& frame = m_ReadBackFrame;
    frame.width = color->extents.width != 0 ? color->extents.width : uint32_t(color->width);
    frame.height = color->extents.height != 0 ? color->extents.height : uint32_t(color->height);
    if (frame.Empty())
        return;
    const size_t row = size_t(frame.width) * 4;
    std::vector<uint8_t>& rows = m_ReadBackRows;
    rows.resize(row * frame.height);
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.colorCount = 1;
    setup.depth = m_BackBufferDepth;
    SetRenderTargets(setup);
    if (!CaptureScreenshot(0, 0, int(frame.width), int(frame.height), rows.data()))
        return;
    // GL rows run from the bottom; the display is opaque.
    frame.rgba.resize(rows.size());
    for (uint32_t y = 0; y < frame.height; ++y)
        memcpy(frame.rgba.data() + size_t(y) * row, rows.data() + size_t(frame.height - 1 - y) * row, row);
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = 255;
    plat::RecordLastPresentedFrame(frame);
}

void GfxDeviceGLES::DrawScreenLayers()
{
    const RenderSurfaceBase* color = m_BackBufferColor;
    if (color == nullptr || !m_CallLayer || !HasCurrentContext())
        return;
    const uint32_t width = color->extents.width != 0 ? color->extents.width : uint32_t(color->width);
    const uint32_t height = color->extents.height != 0 ? color->extents.height : uint32_t(color->height);
    RenderTargetSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.colorCount = 1;
    setup.depth = m_BackBufferDepth;
    SetRenderTargets(setup);
    ApplyPending();
    // The native views over the game (web pages, ad videos) go on the frame before it is shown
    // or read back; the drawing leaves every GL state as it found it.
    plat::DrawScreenLayersGLES(width, height);
}

void GfxDeviceGLES::PresentFrame()
{
    ResolveBackBufferBackground();
    DrawScreenLayers();
    // A shell that captures its presents reads this frame back itself, and its copy is the one
    // kept: a second read would only cost a copy of the frame.
    if (IsPresentReadbackGLES() && !(m_Glue.present != nullptr && plat::IsPresentCaptureEnabled()))
        ReadBackPresentedFrame();
    if (GetGraphicsCaps().gles.clearBeforePresent && m_CallLayer && HasCurrentContext() && m_BackBufferColor != nullptr)
    {
        RenderTargetSetup setup;
        setup.color[0] = m_BackBufferColor;
        setup.colorCount = 1;
        setup.depth = m_BackBufferDepth;
        SetRenderTargets(setup);
        Clear(kClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }
    if (m_Glue.present == nullptr)
        return;
    ZizavFrameStats stats;
    stats.draws = GetFrameStats();
    if (const FrameTimingManager* timing = GetFrameTimingManager())
    {
        stats.latestTimings = timing->GetLatestTimings();
        stats.cpuTimerFrequency = timing->GetCpuTimerFrequency();
        stats.gpuTimerFrequency = timing->GetGpuTimerFrequency();
    }
    m_Glue.present(&stats);
}

void GfxDeviceGLES::FinishRendering()
{
    if (m_CallLayer && HasCurrentContext())
        m_CallLayer->Flush(0);
}

void GfxDeviceGLES::FinishRenderingAndWait()
{
    if (!m_CallLayer || !HasCurrentContext())
        return;
    m_CallLayer->Flush(1);
    // Every buffer the GPU read is free to be written again.
    if (DataBufferPoolGLES* pool = DataBufferPoolGLES::GetIfAny())
        pool->FinishAll();
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    MakeMasterContextCurrent();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool lost = false;
    if (m_Glue.queryContextLost != nullptr && !m_Glue.queryContextLost(&lost))
        return false;
    if (lost && m_CallLayer)
    {
        // The context's buffers and programs went with it: nothing keeps their names, and the
        // dynamic geometry gets new ones.
        ForgetBufferStorage();
        DestroySkinningPrograms(false);
        DestroyDynamicVBO();
        GetDynamicVBOIfAny();
        ReloadGraphicsResources(7);
        m_ContextManager->ForgetContextObjects();
        m_CallLayer->SetDefaultVertexArray(GLESContextObject {0, kNoContextKey});
        if (HasCurrentContext())
        {
            // A new vertex-array object for the context; the reset below binds it.
            m_ContextManager->GetDefaultVertexArray();
            m_CallLayer->SetDefaultVertexArray(m_ContextManager->GetCurrent()->vertexArray);
        }
    }
    InvalidateState();
    return true;
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (m_CallLayer && HasCurrentContext() && IsValidState())
        m_CallLayer->Flush(0);
    plat::SetCurrentGLESContext(nullptr);
}
