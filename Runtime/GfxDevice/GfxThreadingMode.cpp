/*
 * Keeps the threading mode as one process-wide value, direct until set.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

namespace
{
int s_Mode = kGfxThreadingModeDirect;
}

int GetGfxThreadingMode()
{
    return s_Mode;
}

void SetGfxThreadingMode(int mode)
{
    s_Mode = mode;
}
