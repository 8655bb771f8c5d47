#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// The Metal back end as far as the frame core drives it: frames go to the main display's
// engine buffers and are presented through the shell.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    GfxDeviceMetal()
        : GfxThreadableDevice(16) {}

    // False when the platform has no Metal device.
    bool Init();
    void BeginFrame() override;
    void PresentFrame() override;
};
