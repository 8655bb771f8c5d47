#include "Runtime/GfxDevice/GfxDeviceGLES.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES2/gl2.h>

const float kDefaultCameraBackground[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};

bool GfxDeviceGLES::Init()
{
    std::shared_ptr<plat::GLESContext> master = GetMainContextGLES();
    if (!master)
        return false;
    SetEngineMainContextGLES(master);
    InitMainDisplayRendering();
    return true;
}

void GfxDeviceGLES::BeginFrame()
{
    GfxDevice::BeginFrame();
    BindMainDisplayEngineBuffers();
    RenderSurfaceBase* color = CurrentRenderTargetColor();
    if (color == nullptr || color->metalTexture != nullptr || !plat::CurrentGLESContext())
        return;
    glClearColor(kDefaultCameraBackground[0], kDefaultCameraBackground[1], kDefaultCameraBackground[2], kDefaultCameraBackground[3]);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GfxDeviceGLES::PresentFrame()
{
    NotifyPresent(nullptr);
}

void GfxDeviceGLES::FinishRendering()
{
    if (plat::CurrentGLESContext())
        glFinish();
}
