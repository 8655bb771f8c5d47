#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/VectorInt.h"

#include <cstdint>

class GfxDeviceGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// Copies a texture onto the current render target with one triangle that covers it. All zero
// until made; its GL objects belong to the device's context.
struct ScreenBlitterGLES
{
    int32_t program = 0;
    int32_t vertexBuffer = 0;
    int32_t indexBuffer = 0;
    int32_t texLocation = 0;
    int32_t uvOffsetAndScaleLocation = 0;
    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
};

// Alpha mode 0 writes opaque colour, 1 keeps the texture's alpha; sRGB mode 1 converts linear
// colour to sRGB on the way. Nothing when the program exists already; false when it could not
// be built (the failure is reported by the call layer; blits must not be tried then).
bool MakeScreenBlitterGLES(ScreenBlitterGLES& blitter, GfxDeviceGLES& device, int alphaMode, int srgbMode);
void DestroyScreenBlitterGLES(ScreenBlitterGLES& blitter, GfxDeviceGLES& device);
// The texture's uv rectangle {x offset, y offset, x scale, y scale} onto the whole viewport.
void BlitScreenGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);
void BlitScreenFullGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, TextureID texture);
// The source rectangle of a texture of the given size into the destination rectangle of the
// target; the viewport and scissor are as they were afterwards.
void BlitScreenRectGLES(const ScreenBlitterGLES& blitter, GfxDeviceGLES& device, int sourceWidth, int sourceHeight,
    TextureID texture, const RectInt& source, const RectInt& destination);
