// The OpenGL ES device's ties to the application shell: its main context, its display's engine
// buffers and the present callback.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

#include <atomic>

namespace
{
// Connects the GLES device to the shell through free functions gathered in a table of function
// pointers. CreateGfxDeviceGLES hands that table to a new device before starting it, and the
// device calls back through it for its back buffer, present and context state. The master context
// is held by the engine's main-context setting; this atomic keeps just the API number beside it.
std::atomic<int> s_MasterGLESRenderingAPI {0};

void BindShellEngineBuffers(RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    shell::BindMainDisplayEngineBuffers();
    *color = shell::MainDisplayEngineColorBuffer();
    *depth = shell::MainDisplayEngineDepthBuffer();
}
}

void InitMasterGLESContext(int api)
{
    // Stored before the master is looked up, so the number is kept even when there is no master.
    s_MasterGLESRenderingAPI = api;
    std::shared_ptr<plat::GLESContext> master = shell::MainContextGLES();
    // Without a shell (a device on a context of its own) there is no master to take.
    if (!master)
        return;
    SetEngineMainContextGLES(master);
    shell::InitMainDisplayRendering();
    // Comes last, so the calling thread ends on the master whatever the display set-up left
    // current.
    plat::SetCurrentGLESContext(master);
}

int GetMasterGLESRenderingAPI()
{
    return s_MasterGLESRenderingAPI;
}

bool MakeMasterGLESContextCurrent()
{
    std::shared_ptr<plat::GLESContext> master = GetEngineMainContextGLES();
    if (!master)
    {
        // Taken from the shell on first need and remembered, so later calls skip this branch.
        master = shell::MainContextGLES();
        if (!master)
            return false;
        SetEngineMainContextGLES(master);
    }
    return plat::SetCurrentGLESContext(master);
}

bool IsGLESDeviceValid()
{
    return true;
}

void PresentGLESFrame(ZizavFrameStats* stats)
{
    shell::NotifyPresent(stats);
}

bool QueryGLESContextLost(bool* lost)
{
    *lost = false;
    return true;
}

GfxDeviceGLESShellGlue ShellGlueGLES()
{
    GfxDeviceGLESShellGlue glue;
    glue.bindEngineBuffers = &BindShellEngineBuffers;
    glue.present = &PresentGLESFrame;
    glue.queryContextLost = &QueryGLESContextLost;
    return glue;
}

GfxDeviceGLES* CreateGfxDeviceGLES(int renderer)
{
    const int level = StartingGLLevelForRenderer(renderer, shell::SelectedRenderingAPI());
    GfxDeviceGLES* device = new GfxDeviceGLES(renderer);
    device->SetShellGlue(ShellGlueGLES());
    if (device->Init(level))
        return device;
    // A device that failed to start is freed here, so a null result leaves the caller nothing to
    // release.
    delete device;
    return nullptr;
}
