#include "Runtime/GfxDevice/GfxDeviceMetal.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"

bool GfxDeviceMetal::Init()
{
    if (!GetMetalDevice())
        return false;
    InitMainDisplayRendering();
    return true;
}

void GfxDeviceMetal::BeginFrame()
{
    GfxDevice::BeginFrame();
    BindMainDisplayEngineBuffers();
}

void GfxDeviceMetal::PresentFrame()
{
    NotifyPresent(nullptr);
}
