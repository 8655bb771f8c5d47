#pragma once

#include "Runtime/Math/Vector4f.h"

// The four numbers a shader decodes a sample of a texture with, by the texture's usage mode
// ("m_LightmapFormat"): RGBM (2, 5, 9), double-LDR (1, 7), normal map (4), plain otherwise;
// `linear` picks the linear colour space's values.
Vector4f GetTextureDecodeValues(int usageMode, bool linear);
// The same with a multiplier (reflection probes); `intensityInGamma` converts it to linear
// first where the table asks.
Vector4f GetTextureDecodeValues(int usageMode, bool linear, bool intensityInGamma, float intensity);
