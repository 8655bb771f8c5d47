/*
 * Binds the main display's buffers and presents the frame, clearing colour, depth and stencil in
 * between when the target is one that GL draws to.
 */
#include "Runtime/GfxDevice/FrameRendering.h"

#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <GLES2/gl2.h>

const float kDefaultCameraBackground[4] = {49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};

void GfxDeviceRenderFrame()
{
    BindMainDisplayEngineBuffers();
    RenderSurfaceBase* color = CurrentRenderTargetColor();
    // A target with a Metal texture, or no current GLES context, skips just the clear; the frame
    // is presented either way.
    if (color != nullptr && color->metalTexture == nullptr && plat::CurrentGLESContext())
    {
        glClearColor(kDefaultCameraBackground[0], kDefaultCameraBackground[1], kDefaultCameraBackground[2],
                     kDefaultCameraBackground[3]);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    NotifyPresent(nullptr);
}
