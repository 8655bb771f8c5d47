#include "Runtime/GfxDevice/GfxDeviceGLES.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

const float kDefaultCameraBackground[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};

GfxDeviceGLES::GfxDeviceGLES(int renderer)
    : GfxThreadableDevice(renderer)
{
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_CallLayer && plat::CurrentGLESContext())
        ReleaseSamplersGLES(m_DeviceState, *m_CallLayer);
}

bool GfxDeviceGLES::Init()
{
    std::shared_ptr<plat::GLESContext> master = GetMainContextGLES();
    if (!master)
        return false;
    SetEngineMainContextGLES(master);
    InitMainDisplayRendering();
    if (!plat::CurrentGLESContext() && !plat::SetCurrentGLESContext(master))
        return false;
    // Renderer 8 is OpenGL ES 2.0; the others ask for ES 3.1, which the driver may lower.
    m_Level = GetRenderer() == 8 ? kGLLevelES20 : kGLLevelES31;
    m_CallLayer = std::make_unique<GLESCallLayer>();
    m_CallLayer->Init(m_Level);
    ResetAfterContextSwitchGLES(m_DeviceState, *m_CallLayer);
    return true;
}

void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    if (m_CallLayer && plat::CurrentGLESContext())
        ResetAfterContextSwitchGLES(m_DeviceState, *m_CallLayer);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (!m_CallLayer || !plat::CurrentGLESContext())
        return;
    uint32_t bits = 0;
    if ((clearFlags & kClearColor) != 0)
        bits |= GL_COLOR_BUFFER_BIT;
    if ((clearFlags & kClearDepth) != 0)
        bits |= GL_DEPTH_BUFFER_BIT;
    if ((clearFlags & kClearStencil) != 0)
        bits |= GL_STENCIL_BUFFER_BIT;
    // Depth writes are part of the depth state, which the clear needs on.
    if ((bits & GL_DEPTH_BUFFER_BIT) != 0)
        m_CallLayer->DepthMask(true);
    m_CallLayer->Clear(bits, color.GetPtr(), false, depth, stencil);
}

void GfxDeviceGLES::BeginFrame()
{
    GfxThreadableDevice::BeginFrame();
    BindMainDisplayEngineBuffers();
    RenderSurfaceBase* color = CurrentRenderTargetColor();
    if (color == nullptr || color->metalTexture != nullptr || !plat::CurrentGLESContext())
        return;
    const ColorRGBAf background(kDefaultCameraBackground[0], kDefaultCameraBackground[1], kDefaultCameraBackground[2],
        kDefaultCameraBackground[3]);
    Clear(kClearAll, background, 1.0f, 0);
}

void GfxDeviceGLES::PresentFrame()
{
    NotifyPresent(nullptr);
}

void GfxDeviceGLES::FinishRendering()
{
    if (m_CallLayer && plat::CurrentGLESContext())
        m_CallLayer->Flush(1);
}
