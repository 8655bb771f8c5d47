// The OpenGL ES device's ties to the application shell: its main context, its display's engine
// buffers and the present callback.
#include "Runtime/GfxDevice/GfxDeviceGLES.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

namespace
{
void BindShellEngineBuffers(RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    BindMainDisplayEngineBuffers();
    *color = GetMainDisplayEngineColorBuffer();
    *depth = GetMainDisplayEngineDepthBuffer();
}

void PresentThroughShell()
{
    NotifyPresent(nullptr);
}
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
    // Renderer 8 is OpenGL ES 2.0; for 11 the shell's API picks the level (3 gives ES 3.0).
    int level = GetRenderer() == 8 ? kGLLevelES20 : kGLLevelES31AEP;
    const int api = ZizavSelectedRenderingAPI();
    if (level == kGLLevelES31AEP && api >= 2 && api <= 5)
        level = api - 1;
    GfxDeviceGLESShellGlue glue;
    glue.bindEngineBuffers = &BindShellEngineBuffers;
    glue.present = &PresentThroughShell;
    SetShellGlue(glue);
    return InitLevel(level);
}
