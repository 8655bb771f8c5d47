#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// The OpenGL ES back end as far as the frame core drives it: it draws into the main display's
// engine buffers, clears them to the default camera background in place of the cameras, and
// presents through the shell.
// The default camera background (0.192, 0.302, 0.475, 0.020).
extern const float kDefaultCameraBackground[4];

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    explicit GfxDeviceGLES(int renderer) : GfxThreadableDevice(renderer) {}

    // Keeps the shell's main context and has the main display make its surface; false without
    // a main context.
    bool Init();
    void BeginFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
};
