#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <memory>

class GLESCallLayer;

// The OpenGL ES back end as far as it has grown: it loads the GL entry points of its level
// through its call layer, detects the capabilities, keeps the GL state cache, draws into the
// main display's engine buffers, clears them to the default camera background in place of the
// cameras, and presents through the shell.
// The default camera background (0.192, 0.302, 0.475, 0.020).
extern const float kDefaultCameraBackground[4];

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    explicit GfxDeviceGLES(int renderer);
    ~GfxDeviceGLES() override;

    // Keeps the shell's main context, has the main display make its surface and sets up the
    // call layer on the main context; false without a main context.
    bool Init();
    int GetGLLevel() const override { return m_Level; }
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void BeginFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;

    // Null before Init.
    GLESCallLayer* GetCallLayer() const { return m_CallLayer.get(); }

private:
    std::unique_ptr<GLESCallLayer> m_CallLayer;
    DeviceStateGLES m_DeviceState;
    int m_Level = 0;
};
