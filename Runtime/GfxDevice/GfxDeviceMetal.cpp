/*
 * Leaves display work to the shell: start-up fails without its Metal device, and the base class
 * begins a frame before the main display's buffers are bound.
 */
#include "Runtime/GfxDevice/GfxDeviceMetal.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"

bool GfxDeviceMetal::Init()
{
    if (!shell::MetalDevice())
        return false;
    shell::InitMainDisplayRendering();
    return true;
}

void GfxDeviceMetal::BeginFrame()
{
    GfxDevice::BeginFrame();
    shell::BindMainDisplayEngineBuffers();
}

void GfxDeviceMetal::PresentFrame()
{
    shell::NotifyPresent(nullptr);
}
