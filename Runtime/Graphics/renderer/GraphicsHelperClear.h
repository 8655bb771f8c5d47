#pragma once

#include <cstdint>

struct ColorRGBAf;

namespace GraphicsHelper
{
// Clears the active targets (flags: 1 colour, 2 depth, 4 stencil) through the device, or with
// the clear shader's quad where the device cannot: a viewport smaller than the target on a
// device without partial clears, a device whose clears must be drawn, or single-pass stereo
// drawing one eye only.
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
// The drawn clear: pass (flags & 7) of the clear shader over the viewport; nothing without a
// clear shader of eight passes. Leaves the device's matrices and wireframe state as they were.
void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
}
