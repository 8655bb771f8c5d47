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
    // Both pointers are written without a check, so the caller has to pass two valid addresses.
    shell::BindMainDisplayEngineBuffers();
    *color = shell::MainDisplayEngineColorBuffer();
    *depth = shell::MainDisplayEngineDepthBuffer();
}

void PresentThroughShell(ZizavFrameStats* stats)
{
    shell::NotifyPresent(stats);
}
}

GfxDeviceGLES* CreateGfxDeviceGLES(int renderer)
{
    GfxDeviceGLES* device = new GfxDeviceGLES(renderer);
    // A device whose Init failed is deleted here, so the caller gets either a ready device that it
    // owns or null.
    if (device->Init())
        return device;
    delete device;
    return nullptr;
}

bool GfxDeviceGLES::Init()
{
    std::shared_ptr<plat::GLESContext> master = shell::MainContextGLES();
    if (!master)
        return false;
    SetEngineMainContextGLES(master);
    shell::InitMainDisplayRendering();
    // A context that is already current on this thread stays current; the main context is made
    // current only when there is none.
    if (!plat::CurrentGLESContext() && !plat::SetCurrentGLESContext(master))
        return false;
    const int level = StartingGLLevelForRenderer(GetRenderer(), shell::SelectedRenderingAPI());
    GfxDeviceGLESShellGlue glue;
    glue.bindEngineBuffers = &BindShellEngineBuffers;
    glue.present = &PresentThroughShell;
    // The glue is handed over before InitLevel, whose result decides whether the device counts as
    // created.
    SetShellGlue(glue);
    return InitLevel(level);
}
