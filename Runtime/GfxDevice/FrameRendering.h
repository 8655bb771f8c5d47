#pragma once

// The engine's rendering of one frame until the render loops exist: the main display's engine
// buffers become the render target (the shell's BindMainDisplayEngineBuffers), are cleared to
// the default camera background, and the frame is presented (the shell's NotifyPresent).
void GfxDeviceRenderFrame();

// The default camera background (0.192, 0.302, 0.475, 0.020).
extern const float kDefaultCameraBackground[4];
