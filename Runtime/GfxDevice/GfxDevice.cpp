#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* s_Device = nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

bool IsGfxDevice()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}
