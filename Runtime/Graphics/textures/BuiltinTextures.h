#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

class Cubemap;
class Texture2D;

#include <functional>

// Fills a texture's texels through a callback: the pixel data is made the texture's own, then
// every texel is handed over row by row, (texture, texel, x, y, width, height).
using TexelFill = std::function<void(Texture2D& texture, uint8_t* texel, int x, int y, int width, int height)>;
void FillTextureTexels(Texture2D& texture, const TexelFill& fill);

// The small textures the engine makes itself once the device exists: solid colours, a flat
// normal map, ramps and curves, dither masks and the defaults of every texture dimension.
namespace builtintex
{
// Makes every texture once; a second call while they exist does nothing.
void CreateBuiltinTextures();
// Forgets the textures (the objects are left to the object clean-up) and the default bindings.
void ClearBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// The default texture of a dimension (0-6); 0 when there is none.
TextureID GetDefaultTextureID(int dimension);
// The binding a texture property falls back to for a dimension, or the multisampled 2D one.
const ShaderPropertySheet::TextureBindingRecord& GetDefaultTexEnv(int dimension, bool multisampled);
}
